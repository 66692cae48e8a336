#pragma once

#include "core/Delegate.h"
#include "core/MemberDelegate.h"

#include <functional>
#include <utility>

// The delegates of the widgets, over the Delegate base (core/Delegate.h), with the member
// delegate (core/MemberDelegate.h), which the settings items' bindings use as well. Whoever
// subscribes a delegate owns it (as a rule a member of the subscribing widget); the widget's
// handler record only points to it.

// A delegate holding a plain function without arguments; the window is not passed on.
class FunctionDelegate : public Delegate {
public:
    using Function = bool (*)();
    explicit FunctionDelegate(Function function = nullptr) : function_(function) {}
    bool invoke(HostWindow*) override { return function_ != nullptr && function_(); }

private:
    Function function_;
};

// A delegate around a callable (used where a widget keeps an action it was handed, such as the
// help entry of its value context menu).
class CallbackDelegate : public Delegate {
public:
    explicit CallbackDelegate(std::function<bool(HostWindow*)> callback) : callback_(std::move(callback)) {}
    bool invoke(HostWindow* window) override { return callback_ ? callback_(window) : false; }

private:
    std::function<bool(HostWindow*)> callback_;
};

#pragma once

#include "core/Delegate.h"

#include <functional>
#include <utility>

// The delegates of the widgets, over the Delegate base (core/Delegate.h). Whoever subscribes a
// delegate owns it (as a rule a member of the subscribing widget); the widget's handler record
// only points to it.

// A delegate bound to an object and one of its member operations, in the two forms the widgets
// use: the member takes the window, or it takes nothing. A message handler's one argument is the
// message's data word, and every message of this toolkit carries the host window in it (the
// scroll panel's wheel and drag-start handlers read the pointer from it): a 64-bit pointer does not
// travel in an int, so the window form is the message handlers' form and no int form is kept.
// A member of a composite object binds with its own object pointer, so no stored adjustment is
// needed either.
template <class T>
class MemberDelegate : public Delegate {
public:
    using WithWindow = bool (T::*)(HostWindow*);
    using WithoutArgument = bool (T::*)();

    MemberDelegate() = default;
    MemberDelegate(T* object, WithWindow member) : object_(object), withWindow_(member) {}
    MemberDelegate(T* object, WithoutArgument member) : object_(object), withoutArgument_(member) {}

    void bind(T* object, WithWindow member)
    {
        object_ = object;
        withWindow_ = member;
        withoutArgument_ = nullptr;
    }
    void bind(T* object, WithoutArgument member)
    {
        object_ = object;
        withWindow_ = nullptr;
        withoutArgument_ = member;
    }

    bool invoke(HostWindow* window) override
    {
        if (object_ == nullptr)
            return false;
        if (withWindow_ != nullptr)
            return (object_->*withWindow_)(window);
        if (withoutArgument_ != nullptr)
            return (object_->*withoutArgument_)();
        return false;
    }

private:
    T* object_ = nullptr;
    WithWindow withWindow_ = nullptr;
    WithoutArgument withoutArgument_ = nullptr;
};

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

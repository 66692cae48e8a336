#pragma once

#include "core/Delegate.h"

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

    T* object() const { return object_; }
    WithoutArgument memberWithoutArgument() const { return withoutArgument_; }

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

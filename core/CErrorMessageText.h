#pragma once

// The holder of an error text: a polymorphic base with nothing but its virtual destructor, so that
// whoever owns one through this type can delete it and have the whole object (its derived part
// included) destroyed and its storage freed by the class that made it. It carries no text of its
// own and nothing in the program makes one yet. Any thread.
class CErrorMessageText {
public:
    CErrorMessageText() = default;
    // Virtual, so that delete through this type runs the derived destructor and the derived
    // class's own deallocation. Defined out of line to keep the class's one vtable in its source.
    virtual ~CErrorMessageText();
};

#pragma once

// A value control that shows its value and, while a value is typed, an edit view with a text
// entry in its place; the entry tells it when editing ends, whichever way it ends.
class EditField {
public:
    virtual ~EditField() = default;
    // Back from the edit view to the value's display.
    virtual void leaveEditMode() = 0;
    // Whether the pointer is on one of the field's own buttons that end the edit (confirm,
    // cancel): a press there is the button's, and its click says how the edit ends. None by
    // default.
    virtual bool pointerOnEditButtons() const { return false; }
};

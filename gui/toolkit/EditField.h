#pragma once

// A value control that shows its value and, while a value is typed, an edit view with a text
// entry in its place; the entry tells it when editing ends, whichever way it ends.
class EditField {
public:
    virtual ~EditField() = default;
    // Back from the edit view to the value's display.
    virtual void leaveEditMode() = 0;
};

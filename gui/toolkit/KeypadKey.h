#pragma once

#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/TextButton.h"

#include <functional>

class KeypadKey;

// What a key runs when clicked; it is given the key itself (the typing action reads the glyph).
using KeypadAction = std::function<void(KeypadKey&)>;

// One key of the on-screen numeric keypad: a wide button (TextButton, plain look) whose glyph is
// an icon of a face and a code point, with no caption; a click runs the key's action. The digit
// keys carry the accent: their glyph takes the look of the text-entry labels. The action is one of
// the keypad's four callables, which the keypad owns and outlives its keys with. GUI thread only.
class KeypadKey : public TextButton {
public:
    // face: the huge text face for the characters, the huge icon face for the actions.
    KeypadKey(const GuiContext& context, int32_t face, int32_t codePoint, const KeypadAction* action, bool accent);

    bool accent() const { return accent_; }
    const KeypadAction* action() const { return action_; }

private:
    bool onClicked(HostWindow* window);

    bool accent_;
    const KeypadAction* action_;
    MemberDelegate<KeypadKey> click_;
};

#pragma once

#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/TextButton.h"

#include <functional>

// One key of the on-screen numeric keypad: a wide button (TextButton, plain look) whose glyph is
// an icon of a face and a code point, with no caption; a click runs the key's action. The digit
// keys carry the accent: their glyph takes the look of the text-entry labels. GUI thread only.
class KeypadKey : public TextButton {
public:
    // face: the huge text face for the characters, the huge icon face for the actions.
    KeypadKey(const GuiContext& context, int32_t face, int32_t codePoint, std::function<void()> action, bool accent);

    bool accent() const { return accent_; }

private:
    bool onClick(HostWindow* window);

    bool accent_;
    std::function<void()> action_;
    MemberDelegate<KeypadKey> click_;
};

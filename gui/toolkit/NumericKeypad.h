#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/KeypadKey.h"

#include <memory>
#include <vector>

class TextEntryField;

// The on-screen numeric keypad for touch screens: rows of big keys 7 8 9 / 4 5 6 / 1 2 3 /
// - 0 . and the cancel, backspace and confirm keys. It types into its target entry exactly as
// the keyboard would, and is shown only while it has a target: an entry that begins editing
// makes itself the target, leaving edit mode clears it. A press on the gaps between keys is
// taken by the keypad. GUI thread only.
class NumericKeypad : public BoxContainer {
public:
    explicit NumericKeypad(const GuiContext& context);
    ~NumericKeypad() override;

    TextEntryField* focusedEdit() const { return focusedEdit_; }
    // A new target shows the keypad, null hides it; the current target changes nothing.
    void setFocusedEdit(TextEntryField* entry);

    // The keys' actions (each does nothing to any entry without a target).
    void typeKey(int32_t codePoint);
    void backspaceKey();
    void confirmKey();
    void cancelKey();

    // All fifteen keys in creation order (row by row).
    const std::vector<std::unique_ptr<KeypadKey>>& keys() const { return keys_; }
    // The four callables the keys run: typing gets the pressed key, the others ignore it.
    const KeypadAction& typeAction() const { return typeAction_; }
    const KeypadAction& backspaceAction() const { return backspaceAction_; }
    const KeypadAction& confirmAction() const { return confirmAction_; }
    const KeypadAction& cancelAction() const { return cancelAction_; }
    // The cancel and confirm keys (also among the keys).
    KeypadKey* cancelButton() const { return cancelKey_; }
    KeypadKey* confirmButton() const { return confirmKey_; }

private:
    bool onPress(HostWindow* window);

    TextEntryField* focusedEdit_ = nullptr;
    std::vector<std::unique_ptr<KeypadKey>> keys_;
    std::vector<std::unique_ptr<BoxContainer>> rows_;
    KeypadAction typeAction_;
    KeypadAction backspaceAction_;
    KeypadAction confirmAction_;
    KeypadAction cancelAction_;
    MemberDelegate<NumericKeypad> press_;
    KeypadKey* cancelKey_ = nullptr;
    KeypadKey* confirmKey_ = nullptr;
};

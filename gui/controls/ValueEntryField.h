#pragma once

#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/TextEntryField.h"

#include <string>

class HintLabel;
class ItemTextInterface;
class SettingsItem;

// The text field of the value controls: it shows an item's value text and hands typed text back
// to the item's text interface, which parses and checks it; a text the item refuses leaves the
// value as it was, and the field shows the item's text again when the edit ends. The item's
// reason for a refusal shows in the screen's hint beside the control for a few seconds and on
// the message line (Screen::showRefusal), however the edit was left (Return or a press
// elsewhere): a refused value is never dropped without a word. Every character
// is typed and pasted as it comes: which part of the text counts (the first run of digits of a
// number) is the item's reading. A masked item shows bullets, is edited from an empty text and is
// never copied or cut to the clipboard. It offers the item's two resets in the value context menu
// when the item offers them. GUI thread only.
class ValueEntryField : public TextEntryField {
public:
    // entryFlag: typing into a full field pushes its last character out. The field has several
    // lines when the item's text has.
    ValueEntryField(const GuiContext& context, ItemTextInterface* text, bool entryFlag);
    ~ValueEntryField() override;

    ItemTextInterface* textInterface() const { return text_; }
    SettingsItem* item() const;
    // The widget the refusal hint stands above (the owning control; the field by default).
    void setHintOwner(Widget* owner) { hintOwner_ = owner; }
    // The item's reason for refusing the last applied text ("" when it was taken).
    const std::string& lastRefusal() const { return lastRefusal_; }

    // The value changed: limits, copy refusal and the shown text.
    void update() override;
    // Only the label's glyphs for the first limit and the text: an entry that takes more
    // characters (a text the item refuses when too long) reserves no room for them.
    void reserveLayout() override;
    // Shows the item's value text and look; true when the text changed.
    // Mend of a fault: an update of the item from elsewhere (a preset, the remote, the other
    // view) while an edit was open replaced what the user was typing with the item's text. An
    // open edit now keeps its typed text; the field shows the item's text once the edit ends.
    bool reloadText();
    bool resetToFactory();
    bool resetToLastLoaded();

    // An edit begins from the item's edit text (empty for a masked item); the item's text side is
    // handed the edit's state.
    bool loadEditText() override;
    // The edit ended: the field shows the item's value text as it is now; true when the text
    // changed. The item's text side lets go of the edit's state here: the state lives in this
    // field, and an item that kept it past the edit would read a caret of no edit.
    bool restoreText() override;
    void apply() override;
    // Mend of a fault: the field was as wide as its text, so an empty field was a sliver of its
    // insets with no room to press into, and a long value (a 64-character RadioText, the last
    // transmit result of up to 255) widened its page past the window and re-flowed the controls
    // around it whenever the read-out changed. The field now asks room for the characters the
    // item takes (at least 4, at most 24), whatever the text shown; a longer value is clipped
    // (scrolled to the caret while edited), and a read-out shown cut shows whole in the hint
    // while the pointer rests on the field, so no part of it is out of reach. A refusal's hint
    // (the screen's, for another control) stays its time meanwhile, wherever the pointer goes.
    void pointerMoved() override;
    Size preferredSize() const override;
    void fontChanged() override;

private:
    void showRefusal(const std::string& text);
    // Shows or takes back the hint with the whole value for where the pointer is now.
    void updateWholeTextHint(HintLabel& hint);
    // Recomputes the room the field asks for; true when it changed.
    bool updateWantedWidth();

    MemberDelegate<ValueEntryField> resetFactoryDelegate_;
    MemberDelegate<ValueEntryField> resetLoadedDelegate_;
    ItemTextInterface* text_;
    Widget* hintOwner_ = nullptr;
    std::string lastRefusal_;
    // Whether the item's text side holds this field's edit state.
    bool editStateHanded_ = false;
    int32_t wantedWidth_ = 0;
};

#pragma once

#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/TextEntryField.h"

#include <string>

class HintLabel;
class ItemTextInterface;
class SettingsItem;

// The text field of the value controls: it shows an item's value text and hands typed text back
// to the item's text interface, which parses and checks it. A text the item refuses leaves the
// value as it was, and the item's reason shows in the screen's hint beside the control for a few
// seconds and on the message line (Screen::showRefusal), however the edit was left (Return, Tab,
// a press elsewhere). Every character is typed and pasted as it comes: which part of the text counts (the
// first run of digits of a number) is the item's reading. A masked item shows bullets, is edited
// from an empty text and is never copied or cut to the clipboard. It offers the item's two resets
// in the value context menu when the item offers them. GUI thread only.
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
    // A UTF-8 text cut to at most maxBytes bytes, never inside a character.
    static std::string cutToBytes(const std::string& utf8, size_t maxBytes);

    // The value changed: limits, copy refusal and the shown text.
    void update() override;
    // Only the label's glyphs for the first limit and the text: an entry that takes more
    // characters (a text the item refuses when too long) reserves no room for them.
    void reserveLayout() override;
    // Shows the item's value text and look (not while an edit is open: that keeps the typed
    // text); true when the text changed.
    bool reloadText();
    bool resetToFactory();
    bool resetToLastLoaded();

    // An edit begins from the item's edit text (empty for a masked item); the item's text side is
    // handed the edit's state.
    bool loadEditText() override;
    // The edit ended: the item's text side lets go of the state, and the field shows the item's
    // value text as it is now; true when the text changed.
    bool restoreText() override;
    void apply() override;
    // A value the field shows cut (a long or many-lined read-out) shows whole in the hint while
    // the pointer rests on the field; a refusal's hint stays its time meanwhile, wherever the
    // pointer goes.
    void pointerMoved() override;
    // Room for the characters the item takes (at least 4, at most 24), whatever the text shown:
    // an empty field still shows where to type, and a value longer than the room is clipped
    // (scrolled to the caret while edited) instead of widening its page, so a read-out that
    // changes or a text just typed never re-flows the controls around it.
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

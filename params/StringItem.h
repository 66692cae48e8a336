#pragma once

#include "params/ItemTextInterface.h"
#include "params/TextEditState.h"
#include "params/TextValueItem.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

// A setting whose value is a text of bounded length (a server address, a list of alternative
// frequencies, a RadioText, a folder or file path, a schedule time). It mirrors a fixed-size
// text field of a record that other code reads: every stored change sets the text-changed flag,
// and the settings tree's state pass copies the text into that field once per change
// (takeText). The item can show its text masked, as asterisks. As every text item it is one
// object with its text side first and its settings-item part right behind it.
class StringItem : public ItemTextInterface, public TextValueItem {
public:
    // maxLength: characters a text can hold (not counting the terminating zero); defaultText
    // (null reads as empty) is cut to it and stored into all four stored values.
    StringItem(ItemHost* owner, ItemData* textSlots, int32_t id, int32_t maxLength, const char* defaultText,
               const SettingsKey& keys, const LabelPair& groupLabels, const LabelPair& extraLabels,
               const ItemLabels& labels);
    // Empties the value places; the four text buffers go with the item.
    ~StringItem() override;

    int32_t maxLength() const { return maxLength_; }
    // The current text.
    const std::string& text() const { return current(); }
    // Whether a stored change is waiting for takeText.
    bool textChanged() const { return textChanged_; }

    // When the text changed since the last call, copies it into dest and clears the flag;
    // otherwise dest is left alone.
    void takeText(std::string& dest);

    // Refuses a typed or loaded text longer than maxLength instead of cutting it: for a name that
    // a cut would turn into another one. Mends a fault of cutting: a cut host name is looked up
    // as another host. Off as the item is made.
    void setRefusesLongerTexts(bool on) { refusesLongerTexts_ = on; }
    bool refusesLongerTexts() const { return refusesLongerTexts_; }

    // Shows the text as asterisks (the export then never carries the text): ten for any text set
    // (none for an empty one), and while the user types as many as were typed. Masking belongs
    // to the string item's own make-up (the masked flag, the asterisk count its text setters
    // keep), but no string item is masked: the flag is only ever off. Nothing in the program
    // masks one: the window's own masked entry hides what is typed, one bullet per character.
    void setMasked(bool on);
    bool masked() const { return masked_; }

    // The open edit of the text (null: none). The entry that edits the text attaches its state
    // while the user types and takes it back (null) before it goes; not owned.
    void setEditState(const TextEditState* state) override { editState_ = state; }
    // The caret position of the open edit, -1 without one; the text side's export carries it.
    int32_t editPosition() const { return editState_ != nullptr ? editState_->position : -1; }

    // The number of asterisks a masked item shows: 0 as the item is made; 10 after every setValue
    // of a non-empty text and 0 after one of an empty text (also when the text is unchanged); the
    // length of a text typed into an open edit (at most maxLength).
    int32_t maskLength() const { return maskLength_; }
    // Items whose texts every store of this item empties (through their own stores), also when
    // the text is the one the item holds: part of the string item's own make-up, beside the
    // masking. None as the item is made and no item of the program adds one (which items would
    // join is open); the item itself never joins.
    void addClearedItem(StringItem& other);

    // --- ItemTextInterface ---

    // Masked: maskLength asterisks (at most 8192); otherwise label 0 filled in with the current
    // text, from behind its first '|' on (empty without a '|'). Null when the item has no label.
    // Both are the string item's own: not the interface's default (label 0 as held) nor a count
    // of the current text's characters.
    // The text lives in the slot's shared buffer until the slot's next text operation.
    const char* labelValuePart(int slot) override;
    int32_t maxTextLength() override { return maxLength_; }
    // With refusesLongerTexts an entry takes more than fits, so that too long a text is refused
    // with its reason rather than cut as it is typed or pasted.
    int32_t entryLimit() override;
    // A take-text command passes on as much as the entry takes (entryLimit).
    // Mend of a fault: cut to maxLength, a name too long for the item would be taken cut, and a
    // cut host name is looked up as another host; with refusesLongerTexts the item gets the whole
    // text and refuses it. Without it the two limits agree and the text is cut as before.
    int32_t importLimit() override { return entryLimit(); }
    // Stores a typed or received text (cut to the maximum length, or refused when too long with
    // refusesLongerTexts); true when it changed, followed by the after-change popup. With flag 0
    // (typed) and an edit under way, the asterisks then follow the typed length.
    bool setFromText(const char* text, int32_t flag = 0) override;
    // "<caption> takes at most <maxLength> characters." for too long a text with
    // refusesLongerTexts; otherwise every text is taken.
    std::string textRefusal(const char* text) override;
    bool hidesSecondText() override { return masked_; }
    bool isFreeText() override { return !fixedText_; }
    bool displayHint() override { return displayHint_; }
    // The caret of the open edit, -1 without one: not the interface's constant -1. The text
    // side's table of operations (and the string item's entry in the value families' list) give
    // the base's constant -1 here; the account of the string item that defines its edit state,
    // its masked text and its six-word export, which holds, answers the position field of that
    // edit state (-1 without one), so that
    // its six-word export carries the edit position as two words, low word first, -1 without an
    // open edit. As long as no entry edits the text (the settings tree, the loaders, a display
    // taking the state) it is -1; while one does, the entry has handed its edit state here
    // (setEditState) and the export carries where the caret stands, the mark by which the item
    // tells a typed text from one set from outside (its asterisks follow only the typing).
    int32_t linkedNumber() override { return editPosition(); }
    // The current text itself (the slot is not used).
    const char* valueText(int slot) override;

    // --- Settings-item part ---

    // A text command of a display: the length word at index 1, then one character per word.
    int32_t handleCommand(ViewContext& requester, const int32_t* words, int32_t count, ViewContext& outcome) override;
    // The value part and the text (empty when masked), when the slot changed.
    void exportState(ViewContext& view, ViewContext& exportContext, StateWords& out) override;
    // The text side's own export stays callable under its name beside the item's.
    using ItemTextInterface::exportState;
    // The six words of the text side.
    void exportValue(StateWords& out) override { ItemTextInterface::exportState(out); }
    std::string settingsText(int index) const override { (void)index; return current(); }
    std::string editText() override { return current(); }
    // A text has no bar position.
    float barPosition(int slot) const override
    {
        (void)slot;
        return -1.0f;
    }
    // Sets maskLength (10 for a non-empty text, else 0), empties the cleared items, then stores
    // the text when it differs in its first maxLength characters; sets the text-changed flag on a
    // store.
    bool setValue(const std::string& value) override;
    // Label n used as a format with the text as its only argument.
    char* labelWithValue(int slot, int n, const std::string& value) override;
    bool kindMatches() const override;
    // Texts agree in their first maxLength characters.
    bool valuesEqual(const std::string& a, const std::string& b) const override;
    // Copies at most maxLength characters (up to a zero byte).
    void storeValue(std::string& place, const std::string& value) override;
    std::string valueForText(int slot, const char* text) override { (void)slot; return text != nullptr ? text : ""; }
    // A text has no value at a bar position. The value type holds no "none", so the current
    // text stands for it: a position stores nothing.
    std::string valueFromBarPosition(int slot, float position) override
    {
        (void)slot;
        (void)position;
        return current();
    }

private:
    // Length of the first maxLength characters of a text (up to a zero byte), cut between
    // UTF-8 characters.
    std::size_t boundedLength(const std::string& value) const;

    // Characters a text can hold, not counting the terminating zero; fixed at construction.
    int32_t maxLength_;
    // The four text buffers the value places point at (current, factory default, preset value,
    // last loaded): one buffer per place, each a string whose room is reserved to maxLength at
    // construction, so that no store allocates and no text grows beyond it.
    std::string texts_[4];
    bool masked_ = false;
    // The text is no free text (never set: a string item's text always is).
    bool fixedText_ = false;
    int32_t maskLength_ = 0;
    const TextEditState* editState_ = nullptr;
    std::set<StringItem*> clearedItems_;
    bool displayHint_ = false;
    bool textChanged_ = false;
    bool refusesLongerTexts_ = false;
    // Set while this item empties its cleared items: items that clear each other would
    // otherwise empty one another without end.
    bool clearing_ = false;
};

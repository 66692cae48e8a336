#pragma once

#include "params/TextEditState.h"

#include <cstdint>
#include <string>

class SettingsItem;
class StateWords;

// The text side of an item: its value as text, a typed value, and the text metrics of an entry
// field. Numeric items carry it behind their ItemValueScale; text items (strings, lists,
// notices) carry it alone in front of their settings-item part.
class ItemTextInterface {
public:
    // Longest text a take-text command passes on, whatever the item's own limit.
    static constexpr int32_t kMaxImportLength = 2048;

    // part: the item's own settings-item part.
    explicit ItemTextInterface(SettingsItem* part) : part_(part) {}
    virtual ~ItemTextInterface() = default;
    ItemTextInterface(const ItemTextInterface&) = delete;
    ItemTextInterface& operator=(const ItemTextInterface&) = delete;

    // The value format of label 0: the label as the item holds it, copied into the display
    // slot's buffer, from behind its first '|' on (empty without a '|'; the value is not filled
    // in, a display that takes the state gets it as the value text); null when the item has no
    // label. The text lives in the slot's shared buffer.
    virtual const char* labelValuePart(int slot);
    // The longest text of the item (-1 until measured).
    virtual int32_t maxTextLength() = 0;
    // The most characters a typed entry takes (by default the longest text).
    virtual int32_t entryLimit() { return maxTextLength(); }
    // Parses a typed text and, when it is accepted, makes it the value; true when stored. flag
    // says where the text comes from: 0 typed into the value entry field, 1 taken from a
    // display's take-text command (importText). Most items do not read it; a string item lets
    // its asterisks follow the typed length only for a typed text.
    virtual bool setFromText(const char* text, int32_t flag = 0) = 0;
    // The second text of the state export stays empty (a masked text).
    virtual bool hidesSecondText() { return false; }
    // The value is free text rather than a number.
    virtual bool isFreeText() { return false; }
    // A linked number for the display (-1: none).
    virtual int32_t linkedNumber() { return -1; }
    // A display hint for the entry field.
    virtual bool displayHint() { return false; }
    // Appends the text side's six words: maxTextLength, hidesSecondText, isFreeText,
    // displayHint and linkedNumber (two words). Value items export their scale's words instead.
    virtual void exportState(StateWords& out);
    // The current value as text (in the display slot's buffer unless the class keeps its own).
    virtual const char* valueText(int slot) = 0;

    // The text side is the eleven operations above, in that order. Four more follow, each for a
    // caller that holds only the text side:
    // - The value entry field asks, as it is built, whether the text has several lines: its
    //   entry then lays the text out wrapped and types a line feed on Shift+Enter.
    virtual bool isMultiLine() { return false; }
    // - A string item's export carries the caret of an open edit of its text (its linked number);
    //   the entry field that edits the text is the one that knows it, and hands its edit state
    //   here while an edit is open and null when the edit ends (the state lives in the field).
    using EditState = TextEditState;
    virtual void setEditState(const EditState* state) { (void)state; }
    // - A typed text the item refuses is answered with the item's reason rather than the old
    //   value shown again without a word (bad input gets a clear error): the entry field shows
    //   it in its hint, the settings-file check reports it. Why the item would refuse the text,
    //   as a sentence for the user; empty when it takes the text (a text equal to the current
    //   value counts as taken).
    virtual std::string textRefusal(const char* text) { (void)text; return {}; }
    // - A take-text command (importText) asks how many characters it may pass on: the longest
    //   text of the item (maxTextLength), so that a longer text is cut to it. An item that
    //   refuses too long a text rather than cut it answers more (see StringItem).
    virtual int32_t importLimit() { return maxTextLength(); }
    // The text an edit of the value begins from: the item's edit text (SettingsItem::editText),
    // the value in the form the item reads back, which may differ from the text shown (a
    // hexadecimal value shows in upper case and is edited in lower case). Empty without an item.
    // index: the display slot the edit is for, as the value format takes it; an item has one
    // edit text for every slot, so the index chooses nothing yet (the entry field passes 0).
    std::string editText(int index) const;

    // Reads a text from command words: the length word at index, then one character per word
    // (its low 8 bits), at most importLimit characters (2048 at the most; none for a negative
    // limit, a text not measured yet) and never a word past count; a longer text is cut.
    // The index moves past the length word and all declared character words. With apply set the
    // text goes to setFromText (flag 1) and its result is returned; otherwise false. A negative
    // length or an index past the words refuses the command and leaves the index alone.
    bool importText(const int32_t* words, int32_t& index, int32_t count, bool apply);

    // The item's settings-item part.
    SettingsItem* part() const { return part_; }

protected:
    // The item's caption for messages ("The value" without one).
    std::string messageCaption() const;
    // "<caption> takes values from <low> to <high>."
    std::string rangeRefusal(const std::string& low, const std::string& high) const;
    // "<text>" in quotes, cut to 40 characters on a character boundary.
    static std::string quoted(const char* text);

    // Writes the six text-side words (the base export).
    void exportTextSide(StateWords& out);

    // Laid out as the item pointer, then the flag byte.
    SettingsItem* part_;

public:
    // A flag byte kept for the text side (false at construction).
    bool textFlag = false;
};

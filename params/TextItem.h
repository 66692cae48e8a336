#pragma once

#include "params/ItemTextInterface.h"
#include "params/TextValueItem.h"

#include <string>

// A text-valued item with four stored texts of a fixed maximum length: the text read-outs
// (TYPE_DISPLAYTEXT) and the base of the presets-list item (TYPE_PRESETS). Its texts are not
// written to settings files and take no settings-group values.
class TextItem : public ItemTextInterface, public TextValueItem {
public:
    // Builds the item with all four stored texts holding the initial text (cut to maxLength).
    TextItem(ItemHost* model, ItemData* itemData, int32_t id, int32_t widgetKind, int32_t maxLength,
             const char* initialText, const ItemLabels& labels);
    // Empties the value places; the four text buffers go with the item.
    ~TextItem() override;

    // The most characters a stored text holds.
    int32_t maxLength() const { return maxLength_; }
    // Characters the item's text needs: the label's value part (what follows its first '|';
    // none without one) plus the maximum length; -1
    // until the labels are first measured (labelsChanged, which registration runs). Not the
    // control width (SettingsItem::displayWidth).
    int32_t textExtent() const { return textExtent_; }
    // The item's text flag (clear at construction; builders set it on their long message texts
    // after registration). The text side reports it, and the screen shows a read-out that has it
    // wrapped into lines instead of cut short. Not the text side's alternate-look byte.
    bool hasTextFlag() const { return textFlag_; }
    void setTextFlag(bool on) { textFlag_ = on; }
    // Set when a new text was stored and not yet taken.
    bool textChanged() const { return textChanged_; }
    // The slot-controlled flag and the slot's slotEnabled flag (slot < 0: the slot-controlled
    // flag alone). A plain text item has the flag cleared and takes no commands; the presets list
    // sets it and asks this for each command.
    bool acceptsCommands(int slot) const override
    {
        return commandFlag_ && (slot < 0 || slotEnabled_.get(slot) != 0);
    }
    // The slot-controlled flag (the slotEnabled flags follow the display masks).
    void setCommandFlag(bool on) { commandFlag_ = on; }
    // When the text changed: copies the current text out, clears the flag and returns true.
    bool takeText(std::string& destination);

    // Stores a different text (while the GUI override does not block the item), marks every
    // slot (forced), acts on changed effective states and sets the text-changed flag.
    bool setValue(const std::string& text) override;
    // Equal over the maximum length.
    bool valuesEqual(const std::string& a, const std::string& b) const override;
    // Copies at most the maximum length of characters.
    void storeValue(std::string& place, const std::string& text) override;
    // Label n used as a format for the text, in the slot's buffer; null past the count.
    char* labelWithValue(int slot, int n, const std::string& text) override;
    bool kindMatches() const override;
    std::string valueForText(int slot, const char* text) override { (void)slot; return text != nullptr ? text : ""; }
    std::string valueFromBarPosition(int slot, float position) override
    {
        (void)slot; (void)position;
        return current();
    }
    std::string settingsText(int index) const override { (void)index; return current(); }
    std::string editText() override { return current(); }

    // --- Text side ---

    // The text extent.
    int32_t maxTextLength() override { return textExtent_; }
    // A typed text becomes the value (a taken text opens the item's popup and marks the model).
    bool setFromText(const char* text, int32_t flag = 0) override;
    // The text flag.
    bool displayHint() override { return textFlag_; }
    // The current text.
    const char* valueText(int slot) override { (void)slot; return current().c_str(); }
    // The text side's six words.
    void exportState(StateWords& out) override { exportTextSide(out); }

    // The label's value part for the slot and the current text, when the slot changed or forced.
    void exportState(ViewContext& view, ViewContext& exportContext, StateWords& out) override;
    // Text extent, two zero flags, the text flag and -1.
    void exportValue(StateWords& out) override { exportTextSide(out); }
    // Measures the text extent; a change of an extent measured before marks every slot
    // (forced). The first measurement marks nothing.
    void labelsChanged() override;
    // A text has no place on a bar.
    float barPosition(int slot) const override
    {
        (void)slot;
        return -1.0f;
    }

protected:
    // The four text buffers the value places point at (current, factory default, preset value,
    // last loaded).
    std::string texts_[4];
    int32_t maxLength_;
    bool textFlag_ = false;
    bool textChanged_ = false;
    int32_t textExtent_ = -1;
    // The text value part's slot-controlled flag, kept apart from the value items' control flag:
    // that one stays cleared for every text item (a text read-out is never edited, and the value
    // items' highlight and mark rules read it), while the presets list, which takes commands,
    // sets this one and has a control look of its own.
    bool commandFlag_ = false;
};

#pragma once

#include "params/ValueItem.h"
#include "params/OptionEntry.h"

// An enumerated setting: its value is one choice of an option list (TYPE_ENUM, and through
// PEnumAction the action choosers). For lists that depend on the machine (device lists, block
// sizes, languages) it may hold a value outside the list; it then shows an extra unknown
// choice whose texts are those of the choice last selected or looked up.
class EnumItem : public ValueItem<int32_t> {
public:
    // The value that stands for no value.
    static constexpr int32_t kNoValue = -9999;
    // Room of the remembered label and text: 128 characters and a terminating zero.
    static constexpr int kTextSize = 129;

    // Builds the item, stores the initial value everywhere and selects it. The option array is
    // not owned and may be null with a count of 0.
    EnumItem(ItemHost* model, ItemData* itemData, int32_t id, int32_t widgetKind, const OptionEntry* options,
             bool unknownAllowed, int32_t optionCount, int32_t maximum, int32_t initialValue, const SettingsKey& keys,
             const LabelPair& section, const LabelPair& name, const ItemLabels& labels, bool showAsList);

    // --- Options ---

    // The option array and its count.
    const OptionEntry* options() const { return options_; }
    // Number of options; a detached (null) array counts as none.
    int32_t optionCount() const override { return options_ != nullptr ? optionCount_ : 0; }
    int32_t optionValueAt(int32_t index) const override;
    bool isUnknownActive() const override { return unknownActive_; }
    // A value outside the list stays current and shows as the unknown choice.
    bool unknownAllowed() const { return unknownAllowed_; }
    // The widget shows the options as a scrollable list.
    bool showAsList() const { return showAsList_; }
    // The value of bar position 1.
    int32_t maximum() const { return maximum_; }
    // The index of the selected option: the first option whose value is the current one, the
    // option count when none is (or while the value is -9999). No enumerated item of this system
    // keeps its selection as an index of its own, each keeps the chosen value, so the index is
    // always looked up by the value.
    int32_t selectedIndex() const { return optionIndexOf(current()); }
    // The display (second) text of the option at the index; the item's fallback text, the
    // unknown choice's, for an index outside the list or when there are no options.
    std::string optionSecondText(int32_t index) const;
    // Label and second text of the unknown choice.
    const char* unknownLabel() const { return unknownLabel_; }
    const char* unknownText() const { return unknownText_; }
    // Per display slot, the row the list controls keep (-1 at construction).
    int32_t listPosition(int slot) const { return slot >= 0 && slot < kSlotCount ? listPositions_[slot] : -1; }
    void setListPosition(int slot, int32_t row)
    {
        if (slot >= 0 && slot < kSlotCount)
            listPositions_[slot] = row;
    }

    // Replaces the count, selects the value again and marks the options of all slots changed.
    void setOptionCount(int32_t count);
    // Replaces the array when it differs, selects again (when not null) and marks all slots.
    EnumItem* setOptions(const OptionEntry* options);
    // The value that waits on the item (applyPendingValue selects it again against the current
    // list): the remembered label when unknown values are allowed or a label is remembered, else
    // the current value.
    bool keepsValueAsText() const override { return unknownAllowed_; }
    const char* pendingText() const override { return unknownLabel_; }
    int64_t pendingNumber() const override { return current(); }

    // --- Hooks of the action choosers ---

    // Runs the item's action for a display slot; nothing in EnumItem.
    virtual int32_t execute(int slot) { (void)slot; return 0; }
    // Rebuilds scope options for the page in view; nothing in EnumItem.
    virtual void refreshScope() {}

    // --- Value-item operations ---

    // Selects a choice (see the class comment); true when the value or the unknown state changed.
    bool setValue(const int32_t& value) override;
    // Label n with the text of the current choice (of the unknown choice while it is active).
    char* labelText(int slot, int n) override;
    // Label n used as a format with the text of the choice of value.
    char* labelWithValue(int slot, int n, const int32_t& value) override;
    // A value command from a display slot; 1 when taken. The action hook runs in any case. count
    // is the number of words after word 0: word 1 (the low half of the value) is read from a
    // count of 1 on, word 2 (the high half, 0 when missing) from 2 on.
    int32_t handleCommand(ViewContext& requester, const int32_t* words, int32_t count, ViewContext& outcome) override;
    // Flag and value when changed for the slot, then the options when they changed there.
    void exportState(ViewContext& view, ViewContext& exportContext, StateWords& out) override;
    bool takeOptionsChanged(int slot) override { return optionsChanged_.take(slot) != 0; }
    bool listChangedInSlot(int slot) const override { return optionsChanged_.get(slot) != 0; }
    // Slot rule without force on the option marks, queue, then the value marks without force.
    void markOptionsChanged(int slot) override;
    // Saved only when the item has options or takes unknown values.
    bool isStoredInSlot(int slot) const override;
    // Label of the current choice (the remembered label when there is none), at most 127 characters.
    std::string settingsText(int index) const override;
    // The edit text: the second text of the current choice, "---" when there is none.
    std::string editText() override;
    // Current value divided by the maximum.
    float barPosition(int slot) const override;
    bool kindMatches() const override;
    // The value of the last option whose label is the text without trailing blanks (-9999 when
    // none); the text is remembered as the unknown choice's label and "... (not detected)" text.
    int32_t valueForText(int slot, const char* text) override;
    // Whether a text was looked up since construction (valueForText sets it).
    bool textLookedUp() const { return textLookedUp_; }
    // Position times maximum, 0.125 away from zero, cut toward zero.
    int32_t valueFromBarPosition(int slot, float position) override;

protected:
    // Index of the first option with the value (the count when none, or for -9999).
    int32_t firstIndexOf(int32_t value) const;
    void setUnknownTexts(const std::string& label, const std::string& text);

    bool unknownAllowed_;
    bool showAsList_;
    const OptionEntry* options_;
    int32_t optionCount_;
    int32_t maximum_;
    char unknownLabel_[kTextSize] = {};
    char unknownText_[kTextSize] = {};
    bool textLookedUp_ = false;
    bool unknownActive_ = false;
    // Per display slot: the option list or the unknown choice changed since the slot last looked
    // (all set at construction). An option list is the enumerated item's, so its marks are too,
    // not the plain item's.
    SlotFlags optionsChanged_{1};
    int32_t listPositions_[kSlotCount];
};

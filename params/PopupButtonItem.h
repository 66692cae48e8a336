#pragma once

#include "params/BoolValueItem.h"

// The on/off setting behind the switches of the settings pages: a check box (style 0), a power
// button (style 1) or an indicator (style 2, takes no input). With inverted display the controls
// show the opposite of the stored value, so a setting can be offered under its inverse caption.
class PopupButtonItem : public BoolValueItem {
public:
    // Builds the item and stores the initial value into all four stored values; an indicator
    // (style 2) starts without input and unsaved.
    PopupButtonItem(ItemHost* model, ItemData* itemData, int32_t id, bool initialValue, int32_t style,
                    const SettingsKey& keys, const LabelPair& section, const LabelPair& name, const ItemLabels& labels,
                    bool invertedDisplay);

    // The control style and the inverted-display flag.
    int32_t style() const { return style_; }
    bool invertedDisplay() const { return invertedDisplay_; }
    // What the controls show: the stored value, inverted with inverted display.
    bool shownValue() const { return current() != invertedDisplay_; }

    // Value class 8 for style 0, 13 for style 1, 24 for style 2, else by widget kind.
    int32_t valueClass() const override;
    // Command from a display: words[1] non-zero switches on; applied from an enabled slot.
    int32_t handleCommand(ViewContext& requester, const int32_t* words, int32_t count, ViewContext& outcome) override;
    // The current value as one word when the slot's value mark (taken) or a force flag is set.
    void exportState(ViewContext& view, ViewContext& exportContext, StateWords& out) override;
    // One word: the inverted-display byte, the fixed information a display built from the
    // state stream needs to show the switch the right way round. The general list of trait
    // words names the popup target for this item instead; the switch's own accounts (its set-up
    // export writes its export flag, its information export the inverted-display byte, one word)
    // hold here, and the popup a change opens stays with the item, which opens it itself.
    void exportValue(StateWords& out) override;
    // "1" or "0" for settings files.
    std::string settingsText(int index) const override;
    // The edit text: "YES" or "NO".
    std::string editText() override;
    // 1.0 when on, else 0.0.
    float barPosition(int slot) const override
    {
        (void)slot;
        return current() ? 1.0f : 0.0f;
    }

    // Display label n used as a format with "YES" or "NO"; null past the count.
    char* labelWithValue(int slot, int n, const bool& value) override;
    bool kindMatches() const override;
    // A decimal integer other than 0 is on.
    bool valueForText(int slot, const char* text) override;
    // On from position 0.5.
    bool valueFromBarPosition(int slot, float position) override { (void)slot; return position >= 0.5f; }

private:
    int32_t style_;
    bool invertedDisplay_;
};

#pragma once

#include "params/ItemTextInterface.h"
#include "params/ItemValueScale.h"
#include "params/ValueItem.h"

#include <cstdint>
#include <string>

// An integer setting (block sizes, repeat intervals, window positions): a signed 64-bit value
// with a range that maps onto a control position, a separate full scale for bar displays, an
// optional pinned text at each end ("Unlimited") and a display offset between the stored value
// and the number the user reads and types. HexItem, DecItem and ListManagerItem derive from it.
// The object holds its scale, its text side and its settings-item part in that order; that part,
// the integer family's settings-item base (IntegerItemBase in some accounts), is the value-item
// template over a 64-bit value, which the other value families share with their own types.
// The slot masks reach it through the value item's applySlotFlags, which it keeps: the base
// visible and enabled flags, then the per-slot control state marked through the control marks
// while the control is enabled, with no result. Where a caller's account gives the integer items
// a version of their own (every changed slot marked as a value change, answering 1), the integer
// family's own definition holds: it shares the value items' version, and no caller reads a result.
class Int64Item : public ItemValueScale, public ItemTextInterface, public ValueItem<long long> {
public:
    // owner: the instance's model; textSlots: the tree's shared text area; widgetKind: TYPE_INT
    // in every use; initialValue goes unchecked into all four stored values.
    Int64Item(ItemHost* owner, ItemData* textSlots, int32_t id, int32_t widgetKind, long long rangeMin,
              long long rangeMax, long long barScale, long long initialValue, const SettingsKey& keys,
              const LabelPair& groupLabels, const LabelPair& extraLabels, const ItemLabels& labels);

    // --- Configuration by the page builders ---

    // Changes the low end of the range; a change marks every display slot. A whole-number
    // literal takes this form too, not the scale's float one.
    Int64Item* setMinimum(long long value);
    Int64Item* setMinimum(int value) { return setMinimum(static_cast<long long>(value)); }
    // Pins the high end: values above value are lowered to it and it shows text (not copied; it
    // must outlive the item). Re-measures the texts and marks every display slot.
    Int64Item* assign(long long value, const char* text);
    // Pins the low end the same way (values below value are raised to it).
    Int64Item* pinLow(long long value, const char* text);
    // The number shown and typed is value + offset.
    Int64Item* setDisplayOffset(long long offset);
    // An empty typed text stands for value (accepted) and that value shows as an empty text
    // (shown); with accepted its caption ends right after the '|'.
    Int64Item* setBlank(bool accepted, bool shown, long long value);

    long long rangeMin() const { return rangeMin_; }
    long long rangeMax() const { return rangeMax_; }
    long long barScale() const { return barScale_; }
    long long displayOffset() const { return displayOffset_; }
    int32_t maxDigits() const { return maxDigits_; }
    long long lowPinValue() const { return lowPinValue_; }
    long long highPinValue() const { return highPinValue_; }
    const char* lowPinText() const { return lowPinText_; }
    const char* highPinText() const { return highPinText_; }

    // Measures the longest text of the item into maxTextLength (value part of label 0 with the
    // value, less the value text, plus maxDigits, at least each pin text) and sets entryLimit to
    // maxDigits; a later change marks every display slot.
    void updateTextExtent();
    // New labels (construction is complete, or a translation) change the text metrics.
    void labelsChanged() override { updateTextExtent(); }

    // --- ItemValueScale ---

    // (stored value of the kind - rangeMin) / stepCount.
    float normalizedValue(int kind) override;
    bool isCurrent(int kind) override;
    // rangeMax - rangeMin as a float.
    float stepCount() override;
    // Value rangeMin + round(stepCount * position) (a pinned end at 0 or 1), then the commit
    // rule and the after-change popup; true when a new value was stored.
    bool setFromNormalized(float position) override;
    // The nine trait words: three step sizes and the six words of the text side.
    void exportState(StateWords& out) override;
    // These seven are the whole scale of a 64-bit item: its range and its pinned ends are set
    // through its own 64-bit setters above (setMinimum, assign, pinLow), not through the scale.

    // --- ItemTextInterface ---

    int32_t maxTextLength() override { return maxTextLength_; }
    int32_t entryLimit() override { return entryLimit_; }
    // A typed whole number (32-bit, display offset subtracted) inside the range becomes the
    // value; a text without digits reads as 0; empty texts, numbers beyond 32 bits and numbers
    // outside the range are refused.
    bool setFromText(const char* text, int32_t flag = 0) override;
    std::string textRefusal(const char* text) override;
    // value + displayOffset printed with the first integer conversion of label 0, in the slot's
    // buffer; empty for the blank value when it shows empty.
    const char* valueText(int slot) override;

    // --- Settings-item part ---

    // Commands 1 (go to position), 2 (step) and 3 (take text) of a display.
    int32_t handleCommand(ViewContext& requester, const int32_t* words, int32_t count, ViewContext& outcome) override;
    // Step count, current and last-loaded positions and the two texts, when the slot changed.
    void exportState(ViewContext& view, ViewContext& exportContext, StateWords& out) override;
    // The trait words (same as exportState(StateWords&)).
    void exportValue(StateWords& out) override { exportState(out); }
    // The value for settings files: "%lld".
    std::string settingsText(int index) const override;
    // value + displayOffset as "%lld", cut to its first seven characters, in the buffer that
    // every 64-bit item of the calling thread shares.
    const char* numberText() const override;
    // The edit text: the whole of value + displayOffset as "%lld".
    std::string editText() override;
    // Current value / barScale (the scale read as unsigned; the value too for an unsigned item).
    float barPosition(int slot) const override;
    // Pinned ends first (values beyond a pinned end are held at its value), then the commit rule.
    bool setValue(const long long& value) override;
    // Label n with value + displayOffset, or the pin text after the '|' at a pinned end.
    char* labelWithValue(int slot, int n, const long long& value) override;
    bool kindMatches() const override;
    // A settings text read as a decimal number, cut toward zero and held to the range.
    long long valueForText(int slot, const char* text) override;
    // barScale * position + 0.125 cut toward zero, held to the range (not for the full
    // unsigned range of a 16-digit hexadecimal item).
    long long valueFromBarPosition(int slot, float position) override;
    // rangeMin <= value <= rangeMax.
    bool isValueAllowed(const long long& value) const override;
    // Sets the value from its settings text. A refused value (the one in force loaded again, or
    // an input the GUI override file blocks) marks every display slot, so that each takes the
    // value the item kept; then the current value becomes the last-loaded value. Returns whether
    // the current value changed.
    bool loadFromSettingsText(int slot, const char* text) override;

protected:
    // Whether the item reads its values as unsigned numbers (hexadecimal items).
    virtual bool isUnsigned() const { return false; }
    // a <= b in the item's number reading.
    bool lessOrEqual(long long a, long long b) const;
    // The value of a position: rangeMin + the nearest whole number of steps, or a labelled
    // end's value at 0 and 1.
    long long valueAtPosition(float position);
    // The caption up to its '|' (or the whole label) followed by a pin text, in the slot's buffer.
    char* labelWithPinText(int slot, int n, const char* pinText);
    // Prints v with the first integer conversion of label 0 into the slot's buffer.
    const char* printWithLabelConversion(int slot, long long v);

    long long rangeMin_;
    long long rangeMax_;
    long long barScale_;
    long long displayOffset_ = 0;
    int32_t maxDigits_ = 20;
    int32_t maxTextLength_ = -1;
    int32_t entryLimit_ = -1;
    long long lowPinValue_;
    long long highPinValue_;
    const char* lowPinText_ = nullptr;
    const char* highPinText_ = nullptr;
    bool blankAccepted_ = false;
    bool blankShown_ = false;
    long long blankValue_ = 0;
};

#pragma once

#include "params/ItemTextInterface.h"
#include "params/ItemValueScale.h"
#include "params/ValueItem.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

// A continuous setting (gain, time, frequency, ratio, percentage): a 32-bit float value whose
// range maps onto a control position through a curve, whose ends can be pinned to a value shown
// with a text ("off"), and whose value is shown scaled, offset and rounded by a display-format
// code, as a ratio, or together with linked items. FloatItem (decibels) and TiltItem derive from
// it; the scope window does not (it is a bare numeric value item, ValueItem<float>, with no scale
// or text side). The object holds its scale, its text side and its settings-item part in that
// order.
class NumericItem : public ItemValueScale, public ItemTextInterface, public ValueItem<float> {
public:
    // Display-format code groups: a decimals count (at least -100) plus one of these bases.
    static constexpr int32_t kHalfStepCode = 0x10000000;
    static constexpr int32_t kSteppedCode = 0x11000000;
    static constexpr int32_t kCoarseCode = 0x12000000;

    // owner: the instance's model; textSlots: the tree's shared text area; formatCode: the
    // display-format code (decimals and rounding group); curve: its magnitude is the curve
    // exponent (1 linear); initialValue goes unchecked into all four stored values.
    NumericItem(ItemHost* owner, ItemData* textSlots, int32_t id, int32_t widgetKind, float rangeMin, float rangeMax,
                float barScale, float initialValue, int32_t formatCode, float curve, const SettingsKey& keys,
                const LabelPair& groupLabels, const LabelPair& extraLabels, const ItemLabels& labels,
                float displayMultiplier, bool reversed, bool ratioForm);

    // --- Configuration ---

    // Sets the second display factor; a change (a NaN counts as one) marks every display slot.
    NumericItem* setFloatParam(float factor);
    // Makes the large step a power of ten of the step count's magnitude.
    NumericItem* setDecadeSteps(bool on);
    // The display offset added to the shown value.
    NumericItem* setDisplayOffset(float offset);
    // The linked form of the label: J = (multiplier's value - 1) x display value + 1, and two
    // linked values (factor x item value) multiplied, or divided, by J. Items are not owned.
    NumericItem* setLinkedForm(ValueItem<float>* itemA, float factorA, ValueItem<float>* itemB, float factorB,
                               ValueItem<float>* multiplier, bool divideByMultiplier);

    float rangeMin() const { return rangeMin_; }
    float rangeMax() const { return rangeMax_; }
    float effMin() const { return effMin_; }
    float effMax() const { return effMax_; }
    float barScale() const { return barScale_; }
    float curveExponent() const { return curveExponent_; }
    // Whether the curve was given negative. Stored only: the mapping uses the magnitude alone,
    // and nothing in the program reads the sign.
    bool curveNegative() const { return curveNegative_; }
    float displayMultiplier() const { return displayMultiplier_; }
    float displayFactor() const { return displayFactor_; }
    float displayOffset() const { return displayOffset_; }
    bool reversed() const { return reversed_; }
    bool ratioForm() const { return ratioForm_; }
    bool coarseRounding() const { return coarseRounding_; }
    bool steppedRounding() const { return steppedRounding_; }
    bool halfStep() const { return halfStep_; }
    int32_t decimals() const { return decimals_; }
    float tenPowDecimals() const { return tenPowDecimals_; }
    bool minIsOff() const { return minIsOff_; }
    bool decadeSteps() const { return decadeSteps_; }
    float lowPinValue() const { return lowPinValue_; }
    float highPinValue() const { return highPinValue_; }
    float lowPinThreshold() const { return lowPinThreshold_; }
    float highPinThreshold() const { return highPinThreshold_; }
    const char* lowPinText() const { return lowPinText_; }
    const char* highPinText() const { return highPinText_; }

    // Measures the longest text of the item into maxTextLength (value part of label 0 with the
    // value, less the value text, plus decimals + 39, at least each pin text) and sets
    // entryLimit to decimals + 39; a later change marks every display slot.
    void updateTextExtent();
    // New labels change the text metrics.
    void labelsChanged() override { updateTextExtent(); }

    // Bytes of the number text's buffer: 31 characters and the terminator.
    static constexpr std::size_t kNumberTextBytes = 32;

    // --- ItemValueScale ---

    // toNormalized of the stored value of the kind.
    float normalizedValue(int kind) override;
    bool isCurrent(int kind) override;
    // Display steps across the effective range: span x 10^decimals x multiplier (x 2 for half
    // steps), rounded.
    float stepCount() override;
    // fromNormalized, then the commit rule and the after-change popup; true when stored.
    bool setFromNormalized(float position) override;
    // Step sizes from the step count: (1,1,1) below 64 steps, up to (50,500,500) above 50000.
    void stepSizes(int32_t& stepSize, int32_t& dragSnap, int32_t& coarseStep) override;
    // The nine trait words: three step sizes and the six words of the text side.
    void exportState(StateWords& out) override;
    // The float-valued items' six scale operations beyond the seven every scale has, in this
    // order: the two range ends, the two labelled ends and the two mappings. A 64-bit item has
    // none of them (its range and pins are its own 64-bit setters), so they open here.

    // Range ends; a change marks every display slot (a pinned end keeps narrowing its side).
    virtual void setMinimum(float x);
    virtual void setMaximum(float x);
    // What holds the maximum where it stands, named when a typed value above it is refused
    // ("<caption> takes values from <low> to <high> while <condition>."); "" names nothing.
    void setMaximumCondition(std::string condition) { maximumCondition_ = std::move(condition); }
    const std::string& maximumCondition() const { return maximumCondition_; }
    // Pins an end to value v shown with text t (null: no text, but the effective end still
    // narrows): values beyond the end's threshold become v. Return the item.
    virtual NumericItem* setLowEnd(float v, const char* t);
    virtual NumericItem* setHighEnd(float v, const char* t);
    // Value to position 0..1 (clamped) through the curve, the reversed flag or the ratio form.
    virtual float toNormalized(float value);
    // Position to value, the inverse of toNormalized (pinned ends at 0 and 1; not clamped).
    virtual float fromNormalized(float position);

    // --- ItemTextInterface ---

    int32_t maxTextLength() override { return maxTextLength_; }
    int32_t entryLimit() override { return entryLimit_; }
    // A typed number in display units becomes the value when the item accepts it; an empty
    // text, and a text that does not start with a number, is refused.
    bool setFromText(const char* text, int32_t flag = 0) override;
    std::string textRefusal(const char* text) override;
    // The value a typed text stands for; false when the text holds no number.
    virtual bool parseTyped(const char* text, float& value) const;
    // The display text of a value for messages (display units, "%g").
    virtual std::string displayNumber(float value) const;
    // The display value as a bare number, printed with the first conversion of label 0 (an 's'
    // read as 'f'), in the slot's buffer.
    const char* valueText(int slot) override;

    // --- Settings-item part ---

    // Commands 1 (go to position), 2 (step) and 3 (take text; refused by the tilt item).
    int32_t handleCommand(ViewContext& requester, const int32_t* words, int32_t count, ViewContext& outcome) override;
    // Step count, current and last-loaded positions and the two texts, when the slot changed.
    void exportState(ViewContext& view, ViewContext& exportContext, StateWords& out) override;
    // The trait words (same as exportState(StateWords&)).
    void exportValue(StateWords& out) override { exportState(out); }
    // The value for settings files: "%.09f" without trailing zeros, and " (pin text)" at a
    // pinned end.
    std::string settingsText(int index) const override;
    // The display value of the current value: value x multiplier x factor + offset, printed
    // with the item's decimals ("50" for 0.5 at multiplier 100 and no decimals). The text lives
    // in one buffer of the calling thread that every numeric item shares and the next call
    // overwrites: use or copy it before. FloatItem and TiltItem keep this one.
    const char* numberText() const override;
    // The edit text: a copy of the display number (numberText).
    std::string editText() override { return numberText(); }
    // The value callers read (valueByKind, current kind) / barScale, plus 0.5 when the range
    // reaches below zero; the same in every display slot. FloatItem and TiltItem keep this one.
    float barPosition(int slot) const override;
    // Pinned ends first (values at or beyond a threshold become the pin value), then the commit
    // rule.
    bool setValue(const float& value) override;
    // Label n with the display value: pinned-end text, ratio form, linked form, rounding groups,
    // the '$' trailing-zero marker and the sign clean-up.
    char* labelWithValue(int slot, int n, const float& value) override;
    bool kindMatches() const override;
    // A settings text: "(off)" / "(none)" give the end pinned with that text, otherwise the
    // number.
    float valueForText(int slot, const char* text) override;
    // (position - 0.5 when the range reaches below zero) x barScale.
    float valueFromBarPosition(int slot, float position) override;
    // Within the range, or the value of a pinned end.
    bool isValueAllowed(const float& value) const override;
    // Float equality (a NaN is never equal).
    bool valuesEqual(const float& a, const float& b) const override { return a == b; }

protected:
    // Rounds a display value by the item's rounding group.
    float roundDisplay(float d) const;
    // Why a value outside the range is refused: the range, and for a value above it what holds
    // the maximum there (setMaximumCondition).
    std::string rangeRefusalOf(float value) const;
    // Writes the label with a pin text after its '|' into the slot's buffer; null when no end
    // is pinned for value.
    char* pinnedLabel(int slot, int n, float value);
    // The sign clean-up of a built label text: a sign followed only by zeros and points (up to
    // a blank or the end) becomes a blank; with ratio also "x 1.0" / "/ 1.0" lose their mark.
    static void cleanUp(char* text, bool ratio);
    // Removes the last '$' and, when it follows a decimal number, the zeros (and point) before it.
    static void applyDollarMarker(char* text);

    // The item's own members, in this order: the range as set and its effective ends, the full
    // scale (barScale_), the curve's magnitude and its sign, the display scale, factor and
    // offset, the reverse and ratio flags, the rounding groups and decimals, the text metrics,
    // then the pinned ends and the linked form. The pinned ends stay after the text metrics rather than next to the full
    // scale, where the item's short list of fields names them: their place changes nothing the
    // item does, and this is the order the item's members are given in one by one. A pinned
    // end's flag is its text: the end counts as pinned exactly when its text is set.
    float rangeMin_;
    float rangeMax_;
    float effMin_;
    float effMax_;
    float barScale_;
    float curveExponent_;
    bool curveNegative_; // stored only; see curveNegative()
    float displayMultiplier_;
    float displayFactor_ = 1.0f;
    float displayOffset_ = 0.0f;
    bool reversed_;
    bool ratioForm_;
    bool coarseRounding_ = false;
    bool steppedRounding_ = false;
    bool halfStep_ = false;
    int32_t decimals_ = 0;
    float tenPowDecimals_ = 1.0f;
    int32_t maxTextLength_ = -1;
    int32_t entryLimit_ = -1;
    bool minIsOff_ = false;
    bool decadeSteps_ = false;
    float lowPinValue_;
    float highPinValue_;
    float lowPinThreshold_;
    float highPinThreshold_;
    const char* lowPinText_ = nullptr;
    const char* highPinText_ = nullptr;
    bool linkedText_ = false;
    ValueItem<float>* linkedItemA_ = nullptr;
    float linkedFactorA_ = 0.0f;
    ValueItem<float>* linkedItemB_ = nullptr;
    float linkedFactorB_ = 0.0f;
    ValueItem<float>* multiplierItem_ = nullptr;
    bool divideByMultiplier_ = false;
    // Not one of the members above: the words for what holds the maximum where it stands (the
    // post-amplifier's "Don't allow above 0 dB"), which the refusal of a typed value above the
    // maximum names (setMaximumCondition, rangeRefusalOf).
    std::string maximumCondition_;
};

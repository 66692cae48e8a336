#pragma once

#include "params/NumericItem.h"

#include <cstdint>

// A gain or level kept as a linear factor but read and set in decibels: a NumericItem of widget
// kind TYPE_FLOATDB. The constructor snaps both range ends to whole decibels relative to the
// reference level and decides once whether the snapped range suits a logarithmic control
// (logMode); only then do the snapped ends replace the given ones, the control moves evenly in
// decibels and the texts are in decibels. A range outside it keeps its given ends, a minimum of
// 0 included. A minimum given as 0 means off: about -100 dB, with the lowest position standing
// for 0 itself.
class FloatItem : public NumericItem {
public:
    // referenceLevel: the linear value shown as 0 dB (0 reads as 1 for the snapping).
    FloatItem(ItemHost* owner, ItemData* textSlots, int32_t id, float rangeMin, float rangeMax, float barScale,
              float initialValue, int32_t formatCode, float curve, float referenceLevel, float displayMultiplier,
              const SettingsKey& keys, const LabelPair& groupLabels, const LabelPair& extraLabels,
              const ItemLabels& labels);

    float referenceLevel() const { return referenceLevel_; }
    bool logMode() const { return logMode_; }
    float log2RangeMin() const { return log2RangeMin_; }
    float log2RangeMax() const { return log2RangeMax_; }
    float log2EffMin() const { return log2EffMin_; }
    float log2EffMax() const { return log2EffMax_; }

    // Steps in decibels across the effective range (x 10^decimals, x 2 for half steps).
    float stepCount() override;
    // Step sizes by the decimals: (10, 10 or 50, 100) from two decimals, (5, 1 or 5, 10) with
    // one, else (1, 1, 5).
    void stepSizes(int32_t& stepSize, int32_t& dragSnap, int32_t& coarseStep) override;
    void setMinimum(float x) override;
    void setMaximum(float x) override;
    // The pins of NumericItem, then the log2 of the narrowed end. Return the item.
    FloatItem* setLowEnd(float v, const char* t) override;
    FloatItem* setHighEnd(float v, const char* t) override;
    // Even in decibels between the effective ends; 0 gives position 0.
    float toNormalized(float value) override;
    // The inverse: pinned ends at exactly 0 and 1, 0 below half a step when the minimum means
    // off, else 2 to the interpolated base-2 logarithm.
    float fromNormalized(float position) override;

    // A typed decibel number (display offset and factor applied) inside the range becomes the
    // value; an empty text, or a value outside the range, is refused.
    bool setFromText(const char* text, int32_t flag = 0) override;
    // The linear value a typed decibel number stands for; false without a number.
    bool parseTyped(const char* text, float& value) const override;
    std::string textRefusal(const char* text) override;
    // Decibels, "%g dB".
    std::string displayNumber(float value) const override;
    // The current value as a bare decibel number with label 0's first conversion.
    const char* valueText(int slot) override;
    // The edit text: the shown decibels as a bare number with the item's decimals.
    std::string editText() override;
    // Label n with the decibels and the linear display value, or a pinned end's text.
    char* labelWithValue(int slot, int n, const float& value) override;
    bool kindMatches() const override;

private:
    // The decibels the item shows (at least -99, to half decibels with half steps).
    float shownDecibels() const;
    // Base-2 logarithm as the item keeps it: ln(x) x 1.442695 in single precision.
    static float log2Of(float x);
    // x snapped to whole decibels relative to r.
    static float snapToDecibels(float x, float r);
    // The decibel value that the texts show for a linear value.
    float decibelsOf(float value) const;

    float referenceLevel_;
    float log2RangeMin_ = 0.0f;
    float log2RangeMax_ = 0.0f;
    float log2EffMin_ = 0.0f;
    float log2EffMax_ = 0.0f;
    bool logMode_ = false;
};

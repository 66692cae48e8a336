#pragma once

#include "params/NumericItem.h"

#include <cstdint>
#include <string>

class TiltFilterLink;

// The time constant of a lows tilt correction (widget kind TYPE_TILT), in seconds over the
// range -limit..+limit. Its control gives the largest magnitude (5, which switches the
// correction off) in the middle and the smallest (0.005) at both ends, negative on the left
// half; a magnitude above 4.5 switches that part of the correction off, and the texts show
// microseconds or "DISABLED". A stored 0 means off as well and is kept as 5.
class TiltItem : public NumericItem {
public:
    // Steps of the control across its travel.
    static constexpr float kStepCount = 10000.0f;
    // Magnitudes above this switch the correction off.
    static constexpr float kOffThreshold = 4.5f;

    // limit: the range is -limit..+limit (every tilt item uses 5); barScale and formatCode are
    // the caller's, as for every numeric item: the I/O page gives both tilt items the full scale
    // 50 and the format code 6, their six decimals. tiltFilter: the filter whose combined slope
    // the label shows (not owned; null for none). The initial value is stored unchanged, also a 0.
    TiltItem(ItemHost* owner, ItemData* textSlots, int32_t id, float limit, float barScale, float initialValue,
             int32_t formatCode, const SettingsKey& keys, const LabelPair& groupLabels, const LabelPair& extraLabels,
             const ItemLabels& labels, TiltFilterLink* tiltFilter = nullptr);

    // The value of a control position: 5 x (1 - |1 - 2p| / 2.425)^13, at least 0.005, negative
    // left of the middle (the middle gives +5).
    static float curveValue(float position);
    // The control position of a value (the inverse of curveValue; not clamped): the power in
    // double precision, the spread in single (the source says which positions need the double).
    static float curvePosition(float value);
    // The value as signed microseconds with thousands separators and " µs", or "DISABLED" for a
    // magnitude above 4.5 (and NaN).
    static std::string microsecondText(float value);
    // The combined slope of two tilt values: 1 / max(1e-5, 1/a - 1/b) when 1/a > 1/b, else
    // -1 / max(1e-5, 1/b - 1/a), at most 5; a magnitude of 4.5 or more counts as off (0).
    static float combinedSlope(float a, float b);

    TiltFilterLink* tiltFilter() const { return tiltFilter_; }

    float stepCount() override { return kStepCount; }
    // The tilt curve, then the commit rule and the after-change popup; a NaN is refused.
    bool setFromNormalized(float position) override;
    float toNormalized(float value) override { return curvePosition(value); }
    // The value as a bare number with label 0's first conversion (an 's' read as 'f'); the
    // empty text while the magnitude is above 4.5, and when that conversion is not an 'f' one.
    const char* valueText(int slot) override;
    // An exact 0 (either sign) is stored as 5 (off); then as every numeric item.
    bool setValue(const float& value) override;
    // Label n with the microsecond text; with a linked filter the combined slope (stored into
    // the filter) comes first.
    char* labelWithValue(int slot, int n, const float& value) override;
    bool kindMatches() const override;

private:
    TiltFilterLink* tiltFilter_;
};

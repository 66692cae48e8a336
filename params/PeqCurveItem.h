#pragma once

#include "params/FloatArrayItem.h"

#include <cstdint>

class ResponseCurveSource;

// What a TYPE_PEQ curve editor shows: the set values (the item's current table, pointCount of them,
// evenly spaced along the editor's log-frequency axis), the scale they are drawn on (from
// -range to +range, or 0 to range when unipolar, in dB or in milliseconds) and the equaliser's
// effective response, refreshed from its ResponseCurveSource only when the equaliser changed.
// Everything here runs on the GUI thread.
class PeqCurveItem : public FloatArrayItem {
public:
    // Room of the response: half the model's analysis size plus one value must fit.
    static constexpr int32_t kResponseCapacity = 2112;
    // The caller slot under which the response source remembers what it delivered here.
    static constexpr int32_t kResponseSlot = 172;

    struct Scale {
        // Number of set values (at most 256; 0 or less: none).
        int32_t pointCount = 256;
        // The scale runs from 0 to range instead of -range to +range.
        bool unipolar = false;
        // The values are milliseconds, else decibels.
        bool inMilliseconds = false;
        // The value at the top edge (0 or less: no scale, nothing is drawn).
        int32_t range = 12;
        // Points the pointer read-out can mark: the response's points, written by each
        // updateCurve (0 until the first and while there is no response). The curve editor offers
        // its read-out only while it is positive.
        int32_t markerCount = 0;
    };

    // equaliser: not owned, outlives the item; null for an item without a response.
    PeqCurveItem(ItemHost* owner, ItemData* textSlots, int32_t id, const SettingsKey& keys,
                 const LabelPair& groupLabels, const LabelPair& extraLabels, const ItemLabels& labels,
                 const Scale& scale, ResponseCurveSource* equaliser);

    int32_t pointCount() const { return scale_.pointCount; }
    bool unipolar() const { return scale_.unipolar; }
    bool inMilliseconds() const { return scale_.inMilliseconds; }
    int32_t range() const { return scale_.range; }
    int32_t markerCount() const { return scale_.markerCount; }

    // The set value at index, read afresh from the current table; 0 outside 0 .. pointCount - 1.
    float pointValue(int32_t index) const;
    // Refreshes the response when the equaliser, the model's sample rate or analysis size changed
    // (then marks display slots 0 .. 29 and queues the item); returns responseCount, half the
    // analysis size (0 without an equaliser or a size that does not fit).
    int32_t updateCurve();
    // The model's processing sample rate in Hz.
    float sampleRate() const;

    const float* response() const { return response_; }
    int32_t responseCount() const { return responseCount_; }
    ResponseCurveSource* equaliser() const { return equaliser_; }

private:
    friend struct PeqCurveItemLayout;

    ResponseCurveSource* equaliser_;
    Scale scale_;
    float response_[kResponseCapacity] = {};
    int32_t responseCount_ = 0;
};

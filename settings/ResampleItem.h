#pragma once

#include "params/SettingsItem.h"

#include <cstdint>

class NumericItem;

// The read-out of a drift resampler (TYPE_RESAMPLE): the ratio by which the resampler adjusts
// the input's rate and its mode, as the sound-card side reports them. The item is active when
// it is enabled and the ratio differs from 1 by more than its first threshold item's value (the
// second's when there is no first); without either threshold item, when the mode is not 1.
class ResampleItem : public SettingsItem {
public:
    // A read-out with the label "|"; threshold items may be null.
    ResampleItem(ItemHost* model, ItemData* itemData, int32_t id, bool enabled, const NumericItem* firstThreshold,
                 const NumericItem* secondThreshold);

    // The resampler's report: its rate ratio and mode. A change marks every display slot.
    void setReading(float ratio, int32_t mode);
    float ratio() const { return ratio_; }
    int32_t mode() const { return mode_; }

    // Whether the resampler does something worth showing (see the class comment).
    bool isActive() const;

private:
    const NumericItem* firstThreshold_;
    const NumericItem* secondThreshold_;
    float ratio_ = 1.0f;
    int32_t mode_ = 1;
};

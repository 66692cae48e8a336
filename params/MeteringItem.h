#pragma once

#include "params/LevelScale.h"
#include "params/SettingsItem.h"

// The decibel meter item behind the level bars (TYPE_DISPLAYDBS), labelled "Metering". Its
// level comes from the processing side; the item only carries the scale.
class MeteringItem : public SettingsItem {
public:
    // A meter of the span (dB; negative runs the bar the other way) with three scale values and
    // the bar flag; layout numbers 0 and 7 in place of 100 and 0.
    MeteringItem(ItemHost* model, ItemData* itemData, int32_t id, int32_t range, int32_t firstScale,
                 int32_t secondScale, int32_t thirdScale, uint8_t barFlag);

    // The meter's scale (mode 1, the range, the three scale values, state -1, the scale factor).
    const LevelScale& scale() const { return scale_; }
    // The bar flag byte, kept for the level bars.
    uint8_t barFlag() const { return barFlag_; }

    // "Metering" for label 0, none for any other.
    char* labelText(int slot, int n) override;
    // Mode, range and the three scale values as five 32-bit values (ten words).
    void exportValue(StateWords& out) override;
    bool isMeter() const override { return true; }

private:
    LevelScale scale_;
    uint8_t barFlag_;
};

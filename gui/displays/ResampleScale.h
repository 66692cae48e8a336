#pragma once

#include "gui/displays/DbScale.h"

// The scale of a resampler read-out half (TYPE_RESAMPLE): one of the two fixed percent ranges,
// the rate range (-2 .. 2 %) for style value 0 and the buffer-filling range (0 .. 100 %) for
// any other. Active while the item is enabled and its resampler in use; the rate scale also
// only while the resampler is not in turbo mode, the filling scale while the item is not
// switched off by the processing bypass.
class ResampleScale : public DbScale {
public:
    ResampleScale(const GuiContext& context, SettingsItem* item, SettingsItem* secondItem, uint8_t axis,
                  int16_t styleValue);

    bool isItemActive() const override;
};

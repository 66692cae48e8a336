#pragma once

#include "gui/displays/PaletteLayer.h"

// The picture of the TYPE_PHASEROTATOR display: the item's phase series as one vertical trace,
// the first value at the bottom, each value placed by its step from the one before (wrapped into
// -1 .. 1 half-turns and magnified eleven times around the centre line). No grid, no text. With
// no series (this edition) the background alone. GUI thread only.
class PhaseRotatorRenderer : public PaletteLayer {
public:
    static constexpr float kMagnification = 11.0f;

    PhaseRotatorRenderer(const ColourTheme* theme, const RegionSet* regions, SettingsItem* item,
                         PlotBufferPool* pool = nullptr);

protected:
    int32_t render() override;
};

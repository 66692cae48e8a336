#pragma once

#include "gui/displays/PaletteLayer.h"

// The picture of the TYPE_AZIMUTH display (the azimuth correction): history rows from the top
// down, each measurement as an orange dot and the correction performed as a light-blue line, on
// an axis whose zero is the centre, with a centre line and grid lines every 10 units of the
// item's range. This edition's item holds no rows and a range of 0: background and centre line.
// GUI thread only.
class AzimuthRenderer : public PaletteLayer {
public:
    AzimuthRenderer(const ColourTheme* theme, const RegionSet* regions, SettingsItem* item,
                    PlotBufferPool* pool = nullptr);

protected:
    int32_t render() override;
};

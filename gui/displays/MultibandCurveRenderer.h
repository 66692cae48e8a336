#pragma once

#include "gui/displays/PaletteLayer.h"

// The picture of the TYPE_MBBANDS display: the log-frequency grid, a level line per dB over 48 dB
// and one anti-aliased curve per band of the MultibandCurveItem (in two passes when the item asks
// for them: faint from the first series alone, then full from both). In this edition the item
// reports no bands, so the grid is all there is. A band whose series the item does not hold is
// left out. GUI thread only.
class MultibandCurveRenderer : public PaletteLayer {
public:
    MultibandCurveRenderer(const ColourTheme* theme, const RegionSet* regions, SettingsItem* item,
                           PlotBufferPool* pool = nullptr);

    // The band colour (alpha 0) for band j: flagged bands white (black on a bright background),
    // the others cyan, magenta, yellow by j mod 3 (red, green, blue on a bright background),
    // dimmed to 96 where asked.
    static uint32_t bandColour(int32_t band, bool flagged, bool dim, bool bright);

protected:
    void render() override;

private:
    // Where the curve being drawn lies, so that only those cells are coloured.
    ColumnSpans spans_;
    void drawLevelLines();
};

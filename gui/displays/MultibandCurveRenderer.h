#pragma once

#include "gui/displays/PaletteLayer.h"
#include "platform/ProcessorBuild.h"

// The picture of the TYPE_MBBANDS display: the log-frequency grid, a level line per dB over 48 dB
// and one anti-aliased curve per band of the MultibandCurveItem (in two passes when the item asks
// for them: faint from the first series alone, then full from both). Each band is drawn into the
// zeroed coverage buffer, coloured there in place and composited over the whole canvas. In this
// edition the item reports no bands, so the grid is all there is. A band whose series the item
// does not hold is left out. The window's region set (regions) is the drawing style whose GUI
// scale sets the half line width; the pool is where the canvas and the coverage come from (null:
// the process-wide pool, as the display widget leaves it). GUI thread only.
class MultibandCurveRenderer : public PaletteLayer {
public:
    MultibandCurveRenderer(const ColourTheme* theme, const RegionSet* regions, SettingsItem* item,
                           PlotBufferPool* pool = nullptr);

    // The band colour (alpha 0) for band j: flagged bands white (black on a bright background),
    // the others cyan, magenta, yellow by j mod 3 (red, green, blue on a bright background),
    // dimmed to 96 where asked.
    static uint32_t bandColour(int32_t band, bool flagged, bool dim, bool bright);

    // The last step of a band's compositing: lays the premultiplied ARGB buffer (size.width x
    // size.height pixels, rows of size.width) over the whole pixel canvas of the same size, image
    // at the origin, clipped to the canvas. Nothing without a canvas, a buffer or an area.
    static void compositeBufferOverCanvas(uint32_t* pixels, const uint32_t* buffer, Size size);

    // Redraws the canvas by the given build of the drawing (the wide one is made for processors
    // with AVX2 and FMA and runs only where ProcessorBuild::wideRuns()); render takes the build of
    // this processor. The two builds take the same steps and give the same picture.
    void renderAs(ProcessorBuild::Build build);

protected:
    int32_t render() override;

private:
    // The drawing's one body, compiled into both builds.
    void renderBody();
    void renderBaseline();
    void renderWide();
    void drawLevelLines();
};

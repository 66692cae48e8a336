#pragma once

#include "gui/displays/CoverageCanvas.h"
#include "gui/displays/PlotRenderer.h"

class RegionSet;

// The plot renderer of the displays that draw anti-aliased lines and areas (goniometer, curve,
// azimuth and phase displays). Beside the pixel canvas it borrows a float coverage buffer of the
// same size from the pool; the two are claimed and given back together. A kind's render draws
// each shape as coverage (clearCoverage, then the CoverageCanvas operations on coverageView()),
// then turns it into one colour with an alpha ramp and lays it over the canvas (compositeCoverage).
// The colouring writes the pixels over the coverage in place, so every shape starts with
// clearCoverage. GUI thread only.
// The coverage operations (clearCoverage, colourCoverage, compositeCoverage) are this kind's own
// rather than the plain plot's: they work on the coverage buffer, its view and the line width,
// which only this kind holds, so a plot without coverage has nothing they could open or colour.
class PaletteLayer : public PlotRenderer {
public:
    PaletteLayer(const ColourTheme* theme, const RegionSet* regions, SettingsItem* item,
                 PlotBufferPool* pool = nullptr);
    ~PaletteLayer() override;

    // Claims the coverage buffer of the new size (zero-filled) and then the canvas as every plot
    // does (cleared to the background, size marked changed); a negative dimension or the current
    // size claims nothing. When the pool cannot serve the coverage the layer holds no canvas
    // either and both are claimed again at the next frame.
    void resize(Size size) override;
    void releaseBuffer() override;

    // Opens an accumulation: the half line width follows the GUI scale (0.5 at scale 1), the view
    // covers the coverage buffer, and every value is 0.
    void clearCoverage();
    // Colours the accumulation (below) and composites it over the canvas; the view closes.
    void compositeCoverage(uint32_t colour, float gain);
    // Colours the accumulation without compositing: each value v becomes the premultiplied pixel
    // of colour with opacity trunc(clamp(v x gain, 0, 1) x 255) (a value that is not a number
    // gives a transparent pixel); the colour's own alpha is not used. The view closes.
    void colourCoverage(uint32_t colour, float gain);

    float halfLineWidth() const { return halfLineWidth_; }
    CoverageCanvas& coverageView() { return coverageView_; }
    const float* coverage() const { return coverage_; }
    int32_t coverageSlot() const { return coverageSlot_; }

private:
    float halfLineWidth_ = 0.5f;
    const RegionSet* regions_;
    CoverageCanvas coverageView_ {};
    float* coverage_ = nullptr;
    int32_t coverageSlot_ = -1;
};

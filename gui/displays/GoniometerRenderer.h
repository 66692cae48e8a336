#pragma once

#include "gui/displays/PaletteLayer.h"
#include "platform/ProcessorBuild.h"

#include <cstdint>

class GoniometerScopeItem;
struct PlotSource;

// The plot of the goniometer (TYPE_GONIO): the newest sample pairs of the item's two channels
// as an X-Y picture, first channel across (positive to the right), second channel up, +-32768
// reaching the edges. Every pair is a small square dot of the GUI's drawing scale, added up in
// the coverage buffer so that places where many pairs fall grow brighter; the coverage becomes a
// trace-colour image laid over the picture kept in the canvas. On a short window the whole
// window is plotted every frame and the picture fades toward the background by about 180/256 per
// frame; on a longer one each frame shows the pairs that arrived since the last (with a margin
// of about three pixels' worth). Over everything: the centre row and column and both diagonals,
// pulled toward a grey level chosen by the background's luminance, the rising diagonal (where
// pairs of equal channels land) the strongest. GUI thread only; nothing is allocated in a frame.
class GoniometerRenderer : public PaletteLayer {
public:
    // The trace colour's theme entry.
    static constexpr int kTraceEntry = 126;

    // item: the display's goniometer item, whose display slot 0 it plots from the item's two
    // captures (null: the display stays empty).
    GoniometerRenderer(const ColourTheme* theme, const RegionSet* regions, GoniometerScopeItem* item,
                       PlotBufferPool* pool = nullptr);
    ~GoniometerRenderer() override;

    // Starts a frame: sets the first pair to plot; the first frame after a size change is a full
    // redraw; true (and a render at the next paint) while the window holds pairs the item lets be
    // read.
    bool invalidate() override;
    // A new size (neither negative nor the present one, unless a claim is still owed): first the
    // scope item's planes of display slot 0 for h + 1 rows of w + 5 bytes (the goniometer does not
    // draw into them), then the layer's coverage buffer, then the canvas.
    void resize(Size size) override;
    int32_t startIndex() const { return startIndex_; }

    // The drawing pass over pairs start .. count - 1 (a: first channel, b: second): opens the
    // coverage, adds their dots, lays the trace over the picture, lets the picture persist as
    // the window asks (shortWindow: the item's answer, which the render asks once; a full redraw
    // keeps it at full strength) and draws the graticule.
    void plotPairs(const float* a, const float* b, int32_t start, int32_t count, bool shortWindow);
    // Adds the dots of pairs start .. count - 1 to the open coverage accumulation.
    void addDots(const float* a, const float* b, int32_t start, int32_t count);
    // Turns every cell of the accumulation into its trace-colour pixel in place (coverage 1 is
    // the colour itself, 0 or less a transparent pixel), closes the accumulation and lays that
    // image over the canvas. The coverage buffer then holds this frame's trace image.
    void colourTrace();
    // Lets the picture persist as the render's window asks: a full redraw keeps it as it is, a
    // short window fades it toward the background, a longer one (reset before its trace) keeps it
    // too.
    void applyPersistence(bool shortWindow);
    // Fades the canvas toward the background: the background at alpha 76 laid over every pixel.
    void fadeTowardBackground();
    // Centre row and column and both diagonals; grey levels from the background's luminance.
    void drawGraticule();

    // Renders by the given build (the wide one is made for processors with AVX2 and FMA and runs
    // only where ProcessorBuild::wideRuns()); render takes the build of this processor. The two
    // take the same steps with the same constants and give the same picture. Answers 0.
    int32_t renderAs(ProcessorBuild::Build build);

protected:
    int32_t render() override;

private:
    // The render's one body, compiled into both builds.
    void renderBody();
    void renderBaseline();
    void renderWide();

    // The display item as the goniometer item it is (the renderer base keeps it as its item).
    GoniometerScopeItem* scope() const;

    PlotSource* source_;
    int32_t startIndex_ = -1;
};

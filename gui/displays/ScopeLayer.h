#pragma once

#include "gui/displays/PlotRenderer.h"
#include "gui/displays/ScopeRenderer.h"

class RegionSet;
class ScopeItem;
struct PlotSource;

// The plot of the waveform scope (TYPE_WAVE): each frame in which the scope item found its
// display slot due, invalidate works out from the slot's plot source how much of the previous
// picture still stands, and the next paint reads the window's new samples from the capture into
// the draw context's scratch buffers and lets the ScopeRenderer draw them into the item's
// bitmaps and the canvas. A size change or a reset request of the item redraws the whole window
// on a background-filled canvas. A frame for which the draw context cannot get the memory of its
// span arrays is skipped (the canvas keeps its picture) and the next frame starts over. GUI
// thread only.
class ScopeLayer : public PlotRenderer {
public:
    // Margin divisors: a finer layout keeps an eighth of the height free above and below the
    // trace, the normal one a twenty-fifth.
    static constexpr float kDetailedDivisor = 8.0f;
    static constexpr float kNormalDivisor = 25.0f;

    // Made with the window's theme and region set, as the other plots are; nothing the waveform
    // draws depends on a layout region, so the region set is not kept.
    ScopeLayer(const ColourTheme* theme, const RegionSet* regions, ScopeItem* item, PlotBufferPool* pool = nullptr);

    // Sizes the item's bitmaps for display slot 0, then claims the canvas (which marks the plot
    // resized: the next frame starts afresh).
    void resize(Size size) override;
    // Sets startSample from the plot source and turns a resized mark into the plot source's reset
    // request; true when the window holds at least one sample that the item lets be read, whether
    // or not the canvas has pixels (the render copes without them).
    bool invalidate() override;

    int32_t startSample() const { return startSample_; }
    ScopeItem& scope() const { return *scope_; }
    PlotSource& plotSource() const { return *plotSource_; }

protected:
    int32_t render() override;

private:
    // The draw context that lends the scratch buffers and the colour theme are the base
    // renderers' (drawContext(), theme()): every plot of the window shares them.
    ScopeItem* scope_;
    // The plot source of the item's display slot 0, which the layer draws from.
    PlotSource* plotSource_;
    int32_t startSample_ = -1;
};

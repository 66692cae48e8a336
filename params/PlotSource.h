#pragma once

#include <cstdint>

// The plotting record of one display slot of a display item: what the item's per-frame slot
// update tells the slot's renderer about the window it is to draw. The item writes it on the GUI
// thread before the displays are drawn; the renderer reads it in its prepare and render and
// writes back the marks it consumes (resetPending, and for the composite-signal display the
// point count it showed).
struct PlotSource {
    // The slot update found new data since the renderer last drew.
    bool ready = false;
    // Seconds by which the window ends before the newest sample.
    float delay = 0.0f;
    // The renderer must start its picture afresh (set after a resize or by the item; cleared by
    // the render pass).
    bool resetPending = false;
    // Samples in the window (a DC-wave item caps it at 512).
    int32_t sampleCount = 0;
    // Where the slot's reading stands in the item's source.
    int32_t readPosition = 0;
    // The slot delivers one flag value per sample.
    bool hasFlags = false;
    // The flag of sample i is flag value i >> flagShift.
    int32_t flagShift = 0;
    // The display slot of the record.
    int32_t slot = 0;
    // Samples (pairs) that arrived since the previous update; -1 when none did or the item
    // changed, which asks for the whole window.
    int32_t newSampleCount = -1;

    // The first pair a plot of width pixels still has to draw: the first new pair less three
    // pixels' worth of pairs, never below 0; 0 for a short window (the whole window every frame),
    // a width of 1 or less, or when the new count is not between 0 and the window.
    int32_t firstVisibleIndex(int32_t width, bool shortWindow) const
    {
        if (width <= 0)
            return 0;
        int32_t first = newSampleCount > 0 && newSampleCount < sampleCount ? sampleCount - newSampleCount : 0;
        if (shortWindow)
            first = 0;
        const float perPair = static_cast<float>(width - 1) / static_cast<float>(sampleCount > 1 ? sampleCount : 1);
        const float margin = 3.0f / perPair + 0.5f;
        // A width of 1 gives no pixels per pair: the margin is unbounded and the plot starts at 0.
        if (!(margin < 2147483520.0f))
            return 0;
        const int32_t result = first - static_cast<int32_t>(margin);
        return result >= 0 ? result : 0;
    }
};

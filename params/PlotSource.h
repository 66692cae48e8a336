#pragma once

#include <cstdint>

class ScopeItem;

// The plot state of one display slot of a scope item: how many samples the slot's window spans,
// how many of them arrived since it was last drawn, whether the slot carries a gated second
// channel and at what rate, and whether the next frame must draw the whole window afresh. The
// item's per-frame step fills it; the scope's plot layer reads it and clears the reset request.
// GUI thread only.
struct PlotSource {
    bool updateDue = false;
    // Seconds by which the window ends before the capture's position.
    float timeOffset = 0.0f;
    bool resetPending = false;
    // Samples in the window.
    int32_t sampleCount = 0;
    // Samples new since the last update; -1 when nothing was counted (a full redraw).
    int32_t newSampleCount = -1;
    bool secondChannel = false;
    // One gate value of the second channel per 2^gateShift samples.
    int32_t gateShift = 0;
    int32_t slotIndex = 0;
    ScopeItem* owner = nullptr;

    // The index of the first sample that a renderer of width pixels draws anew: the samples
    // before it are still shown by the previous picture, less about three columns' worth so that
    // the new part joins the old one. 0 (a full redraw) for widths of 4 or less, when no count or
    // a whole window of new samples was counted, and for a short window (of the owner, or as the
    // caller says for a source without one).
    int32_t firstVisibleIndex(int32_t width, bool shortWindow = false) const;
};

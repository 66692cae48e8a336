#pragma once

#include "params/PlotSource.h"

#include <cstdint>

// What a goniometer display reads of its item: the plotting record of a display slot (the pair
// count of the window, the pairs new since the last frame and the full-redraw mark), whether the
// window is short (the whole window is drawn every frame and the picture fades), and the newest
// pairs of the two channels. An item that feeds a goniometer implements it; a display whose item
// does not stays empty. GUI thread only.
class PairFeed {
public:
    virtual ~PairFeed() = default;

    virtual PlotSource& pairSource(int slot) = 0;
    virtual bool isShortWindow() const = 0;
    // True while the slot's window is longer than the item's capture holds yet: the plotting
    // record keeps the window's length, but no pairs may be read until the capture has grown.
    virtual bool readDeferred(int slot) const
    {
        (void)slot;
        return false;
    }
    // Fills entries max(start - 1, 0) .. count - 1 of a (first channel) and b (second channel)
    // with the newest count pairs of the slot, entry count - 1 the newest.
    virtual void readSamplePairs(int slot, float* a, float* b, int32_t count, int32_t start) = 0;
};

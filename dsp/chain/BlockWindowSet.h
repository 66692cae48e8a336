#pragma once

// The window set of a chain block's geometry, as the block descriptor names it: each table holds
// one value per frame of the block and follows the geometry when it changes. The set belongs to
// the chain slot; the descriptor's users only read it.
struct BlockWindowSet {
    // The block geometry's output window (shapes the synthesised rurez tone).
    const float* outputWindow = nullptr;
    // The block geometry's capture window (weights the frames the display captures take).
    const float* captureWindow = nullptr;
};

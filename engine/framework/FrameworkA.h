#pragma once

#include "engine/framework/Framework.h"

// Whether framework A, the low-latency path, may be built. Nothing in this system turns it on, so
// framework B carries every block and every user of framework A copes with its absence.
inline constexpr bool lowLatencyAvailable = false;

// Framework A: three chain slots and rings of 3,072 frames, for blocks of 128 or 256 frames. It
// follows every rule of framework B with its own sizes; its slots get their workers on first use.
class FrameworkA : public Framework {
public:
    static constexpr Shape kShape{3, 3072, 4};

    explicit FrameworkA(Links links);
    ~FrameworkA() override;

    // The block submission: hands the block at the read position to the next slot (threaded, or
    // inline on this thread without chain threads), then moves the read position on by one hop
    // (not wrapped: the feed sets it anew before the next call). False when nothing was handed
    // over (stopping, or a block that does not fit).
    bool submitBlock();
    // The feed of one frame: queues it and, once a hop is queued, submits the block and waits for
    // the next slot's turn. True when the framework is stopping.
    bool feedFrame(const float* frame);

    int32_t readPosition() const { return blockStart(); }
    void setReadPosition(int32_t frame) { setBlockStart(frame); }
};

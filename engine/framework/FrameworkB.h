#pragma once

#include "engine/framework/Framework.h"

// Framework B: the main block engine of an instance, seven chain slots and rings of 175,616
// frames; every block the per-block step processes goes through it. Slot 0's worker and chain
// thread exist from construction, the collect thread too; further slots get theirs one launch
// before the rotation first reaches them.
class FrameworkB : public Framework {
public:
    static constexpr Shape kShape{7, 175616, 8};

    // What submitFrames returns to its caller.
    static constexpr int32_t kReturnSilence = 1;
    static constexpr int32_t kReturnProcessed = 2;

    // links.context must outlive the framework (and so must the body, outputs and delivery).
    // Throws when the slot-0 worker or a thread cannot be had; nothing is left running then.
    explicit FrameworkB(Links links);
    ~FrameworkB() override;

    // The block entry, once per frame on the submitting thread: queues the frame (values 0..n-1 of
    // frame and side, n the requested samples per frame) into the input rings; once a hop of new
    // frames is queued, launches the block of the newest input-block-length frames and waits until
    // the slot that takes the next block is collected (not when that is slot 0 without chain
    // threads), then takes the requested configuration. Returns true (leaving frame as it was)
    // when the framework is stopping; otherwise frame becomes, by collectMode, silence (1), the
    // next frame of ring 3 times returnGain (2), or stays as it was (any other mode).
    bool submitFrames(float* frame, const float* side);
    // One launch; false when nothing was launched (stopping, or a block that does not fit).
    bool launchChains() { return launchBlock(); }

    int32_t collectMode = kReturnProcessed;
    float returnGain = 1.0f;
    // The collect step's delay buffers, whose positions each launch records (may be null).
    DelayBank* delayBank = nullptr;

protected:
    void recordDelayPositions(int32_t sequence) override;
};

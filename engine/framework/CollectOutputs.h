#pragma once

#include "engine/framework/FrameGeometry.h"

#include <cstdint>

class Framework;

// The collect loop, its output work included, exists in two builds that compute the same values
// bit for bit (contraction is off in every build, so the wide one forms the same products in the
// same order): a baseline one for every processor and a wide one for processors with AVX2 and
// FMA. The framework takes the build of its processor once, when it is made.
enum class CollectBuild : uint8_t { Baseline, Wide };

// What the collect core takes of one sub-block (the block that chain slot `slot` has just
// finished) before it hands the slot back, so that the output work never reads what the launcher
// or the chain slot may already be rewriting for the slot's next block.
struct CollectedSubBlock {
    int slot = 0;
    // The build the collect loop runs in; the output work runs in the same one.
    CollectBuild build = CollectBuild::Baseline;
    // The collect thread runs the pass (false: the submitting thread runs it inline).
    bool ownThread = false;
    // Audio channels of the sub-block (0..2).
    int32_t subChannels = 0;
    // The position slot (0..7) under which the delay buffers record their positions for the block.
    int32_t slotIndex = 0;
    // Input-ring position of the block's first input frame.
    int32_t dryStart = 0;
    // The FM-rate rings 0 and 1 were gathered for the sub-block.
    bool fmRingsActive = false;
    // The chain slot's alternate composite output (ring 1) is valid for the block.
    bool fmAltReady = false;
    // The slot's geometry records as the block was made: 0 input, 1 output, 2 normal rate
    // (rings 2 and 3), 3 input at the FM rate, 4 FM rate (rings 0 and 1).
    FrameGeometry geometry[FrameGeometry::kPerSlot];
};

// The output work of a framework's collect step for one collected chain slot: the output paths
// and monitors that turn the collect rings into the blocks delivered to the I/O hub, and the
// alignment that follows. The framework has already added the slot's outputs into the collect
// rings (collectReadPos / collectHop tell where its new frames are) and handed the slot back.
// Runs on the collect thread (or inline on the submitting thread); nothing here may allocate or
// wait on a lock without a time-out.
class CollectOutputs {
public:
    virtual ~CollectOutputs() = default;
    // Whether the FM rings (0 and 1) are collected for the slot's block (read by the chain step
    // and by the collect step).
    virtual bool collectsFmRings(const Framework& framework) const
    {
        (void)framework;
        return false;
    }
    // Output paths and monitors of the sub-block; under the collect mutex and the slot's lock.
    virtual void deliverSlot(Framework& framework, const CollectedSubBlock& subBlock) = 0;
    // After the collect mutex is released (alignment of the display buffers to the block).
    virtual void afterSlot(Framework& framework, const CollectedSubBlock& subBlock)
    {
        (void)framework;
        (void)subBlock;
    }
};

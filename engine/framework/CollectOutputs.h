#pragma once

class Framework;

// The output work of a framework's collect step for one collected chain slot: the output paths
// and monitors that turn the collect rings into the blocks delivered to the I/O hub, and the
// alignment that follows. The framework has already added the slot's outputs into the collect
// rings (collectReadPos / collectHop tell where its new frames are) and handed the slot back.
// Runs on the collect thread (or inline on the submitting thread); nothing here may allocate or
// wait on a lock without a time-out.
class CollectOutputs {
public:
    virtual ~CollectOutputs() = default;
    // Whether the FM rings (0 and 1) are collected for the slot's block.
    virtual bool collectsFmRings(const Framework& framework) const
    {
        (void)framework;
        return false;
    }
    // Output paths and monitors of the slot's block; under the collect mutex and the slot's lock.
    virtual void deliverSlot(Framework& framework, int slot) = 0;
    // After the collect mutex is released (alignment of the display captures to the block).
    virtual void afterSlot(Framework& framework, int slot)
    {
        (void)framework;
        (void)slot;
    }
};

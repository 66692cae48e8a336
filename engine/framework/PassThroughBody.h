#pragma once

#include "engine/framework/AlignedBuffer.h"
#include "engine/framework/ChainBody.h"

// The chain body while no processing chain is plugged in: every block leaves as it came. It holds
// the block's input and writes it to the slot's outputs with the overlap part silent, so that the
// collect step's overlap-add puts the input frames back together exactly, one block later.
class PassThroughBody : public ChainBody {
public:
    // The slot's held copy of its block (two planes of 25,088 floats).
    void prepareSlot(int slot) override;
    void takeInput(ChainBlock& block) override;
    void process(ChainBlock& block) override;
    // Rings 2 and 3 always, rings 0 and 1 when the collect step takes the FM rings: the frames of
    // the ring's geometry after its overlap, zeros in the overlap.
    void writeOutputs(ChainBlock& block) override;

private:
    AlignedFloats held_[7];
};

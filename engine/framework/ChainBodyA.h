#pragma once

#include "engine/framework/ChainBodyB.h"

// Framework A's chain body: the very stages of framework B's body (ZidudChain through the same
// adapter), run over framework A's chain context. What differs lives in data: the context's
// shared record ends the body with a plain publish (no last hand-off), the context has its own
// LP ETC low-pass and RDS sender, no PR ETC low-pass (that stage only applies its gain) and no
// display captures, and the blocks are framework A's
// (128 or 256 frames at the processing rate, so the slots' weight tables are the small ones).
//
// The block lives in the slot's work buffers, not in the body: the input conversion writes it
// into the first (the chain step's buffer 0), the stages process it there and may leave the
// block's output in the second (buffer 2) or a copy in the third (buffer 3), and the output
// conversion of ring 3, the only one framework A's collect step takes, reads the buffer the
// stages' first result byte names. The block is marked done (99) as soon as the stages return,
// before the slot waits for the collect step to take its previous outputs, so the next block's
// stages never wait for the collect step.
//
// The body's entry is runChainA here, taking framework A's chain context as its first argument,
// rather than a method of the context: the context is the record of what outlives a block (its
// own class, header and source), the stages are the one code both frameworks' bodies share
// (ChainBodyB and ZidudChain), and this class is the few lines that run them over framework A's
// context. A method on the context would make the context's pair hold, or call into, the body
// it only feeds.
//
// Threads: as ChainBodyB.
class ChainBodyA final : public ChainBodyB {
public:
    ChainBodyA() : ChainBodyB(true) {}

    // The Zidud_OZ stages over the slot's block, in the slot's three work buffers (two channels
    // 4,224 floats apart): the block arrives in first; resultInB is set when the processed block
    // ends in second (else it is in first); secondFlag is cleared at entry and set when third
    // holds a copy of the block (nobody reads it); label receives each stage's text. Reads what
    // the chain step gave the context for the block: the slot's stage-0 geometry, frames, pool,
    // ring entry and the channel count. Ends by publishing 99 for the slot. The slot's chain
    // thread.
    void runChainA(ChainContext& context, int slot, float* first, float* second, bool* resultInB, float* third,
                   bool* secondFlag, const char** label);

    // The input conversion into the slot's work buffer 0.
    void takeInput(ChainBlock& block) override;
    // runChainA over the slot's work buffers 0, 2 and 3, both result bytes cleared before.
    void process(ChainBlock& block) override;
    // Ring 3's conversion alone, from work buffer 2 when the block ended there, else buffer 0.
    void writeOutputs(ChainBlock& block) override;
    // Framework A's output step converts ring 3 alone, from the slot's own buffers.
    bool outputsShareState() const override { return false; }

    // The result bytes the slot's last block left (tests).
    bool slotResultInB(int slot) const { return results_[slot].resultInB; }
    bool slotSecondFlag(int slot) const { return results_[slot].secondFlag; }

private:
    struct Results {
        bool resultInB = false;
        bool secondFlag = false;
    };
    Results results_[Framework::kMaxSlots];
};

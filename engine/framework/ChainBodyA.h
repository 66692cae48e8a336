#pragma once

#include "engine/framework/ChainBodyB.h"

// Framework A's chain body: the very stages of framework B's body (ZidudChain through the same
// adapter), run over framework A's chain context. What differs lives in data: the context's
// shared record ends the body with a plain publish (no last hand-off) and has its ILDP stage
// store its text and take the set "outgoing" and give it straight back (see
// ChainContext::initFrameworkA for the accounts this follows), the context has its own
// PR ETC and LP ETC low-passes and RDS sender (its PR ETC stage applies its gain and low-passes
// the block as framework B's does, under the same switches), no second LP ETC or LP2 ETC
// low-pass and no display captures, and the blocks are framework A's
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
// The block's operation is framework A's chain context's (ChainContext::runChainA): it clears the
// copy byte, runs the stages through this body, which it was given as its stage runner when the
// body launched the block (ChainBodyB::launched, ChainBodyB::runStagesOf), and marks the block
// done. The stages are the one code both frameworks' bodies share (ChainBodyB and ZidudChain),
// run with the slot's state this body keeps.
//
// Threads: as ChainBodyB.
class ChainBodyA final : public ChainBodyB {
public:
    ChainBodyA() : ChainBodyB(true) {}

    // The input conversion into the slot's work buffer 0.
    void takeInput(ChainBlock& block) override;
    // The context's runChainA over the slot's work buffers 0, 2 and 3, both result bytes cleared
    // before.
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

#pragma once

#include "engine/framework/ChainBodyB.h"

// Framework A's chain body: the very stages of framework B's body (ZidudChain through the same
// adapter), run over framework A's chain context. What differs lives in data: the context's
// shared record ends the body with a plain publish (no last hand-off), the context has its own
// LP ETC low-pass and RDS sender, no PR ETC low-pass (that stage only applies its gain) and no
// display captures, and the blocks are framework A's
// (128 or 256 frames at the processing rate, so the slots' weight tables are the small ones).
// The block is marked done (99) as soon as the stages return, before the slot waits for the
// collect step to take its previous outputs, so the next block's stages never wait for the
// collect step.
//
// Threads: as ChainBodyB.
class ChainBodyA final : public ChainBodyB {
public:
    ChainBodyA() : ChainBodyB(/*smallTables=*/true) {}
    void process(ChainBlock& block) override;
};

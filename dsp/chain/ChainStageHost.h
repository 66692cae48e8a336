#pragma once

#include <cstdint>

// What a chain body needs of the framework that runs it, for one block: the stage ring that keeps
// consecutive blocks in order, the slot's named scratch sets and the stage selection. Each
// framework gives its chain bodies its own host; the stages never reach a framework directly, so
// one set of stage functions serves every framework.
//
// Threads: the calling chain thread only, for the block it runs.
class ChainStageHost {
public:
    virtual ~ChainStageHost() = default;

    // Waits until the previous block has published a stage above stage, then publishes stage for
    // this block. May throw to abandon the block when the framework stops.
    virtual void handOff(int32_t stage) = 0;
    // Publishes stage for this block without waiting.
    virtual void publish(int32_t stage) = 0;
    // A scratch set of 8768 floats from the slot's pool, labelled name; null when none is free.
    virtual float* claimSet(const char* name) = 0;
    // Gives back a set from claimSet (null: nothing).
    virtual void releaseSet(float* set) = 0;
    // Whether the chain element runs under the stage selection's limit.
    virtual bool stageRuns(int32_t element) = 0;
    // Told each stage text the block stores, in order (a watcher of the block's text sees only the
    // one standing at its look; this sees every one). Nothing by default.
    virtual void labelled(const char* text) { (void)text; }
    // Told the block's entry decisions as the block enters the chain, before its first stage:
    // whether it runs two passes and the low-pass cutoff in force for it (100000 Hz: none).
    // Nothing by default.
    virtual void entered(bool twoPass, float lowpassCutoff)
    {
        (void)twoPass;
        (void)lowpassCutoff;
    }
    // Told once per block at C/L, before it publishes stage 30, whether the block leaves two output
    // copies (the settings display enables an item by it). Told there, while the blocks are still
    // in order, so that the last block to enter C/L has the last word. Nothing by default.
    virtual void copiesDecided(bool twoCopies) { (void)twoCopies; }
    // Asked once per block at C/L, right after copiesDecided: whether the framework wants the
    // block's publication of stage 30 made as a hand-off (waiting for the previous block to pass
    // 30 first) instead of a plain publish. Asking clears the request, whatever it was. False by
    // default: a host without such a request publishes plainly.
    virtual bool takeWaitRequest() { return false; }
    // Told at C/L in the block's first output pass, after its low-passes and before its mid/side
    // conversion, the level factor the meters show for the block (1 - the level offset, or 1
    // while two copies in modes 4 and 5 are allowed). Not told when the stage selection refuses
    // the output passes: the last factor then stands. Told while the block is still in its pass,
    // before hand-off 34, as a plain store. Nothing by default.
    virtual void levelReported(float level) { (void)level; }
    // Told once per block at C/L, after its output passes (or where they would run) and before
    // hand-off 34: the framework publishes the slot's results for the rest of the instance.
    // Nothing by default.
    virtual void resultsReady() {}
};

#pragma once

#include "dsp/chain/FftContext.h"

#include <cstdint>

class ChainContext;
class ChainWorker;
class DftBlock;
class DftSetupCache;
class FrameGeometry;
class Framework;
class SampleSetPool;
struct BlockConfiguration;

// What a chain slot's body works with for one block. The framework's chain step fills it; the
// pointers stay valid for the block (input planes: only until takeInput returns).
struct ChainBlock {
    Framework* framework = nullptr;
    ChainContext* context = nullptr;
    // The chain slot, which is also the thread index in the chain context.
    int slot = 0;
    // The block's sequence number: its slot in the chain context's stage ring.
    int32_t sequence = 0;
    // The configuration the block was launched with.
    const BlockConfiguration* config = nullptr;
    // The slot's five geometry records (geometry 0 to 4).
    FrameGeometry* geometry = nullptr;
    // The slot's input planes (two channels, 25,088 floats apart), from the two input rings.
    const float* input1 = nullptr;
    const float* input2 = nullptr;
    // The slot's output buffers, one per collect ring (two planes 25,088 floats apart); written in
    // writeOutputs only.
    float* outputs[4] = {};
    // The slot's four work buffers of 8,448 floats.
    float* scratch[4] = {};
    // The slot's sample-set pool, reset at the start of the block.
    SampleSetPool* pool = nullptr;
    // The slot's transform pair: its scratch area and transform work buffer, which the slot's
    // FFT-domain blocks work in.
    FftContext transform;
    // The slot's FFT-domain blocks, its worker's, bound to that pair: the DFT block (the input
    // conversion) and the four further DFT blocks (the output conversions of rings 0 to 3). Null
    // for a block handed without a worker's (it is then converted to silence).
    DftBlock* dftBlock = nullptr;
    DftBlock* mpxBlocks[4] = {};
    // Whether the collect step takes the FM rings (0 and 1) of this block.
    bool fmRingsWanted = false;
    // The composite call's treatments of this block (with the FM rings, when the block keeps its
    // length through the chain): the band shaper and the emphasis curves; the curves' time
    // constants, given to them in every block.
    bool bandShape = false;
    bool emphasis = false;
    float timeConstants[2] = {};
    // The composite call runs in composite mode (single-channel frames at four times the rate).
    bool composite = false;
    // The section label slot: every section stores its label as it starts.
    const char** label = nullptr;

    // Marks the block done in the stage ring (99) so that the next block can finish, for a body
    // that still has output work after its last section; once per block (later calls do
    // nothing). The framework marks the block done once more, whether the body did or not:
    // framework A before writeOutputs (later calls here then do nothing), framework B after it.
    void publishDone();
    // Set by publishDone (the framework's record of the block's 99).
    bool* doneFlag = nullptr;
};

// The per-block work of a chain slot, between the framework's input section and the hand-back
// to the collect step: the processing chain. Runs on the slot's chain thread (or, with no chain
// threads in use, on the submitting thread); each slot's blocks come in order, and the blocks of
// different slots pass the chain sections in order through the stage ring. Nothing here may
// allocate, block on I/O or wait on a lock without a time-out; what a slot needs is made in
// prepareSlot. An exception costs the block (it is reported and the following blocks go on).
class ChainBody {
public:
    virtual ~ChainBody() = default;

    // A slot's first use, on the thread that builds the slot's worker, before the slot's first
    // block: the place to allocate what the slot's blocks need.
    virtual void prepareSlot(int slot) { (void)slot; }
    // Right after prepareSlot, with the slot's new worker (its five geometry records, its
    // FFT-domain blocks already bound to its transform pair) and the framework's transform
    // set-up cache, before the worker is put in use: the place to hang the body's window objects
    // on the records. Same thread as prepareSlot.
    virtual void equipSlot(int slot, ChainWorker& worker, DftSetupCache* setups)
    {
        (void)slot;
        (void)worker;
        (void)setups;
    }
    // The launcher hands the slot its next block (on the launching thread, after the slot has
    // taken its previous block's input): the place to copy what the block must keep of the
    // context's per-block settings, which later blocks may rewrite while this one runs.
    virtual void launched(int slot, ChainContext& context)
    {
        (void)slot;
        (void)context;
    }
    // Takes what the block needs out of the slot's input planes; once it returns the launcher may
    // refill them with the slot's next block.
    virtual void takeInput(ChainBlock& block) = 0;
    // The chain sections (stage 14 on), after the framework's input section (stages 4 to 12).
    virtual void process(ChainBlock& block) = 0;
    // Writes the slot's output buffers, once the collect step has taken the slot's previous ones.
    virtual void writeOutputs(ChainBlock& block) = 0;
    // Whether the output step uses what every slot shares before it marks the block done, so
    // that it must wait for the previous block's done mark first.
    virtual bool outputsShareState() const { return false; }
    // The framework's teardown, its threads stopped, before it frees the slot's worker: the
    // place to free what the body hung on the slot's worker. The slot takes no block afterwards.
    virtual void releaseSlot(int slot) { (void)slot; }
};

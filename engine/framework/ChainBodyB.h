#pragma once

#include "dsp/chain/BlockDescriptor.h"
#include "dsp/chain/ChainBlockSettings.h"
#include "dsp/spectral/DftBlock.h"
#include "dsp/spectral/StftTableSet.h"
#include "engine/framework/AlignedBuffer.h"
#include "engine/framework/BandedBigfBlock.h"
#include "engine/framework/ChainBody.h"
#include "engine/framework/ChainStageRunner.h"
#include "engine/framework/FrameGeometry.h"
#include "engine/framework/Framework.h"
#include "engine/framework/SpectralGeometryWindows.h"

#include <atomic>
#include <memory>

class ChainContext;
class ChainStageControl;

// Framework B's chain body: every block runs the Zidud_OZ stages (ZidudChain) on the slot's
// chain thread, from the tail of "Zidud_OZ PC IN" to "END", handing stages on through the
// chain context's stage ring; RUREZ feeds the context's tone detector and RDS sender.
//
// The block is processed in the slot's work buffer 0 (two channels 4,224 floats apart), and the
// stages' two taps are its work buffers 2 and 3, all the framework slot's (ChainWorker), as
// framework A's body has them. Around the stages the slot's FFT-domain blocks bring the slot's
// input block (geometry 2, at the input rate) into the chain's frame (geometry 0: 2^order frames
// at the chain rate, through the span of geometry 1), and the finished block, or the tap the
// stages marked valid, into the slot's four output buffers: the block itself into the FM rings 0
// and 1 at geometry 4 (ring 1 takes its composite treatment, or the same frames), then, once the
// block is marked done, the first tap into ring 3 and the second into ring 2 at geometry 2. The input is weighted by its
// geometry's analysis window and every output by its geometry's synthesis window, so the collect
// step's overlap-add of consecutive blocks gives the signal back. Five blocks per slot, the
// slot's worker's (its DFT block and its four further DFT blocks, bound to its transform pair
// when the worker was made), handed to the body with every block: one input conversion and four
// output conversions, of which those of rings 0, 3 and 2 run. Record 0's window object is the
// body's, hung on the record when the slot is set up (equipSlot); records 1 to 4 carry the window
// sets their worker made with them.
// Transform set-ups come from the framework's set-up cache, which is filled off the audio path; a
// length it lacks gives silence.
//
// Geometry 0's window object is the banded block (BandedBigfBlock), which works on the weight
// tables of the chain geometry (the slot's table set, its worker's) beside its windows and
// rebuilds them with them: the capture points weight the overlapping head and tail of every
// frame they lay into a capture ring by its softened inverse window, so that a scope shows the
// signal rather than the windowed frames, and the tone detector shapes its tone by its window.
//
// The settings of a block are the chain context's published settings as they stood when the
// launcher handed the block over (launched), kept by the slot until the block is taken; only the
// BIYF place the stages read from the context at each of its two points, as it stands then.
//
// The block's operation is the chain context's (ChainContext::runChainB): it clears the second
// tap's byte, and runs the stages through this body, which it was given as its stage runner when
// the body launched the block, over what the chain step gave the context for the block.
//
// Threads: launched on the launching thread; the rest on the slot's chain thread. Allocates only
// in prepareSlot.
class ChainBodyB : public ChainBody, public ChainStageRunner {
public:
    void prepareSlot(int slot) override;
    void equipSlot(int slot, ChainWorker& worker, DftSetupCache* setups) override;
    // Gives the context this body as its stage runner, then takes the block's settings.
    void launched(int slot, ChainContext& context) override;
    void takeInput(ChainBlock& block) override;
    // The context's runChainB over the slot's work buffers 0, 2 and 3, both tap bytes cleared
    // before.
    void process(ChainBlock& block) override;
    // The Zidud_OZ stages over the slot's block for the context's runChainA and runChainB
    // (ChainStageRunner): reads what the chain step gave the context for the block (the slot's
    // stage-0 geometry, which the context has checked, its pool, ring entry); the block ends in
    // samples or, with tapAValid, in tapA; tapBValid is set when tapB holds a copy.
    void runStagesOf(ChainContext& context, int slot, int32_t frames, int channels, float* samples, float* tapA,
                     bool* tapAValid, float* tapB, bool* tapBValid, const char** stageLabel) override;
    void writeOutputs(ChainBlock& block) override;
    // Framework B's band shaper and emphasis curves, which the composite call uses.
    bool outputsShareState() const override { return true; }
    // Frees the slot's banded block (record 0's window object) and its copy of the input frames.
    // The weight tables the banded block works on and the FFT-domain blocks are the worker's,
    // which frees them.
    void releaseSlot(int slot) override;

    // Whether the slot's last block left its output in its first and its second tap (tests).
    bool slotTapAValid(int slot) const { return slots_[slot].tapAValid; }
    bool slotTapBValid(int slot) const { return slots_[slot].tapBValid; }
    // The descriptor the slot's last block ran with (tests).
    const BlockDescriptor& slotDescriptor(int slot) const { return slots_[slot].descriptor; }
    // Whether chain element `element` runs in a block with these settings: the stage limit of
    // the selection holds only in blocks that listen to the difference signal. No selection:
    // every element runs.
    static bool stageRuns(const ChainStageControl* control, int32_t element, const ChainBlockSettings& settings);
    // The settings the slot's current block runs with.
    const ChainBlockSettings& slotSettings(int slot) const { return slots_[slot].settings; }
    // The window object of the slot's geometry record g (0..4): record 0's the banded block the
    // body hangs on it, the others' the worker's; null before the slot is prepared (records 1 to 4:
    // equipped).
    const SpectralGeometryWindows* slotWindows(int slot, int g) const;

    // The slots' weight tables are their workers' table sets (small for framework A's slots).
    ChainBodyB();
    ~ChainBodyB() override;

protected:
    // Framework A's body (frameworkA set): its slots' banded blocks are the compact ones, as their
    // workers' table sets are the small ones, and its blocks state their pass decision in its
    // context's fields as framework A's context keeps them (see FrameworkBStageHost).
    explicit ChainBodyB(bool frameworkA);

    // The buffers a block's stages work in and the two bytes they leave: the block itself
    // (processed in place), the first and the second tap (each two channels 4,224 floats apart),
    // and whether each tap holds the block's output.
    struct StageBuffers {
        float* samples = nullptr;
        float* tapA = nullptr;
        float* tapB = nullptr;
        bool* tapAValid = nullptr;
        bool* tapBValid = nullptr;
    };
    // The block's settings taken over from its launch, and its input conversion (geometry 2 to
    // the chain frame) into out (two channels 4,224 floats apart).
    void convertInput(ChainBlock& block, float* out);
    // The Zidud_OZ stages over the slot's block: its chain geometry g0, its pool, frames per
    // channel (at most g0's) and channels, in buffers; label receives each stage's text.
    void runStages(ChainContext& context, int slot, const FrameGeometry& g0, SampleSetPool* pool, int32_t frames,
                   int channels, const StageBuffers& buffers, const char** label);
    // The output conversion of ring 3 (first tap) or 2 (second tap) from input into the slot's
    // ring buffer, at geometry 2.
    // The conversion of the slot's output ring from input, as the ring's records give it.
    OutputConversion outputJob(ChainBlock& block, int ring, const float* input);
    void convertOutput(ChainBlock& block, int ring, const float* input);

private:
    // The slot's window objects, with a copy of the input frames (the conversion weights them in
    // place). The slot's DFT block and its four further DFT blocks are not here but its
    // worker's (ChainWorker), made and bound to the slot's transform pair with the worker and
    // freed with it, before the pair; every block hands them over (ChainBlock).
    struct Spectral {
        // compact: the banded block of a framework A slot (the small weight tables).
        explicit Spectral(bool compact);

        // Record g's geometry and window set as of its last rewrite; a record without a window
        // object yet (the slot not equipped) has neither, and the blocks convert it to silence.
        const StftGeometry& format(int g) const;

        // Record 0's window object, working on the slot's table set (the chain geometry's weight
        // tables).
        BandedBigfBlock banded;
        // The window objects of the five records: record 0's the banded block, records 1 to 4 the
        // window sets their worker made with them (null until the slot is equipped).
        const SpectralGeometryWindows* records[FrameGeometry::kPerSlot] = {&banded};
        AlignedFloats frames;
    };

    struct Slot {
        std::unique_ptr<Spectral> spectral;
        // The tone window (crossfade of the overlap, for the block geometry in windowFrames /
        // windowOverlap) and capture weights of 1, for a block the weight tables do not hold.
        // The capture weights are kept here and in the banded block's table set, not as a table
        // of a SpectralBigfBlock window set filled by its updateWindows: the captures write with
        // the block's geometry (record 0), whose window object is the slot's banded block (the
        // geometry records' own description gives record 0 a banded block and only records 1 to
        // 4 a SpectralBigfBlock, over the shorter accounts that give every record the latter),
        // and no SpectralBigfBlock serves that record; the window sets of records 1 to 4 never reach a
        // capture. A table there would be filled for geometries no capture uses, and the captures
        // would still need these weights of 1 for a slot whose table set could not be made.
        AlignedFloats window, captureWeights;
        // The descriptor's window set: the weight tables' window and softened inverse window
        // when they hold the block's geometry, else window and captureWeights.
        BlockWindowSet windowSet;
        int32_t windowFrames = -1;
        int32_t windowOverlap = -1;
        ChainBlockSettings launchedSettings;
        ChainBlockSettings settings;
        // Some of the block's new frames were substitutes of an input without a device (taken at
        // the launch, in effect from the block's input on, as the settings are).
        bool launchedSubstitute = false;
        bool substitute = false;
        BlockDescriptor descriptor = BlockDescriptor::unfilled();
        bool tapAValid = false;
        bool tapBValid = false;
    };

    void fillDescriptor(Slot& s, const FrameGeometry& g, SampleSetPool* pool);

    Slot slots_[7];
    std::atomic<bool> senderMissingReported_{false};
    const bool frameworkA_ = false;
};

#pragma once

#include "dsp/chain/BlockDescriptor.h"
#include "dsp/chain/ChainBlockSettings.h"
#include "dsp/chain/DiffMonitor.h"
#include "engine/framework/AlignedBuffer.h"
#include "engine/framework/ChainBody.h"

#include <atomic>

class ChainContext;
class ChainStageControl;
class FrameGeometry;

// Framework B's chain body: every block runs the Zidud_OZ stages (ZidudChain) on the slot's
// chain thread, from the tail of "Zidud_OZ PC IN" to "END", handing stages on through the
// chain context's stage ring; RUREZ feeds the context's tone detector and RDS sender.
//
// Around the stages the body brings the slot's input block into the chain's block (geometry 1:
// the block length at the second stage rate) and the finished block, or the tap the stages
// marked valid, into the slot's four output buffers (rings 0 and 2 take the first tap, rings 1
// and 3 the second; each at its ring's geometry). Input and output of equal length are copied;
// other lengths are brought over by averaging (decimation) or by linear interpolation.
//
// The settings of a block are the chain context's published settings as they stood when the
// launcher handed the block over (launched), kept by the slot until the block is taken.
//
// Threads: launched on the launching thread; the rest on the slot's chain thread. Allocates only
// in prepareSlot.
class ChainBodyB : public ChainBody {
public:
    void prepareSlot(int slot) override;
    void launched(int slot, ChainContext& context) override;
    void takeInput(ChainBlock& block) override;
    void process(ChainBlock& block) override;
    void writeOutputs(ChainBlock& block) override;

    // The slot's block and taps as the last block left them (tests and benchmarks).
    const float* slotSamples(int slot) const { return slots_[slot].samples.get(); }
    bool slotTapAValid(int slot) const { return slots_[slot].tapAValid; }
    bool slotTapBValid(int slot) const { return slots_[slot].tapBValid; }
    // Whether chain element `element` runs in a block with these settings: the stage limit of
    // the selection holds only in blocks that listen to the difference signal. No selection:
    // every element runs.
    static bool stageRuns(const ChainStageControl* control, int32_t element, const ChainBlockSettings& settings);
    // The settings the slot's current block runs with.
    const ChainBlockSettings& slotSettings(int slot) const { return slots_[slot].settings; }

private:
    struct Slot {
        AlignedFloats samples, tapA, tapB;
        // The tone window (crossfade of the overlap) and the capture weights, for the block
        // geometry in windowFrames / windowOverlap.
        AlignedFloats window, captureWeights;
        int32_t windowFrames = -1;
        int32_t windowOverlap = -1;
        DiffMonitor diffMonitor;
        ChainBlockSettings launchedSettings;
        ChainBlockSettings settings;
        BlockDescriptor descriptor;
        bool tapAValid = false;
        bool tapBValid = false;
    };

    void fillDescriptor(Slot& s, const FrameGeometry& g);

    Slot slots_[7];
    std::atomic<bool> senderMissingReported_{false};
};

#pragma once

#include "dsp/spectral/CurveEqualiser.h"
#include "engine/framework/CollectOutputStage.h"
#include "engine/framework/DelayBank.h"
#include "engine/framework/Framework.h"
#include "engine/framework/MpxPowerMeter.h"
#include "engine/framework/OutputHubState.h"

#include <atomic>
#include <cstdint>
#include <memory>

class EmphasisCurve;
class InstanceProcessingSetupB;
class MpxBandShaper;
class TableBlock;
class TiltFilter;
struct FftContext;
struct MpxBandSettings;

// Framework B: the main block engine of an instance, seven chain slots and rings of 175,616
// frames; every block the per-block step processes goes through it. Slot 0's worker and chain
// thread exist from construction, the collect thread and the slot set-up thread too; further
// slots are built on the slot set-up thread when a thread count asks for them, and join the
// rotation ready.
//
// Its collect step ends in the output stage (CollectOutputStage) unless the links name other
// output work: the FM, normal and streaming outputs with their gains, tail, tilt stage and
// watchdogs, the delay bank's history rings, the one-minute meter and the display alignment.
// The public fields below are what the instance fills for it (the block preparation once per
// block on the processing thread, the settings side and the sound-card engine as stated), and
// what it reads back; each is one atomic value, taken once per block or sub-block.
class FrameworkB : public Framework {
public:
    static constexpr Shape kShape{7, 175616, 8, false};

    // links.context must outlive the framework (and so must the body, outputs and delivery); a
    // null one is attached later, before the first block (attachChainContext).
    // Throws when the slot-0 worker or a thread cannot be had; nothing is left running then.
    explicit FrameworkB(Links links);
    ~FrameworkB() override;

    // The block entry, once per frame on the submitting thread: queues the frame (values 0..n-1 of
    // frame and side, n the requested samples per frame) into the input rings; once a hop of new
    // frames is queued, launches the block of the newest input-block-length frames and waits until
    // the slot that takes the next block is collected (not when that is slot 0 without chain
    // threads), then takes the requested configuration. Returns true (leaving frame as it was)
    // when the stop refused or ended that launch; otherwise frame becomes, by normalSource,
    // silence (1), the next frame of ring 3 times outputGain (2), or stays as it was (any other
    // value). The rings outlive the stop, so a stopped framework still queues and hands back the
    // frames that launch nothing.
    // Inline: it runs for every frame, and all but one frame per hop only queue and hand back.
    bool submitFrames(float* frame, const float* side)
    {
        const int channels = requestedConfig().samplesPerFrame;
        if (queueFrame(frame, side, channels) && !launchAndAwait())
            return true;
        handBack(frame, channels);
        return false;
    }
    // One launch; false when nothing was launched (stopping, or a block that does not fit). A
    // launched block moves the block start on by its hop, to where the next block would begin
    // had no frame been missed; the block entry sets it again from the write position before
    // every launch.
    bool launchChains()
    {
        const int32_t hop = activeConfig().inputHop();
        if (!launchBlock())
            return false;
        const int32_t next = blockStart() + hop;
        setBlockStart(next >= ringFrames() ? next - ringFrames() : next);
        return true;
    }

    // --- per block, from the block preparation ---

    // (The collect hooks, outputActive, the chain options and the normal feed's source,
    // normalSource with its values kSourceDry, kSourceSilence and kSourceProcessed, are the
    // framework's shared fields.)
    // The auxiliary stage's latency counts in the display delay (with the chain context's
    // auxStageActive).
    std::atomic<bool> auxStageDelayCounted{true};

    // --- written by the output stage ---

    // (The output scale it sets, returnGain, is the framework's first field.)
    // The instance's one-minute mean-square meter of the composite output, which the output
    // stage feeds: the instance owns it (and keeps it until the framework has stopped), sets its
    // sampleRate in the block preparation and reads its level. Null: nothing is measured.
    std::atomic<MpxPowerMeter*> powerMeter{nullptr};
    // The meter's switches while the framework has no processor reference (see MpxMeterGates).
    MpxMeterGates meterGates;
    // The instance processor's own four meter switches, linked by the processor with the hub and
    // setup B (null until then): the output stage reads and writes them where they live, and
    // framework B's record above stands in while they are not linked. Linked as plain fields,
    // not through the processor, so the framework's code needs nothing of the processor's type.
    struct MeterSwitchLinks {
        std::atomic<bool>* mpxMeterOn = nullptr;
        std::atomic<bool>* mpxMeterAltRate = nullptr;
        std::atomic<bool>* mpxMeterAltRateLatch = nullptr;
        std::atomic<bool>* streamMeterBlocked = nullptr;
    };
    MeterSwitchLinks meterSwitchLinks;

    // --- the I/O hub's side ---

    // Output switches, watchdog settings and state, FM decimation, tilt display scale: the
    // framework's own record until the instance points hubState at its I/O hub's (which must
    // then outlive the framework). The output stage reads them through hub().
    OutputHubState outputHub;
    std::atomic<OutputHubState*> hubState{&outputHub};
    OutputHubState& hub() const { return *hubState.load(std::memory_order_acquire); }

    // The output stage (also when the links named other output work).
    CollectOutputStage& outputStage() { return outputStage_; }

    // --- the output stage's ring transfers ---
    // The planar scratch every feed of the output stage fills (channel c at float c x 25,088):
    // framework B's name for the collect step's delivery block, which is what it delivers from.
    float* outputScratch() { return deliveryBlock(); }
    // Each moves count frames (nothing when 0 or less) of one of this framework's stereo rings (a
    // collect ring, the input ring), from start on and split at the ring's end, to the scratch
    // offsets offset.. of outputScratch, in the layout of channels (1: the first sample to channel
    // 0 only; 2: both; 0 or less: nothing written, the position still moves on), and returns the
    // ring position after the last frame moved (0 at the ring's end). The scaled forms multiply by
    // gain, the weighted ones then by weights[scratch offset] and clip to -32768..32768 in the
    // two-channel layout (a NaN passes). Collect thread, or inline the submitting thread; no
    // allocation, no lock.
    // The per-frame work is the output stage's kernel of the same name over an explicit ring and
    // scratch: it stays in the stage's source because the stage's AVX2 build gets its wide form by
    // flattening these kernels into the wide output work, which needs their bodies there.
    int32_t copyFromRing(const float* ring, int32_t start, int32_t count, int32_t offset, int32_t channels)
    {
        return CollectOutputStage::copyFromRing(ring, ringFrames(), start, count, outputScratch(), offset, channels);
    }
    int32_t copyFromRingScaled(const float* ring, int32_t start, int32_t count, int32_t offset, int32_t channels,
                               float gain)
    {
        return CollectOutputStage::copyFromRingScaled(ring, ringFrames(), start, count, outputScratch(), offset,
                                                      channels, gain);
    }
    int32_t copyFromRingWeighted(const float* ring, int32_t start, int32_t count, int32_t offset, int32_t channels,
                                 const float* weights)
    {
        return CollectOutputStage::copyFromRingWeighted(ring, ringFrames(), start, count, outputScratch(), offset,
                                                        channels, weights);
    }
    int32_t copyFromRingScaledWeighted(const float* ring, int32_t start, int32_t count, int32_t offset,
                                       int32_t channels, float gain, const float* weights)
    {
        return CollectOutputStage::copyFromRingScaledWeighted(ring, ringFrames(), start, count, outputScratch(),
                                                              offset, channels, gain, weights);
    }

    // Equips framework B with the blocks its chain step hands to the composite-signal spectral
    // block every block: the band shaper (order 13, bound to pair, reading bandShaperSettings),
    // the first emphasis curve (order 11, reading firstCurveTable's head and asking its curve
    // record as the equaliser), an equaliser record of its own (a table block of the emphasis
    // kind) and the second emphasis curve reading that record the same way. Both curves start with their custom time constant 0 and their filter response on.
    // value is kept in blocksOption. Once, while the instance is built (it allocates). A block
    // that cannot be had (a curve with its tables inside it) is left null after the allocation
    // message, and the chain step's composite call leaves out the treatment it serves; without
    // its record the second curve is built all the same and gives the plain emphasis.
    void createBlocks(const FftContext& pair, const MpxBandSettings* bandShaperSettings,
                      TableBlock* firstCurveTable, int32_t value);
    MpxBandShaper* bandShaper() const { return bandShaper_.get(); }
    EmphasisCurve* firstCurve() const { return firstCurve_.get(); }
    EmphasisCurve* secondCurve() const { return secondCurve_.get(); }
    TableBlock* equaliserRecord() const { return equaliserRecord_.get(); }
    // The framework's self-test control: the settings its chain and collect steps run the
    // automatic self-test by (the two switches, the test type, the glitch threshold) and the
    // report's output folder, with the report and its writer. Made with the framework and
    // attached as its self-test (attachSelfTestCheck). The I/O page's self-test items start from
    // its settings when the page is built (the page links read them), and the settings commit
    // applies what the items then hold back to it.
    SelfTest& selfTestControl() { return selfTestControl_; }

private:
    // The chain and collect steps' ways to the alternate composite flags below.
    void setFmAltPending(int slot, bool valid) override { fmAltPending[slot] = valid; }
    void publishFmAltReady(int slot) override { fmAltReady[slot].store(fmAltPending[slot], std::memory_order_release); }
    bool fmAltReadyOf(int slot) const override { return fmAltReady[slot].load(std::memory_order_acquire); }

    // The block entry's launch once a hop is queued; false when the framework is stopping.
    bool launchAndAwait();
    // What the block entry hands back in frame, by normalSource.
    void handBack(float* frame, int channels)
    {
        const int32_t source = normalSource.load(std::memory_order_relaxed);
        if (source == kSourceProcessed && processedOutputReady()) {
            const float gain = outputGain.load(std::memory_order_relaxed);
            const float* ring = collectRing(3) + 2 * static_cast<std::size_t>(currentOutputStart(3));
            for (int j = 0; j < channels; ++j)
                frame[j] = ring[j] * gain;
            advanceOutputStart(3);
        } else if (source == kSourceSilence || source == kSourceProcessed) {
            for (int j = 0; j < channels; ++j)
                frame[j] = 0.0f;
        }
    }

    CollectOutputStage outputStage_;

    // Framework B's own part of the record follows, in the record's order: the composite
    // processor and its two level objects (the band shaper and the two emphasis curves, with what
    // the curves read), the composite gain, the alternate switch-over's two flags and count, setup
    // B's link and the self-test control. Framework A's record has none of them, so they stand
    // here rather than among the shared fields, after all of those (see Framework).
    struct BlockFree {
        void operator()(MpxBandShaper* block) const;
        void operator()(EmphasisCurve* block) const;
        void operator()(TableBlock* block) const;
    };
    // The composite processor: the band shaper.
    std::unique_ptr<MpxBandShaper, BlockFree> bandShaper_;
    // The composite level objects A and B: the two emphasis curves, whose time constants the
    // chain step sets before each composite call.
    std::unique_ptr<EmphasisCurve, BlockFree> firstCurve_;
    std::unique_ptr<EmphasisCurve, BlockFree> secondCurve_;
    // The second curve's settings.
    std::unique_ptr<TableBlock, BlockFree> equaliserRecord_;
    // What each curve asks as its equaliser: its table block's curve record.
    CurveEqualiser firstEqualiser_;
    CurveEqualiser secondEqualiser_;

public:
    // createBlocks' value and flag.
    int32_t blocksOption = 0;
    bool blocksFlag = false;
    // The gain of the frames going into the composite call (the FM rings): 1.0, which leaves them
    // as they are; no setting changes it. Read by the chain threads; write it only before the
    // first block. Not the gain the per-block driver reads as the framework's first field: that
    // one is the output scale, returnGain (Framework), which does lead the record.
    float compositeGain = 1.0f;

    // --- the FM alternate switch-over, one entry per chain slot (sub-block 0 .. 6), in this
    // order: the block's own test result, the finished block's copy, the run count; all clear as
    // the framework is made ---

    // fmAltPending: the alternate composite output (ring 1) of the block the slot works on is
    // valid: a spectral option is on and the block keeps its length through the chain (the
    // condition under which the output stage keeps the return gain at 1.0). The slot's chain
    // step sets it in every block that produces the FM rings and leaves it as it was in the
    // others. Only that chain step reads and writes it (on the slot's chain thread, or inline
    // on the submitting thread, which the slot's hand-offs order), so it is a plain flag.
    bool fmAltPending[kShape.slots] = {};
    // fmAltReady: the slot's copy of fmAltPending, made at the end of every block before the
    // slot's output is ready; what the output stage goes by for the sub-block. The chain thread
    // writes it and the collect thread reads it, so each entry is one atomic byte, stored with
    // release and read with acquire. The collect step takes it before it hands the slot back:
    // from then on the slot may already be writing its next block's flag.
    std::atomic<bool> fmAltReady[kShape.slots] = {};
    // fmAltCount: consecutive FM passes of the sub-block that found fmAltReady set, 0 .. 2. The
    // output stage's alone (the collect thread, or inline the submitting thread); a sub-block
    // whose FM rings were not gathered leaves it as it was.
    int32_t fmAltCount[kShape.slots] = {};

    // Processing setup B as the chain and collect code read it (set last by the instance, not
    // owned; the I/O hub is the framework's delivery link).
    InstanceProcessingSetupB* setupBLink = nullptr;
    // The instance's two further links (its setup link and its framework link), handed over
    // with the others; null in this edition, and nothing reads them.
    const void* setupLink = nullptr;
    const void* processorLink = nullptr;

private:
    // The self-test control (selfTestControl), held in the record: what its first request makes
    // (the analyser and its signal planes) is the shared part's (see buildSelfTestParts), made
    // off the audio path when the chain step first asks for it. Its two switches, "send" and
    // "check", are the first two fields of its settings rather than two bytes after it: the
    // settings side writes them with the test type and threshold, the sending half reads and
    // clears "send" at the end of its sequence and the checking half reads "check", all through
    // the settings they were bound to when made.
    SelfTest selfTestControl_;
};

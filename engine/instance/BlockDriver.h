#pragma once

#include "engine/instance/BlockPlan.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/ProcessingState.h"
#include "engine/instance/ModeFlags.h"

#include <atomic>
#include <cstdint>

struct BlockConfig;
class Framework;
class FrameworkB;
class ProcessingState;
struct StftGeometry;

// The processor's per-sample driver on framework B's road (InstanceProcessor::runBlock): the
// processing thread hands it every sample of every block, channel after channel within a frame,
// frame after frame. Each sample gets the frame's denormal noise and, on the first two channels,
// the input tilt filter when it is on (the first channel's sample before and after it goes to the
// two tilt displays either way); it is parked in the frame and the caller gets back the
// sample of the frame before (one frame late). The frame's last channel submits the frame to
// framework B. The first channel of a frame runs the block set-up when one is pending or asked
// for: one copy of the committed settings for the block (InstanceProcessor::takeBlockSettings), the
// block plan for the block's rate (BlockPlan), framework B's output source, block
// configuration, thread count, collect thread placement (the audio recombination entry), gains
// and the chain settings snapshot with the block configuration (BlockConfig) that the chain
// threads read once per block. After each block framework B finishes, once a hop of frames has gone in, the
// driver fills the head of the instance's state, measures the chain threads' loads and hands
// both to the state's history recording (at most one record per 512 processing frames).
//
// Threads: every call on the processing thread (or the attaching thread for the pre-roll, before
// the processing thread runs). Allocates nothing, takes no lock; the only wait is framework B's
// own, inside the submission.
class BlockDriver : public SampleStep {
public:
    // A frame holds at most this many channels; samples of further channels return 0 and never
    // reach framework B (which itself takes one or two).
    static constexpr int32_t kMaxChannels = 16;
    // The recording's period and the history indices it writes, as the instance's state keeps them.
    static constexpr int32_t kRecordPeriodFrames = ProcessingState::kRecordPeriodFrames;
    static constexpr float kLongSilenceSeconds = ProcessingState::kLongSilenceSeconds;
    static constexpr int kIoStatusHistory = ProcessingState::kIoStatusHistory;
    static constexpr int kInputLevelHistory = ProcessingState::kInputLevelHistory;
    static constexpr int kOutputLevelHistory = ProcessingState::kOutputLevelHistory;
    static constexpr int kMpxPowerHistory = ProcessingState::kMpxPowerHistory;
    static constexpr int kCpuHistory = ProcessingState::kCpuHistory;
    static constexpr int kThreadHistory = ProcessingState::kThreadHistory;
    static constexpr int kGuiHistory = ProcessingState::kGuiHistory;

    BlockDriver();

    // One sample; see the class comment. setUp asks for the block set-up (it runs with the next
    // channel-0 sample); tag travels with the sample into framework B as its side value. It is a
    // float: the side values carry the second input's sample of the frame, which an integer
    // would cut. A processor without framework B or its chain context gets its sample back silent.
    void runBlock(InstanceProcessor& processor, float* sample, float rate, bool setUp, int32_t channel,
                  float tag) override;

    // The block set-up's plan part for a rate: the tilt filters' rate, the mode fields (with the
    // input gains), the plan with its composite side, the frame geometries, the capture length's
    // working rate. The engine's attach runs it before the pre-roll. Nothing for a processor
    // without framework B or its chain context.
    void prepareBlock(InstanceProcessor& processor, float rate);
    // The whole set-up step as the first sample of a block runs it.
    void setUpBlock(InstanceProcessor& processor, float rate);
    // The member rules behind the block configuration of the set-up step
    // (InstanceProcessor::snapshotBlockConfig, which the set-up step calls with this driver's
    // plan), from a given plan and a block order in place of the geometry, for either framework's record (BlockConfig or BlockConfigA; its cleared flags
    // all 0): framework A's capture (InstanceProcessor::snapshotBlockConfigA) runs them with the
    // last set-up's plan and order 0 before it lays its own fixed values on top, so both records
    // tell the same state the same way. Writes setupFactorSelect and the block factors
    // (blockFactorA..C) as the snapshot does.
    template <class Record>
    static void fillBlockConfig(InstanceProcessor& processor, const BlockPlan& plan, Record& out,
                                int32_t geometryOrder);

    // The output switches framework B's output stage reads (FM, normal and streaming outputs)
    // from the connections that are active: switched on and with a device, as the engine last
    // applied them (IoHub::active). Any thread.
    static void publishOutputSwitches(InstanceProcessor& processor);
    // Framework B's composite treatments for a block from the processor's option levels: while
    // the committed record lets them through (optionEnabled), the band shaper follows the
    // processor's switch (optionFlagSetting), the first emphasis curve takes optionValueSetting while
    // its switch is on, the second the record's optionValue, and the emphasis runs while either time
    // constant is above 0; otherwise everything is off. No setting of this edition writes these
    // values, so the treatments stay off.
    struct CompositeOptions {
        bool bandShape = false;
        bool emphasis = false;
        float timeConstants[2] = {};
    };
    static CompositeOptions compositeOptionsFor(const InstanceProcessor& processor, const CrossThreadSettings& cross);
    // Whether framework B's composite call runs in composite mode: the processor's compositeFlagA,
    // setup B's FM mode with the processor's switch for it (fmModesEnabled), and its stereo or RDS
    // coder, all together.
    static bool compositeModeFor(const InstanceProcessor& processor);

    // Framework B's output source (what the host gets back and the normal output carries) for
    // the host return target: 2 (processed) while no target is set; targets 0 "Silence" and
    // 1 "Nothing" 1 (silence), 2 "Unprocessed input" 0 (the frame as submitted), 3..6 2,
    // anything else 1.
    static int32_t returnModeFor(bool targetSet, int32_t target);

    const BlockPlan& plan() const { return plan_; }
    // The shown and history loads of framework B's seven chain slots as last recorded, and
    // their means over the slots in use.
    const float* threadLoads() const { return threadLoads_; }
    const float* threadLoadHistories() const { return threadLoadHistories_; }
    float cpuTotal() const { return cpuTotal_; }
    float cpuTotalHistory() const { return cpuTotalHistory_; }
    // Recording steps handed to the instance's state so far (the state itself counts the periods
    // it recorded) and the frames counted toward the next one.
    int64_t recordings() const { return recordings_.load(std::memory_order_relaxed); }
    int32_t framesSinceRecording() const { return framesSinceRecording_; }
    // Frames handed to framework B so far (any thread).
    int64_t framesSubmitted() const { return framesSubmitted_.load(std::memory_order_relaxed); }

    // Loads of the slots in use (slots at or above chainSlots read 0) from their timing rings,
    // and their means; frequency in ticks per second.
    void measureLoads(const FrameworkB& framework, int32_t chainSlots, double frequency);
    // The shown and history loads of framework A's three chain slots as last recorded: slots at
    // or above its configured chain-thread count read 0, and all read 0 while framework A is not
    // built. The recording measures them beside framework B's.
    const float* threadLoadsA() const { return threadLoadsA_; }
    const float* threadLoadHistoriesA() const { return threadLoadHistoriesA_; }
    // Loads of framework A's slots below chainSlots (clamped to 0..3) from their timing rings;
    // all 0 without framework A. Frequency in ticks per second.
    void measureLoadsA(const Framework* framework, int32_t chainSlots, double frequency);
    // The head of the instance's state that its history recording reads, filled before each
    // recording: the recorded period's decimation, the two mode flags that switch on the
    // auxiliary output meters (the composite in use; the second composite section alone), the
    // composite power and its fill from the one-minute meter (left as they are without a meter),
    // the I/O hub, the GUI thread's timing record and the thirteen measured rings from the
    // capture table. Nothing without the state.
    void fillStateHead(InstanceProcessor& processor, int32_t decimation);
    // The state's history recording of frames input frames, with the loads as last measured,
    // framework B's output scale and the processor's input gains; counted in recordings().
    // Nothing without the state.
    void recordState(InstanceProcessor& processor, int32_t frames);

    // Level of a full-scale composite power reading: 75 x sqrt(2) / (19 x 32768), 32768 standing
    // for 75 kHz deviation and the reference a sine of 19 kHz deviation.
    static constexpr float kCompositeLevelScale = 0.000170362f;
    // The one-minute meter's published level from its running sum and the chunks in its window:
    // sqrt(powerSum / (max(chunkCount, 1) x 1024)) x kCompositeLevelScale (the root in double,
    // rounded to single precision before the scale).
    static float compositePowerLevel(uint64_t powerSum, int32_t chunkCount);
    // The filled share of the meter's minute: chunkCount / max(windowChunks, 1).
    static float compositePowerFill(int32_t chunkCount, int32_t windowChunks);

private:
    void fillGeometry(StftGeometry& g, int32_t frames, int32_t overlap, float overlapFactor, float rate) const;

    void completeFrame(InstanceProcessor& processor);
    // Whether the chain slot that completed a block last has its completion flag set (the look
    // clears it).
    static bool blockCompleted(FrameworkB& framework);

    BlockPlan plan_;
    // The frame goes through the processor's frame exchange block (channel c: values[c] in,
    // sideValues[c] its side value, outputValues[c] out), or through this one of the driver's
    // own when the processor could not have its block.
    FrameSlots ownExchange_{};
    FrameSlots& exchange(InstanceProcessor& processor)
    {
        FrameSlots* block = processor.frameExchange();
        return block != nullptr ? *block : ownExchange_;
    }
    // Framework B's chain-slot count in force (InstanceProcessor::activeChainSlotsB) as the last
    // block set-up took it.
    int32_t chainSlots_ = 1;
    int32_t framesSinceRecording_ = 0;
    float threadLoads_[7] = {};
    float threadLoadHistories_[7] = {};
    float threadLoadsA_[3] = {};
    float threadLoadHistoriesA_[3] = {};
    float cpuTotal_ = 0.0f;
    float cpuTotalHistory_ = 0.0f;
    std::atomic<int64_t> recordings_{0};
    std::atomic<int64_t> framesSubmitted_{0};
    double frequency_ = 1e9;
};

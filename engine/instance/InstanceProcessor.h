#pragma once

// The instance's processing object: the root of one instance's audio processing, which the
// runner's processing thread drives block by block.
//
// THIS IS A SKELETON. It holds what the processing framework needs of the instance today:
//  - framework B with its chain context and the I/O hub it delivers to;
//  - the FFT context (scratch area and transform work buffers shared by the instance's blocks),
//  - the processing state (read-out histories), the placement tables (staged and committed),
//    the denormal-noise tables, the capture length and counter;
//  - the settings commit (commitSettings) with the staged and committed values it moves, the
//    default CPU presets, the processing defaults of setupProcessingA that the hub relies on;
//  - the per-block step's side: blockChannels, workBuffer, runSamples, and the per-sample step
//    behind the SampleStep seam.
// Not here yet (the instance construction completes it): processing setups A and B, the display
// capture and its capture blocks, the tilt filters, the FFT-frame and low-pass blocks, the input
// synchronisation objects, the schedule table, the network adapter list, the user paths and data
// paths, the higher-level action mutex, the hub's connection settings and defaults. The per-sample
// step that the audio road uses (block set-up, mode flags, configuration snapshot, histories) is
// the audio I/O's; until it is plugged in, DirectFrameStep below feeds framework B directly.

#include "dsp/chain/SeqlockValue.h"
#include "engine/framework/AlignedBuffer.h"
#include "engine/framework/PlacementSource.h"
#include "engine/instance/DenormalNoise.h"
#include "engine/instance/PlacementTable.h"
#include "platform/CpuInfo.h"

#include <atomic>
#include <cstdint>
#include <memory>

class ChainBody;
class ChainContext;
class CollectOutputs;
class EnginePort;
class FrameworkB;
class InstanceProcessor;
class IoHub;
class ProcessingState;

// The per-sample step of the processor (InstanceProcessor::runBlock): called by runSamples once
// per sample of a block, in order. sample: the sample's place (the step replaces the sample there
// with its output); rate: the block's rate; setUp: true with the first sample of the block only
// (the block set-up runs before anything else); channel: the sample's channel; secondSample: the
// matching second-input sample (0.0 when none). Runs on the processing thread: no allocation, no
// blocking beyond framework B's own waits.
class SampleStep {
public:
    virtual ~SampleStep() = default;
    virtual void runBlock(InstanceProcessor& processor, float* sample, float rate, bool setUp, int32_t channel,
                          float secondSample) = 0;
};

// The per-sample step until the audio road's own is plugged in: with the block set-up request it
// sets framework B's chain threads from the committed parallel threads (0..7); it stages each
// sample (and its second-input sample) and submits the frame to framework B after its last channel
// (at most two channels go to framework B; further ones pass unchanged), advancing the capture
// counter once per frame; each sample's place receives the framework's output of the frame before,
// one frame late.
class DirectFrameStep : public SampleStep {
public:
    void runBlock(InstanceProcessor& processor, float* sample, float rate, bool setUp, int32_t channel,
                  float secondSample) override;

private:
    float values_[2] = {};
    float side_[2] = {};
    float returned_[2] = {};
};

class InstanceProcessor : public PlacementSource {
public:
    // Floats of the per-block step's working copy: two 32,768-sample blocks, the largest block the
    // processing thread takes, so the step never grows it on the audio path.
    static constexpr int32_t kWorkBufferFloats = 65536;
    // Capture length and counter right after construction: the counter's value says no block has
    // been processed yet.
    static constexpr int32_t kInitialCaptureLength = 1920000;
    static constexpr int32_t kCaptureNotStarted = 1920001;

    // engine: the sound-card engine the hub delivers to (may be null: blocks are dropped);
    // body/outputs: the chain body and the collect step's output work (null: pass-through chain,
    // normal output only). All must outlive the processor. Throws when framework B or one of its
    // threads cannot be had (nothing is left running).
    explicit InstanceProcessor(EnginePort* engine = nullptr, ChainBody* body = nullptr,
                               CollectOutputs* outputs = nullptr);
    // Stops framework B (its threads joined) before any processing object is destroyed.
    ~InstanceProcessor() override;
    InstanceProcessor(const InstanceProcessor&) = delete;
    InstanceProcessor& operator=(const InstanceProcessor&) = delete;

    FrameworkB& frameworkB() { return *frameworkB_; }
    ChainContext& chainContextB() { return *chainContextB_; }
    IoHub& ioHub() { return *ioHub_; }
    ProcessingState* processingState() { return processingState_.get(); }

    // --- the per-block step's side (processing thread) ---

    // Feeds every sample of an interleaved block of `frames` frames (blockChannels each) to the
    // per-sample step, in order, with the set-up request on the very first sample only; the second
    // input (same layout, may be null) gives each sample its partner, else 0.0. Nothing for 0
    // frames.
    void runSamples(float* samples, float rate, bool setUp, int32_t frames, const float* secondInput);
    // The per-sample step in use (DirectFrameStep until another is set; null restores it).
    void setSampleStep(SampleStep* step);
    SampleStep& sampleStep() { return *sampleStep_; }

    int32_t blockChannels = 2;
    bool compositeDecoded = false;
    bool secondInputExcluded = false;
    // The composite analysers' switches that gate the per-block step's decoder stage.
    std::atomic<bool> analyser1On{false};
    // The per-block step's working copy of a block (kWorkBufferFloats floats, made here).
    float* workBuffer() { return workBuffer_.get(); }
    int32_t workBufferCapacity() const { return kWorkBufferFloats; }

    // The processor's current sample rate (negative until the block set-up has set it).
    std::atomic<float> sampleRate{-1.0f};
    // Capture length in frames and the frames counted since the capture restarted.
    std::atomic<int32_t> captureLength{kInitialCaptureLength};
    std::atomic<int32_t> captureCounter{kCaptureNotStarted};
    // After the settings tree is built and after every settings file load: nothing before the
    // first block; then the capture restarts and covers four seconds at the current rate (48 kHz
    // while none is set), at least 48,000 and at most 1,920,000 frames.
    void updateCaptureLength();
    // One frame handed to framework B: the counter moves on, up to the length.
    void advanceCaptureCounter();

    // --- settings commit (settings thread) ---

    // Moves the staged settings to the committed places the processing, engine and draw threads
    // read without a lock, in one pass: the display snapshot, the placement table, the thread
    // counts, the hub's values (negatives committed as 0.0, NaN kept) and output switches (input 2
    // and the low latency output only while lowLatencyDisabled is clear).
    void commitSettings();
    // The settings tree's pending-flag hook; does nothing.
    void onTreeFlag(int32_t) {}
    // Processing defaults of the instance's construction that the hub relies on: small hub values
    // (below 0.05 and 0.03) become 1.0 and 0.08.
    void setupProcessingA();

    // Staged values, edited by the settings tree.
    float displayRefreshSpeed = 1.0f;
    float displayFramesPerSecond = 60.0f;  // the display capture's frame rate
    float displayStepValue = 8.0f;         // the display capture's step value
    bool displayFlagA = false;
    bool displayFlagB = false;
    PlacementTable placementCurrent;
    int32_t parallelThreads = 1;
    int32_t lowLatencyThreads = 1;
    bool subthreadPerChannel = false;
    int32_t stagedAsioBlockSize = 0;
    float stagedHubValue1 = 0.0f;
    float stagedDiversityDelay = 0.0f;
    float stagedHubValue3 = 0.0f;
    bool stagedInput2 = false;
    bool stagedHdOutput = false;
    bool stagedLowLatencyOutput = false;
    bool stagedFmOutput = false;
    bool lowLatencyDisabled = false;
    int32_t cpuPresetThroughput = 1;
    int32_t cpuPresetLatency = 1;

    // Committed values.
    struct DisplaySnapshot {
        float counter = 0.0f;
        bool changed = true;
        float refreshSpeed = 1.0f;
        float frameRate = 60.0f;
        bool captureFlagA = false;
        bool captureFlagB = false;
        int32_t displayStep = 8;
    };
    DisplaySnapshot snapshot() const { return snapshot_.load(); }
    bool snapshot(DisplaySnapshot& out) const { return snapshot_.tryLoad(out); }
    std::atomic<int32_t> committedParallelThreads{1};
    std::atomic<int32_t> committedLowLatencyThreads{1};
    std::atomic<bool> committedSubthreadPerChannel{false};
    // The committed placement table, read record by record by the real-time threads.
    bool placement(int record, CpuPlacement& out) const override;
    PlacementTable committedPlacements() const { return placementCommitted_.load(); }

    // The two denormal-noise tables (the same values).
    float noiseTableA[kDenormalNoiseEntries];
    float noiseTableB[kDenormalNoiseEntries];

    // Frames of the display capture's frame rate for the frame ticker (the runner's frameInterval).
    float framesPerSecond() const { return snapshot().frameRate; }

    // The instance's FFT context: a cleared scratch area of 263,200 floats and seven transform work
    // buffers of the process-wide work size, each of the first six followed by a counter (0).
    static constexpr int32_t kFftScratchFloats = 263200;
    static constexpr int kFftWorkBuffers = 7;
    float* fftScratch() { return fftScratch_.get(); }
    unsigned char* fftWork(int i) { return fftWork_[i].get(); }
    int32_t fftWorkCounter[kFftWorkBuffers - 1] = {};

    // Applies the default CPU presets for this processor's preset table.
    void chooseDefaultCpuPresets(const CpuPreset (&presets)[kCpuPresetCount]);

private:
    void createFftContext();

    struct StateDelete {
        void operator()(ProcessingState* state) const;
    };

    std::unique_ptr<IoHub> ioHub_;
    std::unique_ptr<ProcessingState, StateDelete> processingState_;
    SeqlockValue<PlacementTable> placementCommitted_;
    SeqlockValue<DisplaySnapshot> snapshot_;
    AlignedFloats workBuffer_;
    AlignedFloats fftScratch_;
    AlignedBytes fftWork_[kFftWorkBuffers];
    DirectFrameStep directStep_;
    SampleStep* sampleStep_ = &directStep_;
    // Declared before framework B: it must outlive the framework's threads.
    std::unique_ptr<ChainContext> chainContextB_;
    std::unique_ptr<FrameworkB> frameworkB_;
};

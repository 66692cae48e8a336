#pragma once

// The instance's processing object: the root of one instance's audio processing, which the
// runner's processing thread drives block by block. It owns the I/O hub, framework B with its
// chain context and chain blocks, processing setup B, the processing state, the drift resampler
// of the first input, the FFT context, the band-filter, low-pass, meter and tilt blocks, the
// display capture, the thread placements, the schedule table, the higher level action mutex and
// the settings values that the per-block code and the settings commit share. Framework A (the low latency output's framework) and its chain context
// are built by createFrameworkA only while frameworkAEnabled is set and restrictedIo is clear:
// the switch is off, so the instance runs framework B alone, every user of framework A (the
// engine's attach and frame balance) finds it absent, and the low latency output stays off: the
// engine opens it only while the hub allows it as well (IoHub::connectionAllowed), which needs the
// hub's lowLatencyAllowed condition, and nothing of this edition raises that. With framework A
// built, the engine's attach primes it, and it delivers to the low latency output while the hub's
// switch of that output is on.
//
// Construction builds everything in a fixed order (base part, processing state, I/O hub,
// placements, framework B with its first threads, drift resampler, setup B, FFT context,
// defaults, band filters with their pass bands, the members after them, framework B's blocks,
// options, geometries, filter blocks, display capture, first settings commit, adapter list,
// data paths, framework B's chain context, which framework B is given then, the seed of the
// constructing thread's generator). The processor itself, the hub, framework B and its chain
// context live on 64-byte aligned storage like the blocks. Every allocation is checked and one
// that fails writes "Memory allocation of size %d failed.\n". What the instance can go on without
// is then left null and the construction goes on, each later step leaving out its work on it: the
// two scratch buffers, the processing state, framework B, the drift resampler, the frame exchange
// block, the FFT context's scratch area, the band filters and the subcarrier filters, the tilt
// filters (the input and the FM output then pass untilted), framework B's composite blocks, setup
// B's heap table, the chain context's stage low-passes and RDS sender, and the frame block and
// low-passes of a chain slot's storage. Without anything else (the hub, setup B, framework B's
// chain context, the display capture, the FFT work buffers) no instance can run: some of them are
// used from the first block on, framework B's threads use the chain context from their first
// block, and the display capture's slots from the first frame. So the constructor throws
// std::bad_alloc, and whatever was built is torn down again, framework B's threads stopped and
// joined, so a failed start leaves nothing running and nothing allocated (the hub's reason is
// given where it is made).
//
// Threads: construction and destruction on the thread that starts and stops the instance; the
// settings record is written by the settings side (through the commit hook) and published whole
// by commitSettings, from which the processing thread takes one copy per block and the engine
// its own; what else other threads read without a lock is published by commitSettings too
// (placements and draw settings through seqlocks, counts and switches as atomics).

#include "dsp/chain/FftContext.h"
#include "core/SeqlockValue.h"
#include "dsp/spectral/StftGeometry.h"
#include "engine/framework/AlignedBuffer.h"
#include "engine/framework/TimingStats.h"
#include "engine/instance/BlockTimerRecord.h"
#include "engine/instance/CommittedValueRow.h"
#include "engine/instance/CrossThreadSettings.h"
#include "engine/instance/DenormalNoise.h"
#include "engine/instance/FrameSlots.h"
#include "engine/instance/FrameworkAFeed.h"
#include "engine/instance/InstanceProcessingSetupB.h"
#include "engine/instance/ModeFlags.h"
#include "engine/instance/InputSync.h"
#include "engine/instance/InstanceProcessorBase.h"
#include "engine/instance/InstanceStartInfo.h"
#include "engine/instance/ProcessorSettings.h"
#include "engine/instance/TargetSlots.h"
#include "platform/CSimpleMutex.h"
#include "platform/CpuInfo.h"
#include "platform/NetworkAdapters.h"
#include "platform/ThreadPlacement.h"
#include "settings/Scheduler.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class BlockPlan;
struct BlockConfig;
struct BlockConfigA;
class ChainBody;
class ChainContext;
class CollectOutputs;
class DisplayCapture;
class DriftResampler;
class FftBandpass;
class FftLowpass;
class FrameworkA;
class FrameworkB;
class InstanceProcessor;
class IoHub;
class Model;
class NetworkAdapterList;
class ProcessingState;
class DelayBank;
class MpxPowerMeter;
class AnalysisBlock;
class SelfTest;
class TiltFilter;
class UserPaths;
struct ResamplerControl;

// The per-sample step of the processor (InstanceProcessor::runBlock): called by runSamples once
// per sample of a block, in order. sample: the sample's place (the step replaces the sample there
// with its output); rate: the block's rate; setUp: true with the first sample of the block only
// (the block set-up runs before anything else); channel: the sample's channel; secondSample: the
// matching second-input sample (0.0 when none). Runs on the processing thread: no allocation, no
// blocking beyond framework B's own waits.
// The last argument is the sample's tag as the runner's feeds give it: the matching second-input
// sample, a float like the samples its FM analysers read. The block driver stores it in the
// frame exchange's 32-bit side values as its bits (FrameSlots::sideValueOf), from which framework
// B's second input ring takes the same float back; every feed that has no tag passes 0, whose
// bits are 0.
class SampleStep {
public:
    virtual ~SampleStep() = default;
    virtual void runBlock(InstanceProcessor& processor, float* sample, float rate, bool setUp, int32_t channel,
                          float secondSample) = 0;
};

// The per-sample step until the audio road's own is plugged in: with the block set-up request it
// sets framework B's chain threads from the committed chain slots (0..7) and its output gain to
// 1.0 (this road has no post amplifier); it stages each sample
// (and its second-input sample) and submits the frame to framework B after its last channel (at
// most two channels go to framework B; further ones pass unchanged), advancing the capture
// progress and noting where the frame came from (blockFromDevice) once per frame; each sample's
// place receives the framework's output of the frame before, one frame late.
class DirectFrameStep : public SampleStep {
public:
    void runBlock(InstanceProcessor& processor, float* sample, float rate, bool setUp, int32_t channel,
                  float secondSample) override;

private:
    float values_[2] = {};
    float side_[2] = {};
    float returned_[2] = {};
};

// Whether framework A is built with the instance (unless restrictedIo is set). The system starts
// with this switch off and nothing turns it on: framework B carries every block, and the
// processor's framework A, its owner and createFrameworkA's set-up stay as built for the day the
// switch is on; only framework A's own tests call createFrameworkA.
inline constexpr bool frameworkAEnabled = false;

// Besides its base part the processor is a PlacementSource: the table of thread placements in
// force is the processor's own (placement() reads its committed entries), and what reads it
// holds the processor itself as that table: its chain context B, the hub's output targets and the
// sound-card engine's overseer, hand-over and audio input threads, whose placement settings the
// audio road builds from the processor (audio_io's PlacementSetting). A member standing in for
// the table would give those readers a second object to keep alive beside the processor for the
// same entries; the second base adds no member and no operation to the processor's own four.
class InstanceProcessor : public InstanceProcessorBase, public PlacementSource {
public:
    // Floats of the per-block step's conversion buffer: two 32,768-sample blocks, the largest
    // block the processing thread takes, so the step never grows it on the audio path.
    static constexpr int32_t kInputConversionFloats = 65536;
    // Capture length and progress right after construction: the progress value locks the pair
    // until the first block has run.
    static constexpr int32_t kInitialCaptureLength = 1920000;
    static constexpr int32_t kCaptureLocked = 1920001;
    // The FFT context: seven pairs; pair 0 has the scratch area.
    static constexpr int kFftPairs = 7;
    static constexpr const char* kDefaultDataFolder = "ZorvikRurez";
    // Longest path text of dataFolder, uploadFolder and tlsFolder.
    static constexpr std::size_t kPathChars = 255;

    // --- the members in their order, sub-object by sub-object ---
    //
    // The owned sub-objects come first, in the order the processor is laid out in: scratch
    // buffers, FFT context, processing state, I/O hub, tilt filters, the FFT-frame and low-pass
    // blocks, adapter list and geometries, the resampler controls, the power meter, the chain
    // contexts, the timing record, the placements, display capture and setup B, the rate plan,
    // the band filters, the frameworks and the frame exchange; the data folders, noise sources,
    // schedule table, instance number and the values follow with the rest of the class, the
    // action mutex among them. The owners are private and reached through the accessors below,
    // where the processor's description has its members read and written directly: the
    // accessors hand out the objects, never the owning pointers, so no reader (the settings
    // application, the per-block code, the GUI) can reseat or free an object that the real-time
    // threads still use, which public owners would allow. The plain values stay public members.
    //
    // Two raw 262,144-byte buffers (contents not set), owned; null where the storage could not be
    // had. Nothing uses them; the processor's destructor frees them last.
    static constexpr std::size_t kScratchBytes = 262144;
    AlignedBytes scratchBufferA;
    AlignedBytes scratchBufferB;

private:
    struct StateDelete {
        void operator()(ProcessingState* state) const;
    };
    template <class T>
    struct AlignedDelete {
        void operator()(T* object) const;
    };
    template <class T>
    using AlignedPtr = std::unique_ptr<T, AlignedDelete<T>>;
    // The conversion buffer's heap slot. The destructor releases it (free_and_clear) after the
    // frameworks have stopped; the slot's own destructor does the same for a construction that
    // an exception leaves after the buffer was made, and does nothing to the slot it cleared.
    struct HeapSlot {
        void* block = nullptr;
        HeapSlot() = default;
        HeapSlot(const HeapSlot&) = delete;
        HeapSlot& operator=(const HeapSlot&) = delete;
        ~HeapSlot() { free_and_clear(&block); }
    };

    // The instance's FFT context, in its order: the scratch area, then the seven transform work
    // buffers, each but the last followed by a counter that starts at 0 (createFftContext clears
    // it again as it stores the buffer before it). Nothing of this edition counts with them.
    struct FftWorkEntry {
        AlignedFloats buffer;
        int32_t counter = 0;
    };
    struct FftContextRecord {
        AlignedBytes scratch;
        FftWorkEntry work[kFftPairs - 1];
        AlignedFloats lastWork;

        // Work buffer i (0 to 6).
        AlignedFloats& workBuffer(int i) { return i < kFftPairs - 1 ? work[i].buffer : lastWork; }
    };
    // The owners of that memory, held beside the context: a handful of owners and counters (the
    // memory they hold is aligned storage of its own, checked at createFftContext).
    FftContextRecord fftRecord_;
    // The FFT context: the owned storage of the seven pairs the blocks bind to (the scratch area
    // in the first), made with the drift resampler and setup B and filled by createFftContext.
    std::unique_ptr<FftContext[]> fftContext_;
    std::unique_ptr<ProcessingState, StateDelete> processingState_;
    std::unique_ptr<IoHub> ioHub_;

public:
    // Seconds of input blocks whose capture check failed in the engine's hand-over, and the
    // sum at which the hand-over resets its input (addHandOverFault). The engine's service
    // thread alone writes them.
    float handOverFaultSeconds = 0.0f;
    float handOverFaultLimit = 30.0f;
    bool gapRestartEnabled = false;
    float gapRestartSeconds = 1.0f;
    float displaySyncFallback = 0.0f;
    // More than one processor: updateDataPaths sets it when the processor count is not 1.
    bool multiProcessor = false;

private:
    // Tilt filters 0 and 1 serve the input path, 2 framework B's output.
    AlignedPtr<TiltFilter> tiltFilters_[3];

public:
    // --- the per-block set-up's start state (the first block rebuilds everything) ---

    // In the order of the processor's later fields: the latency choice in effect, the processing
    // rate and its second value, the configuration flag, the oversampled rate, the conversion
    // buffer (the per-block step's scratch buffer, made at its largest at construction) with its
    // capacity, framework A's submission phase, the set-up request, the processing rate's
    // reciprocal, the change memories of quality, block size and short blocks, the oversampling,
    // the setup flag copy and the configuration value, the two latencies, the frame settings at
    // the processing rate, the second group's length, the frame settings at the plan's rate, the
    // item-state flag and the oversampled rate's second copy. Their setting-backed neighbours
    // (the input gains, the bypass, the priorities) are fields of the settings record
    // (ProcessorSettings), the first mode switch among them as settings.setupOptionGate; the
    // later per-block state follows the owners the layout puts between: the change memories of
    // decimation and second group, the factor ratio and the high-rate path after the chain
    // contexts, those of the input rate and the frame figures after the rate plan.
    int32_t blockSizeExponent = 0;
    float processingRate = 1.0f;
    float plannedProcessingRate = 1.0f;
    // The block set-up's configuration flag: the chain runs its slots in parallel (more than one
    // processor, the multicore switch, block order 9 or more). The set-up writes it every block
    // (multiCoreLargeBlocks holds the same value under its other name), and the block
    // configuration takes its parallel processing from it.
    bool configurationFlag = false;
    // The input rate times the oversampling factor; 0.0 until the first block set-up writes it
    // (nothing reads it before then). The processor's own field table starts it at 0.0; a
    // shorter list of the processor's values gives 1.0, which is not followed.
    float oversampledRate = 0.0f;

private:
    // The conversion buffer's slot and its capacity in floats (see inputConversionBuffer).
    HeapSlot inputConversionSlot_;
    int32_t inputConversionCapacity_ = 0;

public:
    // The phase (0 or 1) of framework A's block submission (FrameworkAFeed), a value its feed
    // reads and writes with every call: it picks which of the two frame exchange values the call
    // writes, and the second call of each pair queues the frame. 0 after construction.
    int32_t submitPhaseA = 0;
    std::atomic<bool> blockSetupPending{true};
    float inverseProcessingRate = 1.0f;
    // Change memories: -1 matches no real input.
    float lastQuality = -1.0f;
    int32_t lastBlockSizeExponent = -1;
    bool lastSmallBlocks = false;
    // Mode flags 1 to 4: the ninth stage in its first kind or in another, and the sixteenth stage
    // the same, from setup B's stage states. The mode step (updateModeFlags) writes them before
    // every block; the block configuration reads them.
    bool stage09Primary = false;
    bool stage09Secondary = false;
    bool stage16Primary = false;
    bool stage16Secondary = false;
    int32_t oversampling = 1;
    // The set-up's copy of setup B's high-path switch, and the main share of the composite
    // signal (1 less the shares of RDS, pilot and subcarriers in play). The set-up writes both
    // every block (highPathFlag and optionalBlocksFactor hold the same values under their other
    // names); the block configuration takes its high-path flag and linked stage from the copy and
    // its main level and shares from the value.
    bool setupFlagCopy = false;
    float configurationValue = 1.0f;
    int32_t latencySamples = 2;
    int32_t coreLatencySamples = 2;
    int32_t blockFrames = 0;
    int32_t hopFrames = 0;
    int32_t hopFramesOut = 0;
    int32_t planTailFrames = 0;
    int32_t planFrames = 0;
    int32_t planHopFrames = 0;
    int32_t planHopFramesOut = 0;
    // The block runs at its own rate (the block size's frames equal the frames at the processing
    // rate). The set-up writes it every block. The settings passes are said to read it for the
    // state of their items, but the settings tree's own account of the processor fields its
    // pages and passes touch does not list it, and no page or item names it, so nothing of this
    // edition reads it.
    bool nativeBlockRate = true;
    // The oversampled rate's second copy (the scaled rate of framework B's FM rings): the set-up
    // writes it every block and hands it to the capture blocks as their fourth rate.
    float coreRate = 44100.0f;
    // The block set-up's remaining flags and figures, written by it on the processing thread
    // (or the attaching thread before the processing starts) like the fields above: a held
    // composite stage is active, a composite stage is released, a composite section runs on the
    // high-rate path, RDS runs at the high rate, and the flag the set-up always clears.
    bool heldStageActive = false;
    bool stageRelease = false;
    bool compositeHighRateAny = false;
    bool rdsAtHighRate = false;
    bool clearedStageFlag = false;
    // The pipeline's latency (input samples, at least 2), and the latency counter that the set-up
    // restarts (0) when the hub asks for it. Nothing of this edition counts it on.
    int32_t totalLatency = 2;
    int32_t latencyResetCounter = 0;
    // The rest of the block set-up's results, written by it like the fields above: the overlap at
    // the reduced rate and the second copies of both overlaps, the samples of one hop over all
    // channels at the processing rate and at the input rate, the block latency's second copy, a
    // held composite stage that forces the host return target, the main channel's boost in use,
    // the composite on the high-rate path at four times the processing rate, setup B's high-path
    // switch, and the reduced rate over the processing rate.
    int32_t auxOverlap = 0;
    int32_t auxOverlap2 = 0;
    int32_t baseOverlap2 = 0;
    int32_t hopSamples = 0;
    int32_t hopInputSamples = 0;
    int32_t latencySamplesCopy = 2;
    bool forceReturnTarget = false;
    bool mainBoostOn = false;
    bool compositeHighRate4x = false;
    bool highPathFlag = false;
    float reducedRateRatio = 1.0f;
    // The links the processing setups read (the second also framework B's) and a further link
    // handed to framework B. Nothing in this edition sets them: they stay null.
    void* setupLinkA = nullptr;
    void* setupLinkB = nullptr;
    void* frameworkBLink = nullptr;

private:
    AlignedPtr<FftBandpass> scaAudioFilters_[2];
    AlignedPtr<FftLowpass> scaBandFilters_[2];
    std::unique_ptr<NetworkAdapterList> networkAdapters_;
    std::unique_ptr<StftGeometry> blockGeometry_;
    std::unique_ptr<StftGeometry> planGeometry_;
    // Framework A's companion record, the block descriptor its feed cuts the low latency blocks
    // by: made with framework A (createFrameworkA) and freed with it; null without it.
    std::unique_ptr<StftGeometry> geometryA_;
    std::unique_ptr<BlockTimerRecord> timerRecord_;
    // Framework A's two timer records: null while framework A is not built.
    std::unique_ptr<BlockTimerRecord> timerRecordsA_[2];
    // The input synchronisation in use (InputSync.h): the construction points it at inputSync_;
    // the settings passes and the engine reach its settings head through it. The head's active
    // flag is a read-out of the resampler's enabled flag (both 0 after construction; driftStep
    // sets both per block), which the engine's reports also write: the feed goes by the enabled
    // flag alone.
    InputSync* inputSyncActive_ = nullptr;
    // "Synchronize input 2 to output sound cards": the second input's settings head, which the
    // sound-card engine's device step copies into its own resampler.
    std::unique_ptr<SyncSettings> input2Sync_;
    // The input's synchronisation object with its rings (64-byte aligned; null after the
    // allocation message when its storage could not be had).
    AlignedPtr<InputSync> inputSync_;

public:
    // The values the block driver last took from denormalNoiseB (once per frame, added to each of
    // its samples) and framework A's feed from denormalNoiseA (once per frame, its frame's value).
    // Processing thread and the engine's attach thread respectively; 0.0 after construction.
    float noiseSampleB = 0.0f;
    float noiseSampleA = 0.0f;

private:
    // The drift step's work buffer (see resampleBuffer, beside its capacity and fill).
    AlignedFloats resampleBuffer_;

public:
    int32_t resampleBufferCapacity = 0;
    int32_t resampleBufferFill = 0;
    // Where in the work buffer (in samples) the drift feed stores its first frame: frame i goes
    // to resampleBuffer + resamplerOutputOffset + i x channels, and the per-sample step runs on it
    // there. 0 after construction, and driftStep sets it to 0 before every feed. Processing thread.
    int32_t resamplerOutputOffset = 0;
    // The restart request of the processing path (set after construction): the engine's attach
    // sets it for the pre-roll (its reconfigure request, AudioRoad::requestReconfigure), and the
    // next per-block step turns it into the runner's restart flag and clears it
    // (InstanceRunner::Modify_samples).
    std::atomic<bool> restartRequested{true};

private:
    AlignedPtr<MpxPowerMeter> powerMeter_;
    // The analysis block (null when its storage could not be had, after the allocation message).
    AlignedPtr<AnalysisBlock> analysisBlock_;

public:
    // The two further values of the backup input that the engine's device step hands on with its
    // threshold and silence time; no setting item edits them.
    float input2BackupParamA = 1.0f;
    float input2BackupParamB = 0.1f;

private:
    // Framework A's chain context reads the placements from entry 14 on.
    class OffsetPlacements : public PlacementSource {
    public:
        OffsetPlacements(const PlacementSource& table, int first) : table_(table), first_(first) {}
        bool placement(int entry, CpuPlacement& out) const override { return table_.placement(first_ + entry, out); }

    private:
        const PlacementSource& table_;
        int first_;
    };
    OffsetPlacements frameworkAPlacements_{*this, TargetSlots::kFrameworkAFirst};
    // Framework B's chain context (null when its storage could not be had) and framework A's
    // (null unless framework A is built). A context's threads and teardown reach setup B and the
    // frameworks' pools, declared after it: the teardown and an unwinding construction
    // (WorkStop) release both contexts before them.
    std::unique_ptr<ChainContext> chainContextB_;
    std::unique_ptr<ChainContext> chainContextA_;

public:
    // The per-block set-up's state after the chain contexts: the output scope's choice, the
    // change memories of decimation and second group, the factor ratio, the block driver's run
    // word, the input gains and the high-rate path.
    // Which output scope the settings pages show: the FM output's while set, the normal output's
    // otherwise. The block set-up writes it every block (the FM output is wanted).
    std::atomic<bool> fmWaveActive{false};
    int32_t lastDecimation = -1;
    int32_t lastPlanTailFrames = -1;
    // Mode flags 5 and 6: the band-limit filter's low-cut boost (its corner above 1 Hz) and the
    // low-cut condition of its high-pass mode. The mode step writes them before every block; the
    // set-up (the filter's high-pass switch), the block configuration and the chain snapshot
    // read them.
    bool stage20Boost = false;
    bool stage20Mode = false;
    int32_t rateFactorShare = 1;
    // A word of the per-block step (0): the block driver of this edition keeps its block state in
    // the block plan and the processing state, so nothing reads or writes it after construction.
    int32_t blockRunWord = 0;
    // The gains of input 1's first and second channel, both from settings.input1Gain: a balance
    // above 1 multiplies the second by it (at most 2), one below 1 divides the first by it (at
    // least 0.5). updateModeFlags works them out every block; the block hand-over reads them on
    // the engine's service thread (the engine link's inputGainLeft and inputGainRight), so a gain
    // or balance change reaches the input at the block after the commit, as it reaches the
    // recording.
    std::atomic<float> effectiveInputGains[2] = {1.0f, 1.0f};
    bool highRatePath = false;

private:
    std::unique_ptr<TimingStats> frameTiming_;

public:
    // Thread placements as the settings give them; commitSettings puts them in force.
    // Both tables are held in the processor rather than in storage of their own: the placements
    // in force are read by the chain, engine and GUI threads while the settings side commits, so
    // they are one seqlock record that a commit publishes whole and a reader takes whole (never
    // half of one commit and half of the next), and neither table is an allocation that could
    // fail while the instance is built. The hub reaches entry 22 of the placements in force
    // through its output targets (outputTargets, this processor), so it too reads a consistent copy.
    TargetSlots placementSettings;

private:
    SeqlockValue<TargetSlots> activePlacements_;
    std::unique_ptr<DisplayCapture> displayCapture_;
    InstanceProcessingSetupB::Owner setupB_;

public:
    // The rate plan of the block set-up and the inputs it was derived from, which every set-up
    // compares with its own (-1: derived anew by the first block).
    float planRate = -1.0f;
    int32_t planRateFrames = -1;
    int32_t planBlockExponent = -1;
    // The working rate the plan was derived from: the input rate halved or quartered at 63 kHz
    // and above. The capture length (updateCaptureLength) is four seconds of it, and that runs on
    // the settings side while the processing thread's set-up writes it.
    std::atomic<float> planWorkingRate{-1.0f};
    float planMinimumRate = -1.0f;
    bool planReduce = false;
    // The rate the curve editors draw their frequency axes at: the working rate of the last
    // block set-up (-1 until one ran), which the GUI thread reads while the processing thread's
    // set-up writes it. A value of its own beside the plan's cache, which only the set-up's
    // comparison and the capture length go by.
    std::atomic<float> displaySampleRate{-1.0f};
    // The change memories of the input rate and the three frame figures of the hop computation
    // (-1: the first block computes them anew).
    float lastInputRate = -1.0f;
    int32_t lastHopBase = -1;
    int32_t lastPlanFrames = -1;
    int32_t lastBlockFrames = -1;
    // The block's mode flag, which the block set-up derives anew for every block; false after
    // construction.
    bool blockModeFlag = false;

private:
    AlignedPtr<FftBandpass> bandFilters_[4];
    AlignedPtr<FftBandpass> fifthBandFilter_;

public:
    // --- what follows the band filters: per-block values, decoder settings, chain slots ---
    //
    // The construction sets them right after the band filters' pass bands (setBandFilterDefaults).

    // The block set-up divides the power meter's rate by it; nothing but the construction writes it.
    int32_t powerMeterRateDivisor = 1;
    // "Show deprecated settings" as the settings commit last wrote it (off after construction):
    // the items ask the model for it when they work out whether they are shown, and the model
    // asks here. Any thread reads it.
    std::atomic<bool> showDeprecatedSettings{false};
    bool configOptionFlag = false;
    // The three per-block factors: the composite gains (first, second, trim) that both per-block
    // snapshots (snapshotBlockConfig and snapshotBlockConfigA, through
    // BlockDriver::fillBlockConfig) recompute and copy into the snapshot record. 1.0 each until a
    // snapshot is made.
    float blockFactorA = 1.0f;
    float blockFactorB = 1.0f;
    float blockFactorC = 1.0f;
    // The settings of the two FM analysers, which the runner's per-block step runs on inputs
    // sampled above 120,000 Hz (FmAnalyserStep): the first analyser on (the condition of both)
    // and, alone, writing its audio into the block; a configuration word of the block
    // configuration; the first analyser's source (1 the main input, else the second); the monitor
    // mode (0 stereo, 1 the difference, 2 the difference in quadrature); the first analyser's pilot
    // offset (samples); the second analyser on, its source and pilot offset; with both analysers
    // the one that writes; both analysers. The analysers' settings section has no page and its
    // settings no items, so nothing switches them on: they keep these values.
    std::atomic<bool> mpxDecodeEnabled{false};
    bool mpxDecodeWritesBlock = true;
    int32_t mpxDecodeOption = 0;
    int32_t mpxDecodeInput = 1;
    int32_t mpxDecodeMode = 0;
    float mpxSubcarrierDelay = 0.0f;
    bool mpxDecode2Enabled = false;
    int32_t mpxDecode2Input = 2;
    float mpxSubcarrierDelay2 = 0.0f;
    int32_t mpxDecodeOutputIndex = 0;
    bool mpxDecodeBoth = false;
    // The high-rate input path's mark: set by the runner's per-block step for a block on which an
    // FM analyser that is on and writes its audio ran (cleared for every other block): the
    // block's input is then the analyser's, filtered and captured already, and the per-sample
    // step leaves the input tilt out; the block configuration carries it as highRateInputPath. A
    // block the analysers ran on without writing keeps its input, which the per-sample step tilts
    // and captures as any other. Processing thread.
    bool mpxDecodedBlock = false;
    // The requested chain slots of framework B (the CPU page's thread count, 0..7, written by the
    // settings commit) and of framework A (nothing but the construction writes it): the settings
    // side's alone. commitSettings copies both into the counts in force (activeChainSlotsB and
    // activeChainSlotsA), which are what the processing thread, framework A's feed and the engine
    // read, so no other thread reads these while the settings side writes them.
    int32_t chainSlotsB = 1;
    int32_t chainSlotsA = 1;

private:
    // The chain bodies the frameworks run (framework B's when the owner gives none): declared
    // before their frameworks, which run them until they stop.
    std::unique_ptr<ChainBody> ownBody_;
    std::unique_ptr<ChainBody> bodyA_;
    // Null when its storage could not be had (see hasFrameworkB).
    std::unique_ptr<FrameworkB> frameworkB_;
    std::unique_ptr<FrameworkA> frameworkA_;
    AlignedFloats frameExchange_;
    // The record made in that storage (null with it).
    FrameSlots* frameSlots_ = nullptr;

public:
    // --- after the frame exchange: the derived mode flags, the path gates, the block count,
    // framework A's block settings (its geometry's size exponent, clamped to 7..8, and overlap
    // mode), the driver's switch and mode flags 7 to 9 ---

    // Fifteen of the eighteen mode flags derived from setup B's state (all false after
    // construction); the other three are mode flags 7 to 9 below. The mode step names every flag
    // it derives (modeFields, and the nine mode flags at their places), but no account of the
    // layout says which of them fills which of these fifteen, so nothing writes them.
    bool derivedModeFlags[15] = {};
    // The three path gates of the per-block code (mode fields, set-up, block configuration):
    // each lets stages of setup B through. On from the construction; nothing writes them.
    bool setupBGates[3] = {true, true, true};
    // The per-block step's count of blocks that an I/O exchange has still to consume (0): this
    // edition's engine takes each block through its own hand-over, so nothing counts here.
    int32_t pendingBlocks = 0;
    int32_t frameworkABlockExponent = 8;
    int32_t frameworkAOverlapMode = 1;
    // A switch of the per-block driver, on from the construction. The driver is given it to read,
    // but no account of the driver says what it switches, so nothing reads it: the driver runs as
    // with the switch on.
    bool driverSwitch = true;
    // Mode flags 7 to 9 (the three derived mode flags that the fifteen above leave): the second composite section alone, the composite hold and the host
    // return override engaged. The mode step writes them before every block; the per-block step
    // (the state's monitor flags, the normal output's source) and the set-up (the held stages,
    // the applied hold, the snapshot value's override) read them, and the block configuration.
    bool outputModeFlag = false;
    bool compositeHold = false;
    bool hostReturnTargetSet = false;
    // The per-block gain: the pre-amplifier gain (a factor, 1.0 from the construction) as the
    // mode step last copied it from the block's settings; the chain settings snapshot takes the
    // chain's pre-amplifier from here, so a new value reaches the chain with the next block.
    float blockGain = 1.0f;

    // owner: the model that holds the processor (not used by it); start: the start record (null:
    // instance 0, no engine record, option 0); body and outputs: framework B's chain body and
    // collect outputs (null: the Zidud_OZ chain body B, normal output only). All must outlive the
    // processor. The model passes owner and start only, as the processor is described with; body
    // and outputs are the tests' seam, through which they run framework B with a chain body and
    // outputs of their own, and default to what the model's processor gets. Throws std::bad_alloc or std::system_error when a part cannot be had; nothing is
    // left running or allocated then.
    explicit InstanceProcessor(Model* owner = nullptr, const InstanceStartInfo* start = nullptr,
                               ChainBody* body = nullptr, CollectOutputs* outputs = nullptr);
    // Stops framework B, then framework A (their threads joined) before anything is released,
    // then releases in the fixed order: conversion buffer and hub connections reset, display
    // capture, filter blocks, the chain contexts, adapter list, tilt filters, geometries, band
    // filters, FFT context, user paths, timing, frame exchange, setup B, drift resampler, the
    // frameworks, hub, state, scratch; the base part last.
    ~InstanceProcessor() override;
    InstanceProcessor(const InstanceProcessor&) = delete;
    InstanceProcessor& operator=(const InstanceProcessor&) = delete;

    // --- the processor's own operations ---

    // The number of network adapters (the first call reads them from the system).
    int32_t networkAdapterCount() override;
    // Adapter entry index; outside the list "Invalid index", "0.0.0.0", "::0", -1; without the
    // list three empty texts and -1.
    NetworkAdapterEntry networkAdapterEntry(int32_t index) override;
    // A view's redraw preparation: the display capture frees idle rings for the view.
    void prepareRedraw(int view) override;
    // Builds framework A (three chain slots, its threads started), its chain context (placements
    // from entry 14 on) and its geometry record, linked to the hub. The construction runs it only
    // while frameworkAEnabled is set and restrictedIo is clear. An allocation that fails writes
    // the allocation message and leaves its member empty (framework A too when its context or
    // body is missing); any other failure throws as the constructor does, with nothing of
    // framework A left. Not twice.
    void createFrameworkA();
    // The pre-roll's feed of framework A: one channel value per call (FrameworkAFeed); the first
    // call makes framework A's block configuration from plan, the block set-up's last one. Nothing
    // without framework A. True when framework A is stopping. The engine's attach thread only.
    bool feedFrameworkA(float inputRate, float rate, bool first, const BlockPlan& plan);
    // Framework A's settings capture: fills framework A's block configuration (the record its
    // chain context publishes) by framework B's member rules from the same state, then lays
    // framework A's own values on top (its three cleared flags set, no parallel processing, the
    // short-block and boost stages counted at any block order, none of the long-block,
    // level-set or paired stages, no rate correction at unity control ratio, no linked stage,
    // ratio control, armed display or high path, either composite stage releasing, the stage
    // release on and the heavy processing blocked from the fourth level). Like framework B's
    // snapshot it applies the composite hold (setupFactorSelect) and leaves the three composite
    // gains on the processor (blockFactorA..C). plan is the block set-up's last one: the rate
    // divisor, the main boost, the high path and the forced return target it holds are the
    // set-up's terms that framework B's rules read, and the block driver, not the processor,
    // keeps them. Framework A's feed only, when it lays the geometry down (the engine's attach
    // thread, before the series' first frame).
    void snapshotBlockConfigA(BlockConfigA& out, const BlockPlan& plan);
    // Framework B's block configuration of the set-up step (see BlockConfig), made from the
    // set-up's plan and mode fields, the processor's options and setup B's stage switches;
    // geometry gives only its order (the stage that needs long blocks). It first applies the
    // composite hold of the mode fields (setupFactorSelect) and leaves the composite gains on the
    // processor as well (blockFactorA..C); it writes framework B's two FM ring requests from the
    // record's two composite flags. The two int32 arguments have no effect. Reads no setting; the
    // block driver's set-up step calls it right after its prepareBlock. plan is that set-up's
    // plan: the rate divisor, the parallel processing, the main boost, the high path and the
    // forced return target are terms of the set-up that the block driver keeps, not the
    // processor (as for snapshotBlockConfigA).
    void snapshotBlockConfig(BlockConfig& out, const StftGeometry& geometry, int32_t unusedA, int32_t unusedB,
                             const BlockPlan& plan);
    // Does nothing.
    void emptyHook() override {}

    // --- after the frame exchange: the data folders, the noise sources, the schedule table and
    // the instance number ---

    // The instance's data, upload and TLS folders: terminated texts of at most 254 characters
    // (updateDataPaths never lets one grow beyond) in fields of 256.
    char dataFolder[kPathChars + 1] = {};
    char uploadFolder[kPathChars + 1] = {};
    char tlsFolder[kPathChars + 1] = {};

    DenormalNoise denormalNoiseA;
    DenormalNoise denormalNoiseB;
    // The weekly schedule of settings files: cleared, then its table rebuilt once by the
    // construction. The settings pages write its rows and rebuild it (through the model); the
    // scheduler thread reads it once a second (through the model, the thread's host).
    Scheduler scheduler;
    // The polled settings file, as the all-settings page's polling items set it (the shell
    // settings hand them over at every settings commit, setPolling); the scheduler thread reads
    // them once a second (through the model, the thread's host). Off, with no path, after
    // construction. The path has a lock of its own: a text cannot be read while it is written.
    // These three are the polling items' members (NOSAVEPARAM_PollKpsFileName,
    // NOSAVEPARAM_PollKpsFileEnabled, NOSAVEPARAM_PollKpsFileLoadAll): their start values (no
    // path, off, without configuration) are these initialisers, and the processing defaults turn
    // polling off once more (setupProcessingA), so the settings defaults do not set them again.
    static constexpr std::size_t kPollPathChars = 256;
    std::atomic<bool> pollFileEnabled{false};
    std::atomic<bool> pollIncludesConfiguration{false};
    // Sets the three: polling enabled, the path, and whether the file brings configuration too.
    // A path longer than kPollPathChars is refused, never cut (a cut path could name another
    // file): standard error says so and nothing is polled.
    void setPolling(bool enabled, const std::string& path, bool includesConfiguration);
    std::string pollFilePath() const;

private:
    mutable std::mutex pollPathMutex_;
    std::string pollFilePath_;

public:
    // The processing quality (0 at this point of the construction, then the setting "heavy
    // processing" by the defaults) sits between the schedule table and the instance number as
    // settings.quality, the published settings record's field, not as a member here: the block
    // set-up on the processing thread reads it while the settings commit writes it, and the
    // record's publication is what keeps a block from reading it half written (see
    // ProcessorSettings.h).

    // --- between the schedule table and the instance number: the scheduler's last entry, the
    // option pairs, the capture length and its lock ---

    // The schedule entry the scheduler thread applied last, and whether its file loaded (the
    // model hands them over from the thread). The polled settings file's settings are the
    // model's (Model), which polls the file.
    std::atomic<int32_t> lastScheduledEntry{-1};
    std::atomic<bool> lastScheduledLoadOk{false};
    // The two option pairs of framework B's composite options (BlockDriver::compositeOptionsFor):
    // the first emphasis curve takes optionValueSetting while optionValueOn is set; the band
    // shaper follows optionFlagSetting, whose pair value optionFlagValue nothing reads. No setting
    // of this edition writes them.
    bool optionValueOn = false;
    float optionValueSetting = 0.0f;
    bool optionFlagSetting = false;
    float optionFlagValue = 0.0f;
    // Capture length in frames and the frames counted since the capture restarted.
    std::atomic<int32_t> captureLength{kInitialCaptureLength};
    std::atomic<int32_t> captureProgress{kCaptureLocked};

private:
    // The values the threads other than the processing thread read, as committed: the owned
    // record, made with the drift resampler and setup B and deleted after setup B.
    // Mend of a fault: the commit rewrites the record while the draw thread, the tray and the
    // block driver read it, so a plain record could hand a reader half of one commit and half
    // of the next (a slice rate of one commit with the pacing switches of another). The record
    // is kept inside a seqlock that the commit publishes whole; a reader copies one commit.
    std::unique_ptr<SeqlockValue<CrossThreadSettings>> crossThreadSettings_;

public:
    int32_t instanceNumber = 0;

    // --- objects ---

    ProcessingState* processingState() { return processingState_.get(); }
    IoHub& ioHub() { return *ioHub_; }
    // Framework B and its chain context: each is missing when its storage could not be had at
    // construction (after the allocation message), and the instance then processes nothing (its
    // blocks come back silent). The reference accessors are for a processor that has them; every
    // reader that may meet one without asks first.
    bool hasFrameworkB() const { return frameworkB_ != nullptr; }
    bool hasChainContextB() const { return chainContextB_ != nullptr; }
    FrameworkB& frameworkB() { return *frameworkB_; }
    // Framework A, its chain context and geometry: null unless createFrameworkA ran.
    FrameworkA* frameworkA() { return frameworkA_.get(); }
    // The device side's restart of the stream (the engine's attach, through its reconfigure
    // request): sets restartRequested, and has each framework's block entry start its gathering
    // again at ring position 0 with its next frame (Framework::requestPositionReset). Any
    // thread; atomic stores only.
    void requestStreamRestart();
    ChainContext& chainContextB() { return *chainContextB_; }
    ChainContext* chainContextA() { return chainContextA_.get(); }
    InstanceProcessingSetupB& setupB() { return *setupB_; }
    const InstanceProcessingSetupB& setupB() const { return *setupB_; }
    DisplayCapture& displayCapture() { return *displayCapture_; }
    // The first input's drift resampler (null when its storage could not be had) and the
    // synchronisation records of the first and second input: the settings commit writes their
    // settings, the engine takes them and reports its ratio and active flag back into them. The
    // first input's record is the resampler's own control block, so it is null with it. The
    // resampler itself runs only in the resampling feed (driftStep, feedProcessingRings), which
    // the runner's resampling switch keeps off: the sound-card engine corrects the input's drift
    // on its own side.
    DriftResampler* driftResampler() { return inputSync_.get(); }
    ResamplerControl* resamplerControl() { return inputSyncActive_ != nullptr ? &inputSyncActive_->control : nullptr; }
    InputSync* inputSyncActive() { return inputSyncActive_; }
    ResamplerControl& input2ResamplerControl() { return *input2Sync_; }
    // The frame exchange block, through which the block driver hands frames to framework B
    // (values in, side values, output values) and framework A's feed hands its frames to
    // framework A (valuesA in and out, sideValuesA); null when its storage could not be had.
    FrameSlots* frameExchange() { return frameSlots_; }
    // The frame exchange block's storage, the instance's small record: 320 bytes on a 64-byte
    // boundary, not cleared (the caller clears it); null after "Memory allocation of size 320
    // failed.\n". The construction's thread only.
    static constexpr std::size_t kSmallRecordBytes = 320;
    static AlignedFloats allocateSmallRecord();
    // The FFT context: pair 0 with the 1,052,800-byte scratch area (cleared; none when it could
    // not be had), pairs 1..6 without one; every pair with its own transform work buffer.
    const FftContext& fftContext(int pair) const { return fftContext_[pair]; }
    // The counter after work buffer i of the FFT context (i 0 to 5).
    int32_t fftWorkCounter(int i) const { return fftRecord_.work[i].counter; }
    // The GUI frame step's timing (frames measure from the processor's construction on).
    TimingStats& frameTiming() { return *frameTiming_; }
    // The five band filters and the two subcarrier audio filters (no stage runs them); null where
    // one could not be had.
    FftBandpass* bandFilter(int i) { return bandFilters_[i].get(); }
    FftBandpass* fifthBandFilter() { return fifthBandFilter_.get(); }
    FftBandpass* scaAudioFilter(int i) { return scaAudioFilters_[i].get(); }
    // The two subcarrier band low-passes (order 14, bound to FFT context pair 0); null when one
    // could not be built in full.
    FftLowpass* scaBandFilter(int i) { return scaBandFilters_[i].get(); }
    // The one-minute meter of the composite output (null when its storage could not be had: then
    // nothing is measured and the power history shows an empty minute): a frame block of the
    // processor with its own reset (the base's run state, the 64-bit sum and five 32-bit values
    // to 0, the rate -1.0 kept), made 64-byte aligned by the construction and owned by the
    // processor. It is kept beside the analysis block for what it measures: framework B's output
    // stage feeds it and the status publication reads its minute-long ring.
    MpxPowerMeter* powerMeter() { return powerMeter_.get(); }
    // The analysis block as the construction lays it out (AnalysisBlock), made right after the
    // low-pass blocks and before the tilt filters; null when its storage could not be had.
    AnalysisBlock* analysisBlock() { return analysisBlock_.get(); }
    // The display capture's delay bank, which framework B's output stage writes and aligns.
    DelayBank& delayBank();
    // Tilt filters 0 and 1 serve the input path, 2 framework B's output; null where one could not
    // be had (its path then passes untilted).
    TiltFilter* tiltFilter(int i) { return tiltFilters_[i].get(); }
    StftGeometry& blockGeometry() { return *blockGeometry_; }
    StftGeometry& planGeometry() { return *planGeometry_; }
    StftGeometry* geometryA() { return geometryA_.get(); }
    NetworkAdapterList& networkAdapters() { return *networkAdapters_; }
    // The per-block timer record (its start values; see BlockTimerRecord).
    BlockTimerRecord& timerRecord() { return *timerRecord_; }
    // Framework A's two timer records (i 0 or 1), of the same kind and start values: made with
    // framework A (createFrameworkA), null without it. Nothing of this edition reads them.
    BlockTimerRecord* timerRecordA(int i) { return timerRecordsA_[i].get(); }
    // The automatic self-test: framework B's self-test control (its switches, test type,
    // threshold and report folder come with the settings commit, its report with its writer
    // thread); framework B makes its checking and sending sides on their first need and runs them.
    // Only while framework B exists (hasFrameworkB).
    SelfTest& selfTest();

    // --- the per-block step's side (processing thread) ---

    // Feeds every sample of an interleaved block of `frames` frames (inputChannels each) to the
    // per-sample step, in order, with the set-up request on the very first sample only; the second
    // input (same layout, may be null) gives each sample its partner, else 0.0. Nothing for 0
    // frames. Without framework B or its chain context the block comes back silent.
    void runSamples(float* samples, float rate, bool setUp, int32_t frames, const float* secondInput);
    // Whether the first input's drift resampling is wanted: its control block's mode is 1 (on)
    // and the FM output or the normal output is active (the hub's switches of the two outputs
    // whose device fill steers the ratio). False without the resampler.
    bool driftResamplingWanted() const;
    // Once per block, first thing in runSamples and in feedProcessingRings (also for an empty
    // block): tells the display record whether drift resampling is wanted.
    void resampleDrift();
    // The input drift step, once per block just before the feed, while the runner's resampling
    // switch is on (rate: the block's rate; frames: its frame count). Sets the resampler's enabled
    // flag, and the control block's active flag as its read-out, to driftResamplingWanted() with
    // at least one frame; not active: returns frames.
    // Active: takes the fill of the FM output's device while that output is active, else the
    // normal output's (through the hub's slot table; a device that does not answer counts as on
    // target, 0.5), with that output's buffer size from the hub as the fill offset's scale, sets
    // the resampler's ratio (DriftResampler::setRatio at the nominal ratio 1: the processing runs
    // at the input's own rate), empties the work buffer and returns the frames the feed can read
    // after this block is appended: max(0, trunc((fill + min(room, frames) - halfLength) / step)
    // + 2), at most the work buffer's frames less its reserve. The processing thread: no heap
    // call. The work buffer is made once, at its largest, with the processor, and is never freed
    // and made again here for a count beyond its capacity (count + 32 frames, 8 bytes a frame
    // plus 256, with "Memory allocation of size %d failed.\n" on failure): that would be a heap
    // call, and its possible failure, on the audio path. A count beyond it is cut to the
    // buffer's frames less the reserve instead; the feed then reads fewer frames this block and
    // the ring holds the rest for the next.
    int32_t driftStep(float rate, int32_t frames);
    // The block front end. Direct mode, while the resampler's enabled flag is clear (or without a
    // resampler, or for a block of other than one or two channels): the block goes to runSamples
    // as it is, without a second input (tag 0), and holds the processed samples on return.
    // Resampling mode, while driftStep has enabled the resampler: appends the block's frames to
    // the resampler's ring from its write index on (in two runs at the ring's end, modulo 32,768;
    // a mono block into the left column), reads the ring at the resampler's step into the work
    // buffer (the frames the fill allows beyond the kernel's half-length, at most the buffer's
    // capacity), hands every frame read to the per-sample step, channel by channel, with the
    // set-up request on the first frame's channels only and no second-input sample (the ring
    // carries the main input alone), and clears the caller's block. A block of more than 32,768
    // frames is refused in resampling mode with a run-time check: nothing enters the ring,
    // nothing is read, and the block is cleared. Without framework B or its chain context the
    // block is cleared too. The processing thread: no heap call.
    void feedProcessingRings(float* samples, float rate, bool setUp, int32_t frames);
    // Clears the caller's block of `frames` frames (inputChannels each): a block the instance
    // cannot process comes back silent.
    void silenceBlock(float* samples, int32_t frames) const;
    // The per-sample step in use (DirectFrameStep until another is set; null restores it).
    void setSampleStep(SampleStep* step);
    SampleStep& sampleStep() { return *sampleStep_; }

    // The per-block step's conversion buffer and its capacity in floats (two per frame and
    // channel of the largest block it takes).
    float* inputConversionBuffer() { return static_cast<float*>(inputConversionSlot_.block); }
    int32_t inputConversionCapacity() const { return inputConversionCapacity_; }
    // Room for floats values: when the buffer holds fewer, the old buffer is released and its
    // slot cleared (free_and_clear), the new capacity stored and a cleared buffer of that many
    // floats made; otherwise nothing changes. A failed allocation throws std::bad_alloc after the
    // allocation message, with the slot null and the capacity 0. Not on the audio path (it
    // allocates): the constructor asks for kInputConversionFloats, so the per-block step, which
    // runs on the processing thread, never has to grow it and refuses a larger block instead.
    void reserveInputConversion(int32_t floats);
    // The work buffer of the input drift step, its capacity in stereo frames and the frames it
    // holds (the drift step empties it, the feed fills it). It is made with the resampler at its
    // largest rather than grown by the drift step when a block needs more: the step runs on the
    // processing thread, which never allocates. Its frames serve every step down to 0.5 input
    // frames per output frame (a full ring read at twice its rate), plus the reserve of 32; the
    // ratio update keeps the step within 1 +- (its deviation limits), far from that. Null, with
    // capacity 0, when the resampler or the buffer's storage could not be had: then the drift
    // step never turns resampling on.
    static constexpr int32_t kResampleReserveFrames = 32;
    static constexpr int32_t kResampleBufferFrames = 2 * 32768 + kResampleReserveFrames;
    float* resampleBuffer() { return resampleBuffer_.get(); }

    // The capture's length and progress lie before the instance number (captureLength,
    // captureProgress); the rate it is measured in is the rate plan's working rate.
    // After the settings tree is built and after every settings load: nothing while the pair is
    // locked (no block yet); then the capture restarts and covers four seconds at the plan's
    // working rate (48 kHz while none is set), at least 48,000 and at most 1,920,000 frames.
    void updateCaptureLength();
    // One frame handed to framework B: the progress moves on, up to the length.
    void advanceCaptureProgress();

    // Adds the seconds of a block whose input check failed to handOverFaultSeconds; when the sum
    // would exceed handOverFaultLimit it sets it to 0 instead and answers true (the input is to
    // be reset). No heap call, no wait.
    bool addHandOverFault(float seconds);
    // The display delays of the capture blocks the block driver writes (the six input buffers and
    // the delayed chain buffer), from the current block figures, after every block: the per-block
    // step's hook. The processing thread; nothing is allocated, nothing waits.
    void updateCaptureOffsets();

    // --- settings commit (settings thread) ---

    // Moves the settings values into the objects that use them, in one pass: the settings record
    // as one snapshot, the cross-thread record (meter rate, draw pacing from the display capture,
    // aux level), all 25 placements,
    // the chain-slot counts and the multicore switch, the hub's values (buffer sizes never
    // negative, NaN kept; input 2 and the low-latency output only while restrictedIo is clear;
    // the normal output's volume and its buffer watchdog's switch and thresholds).
    // Returns fmOutputEnabled.
    bool commitSettings();
    // The settings tree's pending-flag hook; does nothing.
    void onTreeFlag(int32_t) {}
    // Processing setup B's defaults again, the processing options (SetupOptions and the named
    // settings among them, the pre- and post-amplifier gains at 1.0), the hub's connections
    // reset, then the optional blocks' levels and the subcarrier bands' width, and the FM and
    // low-latency output buffers raised to 1.0 and 0.08 s when below 0.05 and 0.03.
    void setupProcessingA(int32_t unused = 1);
    // The CPU preset defaults of this machine (the two default routines on its preset table).
    void chooseDefaultCpuPresets(const CpuPresetInfo (&presets)[kCpuPresetCount]);

    // The values the other threads read, as committed.
    CrossThreadSettings crossThreadSettings() const
    {
        return crossThreadSettings_ ? crossThreadSettings_->load() : CrossThreadSettings{};
    }
    bool crossThreadSettings(CrossThreadSettings& out) const
    {
        return crossThreadSettings_ && crossThreadSettings_->tryLoad(out);
    }
    std::atomic<int32_t> activeChainSlotsB{1};
    std::atomic<int32_t> activeChainSlotsA{1};
    std::atomic<bool> activeAllowMulticore{true};
    // An entry of the placements in force, read entry by entry by the real-time threads.
    bool placement(int entry, CpuPlacement& out) const override;
    TargetSlots activePlacements() const { return activePlacements_.load(); }
    // Frames per second of the display capture's frame rate as committed (the model's screen
    // update rate; the runner's frame interval reads the display capture's own rate).
    float framesPerSecond() const;

    // --- settings values (the settings tree's commit hook writes them) ---

    // The settings side's record: the settings commit writes it, commitSettings publishes it as
    // one snapshot. The settings thread only (and the construction before it).
    ProcessorSettings settings;

    // The processing thread's copy of the published settings for the block it runs: renewed by
    // takeBlockSettings at every block set-up. The processing thread only (the engine's attach
    // before the processing runs).
    const ProcessorSettings& blockSettings() const { return blockSettings_; }
    // The snapshot last published into the block copy; in the rare case that publishes kept
    // overlapping the copy, the previous copy stays for this block. Never waits, never allocates.
    void takeBlockSettings();
    // A copy of the snapshot last published, for threads other than the processing thread; false
    // (out unchanged) in the same rare case. Never waits, never allocates.
    bool publishedSettings(ProcessorSettings& out) const { return publishedSettings_.tryLoad(out); }
    // Publishes the settings record as it stands (commitSettings does it first). Settings side.
    void publishSettings() { publishedSettings_.store(settings); }


    // The block set-up's further state of this edition: the channel count it plans for, the
    // input rate's reciprocal, the decimation, the per-block figures the block configuration
    // takes, the mode flags, and the change memory of the channel count. The construction's
    // defaults name these beside the start state above (the channel count before the latency
    // choice, the others among the rates and latencies), but the start state keeps the order of
    // the processor's later fields, which has no place for them; so they lie here, with the other
    // settings and state after the instance number, in the defaults' order among themselves.
    int32_t inputChannels = 2;
    float coreRateAlt = 1.0f;
    float inverseInputRate = 1.0f;
    int32_t rateFactor = 1;
    float optionalBlocksFactor = 1.0f;
    int32_t snapshotValue = 6;
    bool smallBlocks = false;
    bool multiCoreLargeBlocks = false;
    bool coreRateSelect = false;
    // The composite hold as the block configuration last applied it, which selects setup B's
    // factor in the mode fields (the set-up clears it on a changed frame plan unless the hold is
    // in force).
    bool setupFactorSelect = false;
    bool snapshotValueOverride = false;
    bool highRateOverrideEnabled = true;
    bool highRateOverride = true;
    // Strict heavy-processing blocking: with the heavy-processing level from 3 on it keeps the
    // automatic reduced-rate target's minimum at 16 kHz and reaches the configuration's rule. No
    // setting offers it.
    bool qualityOptionFlag = false;
    // The second input's VU/RU mode is on and the second input is in use (the mode step).
    bool input2VuruActive = false;
    // Thirteen further per-block mode flags, as the processor's layout counts them, false after
    // construction. As with derivedModeFlags, the mode step names every flag it derives, but no
    // account says which of them fills which of these thirteen, so nothing writes them.
    bool modeFlags[13] = {};
    int32_t lastInputChannels = -1;
    // A set-up input that no setting of this edition offers: only the standard rates (38,400,
    // 44,100, 48,000 Hz) as reduced rates.
    bool standardReducedRates = false;
    // The standard-rates flag with which the current rate plan was derived (the plan's other
    // inputs are planBlockExponent..planReduce).
    bool planStandardRates = false;
    // Setup B's step-set record is switched on, as the block set-up last copied it.
    bool switchRecordPEnabled = false;
    // The per-block mode fields (which chain stages are in play, the high-rate path, the host
    // return target, the composite signal's states, the input gains), as the last set-up's
    // updateModeFlags left them; and the two figures of the previous set-up's plan that they are
    // made from (its high-path rate, processingRate, and composite high-rate choice), which the
    // set-up stores only after the mode fields, so that the composite hold follows a change one
    // set-up late. The fields are the processor's, kept together in one record so that the rule
    // that writes them (ModeFlags::update) works on its inputs alone and can be checked apart;
    // the nine of them that are the processor's mode flags are copied out to their places
    // (stage09Primary .. hostReturnTargetSet), and the per-block code reads them there.
    ModeFlags modeFields;
    bool compositeHighRate = false;
    // The block set-up's mode step, after the geometry inputs are taken and before the rates are
    // planned: works out modeFields from the settings of this block (blockSettings), processing
    // setup B and the I/O hub, copies the nine mode flags out of them to their places and the
    // input gains into effectiveInputGains. Returns
    // whether a subcarrier is active (no caller needs it). The processing thread.
    bool updateModeFlags();
    // Options of the block configuration (snapshotBlockConfig) that no setting of this edition
    // offers: they keep their construction values, and the configuration carries them as they
    // stand. The main boost also reaches the plan's main-boost switch.
    bool option01 = false;
    int32_t option03 = 0;
    int32_t option04 = 0;
    bool option05 = true;
    bool option06 = true;
    float value07 = 3.5f;
    float value08 = 10.0f;
    bool option09 = true;
    bool option10 = false;
    int32_t value11 = 0;
    bool option12 = false;
    bool option13 = false;
    bool option14 = false;
    float value14 = 15.0f;
    bool option15 = false;
    float value15 = 0.0f;
    bool option16 = false;
    float value16 = 0.0f;
    bool meterOptionSetting = false;
    float mainBoost = 1.0f;
    // The mode fields' ratio control (its switch and ratio) and the composite gains' switch for
    // the first section alone; no setting offers them either.
    bool ratioControlSetting = false;
    float controlRatioSetting = 1.0f;
    bool gainsWithComposite = false;
    // The remaining mode-field options: the rate correction's offset, the fixed-stage choice, the
    // low-cut's extra term, the long-block option, stage 18's level, stage 17's option and the
    // composite's full-rate switch. They hold their construction values: no setting of this
    // edition writes them, and updateModeFlags reads them as they stand.
    float rateOffset = 0.0f;
    int32_t fixedStageSetting = 1;
    bool stage20PlusSetting = true;
    bool longBlockSetting = true;
    float level18Setting = 1.0f;
    bool option17Setting = true;
    bool fullRateSetting = false;
    // The two subcarrier switches, which the instance defaults (setupProcessingA) turn off with
    // the rest of the subcarrier settings; no setting of this edition turns them on, so
    // sca1Active and sca2Active stay off while they are.
    bool scaEnabled1 = false;
    bool scaEnabled2 = false;
    // The composite gains of the last block configuration are blockFactorA to blockFactorC, which
    // follow the band filters.
    // The run-time members are placed among the owners where the processor's layout puts them:
    // the hand-over's fault sums before the processor count's flag, the conversion buffer and
    // framework A's submission phase in the per-block set-up's start state, the noise samples,
    // the drift step's work buffer and the restart request after the resampler controls, the two
    // further backup values after the power meter, the input gains after the chain contexts.
    // The second input is left out of the per-sample step.
    bool secondInputExcluded = false;
    // The block the per-sample step works on holds audio a device captured (processing thread;
    // the runner sets it per block). The block driver notes it for every frame it submits, so that
    // the tone detector holds its decision over blocks that no input delivered.
    bool blockFromDevice = true;

    // --- state tables (set by the construction after the input members) ---

    // Setup B's source table, 81 entries of 1,024.0, and its 80 values, 0.0: the table's last
    // entry and the values are setup B's to take. No stage of this edition takes them, so they keep
    // their start values.
    static constexpr int kSetupBSourceEntries = 81;
    static constexpr int kSetupBSourceValues = 80;
    float setupBSourceTable[kSetupBSourceEntries] = {};
    float setupBSourceValues[kSetupBSourceValues] = {};
    // Ten state values (0.0) and a unit value (1.0).
    float stateValues[10] = {};
    float stateUnit = 1.0f;
    // A 2,048-byte state area, the three counters {0, 0, -1} and a 65,536-byte state area, all
    // cleared by the construction.
    static constexpr std::size_t kStateAreaBytes = 2048;
    static constexpr std::size_t kLargeStateAreaBytes = 65536;
    unsigned char stateArea[kStateAreaBytes] = {};
    int32_t stateCounters[3] = {0, 0, -1};
    unsigned char largeStateArea[kLargeStateAreaBytes] = {};

    // --- the instance's run state ---

    // The instance runs: set by every start of the runner (InstanceRunner::start, once the
    // scheduler thread follows its settings), cleared by the runner's stop when the runner runs
    // without the GUI (a GUI runner's stop leaves it for the next start). Clear after
    // construction. Any thread reads it.
    std::atomic<bool> instanceEnabled{false};

    // --- display and meter state ---

    // The deprecated-settings switch and the output scope's choice lie with the per-block values
    // (showDeprecatedSettings after the power meter's rate divisor, fmWaveActive after the chain
    // contexts).
    // The output level meter's step: fine (its over-range indication starts just above full scale)
    // while set, coarse (from 2.5 % above) otherwise. The block set-up writes it every block: set
    // while the chain processes, whose final limiter holds the output at full scale, clear while it
    // is bypassed and the input reaches the output unlimited. Set after construction.
    std::atomic<bool> meterFineSteps{true};
    // The block length of the processing in frames as the last block set-up planned it (the plan's
    // start length until a block ran), for the pages: half of it is the processing's latency.
    std::atomic<int32_t> plannedBlockLength{4096};

    // --- options ---

    // The path gates, the block count, framework A's block settings and the derived mode flags
    // lie after the frame exchange.
    // The enabling switch of setup B's FM and second modes (its fmMode and modeB): off from the
    // construction, and nothing of this edition turns it on, since no composite signal is
    // generated. The block's mode flags and the alternative cutoffs of the chain's low-pass follow
    // the two modes only while it is on.
    bool fmModesEnabled = false;
    // The processor's own condition of the composite mode of framework B's composite call (the
    // call's single-channel output at four times the base rate), beside fmModesEnabled and setup
    // B's FM mode with its stereo or RDS coder: cleared at construction, and nothing of this
    // edition sets it, so the composite call never runs in composite mode.
    bool compositeFlagA = false;
    // The last scheduled entry, the two option pairs and the capture length with its lock lie
    // between the schedule table and the instance number.
    // While set: no framework A, input 2 and the low-latency output stay off, framework B's
    // collect pass does not deliver to the normal output. Nothing sets it.
    bool restrictedIo = false;
    // The second mode switch: lets setup B's short-block switch into the mode fields; only the
    // mode-field update reads it, the construction clears it after the display capture is built,
    // and nothing sets it.
    bool updateFlagOption = false;
    // Lets the first high-frequency reconstruction record's switch into the block configuration.
    // No setting of this edition offers it, so nothing sets it and the configuration carries the
    // switch as off.
    bool highsStageGate = false;
    // Meter switches of the output stage (the one-minute MPX power meter). The block set-up
    // (BlockDriver::prepareBlock) derives mpxMeterOn from the mode step's composite flags and
    // setup B's coder switches, and the mode step (updateModeFlags) derives mpxMeterAltRate and
    // streamMeterBlocked from setup B's FM settings; the rules are the implementer's choice and are
    // told where they are computed. Off, the meter clears in every FM sub-block and latches the
    // alternative rate switch.
    // Framework B's output stage reads the four on its collect thread at the moment it feeds the
    // meter (through the framework's processor reference) and writes the latch there, while the
    // meter is off; the block set-up takes the meter's rate from the latch. Hence one atomic
    // byte each.
    std::atomic<bool> mpxMeterOn{false};
    std::atomic<bool> mpxMeterAltRate{false};
    std::atomic<bool> mpxMeterAltRateLatch{false};
    std::atomic<bool> streamMeterBlocked{false};
    // The output tilt stage on framework B's FM feed (with tilt filter 2). The FM output's tilt
    // correction has no settings item in this edition (the I/O page offers the input's alone),
    // so nothing sets the switch and the stage stays off; the block set-up hands it on all the
    // same.
    bool outputTiltOn = false;
    // The second input's tilt switch, beside its filter (tilt filter 1). Like the FM output's it
    // has no settings item (the I/O page's tilt settings are the main input's), so it stays off:
    // the construction's set-up clears it and nothing sets it.
    bool input2TiltOn = false;

    // The "higher level action mutex": an item's model operation runs under it (the model takes
    // it for the action, waiting at most 1000 ms), so that one higher-level action runs at a
    // time. The model's own description counts an action mutex among the model's members; the
    // processor's, which create it and give it its name and its place, are followed: it is the
    // instance's, and lives and goes with the processing object. Being an in-process mutex, it
    // holds no system handle for the destructor to close with the FFT context: it goes with the
    // other members, once no model can reach the processor. It is made after the hub's links,
    // before the FFT context; null until then (the model takes it only from a finished
    // processor).
    std::unique_ptr<CSimpleMutex> actionMutex;

    // --- end of construction ---

    int32_t modelStartValue = 0;
    // "Avoid screen tearing": while set the window copies each frame's damaged rows in one run
    // at full width (the page commit writes it, the window reads it through GuiProgram).
    std::atomic<bool> avoidScreenTearing{true};
    // The two draw-thread flags of the window's copy locked to ASIO
    // (CrossThreadSettings::waitForProcessing), read and written by the window's draw thread
    // alone (PaintRuns: startPacedCopy clears the first at the start of each copy,
    // pauseBeforeRun sets it): a wait of this copy for the buffer switch timed out (the copy's
    // other pauses sleep), and the next wait is the short one (1 ms, else 100 ms). Both clear
    // after construction.
    std::atomic<bool> asioWaitTimedOut{false};
    std::atomic<bool> drawWaitShort{false};

    // The data path of a user data folder and data name: the folder and "/" (when the folder is
    // not empty), then the name (kDefaultDataFolder when empty), each append stopping at 254
    // characters, then suffix.
    static std::string dataFolderPath(const std::string& userFolder, const std::string& name, const char* suffix);

private:
    // What follows are the processor's own workings rather than members of its layout (the polled
    // path's text is with its switches): the published settings record and the block's copy,
    // the per-sample steps, framework A's feed and the teardown guard. They come after the final
    // values so that every member of the layout keeps its place; the guard must be last anyway.
    void buildFirstMembers(const InstanceStartInfo* start);
    void createFftContext();
    void setDefaults();
    void setPlacementDefaults();
    void setStateDefaults();
    void buildBandFilters();
    // The members after the band filters: meter divisor, option flag, block factors, decoder
    // settings, the block's mode flag, one chain slot of each framework.
    void setBandFilterDefaults();
    void buildFilterBlocks();
    void updateDataPaths();
    void buildChainContextB();

    // Whether the placements that name none of the processors the program may use were told in
    // this run; the settings side only.
    bool placementsOutsideTold_ = false;
    // Tells, in one line and once a run, the entries put in force that name none of the allowed
    // processors (each such thread runs on any of those), while the placements are the user's
    // own ("CPU preferences" Manual).
    void tellPlacementsOutside();
    SeqlockValue<ProcessorSettings> publishedSettings_;
    ProcessorSettings blockSettings_;
    DirectFrameStep directStep_;
    SampleStep* sampleStep_ = &directStep_;
    FrameworkAFeed feedA_;
    // Declared last, so that it goes first when an exception leaves the construction: it stops
    // the frameworks' threads and releases the two chain contexts, whose threads and teardown
    // reach setup B and the pools declared after them, before the members go in the reverse of
    // their order. After the destructor has run it finds nothing left to do.
    struct WorkStop {
        InstanceProcessor& processor;
        ~WorkStop() { processor.stopWork(); }
    };
    void stopWork();
    WorkStop workStop_{*this};
};

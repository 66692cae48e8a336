#include "engine/instance/InstanceProcessor.h"

#include "engine/instance/AnalysisBlock.h"
#include "engine/instance/FirstInstanceValues.h"

#include "core/GuiRequests.h"
#include "core/RunTimeCheckLogger.h"
#include "core/TerminalText.h"
#include "core/UserPaths.h"
#include "audio_io/DriftResampler.h"
#include "dsp/chain/BlockConfig.h"
#include "dsp/chain/BlockConfigA.h"
#include "dsp/chain/FftBandpass.h"
#include "dsp/chain/FftLowpass.h"
#include "dsp/chain/TiltFilter.h"
#include "dsp/chain/VazurAzeRovede.h"
#include "engine/framework/ChainBodyA.h"
#include "engine/framework/ChainBodyB.h"
#include "dsp/spectral/SelfTest.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/FrameworkA.h"
#include "engine/framework/FrameworkB.h"
#include "engine/instance/BlockDriver.h"
#include "engine/instance/DisplayCapture.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/NetworkAdapterList.h"
#include "engine/instance/ProcessingState.h"
#include "engine/instance/RecordHelpers.h"
#include "audio_io/ResamplerControl.h"
#include "engine/framework/IoSlotTable.h"
#include "platform/AlignedAlloc.h"
#include "platform/CrtRandom.h"
#include "platform/OperatorLines.h"
#include "platform/RealFft.h"
#include "settings/CpuPresets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <new>

namespace {

// A T on the ordinary heap, or none after "Memory allocation of size %d failed.\n" on standard
// error when it cannot be had.
template <class T>
std::unique_ptr<T> orReport()
{
    try {
        return std::make_unique<T>();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "Memory allocation of size %d failed.\n", static_cast<int>(sizeof(T)));
        return nullptr;
    }
}

// Appends piece to text while the text holds fewer than 254 characters.
void appendBounded(std::string& text, const std::string& piece)
{
    constexpr std::size_t kLimit = InstanceProcessor::kPathChars - 1;
    if (text.size() >= kLimit)
        return;
    text.append(piece, 0, kLimit - text.size());
}

// A path text into its field, cut to the field's 255 characters and always terminated.
void storePath(char (&field)[InstanceProcessor::kPathChars + 1], const std::string& text)
{
    const std::size_t n = std::min(text.size(), InstanceProcessor::kPathChars);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

} // namespace

void InstanceProcessor::StateDelete::operator()(ProcessingState* state) const
{
    ProcessingState::destroy(state);
}

template <class T>
void InstanceProcessor::AlignedDelete<T>::operator()(T* object) const
{
    delete_aligned(object);
}

// --- construction --------------------------------------------------------------------------

InstanceProcessor::InstanceProcessor(Model* ownerModel, const InstanceStartInfo* start, ChainBody* body,
                                     CollectOutputs* outputs)
    : InstanceProcessorBase(ownerModel)
{
    // The first members, after the base part.
    buildFirstMembers(start);

    // Processing state, I/O hub, placements, framework B with its first threads.
    // A state whose storage cannot be had stays null after the allocation message and the
    // construction goes on: the instance then runs without read-out histories or level watch,
    // and every user of the state tests for it.
    // Mend of a fault: the hub is not left null when its storage cannot be had. After the
    // allocation message the construction ends here with std::bad_alloc, and the instance's start
    // is refused (the model gives the processor's storage back and lets the exception on). Every
    // road of the instance goes through the hub without a test for it: the processing defaults and
    // the settings commit right here, framework B's output stage with its switches and watchdogs,
    // the sound-card engine's attach and device step, the settings tree's I/O pages and the per-
    // block code from the first block on. Without its hub the instance could neither take input
    // nor deliver output, and a null hub in any one of those places would be a crash, not a
    // skipped step.
    processingState_.reset(ProcessingState::create());
    ioHub_ = std::make_unique<IoHub>(instanceNumber);
    placementSettings.fill(TargetSlots::kEntries, kBlankPlacement);
    TargetSlots blank;
    blank.fillAlt(TargetSlots::kEntries, kBlankPlacement);
    activePlacements_.store(blank);
    // Framework B starts without its chain context, which comes near the end of the construction
    // (buildChainContextB); its threads wait for their first block until then.
    Framework::Links links;
    if (body == nullptr) {
        ownBody_ = std::make_unique<ChainBodyB>();
        body = ownBody_.get();
    }
    links.body = body;
    links.outputs = outputs;
    // Framework B whose storage cannot be had is left missing (after the allocation message) and
    // the construction goes on: the steps that work on it skip it, and the instance then
    // processes nothing (runSamples, feedProcessingRings). An exception of its own construction
    // releases its storage and passes on.
    frameworkB_.reset(new (std::nothrow) FrameworkB(links));
    // The output stage reads the switches and keeps the watchdogs in the hub itself.
    if (frameworkB_)
        frameworkB_->hubState.store(ioHub_.get(), std::memory_order_release);
    input2Sync_ = std::make_unique<SyncSettings>();

    // Drift resampler, setup B, frame exchange, FFT context storage, frame timing.
    inputSync_.reset(new_aligned<InputSync>());
    inputSyncActive_ = inputSync_.get();
    // The drift step's work buffer at its largest (8 bytes a frame and 256 more); without the
    // resampler there is nothing to read into it.
    if (inputSync_)
        resampleBuffer_ = allocateFloatsOrNull(2 * std::size_t{kResampleBufferFrames} + 64, true);
    resampleBufferCapacity = resampleBuffer_ ? kResampleBufferFrames : 0;
    resampleBufferFill = 0;
    resamplerOutputOffset = 0;
    // The cross-thread record: option value 0.0, its switch on, meter rate 1.0; the first
    // commit completes it.
    crossThreadSettings_ = std::make_unique<SeqlockValue<CrossThreadSettings>>(CrossThreadSettings{});
    // Setup B's storage that cannot be had ends the construction here (std::bad_alloc) instead of
    // leaving a null record that the defaults pass and framework B's blocks would go through.
    setupB_ = InstanceProcessingSetupB::create();
    frameExchange_ = allocateSmallRecord();
    frameSlots_ = frameExchange_ ? new (frameExchange_.get()) FrameSlots{} : nullptr;
    // The FFT context's storage, seven pairs that createFftContext fills.
    fftContext_.reset(new FftContext[kFftPairs]);
    frameTiming_ = std::make_unique<TimingStats>();
    // The per-block step's conversion buffer is made here at its largest, so the step never
    // grows it on the audio path: rather than start null (capacity -1) and be made again by the
    // step whenever a block needs more, on the processing thread, which never allocates. The
    // largest block the runner hands the step (its block buffer's 32,768 samples) fits it twice
    // over, so no block the step would have grown the buffer for is refused.
    reserveInputConversion(kInputConversionFloats);

    // Hub links, FFT context, processing defaults, placements.
    // The hub's links: the processor's output-target records (its placements in force), the
    // engine-side instance record and its index.
    ioHub_->outputTargets = this;
    ioHub_->setEngine(start != nullptr ? start->engineInstanceRecord : nullptr);
    ioHub_->engineInstanceIndex = start != nullptr ? start->channel : -1;
    actionMutex = std::make_unique<CSimpleMutex>();
    highRateOverrideEnabled = true;
    highRateOverride = true;
    createFftContext();
    restartRequested.store(true, std::memory_order_relaxed);
    setupProcessingA(1);
    // The settings defaults, the thread placements, then the rate and the state tables that
    // follow them.
    setDefaults();
    setPlacementDefaults();
    setStateDefaults();

    // Band filters and their pass bands, the members after them, framework B's blocks.
    buildBandFilters();
    setBandFilterDefaults();
    if (frameworkB_)
        frameworkB_->createBlocks(fftContext_[2], &setupB_->bandShaper, &setupB_->emphasisTable,
                                  start != nullptr ? start->frameworkBOption : 0);
    // Options, filter blocks, display capture, first commit.
    chooseDefaultCpuPresets(processorInfo().cpuPresetTable);
    IoHub& hub = *ioHub_;
    settings.asioBlockSize = hub.asioBlockSize.load(std::memory_order_relaxed);
    settings.fmOutputBufferMs = hub.connectionBufferMs[0].load(std::memory_order_relaxed);
    settings.normalOutputBufferMs = hub.connectionBufferMs[4].load(std::memory_order_relaxed);
    settings.lowLatencyOutputBufferMs = hub.connectionBufferMs[1].load(std::memory_order_relaxed);
    settings.input2Enabled = hub.connectionEnabled[3].load(std::memory_order_relaxed);
    settings.normalOutputEnabled = hub.connectionEnabled[4].load(std::memory_order_relaxed);
    settings.lowLatencyOutputEnabled = hub.connectionEnabled[1].load(std::memory_order_relaxed);
    settings.fmOutputEnabled = hub.connectionEnabled[0].load(std::memory_order_relaxed);
    settings.normalOutputVolume = hub.deliveryGain[4].load(std::memory_order_relaxed);
    settings.normalOutputAutoRestart = hub.autoRestart[4].load(std::memory_order_relaxed);
    settings.normalOutputRestartBelow = hub.restartBelow[4].load(std::memory_order_relaxed);
    settings.normalOutputRestartAbove = hub.restartAbove[4].load(std::memory_order_relaxed);
    // The capture restarts from its full length; the counter past it says no block has been
    // processed yet.
    captureLength.store(kInitialCaptureLength, std::memory_order_relaxed);
    captureProgress.store(kCaptureLocked, std::memory_order_relaxed);
    // The first instance's construction brings the process-wide window state back to no show
    // request, shown and no popup, and sets the four process-wide values; the window of a later
    // instance keeps what the GUI left there. The settings section's own steps reset only the
    // window state; the four values belong to the same step of the full construction order
    // (window state first, then 0, 1, 1 and 3), so they are set here, right after it.
    if (instanceNumber == 0) {
        GuiRequests& requests = GuiRequests::process();
        requests.showRequest.store(0);
        requests.guiShown[0].store(true);
        requests.popupRequest.store(false);
        requests.popupId.front() = '\0';
        requests.popupId.back() = '\0';
        FirstInstanceValues::process().setForFirstInstance();
    }
    buildFilterBlocks();
    displayCapture_ = std::make_unique<DisplayCapture>(fftContext_.get());
    updateFlagOption = false;
    commitSettings();
    blockSettings_ = settings;

    // Adapter list, data paths, framework B's chain context, plan defaults.
    networkAdapters_ = std::make_unique<NetworkAdapterList>();
    updateDataPaths();
    buildChainContextB();
    // Framework A only while low latency is available process-wide (frameworkAEnabled) and not
    // disabled for this instance (restrictedIo, the same flag that keeps the low latency output
    // and input 2 off in the settings commit).
    if (frameworkAEnabled && !restrictedIo)
        createFrameworkA();
    // The fixed seed of the noise tables gives way to the time: what this thread draws from its
    // generator from here on differs from run to run.
    crt_srand(static_cast<uint32_t>(std::time(nullptr)));
    // Framework B's links to the hub and to setup B come last, once both are complete; a missing
    // framework B gets none.
    if (frameworkB_) {
        frameworkB_->ioHubLink.store(ioHub_.get(), std::memory_order_release);
        frameworkB_->setupBLink = setupB_.get();
        frameworkB_->setupLink = setupLinkB;
        frameworkB_->processorLink = frameworkBLink;
        frameworkB_->meterSwitchLinks = {&mpxMeterOn, &mpxMeterAltRate, &mpxMeterAltRateLatch, &streamMeterBlocked};
    }
    planRate = -1.0f;
    planRateFrames = -1;
    planBlockExponent = -1;
    planWorkingRate.store(-1.0f, std::memory_order_relaxed);
    planMinimumRate = -1.0f;
    planReduce = false;
    modelStartValue = 0;
    avoidScreenTearing.store(true, std::memory_order_relaxed);
    asioWaitTimedOut.store(false, std::memory_order_relaxed);
}

AlignedFloats InstanceProcessor::allocateSmallRecord()
{
    static_assert(kSmallRecordBytes == sizeof(FrameSlots));
    return allocateFloatsOrNull(kSmallRecordBytes / sizeof(float), false);
}

void InstanceProcessor::buildFirstMembers(const InstanceStartInfo* start)
{
    init_denormal_noise(denormalNoiseA);
    init_denormal_noise(denormalNoiseB);
    // The schedule table starts cleared (no rows, no events, nothing applied); its one rebuild
    // finds no row and leaves no event and no test row.
    scheduler.rebuildTable();
    settings.quality = 0;
    instanceNumber = start != nullptr ? start->instanceNumber : 0;
    scratchBufferA = allocateBytesOrNull(kScratchBytes, false);
    scratchBufferB = allocateBytesOrNull(kScratchBytes, false);
    if (start != nullptr && start->pathSources != nullptr)
        userPaths->setSources(*start->pathSources);
    userPaths->resolve(0, instanceNumber);
}

void InstanceProcessor::createFftContext()
{
    fftRecord_.scratch = allocateBytesOrNull(FftContext::kScratchBytes, true);
    // The work size is fixed when the program is built (maxFftWorkBytes), so every record gets
    // a buffer; the floor of 64 bytes only keeps an allocation of nothing out of the way.
    const std::size_t workFloats = std::max<std::size_t>(maxFftWorkBytes, 64) / sizeof(float) + 16;
    for (int i = 0; i < kFftPairs; ++i) {
        // Mend of a fault: a record left with a null work buffer makes every transform of the
        // blocks bound to it fall back on the one scratch of the process-wide set-up of its order
        // (RealFft, Dft::Scratch), which all instances and chain threads share; a second chain
        // thread transforming the same order at that moment takes a buffer from the heap on the
        // audio path, and with the heap exhausted the transform is skipped and the block goes on
        // with its samples read as a spectrum. A work buffer that cannot be had therefore ends the
        // construction (after the allocation message) instead of staying null.
        AlignedFloats& work = fftRecord_.workBuffer(i);
        work = allocateFloats(workFloats, true);
        if (i < kFftPairs - 1)
            fftRecord_.work[i].counter = 0;
        fftContext_[i].scratchArea = i == 0 ? fftRecord_.scratch.get() : nullptr;
        fftContext_[i].transformWork = work.get();
    }
}

void InstanceProcessor::setDefaults()
{
    settings.inputSampleRate = 44100;
    settings.screenUpdate = 1.0f;
    settings.input1Gain = settings.input2Gain = 1.0f;
    settings.blockSizeSetting = 12;
    settings.qualitySetting = 1.0f;
    // The polled settings file's path and switches come here among the settings values; they
    // are the processor's own members (pollFileEnabled, the path behind pollFilePath() and
    // pollIncludesConfiguration), no path and off from construction on.
    settings.bypass = false;
    settings.processAt38k = false;
    settings.processAt38kAutoTarget = true;
    settings.processAt38kTarget = 19000;
    settings.processPriority = 1;
    settings.processPriorityRtDesired = false;
    settings.allowMulticore = true;
    settings.displaySync = 1;
    settings.operatingMode = 1;
    settings.hideCpuHeavyMonitoring = true;
    settings.soundCardBufferRedundancy = true;
    settings.watchdogSoundcardEnable = settings.watchdogRestartEnable = settings.watchdogRestartSoundcardEnable = false;
    settings.autostartEnable = false;
    settings.autostartDelay = 0.0f;
    settings.input1GainBalance = 1.0f;
    // The processor count here is the physical core count: the account of these start values
    // names it the number of processor cores the start-up determines, the count the CPU presets
    // go by too (logical processors would count the sibling threads of a core twice); the shorter
    // account's "processor count" is that survey's. An unknown count (-1) counts as two or fewer.
    settings.screenUpdateAuto = processorInfo().physicalCoreCount <= 2;
    settings.cpuMultiple = true;
    settings.quality = 1;
}

void InstanceProcessor::setStateDefaults()
{
    coreRate = static_cast<float>(settings.inputSampleRate);

    // The state tables after the input members.
    std::fill(std::begin(setupBSourceTable), std::end(setupBSourceTable), 1024.0f);
    std::fill(std::begin(setupBSourceValues), std::end(setupBSourceValues), 0.0f);
    std::fill(std::begin(stateValues), std::end(stateValues), 0.0f);
    stateUnit = 1.0f;
    std::memset(stateArea, 0, sizeof(stateArea));
    stateCounters[0] = 0;
    stateCounters[1] = 0;
    stateCounters[2] = -1;
    std::memset(largeStateArea, 0, sizeof(largeStateArea));
}

void InstanceProcessor::setPlacementDefaults()
{
    for (int i = 0; i < TargetSlots::kEntries; ++i)
        placementSettings.entries[i] = defaultPlacement(i);
    activePlacements_.store(placementSettings);
    tellPlacementsOutside();
}

void InstanceProcessor::buildBandFilters()
{
    for (auto& filter : bandFilters_)
        filter.reset(new_aligned<FftBandpass>(fftContext_[0], FftBandpass::kOrder));
    fifthBandFilter_.reset(new_aligned<FftBandpass>(fftContext_[0], FftBandpass::kOrder));
    struct PassBand {
        float lower, upper;
    };
    static constexpr PassBand kPassBands[5] = {
        {54500.0f, 59500.0f}, {2175.0f, 2575.0f}, {2175.0f, 2575.0f}, {0.0f, 4750.0f}, {0.0f, 4750.0f}};
    FftBandpass* filters[5] = {bandFilters_[0].get(), bandFilters_[1].get(), bandFilters_[2].get(),
                                 bandFilters_[3].get(), fifthBandFilter_.get()};
    for (int i = 0; i < 5; ++i) {
        if (filters[i] == nullptr)
            continue;
        filters[i]->lowEdge = kPassBands[i].lower;
        filters[i]->highEdge = kPassBands[i].upper;
    }
}

void InstanceProcessor::setBandFilterDefaults()
{
    powerMeterRateDivisor = 1;
    configOptionFlag = false;
    blockFactorA = blockFactorB = blockFactorC = 1.0f;
    mpxDecodeEnabled.store(false, std::memory_order_relaxed);
    mpxDecodeWritesBlock = true;
    mpxDecodeOption = 0;
    mpxDecodeInput = 1;
    mpxDecodeMode = 0;
    mpxSubcarrierDelay = 0.0f;
    mpxDecode2Enabled = false;
    mpxDecode2Input = 2;
    mpxSubcarrierDelay2 = 0.0f;
    mpxDecodeOutputIndex = 0;
    mpxDecodeBoth = false;
    mpxDecodedBlock = false;
    blockModeFlag = false;
    // One chain slot of each framework, which the first settings commit puts in force.
    chainSlotsB = 1;
    chainSlotsA = 1;
}

void InstanceProcessor::buildFilterBlocks()
{
    blockGeometry_ = std::make_unique<StftGeometry>();
    planGeometry_ = std::make_unique<StftGeometry>();
    for (auto& filter : scaAudioFilters_)
        filter.reset(new_aligned<FftBandpass>(fftContext_[0], FftBandpass::kOrder));
    for (auto& filter : scaBandFilters_) {
        // A low-pass that could not be had, or whose buffers could not all be had (each reported),
        // is left null, and the block set-up passes it by; the instance is built without it. A
        // block kept with a buffer missing would fault in its own step, which checks only some of
        // them before it writes.
        filter.reset(new_aligned<FftLowpass>(14, 0, 0, 0, 0));
        if (!filter)
            continue;
        const FftLowpass& f = *filter;
        const float* const buffers[] = {f.spectrum,   f.inputHalf,  f.output,     f.historySource, f.historyRing,
                                        f.auxBufferA, f.fadeWindow, f.auxBufferB, f.auxBufferC};
        if (std::find(std::begin(buffers), std::end(buffers), nullptr) != std::end(buffers)) {
            filter.reset();
            continue;
        }
        filter->attachContext(fftContext_[0]);
    }
    // The meter that framework B's output stage feeds; without it (after the allocation message)
    // nothing is measured.
    powerMeter_.reset(new_aligned<MpxPowerMeter>());
    if (frameworkB_)
        frameworkB_->powerMeter.store(powerMeter_.get(), std::memory_order_release);
    // The analysis block and the timer record are made here too, though the settings section's
    // own list of objects (geometry, band filters, meter, tilt filters) has neither: the full
    // construction order puts the analysis block after the low-pass blocks and before the tilt
    // filters, and the closing steps put the timer record after the meter and before the tilt
    // filters. Between the meter and the tilt filters both orders hold.
    analysisBlock_.reset(new_aligned<AnalysisBlock>());
    timerRecord_ = std::make_unique<BlockTimerRecord>();
    // A tilt filter that could not be had is left null (after the allocation message): its path
    // passes untilted.
    for (auto& filter : tiltFilters_)
        filter.reset(new_aligned<TiltFilter>());
}

void InstanceProcessor::updateDataPaths()
{
    const int32_t logical = processorInfo().logicalProcessorCount;
    multiProcessor = logical != 1;
    const std::string folder = userPaths->userFolder();
    const std::string name = userPaths->dataName();
    // The upload and TLS paths are texts only: nothing creates the folders here or in the user
    // paths' resolve, since no part of this edition writes into them.
    storePath(uploadFolder, dataFolderPath(folder, name, ".upload/"));
    storePath(dataFolder, dataFolderPath(folder, name, ""));
    std::string tls(dataFolder, strnlen(dataFolder, kPathChars));
    appendBounded(tls, ".tls");
    storePath(tlsFolder, tls);
    blockSetupPending.store(true, std::memory_order_release);
}

std::string InstanceProcessor::dataFolderPath(const std::string& userFolder, const std::string& name,
                                              const char* suffix)
{
    std::string text;
    if (!userFolder.empty()) {
        text = userFolder.substr(0, std::min(userFolder.size(), kPathChars));
        appendBounded(text, "/");
    }
    appendBounded(text, name.empty() ? std::string(kDefaultDataFolder) : name);
    appendBounded(text, suffix);
    return text;
}

void InstanceProcessor::requestStreamRestart()
{
    restartRequested.store(true, std::memory_order_release);
    if (frameworkB_)
        frameworkB_->requestPositionReset();
    if (frameworkA_)
        frameworkA_->requestPositionReset();
}

void InstanceProcessor::createFrameworkA()
{
    if (frameworkA_)
        return;
    // An allocation that fails writes "Memory allocation of size %d failed.\n" (the aligned
    // storage of the framework and its context writes it itself, orReport the small records')
    // and leaves that member empty; the instance is built all the same, without what failed.
    // Every user of framework A's members tests them first.
    try {
        // The chain context comes before framework A, not after it: a framework is built linked
        // to its context (Framework::Links), which its collect thread and chain slots use from
        // their first moment, as framework B's do; a framework without one would have to be
        // linked later while its threads run.
        // The context's construction makes its low-pass blocks and its RDS sender on setup B's
        // settings.
        ChainContext::FrameworkBLinks contextLinks;
        contextLinks.setupB = setupB_.get();
        try {
            chainContextA_ = ChainContext::forFrameworkA(&frameworkAPlacements_, &contextLinks);
        } catch (const std::bad_alloc&) {
            chainContextA_.reset();
        }
        bodyA_ = orReport<ChainBodyA>();
        // Without its context or its body framework A is not built either: its threads would
        // reach through the missing one at their first block (a crash, where its own failed
        // allocation would only leave it empty).
        if (chainContextA_ && bodyA_) {
            Framework::Links links;
            links.context = chainContextA_.get();
            links.body = bodyA_.get();
            try {
                frameworkA_ = std::make_unique<FrameworkA>(links);
            } catch (const std::bad_alloc&) {
                frameworkA_.reset();
            }
        }
        if (frameworkA_) {
            // The two members the processor clears on the new framework: its heavy processing
            // block and its whole-block delivery switch (its feed sets both again for every
            // series).
            frameworkA_->heavyProcessingBlock = 0;
            frameworkA_->setOutputActive(false);
            frameworkA_->linkConnectionEnabled(&ioHub_->connectionEnabled[1]);
        }
        // Framework A's companion record, on the ordinary heap: every length -1, the rate -1.0,
        // no window block; its feed fills it for every block it cuts.
        geometryA_ = orReport<StftGeometry>();
        for (auto& record : timerRecordsA_)
            record = orReport<BlockTimerRecord>();
        // Its links to the hub and to setup B last.
        if (frameworkA_) {
            frameworkA_->ioHubLink.store(ioHub_.get(), std::memory_order_release);
            frameworkA_->setupBLink = setupB_.get();
        }
    } catch (...) {
        // Any other failure (a thread that cannot be started) ends the construction as the
        // constructor's own failures do, with nothing of framework A left.
        frameworkA_.reset();
        bodyA_.reset();
        chainContextA_.reset();
        geometryA_.reset();
        for (auto& record : timerRecordsA_)
            record.reset();
        throw;
    }
}

bool InstanceProcessor::feedFrameworkA(float inputRate, float rate, bool first, const BlockPlan& plan)
{
    return feedA_.feed(*this, plan, inputRate, rate, first);
}

void InstanceProcessor::snapshotBlockConfig(BlockConfig& out, const StftGeometry& geometry, int32_t, int32_t,
                                            const BlockPlan& plan)
{
    BlockDriver::fillBlockConfig(*this, plan, out, geometry.fftOrder);
    // The record's two composite flags are also framework B's FM ring requests: either one keeps
    // rings 0 and 1 gathered (the chain's composite call, the FM feed, its histories, meter and
    // tilt) while the FM output is off. Written at every set-up, so a request clears with its flag.
    ChainContext& context = chainContextB();
    context.fmRingRequests[0].store(out.compositeOnFlag, std::memory_order_relaxed);
    context.fmRingRequests[1].store(out.outputModeFlag, std::memory_order_relaxed);
}

void InstanceProcessor::snapshotBlockConfigA(BlockConfigA& out, const BlockPlan& plan)
{
    // Every member as framework B's snapshot makes it from the same state; the capture has no
    // geometry of its own, so nothing follows a block order.
    BlockDriver::fillBlockConfig(*this, plan, out, 0);
    // Framework A's own values on top, whatever the processor's state. The boost stage reads as
    // boost-only, and the release-any flag takes either composite stage without the hold terms
    // framework B applies; with equal frames at both rates under the boost or stage 15 the block
    // sizes count as the same.
    const ModeFlags& m = modeFields;
    std::fill(std::begin(out.clearedFlags), std::end(out.clearedFlags), true);
    out.parallelProcessing = false;
    out.sameBlockSize = (stage20Boost || m.stage15) && planGeometry().frameLength == blockGeometry().frameLength;
    out.stage25Long = false;
    out.stage25Medium = false;
    out.stage20BoostOnly = stage20Boost;
    out.stage15Short = false;
    out.stage15LongFixed = false;
    out.stage15LongFree = false;
    out.stage30 = false;
    out.stage31 = false;
    out.stage34A = false;
    out.stage34B = false;
    out.stage34C = false;
    out.stage35 = false;
    out.stage37On = false;
    out.stage37Off = false;
    out.stage38 = false;
    out.stage20Boost = false;
    out.longBlockOption = false;
    out.stage20Mode = false;
    out.option09 = false;
    out.stage21Linked = false;
    out.bs412Active = false;
    out.rateCorrection = 0.0f;
    out.controlRatio = 1.0f;
    out.linkedStage = false;
    out.ratioControl = false;
    out.displayArmed = false;
    out.highPathFlag = false;
    out.stageReleaseAny = out.compositeStageOn || out.secondStageOn;
    out.stageRelease = true;
    out.heavyProcessingBlock = FrameworkA::kHeavyProcessingBlock;
}

void InstanceProcessor::buildChainContextB()
{
    // The context (stage ring, slot 0's storage and second thread) is built once the display
    // capture's blocks it links to exist, and framework B gets it at once. A context whose
    // storage cannot be had is left missing (after the allocation message) and the construction
    // goes on: framework B without a context launches no block, and the instance processes
    // nothing (runSamples, feedProcessingRings). The context is stored only once it is complete:
    // an exception of its construction releases it, leaves chainContextB_ empty and passes on,
    // out of the instance's construction (its clean-up frees what was built before).
    std::unique_ptr<ChainContext> context = ChainContext::forFrameworkB(this);
    if (context == nullptr)
        return;
    // The context reads the capture blocks its chain body writes (set slots 2, 16, 17, 20 and 21
    // and the three display pairs 24..29) and, beside them, the set's other blocks through the
    // addresses of the display record's slots, and takes the capture's spare link (slot 19,
    // always empty).
    ChainContext::FrameworkBLinks links;
    links.setupB = setupB_.get();
    DisplayCapture& capture = *displayCapture_;
    for (std::size_t k = 0; k < std::size(ChainContext::kSetAddressSlots); ++k)
        links.setSlots[k] = capture.setSlotAddress(ChainContext::kSetAddressSlots[k]);
    for (std::size_t k = 0; k < std::size(ChainContext::kDisplayAddressSlots); ++k)
        links.displaySlots[k] = capture.slotAddress(ChainContext::kDisplayAddressSlots[k]);
    links.spareBlock = capture.slot(DisplayCapture::kEmptySlot);
    context->initFrameworkB(links);
    chainContextB_ = std::move(context);
    if (frameworkB_)
        frameworkB_->attachChainContext(chainContextB_.get());
}

// --- destruction ---------------------------------------------------------------------------

InstanceProcessor::~InstanceProcessor()
{
    // No thread may use an object when it goes: framework B stops first, then framework A.
    // Framework A stops whenever it exists: it is built only while the process-wide switch is
    // set, so the account that also asks for the switch gives the same, and a framework A left
    // running would be freed under its threads.
    if (frameworkB_)
        frameworkB_->stop();
    if (frameworkA_)
        frameworkA_->stop();
    free_and_clear(&inputConversionSlot_.block);
    // -1: no buffer at all, which a buffer of no floats is not.
    inputConversionCapacity_ = -1;
    ioHub_->resetConnectionDefaults();
    // Framework B's self-test runner and its buffer go with its threads stopped and before the
    // display capture; the rest of framework B stays until the end, as other objects still reach it.
    if (frameworkB_)
        frameworkB_->releaseSelfTest();
    displayCapture_.reset();
    scaAudioFilters_[0].reset();
    scaAudioFilters_[1].reset();
    scaBandFilters_[0].reset();
    scaBandFilters_[1].reset();
    // The meter goes with the other measuring blocks; framework B is stopped and no longer reads it.
    if (frameworkB_)
        frameworkB_->powerMeter.store(nullptr, std::memory_order_release);
    powerMeter_.reset();
    // This edition's analysis block is a measuring block too and goes right after the meter,
    // before the chain contexts; nothing else reaches it.
    analysisBlock_.reset();
    // With the measuring blocks gone, framework B's chain context goes, then framework A's; their
    // second threads end with them, while everything else they may still reach (the band filters,
    // the FFT context, the frame exchange, setup B, the frameworks' pools) stays until they are
    // gone: a context's RDS sender and low-pass settings point into setup B, and its slots'
    // difference monitors give the sample sets they hold back to the frameworks' pools as they go.
    chainContextB_.reset();
    chainContextA_.reset();
    // With the contexts gone nothing gives sets back to the slots' pools any more: each framework
    // frees, slot by slot, its slots' sample-set pools and table sets, which are its slots' own
    // (the chain bodies' banded blocks only work on the table sets, and no block runs now).
    if (frameworkA_)
        frameworkA_->releasePoolsAndTables();
    if (frameworkB_)
        frameworkB_->releasePoolsAndTables();
    networkAdapters_.reset();
    for (auto& filter : tiltFilters_)
        filter.reset();
    blockGeometry_.reset();
    planGeometry_.reset();
    geometryA_.reset();
    // This edition's block timer records go with the geometry records they are made beside;
    // only the per-block code, stopped by now, writes them.
    timerRecord_.reset();
    for (auto& record : timerRecordsA_)
        record.reset();
    for (auto& filter : bandFilters_)
        filter.reset();
    fifthBandFilter_.reset();
    resampleBuffer_.reset();
    resampleBufferCapacity = 0;
    // The FFT context: the seven work buffers, then the scratch area; then the action mutex is
    // closed, the user paths and the timing record deleted, and the context's storage last.
    for (int i = 0; i < kFftPairs; ++i) {
        fftContext_[i] = FftContext{};
        fftRecord_.workBuffer(i).reset();
    }
    fftRecord_.scratch.reset();
    if (actionMutex)
        actionMutex->close();
    userPaths.reset();
    frameTiming_.reset();
    fftContext_.reset();
    frameSlots_ = nullptr;
    frameExchange_.reset();
    setupB_.reset();
    crossThreadSettings_.reset();
    input2Sync_.reset();
    inputSyncActive_ = nullptr;
    inputSync_.reset();
    frameworkA_.reset();
    // Framework A's chain body goes right after framework A, which runs it.
    bodyA_.reset();
    frameworkB_.reset();
    // The hub's closing flag is raised just before the hub goes, for what still holds its address.
    ioHub_->closing.store(true, std::memory_order_release);
    ioHub_.reset();
    processingState_.reset();
    scratchBufferB.reset();
    scratchBufferA.reset();
    // The two placement tables are values of the processor rather than storage of their own, so
    // there is nothing to delete here; they go with the processor's members.
}

void InstanceProcessor::stopWork()
{
    // The same first steps as the destructor's, for an exception that leaves the construction;
    // after the destructor every pointer here is null.
    if (frameworkB_)
        frameworkB_->stop();
    if (frameworkA_)
        frameworkA_->stop();
    chainContextB_.reset();
    chainContextA_.reset();
}

// --- the processor's own operations ----------------------------------------------------------

int32_t InstanceProcessor::networkAdapterCount()
{
    // The list is built with the processor and goes in its teardown; without it there is nothing
    // to count.
    if (!networkAdapters_)
        return -1;
    return networkAdapters_->count();
}

NetworkAdapterEntry InstanceProcessor::networkAdapterEntry(int32_t index)
{
    if (!networkAdapters_)
        return NetworkAdapterEntry{"", "", "", -1};
    return networkAdapters_->entry(index);
}

DelayBank& InstanceProcessor::delayBank()
{
    return displayCapture_->delayBank();
}

void InstanceProcessor::prepareRedraw(int view)
{
    displayCapture_->releaseIdleBuffers(view);
}

// --- per-block step --------------------------------------------------------------------------

void InstanceProcessor::setSampleStep(SampleStep* step)
{
    sampleStep_ = step != nullptr ? step : &directStep_;
}

bool InstanceProcessor::driftResamplingWanted() const
{
    if (inputSyncActive_ == nullptr)
        return false;
    const IoHub& hub = *ioHub_;
    return inputSyncActive_->control.mode.load(std::memory_order_relaxed) == DriftControlBlock::kModeOn
           && (hub.active[IoHub::kFmOutput].load(std::memory_order_relaxed)
               || hub.active[IoHub::kNormalOutput].load(std::memory_order_relaxed));
}

// The account of the per-block drift step mirrors the condition into the display record from
// that step alone, which runs only while the runner's resampling switch is on; here every block
// tells the record, so what it holds follows the input's resampler whatever that switch says
// (nothing of the display reads the record's flag in this edition).
void InstanceProcessor::resampleDrift()
{
    displayCapture_->driftResamplingActive.store(driftResamplingWanted(), std::memory_order_relaxed);
}

int32_t InstanceProcessor::driftStep(float rate, int32_t frames)
{
    DriftResampler* resampler = inputSync_.get();
    if (resampler == nullptr)
        return frames;
    // Without its work buffer the resampler cannot be read: it stays off.
    const bool active = driftResamplingWanted() && frames >= 1 && resampleBuffer_ != nullptr;
    // The resampler's own flag decides the block's feed; the control block's active flag is the
    // read-out, which the engine's reports also write.
    resampler->enabled = active ? 1 : 0;
    resampler->control.active.store(active ? 1 : 0, std::memory_order_relaxed);
    // Every feed stores its frames from the work buffer's start.
    resamplerOutputOffset = 0;
    if (!active)
        return frames;
    const IoHub& hub = *ioHub_;
    const int32_t kind = hub.active[IoHub::kFmOutput].load(std::memory_order_relaxed) ? IoHub::kFmOutput : IoHub::kNormalOutput;
    // A device that does not answer (or no engine table yet) gives no measure: the fill counts as
    // on target, so the correction holds instead of running off at an empty reading.
    float fill = 0.5f;
    if (IoSlotTable* table = hub.slotTable.load(std::memory_order_acquire)) {
        float measured = 0.0f;
        int32_t status = 0;
        if (table->bufferFill(kind, measured, status))
            fill = measured;
    }
    const float scale = hub.connectionBufferMs[kind].load(std::memory_order_relaxed);
    resampler->setRatio(rate, fill, scale, 1.0f);
    resampleBufferFill = 0;
    // The frames the feed can read once this block is in the ring.
    const ResamplerRing& ring = resampler->ring;
    const int32_t held = (ring.writeIndex - static_cast<int32_t>(ring.readPosition)) & DriftResampler::kRingMask;
    const int32_t room = DriftResampler::kRingFrames - held;
    const float readable = static_cast<float>(held + std::min(room, frames) - ring.halfLength) / ring.step;
    const int32_t count = std::max(0, static_cast<int32_t>(readable) + 2);
    // The work buffer is not made again for a larger count (a heap call on the audio path): the
    // count is cut to what the buffer made with the processor holds, less its reserve.
    return std::min(count, resampleBufferCapacity - kResampleReserveFrames);
}

void InstanceProcessor::feedProcessingRings(float* samples, float rate, bool setUp, int32_t frames)
{
    const int32_t channels = inputChannels;
    if (!frameworkB_ || !chainContextB_) {
        silenceBlock(samples, frames);
        return;
    }
    // Direct mode: with the resampler off the block goes through the direct feed in place, every
    // sample with tag 0. A block of another width than one or two channels goes there too (the
    // ring holds two channels a frame, and resampling some channels of a frame but not the others
    // would take them apart in time).
    if (inputSync_ == nullptr || inputSync_->enabled == 0 || channels < 1 || channels > 2) {
        runSamples(samples, rate, setUp, frames, nullptr);
        return;
    }
    resampleDrift();
    DriftResampler& resampler = *inputSync_;
    ResamplerRing& ring = resampler.ring;
    // A block longer than the ring would overwrite its own first frames before any of them were
    // read: it is refused whole. Nothing goes into the ring and nothing is read from it, and the
    // block is cleared, as one that leaves too few frames to read, so the caller passes silence on.
    if (frames > DriftResampler::kRingFrames) {
        assert_log(false, "feed_processing_rings: block longer than the resampler's ring");
        resampleBufferFill = 0;
        std::fill(samples, samples + static_cast<std::ptrdiff_t>(frames) * channels, 0.0f);
        return;
    }
    if (frames > 0) {
        if (channels == 2)
            resampler.append(samples, frames);
        else
            resampler.appendPlanar(samples, nullptr, frames);
    }
    const int32_t n = ring.halfLength;
    auto fill = [&ring] {
        return (ring.writeIndex - static_cast<int32_t>(ring.readPosition)) & DriftResampler::kRingMask;
    };
    const int32_t count = std::max(0, static_cast<int32_t>(static_cast<float>(fill() - n) / ring.step) - 1);
    float* out = resampleBuffer_.get() + resamplerOutputOffset;
    // The count reads what the fill allows at the step; past it, frames are read while the fill
    // still reaches beyond the taps, up to the buffer's capacity.
    int32_t produced = 0;
    while (produced < resampleBufferCapacity && (produced < count || fill() > n)) {
        float left = 0.0f;
        float right = 0.0f;
        resampler.produceFrame(left, right);
        float* frame = out + static_cast<std::ptrdiff_t>(produced) * channels;
        frame[0] = left;
        if (channels == 2)
            frame[1] = right;
        ++produced;
    }
    resampleBufferFill = produced;
    SampleStep& step = *sampleStep_;
    for (int32_t i = 0; i < produced; ++i) {
        float* frame = out + static_cast<std::ptrdiff_t>(i) * channels;
        for (int32_t c = 0; c < channels; ++c)
            step.runBlock(*this, &frame[c], rate, setUp && i == 0, c, 0.0f); // tag 0 (see SampleStep)
    }
    std::fill(samples, samples + static_cast<std::ptrdiff_t>(std::max(frames, 0)) * channels, 0.0f);
}

void InstanceProcessor::silenceBlock(float* samples, int32_t frames) const
{
    if (frames > 0 && inputChannels > 0)
        std::fill(samples, samples + static_cast<std::ptrdiff_t>(frames) * inputChannels, 0.0f);
}

void InstanceProcessor::runSamples(float* samples, float rate, bool setUp, int32_t frames, const float* secondInput)
{
    // An instance built without framework B or its chain context (their storage could not be
    // had) has nothing to process a block with: its blocks come back silent.
    if (!frameworkB_ || !chainContextB_) {
        silenceBlock(samples, frames);
        return;
    }
    resampleDrift();
    if (frames <= 0)
        return;
    SampleStep& step = *sampleStep_;
    const int32_t k = inputChannels;
    bool request = setUp;
    if (k == 2) {
        for (int32_t i = 0; i < frames; ++i) {
            step.runBlock(*this, &samples[2 * i], rate, request, 0, secondInput ? secondInput[2 * i] : 0.0f);
            request = false;
            step.runBlock(*this, &samples[2 * i + 1], rate, false, 1, secondInput ? secondInput[2 * i + 1] : 0.0f);
        }
    } else if (k == 1) {
        for (int32_t i = 0; i < frames; ++i) {
            step.runBlock(*this, &samples[i], rate, request, 0, secondInput ? secondInput[i] : 0.0f);
            request = false;
        }
    } else {
        // Any other width: the channel count is read again for every sample. A block of no
        // channels has no samples, and a count that drops to none ends the block there.
        for (int64_t s = 0;; ++s) {
            const int32_t channels = inputChannels;
            if (channels <= 0 || s >= int64_t{frames} * channels)
                break;
            step.runBlock(*this, &samples[s], rate, request, static_cast<int32_t>(s % channels),
                          secondInput ? secondInput[s] : 0.0f);
            request = false;
        }
    }
}

void InstanceProcessor::updateCaptureLength()
{
    if (captureProgress.load(std::memory_order_acquire) == kCaptureLocked)
        return;
    // The sample rate of the capture is the float rate that the per-block set-up keeps and that
    // is negative until its first run: the plan's working rate. The processor's whole-number
    // sampleRate never is negative, so it could not tell "no block yet" by a negative value.
    float rate = planWorkingRate.load(std::memory_order_relaxed);
    if (rate < 0.0f)
        rate = 48000.0f;
    captureProgress.store(0, std::memory_order_release);
    // Four seconds at the rate, 48,000 .. 1,920,000 frames; the whole frames of it (a rate that
    // is no number gives the shortest).
    const double length = std::isfinite(rate) ? std::clamp(4.0 * static_cast<double>(rate), 48000.0, 1920000.0) : 48000.0;
    captureLength.store(static_cast<int32_t>(length), std::memory_order_release);
}

void InstanceProcessor::advanceCaptureProgress()
{
    const int32_t length = captureLength.load(std::memory_order_relaxed);
    const int32_t progress = captureProgress.load(std::memory_order_relaxed);
    captureProgress.store(std::min(progress + 1, length), std::memory_order_relaxed);
}

void InstanceProcessor::takeBlockSettings()
{
    publishedSettings_.tryLoad(blockSettings_);
}

bool InstanceProcessor::addHandOverFault(float seconds)
{
    if (handOverFaultSeconds + seconds > handOverFaultLimit) {
        handOverFaultSeconds = 0.0f;
        return true;
    }
    handOverFaultSeconds += seconds;
    return false;
}

void InstanceProcessor::updateCaptureOffsets()
{
    // The rule of framework B's output stage, from the block set-up's figures: the auxiliary
    // stage's latency while it runs and counts, plus the overlap tail that waits for the next
    // block, over the processing rate (at least 1.0; one that is not a number gives delays that
    // are not numbers, as there); the delayed chain buffer waits half the tail. The stage runs
    // here when it is enabled at a latency level of 12 or more, the level being the latency
    // setting as the block set-up uses it: the exponent of the block length it plans, which may
    // lie below the setting (the set-up's auxStageActive holds exactly that test).
    int32_t extra = 0;
    if (chainContextB_ && frameworkB_ && chainContextB_->auxStageActive.load(std::memory_order_relaxed)
        && frameworkB_->auxStageDelayCounted.load(std::memory_order_relaxed))
        extra = chainContextB_->auxStageLatency.load(std::memory_order_relaxed);
    const StftGeometry& g = *blockGeometry_;
    const float rate = g.sampleRate < 1.0f ? 1.0f : g.sampleRate;
    DelayBank& bank = delayBank();
    const float inputs = static_cast<float>(extra + g.overlapLength) / rate;
    for (int k = 0; k < 6; ++k) {
        if (BlockDelayBuffer* input = bank.inputBuffers(k))
            input->setDisplayDelay(inputs);
    }
    // The delayed chain buffer follows framework A's block descriptor: half its tail over its rate.
    // Without framework A it has no descriptor of its own, and the buffer waits half of framework
    // B's tail, as framework B's output stage gives it.
    // The display capture's offsets are the model's step after every block; the processor does it
    // because it holds every figure it takes (the runner's hook calls it).
    const StftGeometry& a = geometryA_ ? *geometryA_ : g;
    const float rateA = a.sampleRate < 1.0f ? 1.0f : a.sampleRate;
    if (BlockDelayBuffer* delayed = bank.delayedChainBuffer())
        delayed->setDisplayDelay(static_cast<float>(extra + a.overlapLength / 2) / rateA);
}

// --- per-block mode flags ------------------------------------------------------------------

namespace {

// The stage terms of the mode fields from setup B: its lead and pending switches, the bands they
// are read with, and the processor's gates for them.
void fillStageInputs(const InstanceProcessor& processor, const InstanceProcessingSetupB& b, ModeFlags::Inputs& in)
{
    auto stateOf = [](const NineBandBand* band, bool secondMode) {
        ModeFlags::StageState state;
        if (band != nullptr) {
            state.active = band->enabledByte;
            state.kind = secondMode ? band->modeB : band->modeA;
        }
        return state;
    };
    in.pathGateA = processor.setupBGates[0];
    in.pathGateB = processor.updateFlagOption;
    // The first stage terms come from the switches of the first two channel matrices: the first
    // matrix's mode flag, third flag and fourth switch (any of them), the second's first two
    // flags.
    const ChannelMatrix& first = b.channelMatrix[0];
    in.stageSwitch[1] = first.modeFlag;
    in.stageSwitch[2] = first.flags[2];
    in.stageSwitch[3] = first.switchD;
    in.stageSwitch[4] = b.channelMatrix[1].flags[0];
    in.stageSwitch[5] = b.channelMatrix[1].flags[1];
    // The band that feeds sourced block 1 (its second mode word) and the two kind blocks' target
    // bands; the pending pair counts as one switch.
    in.stageState07 = stateOf(b.linkedStage.sourceBand, true);
    in.stageSwitch[8] = b.linkedStage.pendingSwitchA || b.linkedStage.pendingSwitchB;
    in.stageState09 = stateOf(b.kindParamsB.target, false);
    // The on switches of the nine-band blocks: the fourth's also holds back the lead A term (and
    // so lets the lead L term through); the fifth's, with the fourth's, lets the fifth block's
    // second switch run its stage.
    in.stageSwitch[6] = b.nineBandA.enabled;
    in.stageSwitch[10] = b.nineBandD.enabled;
    in.stageSwitch[12] = b.nineBandE.enabled;
    // The second block's on switch is copied like the others', into a flag of its own: no stage
    // term takes it, the chain settings snapshot reads it as the second request of the input
    // copy.
    in.nineBandBSwitch = b.nineBandB.enabled;
    // The linked stage is the first parameter record's, taken with the ratio control; the second
    // nine-band block has no part in it.
    in.stageSwitch[21] = b.paramRecordA.enabled;
    // The leading header byte of the fourth late sourced block's table, as it stands.
    const NineBandBand* lateTable = b.sourcedBlockD.kindRecord;
    in.stageSwitch[17] = lateTable != nullptr && lateTable->enabledByte;
    // The leading header byte of the band sourced block 1 is fed from (the second band of the
    // one-band nine-band block), reached through that block's own link: the band the linked stage
    // reads its mode from, so the term holds while that band is on in its second mode.
    const NineBandBand* firstSourceBand = b.sourcedBlock1.kindRecord;
    in.stageSwitch[18] = firstSourceBand != nullptr && firstSourceBand->enabledByte;
    in.stageSwitch[11] = b.leadSwitchA;
    in.stageSwitch[13] = b.leadSwitchL;
    in.stageSwitch[14] = b.switchRecordQ.enabled;
    in.stageSwitch[15] = b.leadSwitchK;
    in.stageSwitch[16] = b.leadSwitchL;
    in.stageState16 = stateOf(b.kindParamsA.target, false);
    // The amount switch with its amount: its term holds while the amount is more than 0.00005
    // either way.
    in.stageSwitch[19] = b.amountSwitch.enabled;
    in.stageValue19 = b.amountSwitch.amount;
    // The band limit's low-cut frequency: the stage-20 boost holds above 1 Hz.
    in.stageValue20 = b.lowpassSettings.highpassHz;
}

} // namespace

bool InstanceProcessor::updateModeFlags()
{
    constexpr int kFmOutputKind = 0;
    constexpr int kInput2Kind = 3;
    const ProcessorSettings& settings = blockSettings_;
    const IoHub& hub = *ioHub_;
    const auto& fm = setupB_->fmSettings;
    ModeFlags::Inputs in;
    in.hostReturnRequestSet = settings.winampOutputOverrule;
    in.hostReturnRequest = settings.winampOutputOverruleTarget;
    in.sampleRate = settings.inputSampleRate;
    in.input2Enabled = settings.input2Enabled;
    in.input2Setting = settings.input2Setting;
    in.input2Mode = settings.input2Mode;
    in.inputGainBase = settings.input1Gain;
    in.inputBalance = settings.input1GainBalance;
    in.order = settings.blockSizeSetting;
    in.highPathRate = processingRate;
    in.compositeHighRate = compositeHighRate;
    in.standardReducedRates = standardReducedRates;
    in.compositeHoldApplied = setupFactorSelect;
    // The low-cut terms take the band-limit filter's one switch and its high-pass mode.
    in.stage20Setting = settings.lowpassFilterEnabled;
    in.stage20ModeSetting = settings.highpassPhaseLinearMode;
    in.compositeAvailable = fmModesEnabled;
    in.compositeEnabled = fm.fmMode;
    in.stereoEnabled = fm.stereoEncoder;
    in.polarStereo = fm.polarStereo;
    in.rdsEnabled = fm.rdsEncoder;
    in.bs412Enabled = fm.bs412Control;
    // The rest of the composite sections: the first section's stage is the pre-emphasis with the
    // mode table's standard, its hold switch the high-rate mode with its factor; the second
    // section is the second mode with its gain, rate and hold-release switches.
    in.compositeStageEnabled = fm.preEmphasis;
    in.compositeStageMode = setupB_->modeTable.emphasisChoice;
    in.compositeOptionA = fm.fmOutput;
    in.compositeOptionC = fm.highRateMode;
    in.compositeScale = fm.highRateFactor;
    in.composite2Enabled = fm.modeB;
    in.composite2OptionA = fm.gainSwitch;
    in.composite2StageEnabled = fm.rateSwitch;
    in.composite2OptionB = fm.switchG;
    in.ratioControlSetting = ratioControlSetting;
    in.controlRatioSetting = controlRatioSetting;
    // The first of the thirteen factors scales the rate correction.
    in.rateFactor = settings.scaleFactors[0];
    in.gainsWithComposite = gainsWithComposite;
    in.rateOffset = rateOffset;
    in.fixedStageSetting = fixedStageSetting;
    in.stage20PlusSetting = stage20PlusSetting;
    in.longBlockSetting = longBlockSetting;
    in.level18Setting = level18Setting;
    in.option17Setting = option17Setting;
    in.fullRateSetting = fullRateSetting;
    in.scaEnabled1 = scaEnabled1;
    in.scaEnabled2 = scaEnabled2;
    in.fmOutputConfigured = hub.connectionEnabled[kFmOutputKind].load(std::memory_order_relaxed);
    in.fmOutputFormat = hub.ioFormat[kFmOutputKind].load(std::memory_order_relaxed);
    // The switch that lets the composite force the high rate (on from the construction); the
    // composite itself stays off in this edition, so nothing is forced.
    in.forceHighRateSetting = highRateOverrideEnabled;
    in.input2Configured = hub.connectionEnabled[kInput2Kind].load(std::memory_order_relaxed);
    fillStageInputs(*this, *setupB_, in);
    const bool scaActive = modeFields.update(in);
    stage09Primary = modeFields.stage09Primary;
    stage09Secondary = modeFields.stage09Secondary;
    stage16Primary = modeFields.stage16Primary;
    stage16Secondary = modeFields.stage16Secondary;
    stage20Boost = modeFields.stage20Boost;
    stage20Mode = modeFields.stage20Mode;
    outputModeFlag = modeFields.outputModeFlag;
    compositeHold = modeFields.compositeHold;
    hostReturnTargetSet = modeFields.hostReturnTargetSet;
    blockGain = settings.preAmpGain;
    input2VuruActive = settings.input2ModeVuru && modeFields.input2InUse;
    // The one-minute meter's two output-setting switches, by the implementer's choice of rule.
    // The meter asks for the oversampled (scaled) rate while the composite runs in setup B's
    // high-rate mode, so the power is summed at the rate the multiplex is built at. The streaming feed is not measured
    // while setup B's FM output switch puts the FM output's own signal on air: that feed is then
    // the multiplex that goes out. Whether the streaming feed carries pre-emphasis (setup B's
    // pre-emphasis switch and emphasis choice) the output stage reads itself as it feeds the meter.
    mpxMeterAltRate.store(modeFields.compositeOn && fm.highRateMode, std::memory_order_relaxed);
    streamMeterBlocked.store(fm.fmOutput, std::memory_order_relaxed);
    for (int side = 0; side < 2; ++side)
        effectiveInputGains[side].store(modeFields.inputGains[side], std::memory_order_relaxed);
    return scaActive;
}

// --- settings commit -----------------------------------------------------------------------

bool InstanceProcessor::commitSettings()
{
    // An addition to the commit's steps: the settings record is where this program stages every
    // processing setting, and the processing thread reads it only as the whole published
    // snapshot. The values the pass has just written go out together here, before anything that
    // follows them, so the commit stays the one point from which the processing sees them.
    publishSettings();
    const DisplayCapture& capture = *displayCapture_;
    CrossThreadSettings next = crossThreadSettings_->load();
    next.meterRate = settings.screenUpdate;
    next.frameRate = capture.frameRate.load(std::memory_order_relaxed);
    next.pacedDraw = capture.pacedDraw();
    next.waitForProcessing = capture.waitForProcessing();
    next.drawSliceRate = static_cast<int32_t>(capture.drawingSpeed + 0.5f);
    next.drawPause = capture.safeDrawingPause;
    next.drawSleep = capture.safeDrawingSleep;

    activePlacements_.store(placementSettings);
    tellPlacementsOutside();

    activeChainSlotsA.store(chainSlotsA, std::memory_order_relaxed);
    activeChainSlotsB.store(chainSlotsB, std::memory_order_relaxed);
    // An addition to the commit's steps: the slots a raised thread count needs are built now, on
    // framework B's slot set-up thread, rather than when the processing first asks for them.
    // Left to the launch, a slot's worker (its buffers and its thread) would be made on the
    // processing thread with the block that first reaches it. The request only signals; it never
    // waits. (Framework A's come with its feed.)
    if (frameworkB_)
        frameworkB_->requestSlots(chainSlotsB);
    activeAllowMulticore.store(settings.allowMulticore, std::memory_order_relaxed);

    // A negative buffer size is committed as 0.0; NaN passes as NaN (the comparison fails).
    auto nonNegative = [](float v) { return v < 0.0f ? 0.0f : v; };
    IoHub& hub = *ioHub_;
    hub.alternativeChannelSet.store(false, std::memory_order_relaxed);
    hub.asioBlockSize.store(settings.asioBlockSize, std::memory_order_relaxed);
    hub.connectionBufferMs[0].store(nonNegative(settings.fmOutputBufferMs), std::memory_order_relaxed);
    hub.connectionBufferMs[4].store(nonNegative(settings.normalOutputBufferMs), std::memory_order_relaxed);
    hub.connectionBufferMs[1].store(nonNegative(settings.lowLatencyOutputBufferMs), std::memory_order_relaxed);
    // The hub's configured switches (FM, low latency, input 2, normal output: the connections the
    // settings ask for); whether a connection is in use (IoHub::active) is the engine side's,
    // written with every configuration the engine applies.
    // Kinds 2 (the Input) and 5 (the streaming output) are not the commit's: the Input's switch
    // is written by the audio road from its enable request, and the streaming output's stays as
    // the hub's connection reset left it.
    hub.input2On.store(settings.input2Enabled, std::memory_order_relaxed);
    hub.connectionEnabled[3].store(settings.input2Enabled && !restrictedIo, std::memory_order_relaxed);
    hub.connectionEnabled[4].store(settings.normalOutputEnabled, std::memory_order_relaxed);
    // An addition to the hub's switches: while restrictedIo is set framework B's collect step
    // delivers nothing to the normal output. The collect step reads the hub, not the processor,
    // so the commit, which already writes the flag's other two effects here, carries it there.
    hub.normalOutputHeld.store(restrictedIo, std::memory_order_relaxed);
    hub.connectionEnabled[1].store(settings.lowLatencyOutputEnabled && !restrictedIo, std::memory_order_relaxed);
    hub.connectionEnabled[0].store(settings.fmOutputEnabled, std::memory_order_relaxed);
    // Additions to the commit's hub values: the I/O page's page-state pass puts the normal
    // output's volume and its buffer watchdog's switch and two thresholds into the hub. Here the
    // page's values come to the processor in the settings record, and the commit is where that
    // record reaches the hub, so they go with it: without these stores the delivery gain would
    // stay what the connection reset gave it (the reset gives 1.0), and the watchdog would stay
    // off. The delivery side counts the reset as the gain's only writer; the hub's own
    // description of the field, which takes the normal output's volume from the setting, is the
    // one that holds. Framework B's output stage reads the switch and thresholds once per
    // sub-block.
    hub.deliveryGain[4].store(settings.normalOutputVolume, std::memory_order_relaxed);
    hub.autoRestart[4].store(settings.normalOutputAutoRestart, std::memory_order_relaxed);
    hub.restartBelow[4].store(settings.normalOutputRestartBelow, std::memory_order_relaxed);
    hub.restartAbove[4].store(settings.normalOutputRestartAbove, std::memory_order_relaxed);

    next.optionEnabled = true;
    next.optionValue = 0.0f;
    crossThreadSettings_->store(next);
    // An addition to the commit: it answers the FM output's switch. No caller in the program
    // reads it (the construction's commit drops it too).
    return settings.fmOutputEnabled;
}

void InstanceProcessor::tellPlacementsOutside()
{
    // Only the user's own placements are told, once a run. A CPU preset places the threads for
    // the machine as a whole (the GUI's on processor 0) and knows nothing of the processors the
    // program was started on; its placements run on the allowed ones without a word, as do the
    // placements of the commits that come before the settings file is loaded.
    if (placementsOutsideTold_ || settings.cpuPreferences != kManualCpuPreferences)
        return;
    // The chain threads of the slots in use, and the threads of the program's other roles.
    uint32_t outside = 0;
    std::string names;
    for (int entry = 0; entry < TargetSlots::kEntries; ++entry) {
        const bool chain = entry < TargetSlots::kFrameworkAFirst && entry / 2 < chainSlotsB;
        const bool other = entry >= TargetSlots::kOverseerEntry && entry <= TargetSlots::kRecombinationEntry;
        if (!chain && !other)
            continue;
        if (placementMaskAllowed(placementMask(placementSettings.entries[entry])))
            continue;
        outside |= uint32_t{1} << entry;
        names += (names.empty() ? "\"" : ", \"") + std::string(kPlacementRoles[entry].thread) + "\"";
    }
    if (outside == 0)
        return;
    placementsOutsideTold_ = true;
    OperatorLines::process().tell("CPU placement of " + names + " names no processor this program may use (it "
                                  "was started on " + processorListText(startProcessorMask()) + "): "
                                  + ((outside & (outside - 1)) != 0 ? "they run" : "it runs") + " on any of those");
}

SelfTest& InstanceProcessor::selfTest()
{
    return frameworkB_->selfTestControl();
}

void InstanceProcessor::reserveInputConversion(int32_t floats)
{
    if (floats <= inputConversionCapacity_)
        return;
    static_assert(sizeof(float) == 4, "the conversion buffer is a block of 4-byte words");
    free_and_clear(&inputConversionSlot_.block);
    inputConversionCapacity_ = floats;
    inputConversionSlot_.block = calloc_words(static_cast<std::size_t>(floats));
    // calloc_words gives null when the block cannot be had. The processor does not go on
    // without it: as with the hub and framework B, a construction whose storage cannot be had
    // ends with std::bad_alloc after the allocation message, rather than leaving a processor
    // whose per-block step would refuse every block it is given.
    if (inputConversionSlot_.block == nullptr) {
        inputConversionCapacity_ = 0;
        throw std::bad_alloc();
    }
}

void InstanceProcessor::setupProcessingA(int32_t /*unused*/)
{
    setupB_->applyDefaults();
    // The long run of unnamed processing defaults, in one value: its six words (one 1, five 0),
    // its levels 15.0, 3.5 and 10.0, its unnamed switches (six on, the rest off) and its five
    // unit gains, among them the unit gain that closes the defaults; SetupOptions keeps them in
    // the processor's member order. The named defaults that lie between them follow one by one,
    // the connection reset after them.
    settings.setupOptions = SetupOptions{};
    // The pre- and post-amplifier gains start at unity with the other processing defaults.
    settings.preAmpGain = 1.0f;
    settings.postAmpGain = 1.0f;
    // The three tilt switches: main input, second input, FM output.
    settings.inputTiltOn = false;
    input2TiltOn = false;
    outputTiltOn = false;
    settings.setupOptionGate = false;
    pollFileEnabled.store(false, std::memory_order_relaxed);
    settings.bypass = false;
    settings.scaCarrierLow = 67000.0f;
    settings.scaCarrierHigh = 92000.0f;
    scaEnabled1 = false;
    scaEnabled2 = false;
    settings.input2ExternalRds = false;
    settings.input2ModeVuru = false;
    settings.input2Mode = 2;
    input2VuruActive = false;
    IoHub& hub = *ioHub_;
    hub.resetConnections();
    // The two optional blocks' levels and the subcarrier bands' width come after the connection
    // reset, which reads none of the processor's settings.
    settings.optionalBlockPercentA = settings.optionalBlockPercentB = 10.0f;
    settings.scaBandWidth = 7000.0f;
    // The FM output's and the low-latency output's buffers below their floors are raised (NaN
    // stays: the comparisons fail).
    if (hub.connectionBufferMs[0].load(std::memory_order_relaxed) < 0.05f)
        hub.connectionBufferMs[0].store(1.0f, std::memory_order_relaxed);
    if (hub.connectionBufferMs[1].load(std::memory_order_relaxed) < 0.03f)
        hub.connectionBufferMs[1].store(0.08f, std::memory_order_relaxed);
}

bool InstanceProcessor::placement(int entry, CpuPlacement& out) const
{
    if (entry < 0 || entry >= TargetSlots::kEntries)
        return false;
    TargetSlots table;
    if (!activePlacements_.tryLoad(table))
        return false;
    out = table.entries[entry];
    return true;
}

float InstanceProcessor::framesPerSecond() const
{
    return crossThreadSettings().frameRate;
}

void InstanceProcessor::chooseDefaultCpuPresets(const CpuPresetInfo (&presets)[kCpuPresetCount])
{
    settings.cpuPreset = 0;
    settings.cpuOptThroughput = CpuPresets::default_cpu_preset_throughput(presets);
    settings.cpuOptLatency = CpuPresets::default_cpu_preset_latency(presets);
    settings.cpuPreferences = 2;
}

void DirectFrameStep::runBlock(InstanceProcessor& processor, float* sample, float /*rate*/, bool setUp,
                               int32_t channel, float secondSample)
{
    FrameworkB& framework = processor.frameworkB();
    if (setUp) {
        framework.setThreadsInUse(std::clamp(processor.activeChainSlotsB.load(std::memory_order_relaxed), 0, 7));
        // This road has no post amplifier: the framework's output passes at unity (it delivers
        // silence until a block set-up gives it its gain).
        framework.outputGain.store(1.0f, std::memory_order_relaxed);
    }
    const int32_t channels = std::clamp(processor.inputChannels, 1, 2);
    if (channel < 0 || channel >= channels)
        return;
    values_[channel] = *sample;
    side_[channel] = secondSample;
    *sample = returned_[channel];
    if (channel != channels - 1)
        return;
    processor.advanceCaptureProgress();
    processor.chainContextB().noteFrameSource(processor.blockFromDevice);
    if (framework.submitFrames(values_, side_))
        return;
    for (int c = 0; c < channels; ++c)
        returned_[c] = values_[c];
}

void InstanceProcessor::setPolling(bool enabled, const std::string& path, bool includesConfiguration)
{
    {
        std::lock_guard<std::mutex> guard(pollPathMutex_);
        if (path.size() > kPollPathChars) {
            // A cut path could name another file: nothing is polled instead.
            std::fprintf(stderr, "Polled settings file name is longer than %zu characters, not used: %s\n",
                         kPollPathChars, terminalText(path).c_str());
            pollFilePath_.clear();
        } else {
            pollFilePath_ = path;
        }
    }
    pollIncludesConfiguration.store(includesConfiguration);
    pollFileEnabled.store(enabled);
}

std::string InstanceProcessor::pollFilePath() const
{
    std::lock_guard<std::mutex> guard(pollPathMutex_);
    return pollFilePath_;
}

#include "engine/instance/BlockDriver.h"

#include "dsp/chain/BlockConfig.h"
#include "dsp/chain/BlockConfigA.h"
#include "dsp/chain/FftBandpass.h"
#include "dsp/chain/FftLowpass.h"
#include "dsp/chain/TiltFilter.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/DelayBank.h"
#include "engine/framework/FrameworkA.h"
#include "engine/framework/FrameworkB.h"
#include "engine/framework/IoSlotTable.h"
#include "engine/framework/MpxPowerMeter.h"
#include "engine/framework/TimingStats.h"
#include "engine/instance/CaptureLevels.h"
#include "engine/instance/ChainSnapshot.h"
#include "engine/instance/DisplayCapture.h"
#include "engine/instance/EnginePort.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/ModeFlags.h"
#include "engine/instance/ProcessingState.h"
#include "engine/instance/OutputStageFeed.h"
#include "engine/instance/ThreadLoad.h"
#include "dsp/spectral/StftGeometry.h"
#include "platform/PerfCounter.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// I/O kinds of the hub.
constexpr int kNormalOutputKind = 4;
constexpr int kFmOutputKind = 0;
constexpr int kStreamingOutputKind = 5;

} // namespace

BlockDriver::BlockDriver() : frequency_(static_cast<double>(perfFrequency())) {}

int32_t BlockDriver::returnModeFor(bool targetSet, int32_t target)
{
    if (!targetSet)
        return FrameworkB::kSourceProcessed;
    if (target == 2)
        return 0;
    if (target >= 3 && target <= 6)
        return FrameworkB::kSourceProcessed;
    return FrameworkB::kSourceSilence;
}

BlockDriver::CompositeOptions BlockDriver::compositeOptionsFor(const InstanceProcessor& processor,
                                                             const CrossThreadSettings& cross)
{
    CompositeOptions o;
    if (!cross.optionEnabled)
        return o;
    o.bandShape = processor.optionFlagSetting;
    o.timeConstants[0] = processor.optionValueOn ? processor.optionValueSetting : 0.0f;
    o.timeConstants[1] = cross.optionValue;
    o.emphasis = (processor.optionValueOn && o.timeConstants[0] > 0.0f) || o.timeConstants[1] > 0.0f;
    return o;
}

bool BlockDriver::compositeModeFor(const InstanceProcessor& processor)
{
    const auto& fm = processor.setupB().fmSettings;
    return processor.compositeFlagA && fm.fmMode && processor.fmModesEnabled && (fm.stereoEncoder || fm.rdsEncoder);
}

void BlockDriver::publishOutputSwitches(InstanceProcessor& processor)
{
    IoHub& hub = processor.ioHub();
    for (int kind : {IoHub::kFmOutput, IoHub::kNormalOutput, IoHub::kStreamingOutput})
        hub.enabled[kind].store(hub.active[kind].load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void BlockDriver::prepareBlock(InstanceProcessor& processor, float rate)
{
    // A processor built without framework B or its chain context has no block to plan for.
    if (!processor.hasFrameworkB() || !processor.hasChainContextB())
        return;
    // The driver is the processor's per-sample step; the set-up works in the driver's plan and
    // writes every result the processor keeps into the processor's own fields below, on this
    // thread (the processing thread, or the attaching one before the processing starts), so no
    // reader of the processor needs the driver. What the set-up compares against (the rate plan's
    // inputs, the change memories, the overlap plan) it reads from the processor's fields as
    // well, so whichever driver runs the set-up, the processor's record decides what is rebuilt.
    // One copy of the committed settings for the whole block: every value below comes from the
    // same commit.
    processor.takeBlockSettings();
    const ProcessorSettings& settings = processor.blockSettings();
    // The chain-slot count in force is taken once with the settings, so the plan, the threads in
    // use and the load measures of this block agree on it.
    chainSlots_ = processor.activeChainSlotsB.load(std::memory_order_relaxed);
    // The pages show the FM output's scope while the FM output is wanted, else the normal one's.
    processor.fmWaveActive.store(settings.fmOutputEnabled, std::memory_order_relaxed);
    processor.meterFineSteps.store(!settings.bypass, std::memory_order_relaxed);
    for (int i = 0; i < 2; ++i) {
        if (TiltFilter* tilt = processor.tiltFilter(i)) {
            tilt->sampleRate = rate;
            tilt->updateCoefficients();
        }
    }
    processor.updateModeFlags();
    // The one-minute MPX power measurement (ITU-R BS.412) is the implementer's choice of rule, as
    // a broadcast engineer expects it: it runs while the FM output produces a multiplex, that is
    // while the composite section is in force (the processor's FM modes and setup B's FM mode,
    // the mode step's compositeOn) and setup B's FM settings put a stereo or RDS coder into it.
    // Without a multiplex there is nothing whose power the limit is about, and the meter clears.
    const ModeFlags& meterModes = processor.modeFields;
    processor.mpxMeterOn.store(meterModes.compositeOn && (meterModes.stereoActive || meterModes.rdsActive),
                               std::memory_order_relaxed);
    // The mode fields' forced high rate and host return target, under the record's names.
    processor.highRateOverride = processor.modeFields.forceHighRate;
    processor.snapshotValue = processor.modeFields.hostReturnTarget;
    processor.snapshotValueOverride = processor.hostReturnTargetSet;
    BlockPlan::Inputs in;
    in.rate = rate;
    in.order = settings.blockSizeSetting;
    in.quality = settings.qualitySetting;
    // Mend of a fault: the chain holds two channel planes, and a hop is planned as channels x
    // baseHop samples; a count of 0 would plan hops of no samples and one above 2 hops longer
    // than the planes hold, so the count is held to 1..2.
    in.channels = std::clamp(processor.inputChannels, 1, 2);
    in.reducedRateEnabled = settings.processAt38k;
    in.reducedRateAutoTarget = settings.processAt38kAutoTarget;
    in.reducedRateTarget = settings.processAt38kTarget;
    in.measuredBandwidth = processor.chainContextB().effectiveCutoff.load(std::memory_order_relaxed);
    // The target keeps room for the composite stages while the block configuration applies the
    // composite hold with either of the composite's target options (FM switches B and D), unless
    // heavy processing is blocked strictly from its third level on.
    const auto& fmTarget = processor.setupB().fmSettings;
    in.compositeTarget = processor.setupFactorSelect && (fmTarget.switchB || fmTarget.switchD)
        && !(settings.quality >= 3 && processor.qualityOptionFlag);
    in.standardReducedRates = processor.standardReducedRates;
    // The short-block stage adds setup B's stage delay while it runs, below the planned order 11
    // (the plan tests the order it plans, which may be lower than the setting).
    in.stage15 = processor.modeFields.stage15;
    in.stageDelay = processor.setupB().stageDelay;
    // The high-latency stage adds its delay (twice, in the plan) while it runs and counts, from
    // the planned order 12 on, unless bypassed: the per-block latency rule counts the stage's
    // delay only for a block that is not bypassed, as it does the delay stage's below.
    const auto& highLatency = processor.setupB().highLatencyStage;
    if (!settings.bypass && highLatency.enabled && highLatency.delayCounted)
        in.longBlockDelay = processor.chainContextB().auxStageLatency.load(std::memory_order_relaxed);
    // The delay-stage table adds its stage's delay in the same way while its switch is on, unless
    // bypassed.
    if (!settings.bypass && processor.setupB().delayStageTable.enabled)
        in.delayStageDelay = processor.chainContextB().delayStageLatency.load(std::memory_order_relaxed);
    // Whether its delay counts reaches the collect step here; whether the stage runs, with the
    // block configuration.
    processor.frameworkB().auxStageDelayCounted.store(highLatency.delayCounted, std::memory_order_relaxed);
    // The high-rate path raises the rate of framework B's FM rings to 120 kHz or more. Their frames
    // reach an FM device at the block's rate only thinned back to it, which the hub does for an
    // ASIO connection (state 1, fmDecimation below); this program opens every other FM device at
    // the instance's rate, never at the raised ioRate. The path asked for by an instance rate above
    // 120 kHz raises nothing while the blocks come at that rate, but a block that still comes at
    // a lower one (its device not yet restarted at the new rate) would be raised two or four
    // times. Mend of a fault: such a device would be handed two or four times the frames it
    // plays, so the raise is planned unless the FM output is in use on a device that takes its
    // frames unthinned.
    const IoHub& fmHub = processor.ioHub();
    const bool fmFramesUnthinned = fmHub.connectionEnabled[kFmOutputKind].load(std::memory_order_relaxed)
        && fmHub.ioState[kFmOutputKind].load(std::memory_order_relaxed) != 1;
    in.highRatePath = processor.modeFields.highRatePath && !fmFramesUnthinned;
    in.chainSlots = chainSlots_;
    // The rate plan, the change memories and the overlap plan are the processor's: the set-up
    // compares the inputs with the ones it holds and leaves what it derives there (the plan
    // keeps no copy of its own).
    BlockPlan::RatePlan ratePlan;
    ratePlan.rate = processor.planRate;
    ratePlan.frames = processor.planRateFrames;
    ratePlan.blockExponent = processor.planBlockExponent;
    ratePlan.workingRate = processor.planWorkingRate.load(std::memory_order_relaxed);
    ratePlan.minimumRate = processor.planMinimumRate;
    ratePlan.reduce = processor.planReduce;
    ratePlan.standardRates = processor.planStandardRates;
    ratePlan.lastQuality = processor.lastQuality;
    ratePlan.lastOrder = processor.lastBlockSizeExponent;
    ratePlan.lastChannels = processor.lastInputChannels;
    ratePlan.lastInputRate = processor.lastInputRate;
    // The overlap plan compares the search's start (16 x int(N / 32 x quality)) and both frame
    // lengths; the processor's tail memory holds that start, and planTailFrames the overlap it
    // led to.
    ratePlan.cachedOverlapStart = processor.lastPlanTailFrames;
    ratePlan.cachedOverlapBlock = processor.lastPlanFrames;
    ratePlan.cachedOverlapAuxBlock = processor.lastBlockFrames;
    ratePlan.auxOverlap = processor.auxOverlap;
    const bool changed = plan_.prepare(in, ratePlan);
    processor.planRate = ratePlan.rate;
    processor.planRateFrames = ratePlan.frames;
    processor.planBlockExponent = ratePlan.blockExponent;
    processor.planWorkingRate.store(ratePlan.workingRate, std::memory_order_relaxed);
    // The curve editors draw at the working rate of this set-up.
    processor.displaySampleRate.store(ratePlan.workingRate, std::memory_order_relaxed);
    processor.planMinimumRate = ratePlan.minimumRate;
    processor.planReduce = ratePlan.reduce;
    processor.planStandardRates = ratePlan.standardRates;
    processor.lastQuality = ratePlan.lastQuality;
    processor.lastBlockSizeExponent = ratePlan.lastOrder;
    processor.lastInputChannels = ratePlan.lastChannels;
    processor.lastInputRate = ratePlan.lastInputRate;
    processor.lastPlanTailFrames = ratePlan.cachedOverlapStart;
    processor.lastPlanFrames = ratePlan.cachedOverlapBlock;
    processor.lastBlockFrames = ratePlan.cachedOverlapAuxBlock;

    const IoHub& hub = processor.ioHub();
    const auto& fm = processor.setupB().fmSettings;
    BlockPlan::CompositeInputs ci;
    ci.sampleRate = settings.inputSampleRate;
    ci.scaFrequency[0] = settings.scaCarrierLow;
    ci.scaFrequency[1] = settings.scaCarrierHigh;
    ci.scaLowpass = settings.scaBandWidth;
    ci.scaLevel[0] = settings.optionalBlockPercentA;
    ci.scaLevel[1] = settings.optionalBlockPercentB;
    ci.rdsLevel = fm.rdsLevelPercent;
    ci.pilotLevel = fm.pilotLevelPercent;
    ci.pilotLevelIgnored = fm.pilotExcluded;
    ci.composite2StageEnabled = fm.rateSwitch;
    ci.fmOutputRunning = hub.connectionEnabled[kFmOutputKind].load(std::memory_order_relaxed)
        && hub.ioState[kFmOutputKind].load(std::memory_order_relaxed) == 1;
    ci.fmOutputFormat = hub.ioFormat[kFmOutputKind].load(std::memory_order_relaxed);
    // The high-path flag copies setup B's switch (no page of this edition switches it on).
    ci.stageSwitch42 = processor.setupB().stageSwitch42;
    ci.normalOrStreamingEnabled = hub.connectionEnabled[kNormalOutputKind].load(std::memory_order_relaxed)
        || hub.connectionEnabled[kStreamingOutputKind].load(std::memory_order_relaxed);
    ci.multiCore = processor.multiProcessor;
    ci.allowMulticore = settings.allowMulticore;
    ci.pathGateA = processor.setupBGates[0];
    ci.stageSwitch13 = processor.setupB().leadSwitchL;
    ci.mainBoost = processor.mainBoost;
    // The meter's rate: the scaled rate while the processor's latch (which the output stage keeps)
    // asks for it, else the high-path rate, divided by the processor's divisor.
    ci.meterAtScaledRate = processor.mpxMeterAltRateLatch.load(std::memory_order_relaxed);
    ci.meterDecimation = processor.powerMeterRateDivisor;
    // The composite plan takes the mode step's record whole; the mode flags in it are the
    // processor's own, copied out by the mode step of this same set-up.
    plan_.planComposite(processor.modeFields, ci);
    // The oversampled rate's second copy is the processor's scaled rate, and it is what the
    // capture blocks take as their fourth rate.
    processor.coreRate = plan_.scaledRate;
    // The five stage rates go to the display capture's blocks, through the delay bank that is
    // their view for framework B's output stage: reduced, input, high-path, the scaled rate's
    // second copy, reduced.
    const float captureRates[5] = {plan_.stageRates[0], plan_.stageRates[1], plan_.stageRates[2],
                                   processor.coreRate, plan_.stageRates[4]};
    processor.displayCapture().delayBank().setRates(captureRates);
    // What the next set-up's mode fields take as the previous plan's: the high-path rate (the
    // raised rate on the high-rate path, else the input rate) and the composite high-rate choice.
    processor.processingRate = plan_.raisedRate;
    processor.compositeHighRate = plan_.compositeHighRate;
    for (int kind = 0; kind < IoHub::kKinds; ++kind)
        processor.ioHub().ioRate[kind].store(plan_.ioRate[kind], std::memory_order_relaxed);
    processor.ioHub().ioRatesSet.store(plan_.ioRatesSet, std::memory_order_relaxed);
    // The one switch of setup B's leading stretch that the set-up writes, once per block.
    processor.setupB().leadBlockSwitch = plan_.stage13Suppressed;
    // A changed frame plan (or the first set-up, or a change between short and long blocks)
    // drops the applied composite hold unless the hold is in force.
    if (processor.blockSetupPending.load(std::memory_order_relaxed) || changed
        || plan_.shortBlocks != processor.lastSmallBlocks) {
        processor.lastSmallBlocks = plan_.shortBlocks;
        if (!processor.compositeHold)
            processor.setupFactorSelect = false;
    }
    processor.optionalBlocksFactor = plan_.mainShare;
    processor.switchRecordPEnabled = processor.setupB().switchRecordP.enabled;
    // While the band-limit filter is on, its high-pass runs in the chain's first LP ETC pass when
    // it is active (a corner above 1 Hz) and phase linear, as this set-up's mode fields say;
    // switched off, the filter leaves the record's switch alone. This and the lead block switch
    // are the only bytes of setup B the set-up writes.
    if (settings.lowpassFilterEnabled)
        processor.setupB().lowpassSettings.highpassOn = processor.stage20Boost && processor.stage20Mode;

    processor.oversampling = plan_.rateRaise;
    processor.oversampledRate = plan_.raisedRate;
    processor.rateFactor = plan_.rateMultiplier;
    processor.rateFactorShare = plan_.rateMultiplierPerDivisor;
    processor.coreRateAlt = plan_.scaledRate;
    processor.plannedProcessingRate = plan_.reducedHighPathRate;
    processor.multiCoreLargeBlocks = plan_.parallelProcessing;
    // The three values the block configuration takes from this set-up: the parallel processing
    // (the configuration flag), setup B's high-path switch (the setup flag copy) and the main
    // share (the configuration value).
    processor.configurationFlag = plan_.parallelProcessing;
    processor.setupFlagCopy = plan_.highPathFlag;
    processor.configurationValue = plan_.mainShare;
    // The frame and hop of the block size's own 2^n frames, and the frame, hop and tail at the
    // processing rate, which the chain runs at (the pages show its frame length).
    processor.blockFrames = plan_.auxBlock;
    processor.hopFrames = plan_.auxHop;
    processor.planFrames = plan_.baseBlock;
    processor.planHopFrames = plan_.baseHop;
    processor.planTailFrames = plan_.baseOverlap;
    processor.nativeBlockRate = plan_.noRateReduction;
    processor.plannedBlockLength.store(processor.planFrames, std::memory_order_relaxed);
    processor.hopFramesOut = processor.hopFrames;
    processor.planHopFramesOut = processor.planHopFrames;
    processor.latencySamples = plan_.latencySamples;
    processor.coreLatencySamples = plan_.blockLatency;
    processor.totalLatency = plan_.totalLatency;
    processor.heldStageActive = plan_.heldStageActive;
    processor.stageRelease = plan_.stageRelease;
    processor.compositeHighRateAny = plan_.compositeHighRateAny;
    processor.rdsAtHighRate = plan_.rdsAtHighRate;
    processor.clearedStageFlag = plan_.clearedStageFlag;
    processor.auxOverlap = plan_.auxOverlap;
    processor.auxOverlap2 = plan_.auxOverlap2;
    processor.baseOverlap2 = plan_.baseOverlap2;
    processor.hopSamples = plan_.hopSamples;
    processor.hopInputSamples = plan_.hopInputSamples;
    processor.latencySamplesCopy = plan_.latencySamplesCopy;
    processor.forceReturnTarget = plan_.forceReturnTarget;
    processor.mainBoostOn = plan_.mainBoostOn;
    processor.compositeHighRate4x = plan_.compositeHighRate4x;
    processor.highPathFlag = plan_.highPathFlag;
    processor.reducedRateRatio = plan_.reducedRateRatio;
    processor.blockSizeExponent = plan_.order;
    processor.smallBlocks = plan_.shortBlocks;
    processor.highRatePath = processor.modeFields.highRatePath;
    if (rate > 0.0f) {
        processor.inverseInputRate = 1.0f / rate;
        processor.inverseProcessingRate = 1.0f / plan_.raisedRate;
    }
    if (ProcessingState* state = processor.processingState())
        state->inputs.sampleRate = plan_.processingRate;
    // The two subcarrier band filters take their band: a brick-wall low-pass at the upper edge
    // above a high-pass at the lower edge, at the band's rate.
    for (int i = 0; i < 2; ++i) {
        FftLowpass* filter = processor.scaBandFilter(i);
        if (filter == nullptr)
            continue;
        const BlockPlan::ScaBand& band = plan_.scaBand[i];
        filter->sampleRate = band.rate;
        filter->settings->brickWall = true;
        filter->settings->highpassOn = band.lowerEnabled;
        filter->settings->cutoffHz = band.upperEdge;
        filter->settings->highpassHz = band.lowerEdge;
    }
    // The two subcarrier channels take the subcarrier low-pass as their band's upper edge, at the
    // bands' rate.
    for (int i = 0; i < 2; ++i) {
        FftBandpass* channel = processor.scaAudioFilter(i);
        if (channel == nullptr)
            continue;
        channel->highEdge = plan_.scaBand[i].channelLowpass;
        channel->bandSampleRate = plan_.scaBand[i].channelRate;
    }
    // The frame geometries at the reduced and at the processing rate, both with the quality
    // setting as their overlap factor; their window sets (when they have one) rebuild only for a
    // changed geometry.
    fillGeometry(processor.planGeometry(), plan_.auxBlock, plan_.auxOverlap, settings.qualitySetting,
                 plan_.reducedRate);
    fillGeometry(processor.blockGeometry(), plan_.baseBlock, plan_.baseOverlap, settings.qualitySetting,
                 plan_.processingRate);
    OutputStageFeed::publish(processor, plan_);
    processor.blockSetupPending.store(false, std::memory_order_relaxed);
    if (changed || plan_.rateDivisor != processor.lastDecimation || plan_.baseHop != processor.lastHopBase) {
        processor.lastDecimation = plan_.rateDivisor;
        processor.lastHopBase = plan_.baseHop;
    }
    // The hub's latency restart request restarts the processor's counter; the set-up takes the
    // request whether or not it is set.
    if (processor.ioHub().rateResetRequest.exchange(false, std::memory_order_relaxed))
        processor.latencyResetCounter = 0;
}

void BlockDriver::fillGeometry(StftGeometry& g, int32_t frames, int32_t overlap, float overlapFactor,
                               float rate) const
{
    g.frameLength = frames;
    g.overlapLength = overlap;
    g.tailLength = overlap;
    g.overlapFactor = overlapFactor;
    g.fftOrder = plan_.order;
    g.sampleRate = rate;
    g.apply();
}

void BlockDriver::setUpBlock(InstanceProcessor& processor, float rate)
{
    const ProcessorSettings& settings = processor.blockSettings();
    prepareBlock(processor, rate);
    FrameworkB& framework = processor.frameworkB();
    // The host return follows the engaged override that the mode fields keep, not the live
    // switch: switching the override off leaves its last target in force.
    const ModeFlags& modes = processor.modeFields;
    const int32_t normalSource = returnModeFor(processor.hostReturnTargetSet, modes.hostReturnTarget);
    framework.normalSource.store(normalSource, std::memory_order_relaxed);
    framework.setRequestedConfig(plan_.configuration());
    framework.restartDelivery();
    publishOutputSwitches(processor);
    framework.setThreadsInUse(std::clamp(chainSlots_, 0, 7));
    // outputTargetValues: the collect thread runs where the audio recombination thread's
    // placement says (the table's entry after the audio input thread's); it applies the
    // placement to itself at its next pass (a table being committed keeps the last one).
    CpuPlacement recombination;
    if (processor.placement(TargetSlots::kRecombinationEntry, recombination))
        framework.setOutputTargetValues(recombination);
    // The neighbouring entry, the audio input thread's, goes with it.
    CpuPlacement input;
    if (processor.placement(TargetSlots::kAudioInputEntry, input))
        framework.entryPlacement = input;
    // The post-amplifier belongs to the normal and streaming outputs, processed or dry (none
    // while bypassed); the FM output and the chain's own final gain do not take it.
    framework.outputGain.store(settings.bypass ? 1.0f : settings.postAmpGain, std::memory_order_relaxed);
    // outputActive: an output on the ASIO driver (connection type 1) takes the not yet final
    // overlap tail as well: the FM output while the instance's output flag (the redundant buffer
    // protection) is on, the normal output always. The instance's output flag is the settings
    // record's soundCardBufferRedundancy, read from the block's copy like every other setting the
    // processing reads (see ProcessorSettings.h), not a member of its own. A connection counts as
    // switched on by the hub's active flag, not by its wanted switch alone: only a connection the
    // engine runs (switched on, allowed, with a device) plays the tail; taken from the wanted
    // switch, an FM output the engine does not allow, or one without a device, would still have
    // the collect step deliver tails for nothing to play.
    const IoHub& hub = processor.ioHub();
    auto onAsio = [&hub](int kind) {
        return hub.active[kind].load(std::memory_order_relaxed)
            && hub.ioState[kind].load(std::memory_order_relaxed) == 1;
    };
    framework.outputActive.store((settings.soundCardBufferRedundancy && onAsio(kFmOutputKind))
                                     || onAsio(kNormalOutputKind),
                                 std::memory_order_relaxed);
    // The composite treatments of the chain step (a record that is being published keeps the
    // previous block's).
    CrossThreadSettings cross;
    if (processor.crossThreadSettings(cross)) {
        const CompositeOptions composite = compositeOptionsFor(processor, cross);
        framework.chainOptionFlag.store(composite.bandShape, std::memory_order_relaxed);
        framework.chainOptionActive.store(composite.emphasis, std::memory_order_relaxed);
        framework.chainOptionValueA.store(composite.timeConstants[0], std::memory_order_relaxed);
        framework.chainOptionValueB.store(composite.timeConstants[1], std::memory_order_relaxed);
    }
    framework.compositeMode.store(compositeModeFor(processor), std::memory_order_relaxed);
    framework.processor.store(&processor, std::memory_order_release);
    // Framework B's chain context is not handed over here with the processor: it is attached once,
    // when the context is built (InstanceProcessor's construction), and never changes while the
    // processor lives, so a per-block store would store the same pointer. Attaching takes the
    // slot set-up lock without a time limit (it gives the context its part of the slots prepared
    // meanwhile), which this thread may not wait on.
    // This set-up's block configuration, then the chain settings of the next blocks that carry
    // it, published as one record: the chain threads take it only when the next block is
    // launched.
    BlockConfig config;
    processor.snapshotBlockConfig(config, processor.planGeometry(), 0, 1, plan_);
    // The collect step and the capture offsets, which take no launched copy, read whether the
    // high-latency stage runs through this copy of the configuration's member.
    processor.chainContextB().auxStageActive.store(config.stage25Long, std::memory_order_relaxed);
    processor.chainContextB().publishSettings(snapshotChainSettings(processor, config));
}

namespace {

// 0.99 <= ratio < 1.01 is no control at all: the return target is not forced for it (both bounds
// as float constants, a ratio of exactly either one counting as outside).
bool outsideDeadBand(float ratio)
{
    return ratio <= 0.99f || ratio >= 1.01f;
}

// max(1, g) that keeps a gain that is not a number.
float atLeastOne(float g)
{
    return g < 1.0f ? 1.0f : g;
}

} // namespace

template <class Record>
void BlockDriver::fillBlockConfig(InstanceProcessor& processor, const BlockPlan& plan, Record& out,
                                  int32_t geometryOrder)
{
    const ModeFlags& m = processor.modeFields;
    const InstanceProcessingSetupB& b = processor.setupB();
    const auto& fm = b.fmSettings;
    const ProcessorSettings& settings = processor.blockSettings();
    const bool gateA = processor.setupBGates[0];
    // The second gate, not the update option: that one only lets the short-block stage into the
    // mode fields.
    const bool gateB = processor.setupBGates[1];
    const bool gateC = processor.setupBGates[2];
    const int32_t order = plan.order;
    const bool decimated = plan.rateDivisor > 1;
    // The second composite section's stage runs while the second section alone is on and its
    // rate switch is set.
    const bool secondStageActive = processor.outputModeFlag && fm.rateSwitch;
    const bool spectralRun = (processor.stage20Boost && !processor.stage20Mode) || (m.stage15 && order <= 10);
    const bool hold = processor.compositeHold;

    // The applied hold follows the hold one set-up late: this set-up's rate correction and
    // reduced-rate target have read the one before.
    processor.setupFactorSelect = hold;

    std::fill(std::begin(out.clearedFlags), std::end(out.clearedFlags), false);
    out.option01 = processor.option01;
    out.parallelProcessing = processor.configurationFlag;
    out.highRateInputPath = processor.mpxDecodedBlock;
    out.option03 = processor.option03;
    out.bypass = settings.bypass;
    out.stage22 = b.bandRecordA.enabled;
    out.option04 = processor.option04 != 0;
    out.stage23 = b.paramRecordB.enabled;
    out.sameBlockSize = spectralRun && processor.planGeometry().frameLength == processor.blockGeometry().frameLength;
    out.decimated = decimated;
    out.stage24 = b.paramRecordC.enabled;
    out.stage25Long = b.highLatencyStage.enabled && geometryOrder >= 12;
    out.stage25Medium = b.highLatencyStage.enabled && geometryOrder >= 11;
    out.stage20BoostOnly = processor.stage20Boost && !processor.stage20Mode;
    out.stage15Short = m.stage15 && order <= 10;
    out.stage26 = b.virivuzed.enabled;
    out.stage27 = b.paramRecordD.enabled;
    out.level18 = m.level18;
    out.stage15LongFixed = m.stage15 && m.fixedStageOption && order > 10;
    out.stage20Plus = m.stage20Plus;
    out.stage01 = m.stage01;
    out.stage04 = m.stage04;
    out.stage13 = m.stage13;
    out.stage28 = gateA && b.curveParams.enabled;
    out.stage19 = gateA && m.stage19;
    out.stage29 = b.nineBandF.enabled;
    out.stage05 = m.stage05;
    out.stage06 = m.stage06;
    out.stage30 = gateC && b.levelSetA.flagA;
    out.stage17 = m.stage17;
    out.stage18 = m.stage18;
    out.stage07 = m.stage07;
    out.stage08 = m.stage08;
    out.stage31 = gateB && b.delayStageTable.enabled;
    out.stage32 = b.plainTableA.active;
    out.stage09Primary = processor.stage09Primary;
    out.stage09Secondary = processor.stage09Secondary;
    out.stage33 = b.dehummer.enabled;
    const bool pairs = gateC && b.pairParams.on;
    out.stage34A = pairs && b.pairParams.sets[0].enabled;
    out.stage34B = pairs && b.pairParams.sets[1].enabled;
    out.stage34C = pairs && b.pairTable.active;
    out.stage35 = gateC && b.levelBlockA.on;
    out.stageMode34 = b.pairParams.selection;
    // The first level block's count (where its stage sits) is the stage's mode.
    out.stageMode35 = b.levelBlockA.location;
    out.stage35A = b.levelAux.enabled;
    out.stageMode35B = b.levelAux.value;
    out.stage11 = m.stage11;
    out.stage10 = m.stage10;
    out.stage12 = m.stage12;
    out.stage36 = m.stage10 && m.stage12 && b.nineBandE.switchM;
    out.stage37On = gateC && b.stepSetHead.enabled && b.levelSetB.enabled;
    out.stage37Off = gateC && b.stepSetHead.enabled && !b.levelSetB.enabled;
    out.stage38 = b.nineStepSet.enabled;
    // The first switch of the third channel matrix; the fourth's follows below.
    out.stage39 = b.channelMatrix[2].flags[0];
    out.stage20Boost = processor.stage20Boost;
    out.option05 = processor.option05;
    out.option06 = processor.option06;
    out.value07 = processor.value07;
    out.value08 = processor.value08;
    out.longBlockOption = m.longBlockOption;
    out.stage20Mode = processor.stage20Mode;
    out.option09 = processor.option09;
    out.stage21Linked = m.stage21Linked;
    out.bs412Active = m.bs412Active;
    out.compositeHoldPending = m.compositeOn && m.stageHoldAny;
    out.stage16Missing = m.stage16Missing;
    out.meterOption = processor.meterOptionSetting;
    out.stage16Primary = processor.stage16Primary;
    out.stage16Secondary = processor.stage16Secondary;
    out.rateCorrection = m.rateCorrection;
    out.controlRatio = m.controlRatio;
    out.stage40 = b.channelMatrix[3].flags[0];
    // Stage 41's switch is the leading switch of setup B's sixth parameter record, copied by
    // both snapshots (this fill serves both).
    out.stage41 = b.paramRecordF.switchA;
    out.stage15LongFree = m.stage15 && !m.fixedStageOption && order > 10;
    out.stageHoldPending = (m.compositeOn || processor.outputModeFlag) && m.stageHoldAny;
    out.clearedFlag2 = false;
    out.clearedLevel = 0.0f;
    out.linkedStage = processor.option10 && (m.ratioControl || processor.setupFlagCopy) && !m.stereoActive && !m.rdsActive;
    out.value11 = processor.value11;
    out.compositeStageOn = m.compositeStageActive;
    out.secondStageOn = secondStageActive;
    out.secondStageC = processor.outputModeFlag && fm.switchH;
    out.secondStageCOnly = out.secondStageC && !fm.switchI;
    out.ratioControl = m.ratioControl;
    out.stage20 = m.stage20;
    out.option12Effective = processor.option12 || (processor.outputModeFlag && processor.option13);
    // The window's two flags once for the whole set-up: a window that is shown but sits in the
    // tray is not seen, so the display is not armed.
    const DisplayCapture& display = processor.displayCapture();
    out.displayArmed = display.guiShown.load(std::memory_order_relaxed) && !display.inTray.load(std::memory_order_relaxed);
    out.stage20Setting = settings.lowpassFilterEnabled;
    out.secondStageDOn = processor.outputModeFlag && fm.switchI;
    out.clearedFlag3 = false;

    // The composite gains: unity while they are off or the hold holds; otherwise the second
    // section's gain on the first or (with a gain target) the second, and its trim third.
    float gains[3] = {1.0f, 1.0f, 1.0f};
    if (m.compositeGainsActive && !hold) {
        gains[fm.gainMode != 0 ? 1 : 0] = atLeastOne(fm.gainValue);
        gains[2] = fm.gainValueB;
    }
    out.compositeGainA = gains[0];
    out.compositeGainB = gains[1];
    out.compositeGainC = gains[2];
    processor.blockFactorA = gains[0];
    processor.blockFactorB = gains[1];
    processor.blockFactorC = gains[2];

    const float pilot = fm.pilotExcluded ? 0.0f : fm.pilotLevelPercent;
    out.pilotRdsLevel = 0.01f * std::sqrt(pilot * pilot + fm.rdsLevelPercent * fm.rdsLevelPercent);
    // Heavy processing only with the composite's options for it, and not while the heavy
    // processing is blocked strictly from the third level on.
    const int32_t heavy = settings.quality;
    out.heavyProcessingAllowed = m.compositeOn && fm.switchB && m.ratioControl && (hold || fm.switchE)
        && !(heavy >= 3 && processor.qualityOptionFlag);
    out.compositeStageOn2 = m.compositeStageActive;
    if (hold)
        out.mainLevel = 1.0f;
    else if (m.compositeOn && (m.stereoActive || m.rdsActive))
        out.mainLevel = processor.configurationValue * (plan.mainBoostOn ? processor.mainBoost : 1.0f);
    else
        out.mainLevel = fm.valueA;
    out.mainShareInverse = 1.0f / processor.configurationValue;
    out.widePath = decimated || m.compositeOn || m.composite2On || m.option17;
    out.compositeHold = hold;
    out.mainBoostOn = plan.mainBoostOn;
    out.mainBoost = processor.mainBoost;
    out.highPathFlag = processor.setupFlagCopy;
    out.stageReleaseAny = (m.compositeStageActive && !m.compositeStageHeld)
        || (secondStageActive && !m.composite2OptionBCopy);
    out.stageRelease = out.stageReleaseAny;
    out.compositeOptionB = fm.switchA;
    out.wideMainPath = decimated || (m.compositeOn && !plan.mainBoostOn) || m.option17;
    out.wideOrComposite = decimated || m.compositeOn;
    out.auxiliaryShare = 1.0f - processor.configurationValue;

    // The host return target, forced only while something of the composite path needs it.
    int32_t returnTarget = 1;
    if (processor.hostReturnTargetSet
        && (plan.forceReturnTarget || (m.compositeOn && m.ratioControl && outsideDeadBand(m.controlRatio))
            || m.compositeStageActive || secondStageActive))
        returnTarget = m.hostReturnTarget;
    out.returnTarget = returnTarget;

    out.option14Active = processor.option14 && processor.value14 > 0.0f;
    out.option15Active = processor.option15 && processor.value15 > 0.0f;
    out.value15 = processor.value15;
    out.option16Active = processor.option16 && processor.value16 > 0.0f;
    out.value16 = processor.value16;
    // The chain's alternative cutoffs follow these two: the FM cutoff while the first section is
    // on, the AM cutoff while the second is on alone. Whether the FM output is connected plays no
    // part: an FM output alone keeps the band limit of the user's low-pass.
    out.compositeOnFlag = m.compositeOn;
    out.outputModeFlag = processor.outputModeFlag;
    out.heavyProcessingBlock = heavy;
    out.captureFilling = static_cast<uint32_t>(processor.captureProgress.load(std::memory_order_relaxed))
        < static_cast<uint32_t>(processor.captureLength.load(std::memory_order_relaxed));
}

// Framework B's set-up step and framework A's capture.
template void BlockDriver::fillBlockConfig<BlockConfig>(InstanceProcessor&, const BlockPlan&, BlockConfig&, int32_t);
template void BlockDriver::fillBlockConfig<BlockConfigA>(InstanceProcessor&, const BlockPlan&, BlockConfigA&,
                                                         int32_t);

void BlockDriver::runBlock(InstanceProcessor& processor, float* sample, float rate, bool setUp, int32_t channel,
                           float tag)
{
    const int32_t channels = std::clamp(processor.inputChannels, 1, kMaxChannels);
    // A processor built without framework B or its chain context processes nothing: its samples
    // come back silent.
    if (channel < 0 || channel >= channels || !processor.hasFrameworkB() || !processor.hasChainContextB()) {
        *sample = 0.0f;
        return;
    }
    if (channel == 0) {
        processor.noiseSampleB = processor.denormalNoiseB.next();
        if (setUp || processor.blockSetupPending.load(std::memory_order_relaxed))
            setUpBlock(processor, rate);
    }
    const float x = processor.noiseSampleB + *sample;
    float y = x;
    DelayBank& bank = processor.delayBank();
    TiltFilter* tilt = processor.tiltFilter(0);
    // A block whose input the high-rate path has already filtered and captured is not tilted again.
    if (channel < 2 && processor.blockSettings().inputTiltOn && !processor.mpxDecodedBlock) {
        // Without its filter (its storage could not be had) the input passes untilted.
        if (tilt != nullptr)
            y = tilt->processSample(x, channel);
        // The displays of the input before and after the tilt correction take the first channel
        // only while the correction is on, as the per-sample step's own account pushes them (the
        // page hides them while it is off); the shorter account of the capture slots that has them
        // fed every block does not define the step.
        if (channel == 0)
            bank.addTiltSample(x, y);
    }
    bank.addInputSample(channel, x, y);
    FrameSlots& frame = exchange(processor);
    frame.values[channel] = y;
    frame.sideValues[channel] = FrameSlots::sideValueOf(tag);
    // Framework B's reference to the chain context is stored again with every sample. The
    // processor linked the two when it made the context (before any block), under the slot
    // set-up's lock, which this thread may not wait on; this store takes none.
    processor.frameworkB().setChainContextReference(&processor.chainContextB());
    *sample = frame.outputValues[channel];
    if (channel == channels - 1)
        completeFrame(processor);
}

void BlockDriver::completeFrame(InstanceProcessor& processor)
{
    FrameworkB& framework = processor.frameworkB();
    // Noted before the submission, which may launch the block this frame completes.
    processor.chainContextB().noteFrameSource(processor.blockFromDevice);
    FrameSlots& frame = exchange(processor);
    // The side values reach the second input ring as the samples they carry.
    const float side[2] = {FrameSlots::sampleOf(frame.sideValues[0]), FrameSlots::sampleOf(frame.sideValues[1])};
    // After a stop the frame comes back by the return mode as ever, or as submitted when the
    // stop refused its launch; the rest of the completion still runs: it only counts, copies two
    // values and reads atomics, so it is safe then.
    framework.submitFrames(frame.values, side);
    processor.advanceCaptureProgress();
    // The processed frame came back in place of the input; its two channels become the outputs.
    frame.outputValues[0] = frame.values[0];
    frame.outputValues[1] = frame.values[1];
    ++framesSinceRecording_;
    framesSubmitted_.store(framesSubmitted_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);

    if (!blockCompleted(framework))
        return;
    const int32_t hop = plan_.inputHop();
    if (framesSinceRecording_ < hop || hop < 1)
        return;
    const int32_t chainSlots = chainSlots_;
    // A backlog is worked off in recordings of at most one hop each.
    int32_t remaining = framesSinceRecording_;
    do {
        const int32_t n = std::max(std::min(remaining, hop), 1);
        remaining -= n;
        fillStateHead(processor, plan_.rateDivisor);
        measureLoads(framework, chainSlots, frequency_);
        measureLoadsA(processor.frameworkA(), processor.activeChainSlotsA.load(std::memory_order_relaxed),
                      frequency_);
        recordState(processor, n);
        framesSinceRecording_ -= n;
    } while (remaining >= hop);
}

void BlockDriver::measureLoadsA(const Framework* framework, int32_t chainSlots, double frequency)
{
    constexpr int kSlotsA = FrameworkA::kShape.slots;
    static_assert(kSlotsA == sizeof(threadLoadsA_) / sizeof(threadLoadsA_[0]));
    const int32_t inUse = framework != nullptr ? std::clamp(chainSlots, 0, kSlotsA) : 0;
    for (int i = 0; i < kSlotsA; ++i) {
        if (i >= inUse) {
            threadLoadsA_[i] = 0.0f;
            threadLoadHistoriesA_[i] = 0.0f;
            continue;
        }
        const ThreadLoad load = ThreadLoad::measure(framework->timing(i), frequency);
        threadLoadsA_[i] = load.shown;
        threadLoadHistoriesA_[i] = load.history;
    }
}

bool BlockDriver::blockCompleted(FrameworkB& framework)
{
    return framework.takeBlockCompletion();
}

void BlockDriver::measureLoads(const FrameworkB& framework, int32_t chainSlots, double frequency)
{
    float shownSum = 0.0f;
    float historySum = 0.0f;
    for (int i = 0; i < 7; ++i) {
        if (i >= chainSlots) {
            threadLoads_[i] = 0.0f;
            threadLoadHistories_[i] = 0.0f;
            continue;
        }
        const ThreadLoad load = ThreadLoad::measure(framework.timing(i), frequency);
        threadLoads_[i] = load.shown;
        threadLoadHistories_[i] = load.history;
        shownSum += load.shown;
        historySum += load.history;
    }
    const float slots = static_cast<float>(std::max(chainSlots, 1));
    cpuTotal_ = shownSum / slots;
    cpuTotalHistory_ = historySum / slots;
}


float BlockDriver::compositePowerLevel(uint64_t powerSum, int32_t chunkCount)
{
    const double filled = std::max(chunkCount, 1);
    const double meanSquare = static_cast<double>(powerSum) / (filled * MpxPowerMeter::kBlockSamples);
    return static_cast<float>(std::sqrt(meanSquare)) * kCompositeLevelScale;
}

float BlockDriver::compositePowerFill(int32_t chunkCount, int32_t windowChunks)
{
    return static_cast<float>(chunkCount) / static_cast<float>(std::max(windowChunks, 1));
}

void BlockDriver::fillStateHead(InstanceProcessor& processor, int32_t decimation)
{
    if (processor.processingState() == nullptr)
        return;
    ProcessingState& state = *processor.processingState();
    state.inputs.decimation = decimation;
    // The monitor's mode flags: the composite in use (which adds the auxiliary output meters),
    // and the second composite section alone; then whether pre-emphasis is in force (tested
    // whatever the composite's switch says) and the second section's stage switch, as the block
    // ran with them.
    const InstanceProcessingSetupB& setup = processor.setupB();
    state.inputs.blockModeFlags[0] = processor.fmModesEnabled && setup.fmSettings.fmMode;
    state.inputs.blockModeFlags[1] = processor.outputModeFlag;
    state.inputs.blockModeFlags[2] = setup.preEmphasisInForce();
    state.inputs.blockModeFlags[3] = setup.fmSettings.rateSwitch;
    // Composite power of the one-minute meter that framework B's output stage feeds.
    if (const MpxPowerMeter* meter = processor.powerMeter(); meter != nullptr) {
        const int32_t filled = meter->chunkCount();
        state.inputs.powerLevel = compositePowerLevel(meter->powerSum(), filled);
        state.inputs.powerFill = compositePowerFill(filled, meter->windowChunks());
    }
    state.inputs.ioHubRef = &processor.ioHub();
    state.inputs.timingStats = &processor.frameTiming();
    // The exchange writes the capture table before it reads it (the bank's members never change,
    // so every write stores the same thirteen buffers), and the meters measure those buffers.
    processor.delayBank().fillCaptureTable(state.captureBuffers);
    for (int i = 0; i < ProcessingState::kRingRefs; ++i)
        state.inputs.ringRefs[i] = state.captureBuffers.captureBuffers[i].load(std::memory_order_acquire);
}

void BlockDriver::recordState(InstanceProcessor& processor, int32_t frames)
{
    // Without its state the instance has no histories to record into.
    if (processor.processingState() == nullptr)
        return;
    const float outputScale = processor.frameworkB().returnGain.load(std::memory_order_relaxed);
    const float inputGains[2] = {processor.effectiveInputGains[0].load(std::memory_order_relaxed),
                                 processor.effectiveInputGains[1].load(std::memory_order_relaxed)};
    processor.processingState()->recordHistories(frames, processor.inputChannels, processor.chainContextB(), cpuTotal_,
                                                 cpuTotalHistory_, threadLoads_, threadLoadHistories_, outputScale,
                                                 inputGains,
                                                 processor.blockSettings().input2Gain);
    recordings_.fetch_add(1, std::memory_order_relaxed);
}



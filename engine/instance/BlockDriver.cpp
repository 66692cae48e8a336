#include "engine/instance/BlockDriver.h"

#include "dsp/chain/TiltFilter.h"
#include "engine/framework/DelayBank.h"
#include "engine/framework/FrameworkB.h"
#include "engine/framework/TimingRing.h"
#include "engine/instance/ChainSnapshot.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/ProcessingState.h"
#include "engine/instance/OutputStageFeed.h"
#include "engine/instance/ThreadLoad.h"
#include "platform/PerfCounter.h"

#include <algorithm>
#include <cmath>

namespace {

// 10^-0.1: the divisor that puts a full power window at 0 dB of the fill series.
constexpr float kMpxFillDivisor = 0.7943282f;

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

void BlockDriver::publishOutputSwitches(InstanceProcessor& processor)
{
    IoHub& hub = processor.ioHub();
    for (int kind : {IoHub::kFmOutput, IoHub::kNormalOutput, IoHub::kStreamingOutput})
        hub.enabled[kind].store(hub.connectionEnabled[kind].load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void BlockDriver::prepareBlock(InstanceProcessor& processor, float rate)
{
    for (int i = 0; i < 2; ++i) {
        TiltFilter& tilt = processor.tiltFilter(i);
        tilt.sampleRate = rate;
        tilt.updateCoefficients();
    }
    BlockPlan::Inputs in;
    in.rate = rate;
    in.order = processor.blockSizeSetting;
    in.quality = processor.qualitySetting;
    in.channels = std::clamp(processor.inputChannels, 1, 2);
    in.reducedRateEnabled = processor.processAt38k;
    in.reducedRateAutoTarget = processor.processAt38kAutoTarget;
    in.reducedRateTarget = processor.processAt38kTarget;
    in.measuredBandwidth = processor.chainContextB().effectiveCutoff.load(std::memory_order_relaxed);
    // The composite (MPX/FM) path is never built in this edition: the high-rate path stays off.
    in.highRatePath = false;
    in.chainSlots = processor.chainSlotsB;
    plan_.prepare(in);

    processor.processingRate = plan_.processingRate;
    processor.rateFactor = plan_.rateDivisor;
    processor.blockFrames = plan_.baseBlock;
    processor.hopFrames = plan_.baseHop;
    processor.planFrames = plan_.auxBlock;
    processor.planHopFrames = plan_.auxHop;
    processor.latencySamples = plan_.latencySamples;
    processor.coreLatencySamples = plan_.blockLatency;
    processor.blockSizeExponent = plan_.order;
    processor.smallBlocks = plan_.shortBlocks;
    processor.inverseInputRate = rate > 0.0f ? 1.0f / rate : processor.inverseInputRate;
    processor.planWorkingRate.store(rate, std::memory_order_relaxed);
    processor.processingState()->inputs.sampleRate = plan_.processingRate;
    OutputStageFeed::publish(processor, plan_, rate);
    processor.blockSetupPending.store(false, std::memory_order_relaxed);
}

void BlockDriver::setUpBlock(InstanceProcessor& processor, float rate)
{
    prepareBlock(processor, rate);
    FrameworkB& framework = processor.frameworkB();
    framework.normalSource.store(returnModeFor(processor.winampOutputOverrule, processor.winampOutputOverruleTarget),
                                 std::memory_order_relaxed);
    framework.setRequestedConfig(plan_.configuration());
    publishOutputSwitches(processor);
    framework.setThreadsInUse(std::clamp(processor.activeChainSlotsB.load(std::memory_order_relaxed), 0, 7));
    // The post-amplifier is the chain's output gain: the collect step delivers at unity.
    framework.outputGain.store(1.0f, std::memory_order_relaxed);
    processor.chainContextB().publishSettings(snapshotChainSettings(processor));
    ProcessingState& state = *processor.processingState();
    state.inputs.ioHubRef = &processor.ioHub();
    state.inputs.timingStats = &processor.frameTiming();
}

void BlockDriver::runBlock(InstanceProcessor& processor, float* sample, float rate, bool setUp, int32_t channel,
                           float tag)
{
    const int32_t channels = std::clamp(processor.inputChannels, 1, kMaxChannels);
    if (channel < 0 || channel >= channels) {
        *sample = 0.0f;
        return;
    }
    if (channel == 0) {
        frameNoise_ = processor.denormalNoiseB.next();
        if (setUp || processor.blockSetupPending.load(std::memory_order_relaxed))
            setUpBlock(processor, rate);
    }
    const float x = frameNoise_ + *sample;
    float y = x;
    if (channel < 2 && processor.inputTiltOn)
        y = processor.tiltFilter(0).processSample(x, channel);
    processor.delayBank().addInputSample(channel, x, y);
    values_[channel] = y;
    sideValues_[channel] = tag;
    *sample = outputValues_[channel];
    if (channel == channels - 1)
        completeFrame(processor, channels);
}

void BlockDriver::completeFrame(InstanceProcessor& processor, int32_t channels)
{
    FrameworkB& framework = processor.frameworkB();
    if (framework.submitFrames(values_, sideValues_))
        return;
    processor.advanceCaptureProgress();
    outputValues_[0] = values_[0];
    if (channels > 1)
        outputValues_[1] = values_[1];
    ++framesSinceRecording_;
    framesSubmitted_.store(framesSubmitted_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);

    if (!blockCompleted(framework))
        return;
    const int32_t hop = plan_.inputHop();
    if (framesSinceRecording_ < hop || hop < 1)
        return;
    // A backlog is worked off in recordings of at most one hop each.
    int32_t remaining = framesSinceRecording_;
    do {
        const int32_t n = std::max(std::min(remaining, hop), 1);
        remaining -= n;
        measureLoads(framework, processor.chainSlotsB, frequency_);
        recordHistories(processor, n, plan_.rateDivisor);
        framesSinceRecording_ -= n;
    } while (remaining >= hop);
}

bool BlockDriver::blockCompleted(const FrameworkB& framework)
{
    bool completed = false;
    for (int i = 0; i < 7; ++i) {
        const int32_t mark = framework.timing(i).index();
        if (mark != completionMarks_[i]) {
            completionMarks_[i] = mark;
            completed = true;
        }
    }
    return completed;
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

void BlockDriver::recordHistories(InstanceProcessor& processor, int32_t frames, int32_t decimation)
{
    ProcessingState& state = *processor.processingState();
    ProcessingState::Monitor& m = state.monitor;
    const int32_t n = frames / std::max(decimation, 1) + m.pendingFrames;
    if (n < kRecordPeriodFrames) {
        m.pendingFrames = n;
        return;
    }
    m.pendingFrames = 0;
    const float rate = state.inputs.sampleRate;
    const float period = rate > 0.0f ? static_cast<float>(n) / std::max(1.0f, rate) : -1.0f;

    // Composite power of the one-minute meter that framework B's output stage feeds.
    const MpxPowerMeter& meter = processor.powerMeter();
    const float power = meter.level();
    const float ratio = meter.filledShare();
    state.append(kMpxPowerHistory, power * 0.25f, -1.0f, std::pow(10.0f, (1.0f - ratio) * 0.9f - 1.0f) / kMpxFillDivisor,
                 -1.0f, period);

    // Framework B's loads and the high-load watch: on above 0.9, held while any load is above 0.8;
    // the warning comes after five seconds of it and goes when the timer has run back to zero.
    state.append(kCpuHistory, cpuTotal_, cpuTotalHistory_, -1.0f, -1.0f, period);
    bool above9 = false;
    bool above8 = false;
    for (int k = 0; k < 7; ++k) {
        state.append(kThreadHistory + k, threadLoads_[k], threadLoadHistories_[k], -1.0f, -1.0f, period);
        above9 = above9 || threadLoads_[k] > 0.9f;
        above8 = above8 || threadLoads_[k] > 0.8f;
    }
    m.cpuOverload = above9 || (m.cpuOverload && above8);
    if (m.cpuOverload) {
        m.cpuOverloadTime = std::min(m.cpuOverloadTime + period, 5.0f);
        if (m.cpuOverloadTime >= 5.0f)
            m.highCpuWarning = true;
    } else {
        m.cpuOverloadTime -= 4.0f * period;
        if (m.cpuOverloadTime <= 0.0f) {
            m.cpuOverloadTime = 0.0f;
            m.highCpuWarning = false;
        }
    }

    const ThreadLoad gui = ThreadLoad::measure(processor.frameTiming(), frequency_);
    state.append(kGuiHistory, gui.shown, gui.history, -1.0f, -1.0f, period);
    processor.recordRurezLevel(period);
    state.inputs.historyUpdated = true;
    recordings_.fetch_add(1, std::memory_order_relaxed);
}

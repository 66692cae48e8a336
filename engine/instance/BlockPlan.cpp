#include "engine/instance/BlockPlan.h"

#include "engine/instance/ModeFlags.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// NaN never equals anything: a NaN input counts as a change every time.
bool differs(float a, float b)
{
    return !(a == b);
}

// The frame lengths the processing can hold: 2^6 .. 2^14 frames.
constexpr int32_t kMinOrder = 6;
constexpr int32_t kMaxOrder = 14;

} // namespace

float BlockPlan::searchReducedRate(int32_t order, float p, float target, bool standardRates, int32_t& baseBlockOut)
{
    const int64_t frames = int64_t{1} << order;
    const int64_t whole = static_cast<int64_t>(p);
    const int64_t m = frames * whole;
    int64_t r = static_cast<int64_t>(std::max(target, 0.6666667f * p));
    if (r < 1)
        r = 1;
    for (;;) {
        const bool divides = m % r == 0 && (m / r) % 32 == 0;
        const bool standard = !standardRates || r == 38400 || r == 44100 || r == 48000;
        if ((divides && standard) || r >= whole + 1)
            break;
        ++r;
    }
    const float reduced = std::min(static_cast<float>(r), p);
    baseBlockOut = static_cast<int32_t>(static_cast<float>(frames) * p / reduced + 0.5f);
    return reduced;
}

int32_t BlockPlan::searchOverlap(int32_t auxBlock, int32_t baseBlockFrames, float quality)
{
    const int32_t h0 = 16 * static_cast<int32_t>(static_cast<float>(auxBlock / 32) * quality);
    int64_t h = std::max(h0, 0);
    // Ends within 8 x N / 16 steps: h = 8 x N always divides.
    while ((int64_t{baseBlockFrames} * h) % (int64_t{8} * auxBlock) != 0)
        h += 16;
    return static_cast<int32_t>(h);
}

bool BlockPlan::prepare(const Inputs& in, RatePlan& ratePlan)
{
    const float rate = in.rate;
    // Raised rate of the high-rate path: the least power of two that takes the input to
    // 120 kHz, but never more than four times.
    rateRaise = 1;
    if (in.highRatePath && rate > 0.0f && rate < 120000.0f) {
        int32_t raise = 2;
        while (static_cast<float>(raise) * rate < 120000.0f)
            raise *= 2;
        rateRaise = raise > 4 ? 1 : raise;
    }
    raisedRate = static_cast<float>(rateRaise) * rate;

    // Decimation to keep the processing rate below 63 kHz (at most a quarter).
    if (rate < 63000.0f)
        rateDivisor = 1;
    else if (rate * 0.5f < 63000.0f)
        rateDivisor = 2;
    else
        rateDivisor = 4;
    const float p = rate / static_cast<float>(rateDivisor);
    processingRate = p;
    rateMultiplier = std::min(rateRaise * rateDivisor, 4);
    scaledRate = static_cast<float>(rateMultiplier) * p;

    // The order is the block-size setting; the setting's own values (7 to 12, 128 to 4096
    // samples) pass unchanged at every rate. Mend of a fault: a stored value outside them
    // would shift by a negative or too large count, and a frame of 2^13 or more at a decimated
    // or scaled rate is longer than the chain slots' planes of 25,088 frames, so the blocks
    // would be written past the planes' end. The order is held to 6..14 and lowered until the
    // widest of its frames (decimated input, scaled outputs, the longer frames of a reduced
    // rate) fits the planes.
    order = std::clamp(in.order, kMinOrder, kMaxOrder);
    const int64_t widest = std::max(rateDivisor, rateMultiplier) * int64_t{in.reducedRateEnabled ? 3 : 2};
    while (order > kMinOrder && ((int64_t{1} << order) * widest) / 2 > BlockConfiguration::kPlaneFrames)
        --order;
    shortBlocks = order < 12;
    inputRate = rate;
    channels = in.channels;

    // Reduced-rate target bandwidth and the least reduced rate.
    const int32_t bandwidth = in.reducedRateAutoTarget
        ? std::max(static_cast<int32_t>(1000.0f + in.measuredBandwidth), in.compositeTarget ? 19200 : 16000)
        : in.reducedRateTarget;
    const float target = static_cast<float>(2 * bandwidth);

    const bool changed = differs(in.quality, ratePlan.lastQuality) || order != ratePlan.lastOrder
        || in.channels != ratePlan.lastChannels || in.reducedRateEnabled != ratePlan.reduce
        || (in.reducedRateEnabled && differs(target, ratePlan.minimumRate)) || differs(rate, ratePlan.lastInputRate);
    if (changed) {
        ratePlan.lastOrder = order;
        ratePlan.lastQuality = in.quality;
        ratePlan.lastInputRate = rate;
        ratePlan.lastChannels = in.channels;
    }

    // The rate plan, derived anew only when one of its inputs differs from those it holds.
    if (order != ratePlan.blockExponent || differs(p, ratePlan.workingRate) || differs(target, ratePlan.minimumRate)
        || in.reducedRateEnabled != ratePlan.reduce || in.standardReducedRates != ratePlan.standardRates) {
        ratePlan.blockExponent = order;
        ratePlan.workingRate = p;
        ratePlan.minimumRate = target;
        ratePlan.reduce = in.reducedRateEnabled;
        ratePlan.standardRates = in.standardReducedRates;
        if (!in.reducedRateEnabled) {
            ratePlan.frames = int32_t{1} << order;
            ratePlan.rate = p;
        } else {
            ratePlan.rate = searchReducedRate(order, p, target, in.standardReducedRates, ratePlan.frames);
        }
    }
    reducedRate = ratePlan.rate;

    // Overlap plan: the aux overlap is a multiple of 16 that maps onto whole frames at the
    // processing rate.
    const int32_t l = ratePlan.frames;
    const int32_t n = int32_t{1} << order;
    baseBlock = l;
    auxBlock = n;
    noRateReduction = n == l;
    const int32_t h0 = 16 * static_cast<int32_t>(static_cast<float>(n / 32) * in.quality);
    if (h0 != ratePlan.cachedOverlapStart || l != ratePlan.cachedOverlapBlock || n != ratePlan.cachedOverlapAuxBlock) {
        ratePlan.cachedOverlapStart = h0;
        ratePlan.cachedOverlapBlock = l;
        ratePlan.cachedOverlapAuxBlock = n;
        ratePlan.auxOverlap = searchOverlap(n, l, in.quality);
    }
    auxOverlap = ratePlan.auxOverlap;
    auxOverlap2 = auxOverlap;
    auxHop = n - auxOverlap;
    baseOverlap = static_cast<int32_t>(int64_t{l} * auxOverlap / n);
    baseOverlap2 = baseOverlap;
    baseHop = l - baseOverlap;
    hopSamples = channels * baseHop;
    hopInputSamples = hopSamples * rateDivisor;

    // Latency: two frames of the base geometry plus the stage delays; every further chain slot
    // holds one more block of two hops.
    const int64_t d1 = in.stage15 && order < 11 ? in.stageDelay : 0;
    int64_t b = d1 + 2 * int64_t{l} + 2 * int64_t{in.delayStageDelay};
    if (order >= 12)
        b += 2 * int64_t{in.longBlockDelay};
    const int64_t extraSlots = std::max(in.chainSlots - 1, 0);
    int64_t total = 2 * int64_t{baseHop} * extraSlots + b;
    if (rateDivisor > 1) {
        b *= rateDivisor;
        total *= rateDivisor;
    }
    latencySamples = static_cast<int32_t>(b);
    latencySamplesCopy = latencySamples;
    totalLatency = static_cast<int32_t>(std::max<int64_t>(total, 2));
    blockLatency = static_cast<int32_t>(std::max<int64_t>(b, 2));
    return changed;
}

void BlockPlan::planComposite(const ModeFlags& m, const CompositeInputs& in)
{
    const float rate = inputRate;
    parallelProcessing = in.multiCore && in.allowMulticore && order >= 9;
    fmOutputRaised = m.highRatePath && rate > 0.0f && in.fmOutputRunning && rateRaise != 1;

    // I/O rates: the FM output at the raised rate unless its signal needs none.
    ioRate[0] = static_cast<int32_t>(in.fmOutputFormat == 1 ? rate : raisedRate);
    ioRate[1] = ioRate[4] = ioRate[5] = static_cast<int32_t>(rate);
    ioRate[2] = ioRate[3] = in.sampleRate;
    ioRatesSet = true;
    highPathFlag = in.stageSwitch42;

    reducedRateRatio = processingRate > 0.0f ? reducedRate / processingRate : 1.0f;
    reducedHighPathRate = reducedRateRatio * raisedRate;
    // Each subcarrier's band reaches its low-pass width and 250 Hz beyond the carrier.
    for (int i = 0; i < 2; ++i) {
        ScaBand& band = scaBand[i];
        band.upperEnabled = band.lowerEnabled = true;
        band.upperEdge = in.scaFrequency[i] + 250.0f + in.scaLowpass;
        band.lowerEdge = in.scaFrequency[i] - 250.0f - in.scaLowpass;
        band.channelLowpass = in.scaLowpass;
        band.rate = band.channelRate = reducedHighPathRate;
    }
    meterRate = (in.meterAtScaledRate ? scaledRate : raisedRate) / static_cast<float>(std::max(in.meterDecimation, 1));
    const float rates[5] = {reducedRate, rate, raisedRate, scaledRate, reducedRate};
    std::copy(std::begin(rates), std::end(rates), stageRates);
    stage13Suppressed = in.pathGateA && in.stageSwitch13 && !m.stage13;

    // The composite's other components take their levels from the main channel's share.
    const bool high = raisedRate >= 120000.0f || m.forceHighRate;
    float share = 0.0f;
    if (m.compositeOn) {
        if (m.rdsActive && high)
            share += 0.01f * in.rdsLevel;
        if (m.stereoActive && (raisedRate >= 38000.0f || m.forceHighRate))
            share += 0.01f * (in.pilotLevelIgnored ? 0.0f : in.pilotLevel);
        for (int i = 0; i < 2; ++i) {
            const bool active = i == 0 ? m.sca1Active : m.sca2Active;
            if (active && (raisedRate >= 150000.0f || m.forceHighRate))
                share += 0.01f * in.scaLevel[i];
        }
    }
    mainShare = 1.0f - share;

    const bool c3 = m.compositeStageActive;
    const bool c4 = m.outputModeFlag && in.composite2StageEnabled;
    heldStageActive = (c3 && m.compositeStageHeld) || (c4 && m.composite2OptionBCopy);
    forceReturnTarget = heldStageActive
        && (in.normalOrStreamingEnabled || (m.hostReturnTarget >= 3 && m.hostReturnTarget <= 6));
    stageRelease = (c3 && !m.compositeStageHeld) || (c4 && !m.composite2OptionBCopy);
    compositeHighRateAny = (m.compositeOn || m.composite2On) && m.highRatePath;
    compositeHighRate = compositeHighRateAny && m.compositeOn;
    compositeHighRate4x = compositeHighRate && rateMultiplier == 4;
    rdsAtHighRate = m.rdsActive && !(m.stereoActive && m.polarStereoActive) && high;
    mainBoostOn = m.compositeOn && (m.stereoActive || m.rdsActive) && in.mainBoost > 1.01f && compositeHighRate4x;
    clearedStageFlag = false;
    rateMultiplierPerDivisor = rateMultiplier / std::max(rateDivisor, 1);
}

BlockConfiguration BlockPlan::configuration() const
{
    BlockConfiguration c;
    c.order = order;
    c.inputBlockFrames = baseBlock * rateDivisor;
    c.inputOverlapFrames = rateDivisor * baseOverlap;
    c.blockFrames = baseBlock;
    c.overlapFrames = baseOverlap;
    c.outputBlockFrames = auxBlock;
    c.outputOverlapFrames = auxOverlap;
    c.inputRate = inputRate;
    c.firstStageRate = scaledRate;
    c.secondStageRate = processingRate;
    c.thirdStageRate = reducedRate;
    c.decimation = rateDivisor;
    c.outputFactor = rateMultiplier;
    c.samplesPerFrame = std::clamp(channels, 1, 2);
    return c;
}

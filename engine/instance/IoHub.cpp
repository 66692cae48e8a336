#include "engine/instance/IoHub.h"

#include "audio_io/AsioIO.h"
#include "core/RunTimeCheckLogger.h"
#include "engine/instance/EnginePort.h"
#include "engine/instance/IoHubDefaults.h"
#include "engine/instance/SoundCardInstanceRecord.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <thread>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

IoHub::IoHub(int32_t instanceNumber)
    : OutputHubState(WatchLinks{autoRestart, restartBelow, restartAbove, belowLatched, aboveLatched, outOfRangeSeconds,
                                restartProgress, restartedAfterOverflow, restartedAfterUnderflow, appliedBufferSize})
{
    for (int k = 0; k < kKinds; ++k) {
        fadeGain[k].store(1.0f, std::memory_order_relaxed);
        fadeStep[k].store(0.0f, std::memory_order_relaxed);
    }
    init(instanceNumber);
}

void IoHub::init(int32_t number)
{
    init(number, AsioIO::instance().catalog());
}

void IoHub::init(int32_t number, const AsioDriverCatalog& asioDrivers)
{
    // The output resampler back to its state when built, in place: its control fields and
    // read-outs, the cleared work areas and ring, the sinc table (-1.0 over its first half), and a
    // kernel rebuild at the first ratio update. Nothing runs it while the hub is initialised.
    std::destroy_at(&outputResampler);
    std::construct_at(&outputResampler);
    outputResampler.control.mode = DriftControlBlock::kModeAutomatic;
    outputResampler.control.active = false;

    closing.store(false, std::memory_order_relaxed);
    // The hub starts unlinked; the instance links its engine after init. A hub initialised again
    // while deliveries may run is unlinked through setEngine first.
    engineRecord_.store(nullptr, std::memory_order_seq_cst);
    slotTable.store(nullptr, std::memory_order_release);
    stereoRdsWarning.store(false, std::memory_order_relaxed);
    applyHold.store(false, std::memory_order_relaxed);
    lowLatencyAllowed.store(false, std::memory_order_relaxed);
    breakAwayWarning.store(false, std::memory_order_relaxed);
    slowFadePending.store(false, std::memory_order_relaxed);
    reconfigurePending.store(false, std::memory_order_relaxed);
    statusSpare = 0;
    std::fill(std::begin(activeSpare), std::end(activeSpare), uint8_t{0});
    initByteA = 0;
    initValueA = 0.0f;
    initByteB = 1;
    outputTargets = nullptr;
    initWordA = -1;
    initCounterA = 0;
    initByteC = 0;
    initWordB = 0;
    std::fill(std::begin(initBytesD), std::end(initBytesD), uint8_t{0});
    instanceNumber = number;
    engineInstanceIndex = 0;
    inputPlacementCopy = CpuPlacement{-1, 0, false};

    asioBlockSize.store(0, std::memory_order_relaxed);
    asioDevice = asioDrivers.count() > 0 ? 0 : -1;

    // The watchdogs' restart statistics start here, and only here: the connection reset leaves
    // them to the collect loops that keep them.
    clearRestartStatistics();
    for (int k = 0; k < kKinds; ++k) {
        deviceClass[k] = 0;
        ioState[k].store(0, std::memory_order_relaxed);
        ioFormat[k].store(1, std::memory_order_relaxed);
        active[k].store(false, std::memory_order_relaxed);
        // Every output switched off: the block set-up switches on what the engine applies.
        enabled[k].store(false, std::memory_order_relaxed);
        appliedConnectionParameter[k] = 0;
        appliedBlockSizeOverrule[k] = 0;
        appliedBlockSize[k] = IoHubDefaults::kBlockSize;
        appliedLatency[k] = IoHubDefaults::kCurrentLatency;
        streamChain[k][0] = '\0';
    }
    appliedAsioDevice = -1;
    appliedAsioBlockSize = -1;
    fmDecimation.store(false, std::memory_order_relaxed);
    std::snprintf(streamChain[4], sizeof streamChain[4], "%s", IoHubDefaults::kStreamChain);
    std::snprintf(streamChain[0], sizeof streamChain[0], "%s", IoHubDefaults::kStreamChain);
    streamChain[5][0] = '\0';

    resetConnections();
    outputResampler.control.kernelLength = IoHubDefaults::kOutputResamplerKernel;
}

void IoHub::resetConnections()
{
    using namespace IoHubDefaults;
    alternativeChannelSet.store(false, std::memory_order_relaxed);
    for (int k = 0; k < kKinds; ++k) {
        const ConnectionDefaults& row = kConnections[k];
        asioChannels[k][0] = asioChannels[k][1] = kNoChannel;
        alternativeAsioChannels[k][0] = alternativeAsioChannels[k][1] = kNoChannel;
        connectionEnabled[k].store(row.enabled, std::memory_order_relaxed);
        blockSizeOverrule[k] = 0;
        blockSize[k] = kBlockSize;
        currentLatency[k] = kCurrentLatency;
        connectionParameter[k] = 0;
        if (row.deliveryGain != kKeep)
            deliveryGain[k].store(row.deliveryGain, std::memory_order_relaxed);
        if (row.secondVolume != kKeep)
            secondVolume[k] = row.secondVolume;
        if (row.separateGain != kKeepFlag)
            separateGain[k] = row.separateGain != 0;
        connectionBufferMs[k].store(row.bufferSeconds, std::memory_order_relaxed);
        streamParam1[k] = streamParam2[k] = streamParam3[k] = streamParam4[k] = streamParam5[k] = -1;
        streamLevel[k] = -1.0f;
        for (char* text : {streamTextA[k], streamTextB[k], streamTextC[k], streamTextD[k], streamTextE[k], streamTextF[k]})
            text[0] = '\0';
        streamFlagA[k] = streamFlagB[k] = false;
        streamExtraFlag[k] = 0;
        deviceId[k] = kResetDeviceId;
    }
    // The watchdog of every kind: off, with its thresholds (its restart statistics stay).
    OutputHubState::resetConnections();
    for (int h = 0; h < kHostApis; ++h) {
        latencyOverrideOn[h] = false;
        latencyOverride[h] = kLatencyOverride[h];
    }
    fmChannelDelayOn = false;
    fmChannelInvert = false;
    fmChannelDelay = 0.0f;
    fmDelayedChannel = 1;
    std::fill(std::begin(runFlags), std::end(runFlags), uint8_t{1});
    mainInputInUse.store(false, std::memory_order_relaxed);
    secondInputInUse.store(false, std::memory_order_relaxed);
    restartRequest.store(false, std::memory_order_relaxed);
    std::fill(std::begin(runValues), std::end(runValues), 0.0f);
    std::fill(std::begin(runBytes), std::end(runBytes), uint8_t{0});
    std::fill(std::begin(runCounters), std::end(runCounters), int64_t{0});
    std::fill(std::begin(runFactors), std::end(runFactors), 0.0f);
    std::fill(std::begin(delayLine_), std::end(delayLine_), 0.0f);
    delayWritePosition = 0;
    resetConnectionDefaults();
}

void IoHub::updateLowLatencyAllowed()
{
    constexpr int kLowLatencyOutput = 1;
    constexpr int kInput = 2;
    constexpr int32_t kExcludedInputDevice = -500000;
    connectionAllowed[kLowLatencyOutput].store(
        deviceId[kInput] != kExcludedInputDevice && lowLatencyAllowed.load(std::memory_order_relaxed),
        std::memory_order_relaxed);
}

bool IoHub::applyConnection(int kind, float bufferSeconds)
{
    if (kind < 0 || kind >= kKinds)
        return false;
    const int k = kind;
    const bool open = connectionEnabled[k].load(std::memory_order_relaxed)
                      && connectionAllowed[k].load(std::memory_order_relaxed);
    const bool alternative = alternativeChannelSet.load(std::memory_order_relaxed);
    const int32_t* channels = alternative ? alternativeAsioChannels[k] : asioChannels[k];
    const int32_t stream[2] = {streamParam1[k], streamParam2[k]};
    const bool same = appliedOpen[k] == open && appliedDeviceId[k] == deviceId[k]
                      && appliedSampleRate[k] == sampleRate[k] && appliedAsioChannels[k][0] == channels[0]
                      && appliedAsioChannels[k][1] == channels[1]
                      && appliedBlockSizeOverrule[k] == blockSizeOverrule[k] && appliedBlockSize[k] == blockSize[k]
                      && appliedLatency[k] == currentLatency[k]
                      && appliedConnectionParameter[k] == connectionParameter[k]
                      && appliedStreamParams[k][0] == stream[0] && appliedStreamParams[k][1] == stream[1]
                      && std::strcmp(appliedStreamChain[k], streamChain[k]) == 0
                      && appliedBufferSize[k].load(std::memory_order_relaxed) == bufferSeconds;
    if (same)
        return false;
    appliedOpen[k] = open;
    appliedDeviceId[k] = deviceId[k];
    appliedSampleRate[k] = sampleRate[k];
    appliedAsioChannels[k][0] = channels[0];
    appliedAsioChannels[k][1] = channels[1];
    appliedBlockSizeOverrule[k] = blockSizeOverrule[k];
    appliedBlockSize[k] = blockSize[k];
    appliedLatency[k] = currentLatency[k];
    appliedConnectionParameter[k] = connectionParameter[k];
    appliedStreamParams[k][0] = stream[0];
    appliedStreamParams[k][1] = stream[1];
    std::memcpy(appliedStreamChain[k], streamChain[k], sizeof appliedStreamChain[k]);
    appliedBufferSize[k].store(bufferSeconds, std::memory_order_relaxed);
    return true;
}

bool IoHub::applyAsioDriver()
{
    const int32_t blockSizeNow = asioBlockSize.load(std::memory_order_relaxed);
    if (appliedAsioDevice == asioDevice && appliedAsioBlockSize == blockSizeNow)
        return false;
    appliedAsioDevice = asioDevice;
    appliedAsioBlockSize = blockSizeNow;
    return true;
}

void IoHub::forgetAppliedConnections()
{
    for (int k = 0; k < kKinds; ++k) {
        appliedDeviceId[k] = -1;
        appliedSampleRate[k] = -1;
        appliedOpen[k] = false;
    }
    appliedAsioDevice = -1;
    appliedAsioBlockSize = -1;
}

void IoHub::resetConnectionDefaults()
{
    using namespace IoHubDefaults;
    // Besides the wanted values and the applied copies, three groups are this half's own and not
    // the first half's: the allowed flags (every connection allowed; the engine rewrites the low
    // latency output's), the applied buffer sizes (the float the comparison pass pushes to the
    // device, unknown until it has) and the streaming output's untouched stream group. The hub's
    // record gives the allowed flags and that group to this half alone, and where the shorter list
    // of what this half writes leaves them out, the record's own table holds: neither the hub's
    // initialisation nor the first half writes them. Mend of a fault: without these writes no
    // connection but the low latency output would ever be allowed (the engine rewrites only that
    // one), so the engine would open no FM, normal or streaming output and no input, and the
    // streaming output would keep a stream group of zeros instead of its defaults; this half
    // therefore writes them, and the teardown, which runs this half alone, resets them too.
    for (int k = 0; k < kKinds; ++k) {
        const ConnectionDefaults& row = kConnections[k];
        sampleRate[k] = kSampleRate;
        if (row.instanceChannelPair) {
            asioChannels[k][0] = 2 * instanceNumber;
            asioChannels[k][1] = 2 * instanceNumber + 1;
        }
        deviceId[k] = row.deviceId;
        connectionOpen[k] = true;
        connectionAllowed[k].store(true, std::memory_order_relaxed);
        // The applied copy of the stream level; nothing pushes it to a device yet.
        appliedLevel[k] = -1.0f;
        appliedDeviceId[k] = -1;
        appliedSampleRate[k] = -1;
        appliedAsioChannels[k][0] = appliedAsioChannels[k][1] = -1;
        workingAsioChannels[k][0] = workingAsioChannels[k][1] = -1;
        appliedStreamParams[k][0] = appliedStreamParams[k][1] = -1;
        appliedOpen[k] = false;
        appliedStreamChain[k][0] = '\0';
        appliedBufferSize[k].store(-1.0f, std::memory_order_relaxed);
    }
    // The streaming output: its connection type and parameters.
    deviceClass[5] = kConnections[5].deviceClass;
    int32_t* const params[5] = {streamParam1, streamParam2, streamParam3, streamParam4, streamParam5};
    for (int i = 0; i < 5; ++i)
        params[i][5] = kStreamingParams[i];
    // Its six texts are all defaults: only the third names something, the others are empty.
    for (char* text : {streamTextA[5], streamTextB[5], streamTextD[5], streamTextE[5], streamTextF[5]})
        text[0] = '\0';
    std::snprintf(streamTextC[5], sizeof streamTextC[5], "%s", kStreamingText);
    streamFlagA[5] = kStreamingFlags[0];
    streamFlagB[5] = kStreamingFlags[1];
    // The group the first half of the reset leaves alone: only these defaults write it.
    streamUntouchedA[5] = kStreamingUntouched[0];
    streamUntouchedFlag[5] = static_cast<uint8_t>(kStreamingUntouched[1]);
    streamUntouchedB[5] = kStreamingUntouched[2];
    streamLevel[5] = kStreamingLevel;
    deviceRefreshRequest.store(true, std::memory_order_release);
}


namespace {

// Ramps frames [from, to) of the two channels from gain g by step d; returns the gain reached.
float ramp(float* left, float* right, int32_t from, int32_t to, float g, float d)
{
    for (int32_t i = from; i < to; ++i) {
        g = std::min(1.0f, g + d);
        left[i] *= g;
        if (right != nullptr)
            right[i] *= g;
    }
    return g;
}

void clearNonFinite(float* samples, int32_t count)
{
    int32_t i = 0;
#ifdef __SSE2__
    // Four at a time: a value whose magnitude is not at most the largest float (an infinity or a
    // NaN, which fails every comparison) is masked to 0.
    const __m128 largest = _mm_set1_ps(FLT_MAX);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    for (; i + 4 <= count; i += 4) {
        const __m128 x = _mm_loadu_ps(samples + i);
        _mm_storeu_ps(samples + i, _mm_and_ps(x, _mm_cmple_ps(_mm_and_ps(x, magnitude), largest)));
    }
#endif
    for (; i < count; ++i) {
        if (!std::isfinite(samples[i]))
            samples[i] = 0.0f;
    }
}

} // namespace

void IoHub::setEngine(EnginePort* engine)
{
    engineRecord_.store(engine, std::memory_order_seq_cst);
    if (engine != nullptr)
        return;
    for (int waited = 0; waited < 2000 && deliveriesInFlight_.load(std::memory_order_acquire) != 0; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void IoHub::deliverBlock(int32_t kind, int32_t channels, float* block, int32_t commitFrames, int32_t blockFrames,
                         int32_t writeOffset, int32_t /*reserved*/, int32_t rateShift)
{
    // Mend of a fault: a block outside the delivery buffer (more channels than its two planes,
    // more frames than a plane, a kind or rate shift the hub has no slot for) would be read and
    // written past the buffer; it is refused and told once on the check log. A block of no
    // channels lies inside it: it is faded (the ramp takes the stereo pair of the two planes
    // whatever the count) and handed on with its count, as any other.
    const bool valid = kind >= 0 && kind < kKinds && channels >= 0 && channels <= 2 && block != nullptr
        && commitFrames >= 0 && commitFrames <= kPlaneFrames && blockFrames >= 0 && blockFrames <= kPlaneFrames
        && rateShift >= 0 && rateShift <= 2;
    assert_log(valid, "deliverBlock: block outside the delivery buffer");
    if (!valid)
        return;
    if (reconfigurePending.load(std::memory_order_acquire))
        return;
    // A block total not above the committed frames (the dry input's 0) means no provisional
    // frames: the hub's own steps then work on the committed frames alone, and the engine gets
    // the total as it came, so it writes no tail.
    const int32_t endFrames = std::max(commitFrames, blockFrames);
    // The FM output's channel delay comes between the reconfiguration's return and the fade-in
    // ramp, on the committed frames: the ramp then fades the delayed channel as it leaves.
    // The FM output's placement then moves its write offset, whether or not the block is thinned
    // (a thinned delivery shifts the placed offset with the counts).
    if (kind == 0) {
        delayFmChannel(channels, block, commitFrames);
        writeOffset = placeFmOutput(writeOffset);
    }

    // The pair of gains: the output's volume, and for the second channel its second volume while
    // the output's separate-gain switch is set, else the volume again. The second volume and its
    // switch are the hub's own fields, laid out and reset with the connections as the second gain
    // of this pair; a pair of two delivery gains alone would leave them without their one reader.
    // The reset clears every switch and nothing sets one, so the pair is the delivery gain twice.
    const float level = deliveryGain[kind].load(std::memory_order_relaxed);
    const float gains[2] = {level, separateGain[kind] ? secondVolume[kind] : level};

    // Announced before the link is read (both sequentially consistent, as in setEngine): either
    // the control side sees this delivery and waits for it, or this delivery sees the link gone.
    deliveriesInFlight_.fetch_add(1, std::memory_order_seq_cst);
    struct InFlight {
        std::atomic<int32_t>& count;
        ~InFlight() { count.fetch_sub(1, std::memory_order_release); }
    } inFlight{deliveriesInFlight_};
    EnginePort* const engine = engineRecord_.load(std::memory_order_seq_cst);
    if (engine == nullptr) {
        rampFadeIn(kind, channels, block, commitFrames, endFrames);
        return;
    }
    if (!engine->lockEngine(kEngineWaitMs)) {
        // The engine's records must not change without its mutex: the block is lost, after its
        // ramp, so the fade and the slow-fade request move on as for a delivered block (the
        // ramp's compare-exchange keeps a restart that lands meanwhile).
        rampFadeIn(kind, channels, block, commitFrames, endFrames);
        dropped_.fetch_add(1, std::memory_order_relaxed);
        engine->blockDropped();
        return;
    }
    // Mend of a fault: the fade is applied under the engine's mutex, not before it is taken. The
    // engine restarts the fade under that mutex when an output's ring is set up anew; ramped
    // before the lock, a block could carry frames from the middle of the old fade into the new
    // ring, whose first frames would then start above silence (a click). Under the lock the
    // first frame a new ring gets is the fade's first.
    rampFadeIn(kind, channels, block, commitFrames, endFrames);
    int32_t count = commitFrames;
    int32_t total = blockFrames;
    if (rateShift > 0) {
        const int32_t step = int32_t{1} << rateShift;
        const int32_t kept = endFrames >> rateShift;
        for (int c = 0; c < channels; ++c) {
            float* plane = block + c * kPlaneFrames;
            for (int32_t k = 0; k < kept; ++k)
                plane[k] = plane[k * step];
        }
        // Arithmetic right shifts: a negative offset rounds toward minus infinity (-1 >> 1 is
        // -1), so a thinned block lands no later than the unthinned one would.
        count >>= rateShift;
        total >>= rateShift;
        writeOffset >>= rateShift;
    }
    engine->deliverToTargets(engine->instanceNumber(), kEngineSlotOfKind[kind], channels, block, count, total, gains,
                             writeOffset, 0);
    engine->unlockEngine();
}

void IoHub::delayFmChannel(int32_t channels, float* block, int32_t commitFrames)
{
    // Nothing sets the channel delay in this edition (the connections' reset turns it off);
    // the step runs as the FM output's option asks once something does.
    if (!fmChannelDelayOn || fmDelayedChannel < 0 || fmDelayedChannel >= channels)
        return;
    const auto length = static_cast<int32_t>(fmChannelDelay + 0.5f);
    const bool usable = (length >= 1 && length < IoHubDefaults::kDelayLineSamples) || (length == 0 && fmChannelInvert);
    if (!usable)
        return;
    // A zero length (inverting only) still passes each sample through one place: a one-frame delay.
    const int32_t ringLength = std::max(length, 1);
    const float sign = fmChannelInvert ? -1.0f : 1.0f;
    float* ring = delayLine_;
    float* samples = block + fmDelayedChannel * kPlaneFrames;
    int32_t position = delayWritePosition;
    if (position < 0 || position >= ringLength)
        position = 0;
    for (int32_t i = 0; i < commitFrames; ++i) {
        const float leaving = ring[position];
        ring[position] = samples[i] * sign;
        samples[i] = leaving;
        if (++position >= ringLength)
            position = 0;
    }
    delayWritePosition = position;
}

int32_t IoHub::placeFmOutput(int32_t writeOffset) const
{
    const float moved = fmOutputOffset * fmOutputOffsetScale;
    // A product that is not a number or lies beyond the 32-bit range has no whole value to
    // move by (converting it would be undefined): the placement stays the caller's.
    if (!(std::fabs(moved) < 2147483648.0f))
        return writeOffset;
    const int64_t placed = int64_t{writeOffset} + static_cast<int64_t>(moved);
    return static_cast<int32_t>(std::clamp<int64_t>(placed, INT32_MIN, INT32_MAX));
}

void IoHub::rampFadeIn(int32_t kind, int32_t channels, float* block, int32_t commitFrames, int32_t blockFrames)
{
    // The ramp works on the stereo pair of the two-plane delivery block whatever the channel
    // count: a one-channel block's second plane fades with it.
    float* left = block;
    float* right = block + kPlaneFrames;
    const float start = fadeGain[kind].load(std::memory_order_acquire);
    if (start < 1.0f) {
        const float step = fadeStep[kind].load(std::memory_order_relaxed);
        const float reached = ramp(left, right, 0, commitFrames, start, step);
        // The engine may restart the output meanwhile: its new start of the fade wins.
        float expected = start;
        fadeGain[kind].compare_exchange_strong(expected, reached, std::memory_order_acq_rel);
        ramp(left, right, commitFrames, blockFrames, reached, step);
    }
    if (fadeGain[kind].load(std::memory_order_acquire) > 0.1f)
        slowFadePending.store(false, std::memory_order_release);
    // A not-a-number or an infinity must never reach a device.
    for (int c = 0; c < channels; ++c)
        clearNonFinite(block + c * kPlaneFrames, blockFrames);
}

bool IoHub::bufferFill(SoundCardInstanceRecord& record, float& fill, int32_t& status) const
{
    int32_t count = 1;
    int32_t sum = 0;
    bool idle = false;
    bool result = false;
    const int32_t slot = record.engineSlot();
    if (!record.hasStatusText() && slot >= 0 && slot < kKinds) {
        const int kind = kKindOfEngineSlot[slot];
        if (record.hasDevice() && record.streamIndex() >= 0)
            result = record.queryFill(count, sum, idle);
        switch (ioState[kind].load(std::memory_order_relaxed)) {
        case 0: status = -1; break;
        case 1: status = -2; break;
        case 2: status = -7; break;
        case 4: status = -3; break;
        default: break;
        }
    }
    if (result) {
        const float c = count > 0 ? static_cast<float>(count) : 0.00001f;
        fill = static_cast<float>(sum) / c * 0.5f;
    } else if (idle) {
        status = 0;
    } else if (status != -5) {
        status = -3;
    }
    return result;
}

void IoHub::holdFadeIn(int32_t kind)
{
    if (kind < 0 || kind >= kKinds)
        return;
    fadeStep[kind].store(0.0f, std::memory_order_relaxed);
    fadeGain[kind].store(0.0f, std::memory_order_release);
}

bool IoHub::fadeHeld(int32_t kind) const
{
    return kind >= 0 && kind < kKinds && fadeGain[kind].load(std::memory_order_acquire) < 1.0f
           && fadeStep[kind].load(std::memory_order_relaxed) == 0.0f;
}

void IoHub::startFadeIn(int32_t kind, float sampleRate)
{
    if (kind < 0 || kind >= kKinds)
        return;
    const float rate = sampleRate > 0.0f ? sampleRate : 1.0f;
    const float length = slowFadePending.load(std::memory_order_acquire) ? 0.1f : 1.0f;
    fadeStep[kind].store(length / rate, std::memory_order_relaxed);
    fadeGain[kind].store(0.0f, std::memory_order_release);
}

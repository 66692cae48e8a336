#include "engine/instance/ProcessingState.h"

#include "dsp/chain/VazurAzeRovede.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/IoSlotTable.h"
#include "engine/framework/TimingStats.h"
#include "engine/instance/CaptureLevels.h"
#include "engine/instance/EnginePort.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/ThreadLoad.h"
#include "platform/AlignedAlloc.h"
#include "platform/PerfCounter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

namespace {

// 10^-0.1: the divisor that puts a full power window at 0 dB of the fill series.
constexpr float kMpxFillDivisor = 0.7943282f;
// Levels are fractions of this full scale.
constexpr float kFullScale = 32768.0f;
// I/O kinds of the hub.
constexpr int kInputKind = 2;
constexpr int kInput2Kind = 3;
constexpr int kNormalOutputKind = 4;

} // namespace

ProcessingState* ProcessingState::create()
{
    void* storage = malloc_aligned(sizeof(ProcessingState), kAlign64);
    if (storage == nullptr)
        return nullptr;
    auto* state = new (storage) ProcessingState();
    reset(state->histories);
    state->setStartValues();
    return state;
}

void ProcessingState::destroy(ProcessingState* state)
{
    if (state == nullptr)
        return;
    state->~ProcessingState();
    free_aligned(state);
}

void ProcessingState::reset(MeterHistory (&histories)[kHistories])
{
    for (MeterHistory& h : histories)
        h.reset();
}

void ProcessingState::setStartValues()
{
    Inputs& in = inputs;
    in.sampleRate = -1.0f;
    in.decimation = 1;
    std::fill(std::begin(in.blockModeFlags), std::end(in.blockModeFlags), false);
    in.powerLevel = 0.0f;
    in.powerFill = -1.0f;
    in.spareCounts[0] = in.spareCounts[1] = 0;
    in.ioHubRef = nullptr;
    in.timingStats = nullptr;
    in.historyUpdated = false;
    in.spareCount = 0;
    std::fill(std::begin(in.ringRefs), std::end(in.ringRefs), nullptr);

    Monitor& m = monitor;
    m.lowInputWarning.store(false, std::memory_order_relaxed);
    m.cpuOverload = false;
    std::fill(std::begin(m.spareFlags), std::end(m.spareFlags), false);
    m.cpuOverloadTime = 0.0f;
    m.highCpuWarning.store(false, std::memory_order_relaxed);
    m.longSilence = false;
    m.silenceTime = 0.0f;
    m.normalOutputBufferWarning.store(false, std::memory_order_relaxed);
    m.spareFlag = false;
    m.pendingFrames = 0;
    m.controlKeyCount = 0;
    std::fill(std::begin(m.spareLevels), std::end(m.spareLevels), 0.0f);
    m.inputPeak = 0.0f;
    m.slowInputLevels[0] = m.slowInputLevels[1] = 2.0f;
    m.spareLevelPair[0] = m.spareLevelPair[1] = 0.0f;
    std::fill(std::begin(m.levelPeaksA), std::end(m.levelPeaksA), 0.0f);
    std::fill(std::begin(m.levelPeaksB), std::end(m.levelPeaksB), 0.0f);
    std::fill(std::begin(m.spareWords), std::end(m.spareWords), 0);
    m.gainPeaks[0] = m.gainPeaks[1] = 1.0f;
    m.normalOutputBufferTime = 0.0f;
    std::fill(std::begin(m.spareValues), std::end(m.spareValues), 0.0f);
    m.spareGains[0] = m.spareGains[1] = 1.0f;
    m.spareTail[0] = m.spareTail[1] = 0.0f;
}

void ProcessingState::append(int h, float a, float b, float c, float d, float secondsPerEntry)
{
    if (h < 0 || h >= kHistories)
        return;
    histories[h].append(a, b, c, d, secondsPerEntry);
}

namespace {

// The hold of a meter: the held value falls by the period's decay unless the new one is higher.
float hold(float& held, float value, float decay)
{
    held = std::max(held * decay, value);
    return held;
}

// The peak of a measured ring over a period, 0 without the ring.
float ringPeak(CaptureRing* ring, int32_t frames, float rate, bool skipClamp = false)
{
    if (ring == nullptr)
        return 0.0f;
    PeakScan scan;
    scan.frames = frames;
    scan.rate = rate;
    // A four-times ring holds its signal at a quarter of the amplitude, four entries per frame:
    // it is scanned as a ring of four channels, whose peak is the first channel's times four.
    const int32_t kind = ring->oversampling.load(std::memory_order_relaxed);
    scan.channels = kind > 1 && (kind & (kind - 1)) == 0 ? kind : 1;
    scan.samplesSinceOverload = ring->samplesSinceOverload.load(std::memory_order_relaxed);
    scan.skipClamp = skipClamp;
    return peakLevel(*ring, scan);
}

} // namespace

void ProcessingState::recordHistories(int32_t frames, int32_t channels, ChainContext& chainContext, float cpuTotal,
                                      float cpuTotalHistory, const float* threadLoads, const float* threadLoadHistories,
                                      float outputScale, const float* inputGains, float inputGain)
{
    ProcessingState& state = *this;
    Monitor& m = monitor;
    const int32_t decimation = inputs.decimation;
    // A realignment of the frameworks (or a new start of the streams) sets where the period stands.
    if (const int32_t phase = state.takeBlockPhase(); phase >= 0)
        m.pendingFrames = std::min(phase, kRecordPeriodFrames - 1);
    const int32_t n = frames / std::max(decimation, 1) + m.pendingFrames;
    if (n < kRecordPeriodFrames) {
        m.pendingFrames = n;
        return;
    }
    m.pendingFrames = 0;
    const float rate = state.inputs.sampleRate;
    const float period = rate > 0.0f ? static_cast<float>(n) / std::max(1.0f, rate) : -1.0f;
    // A held value falls to 1/32 in one second.
    const float decay = std::pow(0.03125f, period);

    const bool stereo = channels >= 2;
    recordInputLevels(n, period, decay, stereo, inputGains, inputGain);

    // Composite power of the one-minute meter that framework B's output stage feeds, as the block
    // driver put it in the head. Mend of a fault: without a meter (a fill below 0, nothing
    // measured) the figures gave a fill ratio of 8 times the full scale on the composite power
    // history; such a block records power and ratio 0.
    const bool metered = state.inputs.powerFill >= 0.0f;
    const float power = metered ? state.inputs.powerLevel : 0.0f;
    const float ratio = metered ? state.inputs.powerFill : 0.0f;
    state.append(kMpxPowerHistory, power * 0.25f, -1.0f, std::pow(10.0f, (1.0f - ratio) * 0.9f - 1.0f) / kMpxFillDivisor,
                 -1.0f, period);

    recordIoStatus(period);
    recordOutputLevels(n, decay, period, stereo, outputScale);

    // Framework B's loads and the high-load watch: on above 0.9, held while any load is above 0.8;
    // the warning comes after five seconds of it and goes when the timer has run back to zero.
    state.append(kCpuHistory, cpuTotal, cpuTotalHistory, -1.0f, -1.0f, period);
    bool above9 = false;
    bool above8 = false;
    for (int k = 0; k < 7; ++k) {
        state.append(kThreadHistory + k, threadLoads[k], threadLoadHistories[k], -1.0f, -1.0f, period);
        above9 = above9 || threadLoads[k] > 0.9f;
        above8 = above8 || threadLoads[k] > 0.8f;
    }
    m.cpuOverload = above9 || (m.cpuOverload && above8);
    if (m.cpuOverload) {
        m.cpuOverloadTime = std::min(m.cpuOverloadTime + period, 5.0f);
        if (m.cpuOverloadTime >= 5.0f)
            m.highCpuWarning.store(true, std::memory_order_relaxed);
    } else {
        m.cpuOverloadTime -= 4.0f * period;
        if (m.cpuOverloadTime <= 0.0f) {
            m.cpuOverloadTime = 0.0f;
            m.highCpuWarning.store(false, std::memory_order_relaxed);
        }
    }

    // The GUI thread's load; without a timing record in the head it reads as an empty record does.
    const ThreadLoad gui = state.inputs.timingStats != nullptr
        ? ThreadLoad::measure(*state.inputs.timingStats, static_cast<double>(perfFrequency()))
        : ThreadLoad{};
    state.append(kGuiHistory, gui.shown, gui.history, -1.0f, -1.0f, period);
    recordRurezLevel(chainContext, period);
    recordChainShare(chainContext, period);
    // The level share is the last entry, in the ring after the recorder's own (0 to 86): no
    // other history of the array is written here.
    state.inputs.historyUpdated = true;
    recordedPeriods_.fetch_add(1, std::memory_order_relaxed);
}

void ProcessingState::recordInputLevels(int32_t frames, float period, float decay, bool stereo,
                                        const float* inputGains, float inputGain)
{
    ProcessingState& state = *this;
    Monitor& m = monitor;
    if (state.inputs.ioHubRef == nullptr)
        return;
    const IoHub& hub = *state.inputs.ioHubRef;
    CaptureRing* const* rings = state.inputs.ringRefs;
    const float rate = state.inputs.sampleRate;

    // The gain references: none while both inputs (or neither) feed the processing.
    const bool mainIn = hub.mainInputInUse.load(std::memory_order_relaxed);
    const bool secondIn = hub.secondInputInUse.load(std::memory_order_relaxed);
    float refA = 1.0f;
    float refB = 1.0f;
    float marker = -2.0f;
    if (mainIn != secondIn) {
        marker = -1.0f;
        const float gA = mainIn ? inputGains[0] : inputGain;
        const float gB = mainIn ? inputGains[1] : inputGain;
        refA = hold(m.gainPeaks[0], gA, decay);
        refB = hold(m.gainPeaks[1], gB, decay);
    }
    const float rawA = ringPeak(rings[2], frames, rate) / kFullScale;
    const float rawB = stereo ? ringPeak(rings[3], frames, rate) / kFullScale : 0.0f;
    const float inA = ringPeak(rings[0], frames, rate) / kFullScale / refA;
    const float inB = stereo ? ringPeak(rings[1], frames, rate) / kFullScale / refB : 0.0f;

    // The low-input watch follows the slow average of the summed raw level; silence changes
    // nothing (a pause is not a low level). Silence has a watch of its own, kept by the per-block
    // I/O control beside the low-input watch in the monitor's record: its time adds up while the
    // input stays silent, and more than a minute of it is a long silence.
    const float sum = rawA + rawB;
    if (sum > 0.0f) {
        m.silenceTime = 0.0f;
    } else if (period > 0.0f) {
        m.silenceTime += period;
    }
    m.longSilence = m.silenceTime > kLongSilenceSeconds;
    if (sum > 0.0f) {
        m.inputPeak = std::max(m.inputPeak * std::pow(0.9f, period), sum);
        const float w = 1.0f - std::pow(0.9995f, period);
        const float average = w * m.inputPeak + (1.0f - w) * m.slowInputLevels[0];
        m.slowInputLevels[0] = m.slowInputLevels[1] = average;
        if (average < 0.45f)
            m.lowInputWarning.store(true, std::memory_order_relaxed);
        else if (average > 0.5f)
            m.lowInputWarning.store(false, std::memory_order_relaxed);
    }
    state.append(kInputLevelHistory, hold(m.levelPeaksA[0], inA, decay), hold(m.levelPeaksA[1], rawA, decay), marker,
                 -1.0f, period);
    state.append(kInputLevelHistory + 1, hold(m.levelPeaksA[2], inB, decay), hold(m.levelPeaksA[3], rawB, decay),
                 marker, -1.0f, period);
}

void ProcessingState::inputStatus(const IoHub& hub, int input, float& fill, int32_t& status)
{
    const int kind = input == 0 ? kInputKind : kInput2Kind;
    fill = -1.0f;
    status = 0;
    // Only a connection in use (switched on with a device to run on, as the engine applied it)
    // is asked; one that is only wanted counts as off.
    if (!hub.active[kind].load(std::memory_order_relaxed))
        return;
    EnginePort* engine = hub.engineRecord();
    if (engine == nullptr) {
        status = -3;
        return;
    }
    if (engine->inputStatusText(input)) {
        status = -3;
        return;
    }
    int32_t count = 1;
    int32_t sum = 0;
    bool idle = false;
    if (!engine->inputFill(input, count, sum, idle)) {
        status = idle ? 0 : -3;
        return;
    }
    // As the hub's fill query: a count below 1 counts as 0.00001.
    fill = static_cast<float>(sum) * 0.5f / (count > 0 ? static_cast<float>(count) : 0.00001f);
    switch (hub.ioState[kind].load(std::memory_order_relaxed)) {
    case 0: status = -1; break;
    case 1: status = -2; break;
    case 2: status = -7; break;
    default: status = 0; break;
    }
}

void ProcessingState::recordIoStatus(float period)
{
    ProcessingState& state = *this;
    Monitor& m = monitor;
    if (state.inputs.ioHubRef == nullptr)
        return;
    const IoHub& hub = *state.inputs.ioHubRef;
    for (int input = 0; input < 2; ++input) {
        float fill = -1.0f;
        int32_t status = 0;
        inputStatus(hub, input, fill, status);
        state.append(kIoStatusHistory + input, 1.0f, static_cast<float>(status), fill, -1.0f, -1.0f);
    }

    // The normal output: its device's fill through the hub's slot table (none: no device).
    float fill = -1.0f;
    int32_t status = 0;
    const bool asked = hub.active[kNormalOutputKind].load(std::memory_order_relaxed);
    const bool measured = outputStatus(hub, kNormalOutputKind, fill, status);
    // The buffer warning: a buffer out of range for more than ten seconds while the automatic
    // restart waits longer than a quarter second on top of its own ten.
    // Mend of a fault: counting an unanswered query (fill -1) as a buffer below the range would
    // warn "Sound card buffer problem" ten seconds after a JACK server stopped or a device went
    // away, a wrong report beside the device's own message that sends the operator to the buffer
    // settings, and one that would stay, since a gone device never answers in range again. Only
    // a fill the device measured counts here; an unanswered query sets the timer back to 0, and
    // the gone or stopped device is told by its own status (-3 in this history) and message.
    const float extra = hub.appliedBufferSize[kNormalOutputKind].load(std::memory_order_relaxed);
    const bool inRange = fill >= 0.125f && fill <= 0.875f;
    if (asked && measured && !inRange && extra > 0.25f)
        m.normalOutputBufferTime += period;
    else
        m.normalOutputBufferTime = 0.0f;
    m.normalOutputBufferWarning.store(m.normalOutputBufferTime > 10.0f, std::memory_order_relaxed);
    // The status histories end with the normal output's: the recording's own account writes
    // Input, Input 2 and the normal output and no other history; the shorter accounts of the I/O
    // exchange that also name the FM and streaming outputs' restart progress do not define it.
    // Nor do the FM and streaming outputs have a buffer read-out (the program page's buffer
    // meters show Input, Input 2 and the normal output).
    state.append(kIoStatusHistory + 2, fill, static_cast<float>(status),
                 hub.restartProgress[kNormalOutputKind].load(std::memory_order_relaxed), -1.0f, -1.0f);
}

bool ProcessingState::outputStatus(const IoHub& hub, int kind, float& fill, int32_t& status)
{
    fill = -1.0f;
    status = 0;
    if (!hub.active[kind].load(std::memory_order_relaxed))
        return false;
    IoSlotTable* slots = hub.slotTable.load(std::memory_order_acquire);
    if (slots == nullptr) {
        status = -3;
        return false;
    }
    return slots->bufferFill(kind, fill, status);
}

void ProcessingState::recordOutputLevels(int32_t frames, float decay, float period, bool stereo, float outputScale)
{
    ProcessingState& state = *this;
    Monitor& m = monitor;
    CaptureRing* const* rings = state.inputs.ringRefs;
    const float rate = state.inputs.sampleRate;
    float outA = ringPeak(rings[8], frames, rate);
    float outB = stereo ? ringPeak(rings[9], frames, rate) : 0.0f;
    float auxA = 0.0f;
    float auxB = 0.0f;
    float range = 16.0f;
    if (state.inputs.blockModeFlags[0] || state.inputs.blockModeFlags[1]) {
        // The range ring's peak is taken at framework B's output scale (0.99 while the output
        // stage resizes its blocks, else 1.0).
        range = ringPeak(rings[12], frames, rate) * outputScale < kFullScale ? 1.0f : 16.0f;
        auxA = ringPeak(rings[6], frames, rate);
        auxB = ringPeak(rings[7], frames, rate);
    }
    outA = std::min(outA / kFullScale, range);
    outB = std::min(outB / kFullScale, range);
    auxA = std::min(auxA / kFullScale, range);
    auxB = std::min(auxB / kFullScale, range);
    state.append(kOutputLevelHistory, hold(m.levelPeaksB[0], outA, decay), hold(m.levelPeaksB[1], auxA, decay), -1.0f,
                 -1.0f, period);
    state.append(kOutputLevelHistory + 1, hold(m.levelPeaksB[2], outB, decay), hold(m.levelPeaksB[3], auxB, decay),
                 -1.0f, -1.0f, period);
}

void ProcessingState::recordRurezLevel(const ChainContext& chainContext, float secondsPerEntry)
{
    const VazurAzeRovede* sender = chainContext.rdsSender();
    append(kRurezLevelHistory, sender != nullptr ? sender->level() : 0.0f, -1.0f, -1.0f, -1.0f, secondsPerEntry);
}

void ProcessingState::recordChainShare(const ChainContext& chainContext, float secondsPerEntry)
{
    // The share enters scaled and alone. The entry is said to take a further value of the
    // recording as a second factor, but none of its values is named as that factor, so the
    // factor is 1 rather than one guessed from a neighbouring field.
    const float share = chainContext.passOneLevel.load(std::memory_order_relaxed);
    append(kChainShareHistory, share * kChainShareScale, -1.0f, -1.0f, -1.0f, secondsPerEntry);
}

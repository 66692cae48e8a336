#include "audio_io/DriftResampler.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;

} // namespace

DriftResampler::DriftResampler()
{
    std::fill(window, window + kWindowEntries, 0.0f);
    std::fill(sincTable, sincTable + kKernelCentre, -1.0f);
    std::fill(sincTable + kKernelCentre, sincTable + kKernelEntries, 0.0f);
}

void DriftResampler::buildKernel(float ratioValue)
{
    // A kernel needs two taps per side at the least. The setting itself is kept as the built
    // length, so that a setting below the least (or above the most) does not rebuild, and reset
    // the ring, on every set-up.
    const int32_t setting = control.kernelLength.load(std::memory_order_relaxed);
    const int32_t halfTaps = std::clamp<int32_t>(setting, kMinHalfTaps, kMaxHalfTaps);
    ring.halfLength = halfTaps;
    // The kernel's argument is counted in input frames; a ratio above 1 (fewer output frames)
    // narrows the pass band so that nothing folds back. The small margin keeps the band edge clear
    // of the Nyquist frequency.
    ring.step = ratioValue;
    ring.cutoffScale = 0.95f * (ratioValue > 1.0f ? 1.0f / ratioValue : 1.0f);
    const int taps = 2 * halfTaps + 1;
    for (int t = 0; t < taps; ++t) {
        const double phase = 2.0 * kPi * t / (taps - 1);
        window[t] = float(0.5 - 0.5 * std::cos(phase));
    }
    std::fill(window + taps, window + kWindowEntries, 0.0f);
    for (int k = 0; k < kKernelEntries; ++k) {
        const double x = double(k - kKernelCentre) / kEntriesPerUnit;
        sincTable[k] = x == 0.0 ? 1.0f : float(std::sin(kPi * x) / (kPi * x));
    }
    lastKernelLength = setting;
    ring.writeIndex = 0;
    ring.readPosition = 0.0;
    rebuildKernel = 0;
}

void DriftResampler::restartStatistics()
{
    settleLevel = 0.0f;
    control.adaptState.store(2.0f, std::memory_order_relaxed);
    bestDeviation = 2.0f;
    settleCount = 0;
    std::fill(ratioHistory, ratioHistory + kHistoryEntries, 1.0f);
    std::fill(sortedHistory[0], sortedHistory[0] + kHistoryEntries, 1.0f);
    std::fill(sortedHistory[1], sortedHistory[1] + kHistoryEntries, 1.0f);
    std::fill(fillHistory, fillHistory + kHistoryEntries, 0.5f);
    firstPass = 1;
    // The corrections are not refilled: a full history counts again from here.
    historyFull = 0;
}

void DriftResampler::replaceSorted(float leaving, float entering)
{
    const float* current = sortedHistory[currentSorted];
    float* next = sortedHistory[1 - currentSorted];
    bool removed = false;
    bool inserted = false;
    int j = 0;
    for (int i = 0; i < kHistoryEntries; ++i) {
        const float value = current[i];
        if (!removed && value == leaving) {
            removed = true;
            continue;
        }
        if (!inserted && entering <= value) {
            next[j++] = entering;
            inserted = true;
        }
        // Only when the leaving sample was missing from the copy can it be full here.
        if (j < kHistoryEntries)
            next[j++] = value;
    }
    if (!inserted && j < kHistoryEntries)
        next[j++] = entering;
    currentSorted = 1 - currentSorted;
}

float DriftResampler::ratioEstimate() const
{
    double sum = 0.0;
    if (useMean != 0) {
        for (int i = 0; i < kHistoryEntries; ++i)
            sum += ratioHistory[i];
        return float(sum / kHistoryEntries);
    }
    // The middle half of the sorted samples: a median that still moves by small steps.
    const float* sorted = sortedHistory[currentSorted];
    constexpr int kFirst = kHistoryEntries / 4;
    constexpr int kLast = kHistoryEntries - kHistoryEntries / 4;
    for (int i = kFirst; i < kLast; ++i)
        sum += sorted[i];
    return float(sum / (kLast - kFirst));
}

void DriftResampler::setRatio(float blockLength, float fillMeasure, float fillScale, float ratioValue)
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    setRatio(blockLength, fillMeasure, fillScale, ratioValue,
             std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

void DriftResampler::setRatio(float blockLength, float fillMeasure, float fillScale, float ratioValue,
                              int64_t nowSeconds)
{
    lastRate = blockLength;
    if (!(ratioValue >= 0.5f && ratioValue <= 2.0f))
        ratioValue = 1.0f;
    if (rebuildKernel != 0 || control.kernelLength.load(std::memory_order_relaxed) != lastKernelLength)
        buildKernel(ratioValue);

    const int64_t gap = nowSeconds - lastUpdateTime;
    if (gap >= kRestartGapSeconds || gap < 0)
        restartStatistics();
    else
        settleLevel += float(gap);
    lastUpdateTime = nowSeconds;

    float fillOffset = control.fillOffset.load(std::memory_order_relaxed);
    if (!std::isfinite(fillOffset))
        fillOffset = 0.0f;
    if (fillOffset != lastFillOffset) {
        control.adaptState.store(2.0f, std::memory_order_relaxed);
        bestDeviation = 2.0f;
        lastFillOffset = fillOffset;
    }

    // The ratio sample: 1.0 with the fill on its target, 0 and 2 at a fill half a range below
    // and above it.
    const float fill = std::isfinite(fillMeasure) ? fillMeasure : 0.5f;
    float target = 0.5f + fillOffset * fillScale;
    if (!std::isfinite(target))
        target = 0.5f;
    const float sample = std::clamp(1.0f + 2.0f * (fill - target), 0.0f, 2.0f);
    fillHistory[historyIndex] = fill;
    const float leaving = ratioHistory[historyIndex];
    ratioHistory[historyIndex] = sample;
    replaceSorted(leaving, sample);
    const float estimate = ratioEstimate();

    // adaptState: the start-up gain gives way to the steady gain as the estimate comes close to
    // 1.0, once a whole pass of samples stands in the history, and in any case by halves once the
    // statistics have run kSettleSeconds.
    float adapt = std::clamp(control.adaptState.load(std::memory_order_relaxed), 1.0f, 2.0f);
    if (firstPass == 0) {
        const float deviation = std::min(estimate > 0.0f ? std::max(estimate, 1.0f / estimate) : 2.0f, 2.0f);
        bestDeviation = std::min(bestDeviation, deviation);
        adapt = std::min(adapt, bestDeviation);
    }
    if (settleLevel > kSettleSeconds && ++settleCount >= kHistoryEntries) {
        settleCount = 0;
        adapt = 1.0f + 0.5f * (adapt - 1.0f);
    }
    control.adaptState.store(adapt, std::memory_order_relaxed);

    const float steadyGain = control.correctionGain.load(std::memory_order_relaxed);
    const float startupGain = control.startupGain.load(std::memory_order_relaxed);
    const float gain = steadyGain + (adapt - 1.0f) * (startupGain - steadyGain);
    const float deviationLimit = std::fabs(control.maxDeviation.load(std::memory_order_relaxed));
    const float appliedLimit = deviationLimit + std::fabs(control.ratioMargin.load(std::memory_order_relaxed));
    float correction = 1.0f + gain * (estimate - 1.0f);
    correction = std::isfinite(correction)
                     ? std::clamp(correction, 1.0f / (1.0f + deviationLimit), 1.0f + deviationLimit)
                     : 1.0f;
    const float applied = std::clamp(ratioValue * correction, 1.0f / (1.0f + appliedLimit), 1.0f + appliedLimit);
    correctionHistory[historyIndex] = correction;

    if (historyIndex == kHistoryEntries - 1) {
        if (firstPass == 0)
            historyFull = 1;
        firstPass = 0;
    }
    historyIndex = (historyIndex + 1) % kHistoryEntries;

    ring.step = std::max(applied, kMinStep);
    ring.cutoffScale = 0.95f * (applied > 1.0f ? 1.0f / applied : 1.0f);
    control.ratioEstimate.store(estimate, std::memory_order_relaxed);
    control.correction.store(correction, std::memory_order_relaxed);
    control.inputRatio.store(ratioValue, std::memory_order_relaxed);
    control.appliedToCorrection.store(applied / correction, std::memory_order_relaxed);
    control.appliedRatio.store(applied, std::memory_order_relaxed);
}

void DriftResampler::append(const float* frames, int count)
{
    // Mends a write past the ring: the second run used to copy everything after the ring's end
    // from entry 0 on, so a call of more than a ring's length beyond the write index ran on
    // into the members behind the frames (and a negative count became a huge copy). Only the
    // last kRingFrames frames of a longer call are kept, each where writing every frame modulo
    // the ring would have left it; the earlier ones would be overwritten unread anyway.
    if (count <= 0)
        return;
    const int skipped = std::max(0, count - kRingFrames);
    const int at = (ring.writeIndex + skipped) & kRingMask;
    const float* kept = frames + 2 * std::size_t(skipped);
    const int keptCount = count - skipped;
    const int first = std::min(kRingFrames - at, keptCount);
    std::memcpy(ring.frames[at], kept, sizeof(float) * 2 * std::size_t(first));
    if (keptCount > first)
        std::memcpy(ring.frames[0], kept + 2 * std::size_t(first), sizeof(float) * 2 * std::size_t(keptCount - first));
    ring.writeIndex = (ring.writeIndex + count) & kRingMask;
}

void DriftResampler::appendPlanar(const float* left, const float* right, int count)
{
    // A single channel goes into the left column alone: the right column of those frames keeps
    // what it held, and no reader of a one-channel stream takes its right side.
    for (int f = 0; f < count; ++f) {
        float* frame = ring.frames[(ring.writeIndex + f) & kRingMask];
        frame[0] = left[f];
        if (right != nullptr)
            frame[1] = right[f];
    }
    ring.writeIndex = (ring.writeIndex + count) & kRingMask;
}

int DriftResampler::backlog() const
{
    // A reader never falls further behind than one appended block and its taps, so a larger
    // distance is a reader that passed the writer. Splitting the ring at its half instead would
    // take a block of more than 16384 frames for a reader ahead and deliver none of it.
    int distance = (ring.writeIndex - int(ring.readPosition)) & kRingMask;
    if (distance > kLargestBacklog)
        distance -= kRingFrames;
    return distance;
}

float DriftResampler::readStep() const
{
    // Until the first ratio update sets it the step is 0, which the frame counts divide by.
    return ring.step >= kMinStep ? ring.step : kMinStep;
}

int DriftResampler::deliverable() const
{
    // A frame needs halfLength frames after its read position; the signed backlog keeps a reader
    // that passed the writer at 0 instead of wrapping into a full ring of stale frames.
    const int ahead = backlog() - ring.halfLength;
    if (ahead <= 0)
        return 0;
    const int count = int(float(ahead) / readStep()) - 1;
    return count > 0 ? count : 0;
}

double DriftResampler::backlogBeyondTaps() const
{
    double z = double(ring.writeIndex) - ring.readPosition - double(ring.halfLength);
    if (z < -16384.0)
        z += 32768.0;
    if (z > 16384.0)
        z -= 32768.0;
    return z;
}

int DriftResampler::framesToTake(int n) const
{
    const double z = backlogBeyondTaps();
    const double step = double(readStep());
    return int(step * (double(n) - z / step) + 1.5);
}

int DriftResampler::deliverableWith(int available) const
{
    const double z = backlogBeyondTaps();
    const double count = std::floor((double(available) + z - 1.5) / double(readStep()));
    return count > 0.0 ? int(count) : 0;
}

void DriftResampler::produceFrame(float& left, float& right)
{
    // The block front end and the capture readers form the first tap's kernel argument in single
    // precision and in this order: the half taps less the read position, then the whole frame
    // added back.
    const int p = int(ring.readPosition);
    const float x = ((float(-ring.halfLength) - float(ring.readPosition)) + float(p)) * ring.cutoffScale;
    produceFrameFrom(p, x, left, right);
}

void DriftResampler::produceDeliveryFrame(float& left, float& right)
{
    // The output delivery forms the fraction of the read position first (the position and its
    // whole frame each in single precision), then takes it and the half taps from 0. Just below
    // a power of two the sum of the half taps and the position rounds to a coarser step than
    // the fraction, so the two orders give first taps a little apart there.
    const int p = int(ring.readPosition);
    const float x = (float(-ring.halfLength) - (float(ring.readPosition) - float(p))) * ring.cutoffScale;
    produceFrameFrom(p, x, left, right);
}

void DriftResampler::produceFrameFrom(int p, float x, float& left, float& right)
{
    const float* tables = ring.kernelTables;
    const int halfLength = ring.halfLength;
    const float cutoffScale = ring.cutoffScale;
    float weightSum = 0.0f;
    float leftSum = 0.0f;
    float rightSum = 0.0f;
    for (int j = -halfLength; j <= halfLength; ++j) {
        const float y = float(kEntriesPerUnit) * x + float(kKernelCentre);
        const int k = int(y);
        const float phi = y - float(k);
        const float w = ((1.0f - phi) * tables[kKernelStart + k] + phi * tables[kKernelStart + k + 1])
                        * tables[halfLength + j];
        const float* frame = ring.frames[(p + j) & kRingMask];
        weightSum += w;
        leftSum += frame[0] * w;
        rightSum += frame[1] * w;
        x += cutoffScale;
    }
    // Mend of a fault: taps whose weights cancel to 0 would divide the sums by zero and send an
    // infinity or NaN into the processing, where it would stay in every filter it reached; such a
    // frame is silence instead.
    const float scale = weightSum != 0.0f ? 1.0f / weightSum : 0.0f;
    left = leftSum * scale;
    right = rightSum * scale;
    ring.readPosition += double(readStep());
    if (ring.readPosition >= double(kRingFrames))
        ring.readPosition -= double(kRingFrames);
}

int DriftResampler::produce(float* out, int n)
{
    int produced = 0;
    while (produced < n && backlog() > ring.halfLength) {
        produceFrame(out[2 * produced], out[2 * produced + 1]);
        ++produced;
    }
    return produced;
}

int DriftResampler::produceIntoScratch(int n)
{
    n = std::min(n, kScratchFrames);
    int produced = 0;
    while (produced < n && backlog() > ring.halfLength) {
        produceDeliveryFrame(scratch[0][produced], scratch[1][produced]);
        ++produced;
    }
    return produced;
}

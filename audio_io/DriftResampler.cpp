#include "audio_io/DriftResampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;

float clampUnit(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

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

void DriftResampler::setRatio(float blockLength, float fillMeasure, float fillBase, float ratioValue)
{
    lastRate = blockLength;
    if (!(ratioValue >= 0.5f && ratioValue <= 2.0f))
        ratioValue = 1.0f;
    if (rebuildKernel != 0 || control.kernelLength.load(std::memory_order_relaxed) != lastKernelLength)
        buildKernel(ratioValue);

    const float measure = std::isfinite(fillMeasure) ? fillMeasure : 0.5f;
    const float fillOffset = control.fillOffset.load(std::memory_order_relaxed);
    const float measureSmoothing = control.startupGain.load(std::memory_order_relaxed);
    smoothedMeasure_ += (measure + fillOffset - smoothedMeasure_) * clampUnit(measureSmoothing);
    float error = smoothedMeasure_ - 0.5f;
    if (std::fabs(error) <= control.ratioMargin.load(std::memory_order_relaxed))
        error = 0.0f;
    const float step = std::fabs(control.correctionGain.load(std::memory_order_relaxed));
    // A fill half a ring away from the middle asks for the whole step.
    correction_ = std::clamp(2.0f * error * step, -step, step);
    const float target = ratioValue * (1.0f + correction_);
    float ratio = ring.step;
    ratio += (target - ratio) * clampUnit(control.maxDeviation.load(std::memory_order_relaxed));
    ratio = std::clamp(ratio, 0.5f, 2.0f);
    ring.step = ratio;

    // The running ratio goes into the fourth settings value, as the engine's control block keeps it.
    control.adaptState.store(ratio, std::memory_order_relaxed);
    control.ratioEstimate.store(ratio, std::memory_order_relaxed);
    control.correction.store(smoothedMeasure_, std::memory_order_relaxed);
    control.inputRatio.store(fillBase, std::memory_order_relaxed);
    control.appliedToCorrection.store(correction_, std::memory_order_relaxed);
}

void DriftResampler::append(const float* frames, int count)
{
    const int first = std::min(kRingFrames - ring.writeIndex, count);
    std::memcpy(ring.frames[ring.writeIndex], frames, sizeof(float) * 2 * std::size_t(first));
    if (count > first)
        std::memcpy(ring.frames[0], frames + 2 * first, sizeof(float) * 2 * std::size_t(count - first));
    ring.writeIndex = (ring.writeIndex + count) & kRingMask;
}

void DriftResampler::appendPlanar(const float* left, const float* right, int count)
{
    for (int f = 0; f < count; ++f) {
        float* frame = ring.frames[(ring.writeIndex + f) & kRingMask];
        frame[0] = left[f];
        frame[1] = right != nullptr ? right[f] : 0.0f;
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
    const float* tables = ring.kernelTables;
    const int halfLength = ring.halfLength;
    const float cutoffScale = ring.cutoffScale;
    const int p = int(ring.readPosition);
    const float fraction = float(ring.readPosition) - float(p);
    float x = (float(-halfLength) - fraction) * cutoffScale;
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

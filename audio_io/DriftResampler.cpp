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
    std::memset(ring, 0, sizeof(ring));
    std::fill(table, table + kKernelStart, 0.0f);
    std::fill(table + kKernelStart, table + kKernelStart + kKernelCentre, -1.0f);
    std::fill(table + kKernelStart + kKernelCentre, table + kTableEntries, 0.0f);
}

void DriftResampler::rebuildKernel()
{
    // A kernel needs two taps per side at the least. The setting itself is kept as the built
    // length, so that a setting below the least (or above the most) does not rebuild, and reset
    // the ring, on every set-up.
    halfTaps = std::clamp<int32_t>(control.kernelLength, kMinHalfTaps, kMaxHalfTaps);
    // The kernel's argument is counted in input frames; a ratio above 1 (fewer output frames)
    // narrows the pass band so that nothing folds back. The small margin keeps the band edge clear
    // of the Nyquist frequency.
    kernelStep = 0.95f * (ratio > 1.0f ? 1.0f / ratio : 1.0f);
    const int taps = 2 * halfTaps + 1;
    for (int t = 0; t < taps; ++t) {
        const double phase = 2.0 * kPi * t / (taps - 1);
        table[t] = float(0.5 - 0.5 * std::cos(phase));
    }
    std::fill(table + taps, table + kWindowEntries, 0.0f);
    for (int k = 0; k < kKernelEntries; ++k) {
        const double x = double(k - kKernelCentre) / kEntriesPerUnit;
        table[kKernelStart + k] = x == 0.0 ? 1.0f : float(std::sin(kPi * x) / (kPi * x));
    }
    builtKernelLength_ = control.kernelLength;
    writeIndex = 0;
    readPosition = 0.0;
    rebuildPending_ = false;
}

void DriftResampler::setRatio(float blockLength, float fillMeasure, float fillBase, float ratioValue)
{
    blockLength_ = blockLength;
    if (!(ratioValue >= 0.5f && ratioValue <= 2.0f))
        ratioValue = 1.0f;
    if (rebuildPending_ || control.kernelLength != builtKernelLength_) {
        ratio = ratioValue;
        rebuildKernel();
    }

    const float measure = std::isfinite(fillMeasure) ? fillMeasure : 0.5f;
    smoothedMeasure_ += (measure + control.fillOffset - smoothedMeasure_) * clampUnit(control.measureSmoothing);
    float error = smoothedMeasure_ - 0.5f;
    if (std::fabs(error) <= control.deadBand)
        error = 0.0f;
    const float step = std::fabs(control.step);
    // A fill half a ring away from the middle asks for the whole step.
    correction_ = std::clamp(2.0f * error * step, -step, step);
    const float target = ratioValue * (1.0f + correction_);
    ratio += (target - ratio) * clampUnit(control.ratioSmoothing);
    ratio = std::clamp(ratio, 0.5f, 2.0f);

    control.ratio = ratio;
    control.reported[0] = ratio;
    control.reported[1] = smoothedMeasure_;
    control.reported[2] = fillBase;
    control.reported[3] = correction_;
}

void DriftResampler::append(const float* frames, int count)
{
    const int first = std::min(kRingFrames - writeIndex, count);
    std::memcpy(ring[writeIndex], frames, sizeof(float) * 2 * std::size_t(first));
    if (count > first)
        std::memcpy(ring[0], frames + 2 * first, sizeof(float) * 2 * std::size_t(count - first));
    writeIndex = (writeIndex + count) & kRingMask;
}

void DriftResampler::appendPlanar(const float* left, const float* right, int count)
{
    for (int f = 0; f < count; ++f) {
        float* frame = ring[(writeIndex + f) & kRingMask];
        frame[0] = left[f];
        frame[1] = right != nullptr ? right[f] : 0.0f;
    }
    writeIndex = (writeIndex + count) & kRingMask;
}

int DriftResampler::backlog() const
{
    // A reader never falls further behind than one appended block and its taps, so a larger
    // distance is a reader that passed the writer. Splitting the ring at its half instead would
    // take a block of more than 16384 frames for a reader ahead and deliver none of it.
    int distance = (writeIndex - int(readPosition)) & kRingMask;
    if (distance > kLargestBacklog)
        distance -= kRingFrames;
    return distance;
}

int DriftResampler::deliverable() const
{
    // A frame needs halfTaps frames after its read position; the signed backlog keeps a reader
    // that passed the writer at 0 instead of wrapping into a full ring of stale frames.
    const int ahead = backlog() - halfTaps;
    if (ahead <= 0)
        return 0;
    const int count = int(float(ahead) / ratio) - 1;
    return count > 0 ? count : 0;
}

double DriftResampler::backlogBeyondTaps() const
{
    double z = double(writeIndex) - readPosition - double(halfTaps);
    if (z < -16384.0)
        z += 32768.0;
    if (z > 16384.0)
        z -= 32768.0;
    return z;
}

int DriftResampler::framesToTake(int n) const
{
    const double z = backlogBeyondTaps();
    return int(double(ratio) * (double(n) - z / double(ratio)) + 1.5);
}

int DriftResampler::deliverableWith(int available) const
{
    const double z = backlogBeyondTaps();
    const double count = std::floor((double(available) + z - 1.5) / double(ratio));
    return count > 0.0 ? int(count) : 0;
}

void DriftResampler::produceFrame(float& left, float& right)
{
    const int p = int(readPosition);
    const float fraction = float(readPosition) - float(p);
    float x = (float(-halfTaps) - fraction) * kernelStep;
    float weightSum = 0.0f;
    float leftSum = 0.0f;
    float rightSum = 0.0f;
    for (int j = -halfTaps; j <= halfTaps; ++j) {
        const float y = float(kEntriesPerUnit) * x + float(kKernelCentre);
        const int k = int(y);
        const float phi = y - float(k);
        const float w = ((1.0f - phi) * table[kKernelStart + k] + phi * table[kKernelStart + k + 1])
                        * table[halfTaps + j];
        const float* frame = ring[(p + j) & kRingMask];
        weightSum += w;
        leftSum += frame[0] * w;
        rightSum += frame[1] * w;
        x += kernelStep;
    }
    const float scale = weightSum != 0.0f ? 1.0f / weightSum : 0.0f;
    left = leftSum * scale;
    right = rightSum * scale;
    readPosition += double(ratio);
    if (readPosition >= double(kRingFrames))
        readPosition -= double(kRingFrames);
}

int DriftResampler::produce(float* out, int n)
{
    int produced = 0;
    while (produced < n && backlog() > halfTaps) {
        produceFrame(out[2 * produced], out[2 * produced + 1]);
        ++produced;
    }
    return produced;
}

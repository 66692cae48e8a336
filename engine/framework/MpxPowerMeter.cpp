#include "engine/framework/MpxPowerMeter.h"

#include <algorithm>
#include <cmath>
#include <limits>

MpxPowerMeter::MpxPowerMeter() = default;

int32_t MpxPowerMeter::ringLengthFor(float rate)
{
    const float blocks = (rate * 60.0f + 512.0f) * 0.0009765625f;
    // A rate that gives no finite number, or one below zero, measures with an empty ring.
    if (!(blocks > 0.0f))
        return 0;
    if (blocks >= static_cast<float>(kRingCapacity))
        return kRingCapacity;
    return static_cast<int32_t>(blocks);
}

void MpxPowerMeter::reset()
{
    FftFrameBlock::reset();
    powerSum_.store(0, std::memory_order_relaxed);
    windowChunks_.store(0, std::memory_order_relaxed);
    ringIndex_ = 0;
    blockSamples_ = 0;
    blockAccumulator_ = 0.0f;
    chunkCount_.store(0, std::memory_order_relaxed);
}

namespace {

// The clipped square of one sample. An infinity is clipped like any other sample, to full
// scale, as it is played. A NaN passes the clip (it is neither below nor above the bounds) and
// makes the block total not a number; see completeBlock for what that total becomes.
inline float clippedSquare(float x)
{
    const float c = x < -32768.0f ? -32768.0f : (x > 32767.0f ? 32767.0f : x);
    return c * c;
}

// A block total as the ring keeps it: truncated toward zero. A total that is not a number (a
// NaN sample in the block) becomes the most negative 64-bit value, as the processor's truncating
// conversion gives it (the plain cast would be undefined there). The reading is then wrong until
// that entry leaves the ring one ring length later; the running sum is exact again from then on,
// because the entry is taken out as it was put in.
inline int64_t ringTotal(float total)
{
    if (std::isnan(total))
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(total);
}

} // namespace

void MpxPowerMeter::addSample(float x)
{
    addSampleAs(ProcessorBuild::current(), x);
}

void MpxPowerMeter::addSampleAs(ProcessorBuild::Build build, float x)
{
    if (build == ProcessorBuild::Build::Wide)
        addSampleWide(x);
    else
        addSampleBaseline(x);
}

// The build changes the instructions only: contraction stays off here as everywhere, so the squares
// and their sums come out the same in both.
__attribute__((flatten)) void MpxPowerMeter::addSampleBaseline(float x)
{
    addSampleBody(x);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) void MpxPowerMeter::addSampleWide(float x)
{
    addSampleBody(x);
}
#else
// No wide build on this processor family: the baseline stands in.
void MpxPowerMeter::addSampleWide(float x)
{
    addSampleBaseline(x);
}
#endif

inline void MpxPowerMeter::addSampleBody(float x)
{
    const float a = blockAccumulator_ + clippedSquare(x);
    const int32_t n = (blockSamples_ + 1) & (kBlockSamples - 1);
    if (n != 0) {
        blockAccumulator_ = a;
        blockSamples_ = n;
        return;
    }
    completeBlock(a);
}

// The output stage's block form is the per-sample step for each sample in order, and each step runs
// this processor's build of it.
void MpxPowerMeter::addSamples(const float* x, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        addSample(x[i]);
}

void MpxPowerMeter::completeBlock(float total)
{
    const int32_t length = ringLengthFor(meterRate.load(std::memory_order_relaxed));
    if (length <= 0) {
        // Mend of a fault: a rate that gives no window (below about 8.53 Hz, the -1.0 of a meter
        // whose rate was never set, or not a number) stored each block into entry 0 and kept the
        // sum going. But a window of 0 blocks clears no entry, and neither does a reset, so the sum
        // took out an entry 0 left from the last measured minute: a quieter block made it negative,
        // and the status publication, which reads it unsigned over at least one block, showed an
        // enormous composite level. Such a rate now measures with an empty window: the block is
        // dropped and nothing of the ring is touched but the window, which empties.
        blockSamples_ = 0;
        blockAccumulator_ = 0.0f;
        chunkCount_.store(0, std::memory_order_relaxed);
        ringIndex_ = 0;
        windowChunks_.store(0, std::memory_order_relaxed);
        powerSum_.store(0, std::memory_order_relaxed);
        return;
    }
    if (length != windowChunks_.load(std::memory_order_relaxed)) {
        // A new window length (a rate change, or the first block after a clear): the minute starts
        // again and the block that completes here enters it as 0.
        chunkCount_.store(0, std::memory_order_relaxed);
        ringIndex_ = 0;
        windowChunks_.store(length, std::memory_order_relaxed);
        powerSum_.store(0, std::memory_order_relaxed);
        std::fill(blockTotals_, blockTotals_ + length, 0);
        total = 0.0f;
    }
    blockSamples_ = 0;
    blockAccumulator_ = 0.0f;
    const int64_t v = ringTotal(total);
    // The sum stays exact: every total in it is taken out again as it was put in (wrapping in
    // 64 bits, done unsigned so that the wrap is defined).
    const uint64_t sum = static_cast<uint64_t>(powerSum_.load(std::memory_order_relaxed)) -
                         static_cast<uint64_t>(blockTotals_[ringIndex_]) + static_cast<uint64_t>(v);
    powerSum_.store(static_cast<int64_t>(sum), std::memory_order_relaxed);
    blockTotals_[ringIndex_] = v;
    ++ringIndex_;
    if (ringIndex_ >= length)
        ringIndex_ = 0;
    chunkCount_.store(std::min(chunkCount_.load(std::memory_order_relaxed) + 1, length), std::memory_order_relaxed);
}

#include "dsp/chain/CaptureBlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "dsp/chain/BlockDescriptor.h"
#include "platform/AlignedAlloc.h"

int32_t CaptureBlock::capacityFor(int32_t nominalRate, int32_t factor, bool compact)
{
    const int64_t count = std::max<int64_t>(0, static_cast<int64_t>(nominalRate) * factor);
    return static_cast<int32_t>(std::min<int64_t>(count / (compact ? 16 : 8), INT32_MAX - kSpareEntries)
                                + kSpareEntries);
}

namespace {

// A square root of a table value that gives 0 below the smallest normal float.
float tableRoot(float x)
{
    return x < std::numeric_limits<float>::min() ? 0.0f : std::sqrt(x);
}

float* allocateFrame(int32_t floats)
{
    const std::size_t bytes = sizeof(float) * static_cast<std::size_t>(floats);
    auto* frame = static_cast<float*>(malloc_aligned(bytes, kAlign64));
    if (frame != nullptr)
        std::memset(frame, 0, bytes);
    return frame;
}

}  // namespace

CaptureBlock::CaptureBlock(FftContext context, int32_t nominalRate, int32_t factor, bool compact)
    // No ring yet: it follows the frames (installFirstRing below).
    : CaptureRing(0, static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(nominalRate) * factor, 0, INT32_MAX)))
{
    contextScratch_ = context.scratchArea;
    contextWork_ = context.transformWork;
    if (factor > 1) {
        for (float*& frame : inputFrames_)
            frame = allocateFrame(kInputFrameFloats);
        for (float*& frame : spectrumFrames_)
            frame = allocateFrame(kSpectrumFrameFloats);
    }
    installFirstRing(capacityFor(nominalRate, factor, compact));
    const float pi = std::numbers::pi_v<float>;
    for (int32_t i = 0; i < kTaperEdge; ++i) {
        taper_[i] = tableRoot(0.5f - 0.5f * std::cos((static_cast<float>(i) + 0.5f) * pi / 32.0f));
        taper_[kTaperEntries - 1 - i] = taper_[i];
    }
    for (int32_t k = 0; k < kFadeEntries; ++k) {
        const float c = std::cos((static_cast<float>(k) + 0.5f) * pi / 128.0f);
        fadeIn_[k] = tableRoot(0.5f - 0.5f * c);
        // Its own half-cosine, not the complement 1 - fadeIn^2: near the end of the fade that
        // difference cancels most of its digits (fadeOut[127] came out 4e-4 too large), and the
        // two fades are then no longer each other's mirror.
        fadeOut_[k] = tableRoot(0.5f + 0.5f * c);
    }
}

CaptureBlock::~CaptureBlock()
{
    for (float* frame : inputFrames_)
        free_aligned(frame);
    for (float* frame : spectrumFrames_)
        free_aligned(frame);
}

void CaptureBlock::setFrameRate(float rate)
{
    frameRate_.store(rate, std::memory_order_relaxed);
    setRingRate(rate * static_cast<float>(oversampling.load(std::memory_order_relaxed)));
}

void CaptureBlock::resetTapEnds(int32_t tap)
{
    if (tap >= kRingPositions)
        return;
    const int32_t position = writePosition.load(std::memory_order_relaxed);
    if (tap >= 0) {
        blockEnd[tap].store(position, std::memory_order_relaxed);
        return;
    }
    for (auto& end : blockEnd)
        end.store(position, std::memory_order_relaxed);
}

void CaptureBlock::wakeDisplays()
{
    if (!signalDisplays.load(std::memory_order_relaxed))
        return;
    for (Event& e : displayEvents)
        e.set();
}

int32_t CaptureBlock::write(const BlockDescriptor& desc, const float* samples, int32_t ringPosition)
{
    const float* weights = desc.windowSet != nullptr ? desc.windowSet->captureWindow : nullptr;
    return write(desc.frames, desc.overlap, weights, samples, ringPosition);
}

bool CaptureBlock::writeExclusive(const BlockDescriptor& desc, const float* samples, int32_t ringPosition)
{
    if (writerInside.exchange(true, std::memory_order_acquire)) {
        // The frame is left out, as a frozen ring leaves one out, but its block's end is still
        // recorded: otherwise the publish for this ring position would take the end of the block
        // that held it a whole stage round before.
        if (ringPosition >= 0 && ringPosition < kRingPositions)
            blockEnd[ringPosition].store(writePosition.load(std::memory_order_relaxed), std::memory_order_relaxed);
        return false;
    }
    write(desc, samples, ringPosition);
    writerInside.store(false, std::memory_order_release);
    return true;
}

int32_t CaptureBlock::write(int32_t frames, int32_t overlap, const float* weights, const float* samples,
                            int32_t ringPosition)
{
    return writeAs(ProcessorBuild::current(), frames, overlap, weights, samples, ringPosition);
}

int32_t CaptureBlock::writeAs(ProcessorBuild::Build build, int32_t frames, int32_t overlap, const float* weights,
                              const float* samples, int32_t ringPosition)
{
    if (build == ProcessorBuild::Build::Wide)
        return writeWide(frames, overlap, weights, samples, ringPosition);
    return writeBaseline(frames, overlap, weights, samples, ringPosition);
}

// The build changes the instructions only: contraction stays off here as everywhere, so the
// weighted overlap and the copies write the same ring in both.
__attribute__((flatten)) int32_t CaptureBlock::writeBaseline(int32_t frames, int32_t overlap, const float* weights,
                                                             const float* samples, int32_t ringPosition)
{
    return writeBody(frames, overlap, weights, samples, ringPosition);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) int32_t CaptureBlock::writeWide(int32_t frames, int32_t overlap,
                                                                             const float* weights,
                                                                             const float* samples,
                                                                             int32_t ringPosition)
{
    return writeBody(frames, overlap, weights, samples, ringPosition);
}
#else
// No wide build on this processor family: the baseline stands in.
int32_t CaptureBlock::writeWide(int32_t frames, int32_t overlap, const float* weights, const float* samples,
                                int32_t ringPosition)
{
    return writeBaseline(frames, overlap, weights, samples, ringPosition);
}
#endif

inline int32_t CaptureBlock::writeBody(int32_t frames, int32_t overlap, const float* weights, const float* samples,
                                       int32_t ringPosition)
{
    const int32_t n = frames;
    const int32_t v = overlap;
    const int32_t hop = n - v;
    const int32_t fade = std::min(v, hop);
    // The mark stays until the block's end is recorded under its slot: whoever sees the ring no
    // longer busy sees the position of the block that was just written, frozen or not.
    AccessMark mark(*this);
    {
        CaptureStorage* s = storage.load(std::memory_order_acquire);
        const int32_t length = s != nullptr ? std::min(ringLength.load(std::memory_order_relaxed), s->capacity) : 0;
        if (mark.usable() && length > 0 && (weights != nullptr || v <= 0)) {
            // The storage is taken afresh at the start of every run up to the ring's end, not for
            // every sample: a growth or a release replaces or frees the storage only while the
            // ring is frozen and no access is marked (busy, a count, at 0), and this write keeps
            // its mark from before its first load to after its last store, so every load inside
            // it gives the same storage. (A growth start that copied while writers went on, as the
            // capture ring's does not, would need the load per sample, so that samples written
            // after the swap reach the new storage; here none can be.) A load per sample would
            // buy nothing and keep the runs from being plain copies.
            auto entries = [this] { return storage.load(std::memory_order_acquire)->samples; };
            int32_t position = std::clamp(writePosition.load(std::memory_order_relaxed), 0, length - 1);
            int32_t wraps = 0;
            int32_t c = 0;
            if (fade > 0) {
                const float step = 1.0f / static_cast<float>(fade);
                // The weight (c + 0.5) / fade is worked out at the start of each run and then
                // rises by 1 / fade per frame.
                while (c < fade) {
                    float* ring = entries();
                    float x = (static_cast<float>(c) + 0.5f) * step;
                    do {
                        ring[position] = ring[position] * (1.0f - x) + weights[c] * x * samples[c];
                        x += step;
                        ++c;
                        ++position;
                    } while (c < fade && position < length);
                    if (position == length) {
                        position = 0;
                        ++wraps;
                    }
                }
            }
            for (c = std::max(fade, 0); c < hop;) {
                float* ring = entries();
                const int32_t run = std::min(hop - c, length - position);
                std::copy_n(samples + c, run, ring + position);
                c += run;
                position += run;
                if (position == length) {
                    position = 0;
                    ++wraps;
                }
            }
            int32_t ahead = position;
            for (c = std::max(hop, 0); c < n;) {
                float* ring = entries();
                const int32_t run = std::min(n - c, length - ahead);
                for (int32_t k = 0; k < run; ++k)
                    ring[ahead + k] = weights[c + k] * samples[c + k];
                c += run;
                ahead += run;
                if (ahead == length)
                    ahead = 0;
            }
            writePosition.store(position, std::memory_order_relaxed);
            if (wraps > 0)
                wrapCount.fetch_add(wraps, std::memory_order_relaxed);
        }
    }
    const int32_t end = writePosition.load(std::memory_order_relaxed);
    if (ringPosition >= 0 && ringPosition < kRingPositions)
        blockEnd[ringPosition].store(end, std::memory_order_relaxed);
    return end;
}

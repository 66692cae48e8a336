#include "dsp/chain/DiffMonitor.h"

#include "dsp/chain/BlockDescriptor.h"
#include "dsp/chain/SampleSetPool.h"

#include <cstring>

DiffMonitor::~DiffMonitor()
{
    if (secondHeldSet != nullptr && pool != nullptr)
        release_ss(pool, secondHeldSet);
    secondHeldSet = nullptr;
    if (heldSet != nullptr && pool != nullptr)
        release_ss(pool, heldSet);
    heldSet = nullptr;
}

void DiffMonitor::capture(const float* block, bool requested)
{
    captureAs(ProcessorBuild::current(), block, requested);
}

void DiffMonitor::captureAs(ProcessorBuild::Build build, const float* block, bool requested)
{
    if (build == ProcessorBuild::Build::Wide)
        captureWide(block, requested);
    else
        captureBaseline(block, requested);
}

// The build changes the instructions only: the copy moves the same bits in both.
__attribute__((flatten)) void DiffMonitor::captureBaseline(const float* block, bool requested)
{
    captureBody(block, requested);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) void DiffMonitor::captureWide(const float* block, bool requested)
{
    captureBody(block, requested);
}
#else
// No wide build on this processor family: the baseline stands in.
void DiffMonitor::captureWide(const float* block, bool requested)
{
    captureBaseline(block, requested);
}
#endif

inline void DiffMonitor::captureBody(const float* block, bool requested)
{
    if (!requested)
        return;
    if (!enabled || heldSet != nullptr)
        return;
    // A block beyond what a set holds would be copied past the set's end; a monitor that has not
    // been given its slot's pool yet has nothing to claim from. Either way nothing is held and the
    // pass plays the filtered block.
    if (pool == nullptr || channelCount > 2 || blockFrames > SampleSetPool::kChannelStride
        || (channelCount - 1) * SampleSetPool::kChannelStride + blockFrames > SampleSetPool::kSetFloats)
        return;
    heldSet = claim_ss(pool, "DIFF_MUS");
    // A block without channels or frames keeps its set claimed with nothing in it, so that the
    // apply gives it back as for any other block.
    if (heldSet == nullptr || blockFrames <= 0)
        return;
    for (int32_t c = 0; c < channelCount; ++c)
        std::memcpy(heldSet + c * kBlockChannelStride, block + c * kBlockChannelStride,
                    static_cast<std::size_t>(blockFrames) * sizeof(float));
}

void DiffMonitor::apply(float* block)
{
    applyAs(ProcessorBuild::current(), block);
}

void DiffMonitor::applyAs(ProcessorBuild::Build build, float* block)
{
    if (build == ProcessorBuild::Build::Wide)
        applyWide(block);
    else
        applyBaseline(block);
}

// The build changes the instructions only: each difference is one subtraction in both.
__attribute__((flatten)) void DiffMonitor::applyBaseline(float* block)
{
    applyBody(block);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) void DiffMonitor::applyWide(float* block)
{
    applyBody(block);
}
#else
// No wide build on this processor family: the baseline stands in.
void DiffMonitor::applyWide(float* block)
{
    applyBaseline(block);
}
#endif

inline void DiffMonitor::applyBody(float* block)
{
    if (heldSet == nullptr)
        return;
    for (int32_t c = 0; c < channelCount; ++c) {
        const float* kept = heldSet + c * kBlockChannelStride;
        float* s = block + c * kBlockChannelStride;
        for (int32_t i = 0; i < blockFrames; ++i)
            s[i] = kept[i] - s[i];
    }
    if (pool != nullptr)
        release_ss(pool, heldSet);
    heldSet = nullptr;
}

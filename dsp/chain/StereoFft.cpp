#include "dsp/chain/StereoFft.h"

#include "dsp/chain/FftFrameBlock.h"
#include "dsp/chain/StereoKernels.h"
#include "platform/RealFft.h"

StereoFft::StereoFft(const FftFrameBlock& block)
    : StereoFft(reinterpret_cast<float*>(block.workAreaA), reinterpret_cast<float*>(block.workAreaB),
                block.transformWork)
{
}

StereoFft::StereoFft(float* leftArea, float* rightArea, float* transformWork)
    : left_(leftArea), right_(rightArea), work_(transformWork)
{
}

namespace {

const RealFft* transformFor(int32_t order, const float* left, const float* right)
{
    if (left == nullptr || right == nullptr)
        return nullptr;
    return RealFft::forOrder(order);
}

}  // namespace

bool StereoFft::forward(float* spectrum, int32_t order, const float* frames) const
{
    return forwardAs(ProcessorBuild::current(), spectrum, order, frames);
}

bool StereoFft::forwardAs(ProcessorBuild::Build build, float* spectrum, int32_t order, const float* frames) const
{
    return build == ProcessorBuild::Build::Wide ? forwardWide(spectrum, order, frames)
                                                : forwardBaseline(spectrum, order, frames);
}

bool StereoFft::inverse(const float* spectrum, int32_t order, float* frames) const
{
    return inverseAs(ProcessorBuild::current(), spectrum, order, frames);
}

bool StereoFft::inverseAs(ProcessorBuild::Build build, const float* spectrum, int32_t order, float* frames) const
{
    return build == ProcessorBuild::Build::Wide ? inverseWide(spectrum, order, frames)
                                                : inverseBaseline(spectrum, order, frames);
}

// The build changes the instructions only: the transforms are the real-FFT library's in both and
// contraction stays off here as everywhere, so the two move and give the same values.
__attribute__((flatten)) bool StereoFft::forwardBaseline(float* spectrum, int32_t order, const float* frames) const
{
    return forwardBody(spectrum, order, frames);
}

__attribute__((flatten)) bool StereoFft::inverseBaseline(const float* spectrum, int32_t order, float* frames) const
{
    return inverseBody(spectrum, order, frames);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) bool StereoFft::forwardWide(float* spectrum, int32_t order,
                                                                        const float* frames) const
{
    return forwardBody(spectrum, order, frames);
}

__attribute__((target("avx2,fma"), flatten)) bool StereoFft::inverseWide(const float* spectrum, int32_t order,
                                                                        float* frames) const
{
    return inverseBody(spectrum, order, frames);
}
#else
// No wide build on this processor family: the baseline stands in.
bool StereoFft::forwardWide(float* spectrum, int32_t order, const float* frames) const
{
    return forwardBaseline(spectrum, order, frames);
}

bool StereoFft::inverseWide(const float* spectrum, int32_t order, float* frames) const
{
    return inverseBaseline(spectrum, order, frames);
}
#endif

inline bool StereoFft::forwardBody(float* spectrum, int32_t order, const float* frames) const
{
    const RealFft* fft = transformFor(order, left_, right_);
    if (fft == nullptr)
        return false;
    const int32_t n = fft->size();
    const KernelFamily family = selectedKernelFamily();
    completeDeinterleave(family, left_, right_, frames, n);
    fft->forward(left_, work_);
    fft->forward(right_, work_);
    kernelSet(family).interleave64(left_, right_, spectrum, n);
    return true;
}

inline bool StereoFft::inverseBody(const float* spectrum, int32_t order, float* frames) const
{
    const RealFft* fft = transformFor(order, left_, right_);
    if (fft == nullptr)
        return false;
    const int32_t n = fft->size();
    const KernelFamily family = selectedKernelFamily();
    kernelSet(family).deinterleave64(left_, right_, spectrum, n);
    fft->inverse(left_, work_);
    fft->inverse(right_, work_);
    completeInterleave(family, left_, right_, frames, n);
    return true;
}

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

bool StereoFft::inverse(const float* spectrum, int32_t order, float* frames) const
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

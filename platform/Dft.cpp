#include "platform/Dft.h"

#include <fftw3.h>

#include <cstring>

// Every transform runs through in-place plans made for arrays at the library's SIMD alignment;
// arrays that are not aligned go through the caller's aligned scratch when there is one, else
// through plans made without the alignment assumption. The out-of-place inverse without scratch
// has a plan of its own that leaves its input intact.
struct Dft::Plans {
    fftwf_plan forwardAligned = nullptr;
    fftwf_plan inverseAligned = nullptr;
    fftwf_plan forwardUnaligned = nullptr;
    fftwf_plan inverseUnaligned = nullptr;
    fftwf_plan inverseOutOfPlace = nullptr;

    ~Plans()
    {
        std::lock_guard<std::mutex> lock(Dft::plannerMutex());
        for (fftwf_plan p : {forwardAligned, inverseAligned, forwardUnaligned, inverseUnaligned,
                             inverseOutOfPlace}) {
            if (p != nullptr)
                fftwf_destroy_plan(p);
        }
    }

    bool complete() const
    {
        return forwardAligned != nullptr && inverseAligned != nullptr && forwardUnaligned != nullptr
            && inverseUnaligned != nullptr && inverseOutOfPlace != nullptr;
    }
};

namespace {

bool isAligned(const float* p)
{
    return fftwf_alignment_of(const_cast<float*>(p)) == 0;
}

// Estimated plans only: the planner does not time candidates, so every run of the program picks
// the same algorithm and gives the same numbers.
constexpr unsigned kPlanFlags = FFTW_ESTIMATE;

}  // namespace

std::mutex& Dft::plannerMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<Dft> Dft::create(int length)
{
    if (length < 1)
        return nullptr;
    const int packed = 2 * (length / 2 + 1);
    auto plans = std::make_unique<Plans>();
    {
        std::lock_guard<std::mutex> lock(plannerMutex());
        float* a = fftwf_alloc_real(static_cast<size_t>(packed));
        float* b = fftwf_alloc_real(static_cast<size_t>(packed));
        if (a == nullptr || b == nullptr) {
            fftwf_free(a);
            fftwf_free(b);
            return nullptr;
        }
        auto* ca = reinterpret_cast<fftwf_complex*>(a);
        plans->forwardAligned = fftwf_plan_dft_r2c_1d(length, a, ca, kPlanFlags);
        plans->inverseAligned = fftwf_plan_dft_c2r_1d(length, ca, a, kPlanFlags);
        plans->forwardUnaligned = fftwf_plan_dft_r2c_1d(length, a, ca, kPlanFlags | FFTW_UNALIGNED);
        plans->inverseUnaligned = fftwf_plan_dft_c2r_1d(length, ca, a, kPlanFlags | FFTW_UNALIGNED);
        plans->inverseOutOfPlace = fftwf_plan_dft_c2r_1d(
            length, ca, b, kPlanFlags | FFTW_UNALIGNED | FFTW_PRESERVE_INPUT);
        fftwf_free(a);
        fftwf_free(b);
    }
    if (!plans->complete())
        return nullptr;
    return std::unique_ptr<Dft>(new Dft(length, std::move(plans)));
}

Dft::Dft(int length, std::unique_ptr<Plans> plans)
    : length_(length), packed_(2 * (length / 2 + 1)),
      scale_(static_cast<float>(1.0 / static_cast<double>(length))), plans_(std::move(plans))
{
}

Dft::~Dft() = default;

void Dft::scale(float* data) const
{
    for (int i = 0; i < length_; ++i)
        data[i] *= scale_;
}

void Dft::forwardInPlace(float* data, float* work) const
{
    if (isAligned(data)) {
        fftwf_execute_dft_r2c(plans_->forwardAligned, data, reinterpret_cast<fftwf_complex*>(data));
    } else if (work != nullptr && isAligned(work)) {
        std::memcpy(work, data, sizeof(float) * static_cast<size_t>(length_));
        fftwf_execute_dft_r2c(plans_->forwardAligned, work, reinterpret_cast<fftwf_complex*>(work));
        std::memcpy(data, work, sizeof(float) * static_cast<size_t>(packed_));
    } else {
        fftwf_execute_dft_r2c(plans_->forwardUnaligned, data,
                              reinterpret_cast<fftwf_complex*>(data));
    }
}

void Dft::inverseInPlace(float* data, float* work) const
{
    if (isAligned(data)) {
        fftwf_execute_dft_c2r(plans_->inverseAligned, reinterpret_cast<fftwf_complex*>(data), data);
    } else if (work != nullptr && isAligned(work)) {
        std::memcpy(work, data, sizeof(float) * static_cast<size_t>(packed_));
        fftwf_execute_dft_c2r(plans_->inverseAligned, reinterpret_cast<fftwf_complex*>(work), work);
        std::memcpy(data, work, sizeof(float) * static_cast<size_t>(length_));
    } else {
        fftwf_execute_dft_c2r(plans_->inverseUnaligned, reinterpret_cast<fftwf_complex*>(data),
                              data);
    }
    scale(data);
}

void Dft::forward(float* data, float* work) const
{
    forwardInPlace(data, work);
}

void Dft::forward(const float* src, float* dst, float* work) const
{
    // The destination holds the packed spectrum, so it is large enough to transform in place.
    if (src != dst)
        std::memmove(dst, src, sizeof(float) * static_cast<size_t>(length_));
    forwardInPlace(dst, work);
}

void Dft::inverse(float* data, float* work) const
{
    inverseInPlace(data, work);
}

void Dft::inverse(const float* src, float* dst, float* work) const
{
    if (src == dst) {
        inverseInPlace(dst, work);
        return;
    }
    if (work != nullptr && isAligned(work)) {
        // The destination holds only L floats: transform a copy of the spectrum in the scratch.
        std::memcpy(work, src, sizeof(float) * static_cast<size_t>(packed_));
        fftwf_execute_dft_c2r(plans_->inverseAligned, reinterpret_cast<fftwf_complex*>(work), work);
        std::memcpy(dst, work, sizeof(float) * static_cast<size_t>(length_));
    } else {
        fftwf_execute_dft_c2r(plans_->inverseOutOfPlace,
                              reinterpret_cast<fftwf_complex*>(const_cast<float*>(src)), dst);
    }
    scale(dst);
}

#include "platform/Dft.h"

#include <fftw3.h>

#include <cstring>

// The four plans of a set-up, all out of place: forward (real to half spectrum) and inverse
// (half spectrum to real, which overwrites its input), each for arrays on the library's SIMD
// alignment and for arrays that may be anywhere. Whoever destroys them holds the planner lock.
struct Dft::Plans {
    fftwf_plan forward = nullptr;
    fftwf_plan inverse = nullptr;
    fftwf_plan forwardUnaligned = nullptr;
    fftwf_plan inverseUnaligned = nullptr;
    bool measured = false;

    Plans() = default;
    Plans(const Plans&) = delete;
    Plans& operator=(const Plans&) = delete;
    ~Plans()
    {
        for (fftwf_plan p : {forward, inverse, forwardUnaligned, inverseUnaligned}) {
            if (p != nullptr)
                fftwf_destroy_plan(p);
        }
    }

    bool complete() const
    {
        return forward != nullptr && inverse != nullptr && forwardUnaligned != nullptr
            && inverseUnaligned != nullptr;
    }
};

namespace {

bool isAligned(const float* p)
{
    return fftwf_alignment_of(const_cast<float*>(p)) == 0;
}

fftwf_complex* asComplex(float* p)
{
    return reinterpret_cast<fftwf_complex*>(p);
}

// Execute-time buffers are ruled out: a plan that would copy through a buffer of its own would
// take it from the heap on every run. Lengths the library cannot transform without one (odd
// lengths) are planned without this rule.
constexpr unsigned kNoBuffers = FFTW_NO_BUFFERING;

// The pair of plans (forward, inverse) between the planning arrays in and out with the given
// flags; a plan the library refuses without buffers is tried again with them.
void planPair(int length, float* in, float* out, unsigned flags, fftwf_plan& forward,
              fftwf_plan& inverse)
{
    forward = fftwf_plan_dft_r2c_1d(length, in, asComplex(out), flags | kNoBuffers);
    if (forward == nullptr && (flags & FFTW_WISDOM_ONLY) == 0)
        forward = fftwf_plan_dft_r2c_1d(length, in, asComplex(out), flags);
    inverse = fftwf_plan_dft_c2r_1d(length, asComplex(in), out, flags | kNoBuffers);
    if (inverse == nullptr && (flags & FFTW_WISDOM_ONLY) == 0)
        inverse = fftwf_plan_dft_c2r_1d(length, asComplex(in), out, flags);
}

}  // namespace

// The scratch of one call: the caller's work, else the set-up's own scratch, else (another
// thread holds that) a buffer from the heap.
class Dft::Scratch {
public:
    Scratch(const Dft& dft, float* work) : dft_(dft)
    {
        if (work != nullptr) {
            data_ = work;
        } else if (!dft.scratchBusy_.exchange(true, std::memory_order_acquire)) {
            data_ = dft.scratch_;
            ownScratch_ = true;
        } else {
            data_ = fftwf_alloc_real(static_cast<size_t>(dft.packed_));
            heap_ = true;
        }
    }
    ~Scratch()
    {
        if (ownScratch_)
            dft_.scratchBusy_.store(false, std::memory_order_release);
        if (heap_)
            fftwf_free(data_);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // Null only when the heap had nothing left.
    float* data() const { return data_; }

private:
    const Dft& dft_;
    float* data_ = nullptr;
    bool ownScratch_ = false;
    bool heap_ = false;
};

std::unique_ptr<Dft::Plans> Dft::makePlans(int length, Planning planning)
{
    const int packed = 2 * (length / 2 + 1);
    // Planning arrays on the library's alignment; measuring overwrites them.
    float* in = fftwf_alloc_real(static_cast<size_t>(packed));
    float* out = fftwf_alloc_real(static_cast<size_t>(packed));
    if (in == nullptr || out == nullptr) {
        fftwf_free(in);
        fftwf_free(out);
        return nullptr;
    }
    auto plans = std::make_unique<Plans>();
    if (planning != Planning::Estimate) {
        const unsigned wisdomOnly = planning == Planning::WisdomOrEstimate ? FFTW_WISDOM_ONLY : 0u;
        fftwf_plan forward = nullptr;
        fftwf_plan inverse = nullptr;
        planPair(length, in, out, FFTW_MEASURE | wisdomOnly, forward, inverse);
        if (forward != nullptr && inverse != nullptr) {
            plans->forward = forward;
            plans->inverse = inverse;
            plans->measured = true;
        } else {
            for (fftwf_plan p : {forward, inverse})
                if (p != nullptr)
                    fftwf_destroy_plan(p);
        }
    }
    if (!plans->measured)
        planPair(length, in, out, FFTW_ESTIMATE, plans->forward, plans->inverse);
    // Misaligned arrays are rare (the chain's buffers are aligned): estimated plans serve them.
    planPair(length, in, out, FFTW_ESTIMATE | FFTW_UNALIGNED, plans->forwardUnaligned,
             plans->inverseUnaligned);
    fftwf_free(in);
    fftwf_free(out);
    if (!plans->complete())
        return nullptr;
    return plans;
}

std::mutex& Dft::plannerMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<Dft> Dft::create(int length)
{
    return create(length, Planning::WisdomOrEstimate);
}

std::unique_ptr<Dft> Dft::create(int length, Planning planning)
{
    if (length < 1)
        return nullptr;
    std::unique_ptr<Plans> plans;
    {
        std::lock_guard<std::mutex> lock(plannerMutex());
        plans = makePlans(length, planning);
    }
    if (!plans)
        return nullptr;
    std::unique_ptr<Dft> dft(new Dft(length, std::move(plans)));
    if (dft->scratch_ == nullptr)
        return nullptr;  // the destructor frees the plans
    return dft;
}

Dft::Dft(int length, std::unique_ptr<Plans> plans)
    : length_(length), packed_(2 * (length / 2 + 1)),
      scale_(static_cast<float>(1.0 / static_cast<double>(length))), plans_(plans.get()),
      current_(std::move(plans)), scratch_(fftwf_alloc_real(static_cast<size_t>(packed_)))
{
}

Dft::~Dft()
{
    std::lock_guard<std::mutex> lock(plannerMutex());
    current_.reset();
    replaced_.reset();
    fftwf_free(scratch_);
}

bool Dft::measured() const
{
    return plans_.load(std::memory_order_acquire)->measured;
}

bool Dft::measure()
{
    std::lock_guard<std::mutex> lock(plannerMutex());
    if (measured())
        return true;
    std::unique_ptr<Plans> plans = makePlans(length_, Planning::Measure);
    if (!plans || !plans->measured)
        return false;
    plans_.store(plans.get(), std::memory_order_release);
    // Nothing is freed here: the set-up was never measured before, so replaced_ was empty.
    replaced_ = std::move(current_);
    current_ = std::move(plans);
    return true;
}

void Dft::runForward(const Plans& plans, const float* in, float* out) const
{
    const fftwf_plan plan = isAligned(in) && isAligned(out) ? plans.forward : plans.forwardUnaligned;
    // A forward plan out of place leaves its input as it was.
    fftwf_execute_dft_r2c(plan, const_cast<float*>(in), asComplex(out));
}

void Dft::runInverse(const Plans& plans, float* in, float* out) const
{
    const fftwf_plan plan = isAligned(in) && isAligned(out) ? plans.inverse : plans.inverseUnaligned;
    fftwf_execute_dft_c2r(plan, asComplex(in), out);
}

void Dft::forward(float* data, float* work) const
{
    const Plans& plans = *plans_.load(std::memory_order_acquire);
    const Scratch scratch(*this, work);
    if (scratch.data() == nullptr)
        return;
    runForward(plans, data, scratch.data());
    std::memcpy(data, scratch.data(), sizeof(float) * static_cast<size_t>(packed_));
}

void Dft::forward(const float* src, float* dst, float* work) const
{
    if (src == dst) {
        forward(dst, work);
        return;
    }
    runForward(*plans_.load(std::memory_order_acquire), src, dst);
}

void Dft::inverse(float* data, float* work) const
{
    const Plans& plans = *plans_.load(std::memory_order_acquire);
    const Scratch scratch(*this, work);
    float* samples = scratch.data();
    if (samples == nullptr)
        return;
    // The spectrum in data is given up to the plan; the samples come back scaled.
    runInverse(plans, data, samples);
    for (int i = 0; i < length_; ++i)
        data[i] = samples[i] * scale_;
}

void Dft::inverse(const float* src, float* dst, float* work) const
{
    if (src == dst) {
        inverse(dst, work);
        return;
    }
    const Plans& plans = *plans_.load(std::memory_order_acquire);
    const Scratch scratch(*this, work);
    float* spectrum = scratch.data();
    if (spectrum == nullptr)
        return;
    // The inverse plan overwrites its input: it transforms a copy, so src stays as it was.
    std::memcpy(spectrum, src, sizeof(float) * static_cast<size_t>(packed_));
    runInverse(plans, spectrum, dst);
    for (int i = 0; i < length_; ++i)
        dst[i] *= scale_;
}

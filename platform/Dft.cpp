#include "platform/Dft.h"

#include "platform/ChirpDft.h"

#include <fftw3.h>

#include <cstring>

// The plans of a set-up, all out of place. A length the library runs itself has four: forward
// (real to half spectrum) and inverse (half spectrum to real, which overwrites its input), each
// for arrays on the library's SIMD alignment and for arrays that may be anywhere. A length of the
// chirp-z transform has the two of its convolution in forward and inverse (they only ever see
// the set-up's aligned scratch). Whoever destroys them holds the planner lock.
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

    bool complete(bool chirp) const
    {
        return forward != nullptr && inverse != nullptr
            && (chirp || (forwardUnaligned != nullptr && inverseUnaligned != nullptr));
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
// take it from the heap on every run.
constexpr unsigned kNoBuffers = FFTW_NO_BUFFERING;

// The pair of plans (forward, inverse) between the planning arrays in and out with the given
// flags; null where the library refuses a plan.
void planPair(int length, float* in, float* out, unsigned flags, fftwf_plan& forward,
              fftwf_plan& inverse)
{
    forward = fftwf_plan_dft_r2c_1d(length, in, asComplex(out), flags | kNoBuffers);
    inverse = fftwf_plan_dft_c2r_1d(length, asComplex(in), out, flags | kNoBuffers);
}

}  // namespace

// The scratch of one call: the caller's work, else the set-up's own scratch, else (another
// thread holds that) a buffer from the heap. The chirp-z transform needs more than the caller's
// work holds and always takes the set-up's scratch, or the heap while another thread holds it.
class Dft::Scratch {
public:
    Scratch(const Dft& dft, float* work) : dft_(dft)
    {
        if (work != nullptr && dft.chirp_ == nullptr) {
            data_ = work;
        } else if (!dft.scratchBusy_.exchange(true, std::memory_order_acquire)) {
            data_ = dft.scratch_;
            ownScratch_ = true;
        } else {
            data_ = fftwf_alloc_real(static_cast<size_t>(dft.scratchFloats_));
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

std::unique_ptr<Dft::Plans> Dft::makePlans(int length, const ChirpDft* chirp, Planning planning)
{
    if (chirp != nullptr)
        return makeChirpPlans(*chirp, planning);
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
    if (!plans->complete(false))
        return nullptr;
    return plans;
}

std::unique_ptr<Dft::Plans> Dft::makeChirpPlans(const ChirpDft& chirp, Planning planning)
{
    auto plans = std::make_unique<Plans>();
    if (planning != Planning::Estimate) {
        const unsigned wisdomOnly = planning == Planning::WisdomOrEstimate ? FFTW_WISDOM_ONLY : 0u;
        chirp.planConvolution(FFTW_MEASURE | wisdomOnly, plans->forward, plans->inverse);
        plans->measured = plans->complete(true);
    }
    if (!plans->measured)
        chirp.planConvolution(FFTW_ESTIMATE, plans->forward, plans->inverse);
    if (!plans->complete(true))
        return nullptr;
    return plans;
}

void Dft::interruptPlanning()
{
    fftwf_set_timelimit(0.0);
}

void Dft::allowPlanningTime()
{
    std::lock_guard<std::mutex> lock(plannerMutex());
    fftwf_set_timelimit(FFTW_NO_TIMELIMIT);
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

// Which lengths the library transforms without heap calls, as measured with every malloc-family
// call counted (FFTW 3.3.10, single precision, the layer's planner flags, on estimated plans of
// every length 1..3001 and every even length up to 20000, and on measured plans of every length
// 1..3001, of the even lengths up to 24000 whose largest prime factor lies in 17..31, of the even
// lengths up to 70000 whose factors are 2, 3, 5 and 7, and of the complex transforms of those
// factors up to 140000, which the chirp-z transform's convolutions use):
// - A length with a prime factor of 37, 41, 47 or from 59 on allocated on each run (the library's
//   Rader and Bluestein algorithms take their buffers from the heap at execute time), and so did
//   some of those with 43, 53 and 67.
// - Even lengths with factors up to 31 ran without heap calls on estimated plans, but some
//   measured ones allocated (21660 = 2^2 3 5 19^2, 22134 = 2 3 7 17 31): a factor the library has
//   no straight-line code for may land in its generic twiddle step, which takes its buffer from
//   the heap, and timing decides whether it does.
// - The library has straight-line code for the factors 2, 3, 5 and 7 wherever they stand, and no
//   even length of those factors allocated, on estimated or measured plans.
// - The library refuses to plan odd lengths above 15 (25 excepted) without execute-time buffers.
// So the library runs the lengths of factors 2, 3, 5 and 7 that it plans without buffers (every
// power of two and every length the rate conversions use among them); every other length runs the
// chirp-z transform (ChirpDft), whose own convolution has a length of those factors.
std::unique_ptr<Dft> Dft::create(int length, Planning planning)
{
    if (length < 1)
        return nullptr;
    std::unique_ptr<ChirpDft> chirp;
    std::unique_ptr<Plans> plans;
    {
        std::lock_guard<std::mutex> lock(plannerMutex());
        if (ChirpDft::hasSmallFactorsOnly(length))
            plans = makePlans(length, nullptr, planning);
        if (!plans) {
            chirp = ChirpDft::create(length);
            if (!chirp)
                return nullptr;
            plans = makePlans(length, chirp.get(), planning);
        }
    }
    if (!plans)
        return nullptr;
    std::unique_ptr<Dft> dft(new Dft(length, std::move(plans), std::move(chirp)));
    if (dft->scratch_ == nullptr)
        return nullptr;  // the destructor frees the plans
    return dft;
}

Dft::Dft(int length, std::unique_ptr<Plans> plans, std::unique_ptr<ChirpDft> chirp)
    : length_(length), packed_(2 * (length / 2 + 1)),
      scale_(static_cast<float>(1.0 / static_cast<double>(length))), plans_(plans.get()),
      current_(std::move(plans)), chirp_(std::move(chirp)),
      scratchFloats_(chirp_ != nullptr ? chirp_->scratchFloats() : packed_),
      scratch_(fftwf_alloc_real(static_cast<size_t>(scratchFloats_)))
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

bool Dft::measure(const std::atomic<bool>* stop)
{
    std::lock_guard<std::mutex> lock(plannerMutex());
    if (measured())
        return true;
    std::unique_ptr<Plans> plans = makePlans(length_, chirp_.get(), Planning::Measure);
    if (!plans || !plans->measured)
        return false;
    // Plans whose timing a stop cut short are no measured plans: they go, the estimated stay.
    if (stop != nullptr && stop->load(std::memory_order_acquire))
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
    if (chirp_ != nullptr) {
        forward(data, data, work);
        return;
    }
    const Plans& plans = *plans_.load(std::memory_order_acquire);
    const Scratch scratch(*this, work);
    if (scratch.data() == nullptr)
        return;
    runForward(plans, data, scratch.data());
    std::memcpy(data, scratch.data(), sizeof(float) * static_cast<size_t>(packed_));
}

void Dft::forward(const float* src, float* dst, float* work) const
{
    if (chirp_ != nullptr) {
        const Plans& plans = *plans_.load(std::memory_order_acquire);
        const Scratch scratch(*this, work);
        if (scratch.data() != nullptr)
            chirp_->forward(plans.forward, plans.inverse, src, dst, scratch.data());
        return;
    }
    if (src == dst) {
        forward(dst, work);
        return;
    }
    runForward(*plans_.load(std::memory_order_acquire), src, dst);
}

void Dft::inverse(float* data, float* work) const
{
    if (chirp_ != nullptr) {
        inverse(data, data, work);
        return;
    }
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
    if (chirp_ != nullptr) {
        const Plans& plans = *plans_.load(std::memory_order_acquire);
        const Scratch scratch(*this, work);
        if (scratch.data() != nullptr)
            chirp_->inverse(plans.forward, plans.inverse, src, dst, scale_, scratch.data());
        return;
    }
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

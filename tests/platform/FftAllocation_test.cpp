// The FFT layer runs on the audio path: no transform may touch the heap, in any form, for any
// order of the real FFT and any length the rate conversions use, with estimated or measured plans.
#include "platform/Dft.h"
#include "platform/RealFft.h"

#include "tests/platform/SpectrumReference.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The frame lengths of the rate conversions: what the reduced-rate plans give for block orders 7
// to 13 at processing rates of 32, 44.1 and 48 kHz (all even, with factors 2, 3, 5 and 7 only).
constexpr int kConversionLengths[] = {
    160,  192,  288,  320,  384,  576,  640,  672,  768,  1120,  1152,  1280,  1344,
    1536, 2240, 2304, 2400, 2560, 2688, 3072, 4480, 4608, 4704,  4800,  5120,  5376,
    5600, 6144, 8960, 9216, 9408, 9600, 10080, 10240, 10752, 11200, 12000, 12288,
};

// Lengths the library would transform only with buffers it takes from the heap on some or every
// run: primes, twice a prime, a large prime times small factors (frame lengths of rate ratios:
// 4458 = 2 * 3 * 743), the factors 43, 53 and 67 that the library runs without buffers only with
// some planning, factors 11 to 31 (whose measured plans sometimes allocate: 21660 = 2^2 3 5 19^2,
// 22134 = 2 3 7 17 31), and odd lengths (the library plans few of them without buffers: 15 and 25
// are among those).
constexpr int kAwkwardLengths[] = {
    37, 74, 86, 97, 106, 134, 194, 743, 1486, 2229, 4099, 4458, 8198, 8916, 9973, 44102,
    22, 26, 34, 38, 46, 58, 62, 242, 286, 646, 1798, 3782, 9396, 21660, 22134,
    15, 25, 27, 45, 441, 961, 1001,
};

// The frame lengths of the rate conversions at the pulled-down rates (44.1 and 48 kHz / 1.001)
// with a free reduced-rate target, block orders 8 to 13: factors of 11, 37 and 89 appear.
constexpr int kPulledDownRateLengths[] = {
    352, 704, 1056, 1184, 1408, 2112, 2368, 2816, 2848, 4224, 4736,
    5280, 5632, 5696, 8448, 8544, 9472, 10560, 10656, 11264, 11392,
};

// 64-byte aligned floats, with room for a misaligned view one float in.
class Floats {
public:
    explicit Floats(int count)
        : data_(static_cast<float*>(std::aligned_alloc(64, 64 * ((sizeof(float) * static_cast<size_t>(count + 1) + 63) / 64))))
    {
        std::memset(data_, 0, sizeof(float) * static_cast<size_t>(count + 1));
    }
    ~Floats() { std::free(data_); }
    Floats(const Floats&) = delete;
    Floats& operator=(const Floats&) = delete;
    float* aligned() { return data_; }
    float* misaligned() { return data_ + 1; }

private:
    float* data_;
};

// Runs every form of the transforms once and returns the heap calls they made. The arrays are
// made and filled before counting starts.
HeapCalls heapCallsOfEveryForm(const Dft& dft)
{
    const int length = dft.length();
    const int packed = dft.packedSize();
    Floats a(packed);
    Floats b(packed);
    Floats work(dft.workFloats());
    const std::vector<float> x = randomSignal(length, static_cast<unsigned>(length));
    std::copy(x.begin(), x.end(), a.aligned());

    HeapCallCounter counter;
    for (float* w : {work.aligned(), static_cast<float*>(nullptr)}) {
        dft.forward(a.aligned(), w);                  // in place
        dft.inverse(a.aligned(), w);
        dft.forward(a.aligned(), b.aligned(), w);     // out of place
        dft.inverse(b.aligned(), a.aligned(), w);
        dft.forward(a.misaligned(), w);               // misaligned arrays
        dft.inverse(a.misaligned(), w);
        dft.forward(a.misaligned(), b.aligned(), w);
        dft.inverse(b.aligned(), a.misaligned(), w);
        dft.forward(a.aligned(), a.aligned(), w);     // out-of-place form on one array
        dft.inverse(a.aligned(), a.aligned(), w);
    }
    return counter.calls();
}

}  // namespace

TEST(FftAllocation, EstimatedPlans_EveryOrderAndConversionLength_TouchNoHeap)
{
    std::vector<int> lengths;
    for (int order = RealFft::kMinOrder; order <= RealFft::kMaxOrder; ++order)
        lengths.push_back(1 << order);
    lengths.insert(lengths.end(), std::begin(kConversionLengths), std::end(kConversionLengths));
    lengths.insert(lengths.end(), std::begin(kPulledDownRateLengths), std::end(kPulledDownRateLengths));
    for (int length : lengths) {
        SCOPED_TRACE(length);
        const std::unique_ptr<Dft> dft = Dft::create(length, Dft::Planning::Estimate);
        ASSERT_NE(dft, nullptr);
        const HeapCalls calls = heapCallsOfEveryForm(*dft);
        EXPECT_EQ(calls.total(), 0) << calls;
    }
}

TEST(FftAllocation, MeasuredPlans_EveryOrderAndTheChainsConversionLengths_TouchNoHeap)
{
    // Measured plans are whatever timed fastest on this machine today; each of them must still
    // run without buffers. Every order, and the conversion lengths of the default block order 12
    // (the standard rates', then the pulled-down rates'), which run on the library's plans or the
    // chirp-z transform's.
    std::vector<int> lengths;
    for (int order = RealFft::kMinOrder; order <= RealFft::kMaxOrder; ++order)
        lengths.push_back(1 << order);
    lengths.insert(lengths.end(), {4480, 4608, 4704, 4800, 5120, 5376, 5600, 6144});
    lengths.insert(lengths.end(), {4224, 4736, 5280, 5632, 5696});
    for (int length : lengths) {
        SCOPED_TRACE(length);
        const std::unique_ptr<Dft> dft = Dft::create(length, Dft::Planning::Measure);
        ASSERT_NE(dft, nullptr);
        EXPECT_TRUE(dft->measured());
        const HeapCalls calls = heapCallsOfEveryForm(*dft);
        EXPECT_EQ(calls.total(), 0) << calls;
    }
}

TEST(FftAllocation, AwkwardLengths_TouchNoHeapWithEstimatedOrMeasuredPlans)
{
    for (Dft::Planning planning : {Dft::Planning::Estimate, Dft::Planning::Measure}) {
        for (int length : kAwkwardLengths) {
            SCOPED_TRACE(length);
            SCOPED_TRACE(planning == Dft::Planning::Measure ? "measured" : "estimated");
            const std::unique_ptr<Dft> dft = Dft::create(length, planning);
            ASSERT_NE(dft, nullptr);
            EXPECT_EQ(dft->measured(), planning == Dft::Planning::Measure);
            const HeapCalls calls = heapCallsOfEveryForm(*dft);
            EXPECT_EQ(calls.total(), 0) << calls;
        }
    }
}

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
    // run without buffers. Every order, and the conversion lengths of the default block order 12.
    std::vector<int> lengths;
    for (int order = RealFft::kMinOrder; order <= RealFft::kMaxOrder; ++order)
        lengths.push_back(1 << order);
    lengths.insert(lengths.end(), {4480, 4608, 4704, 4800, 5120, 5376, 5600, 6144});
    for (int length : lengths) {
        SCOPED_TRACE(length);
        const std::unique_ptr<Dft> dft = Dft::create(length, Dft::Planning::Measure);
        ASSERT_NE(dft, nullptr);
        EXPECT_TRUE(dft->measured());
        const HeapCalls calls = heapCallsOfEveryForm(*dft);
        EXPECT_EQ(calls.total(), 0) << calls;
    }
}

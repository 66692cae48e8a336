#include "platform/RealFft.h"

#include "tests/platform/SpectrumReference.h"

#include <gtest/gtest.h>

#include <type_traits>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// A float array whose start is 64-byte aligned, with an optional offset in floats to make it
// misaligned on purpose.
class AlignedFloats {
public:
    AlignedFloats(size_t count, size_t offset = 0)
        : storage_(static_cast<float*>(std::aligned_alloc(64, 64 * ((sizeof(float) * (count + offset) + 63) / 64)))),
          data_(storage_ + offset)
    {
        std::memset(data_, 0, sizeof(float) * count);
    }
    ~AlignedFloats() { std::free(storage_); }
    AlignedFloats(const AlignedFloats&) = delete;
    AlignedFloats& operator=(const AlignedFloats&) = delete;
    float* data() { return data_; }
    float& operator[](size_t i) { return data_[i]; }

private:
    float* storage_;
    float* data_;
};

// Rounding of a float FFT grows with the order; the inputs are in [-1, 1].
double spectrumTolerance(int n)
{
    return 2e-6 * std::sqrt(static_cast<double>(n)) * std::log2(static_cast<double>(n) + 1.0);
}

class RealFftTablesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(RealFft::acquireTables().ok()); }
    void TearDown() override { RealFft::releaseTables(); }
};

}  // namespace

TEST_F(RealFftTablesTest, EveryOrder_MatchesNaiveDftInPackedLayout)
{
    for (int order = RealFft::kMinOrder; order <= RealFft::kMaxOrder; ++order) {
        SCOPED_TRACE(order);
        const RealFft* fft = RealFft::forOrder(order);
        ASSERT_NE(fft, nullptr);
        const int n = 1 << order;
        EXPECT_EQ(fft->order(), order);
        EXPECT_EQ(fft->size(), n);
        EXPECT_EQ(fft->packedSize(), n + 2);

        const std::vector<float> x = randomSignal(n, 1000u + static_cast<unsigned>(order));
        AlignedFloats data(static_cast<size_t>(n + 2));
        std::copy(x.begin(), x.end(), data.data());
        fft->forward(data.data());

        // Every bin of the small orders; an even spread including both ends for the large ones,
        // where a naive transform of every bin would take too long.
        std::vector<int> bins;
        const int half = n / 2;
        const int step = order <= 10 ? 1 : half / 64;
        for (int k = 0; k <= half; k += step)
            bins.push_back(k);
        bins.push_back(1);
        bins.push_back(half - 1 > 0 ? half - 1 : 0);
        bins.push_back(half);
        const double tol = spectrumTolerance(n);
        for (int k : bins) {
            double re = 0.0;
            double im = 0.0;
            naiveBin(x, k, re, im);
            EXPECT_NEAR(data[static_cast<size_t>(2 * k)], re, tol) << "bin " << k;
            EXPECT_NEAR(data[static_cast<size_t>(2 * k + 1)], im, tol) << "bin " << k;
        }
        EXPECT_EQ(data[1], 0.0f);
        EXPECT_EQ(data[static_cast<size_t>(n + 1)], 0.0f);
    }
}

TEST_F(RealFftTablesTest, EveryOrder_ForwardThenInverseGivesSamplesBack)
{
    for (int order = RealFft::kMinOrder; order <= RealFft::kMaxOrder; ++order) {
        SCOPED_TRACE(order);
        const RealFft* fft = RealFft::forOrder(order);
        ASSERT_NE(fft, nullptr);
        const int n = 1 << order;
        const std::vector<float> x = randomSignal(n, 2000u + static_cast<unsigned>(order));
        AlignedFloats data(static_cast<size_t>(n + 2));
        std::copy(x.begin(), x.end(), data.data());
        fft->forward(data.data());
        fft->inverse(data.data());
        double worst = 0.0;
        for (int i = 0; i < n; ++i)
            worst = std::max(worst, std::fabs(static_cast<double>(data[static_cast<size_t>(i)]) - x[static_cast<size_t>(i)]));
        EXPECT_LT(worst, 1e-6 * order + 1e-7);
    }
}

TEST_F(RealFftTablesTest, InverseOfSingleBin_IsCosineDividedByN)
{
    // A unit real part in bin k comes back as cos(2 pi k t / N) / N for k = 0 and N/2, and
    // 2 cos(...) / N in between (the bin stands for itself and its mirror).
    const int order = 6;
    const int n = 1 << order;
    const RealFft* fft = RealFft::forOrder(order);
    ASSERT_NE(fft, nullptr);
    for (int k : {0, 1, 5, n / 2}) {
        SCOPED_TRACE(k);
        AlignedFloats data(static_cast<size_t>(n + 2));
        data[static_cast<size_t>(2 * k)] = 1.0f;
        fft->inverse(data.data());
        const double weight = (k == 0 || k == n / 2) ? 1.0 : 2.0;
        for (int t = 0; t < n; ++t)
            EXPECT_NEAR(data[static_cast<size_t>(t)], weight * std::cos(2.0 * M_PI * k * t / n) / n, 1e-7);
    }
}

TEST_F(RealFftTablesTest, OutOfPlaceAndMisalignedForms_MatchInPlace)
{
    const int order = 12;
    const int n = 1 << order;
    const RealFft* fft = RealFft::forOrder(order);
    ASSERT_NE(fft, nullptr);
    const std::vector<float> x = randomSignal(n, 77u);

    AlignedFloats reference(static_cast<size_t>(n + 2));
    std::copy(x.begin(), x.end(), reference.data());
    fft->forward(reference.data());

    AlignedFloats work(static_cast<size_t>(fft->workFloats()));
    // Arrays on the SIMD alignment give the in-place numbers bit for bit, whatever the form;
    // misaligned ones run plans that assume no alignment and may differ in the last bit.
    struct Form {
        const char* name;
        size_t srcOffset;
        size_t dstOffset;
        bool withWork;
        bool bitExact;
    };
    const Form forms[] = {
        {"aligned arrays", 0, 0, false, true},
        {"aligned arrays with scratch", 0, 0, true, true},
        {"misaligned source", 1, 0, false, false},
        {"misaligned destination with scratch", 1, 3, true, false},
        {"misaligned destination without scratch", 1, 3, false, false},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        AlignedFloats src(static_cast<size_t>(n), form.srcOffset);
        std::copy(x.begin(), x.end(), src.data());
        AlignedFloats dst(static_cast<size_t>(n + 2), form.dstOffset);
        fft->forward(src.data(), dst.data(), form.withWork ? work.data() : nullptr);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(src[static_cast<size_t>(i)], x[static_cast<size_t>(i)]) << "source changed at " << i;
        for (int i = 0; i < n + 2; ++i) {
            if (form.bitExact) {
                ASSERT_EQ(dst[static_cast<size_t>(i)], reference[static_cast<size_t>(i)]) << i;
            } else {
                ASSERT_NEAR(dst[static_cast<size_t>(i)], reference[static_cast<size_t>(i)], spectrumTolerance(n)) << i;
            }
        }

        // Back again, out of place: the spectrum stays, the samples return.
        const std::vector<float> spectrum(dst.data(), dst.data() + n + 2);
        AlignedFloats back(static_cast<size_t>(n), form.dstOffset);
        fft->inverse(dst.data(), back.data(), form.withWork ? work.data() : nullptr);
        for (int i = 0; i < n + 2; ++i)
            ASSERT_EQ(dst[static_cast<size_t>(i)], spectrum[static_cast<size_t>(i)]) << "spectrum changed at " << i;
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR(back[static_cast<size_t>(i)], x[static_cast<size_t>(i)], 2e-5) << i;
    }
}

TEST_F(RealFftTablesTest, ConcurrentTransformsOnOneSetUp_GiveTheSerialResult)
{
    const int order = 13;
    const int n = 1 << order;
    const RealFft* fft = RealFft::forOrder(order);
    ASSERT_NE(fft, nullptr);
    const std::vector<float> x = randomSignal(n, 5u);
    AlignedFloats reference(static_cast<size_t>(n + 2));
    std::copy(x.begin(), x.end(), reference.data());
    fft->forward(reference.data());
    fft->inverse(reference.data());

    constexpr int kThreads = 4;
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            AlignedFloats data(static_cast<size_t>(n + 2));
            for (int round = 0; round < 50; ++round) {
                std::copy(x.begin(), x.end(), data.data());
                fft->forward(data.data());
                fft->inverse(data.data());
                if (std::memcmp(data.data(), reference.data(), sizeof(float) * n) != 0)
                    ++mismatches[static_cast<size_t>(t)];
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(mismatches[static_cast<size_t>(t)], 0) << "thread " << t;
}

TEST(RealFftTables, OrdersOutsideTheTable_HaveNoSetUp)
{
    ASSERT_TRUE(RealFft::acquireTables().ok());
    for (int order : {-1, 0, 17, 31})
        EXPECT_EQ(RealFft::forOrder(order), nullptr) << order;
    EXPECT_EQ(RealFft::create(0), nullptr);
    EXPECT_EQ(RealFft::create(17), nullptr);
    RealFft::releaseTables();
}

TEST(RealFftTables, SetUpsLiveUntilTheLastUserReleases)
{
    ASSERT_TRUE(RealFft::acquireTables().ok());
    const RealFft* first = RealFft::forOrder(10);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(RealFft::acquireTables().ok());
    EXPECT_EQ(RealFft::forOrder(10), first) << "a second user shares the set-ups";
    RealFft::releaseTables();
    EXPECT_EQ(RealFft::forOrder(10), first) << "one user is left";
    RealFft::releaseTables();
    for (int order = RealFft::kMinOrder; order <= RealFft::kMaxOrder; ++order)
        EXPECT_EQ(RealFft::forOrder(order), nullptr) << order;
    RealFft::releaseTables();  // one release too many changes nothing
    ASSERT_TRUE(RealFft::acquireTables().ok());
    EXPECT_NE(RealFft::forOrder(16), nullptr);
    RealFft::releaseTables();
}

TEST(RealFftTables, MaxFftWorkBytes_HoldsTheLargestPackedSpectrum)
{
    static_assert(std::is_same_v<decltype(maxFftWorkBytes), const int32_t>);
    EXPECT_EQ(maxFftWorkBytes, static_cast<int32_t>(sizeof(float)) * ((1 << 16) + 2));
    EXPECT_STREQ(kRealFftInitFailedText, "ippsFFTInitAlloc_R_32f failed, unable to proceed.");
}

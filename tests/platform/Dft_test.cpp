#include "platform/Dft.h"
#include "platform/FftWisdom.h"

#include "tests/platform/SpectrumReference.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Unscaled forward DFT in double precision, packed as bins 0..L/2.
std::vector<double> naiveSpectrum(const std::vector<float>& x)
{
    const int n = static_cast<int>(x.size());
    std::vector<double> out(static_cast<size_t>(2 * (n / 2 + 1)));
    for (int k = 0; k <= n / 2; ++k)
        naiveBin(x, k, out[static_cast<size_t>(2 * k)], out[static_cast<size_t>(2 * k + 1)]);
    return out;
}

// Root-mean-square distance of got from want, relative to the root-mean-square of want.
double relativeError(const float* got, const std::vector<double>& want)
{
    double error = 0.0;
    double norm = 0.0;
    for (size_t i = 0; i < want.size(); ++i) {
        error += (got[i] - want[i]) * (got[i] - want[i]);
        norm += want[i] * want[i];
    }
    return std::sqrt(error / norm);
}

// The FFT library's own transforms of one length, planned as a plain caller would (estimated,
// buffers allowed), as the yardstick of accuracy.
class LibraryDft {
public:
    explicit LibraryDft(int length)
        : length_(length), in_(fftwf_alloc_real(static_cast<size_t>(2 * (length / 2 + 1)))),
          out_(fftwf_alloc_real(static_cast<size_t>(2 * (length / 2 + 1))))
    {
        const std::lock_guard<std::mutex> lock(Dft::plannerMutex());
        forward_ = fftwf_plan_dft_r2c_1d(length, in_, reinterpret_cast<fftwf_complex*>(out_), FFTW_ESTIMATE);
        inverse_ = fftwf_plan_dft_c2r_1d(length, reinterpret_cast<fftwf_complex*>(in_), out_, FFTW_ESTIMATE);
    }
    ~LibraryDft()
    {
        const std::lock_guard<std::mutex> lock(Dft::plannerMutex());
        fftwf_destroy_plan(forward_);
        fftwf_destroy_plan(inverse_);
        fftwf_free(in_);
        fftwf_free(out_);
    }
    LibraryDft(const LibraryDft&) = delete;
    LibraryDft& operator=(const LibraryDft&) = delete;

    std::vector<float> forward(const std::vector<float>& samples)
    {
        std::copy(samples.begin(), samples.end(), in_);
        fftwf_execute(forward_);
        return std::vector<float>(out_, out_ + 2 * (length_ / 2 + 1));
    }
    // Divided by the length, as the layer's inverse is.
    std::vector<float> inverse(const std::vector<float>& spectrum)
    {
        std::copy(spectrum.begin(), spectrum.end(), in_);
        fftwf_execute(inverse_);
        std::vector<float> samples(out_, out_ + length_);
        for (float& v : samples)
            v /= static_cast<float>(length_);
        return samples;
    }

private:
    int length_;
    float* in_;
    float* out_;
    fftwf_plan forward_ = nullptr;
    fftwf_plan inverse_ = nullptr;
};

}  // namespace

TEST(Dft, AnyLength_MatchesNaiveDftAndRoundTrips)
{
    // Odd lengths (no Nyquist bin: the last bin has an imaginary part), primes, and even lengths
    // that are not powers of two.
    for (int length : {1, 2, 3, 5, 7, 15, 45, 97, 441, 1001, 6, 100, 882, 3528}) {
        SCOPED_TRACE(length);
        std::unique_ptr<Dft> dft = Dft::create(length);
        ASSERT_NE(dft, nullptr);
        EXPECT_EQ(dft->length(), length);
        EXPECT_EQ(dft->packedSize(), 2 * (length / 2 + 1));

        const std::vector<float> x = randomSignal(length, static_cast<unsigned>(length));
        const std::vector<double> expected = naiveSpectrum(x);
        std::vector<float> data(static_cast<size_t>(dft->packedSize()));
        std::copy(x.begin(), x.end(), data.begin());
        dft->forward(data.data());
        const double tol = 5e-6 * std::sqrt(static_cast<double>(length)) * std::log2(length + 1.0) + 1e-6;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(data[i], expected[i], tol) << "float " << i;
        EXPECT_EQ(data[1], 0.0f);

        dft->inverse(data.data());
        for (int i = 0; i < length; ++i)
            EXPECT_NEAR(data[static_cast<size_t>(i)], x[static_cast<size_t>(i)], 2e-6 * std::log2(length + 1.0) + 1e-7) << i;
    }
}

TEST(Dft, OutOfPlace_LeavesSourceAndMatchesInPlace)
{
    const int length = 1323;  // odd, not a power of two
    std::unique_ptr<Dft> dft = Dft::create(length);
    ASSERT_NE(dft, nullptr);
    const std::vector<float> x = randomSignal(length, 9u);
    std::vector<float> inPlace(static_cast<size_t>(dft->packedSize()));
    std::copy(x.begin(), x.end(), inPlace.begin());
    dft->forward(inPlace.data());

    float* work = static_cast<float*>(std::aligned_alloc(64, 64 * ((sizeof(float) * dft->workFloats() + 63) / 64)));
    for (float* w : {static_cast<float*>(nullptr), work}) {
        SCOPED_TRACE(w == nullptr ? "without scratch" : "with scratch");
        std::vector<float> spectrum(static_cast<size_t>(dft->packedSize()));
        dft->forward(x.data(), spectrum.data(), w);
        for (size_t i = 0; i < spectrum.size(); ++i)
            ASSERT_NEAR(spectrum[i], inPlace[i], 1e-3) << i;
        const std::vector<float> keep = spectrum;
        std::vector<float> back(static_cast<size_t>(length));
        dft->inverse(spectrum.data(), back.data(), w);
        EXPECT_EQ(spectrum, keep) << "the inverse must not change its source";
        for (int i = 0; i < length; ++i)
            ASSERT_NEAR(back[static_cast<size_t>(i)], x[static_cast<size_t>(i)], 1e-5) << i;
    }
    std::free(work);
}

TEST(Dft, LengthBelowOne_HasNoSetUp)
{
    EXPECT_EQ(Dft::create(0), nullptr);
    EXPECT_EQ(Dft::create(-4), nullptr);
    EXPECT_STREQ(Dft::kInitFailedText, "ippsDFTInitAlloc_R_32f failed, unable to proceed.");
}

TEST(Dft, LengthsWithLargePrimeFactors_AreAsAccurateAsTheLibrarysOwn)
{
    // Primes, twice a prime, a prime times small factors (the frame lengths of rate ratios among
    // them), a square of a prime, and odd lengths.
    for (int length : {37, 45, 62, 74, 97, 194, 743, 961, 1001, 1486, 2229, 4099, 4458, 8198, 8916, 9973, 21660, 44102}) {
        SCOPED_TRACE(length);
        std::unique_ptr<Dft> dft = Dft::create(length);
        ASSERT_NE(dft, nullptr);
        LibraryDft library(length);
        const std::vector<float> x = randomSignal(length, static_cast<unsigned>(length) + 7u);
        const std::vector<double> reference = referenceSpectrum(x);

        std::vector<float> spectrum(static_cast<size_t>(dft->packedSize()));
        dft->forward(x.data(), spectrum.data());
        const double forwardError = relativeError(spectrum.data(), reference);
        const double libraryForwardError = relativeError(library.forward(x).data(), reference);
        EXPECT_EQ(spectrum[1], 0.0f);
        if (length % 2 == 0) {
            EXPECT_EQ(spectrum[static_cast<size_t>(length + 1)], 0.0f);
        }

        // The exact spectrum rounded to floats, with imaginary parts in bin 0 and the Nyquist
        // bin that a real signal cannot have: the inverse ignores them, as the library's does.
        std::vector<float> exact(reference.begin(), reference.end());
        exact[1] = 0.75f;
        if (length % 2 == 0)
            exact[static_cast<size_t>(length + 1)] = -0.5f;
        const std::vector<double> samples(x.begin(), x.end());
        std::vector<float> back(static_cast<size_t>(length));
        const float* source = exact.data();  // the out-of-place form
        dft->inverse(source, back.data());
        const double inverseError = relativeError(back.data(), samples);
        const double libraryInverseError = relativeError(library.inverse(exact).data(), samples);
        // Rounding differs with the algorithm; twice the library's error is still its class.
        EXPECT_LE(forwardError, 2.0 * libraryForwardError) << "library " << libraryForwardError;
        EXPECT_LE(inverseError, 2.0 * libraryInverseError) << "library " << libraryInverseError;
    }
}

TEST(Dft, RateConversionLengths_MatchTheDirectDftToFloatPrecision)
{
    // Frame lengths the rate conversions meet. The standard rates (32, 44.1 and 48 kHz, and their
    // doubles and quadruples, which are decimated to those) give lengths of the factors 2, 3, 5
    // and 7 only; the pulled-down rates (44.1 and 48 kHz / 1.001) with a free reduced-rate target
    // give factors of 11, 37 and 89, and a chain whose rate is not a round number gives any.
    struct Case {
        const char* origin;
        int length;
    };
    const Case cases[] = {
        {"48 kHz at 38.4 kHz, order 12", 5120},
        {"44.1 kHz at 37.8 kHz, order 12", 4704},
        {"192 kHz decimated to 48 kHz at 32 kHz, order 13", 12288},
        {"44.056 kHz at 32.04 kHz, order 8 (2^5 11)", 352},
        {"47.952 kHz at 41.472 kHz, order 10 (2^5 37)", 1184},
        {"44.056 kHz at 31.68 kHz, order 11 (2^5 89)", 2848},
        {"47.952 kHz at 41.472 kHz, order 12 (2^7 37)", 4736},
        {"44.056 kHz at 34.176 kHz, order 12 (2^5 3 5 11)", 5280},
        {"48 kHz against a 44101.4 Hz chain, order 12 (2 3 743)", 4458},
        {"96 kHz against a 44101.4 Hz chain, order 12", 8916},
        {"47.952 kHz at 36.864 kHz, order 13 (2^5 3^2 37)", 10656},
        {"44.056 kHz at 31.68 kHz, order 13 (2^7 89)", 11392},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        const int length = c.length;
        std::unique_ptr<Dft> dft = Dft::create(length);
        ASSERT_NE(dft, nullptr);
        const size_t packed = static_cast<size_t>(dft->packedSize());
        const std::vector<float> x = randomSignal(length, static_cast<unsigned>(length) + 11u);
        const std::vector<double> reference = referenceSpectrum(x);

        // In place with work, as the chain's blocks call it. A float transform of these lengths
        // lands near 2e-7; a wrong table or twiddle lands near 1.
        std::vector<float> data(packed);
        std::vector<float> work(static_cast<size_t>(dft->workFloats()));
        std::copy(x.begin(), x.end(), data.begin());
        dft->forward(data.data(), work.data());
        EXPECT_LT(relativeError(data.data(), reference), 1e-6);

        std::vector<float> exact(reference.begin(), reference.end());
        dft->inverse(exact.data(), work.data());
        EXPECT_LT(relativeError(exact.data(), std::vector<double>(x.begin(), x.end())), 1e-6);
    }
}

TEST(Dft, LengthsWithLargePrimeFactors_GiveTheSameBitsInEveryForm)
{
    for (int length : {74, 2229, 4458}) {
        SCOPED_TRACE(length);
        std::unique_ptr<Dft> dft = Dft::create(length);
        ASSERT_NE(dft, nullptr);
        const size_t packed = static_cast<size_t>(dft->packedSize());
        const std::vector<float> x = randomSignal(length, 3u);
        std::vector<float> storage(packed + 1);
        std::vector<float> work(packed);
        float* misaligned = storage.data() + 1;

        std::vector<float> spectrum(packed);
        dft->forward(x.data(), spectrum.data());
        std::vector<float> samples(static_cast<size_t>(length));
        const float* source = spectrum.data();
        dft->inverse(source, samples.data());
        const std::vector<float> keptSpectrum = spectrum;

        for (float* w : {static_cast<float*>(nullptr), work.data()}) {
            SCOPED_TRACE(w == nullptr ? "without work" : "with work");
            for (float* data : {storage.data(), misaligned}) {
                std::copy(x.begin(), x.end(), data);
                dft->forward(data, w);
                EXPECT_EQ(std::memcmp(data, spectrum.data(), sizeof(float) * packed), 0);
                dft->inverse(data, w);
                EXPECT_EQ(std::memcmp(data, samples.data(), sizeof(float) * samples.size()), 0);
            }
        }
        EXPECT_EQ(spectrum, keptSpectrum) << "the out-of-place inverse must leave its source";
    }
}

TEST(Dft, LengthWithALargePrimeFactor_ConcurrentTransformsGiveTheSerialResult)
{
    // The threads contend for the set-up's one scratch; the losers borrow one for the call.
    const int length = 4458;
    std::unique_ptr<Dft> dft = Dft::create(length);
    ASSERT_NE(dft, nullptr);
    const std::vector<float> x = randomSignal(length, 5u);
    std::vector<float> reference(static_cast<size_t>(dft->packedSize()));
    std::copy(x.begin(), x.end(), reference.begin());
    dft->forward(reference.data());
    dft->inverse(reference.data());

    constexpr int kThreads = 4;
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<float> data(static_cast<size_t>(dft->packedSize()));
            std::vector<float> work(static_cast<size_t>(dft->workFloats()));
            for (int round = 0; round < 50; ++round) {
                std::copy(x.begin(), x.end(), data.begin());
                dft->forward(data.data(), t % 2 == 0 ? work.data() : nullptr);
                dft->inverse(data.data(), t % 2 == 0 ? work.data() : nullptr);
                if (std::memcmp(data.data(), reference.data(), sizeof(float) * static_cast<size_t>(length)) != 0)
                    ++mismatches[static_cast<size_t>(t)];
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(mismatches[static_cast<size_t>(t)], 0) << "thread " << t;
}

// A stop during the timing of a long transform's plans: the timing ends early, the set-up keeps
// its estimated plans, and the library records no wisdom of the timing that was cut short (a
// timing that ran to its end would have left some: the next start would take it as measured).
TEST(Dft, InterruptedTiming_KeepsTheEstimatedPlansAndLeavesNoWisdom)
{
    FftWisdom::forget();
    constexpr int kLength = 1 << 16;
    std::unique_ptr<Dft> dft = Dft::create(kLength, Dft::Planning::Estimate);
    ASSERT_NE(dft, nullptr);
    std::atomic<bool> stop{false};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stop.store(true);
        Dft::interruptPlanning();
    });
    EXPECT_FALSE(dft->measure(&stop));
    stopper.join();
    Dft::allowPlanningTime();
    EXPECT_FALSE(dft->measured());
    std::unique_ptr<Dft> fromWisdom = Dft::create(kLength, Dft::Planning::WisdomOrEstimate);
    ASSERT_NE(fromWisdom, nullptr);
    EXPECT_FALSE(fromWisdom->measured());

    // The estimated plans still transform.
    std::vector<float> x(static_cast<size_t>(kLength) + 2, 0.0f);
    x[1] = 1.0f;
    dft->forward(x.data());
    EXPECT_NEAR(x[2], 1.0f, 1e-6f);
    FftWisdom::forget();
}

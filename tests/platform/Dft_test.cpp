#include "platform/Dft.h"

#include "tests/platform/SpectrumReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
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

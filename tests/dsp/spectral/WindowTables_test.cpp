#include "dsp/spectral/WindowTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct WorkedTable {
    const char* name;
    int32_t N;
    int32_t F;
    bool squared;
    bool hann;
    std::vector<float> expected;
};

std::vector<float> build(const WorkedTable& c)
{
    // One sentinel either side: nothing outside 0 .. N - 1 may be written.
    std::vector<float> buffer(static_cast<size_t>(c.N) + 2, -7.0f);
    if (c.hann)
        build_hann_window(buffer.data() + 1, c.N, c.F);
    else
        build_crossfade_window(buffer.data() + 1, c.N, c.F, c.squared);
    EXPECT_EQ(buffer.front(), -7.0f) << c.name;
    EXPECT_EQ(buffer.back(), -7.0f) << c.name;
    return std::vector<float>(buffer.begin() + 1, buffer.end() - 1);
}

TEST(WindowTables, WorkedTablesToSixDecimals)
{
    const std::vector<WorkedTable> cases = {
        {"crossfade 8/4", 8, 4, false, false,
         {0.005613f, 0.201179f, 0.798821f, 0.994387f, 0.994387f, 0.798821f, 0.201179f, 0.005613f}},
        {"crossfade 8/2", 8, 2, false, false, {0.046784f, 0.953216f, 1, 1, 1, 1, 0.953216f, 0.046784f}},
        {"crossfade 8/3", 8, 3, false, false, {0.046784f, 0.953216f, 1, 1, 1, 1, 0.953216f, 0.046784f}},
        {"crossfade 14/6", 14, 6, false, false,
         {0.001486f, 0.058843f, 0.287868f, 0.712132f, 0.941157f, 0.998514f, 1, 1, 0.998514f, 0.941157f, 0.712132f,
          0.287868f, 0.058843f, 0.001486f}},
        {"crossfade 14/7", 14, 7, false, false,
         {0.001486f, 0.058843f, 0.287868f, 0.712132f, 0.941157f, 0.998514f, 1, 1, 0.998514f, 0.941157f, 0.712132f,
          0.287868f, 0.058843f, 0.001486f}},
        {"crossfade 4/2", 4, 2, false, false, {0.046784f, 0.953216f, 0.953216f, 0.046784f}},
        {"crossfade 5/2", 5, 2, false, false, {0.046784f, 0.953216f, 1, 0.953216f, 0.046784f}},
        {"crossfade 5/1", 5, 1, false, false, {1, 1, 1, 1, 1}},
        {"crossfade 3/0", 3, 0, false, false, {1, 1, 1}},
        {"crossfade 1/0", 1, 0, false, false, {1}},
        {"squared 1", 1, 0, true, false, {1}},
        {"squared 2", 2, 5, true, false, {0.25f, 0.25f}},
        {"squared 3", 3, 0, true, false, {0.0625f, 1, 0.0625f}},
        {"squared 4", 4, 0, true, false, {0.021447f, 0.728553f, 0.728553f, 0.021447f}},
        {"squared 5", 5, 0, true, false, {0.009119f, 0.428381f, 1, 0.428381f, 0.009119f}},
        {"squared 8", 8, 3, true, false,
         {0.001449f, 0.095270f, 0.477953f, 0.925328f, 0.925328f, 0.477953f, 0.095270f, 0.001449f}},
        {"hann 8/2", 8, 2, false, true, {0.146447f, 0.853553f, 1, 1, 1, 1, 0.853553f, 0.146447f}},
        {"hann 8/4", 8, 4, false, true,
         {0.038060f, 0.308658f, 0.691342f, 0.961940f, 0.961940f, 0.691342f, 0.308658f, 0.038060f}},
        {"hann 9/4", 9, 4, false, true,
         {0.038060f, 0.308658f, 0.691342f, 0.961940f, 1, 0.961940f, 0.691342f, 0.308658f, 0.038060f}},
        {"hann 10/3", 10, 3, false, true, {0.066987f, 0.5f, 0.933013f, 1, 1, 1, 1, 0.933013f, 0.5f, 0.066987f}},
        {"hann 2/1", 2, 1, false, true, {0.5f, 0.5f}},
        {"hann 6/1", 6, 1, false, true, {0.5f, 1, 1, 1, 1, 0.5f}},
        {"hann 4/0", 4, 0, false, true, {1, 1, 1, 1}},
    };
    for (const WorkedTable& c : cases) {
        const std::vector<float> w = build(c);
        ASSERT_EQ(w.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < w.size(); ++i)
            EXPECT_NEAR(w[i], c.expected[i], 5e-7) << c.name << " entry " << i;
    }
}

TEST(WindowTables, EmptyLengthWritesNothing)
{
    float sentinel = -7.0f;
    build_crossfade_window(&sentinel, 0, 0, false);
    build_crossfade_window(&sentinel, 0, 0, true);
    build_hann_window(&sentinel, 0, 0);
    build_crossfade_window(&sentinel, -4, 2, false);
    EXPECT_EQ(sentinel, -7.0f);
}

// Copies of the window spaced hop apart, summed over the positions a full set of copies covers.
std::vector<double> overlapAdd(const std::vector<float>& w, int32_t hop)
{
    const int32_t N = static_cast<int32_t>(w.size());
    std::vector<double> sum(static_cast<size_t>(hop), 0.0);
    for (int32_t i = 0; i < hop; ++i)
        for (int32_t k = i; k < N; k += hop)
            sum[static_cast<size_t>(i)] += w[static_cast<size_t>(k)];
    return sum;
}

TEST(WindowTables, CopiesOverlapAddToTheirConstant)
{
    struct Case {
        const char* name;
        int32_t N;
        int32_t F;
        bool squared;
        int32_t hop;
        double sum;
    };
    const Case cases[] = {
        {"crossfade 16/6 at hop 10", 16, 6, false, 10, 1.0},
        {"crossfade 4096/2048 at hop 2048", 4096, 2048, false, 2048, 1.0},
        {"crossfade 4096/1024 at hop 3072", 4096, 1024, false, 3072, 1.0},
        {"squared 16 at hop 4", 16, 0, true, 4, 1.5},
        {"squared 4096 at hop 1024", 4096, 0, true, 1024, 1.5},
    };
    for (const Case& c : cases) {
        std::vector<float> w(static_cast<size_t>(c.N));
        build_crossfade_window(w.data(), c.N, c.F, c.squared);
        for (double s : overlapAdd(w, c.hop))
            EXPECT_NEAR(s, c.sum, 2e-6) << c.name;
    }
}

TEST(WindowTables, LongTablesAreSymmetricPositiveAndAtMostOne)
{
    std::vector<float> crossfade(8192);
    std::vector<float> squared(8192);
    std::vector<float> hann(8192);
    build_crossfade_window(crossfade.data(), 8192, 3000, false);
    build_crossfade_window(squared.data(), 8192, 0, true);
    build_hann_window(hann.data(), 8192, 3000);
    for (const std::vector<float>* w : {&crossfade, &squared, &hann}) {
        for (size_t i = 0; i < w->size(); ++i) {
            EXPECT_GT((*w)[i], 0.0f);
            EXPECT_LE((*w)[i], 1.0f);
            EXPECT_NEAR((*w)[i], (*w)[w->size() - 1 - i], 1e-6);
        }
    }
    // The tapered Hann window's edges are complementary.
    for (int32_t i = 0; i < 3000; ++i)
        EXPECT_NEAR(hann[static_cast<size_t>(i)] + hann[static_cast<size_t>(2999 - i)], 1.0, 1e-6);
}

TEST(WindowTables, OutermostValuesAreFloorsNeverZero)
{
    // Long enough that the outermost raised cosine rounds to 0 in single precision.
    const int32_t N = 1 << 16;
    std::vector<float> squared(static_cast<size_t>(N));
    std::vector<float> hann(static_cast<size_t>(N));
    build_crossfade_window(squared.data(), N, 0, true);
    build_hann_window(hann.data(), N, N / 2);
    EXPECT_EQ(squared[0], kWindowFloor * kWindowFloor);
    EXPECT_EQ(hann[0], kWindowFloor);
    EXPECT_EQ(hann[static_cast<size_t>(N) - 1], kWindowFloor);
}

TEST(WindowTables, FadeBeyondHalfTheFrameIsClampedInsideIt)
{
    // F = 9 on 8 values would reach outside; it acts as F = 4.
    std::vector<float> wide(10, -7.0f);
    std::vector<float> half(8);
    build_hann_window(wide.data() + 1, 8, 9);
    build_hann_window(half.data(), 8, 4);
    EXPECT_EQ(wide.front(), -7.0f);
    EXPECT_EQ(wide.back(), -7.0f);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(wide[i + 1], half[i]);
    std::vector<float> negative(8);
    build_crossfade_window(negative.data(), 8, -3, false);
    for (float v : negative)
        EXPECT_EQ(v, 1.0f);
}

TEST(WindowTables, OverlapAddGainBringsTheCopiesToOneAndAHalf)
{
    const int32_t N = 1024;
    std::vector<float> base(N);
    build_crossfade_window(base.data(), N, 512, true);
    const std::vector<float> shapeBefore(N, 0.25f);
    for (int32_t hop : {384, 320, -384}) {
        std::vector<float> combined(base);
        std::vector<float> shape(shapeBefore);
        std::vector<float> gain(N);
        apply_overlap_add_gain(combined.data(), shape.data(), gain.data(), N, hop);
        const int32_t step = hop < 0 ? -hop : hop;
        for (double s : overlapAdd(combined, step))
            EXPECT_NEAR(s, 1.5, 2e-6) << "hop " << hop;
        for (int32_t i = 0; i < N; ++i)
            ASSERT_FLOAT_EQ(shape[static_cast<size_t>(i)], std::sqrt(gain[static_cast<size_t>(i)]) * 0.25f);
    }
    // A hop of 0 counts the sample itself seven times.
    std::vector<float> combined(base);
    std::vector<float> shape(shapeBefore);
    std::vector<float> gain(N);
    apply_overlap_add_gain(combined.data(), shape.data(), gain.data(), N, 0);
    for (int32_t i = 0; i < N; i += 17)
        EXPECT_FLOAT_EQ(gain[static_cast<size_t>(i)], 1.5f / (7.0f * base[static_cast<size_t>(i)])) << i;
}

}  // namespace

// The two builds of each builder write the same tables, for the edge cases of the fade (none, one,
// odd, the limit, beyond it) and the squared form, in short and long frames.
TEST(WindowTables, BothBuildsWriteTheSameTables)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "no AVX2 and FMA here";
    const struct {
        int32_t N, F;
    } cases[] = {{8, 0}, {8, 1}, {8, 3}, {8, 4}, {16, 20}, {7, 2}, {4096, 1024}, {4096, 2048}, {2048, 333}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "N " << c.N << " F " << c.F);
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(kind == 0 ? "crossfade" : kind == 1 ? "squared" : "hann");
            std::vector<float> tables[2];
            const ProcessorBuild::Build builds[2] = {ProcessorBuild::Build::Baseline, ProcessorBuild::Build::Wide};
            for (int b = 0; b < 2; ++b) {
                tables[b].assign(static_cast<size_t>(c.N) + 1, -7.0f);
                if (kind == 2)
                    build_hann_window_as(builds[b], tables[b].data(), c.N, c.F);
                else
                    build_crossfade_window_as(builds[b], tables[b].data(), c.N, c.F, kind == 1);
            }
            EXPECT_EQ(tables[0].back(), -7.0f) << "nothing beyond the frame";
            for (size_t i = 0; i < tables[0].size(); ++i)
                ASSERT_EQ(tables[0][i], tables[1][i]) << "entry " << i;
        }
    }
}

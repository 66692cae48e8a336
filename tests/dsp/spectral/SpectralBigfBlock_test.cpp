#include "dsp/spectral/SpectralBigfBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "SpectralTestSupport.h"
#include "dsp/spectral/StftGeometry.h"
#include "dsp/spectral/WindowTables.h"

namespace {

class SpectralBigfBlockTest : public ::testing::Test {
protected:
    // A record of frame length N and overlap A (tail A, hop N - A) driving the block.
    StftGeometry geometry(int32_t N, int32_t A, int32_t order = 10)
    {
        StftGeometry g;
        g.frameLength = N;
        g.overlapLength = A;
        g.tailLength = A;
        g.fftOrder = order;
        g.sampleRate = 48000.0f;
        g.pool = &pool;
        g.block = &block;
        g.hopLength = N - A;
        return g;
    }
    void prepare(int32_t N, int32_t A, int32_t order = 10)
    {
        StftGeometry g = geometry(N, A, order);
        g.apply();
    }

    TestBigFloatSource pool;
    SpectralBigfBlock block{4096};
};

TEST_F(SpectralBigfBlockTest, RebuildsOnlyWhenLengthOverlapTailOrOrderChange)
{
    StftGeometry g = geometry(1024, 512);
    g.apply();
    EXPECT_EQ(pool.callText(), "c0 c1 r0 r1") << "half overlap: the two working windows, no gain buffer";
    pool.calls.clear();
    g.apply();
    g.sampleRate = 96000.0f;
    g.overlapFactor = 1.5f;
    g.hopLength = 100;  // the hop takes no part in the change test
    block.updateWindows(g);
    EXPECT_TRUE(pool.calls.empty());

    struct Change {
        const char* name;
        void (*edit)(StftGeometry&);
    };
    const Change changes[] = {
        {"tail", [](StftGeometry& r) { r.tailLength = 256; }},
        {"overlap", [](StftGeometry& r) { r.overlapLength = 256; }},
        {"length", [](StftGeometry& r) { r.frameLength = 2048; }},
        {"order", [](StftGeometry& r) { r.fftOrder = 11; }},
    };
    for (const Change& c : changes) {
        pool.calls.clear();
        c.edit(g);
        g.apply();
        EXPECT_FALSE(pool.calls.empty()) << c.name;
    }
    pool.calls.clear();
    block.requestRebuild();
    block.updateWindows(g);
    EXPECT_FALSE(pool.calls.empty()) << "a requested rebuild";
    EXPECT_EQ(pool.faults, 0);
}

TEST_F(SpectralBigfBlockTest, RegularisationFollowsTheOrder)
{
    const struct {
        int32_t order;
        float regularisation;
    } cases[] = {{-1, 0.2f}, {7, 0.2f}, {8, 0.2f}, {9, 0.1f}, {10, 0.05f}, {11, 0.0375f}, {12, 0.025f}, {13, 0.025f}};
    for (const auto& c : cases) {
        prepare(1024, 512, c.order);
        EXPECT_FLOAT_EQ(block.regularisation(), c.regularisation) << "order " << c.order;
    }
}

TEST_F(SpectralBigfBlockTest, BlendWeightAndExponentAtTheWorkedOverlaps)
{
    const struct {
        int32_t A;
        float weight;
        float exponent;
        const char* calls;
    } cases[] = {
        // The gain's buffer 2 only for a blend, and back before the tables are written.
        {512, 0.0f, 1.0f, "c0 c1 r0 r1"},
        {256, 0.0f, 1.0f, "c0 c1 r0 r1"},
        {576, 0.27799f, 0.87752f, "c0 c1 c2 r2 r0 r1"},
        {640, 0.80284f, 0.79377f, "c0 c1 c2 r2 r0 r1"},
        {704, 1.0f, 0.875f, "c0 c1 c2 r2 r0 r1"},
        {768, 1.0f, 1.0f, "c0 c1 r0 r1"},  // a quarter hop: squared Hann without a blend
    };
    for (const auto& c : cases) {
        pool.calls.clear();
        prepare(1024, c.A);
        EXPECT_NEAR(block.blendWeight(), c.weight, 1e-5) << "A " << c.A;
        EXPECT_NEAR(block.blendExponent(), c.exponent, 1e-5) << "A " << c.A;
        EXPECT_EQ(pool.callText(), c.calls) << "A " << c.A;
    }
    EXPECT_EQ(pool.faults, 0);
    EXPECT_FALSE(pool.anyInUse());
}

TEST_F(SpectralBigfBlockTest, HalfOverlap_AnalysisIsTheHannTaperAndTheProductTheCrossfade)
{
    prepare(4096, 2048, 12);
    EXPECT_EQ(pool.callText(), "c0 c1 r0 r1") << "no blend, so no gain buffer";
    std::vector<float> hann(4096);
    std::vector<float> crossfade(4096);
    build_hann_window(hann.data(), 4096, 2048);
    build_crossfade_window(crossfade.data(), 4096, 2048, false);
    for (size_t i = 0; i < 4096; ++i) {
        EXPECT_EQ(block.analysisWindow()[i], hann[i]);
        EXPECT_NEAR(block.analysisWindow()[i] * block.synthesisWindow()[i], crossfade[i], 1e-6);
        EXPECT_EQ(block.baseWindow()[i], crossfade[i]);
    }
}

TEST_F(SpectralBigfBlockTest, AnalysisSynthesisPairReconstructsTheSignal)
{
    const struct {
        int32_t N;
        int32_t A;
    } cases[] = {{1024, 512}, {1024, 256}, {1024, 576}, {1024, 640}, {1024, 704}, {1024, 768}, {4096, 2048}, {4096, 3072}};
    for (const auto& c : cases) {
        prepare(c.N, c.A);
        const int32_t H = c.N - c.A;
        const size_t length = static_cast<size_t>(c.N) * 8;
        const std::vector<float> x = randomSignal(length, 1.0f);
        std::vector<double> y(length, 0.0);
        for (size_t start = 0; start + static_cast<size_t>(c.N) <= length; start += static_cast<size_t>(H)) {
            for (int32_t i = 0; i < c.N; ++i) {
                const float analysed = x[start + static_cast<size_t>(i)] * block.analysisWindow()[i];
                y[start + static_cast<size_t>(i)] += analysed * block.synthesisWindow()[i];
            }
        }
        // Away from the ends every sample is covered by all the frames that overlap it.
        double worst = 0.0;
        for (size_t n = static_cast<size_t>(c.N); n + 2 * static_cast<size_t>(c.N) < length; ++n)
            worst = std::max(worst, std::fabs(y[n] - x[n]));
        EXPECT_LT(worst, 1e-5) << "N " << c.N << " A " << c.A;
    }
}

TEST_F(SpectralBigfBlockTest, TablesAreMirrorSymmetricAndTheSumMatches)
{
    prepare(1024, 640);
    double sum = 0.0;
    for (int32_t i = 0; i < 1024; ++i) {
        EXPECT_EQ(block.analysisWindow()[i], block.analysisWindow()[1023 - i]);
        EXPECT_EQ(block.synthesisWindow()[i], block.synthesisWindow()[1023 - i]);
        EXPECT_EQ(block.inverseAnalysisWindow()[i], block.inverseAnalysisWindow()[1023 - i]);
        sum += block.analysisWindow()[i];
    }
    EXPECT_NEAR(block.analysisWindowSum(), sum, 1e-2);
    // The inverse is 1 / (t (1 - c) + c) with c = 0.05 at order 10.
    const float t = block.analysisWindow()[3];
    EXPECT_FLOAT_EQ(block.inverseAnalysisWindow()[3], static_cast<float>(1.0 / (t * 0.95 + 0.05)));
}

TEST_F(SpectralBigfBlockTest, TailGain_UnityBeforeTheTailAndThePartialOverlapAddGainOverIt)
{
    StftGeometry g = geometry(1024, 512);
    g.tailLength = 0;
    g.apply();
    for (int32_t i = 0; i < 1024; ++i)
        ASSERT_EQ(block.tailGain()[i], 1.0f);

    prepare(1024, 512);
    const float q = 0.5f * 0.05f * 0.05f;
    for (int32_t i = 0; i < 512; ++i)
        EXPECT_EQ(block.tailGain()[i], 1.0f);
    for (int32_t p = 512; p < 1024; ++p) {
        const float product = block.analysisWindow()[p] * block.synthesisWindow()[p];
        EXPECT_NEAR(block.tailGain()[p] * (product + q), 1.0f + q, 1e-5);
    }
}

// A record without a pool, as the processor's own records are, is rebuilt through the record's
// apply all the same, into the tables a pool gives, bit for bit: at half overlap or less, at a
// quarter hop and in the blend. An unchanged record is not rebuilt again.
TEST_F(SpectralBigfBlockTest, ARecordWithoutAPoolIsRebuiltAsWithOne)
{
    const struct {
        int32_t N, A, order;
    } cases[] = {{1024, 512, 10}, {1024, 256, 10}, {1024, 576, 10}, {1024, 640, 10}, {1024, 704, 10},
                 {1024, 768, 10}, {4096, 3072, 12}, {2048, 1024, 11}};
    SpectralBigfBlock own(4096);
    for (const auto& c : cases) {
        prepare(c.N, c.A, c.order);
        StftGeometry g = geometry(c.N, c.A, c.order);
        g.pool = nullptr;
        g.block = &own;
        g.apply();
        ASSERT_TRUE(own.ready()) << "N " << c.N << " A " << c.A;
        EXPECT_EQ(own.builtFrameLength(), c.N);
        EXPECT_EQ(own.regularisation(), block.regularisation());
        EXPECT_EQ(own.blendWeight(), block.blendWeight());
        EXPECT_EQ(own.analysisWindowSum(), block.analysisWindowSum()) << "N " << c.N << " A " << c.A;
        const auto same = [&](const float* mine, const float* theirs, const char* table) {
            for (int32_t i = 0; i < c.N; ++i)
                ASSERT_EQ(mine[i], theirs[i]) << table << " N " << c.N << " A " << c.A << " at " << i;
        };
        same(own.analysisWindow(), block.analysisWindow(), "analysis");
        same(own.synthesisWindow(), block.synthesisWindow(), "synthesis");
        same(own.inverseAnalysisWindow(), block.inverseAnalysisWindow(), "inverse");
        same(own.tailGain(), block.tailGain(), "tail gain");
        same(own.baseWindow(), block.baseWindow(), "base window");
    }
    const float first = own.analysisWindow()[0];
    const_cast<float*>(own.analysisWindow())[0] = -7.0f;
    StftGeometry same = geometry(2048, 1024, 11);
    same.pool = nullptr;
    same.block = &own;
    same.apply();
    EXPECT_EQ(own.analysisWindow()[0], -7.0f) << "an unchanged record rebuilds nothing";
    own.requestRebuild();
    same.apply();
    EXPECT_EQ(own.analysisWindow()[0], first);
}

TEST_F(SpectralBigfBlockTest, GeometryBeyondTheTablesIsRefusedOncePerChange)
{
    CheckLog checks;
    const char* text = "SpectralBigfBlock::updateWindows";
    SpectralBigfBlock small(256);
    StftGeometry g = geometry(512, 256);
    g.block = &small;
    g.apply();
    EXPECT_FALSE(small.ready());
    EXPECT_TRUE(pool.calls.empty());
    EXPECT_EQ(checks.count(text), 1);
    g.apply();
    EXPECT_EQ(checks.count(text), 1) << "the same refused geometry is not reported again";

    g.tailLength = 300;  // a tail longer than the frame would write before the table
    g.frameLength = 256;
    g.overlapLength = 128;
    g.apply();
    EXPECT_FALSE(small.ready());
    EXPECT_EQ(checks.count(text), 2);

    g.tailLength = 128;
    g.apply();
    EXPECT_TRUE(small.ready());
    EXPECT_EQ(small.builtFrameLength(), 256);
    EXPECT_EQ(checks.count(text), 2);
}

}  // namespace

// The base window is part of the block itself, whole, with the key of the last rebuild ahead of
// it; the four tables live in the block's one allocation.
TEST_F(SpectralBigfBlockTest, TheBaseWindowIsHeldInsideTheBlock)
{
    const auto* first = reinterpret_cast<const unsigned char*>(&block);
    const auto* base = reinterpret_cast<const unsigned char*>(block.baseWindow());
    ASSERT_GE(base, first);
    EXPECT_LE(base + SpectralBigfBlock::kBaseWindowFloats * sizeof(float), first + sizeof(SpectralBigfBlock));
    for (const float* table : {block.analysisWindow(), block.synthesisWindow(), block.inverseAnalysisWindow(),
                               block.tailGain()}) {
        const auto* t = reinterpret_cast<const unsigned char*>(table);
        EXPECT_TRUE(t < first || t >= first + sizeof(SpectralBigfBlock));
    }
    prepare(1024, 256);
    ASSERT_TRUE(block.ready());
    EXPECT_EQ(block.baseWindow()[512], 1.0f) << "the flat top of the last rebuild";
}

// Reads the block's record: its fields in their order.
struct SpectralBigfBlockLayout {
    static_assert(std::is_standard_layout_v<SpectralBigfBlock>);
    static std::vector<size_t> offsets()
    {
        return {offsetof(SpectralBigfBlock, storage_),
                offsetof(SpectralBigfBlock, analysisWindow_),
                offsetof(SpectralBigfBlock, synthesisWindow_),
                offsetof(SpectralBigfBlock, inverseAnalysisWindow_),
                offsetof(SpectralBigfBlock, tailGain_),
                offsetof(SpectralBigfBlock, regularisation_),
                offsetof(SpectralBigfBlock, analysisWindowSum_),
                offsetof(SpectralBigfBlock, capacity_),
                offsetof(SpectralBigfBlock, builtFrameLength_),
                offsetof(SpectralBigfBlock, builtOverlapLength_),
                offsetof(SpectralBigfBlock, builtTailLength_),
                offsetof(SpectralBigfBlock, builtFftOrder_),
                offsetof(SpectralBigfBlock, rebuildRequested_),
                offsetof(SpectralBigfBlock, closingValues_),
                offsetof(SpectralBigfBlock, baseWindow_),
                offsetof(SpectralBigfBlock, blendWeight_),
                offsetof(SpectralBigfBlock, blendExponent_),
                offsetof(SpectralBigfBlock, ready_)};
    }
    static const int32_t* closingValues(const SpectralBigfBlock& b) { return b.closingValues_; }
};

// The record in its order: the table storage and its four tables, regularisation, window sum,
// capacity and the key of the last rebuild, the rebuild request beside the key, then the base
// window; the blend values and the ready flag come after the record's own fields.
TEST(SpectralBigfBlockRecord, TheRebuildRequestSitsBesideTheKeyAndTheBlendValuesAfterTheBaseWindow)
{
    const std::vector<size_t> offsets = SpectralBigfBlockLayout::offsets();
    for (size_t i = 1; i < offsets.size(); ++i)
        EXPECT_LT(offsets[i - 1], offsets[i]) << "field " << i;
    // The two values after the rebuild request start at -1, also with a caller's table area.
    const SpectralBigfBlock own(256);
    std::vector<float> area(4 * (256 + 320));
    const SpectralBigfBlock lent(area.data(), 256);
    for (const SpectralBigfBlock* b : {&own, &lent}) {
        EXPECT_EQ(SpectralBigfBlockLayout::closingValues(*b)[0], -1);
        EXPECT_EQ(SpectralBigfBlockLayout::closingValues(*b)[1], -1);
    }
}

// The geometry record in its order: the slot's pool follows the window set, the hop the pool.
TEST(StftGeometryRecord, ThePoolFollowsTheBlockAndTheHopThePool)
{
    EXPECT_EQ(offsetof(StftGeometry, pool), offsetof(StftGeometry, block) + sizeof(void*));
    EXPECT_EQ(offsetof(StftGeometry, hopLength), offsetof(StftGeometry, pool) + sizeof(void*));
}

// The two builds write the same tables bit for bit: the four windows, the base window and the
// sums, for overlaps up to, at and above half the frame (the blend included).
TEST_F(SpectralBigfBlockTest, BothBuildsWriteTheSameTables)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "no AVX2 and FMA here";
    using Build = ProcessorBuild::Build;
    SpectralBigfBlock other{4096};
    SpectralBigfBlock* blocks[2] = {&block, &other};
    const struct {
        int32_t N, A, order;
    } cases[] = {{1024, 256, 10}, {1024, 512, 10}, {4096, 3000, 12}, {2048, 0, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.N * 10000 + c.A);
        for (int b = 0; b < 2; ++b) {
            StftGeometry g = geometry(c.N, c.A, c.order);
            g.block = blocks[b];
            blocks[b]->updateWindowsAs(b == 0 ? Build::Baseline : Build::Wide, g);
            ASSERT_TRUE(blocks[b]->ready());
        }
        const size_t bytes = sizeof(float) * static_cast<size_t>(c.N);
        EXPECT_EQ(std::memcmp(block.analysisWindow(), other.analysisWindow(), bytes), 0);
        EXPECT_EQ(std::memcmp(block.synthesisWindow(), other.synthesisWindow(), bytes), 0);
        EXPECT_EQ(std::memcmp(block.inverseAnalysisWindow(), other.inverseAnalysisWindow(), bytes), 0);
        EXPECT_EQ(std::memcmp(block.tailGain(), other.tailGain(), bytes), 0);
        EXPECT_EQ(std::memcmp(block.baseWindow(), other.baseWindow(), bytes), 0);
        const float sums[2][3] = {{block.analysisWindowSum(), block.blendWeight(), block.blendExponent()},
                                  {other.analysisWindowSum(), other.blendWeight(), other.blendExponent()}};
        EXPECT_EQ(std::memcmp(sums[0], sums[1], sizeof sums[0]), 0);
    }
}

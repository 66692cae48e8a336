#include "dsp/spectral/StftTableSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "SpectralTestSupport.h"
#include "dsp/spectral/StftGeometry.h"
#include "platform/AlignedAlloc.h"

namespace {

using Table = StftTableSet::Table;

class StftTableSetTest : public ::testing::Test {
protected:
    StftGeometry geometry(int32_t N, int32_t O, int32_t order)
    {
        StftGeometry g;
        g.frameLength = N;
        g.overlapLength = O;
        g.tailLength = O;
        g.fftOrder = order;
        g.pool = &pool;
        return g;
    }
    // Fills, commits and updates a geometry; returns what the update returned.
    int32_t commit(StftGeometry g)
    {
        g.hopLength = g.frameLength - g.overlapLength;
        return tables.updateWindows(g);
    }
    int32_t commit(int32_t N, int32_t O, int32_t order) { return commit(geometry(N, O, order)); }
    const float* t(Table which) const { return tables.table(which); }

    TestBigFloatSource pool;
    StftTableSet tables{/*small=*/false};
};

TEST_F(StftTableSetTest, RebuildsOnlyOnAChangeOfLengthOverlapsOrOrder)
{
    EXPECT_EQ(commit(256, 128, 8), 0);
    EXPECT_EQ(pool.callText(), "c0 c1 r0 r1");
    pool.calls.clear();
    StftGeometry same = geometry(256, 128, 8);
    same.overlapFactor = 1.7f;
    same.sampleRate = 96000.0f;
    same.wideOverlap = true;
    EXPECT_EQ(commit(same), 1);
    EXPECT_TRUE(pool.calls.empty());

    StftGeometry second = geometry(256, 128, 8);
    second.tailLength = 64;  // the second overlap alone
    EXPECT_EQ(commit(second), 0);
    EXPECT_EQ(commit(256, 128, 9), 0);
    tables.requestRebuild();
    pool.calls.clear();
    EXPECT_EQ(commit(256, 128, 9), 0);
    EXPECT_FALSE(pool.calls.empty());
    EXPECT_EQ(commit(256, 128, 9), 1);
    EXPECT_EQ(pool.faults, 0);
}

TEST_F(StftTableSetTest, PathAndTaperFollowTheOverlap)
{
    const struct {
        int32_t N;
        int32_t O;
        const char* calls;
        float weight;
        float exponent;
    } cases[] = {
        {256, 128, "c0 c1 r0 r1", 0.0f, 1.0f},                  // half overlap
        {256, 64, "c0 c1 r0 r1", 0.0f, 1.0f},                   // below half
        {256, 192, "c0 c1 r0 r1", 1.0f, 1.0f},                  // a quarter hop
        {256, 160, "c0 c1 c2 r2 r0 r1", 0.8028414f, 0.79376876f},  // five eighths
        {256, 176, "c0 c1 c2 r2 r0 r1", 1.0f, 0.875f},           // eleven sixteenths
    };
    for (const auto& c : cases) {
        pool.calls.clear();
        commit(c.N, c.O, 8);
        EXPECT_EQ(pool.callText(), c.calls) << "overlap " << c.O;
        EXPECT_FLOAT_EQ(tables.taperWeight(), c.weight) << "overlap " << c.O;
        EXPECT_FLOAT_EQ(tables.taperExponent(), c.exponent) << "overlap " << c.O;
    }
    EXPECT_EQ(pool.faults, 0);
    EXPECT_FALSE(pool.anyInUse());
}

TEST_F(StftTableSetTest, SoftFloorFollowsTheModeTable)
{
    const struct {
        int32_t order;
        float floor;
    } cases[] = {{-1, 0.3f}, {6, 0.3f}, {7, 0.25f}, {8, 0.2f}, {9, 0.1f}, {10, 0.05f}, {11, 0.0375f}, {12, 0.025f}, {13, 0.025f}};
    for (const auto& c : cases) {
        commit(256, 128, c.order);
        EXPECT_FLOAT_EQ(tables.softFloor(), c.floor) << "order " << c.order;
    }
}

// Window position j of the two working windows, read back from the pool's buffers.
struct Windows {
    const float* W0;
    const float* W1;
};

TEST_F(StftTableSetTest, WeightTablesFollowTheirFormulas)
{
    // Half overlap at order 12 (A 0.025, B 0.075, C 0.000025, D 0.033, E 0.025) and the tapered
    // path at order 10 (A 0.05, B 0.106066, C 0.00005, D 0.15, E 0.035355).
    const struct {
        int32_t N;
        int32_t O;
        int32_t order;
        double A, B, C, D;
        float E;
    } cases[] = {{4096, 2048, 12, 0.025, 0.075, 0.000025, 0.033, 0.025f},
                 {1024, 640, 10, 0.05, 0.075 * std::sqrt(2.0), 0.00005, 0.15, 0.025f * std::sqrt(2.0f)}};
    for (const auto& c : cases) {
        commit(c.N, c.O, c.order);
        const Windows w{pool.buffer(0), pool.buffer(1)};
        const bool wide = c.N < 2 * c.O;
        const float a = 0.001f * tables.taperWeight();
        const float g = wide ? 2.0f / 3.0f : 1.0f;
        auto R = [](double f, float v) { return 1.0 / ((1.0 - f) * v + f); };
        for (int32_t e = 0; e < c.N; ++e) {
            const bool second = e >= c.N / 2;
            const int32_t j = second ? c.N - 1 - e : e;
            const float p = (1.0f - a) * w.W1[j] + a;
            const float q = 0.96f * w.W1[j] + 0.04f;
            const auto near = [&](Table table, double expected) {
                EXPECT_NEAR(t(table)[e], expected, 2e-6 * std::fabs(expected)) << static_cast<int>(table) << " at " << e;
            };
            near(Table::Window, p);
            EXPECT_EQ(t(Table::WindowPairs)[2 * e], t(Table::Window)[e]);
            EXPECT_EQ(t(Table::WindowPairs)[2 * e + 1], t(Table::Window)[e]);
            EXPECT_EQ(t(Table::SoftWindowPairs)[2 * e], t(Table::SoftWindow)[e]);
            EXPECT_EQ(t(Table::SoftWindowPairs)[2 * e + 1], t(Table::SoftWindow)[e]);
            near(Table::SoftWindowInv, R(c.A, p));
            EXPECT_EQ(t(Table::SoftWindowInvPairs)[2 * e], t(Table::SoftWindowInv)[e]);
            EXPECT_EQ(t(Table::SoftWindowInvPairs)[2 * e + 1], t(Table::SoftWindowInv)[e]);
            near(Table::SoftWindow, 1.0 / R(c.A, p));
            near(Table::ModeWindowInv, R(c.D, p));
            near(Table::TailWindowInv, R(second ? c.C : c.A, p));
            near(Table::WindowRatio, w.W0[j] / p * g);
            near(Table::WindowOverRaised, p / q);
            near(Table::RaisedOverWindow, q / p);
            near(Table::WindowInv, 1.0 / std::max(p, 1e-10f));
            near(Table::NearWindowInv, 1.0 / (0.9999 * p + 0.0001));
            near(Table::RaisedWindow, q);
            near(Table::WindowFloored, p);
            near(Table::RaisedSoftInv, R(c.A, q));
            near(Table::RaisedFloorInv, R(c.B, q));
            near(Table::RaisedWindowInv, 1.0 / q);
            near(Table::FadeCurve, second ? p / ((1.0f - c.E) * p + c.E) : 1.0);
        }
        double squares = 0.0;
        double sum = 0.0;
        for (int32_t e = 0; e < c.N; ++e) {
            sum += t(Table::Window)[e];
            if (e >= c.N / 2)
                squares += static_cast<double>(t(Table::FadeCurve)[e]) * t(Table::FadeCurve)[e];
        }
        EXPECT_NEAR(tables.windowSum(), sum, 1e-3 * sum);
        EXPECT_NEAR(tables.fadeTailRms(), std::sqrt(squares / (c.N / 2)), 1e-5);
        EXPECT_NEAR(tables.fadeCurveRms(), std::sqrt((squares + c.N / 2) / c.N), 1e-5);
    }
}

TEST_F(StftTableSetTest, FlatTopGivesUnityInEveryTableButTheRatio)
{
    commit(256, 64, 8);  // overlap below half: the Hann window is 1.0 between its edges
    const float* W0 = pool.buffer(0);
    for (int32_t e = 64; e < 192; ++e) {
        for (int32_t k = 0; k < StftTableSet::kTableCount; ++k) {
            const Table which = static_cast<Table>(k);
            if (which == Table::WindowRatio || which == Table::EdgeMutedSoftWindowInv || k < StftTableSet::kPairTableCount
                || which == Table::TailWeightInv || which == Table::TailWeightSquareFloorInv
                || which == Table::TailWeightSoftInv)
                continue;
            EXPECT_EQ(t(which)[e], 1.0f) << "table " << k << " entry " << e;
        }
        EXPECT_EQ(t(Table::WindowRatio)[e], W0[e < 128 ? e : 255 - e]);
    }
}

TEST_F(StftTableSetTest, ReconstructionProduct_OverlapAddsToOne)
{
    // window x windowRatio is the frame window scaled for its overlap: its copies one hop apart
    // add up to 1.
    const struct {
        int32_t N;
        int32_t O;
        int32_t order;
    } cases[] = {{4096, 2048, 12}, {4096, 3072, 12}, {1024, 640, 10}, {1024, 576, 10}, {256, 176, 8}, {256, 64, 8}};
    for (const auto& c : cases) {
        commit(c.N, c.O, c.order);
        const int32_t hop = c.N - c.O;
        for (int32_t i = 0; i < hop; ++i) {
            double sum = 0.0;
            for (int32_t k = i; k < c.N; k += hop)
                sum += static_cast<double>(t(Table::Window)[k]) * t(Table::WindowRatio)[k];
            EXPECT_NEAR(sum, 1.0, 1e-5) << "N " << c.N << " O " << c.O << " at " << i;
        }
    }
}

// The fade ramp and the crossfade window are held by the set itself, each starting on a 64-byte
// boundary, and no ramp is built before the first update.
TEST_F(StftTableSetTest, TheFadeRampAndCrossfadeWindowArePartOfTheSetOnTheirOwnCacheLines)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(&tables);
    const struct {
        const char* name;
        const float* array;
        int32_t floats;
    } arrays[] = {
        {"fade ramp", tables.fadeRamp(), StftTableSet::kFadeRampFloats},
        {"crossfade window", tables.crossfadeWindow(), StftTableSet::kCrossfadeFloats},
    };
    for (const auto& a : arrays) {
        const auto* start = reinterpret_cast<const unsigned char*>(a.array);
        ASSERT_GE(start, begin) << a.name;
        EXPECT_LE(start + static_cast<size_t>(a.floats) * sizeof(float), begin + sizeof(StftTableSet)) << a.name;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(start) % 64, 0u) << a.name;
    }
    EXPECT_EQ(tables.fadeLength(), -1);
    EXPECT_EQ(tables.fadeStart(), -1);
    for (int32_t i = 0; i < StftTableSet::kFadeRampFloats; ++i)
        ASSERT_EQ(tables.fadeRamp()[i], 0.0f) << i;
}

TEST_F(StftTableSetTest, FadeRampAtItsWorkedValues)
{
    commit(256, 128, 9);
    const float m16[] = {1, 1, 1, 1, 1, 0.98296f, 0.93301f, 0.85355f, 0.75f, 0.62941f, 0.5f, 0.37059f, 0.25f, 0.14645f,
                         0.066987f, 0.017037f};
    EXPECT_EQ(tables.fadeLength(), 16);
    EXPECT_EQ(tables.fadeStart(), 4);
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_NEAR(tables.fadeRamp()[i], m16[i], 5e-6) << i;
    for (int32_t i = 0; i <= 4; ++i)
        EXPECT_EQ(tables.fadeRamp()[i], 1.0f);

    const struct {
        int32_t order;
        int32_t M;
        int32_t fullUpTo;
        int32_t threeQuarter;
        int32_t half;
    } cases[] = {{10, 24, 6, 12, 15}, {11, 32, 8, 16, 20}, {12, 32, 8, 16, 20}};
    for (const auto& c : cases) {
        commit(1 << c.order, 1 << (c.order - 1), c.order);
        EXPECT_EQ(tables.fadeLength(), c.M) << c.order;
        for (int32_t i = 0; i <= c.fullUpTo; ++i)
            EXPECT_EQ(tables.fadeRamp()[i], 1.0f) << c.order;
        EXPECT_NEAR(tables.fadeRamp()[c.threeQuarter], 0.75f, 1e-6) << c.order;
        EXPECT_NEAR(tables.fadeRamp()[c.half], 0.5f, 0.05f) << c.order;
    }
}

TEST_F(StftTableSetTest, BlendedEndsTakeTheCentreValues)
{
    commit(1024, 512, 10);  // M = 24, s = 6
    const int32_t N = 1024;
    const int32_t half = N / 2;
    for (Table which : {Table::BlendedWindow, Table::BlendedWindowInv}) {
        const float* T = t(which);
        const float* plain = t(which == Table::BlendedWindow ? Table::Window : Table::WindowInv);
        for (int32_t j = 0; j <= 6; ++j) {
            EXPECT_EQ(T[j], T[half + j]) << j;
            EXPECT_EQ(T[N - 1 - j], T[half - 1 - j]) << j;
        }
        for (int32_t j = 0; j < 24; ++j) {
            const float w = tables.fadeRamp()[j];
            EXPECT_FLOAT_EQ(T[j], plain[j] * (1.0f - w) + plain[half + j] * w) << j;
        }
        for (int32_t j = 24; j < N - 24; ++j)
            EXPECT_EQ(T[j], plain[j]) << j;
    }
}

TEST_F(StftTableSetTest, EdgeMutedInverseAndUnityPrefill)
{
    commit(256, 128, 8);
    const float* muted = t(Table::EdgeMutedSoftWindowInv);
    for (int32_t k = 0; k < 256; ++k) {
        if (k < 32 || k >= 224)
            EXPECT_EQ(muted[k], 0.0f) << k;
        else
            EXPECT_EQ(muted[k], tables.softWindowInv()[k]) << k;
    }
    for (Table which : {Table::TailWeightInv, Table::TailWeightSquareFloorInv, Table::TailWeightSoftInv})
        for (int32_t k = 0; k < 128; ++k)
            EXPECT_EQ(t(which)[k], 1.0f);

    StftGeometry noTail = geometry(256, 128, 8);
    noTail.tailLength = 0;
    commit(noTail);
    for (Table which : {Table::TailWeightInv, Table::TailWeightSquareFloorInv, Table::TailWeightSoftInv})
        for (int32_t k = 0; k < 256; ++k)
            EXPECT_EQ(t(which)[k], 1.0f);

    // 66 entries: the copy moves exactly entries 32 and 33.
    commit(66, 33, 6);
    for (int32_t k = 0; k < 66; ++k)
        EXPECT_EQ(t(Table::EdgeMutedSoftWindowInv)[k], k == 32 || k == 33 ? tables.softWindowInv()[k] : 0.0f) << k;
}

TEST_F(StftTableSetTest, TailWeightsCountTheEarlierFramesThatReachTheTail)
{
    commit(256, 192, 8);  // hop 64: three, two and one product over the tail
    const float R = 0.02f / 1.001f;
    EXPECT_FLOAT_EQ(R, 0.019980019f);
    auto w = [&](int32_t n) { return n < 256 ? t(Table::Window)[n] * t(Table::WindowRatio)[n] : 0.0f; };
    for (int32_t j = 64; j < 256; ++j) {
        const float S = (w(j + 128) + w(j + 64)) + w(j);
        const float SR = ((w(j + 128) + R) + w(j + 64)) + w(j);
        EXPECT_FLOAT_EQ(t(Table::TailWeightInv)[j], 1.0f / S) << j;
        EXPECT_FLOAT_EQ(t(Table::TailWeightSquareFloorInv)[j], (1.0f + R) / SR) << j;
        EXPECT_FLOAT_EQ(t(Table::TailWeightSoftInv)[j], static_cast<float>(1.2 / (S + 0.2))) << j;
    }
    // The last quarter takes one product only: its weight is the frame's own.
    EXPECT_FLOAT_EQ(t(Table::TailWeightInv)[200], 1.0f / w(200));

    commit(128, 64, 7);  // half overlap at order 7: one product, R = 0.03125 exactly
    for (int32_t j = 64; j < 128; ++j)
        EXPECT_FLOAT_EQ(t(Table::TailWeightSquareFloorInv)[j], 1.03125f / (w(j) + 0.03125f)) << j;
}

// The set asks for one block of its 25 tables alone (three pair tables of 2 x capacity + 320
// floats, 22 tables of capacity + 320); when it cannot have it, the allocation message carries
// that block's size, the set keeps its capacity and refuses every geometry.
TEST_F(StftTableSetTest, TheTableBlockHoldsTheTablesAloneAndAFailedOneLeavesTheSetRefusing)
{
    CheckLog checks;
    const struct {
        bool small;
        int32_t capacity;
        long bytes;
    } cases[] = {
        {true, 256, 60672},
        {false, 4096, 490752},
    };
    for (const auto& c : cases) {
        fail_aligned_allocation_after(0);
        testing::internal::CaptureStderr();
        const auto failed = std::make_unique<StftTableSet>(c.small);
        const std::string err = testing::internal::GetCapturedStderr();
        const long asked = aligned_allocations_counted();
        fail_aligned_allocation_after(-1);
        EXPECT_EQ(err, "Memory allocation of size " + std::to_string(c.bytes) + " failed.\n") << c.capacity;
        EXPECT_EQ(asked, 1) << c.capacity;
        EXPECT_EQ(failed->capacity(), c.capacity);
        EXPECT_FALSE(failed->hasTables()) << c.capacity;
        StftGeometry g = geometry(256, 128, 8);
        g.hopLength = 128;
        EXPECT_EQ(failed->updateWindows(g), 0) << c.capacity;
        EXPECT_FALSE(failed->ready()) << c.capacity;
        EXPECT_TRUE(pool.calls.empty()) << c.capacity;

        const auto built = std::make_unique<StftTableSet>(c.small);
        EXPECT_TRUE(built->hasTables()) << c.capacity;
        EXPECT_EQ(built->capacity(), c.capacity);
    }
}

TEST_F(StftTableSetTest, GeometriesOutsideTheTablesAreRefusedOncePerChange)
{
    CheckLog checks;
    const char* text = "StftTableSet::updateWindows";
    StftTableSet small(/*small=*/true);
    const struct {
        const char* name;
        int32_t N;
        int32_t O;
        int32_t V;
        int32_t order;
    } cases[] = {
        {"above the capacity", 512, 256, 256, 9},
        {"below 32", 16, 8, 8, 4},
        {"too short for the order's fade", 32, 16, 16, 12},
        {"tail longer than the frame", 128, 64, 200, 7},
        {"negative overlap", 128, -4, 64, 7},
    };
    int expected = 0;
    for (const auto& c : cases) {
        StftGeometry g = geometry(c.N, c.O, c.order);
        g.tailLength = c.V;
        pool.calls.clear();
        EXPECT_EQ(small.updateWindows(g), 0) << c.name;
        EXPECT_EQ(small.updateWindows(g), 1) << c.name;
        EXPECT_FALSE(small.ready()) << c.name;
        EXPECT_TRUE(pool.calls.empty()) << c.name;
        EXPECT_EQ(checks.count(text), ++expected) << c.name;
    }
    StftGeometry fits = geometry(256, 128, 8);
    fits.hopLength = 128;
    small.updateWindows(fits);
    EXPECT_TRUE(small.ready());
    EXPECT_EQ(checks.count(text), expected);
}

}  // namespace

// Reads the set's record: its fields in their order.
struct StftTableSetLayout {
    static_assert(std::is_standard_layout_v<StftTableSet>);
    static std::vector<size_t> offsets()
    {
        return {offsetof(StftTableSet, tableBlock_),
                offsetof(StftTableSet, tables_),
                offsetof(StftTableSet, fadeCurveRms_),
                offsetof(StftTableSet, fadeTailRms_),
                offsetof(StftTableSet, softFloor_),
                offsetof(StftTableSet, windowSum_),
                offsetof(StftTableSet, capacity_),
                offsetof(StftTableSet, cachedFrameLength_),
                offsetof(StftTableSet, cachedOverlap_),
                offsetof(StftTableSet, cachedSecondOverlap_),
                offsetof(StftTableSet, cachedFrameOrder_),
                offsetof(StftTableSet, rebuildRequested_),
                offsetof(StftTableSet, fadeLength_),
                offsetof(StftTableSet, fadeStart_),
                offsetof(StftTableSet, fadeRamp_),
                offsetof(StftTableSet, crossfadeWindow_),
                offsetof(StftTableSet, taperWeight_),
                offsetof(StftTableSet, taperExponent_),
                offsetof(StftTableSet, ready_)};
    }
    static size_t tablesOffset() { return offsetof(StftTableSet, tables_); }
    static size_t tableBlockOffset() { return offsetof(StftTableSet, tableBlock_); }
    static size_t firstScalarOffset() { return offsetof(StftTableSet, fadeCurveRms_); }
};

namespace {

// The record in its order: the owning block pointer, the 25 table pointers back to back, the sums
// and the soft floor, then the capacity beside the key of the last rebuild, the fade ramp and the
// crossfade window; the taper read-outs and the ready flag come after the record's own fields.
TEST(StftTableSetRecord, TheCapacityFollowsTheWindowSumAndTheTablePointersFollowTheBlock)
{
    const std::vector<size_t> offsets = StftTableSetLayout::offsets();
    for (size_t i = 1; i < offsets.size(); ++i)
        EXPECT_LT(offsets[i - 1], offsets[i]) << "field " << i;
    EXPECT_EQ(StftTableSetLayout::tablesOffset(), StftTableSetLayout::tableBlockOffset() + sizeof(float*));
    EXPECT_EQ(StftTableSetLayout::firstScalarOffset(),
              StftTableSetLayout::tablesOffset() + StftTableSet::kTableCount * sizeof(float*));

    // The table pointers, and the tables in the block, in the record's order.
    const Table order[] = {
        Table::SoftWindowInvPairs, Table::SoftWindowPairs, Table::WindowPairs, Table::Window,
        Table::WindowRatio, Table::SoftWindowInv, Table::ModeWindowInv, Table::TailWindowInv,
        Table::WindowOverRaised, Table::RaisedOverWindow, Table::SoftWindow, Table::WindowInv,
        Table::NearWindowInv, Table::BlendedWindow, Table::BlendedWindowInv, Table::RaisedWindow,
        Table::WindowFloored, Table::RaisedSoftInv, Table::RaisedFloorInv, Table::RaisedWindowInv,
        Table::EdgeMutedSoftWindowInv, Table::TailWeightInv, Table::TailWeightSquareFloorInv,
        Table::TailWeightSoftInv, Table::FadeCurve,
    };
    ASSERT_EQ(std::size(order), static_cast<size_t>(StftTableSet::kTableCount));
    const auto tables = std::make_unique<StftTableSet>(true);
    ASSERT_TRUE(tables->hasTables());
    for (size_t i = 0; i < std::size(order); ++i) {
        EXPECT_EQ(static_cast<size_t>(order[i]), i) << "table " << i;
        if (i > 0) {
            EXPECT_LT(tables->table(order[i - 1]), tables->table(order[i])) << "table " << i;
        }
    }
}

}  // namespace

// The two builds write the same tables bit for bit, each of the 25 with the fade ramp and the
// crossfade window, for overlaps below, at and above half the frame, with and without a tail.
TEST_F(StftTableSetTest, BothBuildsWriteTheSameTables)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "no AVX2 and FMA here";
    using Build = ProcessorBuild::Build;
    const struct {
        int32_t N, O, tail, order;
    } cases[] = {{4096, 1024, 1024, 12}, {2048, 1024, 1024, 11}, {4096, 3072, 2048, 12}, {1024, 0, 0, 10}};
    StftTableSet other{/*small=*/false};
    StftTableSet* sets[2] = {&tables, &other};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.N * 10000 + c.O);
        StftGeometry g = geometry(c.N, c.O, c.order);
        g.tailLength = c.tail;
        g.hopLength = c.N - c.O;
        for (int b = 0; b < 2; ++b) {
            EXPECT_EQ(sets[b]->updateWindowsAs(b == 0 ? Build::Baseline : Build::Wide, g), 0);
            ASSERT_TRUE(sets[b]->ready());
        }
        for (int32_t i = 0; i < StftTableSet::kTableCount; ++i) {
            const auto which = static_cast<Table>(i);
            const int32_t floats = (i < StftTableSet::kPairTableCount ? 2 : 1) * c.N;
            EXPECT_EQ(std::memcmp(tables.table(which), other.table(which), sizeof(float) * static_cast<size_t>(floats)), 0)
                << "table " << i;
        }
        EXPECT_EQ(std::memcmp(tables.fadeRamp(), other.fadeRamp(), sizeof(float) * StftTableSet::kFadeRampFloats), 0);
        EXPECT_EQ(std::memcmp(tables.crossfadeWindow(), other.crossfadeWindow(), sizeof(float) * static_cast<size_t>(c.N)), 0);
    }
}

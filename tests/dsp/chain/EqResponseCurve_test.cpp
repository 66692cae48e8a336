#include "dsp/chain/EqResponseCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/support/HeapCallCounter.h"

namespace {

// The frequency whose curve position is the given bin.
float frequencyAtBin(float bin)
{
    return static_cast<float>(24000.0 * std::exp((bin - 256.0) / 32.89125));
}

std::vector<float> output(int size)
{
    return std::vector<float>(static_cast<size_t>(std::max(1, size / 2) + 1), -99.0f);
}

}  // namespace

TEST(EqResponseCurve, FlatCurveFirstCallWritesThenIdenticalCallsDoNot)
{
    auto curve = std::make_unique<EqResponseCurve>();
    std::vector<float> out = output(4096);
    EXPECT_TRUE(curve->update(48000.0f, 4096, out, false, 155, 0));
    EXPECT_EQ(std::count(out.begin(), out.end(), 0.0f), 2049);
    out.assign(out.size(), -99.0f);
    EXPECT_FALSE(curve->update(48000.0f, 4096, out, false, 155, 0));
    EXPECT_EQ(out[0], -99.0f) << "out untouched";

    curve->floorDb = 3.0f;
    EXPECT_TRUE(curve->update(48000.0f, 4096, out, true, 172, 0));
    EXPECT_EQ(std::count(out.begin(), out.end(), 3.0f), 2049);
}

TEST(EqResponseCurve, FilterShapeAtNormalisedDistances)
{
    const float xs[5] = {0.0f, 0.5f, 1.0f, 2.0f, 4.0f};
    struct Row {
        float g;
        float db[5];
    };
    const Row rows[] = {
        {6.0f, {6.0f, 4.81f, 3.00f, 0.99f, 0.10f}},
        {-6.0f, {-6.0f, -4.81f, -3.00f, -0.99f, -0.10f}},
        {12.0f, {12.0f, 11.05f, 8.99f, 5.06f, 1.25f}},
    };
    for (const Row& row : rows)
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(EqResponseCurve::filterShapeDb(row.g, xs[i]), row.db[i], 0.01f) << row.g << " at " << xs[i];
}

TEST(EqResponseCurve, BellAndShelvesOnTheCurve)
{
    auto curve = std::make_unique<EqResponseCurve>();
    EqBandSet& b = curve->ownBands;
    b.on = 1;
    b.gainDb[3] = 6.0f;
    b.frequencyHz[3] = frequencyAtBin(100.0f);
    std::vector<float> out = output(4096);
    ASSERT_TRUE(curve->update(48000.0f, 4096, out, false, 155, 0));
    EXPECT_NEAR(curve->curveDb[100], 6.0f, 0.01f);
    EXPECT_NEAR(curve->curveDb[90], curve->curveDb[110], 0.05f) << "a bell is symmetric on the log grid";
    EXPECT_LT(curve->curveDb[200], 0.05f);

    // A shelf gives exactly its gain all over its flat side.
    b.gainDb[3] = 0.0f;
    b.gainDb[10] = -4.0f;
    b.frequencyHz[10] = frequencyAtBin(60.0f);
    ASSERT_TRUE(curve->update(48000.0f, 4096, out, false, 155, 0));
    for (int j = 0; j < 60; j += 7)
        EXPECT_EQ(curve->curveDb[j], -4.0f) << j;
    EXPECT_GT(curve->curveDb[70], -4.0f);
    b.gainDb[10] = 0.0f;
    b.gainDb[11] = 5.0f;
    b.frequencyHz[11] = frequencyAtBin(200.0f);
    ASSERT_TRUE(curve->update(48000.0f, 4096, out, false, 155, 0));
    for (int j = 201; j < 256; j += 7)
        EXPECT_EQ(curve->curveDb[j], 5.0f) << j;
    EXPECT_LT(curve->curveDb[190], 5.0f);
}

TEST(EqResponseCurve, LegacyShapeIgnoresTheSlopeBandAndRoundsTheShelf)
{
    auto curve = std::make_unique<EqResponseCurve>();
    EqBandSet& b = curve->ownBands;
    b.on = 1;
    b.legacy = true;
    b.gainDb[12] = 9.0f;
    b.frequencyHz[12] = 2000.0f;
    std::vector<float> out = output(4096);
    ASSERT_TRUE(curve->update(48000.0f, 4096, out, false, 155, 0));
    EXPECT_EQ(std::count(std::begin(curve->curveDb), std::end(curve->curveDb), 0.0f), 256);

    b.gainDb[10] = 6.0f;
    b.q[10] = 1.0f;
    b.frequencyHz[10] = frequencyAtBin(120.0f);
    ASSERT_TRUE(curve->update(48000.0f, 4096, out, false, 155, 0));
    EXPECT_NEAR(curve->curveDb[40], 5.99f, 0.01f);
}

TEST(EqResponseCurve, ChangeTestsAndSlotCaching)
{
    auto curve = std::make_unique<EqResponseCurve>();
    EqBandSet& b = curve->ownBands;
    b.on = 1;
    b.gainDb[0] = 3.0f;
    b.frequencyHz[0] = 1000.0f;
    std::vector<float> a = output(4096);
    std::vector<float> c = output(2048);
    EXPECT_TRUE(curve->update(48000.0f, 4096, a, false, 155, 0));
    const int32_t revision = curve->revision;
    EXPECT_TRUE(curve->update(44100.0f, 2048, c, true, 172, 0)) << "another slot maps on its first call";
    EXPECT_FALSE(curve->update(48000.0f, 4096, a, false, 155, 0));
    EXPECT_FALSE(curve->update(44100.0f, 2048, c, true, 172, 0));

    // A new rate for one slot remaps only that slot; the curve stays.
    EXPECT_TRUE(curve->update(96000.0f, 4096, a, false, 155, 0));
    EXPECT_FALSE(curve->update(44100.0f, 2048, c, true, 172, 0));
    EXPECT_EQ(curve->revision, revision);

    // q[12] takes part in the change test but shapes nothing.
    const std::vector<float> before(std::begin(curve->curveDb), std::end(curve->curveDb));
    b.q[12] = 4.0f;
    EXPECT_TRUE(curve->update(96000.0f, 4096, a, false, 155, 0));
    EXPECT_EQ(curve->revision, revision + 1);
    EXPECT_EQ(std::vector<float>(std::begin(curve->curveDb), std::end(curve->curveDb)), before);
    EXPECT_TRUE(curve->update(44100.0f, 2048, c, true, 172, 0)) << "every slot remaps after a recomputation";

    // Switching the set off keeps the curve but is a change: the caller's slot is mapped again.
    // While it is off its values may change freely.
    b.on = 0;
    EXPECT_TRUE(curve->update(96000.0f, 4096, a, false, 155, 0));
    EXPECT_FALSE(curve->update(96000.0f, 4096, a, false, 155, 0));
    b.gainDb[0] = -8.0f;
    EXPECT_FALSE(curve->update(96000.0f, 4096, a, false, 155, 0));
    b.on = 1;
    EXPECT_TRUE(curve->update(96000.0f, 4096, a, false, 155, 0));
    EXPECT_EQ(curve->revision, revision + 2);

    // A NaN rate never matches its own key.
    EXPECT_TRUE(curve->update(std::nanf(""), 4096, a, false, 155, 0));
    EXPECT_TRUE(curve->update(std::nanf(""), 4096, a, false, 155, 0));
}

// A change of the band set that leaves the curve as it is (the set switched off) raises no
// generation, yet the slot that sees the change is written again from the kept curve; a slot
// that lacks the curve is written on its first call, and neither again after that.
TEST(EqResponseCurve, ASetSwitchedOffRemapsTheSlotThatSeesTheChange)
{
    auto curve = std::make_unique<EqResponseCurve>();
    EqBandSet& b = curve->ownBands;
    b.on = 1;
    b.gainDb[3] = 6.0f;
    b.frequencyHz[3] = 2000.0f;
    std::vector<float> served = output(4096);
    std::vector<float> fresh = output(4096);
    ASSERT_TRUE(curve->update(48000.0f, 4096, served, false, 5, 0));
    const int32_t revision = curve->revision;
    b.on = 0;
    const std::vector<float> mapped = served;
    served.assign(served.size(), -99.0f);
    EXPECT_TRUE(curve->update(48000.0f, 4096, served, false, 5, 0));
    EXPECT_EQ(served, mapped) << "the served slot is written again from the kept curve";
    EXPECT_FALSE(curve->update(48000.0f, 4096, served, false, 5, 0));
    EXPECT_EQ(curve->revision, revision);
    EXPECT_TRUE(curve->update(48000.0f, 4096, fresh, false, 6, 0));
    EXPECT_FALSE(curve->update(48000.0f, 4096, fresh, false, 6, 0));
}

TEST(EqResponseCurve, OutputStepsAreLimitedAndTheLastPointRepeats)
{
    auto curve = std::make_unique<EqResponseCurve>();
    EqBandSet& b = curve->ownBands;
    b.on = 1;
    b.gainDb[0] = 15.0f;
    b.frequencyHz[0] = 200.0f;
    b.q[0] = 8.0f;
    struct Case {
        int size;
        float limit;
    };
    for (const Case& c : {Case{4096, 2.0f}, Case{2048, 2.25f}, Case{8192, 1.875f}}) {
        SCOPED_TRACE(c.size);
        std::vector<float> out = output(c.size);
        HeapCallCounter counter;
        ASSERT_TRUE(curve->update(48000.0f, c.size, out, false, 155, 0));
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << calls;
        const size_t n = out.size() - 1;
        float steepest = 0.0f;
        for (size_t i = 1; i < n; ++i)
            steepest = std::max(steepest, std::fabs(out[i] - out[i - 1]));
        EXPECT_LE(steepest, c.limit + 1e-5f);
        EXPECT_GT(steepest, c.limit - 0.01f) << "the narrow bell is steep enough to hit the limit";
        EXPECT_EQ(out[n], out[n - 1]);
    }
}

TEST(EqResponseCurve, SlotsAndOutputsOutOfRangeAreRefused)
{
    auto curve = std::make_unique<EqResponseCurve>();
    std::vector<float> out = output(4096);
    EXPECT_FALSE(curve->update(48000.0f, 4096, out, false, 236, 0));
    EXPECT_FALSE(curve->update(48000.0f, 4096, out, false, -1, 0));
    std::vector<float> tooShort(2048, -99.0f);
    EXPECT_FALSE(curve->update(48000.0f, 4096, tooShort, false, 155, 0));
    EXPECT_EQ(tooShort[0], -99.0f);
    // A size below 2 gives one point and its copy.
    float two[2] = {5.0f, 5.0f};
    EXPECT_TRUE(curve->update(48000.0f, 1, two, false, 3, 0));
    EXPECT_EQ(two[0], 0.0f);
    EXPECT_EQ(two[1], 0.0f);
}

// The record's order: the curve and its counters, then the change-test copies and the five cache
// tables of 236 entries, then the band record and, last, the link to the bands in use.
TEST(EqResponseCurve, TheCachesLieBetweenTheCountersAndTheBandRecord)
{
    auto curve = std::make_unique<EqResponseCurve>();
    const auto at = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
    EXPECT_LT(at(&curve->curveDb), at(&curve->revision));
    EXPECT_LT(at(&curve->revision), at(&curve->binCount));
    EXPECT_LT(at(&curve->binCount), at(&curve->combineMode));
    const std::size_t caches = EqResponseCurve::kCallerSlots * (3 * sizeof(int32_t) + sizeof(float) + sizeof(void*))
                             + 3 * EqBandSet::kBands * sizeof(float);
    EXPECT_GE(at(&curve->ownBands) - at(&curve->combineMode), caches);
    EXPECT_LT(at(&curve->ownBands), at(&curve->bands));
    EXPECT_EQ(curve->bands, &curve->ownBands);
}

// The two builds give the same curve and the same mapped values bit for bit: bells, shelves and
// the slope band in the filter shape and in the legacy shape, mapped with and without the floor.
// Neither allocates.
TEST(EqResponseCurve, BothBuildsGiveTheSameCurve)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "no AVX2 and FMA here";
    using Build = ProcessorBuild::Build;
    const struct {
        bool legacy, clamp;
        int size;
    } cases[] = {{false, false, 4096}, {false, true, 1024}, {true, false, 8192}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::unique_ptr<EqResponseCurve> curves[2] = {std::make_unique<EqResponseCurve>(),
                                                      std::make_unique<EqResponseCurve>()};
        std::vector<float> outs[2] = {output(c.size), output(c.size)};
        for (int b = 0; b < 2; ++b) {
            EqBandSet& bands = curves[b]->ownBands;
            bands.on = 1;
            bands.legacy = c.legacy;
            for (int i = 0; i < EqBandSet::kBands; ++i) {
                bands.gainDb[i] = static_cast<float>((i * 7) % 13) - 6.0f;
                bands.frequencyHz[i] = 30.0f * std::pow(1.9f, static_cast<float>(i));
                bands.q[i] = 0.5f + 0.3f * static_cast<float>(i % 4);
            }
            bands.lfSlope = 12.0f;
            curves[b]->floorDb = -3.0f;
            HeapCallCounter counter;
            EXPECT_TRUE(curves[b]->updateAs(b == 0 ? Build::Baseline : Build::Wide, 44100.0f, c.size, outs[b],
                                            c.clamp, 155));
            const HeapCalls calls = counter.calls();
            EXPECT_EQ(calls.total(), 0) << calls;
        }
        EXPECT_NE(outs[1][10], 0.0f);
        EXPECT_EQ(std::memcmp(curves[0]->curveDb, curves[1]->curveDb, sizeof curves[0]->curveDb), 0);
        EXPECT_EQ(std::memcmp(outs[0].data(), outs[1].data(), sizeof(float) * outs[0].size()), 0);
    }
}

// The caller's further integer is not read: it neither changes the points nor is part of a slot's
// key, so a request that differs only in it is served from the slot.
TEST(EqResponseCurve, TheCallersFurtherWordIsNotRead)
{
    auto reference = std::make_unique<EqResponseCurve>();
    reference->ownBands.on = 1;
    reference->ownBands.gainDb[3] = 6.0f;
    reference->ownBands.frequencyHz[3] = 1000.0f;
    std::vector<float> expected = output(2048);
    ASSERT_TRUE(reference->update(44100.0f, 2048, expected, false, 155, 0));
    for (int32_t word : {-1, 1, 12, 1 << 30}) {
        SCOPED_TRACE(word);
        auto curve = std::make_unique<EqResponseCurve>();
        curve->ownBands = reference->ownBands;
        std::vector<float> out = output(2048);
        ASSERT_TRUE(curve->update(44100.0f, 2048, out, false, 155, word));
        EXPECT_EQ(out, expected);
        EXPECT_FALSE(curve->update(44100.0f, 2048, out, false, 155, word + 1));
    }
}

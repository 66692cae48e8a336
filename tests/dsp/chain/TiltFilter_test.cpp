#include "dsp/chain/TiltFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "core/MessageChannel.h"
#include "tests/support/HeapCallCounter.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A filter with both RC values linked to rc, the given fade speed, updated for the rate.
void link(TiltFilter& filter, float rc, float fade, float rate)
{
    filter.setRc(rc);
    filter.setFadeSpeed(fade);
    filter.sampleRate = rate;
    filter.updateCoefficients();
}

}  // namespace

TEST(TiltFilter, DefaultsPassEverySampleUnchanged)
{
    TiltFilter filter;
    filter.sampleRate = 48000.0f;
    filter.updateCoefficients();
    EXPECT_EQ(filter.slope(), -100000.0f);
    EXPECT_TRUE(filter.simpleMode);
    EXPECT_EQ(filter.simpleFeedback, 0.0f);
    EXPECT_EQ(filter.simpleFeed, 0.0f);
    for (float x : {1.0f, -32768.0f, 0.125f, 3e9f})
        EXPECT_EQ(filter.processSample(x, 0), x);
}

TEST(TiltFilter, BeforeItsFirstUpdateTheFilterPasses)
{
    TiltFilter filter;
    EXPECT_EQ(filter.processSample(0.5f, 0), 0.5f);
    EXPECT_EQ(filter.processSample(-2.0f, 1), -2.0f);
}

TEST(TiltFilter, SlopeFromTheTwoTiltValues)
{
    struct Case {
        float a, b;
        bool linked;
        float slope;
    };
    const Case cases[] = {
        {1.0f, 2.0f, false, 2.0f},       {2.0f, 1.0f, false, -2.0f},
        {1.0f, 1.1f, false, 5.0f},       {0.3f, 0.7f, true, -100000.0f},
        {3.0f, 3.0f, false, -100000.0f}, {5.0f, 5.0f, false, -100000.0f},
        {4.5f, 2.0f, false, -2.0f},      {4.49f, 5.0f, false, 4.49f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
        TiltFilter filter;
        filter.setRc(c.a);
        filter.setRc2(c.b);
        filter.setRc2SameAsRc(c.linked);
        filter.updateSlope();
        EXPECT_NEAR(filter.slope(), c.slope, std::fabs(c.slope) * 1e-5f);
    }
}

TEST(TiltFilter, CoefficientsOfTheWorkedSettings)
{
    // Linked 0.1 s at 48000 Hz, fade 0.5: the single-precision path with k = 1/4801.
    TiltFilter simple;
    link(simple, 0.1f, 0.5f, 48000.0f);
    EXPECT_TRUE(simple.simpleMode);
    EXPECT_NEAR(simple.feed2, 1.0 / 4801.0, 1e-9);
    EXPECT_FLOAT_EQ(simple.simpleFeed, static_cast<float>(1.0 / 4801.0));
    EXPECT_FLOAT_EQ(simple.simpleFeedback, static_cast<float>(1.0 - 0.5 / 4801.0));

    // Fade 1.0: the amount doubles to 0.2 s, k = 1/9601, and the first section passes.
    TiltFilter twice;
    link(twice, 0.1f, 1.0f, 48000.0f);
    EXPECT_FALSE(twice.simpleMode);
    EXPECT_NEAR(twice.feed2, 1.0 / 9601.0, 1e-9);
    EXPECT_NEAR(twice.feedback2, 1.0 - 1.0 / 9601.0, 1e-9);
    EXPECT_EQ(twice.feedback1, 0.0);
    EXPECT_EQ(twice.feed1, 0.0);

    // A negative RC corrects the other way.
    TiltFilter negative;
    link(negative, -0.1f, 0.5f, 48000.0f);
    EXPECT_NEAR(negative.feed2, -1.0 / 4801.0, 1e-9);

    // A magnitude of exactly 4.5 is off for the slope but still switches the second section on.
    TiltFilter edge;
    link(edge, 4.5f, 0.5f, 48000.0f);
    EXPECT_GT(edge.feed2, 0.0);
    TiltFilter off;
    link(off, 4.51f, 0.5f, 48000.0f);
    EXPECT_EQ(off.feed2, 0.0);
}

// The filter undoes an RC high-pass of its time constant: a square wave through a discrete
// high-pass y[n] = a (y[n-1] + x[n] - x[n-1]), a = 1 - k, comes back as a x square with no leak.
TEST(TiltFilter, UndoesAnRcHighPassOfItsTimeConstant)
{
    {
        TiltFilter filter;
    link(filter, 0.05f, 0.0f, 48000.0f);
        const double k = 1.0 / (1.0 + 0.05 * 48000.0);
        const double a = 1.0 - k;
        double previousIn = 0.0;
        double previousOut = 0.0;
        HeapCallCounter counter;
        for (int n = 0; n < 48000; ++n) {
            const double square = (n / 2400) % 2 == 0 ? 1000.0 : -1000.0;
            const double highPassed = a * (previousOut + square - previousIn);
            previousIn = square;
            previousOut = highPassed;
            const float restored = filter.processSample(static_cast<float>(highPassed), 1);
            ASSERT_NEAR(restored, a * square, 0.05) << n;
        }
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << calls;
    }
}

TEST(TiltFilter, UpdateClearsRunawayStates)
{
    struct Case {
        double in;
        double out;
    };
    // The double states are held to -4e27, 4e27 and -3.9e27 in double precision.
    const Case doubleCases[] = {
        {3.99999998e27, 3.99999998e27}, {3.95e27, 3.95e27}, {-3.95e27, -3.9e27},
        {-3.900000003e27, -3.9e27},     {4e27, 0.0},        {-4e27, 0.0},
        {1e30, 0.0},                    {std::nan(""), 0.0}, {-12.5, -12.5},
    };
    for (const Case& c : doubleCases) {
        SCOPED_TRACE(c.in);
        TiltFilter filter;
        filter.sampleRate = 48000.0f;
        filter.stageState[3] = c.in;
        filter.updateCoefficients();
        EXPECT_EQ(filter.stageState[3], c.out);
    }
    // The two float states take the single-precision values of the same bounds.
    struct FloatCase {
        float in;
        float out;
    };
    const FloatCase floatCases[] = {
        {3.95e27f, 3.95e27f}, {-3.95e27f, -3.9e27f}, {4e27f, 0.0f},
        {-4e27f, 0.0f},       {1e30f, 0.0f},         {std::nanf(""), 0.0f},
        {-12.5f, -12.5f},
    };
    for (const FloatCase& c : floatCases) {
        SCOPED_TRACE(c.in);
        TiltFilter filter;
        filter.sampleRate = 48000.0f;
        filter.simpleState[1] = c.in;
        filter.updateCoefficients();
        EXPECT_EQ(filter.simpleState[1], c.out);
    }
}

TEST(TiltFilter, NanInputOutsideTheSimplePathIsReportedAndGivesZero)
{
    MessageChannel::process().clearPending();
    TiltFilter filter;
    link(filter, 0.1f, 1.0f, 48000.0f);
    filter.processSample(100.0f, 0);
    const double before = filter.stageState[4];
    EXPECT_EQ(filter.processSample(kNaN, 0), 0.0f);
    EXPECT_EQ(filter.processSample(4.5e9f, 0), 0.0f);
    EXPECT_EQ(filter.stageState[4], before);
    EXPECT_EQ(MessageChannel::process().kind(), MessageChannel::KIND_NOTICE);
    EXPECT_EQ(MessageChannel::process().text(), "TILT: GOT NAN INPUT.");
    MessageChannel::process().clearPending();

    // The simple path lets it through; the next update clears the state it spoiled.
    TiltFilter simple;
    link(simple, 0.1f, 0.5f, 48000.0f);
    EXPECT_TRUE(std::isnan(simple.processSample(kNaN, 1)));
    EXPECT_TRUE(std::isnan(simple.simpleState[1]));
    simple.updateCoefficients();
    EXPECT_EQ(simple.simpleState[1], 0.0f);
    EXPECT_EQ(MessageChannel::process().kind(), MessageChannel::KIND_NONE);
}

TEST(TiltFilter, ResetRestoresTheStartingValues)
{
    TiltFilter filter;
    link(filter, 0.1f, 1.0f, 48000.0f);
    filter.setRc2SameAsRc(false);
    filter.processSample(10.0f, 0);
    filter.reset();
    EXPECT_EQ(filter.rc(), 5.0f);
    EXPECT_EQ(filter.rc2(), 5.0f);
    EXPECT_EQ(filter.slope(), 5.0f);
    EXPECT_EQ(filter.fadeSpeed(), 0.5f);
    EXPECT_TRUE(filter.rc2SameAsRc());
    EXPECT_EQ(filter.feedback1, 1.0);
    EXPECT_EQ(filter.feed1, 0.0);
    for (double s : filter.stageState)
        EXPECT_EQ(s, 0.0);
    EXPECT_NE(filter.feed2, 0.0) << "the second section's coefficients stay";
}

// The block form is the sample step over a channel's samples: the same outputs, states and
// notices, and, as in the sample step, the simple path passes a value that is not finite.
TEST(TiltFilter, BlockFormGivesTheSampleStepsResultsOnEveryPath)
{
    struct Case {
        const char* name;
        float rc, rc2;
        bool linked;
        float fade;
        bool simple;
    };
    const Case cases[] = {
        {"simple", 0.05f, 0.05f, true, 0.5f, true},
        {"one stage", 0.05f, 0.1f, false, 0.5f, false},
        {"two stages", 0.05f, 0.1f, false, 1.0f, false},
    };
    constexpr int kFrames = 300;
    const float inf = std::numeric_limits<float>::infinity();
    // Equal, or both not a number.
    auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    for (const Case& c : cases) {
        for (int32_t channel : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + " channel " + std::to_string(channel));
            TiltFilter block;
            TiltFilter reference;
            for (TiltFilter* f : {&block, &reference}) {
                f->setRc(c.rc);
                f->setRc2(c.rc2);
                f->setRc2SameAsRc(c.linked);
                f->setFadeSpeed(c.fade);
                f->sampleRate = 48000.0f;
                f->updateCoefficients();
            }
            ASSERT_EQ(block.simpleMode, c.simple);
            std::vector<float> x(kFrames);
            for (int k = 0; k < kFrames; ++k)
                x[k] = 20000.0f * std::sin(0.01f * static_cast<float>(k)) + 3000.0f;
            // Values the double-precision path refuses, and the bounds it still takes.
            x[17] = kNaN;
            x[40] = inf;
            x[90] = -inf;
            x[150] = 5e9f;
            x[200] = 4e9f;
            x[201] = -4e9f;
            std::vector<float> expected = x;
            MessageChannel::process().clearPending();
            for (float& v : expected)
                v = reference.processSample(v, channel);
            const int referenceKind = MessageChannel::process().kind();
            MessageChannel::process().clearPending();
            HeapCallCounter counter;
            block.processBlock(x.data(), channel, kFrames);
            const HeapCalls calls = counter.calls();
            EXPECT_EQ(calls.total(), 0) << calls;
            EXPECT_EQ(MessageChannel::process().kind(), referenceKind);
            EXPECT_EQ(referenceKind, c.simple ? MessageChannel::KIND_NONE : MessageChannel::KIND_NOTICE);
            if (!c.simple) {
                EXPECT_EQ(MessageChannel::process().text(), "TILT: GOT NAN INPUT.");
            }
            MessageChannel::process().clearPending();
            for (int k = 0; k < kFrames; ++k)
                ASSERT_TRUE(same(x[k], expected[k])) << k << ": " << x[k] << " " << expected[k];
            if (c.simple) {
                EXPECT_TRUE(std::isnan(x[17])) << "the simple path passes a NaN on";
            } else {
                EXPECT_EQ(x[17], 0.0f);
                EXPECT_NE(x[200], 0.0f) << "the bound itself is filtered";
            }
            for (int i = 0; i < 8; ++i)
                EXPECT_TRUE(same(block.stageState[i], reference.stageState[i])) << i;
            EXPECT_TRUE(same(block.simpleState[0], reference.simpleState[0]));
            EXPECT_TRUE(same(block.simpleState[1], reference.simpleState[1]));
        }
    }
}

// The filter's own settings (the two time constants, the slope, the link and the fade speed) lie
// in the record ahead of its state, right after the frame-block base, its only base: no second
// base (and no second table pointer) stands between the base's last field and the settings.
TEST(TiltFilter, TheSettingsLieAheadOfTheState)
{
    const auto filter = std::make_unique<TiltFilter>();
    const auto at = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
    // The filter's own fields may begin in the base's tail padding, right after its last field.
    const std::uintptr_t baseEnd = at(&filter->auxCountC) + sizeof(filter->auxCountC);
    constexpr std::size_t settingsBytes = 4 * sizeof(float) + sizeof(bool);
    EXPECT_GE(at(&filter->stageState), baseEnd + settingsBytes);
    // The settings with their padding (three bytes after the flag, at most four before the
    // first double); another base would add its table pointer on top.
    EXPECT_LE(at(&filter->stageState), baseEnd + settingsBytes + 3 + 4);
    EXPECT_LT(at(&filter->stageState), at(&filter->simpleMode));
    EXPECT_EQ(at(static_cast<const FftFrameBlock*>(filter.get())), at(filter.get()));
}

// The two builds give the same coefficients, samples and states bit for bit on every path, by
// the sample step and by the block loop, a refused sample among them. Neither allocates.
TEST(TiltFilter, BothBuildsGiveTheSameCoefficientsAndSamples)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "no AVX2 and FMA here";
    using Build = ProcessorBuild::Build;
    struct Case {
        const char* name;
        float rc, rc2;
        bool linked;
        float fade;
    };
    const Case cases[] = {
        {"simple", 0.05f, 0.05f, true, 0.5f},
        {"one stage", 0.05f, -0.1f, false, 0.5f},
        {"two stages", 0.05f, 0.1f, false, 1.0f},
    };
    constexpr int kFrames = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiltFilter filters[2];
        std::vector<float> bySample[2];
        std::vector<float> byBlock[2];
        for (int b = 0; b < 2; ++b) {
            const Build build = b == 0 ? Build::Baseline : Build::Wide;
            TiltFilter& f = filters[b];
            f.setRc(c.rc);
            f.setRc2(c.rc2);
            f.setRc2SameAsRc(c.linked);
            f.setFadeSpeed(c.fade);
            f.sampleRate = 48000.0f;
            std::vector<float> x(kFrames);
            for (int k = 0; k < kFrames; ++k)
                x[k] = 20000.0f * std::sin(0.013f * static_cast<float>(k)) + 3000.0f;
            x[40] = 5e9f;
            bySample[b] = x;
            byBlock[b] = x;
            HeapCallCounter counter;
            f.updateCoefficientsAs(build);
            for (float& v : bySample[b])
                v = f.processSampleAs(build, v, 0);
            f.processBlockAs(build, byBlock[b].data(), 1, kFrames);
            const HeapCalls calls = counter.calls();
            EXPECT_EQ(calls.total(), 0) << calls;
            MessageChannel::process().clearPending();
        }
        EXPECT_EQ(filters[0].simpleMode, filters[1].simpleMode);
        const double coefficients[2][4] = {
            {filters[0].feedback1, filters[0].feed1, filters[0].feedback2, filters[0].feed2},
            {filters[1].feedback1, filters[1].feed1, filters[1].feedback2, filters[1].feed2}};
        EXPECT_EQ(std::memcmp(coefficients[0], coefficients[1], sizeof coefficients[0]), 0);
        EXPECT_EQ(std::memcmp(bySample[0].data(), bySample[1].data(), sizeof(float) * kFrames), 0);
        EXPECT_EQ(std::memcmp(byBlock[0].data(), byBlock[1].data(), sizeof(float) * kFrames), 0);
        EXPECT_EQ(std::memcmp(filters[0].stageState, filters[1].stageState, sizeof filters[0].stageState), 0);
        EXPECT_EQ(std::memcmp(filters[0].simpleState, filters[1].simpleState, sizeof filters[0].simpleState), 0);
    }
}

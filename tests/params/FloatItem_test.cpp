#include "params/FloatItem.h"

#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

class FloatItemTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();

    std::unique_ptr<FloatItem> make(float lo, float hi, float initial = 1.0f, int32_t code = 1, float reference = 1.0f,
                                    float multiplier = 100.0f, const char* label = "Level|%+.1f dB (%.0f%%)")
    {
        return std::make_unique<FloatItem>(&host, data.get(), 4000, lo, hi, 100.0f, initial, code, 1.0f, reference,
                                           multiplier, SettingsKey("Key"), LabelPair("Section"), LabelPair("Name"),
                                           ItemLabels(label));
    }
};

} // namespace

TEST_F(FloatItemTest, RangeEndsSnapToWholeDecibels)
{
    const struct {
        float lo, hi, reference;
        bool logMode, minIsOff;
        float snappedLo, snappedHi;
    } cases[] = {
        {0.0f, 40.0f, 1.0f, true, true, 1e-5f, 39.81072f},
        {0.0625f, 1.0f, 1.0f, true, false, 0.0630957f, 1.0f},
        {0.71f, 1.41f, 1.0f, true, false, 0.7079458f, 1.4125376f},
        {0.0f, 200.0f, 1.0f, false, true, 0.0f, 200.0f},       // +46 dB is beyond +42.15 dB
        {0.0f, 40.0f, 0.0f, true, true, 1e-5f, 39.81072f},     // reference 0 snaps against 1
        {2.1e-5f, 2.1f, 2.0f, true, false, 2e-5f, 2.0f}, // whole decibels relative to the reference
        {1e-5f, 125.8925f, 1.0f, true, false, 1e-5f, 125.8925f}, // -100 dB and +42 dB pass
        {8.9125e-6f, 1.0f, 1.0f, false, false, 8.9125e-6f, 1.0f}, // -101 dB does not
        {0.5f, 141.25375f, 1.0f, false, false, 0.5f, 141.25375f}, // +43 dB does not
    };
    for (const auto& c : cases) {
        auto item = make(c.lo, c.hi, 1.0f, 1, c.reference);
        EXPECT_EQ(item->logMode(), c.logMode) << c.lo << ".." << c.hi;
        EXPECT_EQ(item->minIsOff(), c.minIsOff) << c.lo << ".." << c.hi;
        EXPECT_NEAR(item->rangeMin(), c.snappedLo, c.snappedLo * 1e-5f) << c.lo;
        EXPECT_NEAR(item->rangeMax(), c.snappedHi, c.snappedHi * 1e-5f) << c.hi;
        EXPECT_EQ(item->referenceLevel(), c.reference);
        EXPECT_FLOAT_EQ(item->current(), 1.0f) << "stored values are not snapped";
    }
}

TEST_F(FloatItemTest, LogarithmicSteps)
{
    auto item = make(0.0625f, 1.0f, 1.0f, 1);
    EXPECT_FLOAT_EQ(item->stepCount(), 240.0f);
    EXPECT_FLOAT_EQ(make(0.0625f, 1.0f, 1.0f, 0x10000000)->stepCount(), 48.0f);
    // Without logMode the count is the linear one.
    EXPECT_FLOAT_EQ(make(0.0f, 200.0f, 1.0f, 0, 1.0f, 1.0f)->stepCount(), 200.0f);

    const struct {
        int32_t code;
        float lo;
        int32_t small, medium, large;
    } cases[] = {
        {2, 0.0625f, 10, 10, 100},   // 2400 steps
        {3, 0.0625f, 10, 50, 100},   // 24000 steps
        {1, 0.0625f, 5, 1, 10},      // 240 steps
        {1, 1e-5f, 5, 5, 10},        // 1000 steps
        {0, 0.0625f, 1, 1, 5},
    };
    for (const auto& c : cases) {
        auto s = make(c.lo, 1.0f, 1.0f, c.code);
        s->poll();
        EXPECT_EQ(s->stepSize(), c.small) << c.code;
        EXPECT_EQ(s->dragSnap(), c.medium) << c.code;
        EXPECT_EQ(s->coarseStep(), c.large) << c.code;
    }
}

TEST_F(FloatItemTest, PositionsMoveEvenlyInDecibels)
{
    auto item = make(0.0625f, 1.0f);
    const struct {
        float position;
        float value;
    } cases[] = {{0.5f, 0.2511887f}, {0.25f, 0.1258925f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(item->fromNormalized(c.position), c.value, 2e-6f) << c.position;
        EXPECT_NEAR(item->toNormalized(c.value), c.position, 2e-6f) << c.value;
    }
    EXPECT_EQ(item->fromNormalized(0.0f), item->effMin()) << "exact end";
    EXPECT_EQ(item->fromNormalized(1.0f), 1.0f);
    EXPECT_EQ(item->toNormalized(0.0f), 0.0f);
    EXPECT_EQ(item->toNormalized(10.0f), 1.0f);
}

TEST_F(FloatItemTest, MinimumGivenAsZeroGivesZeroBelowHalfAStep)
{
    // 0..1 with half steps and no decimals: -100 dB .. 0 dB in 200 steps.
    auto item = make(0.0f, 1.0f, 1.0f, 0x10000000);
    ASSERT_FLOAT_EQ(item->stepCount(), 200.0f);
    EXPECT_EQ(item->fromNormalized(0.0024f), 0.0f);
    EXPECT_GT(item->fromNormalized(0.0026f), 0.0f);
    // 0 lies below the snapped range: only a pinned end lets a control store it.
    EXPECT_FALSE(item->setFromNormalized(0.001f));
    item->setLowEnd(0.0f, "off");
    EXPECT_TRUE(item->setFromNormalized(0.001f));
    EXPECT_EQ(item->current(), 0.0f);
    EXPECT_STREQ(item->labelText(0, 0), "Level|off");
}

TEST_F(FloatItemTest, PinsKeepTheLogarithmsUpToDate)
{
    auto item = make(0.0625f, 1.0f);
    EXPECT_EQ(item->setLowEnd(0.1f, "min"), item.get()) << "the pin returns the item";
    EXPECT_FLOAT_EQ(item->effMin(), 0.1f);
    EXPECT_FLOAT_EQ(item->log2EffMin(), std::log(0.1f) * 1.442695f);
    EXPECT_FLOAT_EQ(item->fromNormalized(0.0f), 0.1f);
    EXPECT_NEAR(item->fromNormalized(0.0001f), 0.1000230f, 1e-6f) << "the logarithmic formula from 0.1";
    EXPECT_FLOAT_EQ(item->lowPinThreshold(), 0.1000001f);
    item->setHighEnd(0.5f, nullptr);
    EXPECT_FLOAT_EQ(item->effMax(), 0.5f);
    EXPECT_FLOAT_EQ(item->log2EffMax(), -1.0f);
    item->setMaximum(0.25f);
    EXPECT_FLOAT_EQ(item->log2RangeMax(), -2.0f);
    EXPECT_FLOAT_EQ(item->log2EffMax(), -2.0f);
}

TEST_F(FloatItemTest, LabelShowsDecibelsAndTheLinearValue)
{
    const struct {
        float value;
        const char* expected;
    } cases[] = {
        {0.25f, "Level|-12.0 dB (25%)"},
        {1.0f, "Level| 0.0 dB (100%)"}, // "+0.0" followed by a blank loses its sign
        {0.5f, "Level|-6.0 dB (50%)"},
        {0.0f, "Level|-100.0 dB (0%)"},
        {2.0f, "Level|+6.0 dB (200%)"},
    };
    auto item = make(0.0f, 40.0f);
    for (const auto& c : cases)
        EXPECT_STREQ(item->labelWithValue(0, 0, c.value), c.expected) << c.value;
    auto half = make(0.0f, 40.0f, 1.0f, 0x10000001);
    EXPECT_STREQ(half->labelWithValue(0, 0, 0.5f), "Level|-6.0 dB (50%)");
    EXPECT_STREQ(half->labelWithValue(0, 0, 1.2f), "Level|+1.5 dB (120%)");
    // The offset form: a reference of 0 shows the decibels of value + 1.
    auto offset = make(0.0f, 40.0f, 1.0f, 1, 0.0f);
    EXPECT_STREQ(offset->labelWithValue(0, 0, 0.0f), "Level| 0.0 dB (0%)");
    auto pinned = make(0.0f, 40.0f);
    pinned->setLowEnd(0.0f, "off");
    EXPECT_STREQ(pinned->labelWithValue(0, 0, 0.0f), "Level|off");
    EXPECT_EQ(pinned->labelWithValue(0, 1, 0.0f), nullptr);
}

TEST_F(FloatItemTest, EntryTextIsTheBareDecibelNumber)
{
    auto item = make(0.0f, 40.0f, 0.25f);
    EXPECT_STREQ(item->valueText(0), "-12.0");
    item->setValue(0.0f);
    EXPECT_STREQ(item->valueText(0), "-99.0") << "the entry text never falls below -99";
    auto bare = make(0.0f, 40.0f, 0.25f, 1, 1.0f, 100.0f, "Level");
    EXPECT_STREQ(bare->valueText(0), "");
}

TEST_F(FloatItemTest, TypedDecibels)
{
    auto item = make(0.0f, 40.0f, 1.0f);
    EXPECT_TRUE(item->setFromText("-12.0"));
    EXPECT_NEAR(item->current(), 0.2511886f, 1e-6f);
    EXPECT_TRUE(host.settingsDirty);
    EXPECT_FALSE(item->setFromText(""));
    EXPECT_FALSE(item->setFromText("40")) << "+40 dB is beyond the range";
    EXPECT_FALSE(item->setFromText("-12")) << "the same value again";
    EXPECT_FALSE(item->setFromText("loud")) << "a text without a number is refused, not read as 0 dB";
    EXPECT_NEAR(item->current(), 0.2511886f, 1e-6f);
    EXPECT_TRUE(item->setFromText("0 dB")) << "a number followed by its unit";
    EXPECT_FLOAT_EQ(item->current(), 1.0f);
}

TEST_F(FloatItemTest, TypedDecibelsOfTheOffsetFormGiveBackTheValueShown)
{
    // A reference of 0 shows the decibels of value + 1; a typed number is read the same way, so
    // that typing what the field shows gives back the value it shows.
    const struct {
        const char* typed;
        bool taken;
        float value;
        const char* shown;
    } cases[] = {
        {"+6.0", true, 0.9952623f, "+6.0"},
        {"12", true, 2.9810717f, "+12.0"},
        {"-3", false, 1.0f, "+6.0"}, // a value + 1 below 1 lies below the range
    };
    for (const auto& c : cases) {
        auto item = make(0.0f, 40.0f, 1.0f, 1, 0.0f, 100.0f, "Level|%+.1f dB");
        EXPECT_EQ(item->setFromText(c.typed), c.taken) << c.typed;
        EXPECT_NEAR(item->current(), c.value, 1e-5f) << c.typed;
        EXPECT_STREQ(item->valueText(0), c.shown) << c.typed;
    }
}

TEST_F(FloatItemTest, TypedDecibelsOpenAMissingPopupButKeepTheValue)
{
    auto item = make(0.0f, 40.0f, 1.0f);
    item->setLinkedItemId(14465); // the 48 kHz warning: shown only in its situation
    testing::internal::CaptureStderr();
    EXPECT_TRUE(item->setFromText("-6"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    item->setLinkedItemId(10375);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(item->setFromText("-3"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Popup ID_ENUMACTION_ABOUT does not exist\n");
    EXPECT_NEAR(item->current(), 0.7079458f, 1e-6f);
    EXPECT_GT(host.autosaveSignals, 1);
}

TEST_F(FloatItemTest, KindTestIsTypeFloatDbOnly)
{
    auto item = make(0.0f, 1.0f);
    EXPECT_EQ(item->widgetKind(), TYPE_FLOATDB);
    EXPECT_TRUE(item->kindMatches());
}

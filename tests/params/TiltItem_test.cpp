#include "params/TiltItem.h"

#include "params/TiltFilterLink.h"
#include "params/ViewContext.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

struct FakeTiltFilter : TiltFilterLink {
    float a = 0.0f;
    float b = 0.0f;
    bool linked = false;
    float slope = -99.0f;
    float firstTilt() const override { return a; }
    float secondTilt() const override { return b; }
    bool secondFollowsFirst() const override { return linked; }
    void setSlope(float s) override { slope = s; }
};

class TiltItemTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();

    std::unique_ptr<TiltItem> make(float initial, const char* label = "Lows tilt correction (RC)|%s",
                                   TiltFilterLink* filter = nullptr)
    {
        return std::make_unique<TiltItem>(&host, data.get(), 458, 5.0f, 50.0f, initial, 6, SettingsKey("ScInRc"),
                                          LabelPair("I/O"), LabelPair("Tilt correction - RC"), ItemLabels(label),
                                          filter);
    }
};

} // namespace

TEST_F(TiltItemTest, ConstructorGivesASymmetricRange)
{
    auto item = make(0.0f);
    EXPECT_EQ(item->widgetKind(), TYPE_TILT);
    EXPECT_EQ(item->rangeMin(), -5.0f);
    EXPECT_EQ(item->rangeMax(), 5.0f);
    EXPECT_EQ(item->decimals(), 6);
    EXPECT_EQ(item->current(), 0.0f) << "the initial value is stored as given";
    EXPECT_FLOAT_EQ(item->stepCount(), 10000.0f);
    item->poll();
    EXPECT_EQ(item->stepSize(), 10);
    EXPECT_EQ(item->dragSnap(), 50);
    EXPECT_EQ(item->coarseStep(), 100);
}

TEST_F(TiltItemTest, PositionToValueCurve)
{
    const struct {
        float position;
        float value;
    } cases[] = {
        {0.0f, -0.005f}, {0.1f, -0.0274670f}, {0.25f, -0.2484946f}, {0.4f, -1.633080f}, {0.49f, -4.4896598f},
        {0.5f, 5.0f},    {0.6f, 1.633080f},   {0.75f, 0.2484946f},  {0.9f, 0.0274670f}, {1.0f, 0.005f},
        {-0.5f, -0.005f}, {1.5f, 0.005f},     {0.0001f, -0.005f},   {0.9999f, 0.005f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(TiltItem::curveValue(c.position), c.value, 2e-6f * std::max(1.0f, std::fabs(c.value)))
            << c.position;
    EXPECT_TRUE(std::isnan(TiltItem::curveValue(0.0f / 0.0f)));
}

TEST_F(TiltItemTest, ValueToPositionIsNotClamped)
{
    const struct {
        float value;
        float position;
    } cases[] = {
        {5.0f, 0.5f},          {-5.0f, 0.5f},        {4.5f, 0.5097872f},  {1.0f, 0.6411908f},
        {0.1f, 0.8150883f},    {0.005f, 0.9997905f}, {-0.005f, 0.0002095f}, {0.0f, 1.7125f},
        {-0.0f, 1.7125f},      {10.0f, 0.4335961f},  {-10.0f, 0.5664039f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(TiltItem::curvePosition(c.value), c.position, 1e-6f) << c.value;
    for (float p = 0.001f; p < 0.999f; p += 0.0123f)
        EXPECT_NEAR(TiltItem::curvePosition(TiltItem::curveValue(p)), p, 1e-6f) << p;
}

TEST_F(TiltItemTest, ValueToPositionTakesThePowerInDoublePrecision)
{
    // Positions to the last bit: the power is taken in double and narrowed once, before the
    // spread. A power taken in single precision lands a step or more off for these values (and
    // puts -0.005 at 0.0002094 instead of 0.0002095).
    const struct {
        float value;
        float position;
    } cases[] = {
        {1.0f, 0.641190827f},       {-1.0f, 0.358809173f}, {-2.5f, 0.437043995f},
        {-0.005f, 0.000209450722f}, {3.3f, 0.538142025f},  {10.0f, 0.433596134f},
    };
    auto item = make(1.0f);
    NumericItem& numeric = *item;
    for (const auto& c : cases) {
        EXPECT_EQ(TiltItem::curvePosition(c.value), c.position) << c.value;
        EXPECT_EQ(numeric.toNormalized(c.value), c.position) << c.value;
    }
}

TEST_F(TiltItemTest, PositionEntryStoresAndSignals)
{
    auto item = make(1.0f);
    EXPECT_TRUE(item->setFromNormalized(0.5f));
    EXPECT_EQ(item->current(), 5.0f);
    EXPECT_TRUE(host.parsetPending && host.settingsDirty);
    host.parsetPending = false;
    EXPECT_FALSE(item->setFromNormalized(0.5f)) << "the current value again";
    EXPECT_FALSE(host.parsetPending);
    EXPECT_FALSE(item->setFromNormalized(0.0f / 0.0f));
    EXPECT_EQ(item->current(), 5.0f);
    EXPECT_TRUE(item->setFromNormalized(0.25f));
    const float left = item->current();
    EXPECT_TRUE(item->setFromNormalized(0.75f));
    EXPECT_FLOAT_EQ(item->current(), -left);
}

TEST_F(TiltItemTest, ZeroIsStoredAsOff)
{
    auto item = make(1.0f);
    EXPECT_TRUE(item->setValue(0.0f));
    EXPECT_EQ(item->current(), 5.0f);
    EXPECT_FALSE(item->setValue(-0.0f));
    EXPECT_STREQ(item->labelText(0, 0), "Lows tilt correction (RC)|DISABLED");
}

TEST_F(TiltItemTest, EntryTextIsEmptyAboveTheOffThreshold)
{
    const struct {
        float value;
        const char* expected;
    } cases[] = {
        {4.5f, "4.500000"},     {4.5000005f, ""}, {5.0f, ""}, {-5.0f, ""},
        {-4.4896598f, "-4.489660"}, {0.027467f, "0.027467"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(make(c.value)->valueText(0), c.expected) << c.value;
    EXPECT_STREQ(make(std::nanf(""))->valueText(0), "");
    // Two decimals as the format asks; the unit after the conversion is not copied (the copy
    // stops after the first "f"), so the text is the bare number.
    EXPECT_STREQ(make(1.25f, "Tilt|%.2f s")->valueText(0), "1.25");
    EXPECT_STREQ(make(1.25f, "Tilt")->valueText(0), "");
    // A first conversion that is neither a text nor a fixed-point real gives no text.
    for (const char* label : {"Tilt|%d", "Tilt|%d ms", "Tilt|%x"})
        EXPECT_STREQ(make(1.25f, label)->valueText(0), "") << label;
    EXPECT_STREQ(make(1.25f, "Tilt|%5.1lf")->valueText(0), "  1.2") << "length modifiers are skipped";
}

TEST_F(TiltItemTest, LabelShowsMicroseconds)
{
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.0015f, "+1,500 \xC2\xB5s"},
        {-0.000025f, "-25 \xC2\xB5s"},
        {4.5f, "+4,500,000 \xC2\xB5s"},
        {-4.5f, "-4,500,000 \xC2\xB5s"},
        {0.15f, "+150,000 \xC2\xB5s"},
        {5.0f, "DISABLED"},
        {std::nanf(""), "DISABLED"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TiltItem::microsecondText(c.value), c.text) << c.value;
        EXPECT_LE(TiltItem::microsecondText(c.value).size(), 15u);
    }
    auto item = make(0.0015f);
    EXPECT_STREQ(item->labelText(0, 0), "Lows tilt correction (RC)|+1,500 \xC2\xB5s");
    EXPECT_EQ(item->labelText(0, 1), nullptr);
}

TEST_F(TiltItemTest, LinkedFilterShowsAndStoresTheCombinedSlope)
{
    FakeTiltFilter filter;
    filter.a = 0.001f;
    filter.b = 0.002f;
    auto item = make(0.002f, "Override second lows tilt correction stage|%s", &filter);
    // 1/a - 1/b = 500: slope 0.002 s; the label takes the slope first (its format has one "%s").
    EXPECT_STREQ(item->labelText(0, 0), "Override second lows tilt correction stage|+2,000 \xC2\xB5s");
    EXPECT_FLOAT_EQ(filter.slope, 0.002f);

    const struct {
        float a, b;
        bool linked;
        float slope;
    } cases[] = {
        {0.002f, 0.001f, false, -0.002f},
        {0.001f, 0.001f, false, -100000.0f}, // no difference: -1 / 1e-5 (the cap of 5 is for rising slopes)
        {0.001f, 0.00100001f, false, 5.0f},   // a steep rising slope is held at 5
        {5.0f, 0.001f, false, -0.001f},  // an off value counts as 0
        {0.001f, 4.5f, false, 0.001f},
        {0.001f, 0.002f, true, -100000.0f},
    };
    for (const auto& c : cases) {
        filter.a = c.a;
        filter.b = c.b;
        filter.linked = c.linked;
        item->labelText(0, 0);
        EXPECT_NEAR(filter.slope, c.slope, std::fabs(c.slope) * 1e-5f) << c.a << " " << c.b;
    }
}

TEST_F(TiltItemTest, TakeTextCommandIsConsumedButRefused)
{
    auto item = make(1.0f);
    item->updateTextExtent();
    ViewContext view;
    const int32_t words[] = {0, 3, 3, '2', '.', '5'};
    EXPECT_EQ(item->handleCommand(view, words, 6, view), 0);
    EXPECT_EQ(item->current(), 1.0f);
}

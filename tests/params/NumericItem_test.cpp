#include "params/NumericItem.h"

#include "params/StateWords.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

struct Shape {
    float lo = 0.0f;
    float hi = 100.0f;
    float curve = 1.0f;
    int32_t code = 0;
    float multiplier = 1.0f;
    bool reversed = false;
    bool ratio = false;
    float barScale = 100.0f;
    const char* label = "Value|%.0f";
};

class NumericItemTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();

    std::unique_ptr<NumericItem> make(const Shape& s, float initial = 0.0f)
    {
        return std::make_unique<NumericItem>(&host, data.get(), 3000, TYPE_FLOAT, s.lo, s.hi, s.barScale, initial,
                                             s.code, s.curve, SettingsKey("Key"), LabelPair("Section"),
                                             LabelPair("Name"), ItemLabels(s.label), s.multiplier, s.reversed,
                                             s.ratio);
    }
    std::unique_ptr<NumericItem> withLabel(const char* label, int32_t code = 0, float multiplier = 1.0f)
    {
        Shape s;
        s.label = label;
        s.code = code;
        s.multiplier = multiplier;
        s.lo = -100000.0f;
        s.hi = 100000.0f;
        return make(s);
    }
    // The label text of a value (label 0, display slot 1).
    std::string text(NumericItem& item, float value) { return item.labelWithValue(1, 0, value); }
};

} // namespace

TEST_F(NumericItemTest, DisplayFormatCodeGivesDecimalsAndOneRoundingGroup)
{
    const struct {
        int32_t code;
        int32_t decimals;
        bool half, stepped, coarse;
        float tenPow;
    } cases[] = {
        {4, 4, false, false, false, 10000.0f},
        {0, 0, false, false, false, 1.0f},
        {-1, -1, false, false, false, 0.1f},
        {0x0fffffff, -1, true, false, false, 0.1f},
        {0x10000001, 1, true, false, false, 10.0f},
        {0x11000002, 2, false, true, false, 100.0f},
        {0x11000000 - 100, -100, false, true, false, 0.0f},
        {0x12000000 - 100, -100, false, false, true, 0.0f},
        {0x12000003, 3, false, false, true, 1000.0f},
    };
    for (const auto& c : cases) {
        Shape s;
        s.code = c.code;
        auto item = make(s);
        EXPECT_EQ(item->decimals(), c.decimals) << std::hex << c.code;
        EXPECT_EQ(item->halfStep(), c.half) << std::hex << c.code;
        EXPECT_EQ(item->steppedRounding(), c.stepped) << std::hex << c.code;
        EXPECT_EQ(item->coarseRounding(), c.coarse) << std::hex << c.code;
        EXPECT_FLOAT_EQ(item->tenPowDecimals(), c.tenPow) << std::hex << c.code;
    }
}

TEST_F(NumericItemTest, ConstructionStoresTheInitialValueUncheckedAndTheCurveMagnitude)
{
    Shape s;
    s.curve = -3.0f;
    auto item = make(s, 250.0f);
    EXPECT_FLOAT_EQ(item->curveExponent(), 3.0f);
    for (int kind : {0, 1, 2, 3, 4, 5, 9})
        EXPECT_FLOAT_EQ(item->valueByKind(kind), 250.0f);
    EXPECT_EQ(item->maxTextLength(), -1);
    EXPECT_EQ(item->stepSize(), 1);
    EXPECT_EQ(item->coarseStep(), 10);
}

TEST_F(NumericItemTest, PositionMappingShapes)
{
    const struct {
        Shape shape;
        float value;
        float position;
    } cases[] = {
        {{0, 100, 1}, 25.0f, 0.25f},
        {{0, 100, 1}, 0.0f, 0.0f},
        {{0, 100, 1}, 100.0f, 1.0f},
        {{0, 100, 1}, 50.0f, 0.5f},
        {{0, 1, 2}, 0.25f, 0.5f},
        {{0, 1, 10}, std::pow(0.6f, 10.0f), 0.48f}, // the 0.75 knee widens the lower travel
        {{0, 1, 10}, std::pow(0.8f, 10.0f), 0.8f},  // positions from 0.75 up are untouched
        {{0, 10, 1, 0, 1, true}, 10.0f, 0.0f},
        {{0, 10, 1, 0, 1, true}, 0.0f, 1.0f},
        {{0.25f, 4, 1, 0, 1, false, true}, 0.25f, 0.0f},
        {{0.25f, 4, 1, 0, 1, false, true}, 0.5f, 1.0f / 3.0f},
        {{0.25f, 4, 1, 0, 1, false, true}, 1.0f, 0.5f},
        {{0.25f, 4, 1, 0, 1, false, true}, 2.0f, 2.0f / 3.0f},
        {{0.25f, 4, 1, 0, 1, false, true}, 4.0f, 1.0f},
        {{0.5f, 4, 1, 0, 1, false, true}, 1.0f, 0.25f},
    };
    for (const auto& c : cases) {
        auto item = make(c.shape);
        EXPECT_NEAR(item->toNormalized(c.value), c.position, 2e-6f) << c.value;
        EXPECT_NEAR(item->fromNormalized(c.position), c.value, 2e-6f * std::max(1.0f, c.value)) << c.position;
    }
    // A ratio position below the middle of the ratio domain: 1 / (2 - b).
    auto ratio = make({0.25f, 4, 1, 0, 1, false, true});
    EXPECT_NEAR(ratio->fromNormalized(0.25f), 0.4f, 1e-6f);
}

TEST_F(NumericItemTest, TheCurveSignIsKeptApartFromItsMagnitude)
{
    const struct {
        float curve;
        float exponent;
        bool negative;
    } cases[] = {
        {-3.0f, 3.0f, true}, {-0.5f, 0.5f, true}, {3.0f, 3.0f, false}, {0.0f, 0.0f, false}, {-0.0f, 0.0f, false},
    };
    for (const auto& c : cases) {
        Shape s;
        s.curve = c.curve;
        auto item = make(s);
        EXPECT_EQ(item->curveNegative(), c.negative) << c.curve;
        EXPECT_EQ(item->curveExponent(), c.exponent) << c.curve;
    }
}

TEST_F(NumericItemTest, ANegativeCurveMapsAsItsMagnitude)
{
    Shape positive, negative;
    positive.curve = 3.0f;
    negative.curve = -3.0f;
    auto a = make(positive);
    auto b = make(negative);
    ASSERT_EQ(b->curveExponent(), 3.0f);
    for (float p : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) {
        EXPECT_EQ(a->fromNormalized(p), b->fromNormalized(p)) << p;
        EXPECT_EQ(a->toNormalized(100.0f * p), b->toNormalized(100.0f * p)) << p;
    }
}

TEST_F(NumericItemTest, ValuesOutsideTheRangeClampToTheEnds)
{
    auto item = make({0, 100, 1});
    EXPECT_EQ(item->toNormalized(-5.0f), 0.0f);
    EXPECT_EQ(item->toNormalized(250.0f), 1.0f);
}

TEST_F(NumericItemTest, SteepCurvesRoundTripThroughTheirKnees)
{
    for (float curve : {6.0f, 8.0f, 16.0f, 20.0f}) {
        auto item = make({0, 1, curve});
        for (float p = 0.0f; p <= 1.0f; p += 0.03125f)
            EXPECT_NEAR(item->toNormalized(item->fromNormalized(p)), p, 2e-5f) << curve << " at " << p;
    }
}

TEST_F(NumericItemTest, PinnedLowEnd)
{
    auto item = make({1, 10, 1}, 5.0f);
    item->setLowEnd(0.0f, "off");
    EXPECT_EQ(item->lowPinThreshold(), 0.0f) << "0 is not nudged";
    EXPECT_EQ(item->effMin(), 1.0f);
    EXPECT_TRUE(item->setValue(-3.0f));
    EXPECT_EQ(item->current(), 0.0f);
    EXPECT_EQ(item->fromNormalized(0.0f), 0.0f);
    EXPECT_NEAR(item->fromNormalized(0.001f), 1.009f, 1e-5f) << "just above 0 the curve starts at effMin";
    EXPECT_TRUE(item->isValueAllowed(0.0f));
    EXPECT_FALSE(item->isValueAllowed(0.5f));
    EXPECT_EQ(item->toNormalized(0.0f), 0.0f);

    const struct {
        float pin;
        float lowThreshold;
        float highThreshold;
    } thresholds[] = {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0.5f, 0.5000005f, 0.4999995f},
                      {-100.0f, -99.9999f, -100.0001f}};
    for (const auto& t : thresholds) {
        auto p = make({-1000, 1000, 1});
        EXPECT_EQ(p->setLowEnd(t.pin, "off")->setHighEnd(t.pin, "max"), p.get()) << "each pin returns the item";
        EXPECT_FLOAT_EQ(p->lowPinThreshold(), t.lowThreshold) << t.pin;
        EXPECT_FLOAT_EQ(p->highPinThreshold(), t.highThreshold) << t.pin;
    }
    auto half = make({0, 10, 1});
    half->setLowEnd(0.5f, "min");
    EXPECT_TRUE(half->setValue(0.5000004f));
    EXPECT_EQ(half->current(), 0.5f);
}

TEST_F(NumericItemTest, PinOutsideTheRangeAndRangeChangesKeepThePin)
{
    auto item = make({1, 10, 1});
    item->setLowEnd(-2.0f, "none");
    EXPECT_EQ(item->fromNormalized(0.0f), -2.0f) << "position 0 gives the pin even below the range";
    EXPECT_EQ(item->effMin(), 1.0f);
    item->setLowEnd(3.0f, "low");
    EXPECT_EQ(item->effMin(), 3.0f);
    item->setMinimum(5.0f);
    EXPECT_EQ(item->effMin(), 5.0f);
    item->setMinimum(2.0f);
    EXPECT_EQ(item->effMin(), 3.0f) << "the pin still narrows the low end";
    item->setHighEnd(8.0f, nullptr);
    EXPECT_EQ(item->effMax(), 8.0f) << "a pin without text narrows all the same";
    EXPECT_EQ(item->fromNormalized(1.0f), 8.0f);
}

TEST_F(NumericItemTest, StepCountAndStepSizes)
{
    const struct {
        float steps;
        int32_t small, medium, large;
    } cases[] = {
        {63, 1, 1, 1},        {64, 2, 1, 5},         {99, 2, 1, 5},         {100, 5, 1, 10},
        {499, 5, 1, 10},      {500, 5, 5, 10},       {999, 5, 5, 10},       {1000, 10, 10, 100},
        {4999, 10, 10, 100},  {5000, 10, 50, 100},   {14999, 10, 50, 100},  {15000, 50, 100, 500},
        {50000, 50, 100, 500}, {50001, 50, 500, 500},
    };
    for (const auto& c : cases) {
        auto item = make({0, c.steps, 1});
        item->poll();
        EXPECT_FLOAT_EQ(item->stepCount(), c.steps);
        EXPECT_EQ(item->stepSize(), c.small) << c.steps;
        EXPECT_EQ(item->dragSnap(), c.medium) << c.steps;
        EXPECT_EQ(item->coarseStep(), c.large) << c.steps;
    }
    const struct {
        Shape shape;
        float steps;
    } counts[] = {
        {{0, 10, 1, 0x10000001}, 200},        // half steps double the count
        {{0, 2, 1, 1, 100}, 2000},            // decimals and multiplier
        {{0, 12.5f, 1, 4}, 125000},
        {{0.5f, 4, 1, 0, 10, false, true}, 40}, // ratio span: 4 - 2 + 1 / 0.5
        {{6, 30, 1, 0x10000001}, 480},
    };
    for (const auto& c : counts)
        EXPECT_FLOAT_EQ(make(c.shape)->stepCount(), c.steps);
}

TEST_F(NumericItemTest, DecadeStepsMakeTheLargeStepAPowerOfTen)
{
    // The large step is 100 for every step count of 1 or more, whatever its size, and 1 for none.
    struct Case {
        float maximum;
        int32_t large;
    };
    for (const Case c : {Case{0, 1}, Case{1, 100}, Case{5, 100}, Case{999, 100}, Case{1000, 100}, Case{4800, 100},
                         Case{9999, 100}, Case{10000, 100}, Case{125000, 100}}) {
        auto item = make({0, c.maximum, 1});
        item->setDecadeSteps(true);
        item->poll();
        EXPECT_EQ(item->stepSize(), 1) << c.maximum;
        EXPECT_EQ(item->dragSnap(), 1) << c.maximum;
        EXPECT_EQ(item->coarseStep(), c.large) << c.maximum;
    }
}

TEST_F(NumericItemTest, NumberTextAndBarPosition)
{
    Shape percent{0, 2, 1, 0, 100};
    EXPECT_STREQ(make(percent, 0.5f)->numberText(), "50");
    // An operation of the settings-item part, through which the tree holds every item.
    const auto held = make(percent, 0.5f);
    const SettingsItem& part = *held;
    EXPECT_STREQ(part.numberText(), "50");
    Shape one{0, 100, 1, 1};
    EXPECT_STREQ(make(one, 12.34f)->numberText(), "12.3");
    EXPECT_EQ(make(one, 12.34f)->editText(), "12.3");
    Shape wild{0, 100, 1, 0x12000000 - 100};
    EXPECT_EQ(std::string_view(make(wild, 1e30f)->numberText()).size(), 31u) << "negative decimals print none";

    Shape centred{-1, 1, 1, 0, 1, false, false, 2};
    auto item = make(centred, 0.0f);
    EXPECT_FLOAT_EQ(item->barPosition(0), 0.5f);
    EXPECT_FLOAT_EQ(item->valueFromBarPosition(0, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(make({0, 30, 1, 0, 1, false, false, 120}, 30.0f)->barPosition(0), 0.25f);
}

// An item whose callers read another value than its own stored one (as a follower item does).
class FollowingItem : public NumericItem {
public:
    using NumericItem::NumericItem;
    float followed = 0.0f;
    float& valueByKind(int32_t kind) override { return kind == KIND_CURRENT ? followed : storedValue(kind); }
    const float& valueByKind(int32_t kind) const override
    {
        return kind == KIND_CURRENT ? followed : storedValue(kind);
    }
};

TEST_F(NumericItemTest, BarPositionReadsTheValueCallersSee)
{
    FollowingItem item(&host, data.get(), 3000, TYPE_FLOAT, -5, 5, 50, 0.0f, 0, 1, SettingsKey("Key"),
                       LabelPair("Section"), LabelPair("Name"), ItemLabels("Value|%.0f"), 1, false, false);
    item.followed = 5.0f;
    EXPECT_FLOAT_EQ(item.barPosition(0), 0.6f) << "own value 0 would give 0.5";
}

TEST_F(NumericItemTest, NumberTextReusesOneBufferWithoutTheHeapAndCutsLongTexts)
{
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {1e19f, "9999999980506447872"},
        // 36 digits printed: the buffer keeps the first 31 and the terminator.
        {1e35f, "1000000040918478759629753193752"},
    };
    for (const auto& c : cases) {
        auto item = make({}, c.value);
        HeapCallCounter counter;
        const auto text = item->numberText();
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << calls << " for " << c.text;
        EXPECT_EQ(std::string_view(text), c.text);
    }

    // Another thread's text (the console's) leaves this thread's text as it was.
    const auto mine = make({0, 2, 1, 0, 100}, 0.5f)->numberText();
    std::thread([this] { make({}, 7.0f)->numberText(); }).join();
    EXPECT_EQ(std::string_view(mine), "50");
}

TEST_F(NumericItemTest, SettingsTextAndItsReading)
{
    const struct {
        float value;
        const char* text;
    } cases[] = {{0.5f, "0.5"}, {2.0f, "2"}, {0.0f, "0"}, {100.0f, "100"}, {2.5f, "2.5"},
                 {-0.25f, "-0.25"}, {0.1f, "0.100000001"}};
    for (const auto& c : cases) {
        auto item = make({-1000, 1000, 1}, c.value);
        EXPECT_EQ(item->settingsText(0), c.text) << c.value;
        EXPECT_FLOAT_EQ(item->valueForText(0, c.text), c.value);
    }
    auto off = make({0, 10, 1}, 0.0f);
    off->setLowEnd(0.0f, "off");
    EXPECT_EQ(off->settingsText(0), "0 (off)");
    EXPECT_EQ(off->valueForText(0, "0 (off)"), 0.0f);
    EXPECT_EQ(off->valueForText(0, "(none)"), 0.0f);
    EXPECT_FLOAT_EQ(off->valueForText(0, "12.5"), 12.5f);
    auto none = make({0, 10, 1}, 0.0f);
    none->setHighEnd(10.0f, "none");
    EXPECT_EQ(none->valueForText(0, "(off)"), 10.0f) << "the high end answers when the low one has no such text";
    EXPECT_FLOAT_EQ(none->valueForText(0, "7 (other)"), 7.0f);
}

TEST_F(NumericItemTest, RoundingGroupsOfTheLabel)
{
    const struct {
        int32_t code;
        float value;
        const char* expected;
    } cases[] = {
        {0x12000000 + 1, 12345.6f, "V|12300.0"},
        {0x12000000 + 1, 1234.5f, "V|1230.0"},
        {0x12000000 + 1, 123.45f, "V|123.0"},
        {0x12000000 + 1, 12.34f, "V|12.3"},
        {0x12000000 + 2, 5.55f, "V|5.55"}, // below 10: not rounded
        {0x11000000 + 1, 730.0f, "V|750.0"},
        {0x11000000 + 1, 1234.0f, "V|1200.0"},
        {0x11000000 + 1, 333.0f, "V|330.0"},
        {0x11000000 + 1, 73.0f, "V|75.0"},
        {0x11000000 + 1, 23.4f, "V|23.0"},
        {0x11000000 + 1, 7.3f, "V|7.4"},
        {0x11000000 + 1, 3.33f, "V|3.3"},
        {0x11000000 + 2, 0.333f, "V|0.33"},
        {0x11000000 + 1, -730.0f, "V|-730.0"}, // negative values stay unrounded
        {0x10000000 + 2, -0.25f, "V|-0.50"},
        {0x10000000 + 2, 0.7f, "V|0.50"},
        {2, 0.7f, "V|0.70"},
    };
    for (const auto& c : cases) {
        Shape s;
        s.code = c.code;
        s.label = c.code % 16 == 2 ? "V|%.2f" : "V|%.1f";
        s.lo = -100000;
        s.hi = 100000;
        auto item = make(s);
        EXPECT_EQ(text(*item, c.value), c.expected) << c.value;
    }
}

TEST_F(NumericItemTest, PinnedEndsShowTheirTextInsteadOfANumber)
{
    auto item = withLabel("Release|%.1f ms");
    item->setLowEnd(0.0f, "off");
    item->setHighEnd(0.0f, "max"); // both ends pinned at the same value: the low end wins
    EXPECT_EQ(text(*item, -5.0f), "Release|off");
    EXPECT_EQ(text(*item, 0.0f), "Release|off");
    EXPECT_EQ(text(*item, 5.0f), "Release|max");
    auto bare = withLabel("Release %.1f");
    bare->setLowEnd(0.0f, "off");
    EXPECT_EQ(text(*bare, 0.0f), "Release %.1foff") << "the label is copied as text";
    EXPECT_EQ(item->labelWithValue(1, 1, 0.0f), nullptr);
}

TEST_F(NumericItemTest, RatioFormDirectionAndCleanUp)
{
    Shape s{0.1f, 10, 1, 1, 1, false, true};
    s.label = "Ratio|%c %.1f";
    auto item = make(s);
    EXPECT_EQ(text(*item, 0.5f), "Ratio|/ 2.0");
    EXPECT_EQ(text(*item, 4.0f), "Ratio|x 4.0");
    EXPECT_EQ(text(*item, 1.0f), "Ratio|  1.0");
    EXPECT_EQ(text(*item, 1.04f), "Ratio|  1.0") << "x 1.0 loses its mark";
    EXPECT_EQ(text(*item, 1.06f), "Ratio|x 1.1");
}

TEST_F(NumericItemTest, DollarMarkerDropsTrailingZeros)
{
    const struct {
        const char* label;
        float value;
        const char* expected;
    } cases[] = {
        {"T|%.3f$ s", 12.5f, "T|12.5 s"},
        {"T|%.3f$ s", 12.0f, "T|12 s"},
        {"T|%.3f$", 12.125f, "T|12.125"},
        {"T|%.0f$ Hz", 120.0f, "T|120 Hz"},
        {"$%.2f", 1.5f, "$1.50"},             // a marker at the first position stays
        {"A$|%.2f$", 1.0f, "A$|1"},           // only the last marker acts
        {"T|.%.0f0$", 5.0f, "T|.5"},
        {"T|x.000$", 0.0f, "T|x"},
        {".%.0f0$", 0.0f, ".00"}, // a point at the first position is no decimal point
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(*withLabel(c.label), c.value), c.expected) << c.label;
}

TEST_F(NumericItemTest, SignCleanUp)
{
    const struct {
        const char* label;
        float value;
        const char* expected;
    } cases[] = {
        {"G|%.2f", -0.001f, "G| 0.00"},
        {"G|%+.1f%%", 0.01f, "G|+0.0%"}, // followed by a percent sign: the sign stays
        {"G|%+.1f dB", 0.01f, "G| 0.0 dB"},
        {"G|%+.1f dB", -1.0f, "G|-1.0 dB"},
        {"G|%.1f", -2.5f, "G|-2.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(*withLabel(c.label), c.value), c.expected) << c.label;
}

TEST_F(NumericItemTest, LinkedFormShowsThreeItems)
{
    auto multiplier = make({0, 10, 1}, 3.0f);
    auto a = make({0, 10, 1}, 2.0f);
    auto b = make({0, 10, 1}, 4.0f);
    auto item = withLabel("L|%.1f %.1f %.1f %.1f");
    item->setLinkedForm(a.get(), 0.5f, b.get(), 1.0f, multiplier.get(), false);
    // J = (3 - 1) x 2 + 1 = 5; a = 0.5 x 2 x 5, b = 4 x 5.
    EXPECT_EQ(text(*item, 2.0f), "L|5.0 2.0 5.0 20.0");
    item->setLinkedForm(a.get(), 0.5f, b.get(), 1.0f, multiplier.get(), true);
    EXPECT_EQ(text(*item, 2.0f), "L|5.0 2.0 0.2 0.8");
}

// An item whose value in force is another's (as a scope item that follows another answers):
// the linked form reads what the item answers for the value in force, not its own store.
class AnswersForAnother : public NumericItem {
public:
    using NumericItem::NumericItem;
    float answered = 0.0f;
    float& valueByKind(int32_t kind) override { return kind == KIND_CURRENT ? answered : storedValue(kind); }
    const float& valueByKind(int32_t kind) const override
    {
        return kind == KIND_CURRENT ? answered : storedValue(kind);
    }
};

TEST_F(NumericItemTest, LinkedFormReadsTheValuesTheLinkedItemsAnswer)
{
    const auto answering = [&](float own, float answered) {
        auto item = std::make_unique<AnswersForAnother>(&host, data.get(), 3001, TYPE_FLOAT, 0.0f, 10.0f, 1.0f, own, 0,
                                                        0, SettingsKey("Other"), LabelPair("Section"),
                                                        LabelPair("Name"), ItemLabels("x|%.1f"), 1.0f, false, false);
        item->answered = answered;
        return item;
    };
    auto multiplier = answering(9.0f, 3.0f);
    auto a = answering(9.0f, 2.0f);
    auto b = answering(9.0f, 4.0f);
    auto item = withLabel("L|%.1f %.1f %.1f %.1f");
    item->setLinkedForm(a.get(), 0.5f, b.get(), 1.0f, multiplier.get(), false);
    EXPECT_EQ(text(*item, 2.0f), "L|5.0 2.0 5.0 20.0");
}

TEST_F(NumericItemTest, TypedNumbersInDisplayUnits)
{
    Shape percent{0, 1, 1, 0, 100};
    auto item = make(percent, 0.0f);
    EXPECT_TRUE(item->setFromText("50"));
    EXPECT_FLOAT_EQ(item->current(), 0.5f);
    EXPECT_TRUE(host.settingsDirty);
    EXPECT_FALSE(item->setFromText(""));
    EXPECT_FALSE(item->setFromText("150")) << "outside the range";
    EXPECT_FALSE(item->setFromText("50.0")) << "no change";
    EXPECT_TRUE(item->setFromText("off")) << "a text without a number is 0 in display units, inside the range";
    EXPECT_FLOAT_EQ(item->current(), 0.0f);
    EXPECT_TRUE(item->setFromText("25 %")) << "a number followed by its unit";
    EXPECT_FLOAT_EQ(item->current(), 0.25f);
    for (const char* endless : {"inf", "nan", "1e99"})
        EXPECT_FALSE(item->setFromText(endless)) << endless << " names no finite value";
    EXPECT_FLOAT_EQ(item->current(), 0.25f);
    // Where 0 lies outside the range the item's own test refuses the word.
    auto above = make(Shape {10, 20, 1, 0, 1}, 15.0f);
    EXPECT_FALSE(above->setFromText("off"));
    EXPECT_FLOAT_EQ(above->current(), 15.0f);
    item->setFloatParam(1000.0f);
    EXPECT_TRUE(item->setFromText("20000"));
    EXPECT_FLOAT_EQ(item->current(), 0.2f);
}

TEST_F(NumericItemTest, EntryTextUsesTheLabelsFirstConversion)
{
    const struct {
        const char* label;
        float value;
        const char* expected;
    } cases[] = {
        {"Gain|%s", 1.5f, "1.500000"},
        {"Gain|%.2f dB", 1.5f, "1.50"},
        {"Gain", 1.5f, ""},
        {"Gain|%d", 1.5f, "1"}, // an integer conversion gets the number cut
    };
    for (const auto& c : cases) {
        Shape s;
        s.label = c.label;
        EXPECT_STREQ(make(s, c.value)->valueText(2), c.expected) << c.label;
    }
}

TEST_F(NumericItemTest, FloatParamMarksOnlyOnAChange)
{
    auto item = make({0, 1, 1});
    item->valueMarks().fill(0);
    item->setFloatParam(1.0f);
    EXPECT_EQ(item->valueMarks().get(0), 0);
    item->setFloatParam(1000.0f);
    EXPECT_EQ(item->valueMarks().get(0), 1);
    EXPECT_FLOAT_EQ(item->displayFactor(), 1000.0f);
}

TEST_F(NumericItemTest, SliderMoveCommitsAndSignals)
{
    auto item = make({0, 100, 1}, 10.0f);
    EXPECT_TRUE(item->setFromNormalized(0.5f));
    EXPECT_FLOAT_EQ(item->current(), 50.0f);
    EXPECT_TRUE(host.parsetPending);
    host.parsetPending = false;
    EXPECT_FALSE(item->setFromNormalized(0.5f));
    EXPECT_FALSE(host.parsetPending);
    EXPECT_FALSE(item->setFromNormalized(1.5f)) << "150 is outside the range";
}

TEST_F(NumericItemTest, RestoreTakesTheFactoryOrPresetValueAsTheLastLoadedOne)
{
    // Factory default 4 throughout; preset, last-loaded and current value before the restore.
    const struct {
        int32_t kind;
        float preset, loaded, current;
        bool changed;
        float expectedCurrent, expectedLoaded;
    } cases[] = {
        {4, 4, 6, 8, false, 8, 6},  // a preset that is the factory default leaves the value alone
        {4, 12, 6, 8, true, 12, 12}, // the preset value, now also the last-loaded one
        {3, 12, 6, 8, true, 12, 12},
        {0, 12, 6, 8, true, 4, 4},  // the factory default, now also the last-loaded one
        {1, 12, 6, 8, true, 4, 6},  // the factory default; the last-loaded value stays
        {2, 12, 6, 8, true, 6, 6},  // the last-loaded value
    };
    for (const auto& c : cases) {
        auto item = make({0, 100, 1}, 4.0f);
        item->storedValue(KIND_PRESET) = c.preset;
        item->storedValue(KIND_LAST_LOADED) = c.loaded;
        item->storedValue(KIND_CURRENT) = c.current;
        EXPECT_EQ(item->restoreStored(c.kind, false), c.changed) << c.kind;
        EXPECT_FLOAT_EQ(item->current(), c.expectedCurrent) << c.kind;
        EXPECT_FLOAT_EQ(item->storedValue(KIND_LAST_LOADED), c.expectedLoaded) << c.kind;
        EXPECT_EQ(item->lastChangeKind(), c.kind) << c.kind;
    }
}

TEST_F(NumericItemTest, KindTest)
{
    for (int kind : {TYPE_FLOAT, TYPE_FLOATDB, TYPE_FLOATINVDISP, TYPE_FLOATREV, TYPE_TILT, TYPE_INT, TYPE_WAVE}) {
        NumericItem item(&host, data.get(), 1, kind, 0, 1, 1, 0, 0, 1, SettingsKey(), LabelPair(), LabelPair(),
                         ItemLabels("X|%f"), 1, false, false);
        EXPECT_EQ(item.kindMatches(), kind >= TYPE_FLOAT && kind <= TYPE_TILT) << kind;
    }
}

TEST_F(NumericItemTest, TextExtentCountsDecimalsAndPinTexts)
{
    Shape s;
    s.label = "Time|%.2f ms";
    s.code = 2;
    auto item = make(s, 1.0f);
    item->updateTextExtent();
    // "%.2f ms" less "1.00", plus 2 + 39.
    EXPECT_EQ(item->maxTextLength(), 3 + 41);
    EXPECT_EQ(item->entryLimit(), 41);
    // The format part is measured as it stands, not filled in with the value: with -100.00
    // shown, "%.2f ms" less "-100.00" is 0.
    auto wide = make(s, -100.0f);
    wide->updateTextExtent();
    EXPECT_EQ(wide->maxTextLength(), 0 + 41);
}

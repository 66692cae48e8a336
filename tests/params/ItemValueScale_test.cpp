#include "params/ItemValueScale.h"

#include "params/DecItem.h"
#include "params/FloatItem.h"
#include "params/HexItem.h"
#include "params/Int64Item.h"
#include "params/ItemTextInterface.h"
#include "params/NumericItem.h"
#include "params/StateWords.h"
#include "params/TiltItem.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A scale without an item.
class BareScale : public ItemValueScale {
public:
    BareScale() : ItemValueScale(nullptr) {}
};

// A scale whose step count the test sets; it counts how often the step sizes are computed.
class CountingScale : public BareScale {
public:
    float count = 100.0f;
    int computed = 0;
    float normalizedValue(int) override { return 0.0f; }
    bool isCurrent(int) override { return true; }
    float stepCount() override { return count; }
    bool setFromNormalized(float) override { return false; }
    void stepSizes(int32_t& s, int32_t& m, int32_t& l) override
    {
        ++computed;
        s = std::isnan(count) ? 0 : static_cast<int32_t>(count) / 10;
        m = 2;
        l = 3;
    }
};

// A scale that keeps the default step sizes.
class PlainScale : public BareScale {
public:
    float normalizedValue(int) override { return 0.0f; }
    bool isCurrent(int) override { return true; }
    float stepCount() override { return 7.0f; }
    bool setFromNormalized(float) override { return false; }
};

} // namespace

TEST(ItemValueScale, FreshScaleHasDefaultStepsUntilItsFirstRefresh)
{
    CountingScale scale;
    EXPECT_EQ(scale.watchedValue(), -1.0f);
    EXPECT_EQ(scale.stepSize(), 1);
    EXPECT_EQ(scale.dragSnap(), 1);
    EXPECT_EQ(scale.coarseStep(), 10);
    scale.poll();
    EXPECT_EQ(scale.computed, 1);
    EXPECT_EQ(scale.stepSize(), 10);
    EXPECT_EQ(scale.watchedValue(), 100.0f);
}

TEST(ItemValueScale, RefreshRecomputesOnlyWhenTheStepCountChanged)
{
    CountingScale scale;
    scale.poll();
    scale.poll();
    EXPECT_EQ(scale.computed, 1);
    scale.count = 200.0f;
    scale.poll();
    EXPECT_EQ(scale.computed, 2);
    EXPECT_EQ(scale.stepSize(), 20);
    // A count that is not a number never equals the cached one.
    scale.count = std::nanf("");
    scale.poll();
    scale.poll();
    EXPECT_EQ(scale.computed, 4);
}

TEST(ItemValueScale, BaseExportIsTheThreeStepSizes)
{
    CountingScale scale;
    std::vector<uint16_t> words(4, 0xEEEE);
    StateWords out(words.data(), words.size());
    scale.exportState(out);
    EXPECT_EQ(out.index(), 3);
    EXPECT_EQ(words, (std::vector<uint16_t>{10, 2, 3, 0xEEEE}));

    PlainScale plain;
    StateWords again(words.data(), words.size());
    plain.exportState(again);
    EXPECT_EQ(words, (std::vector<uint16_t>{1, 1, 10, 0xEEEE}));
    EXPECT_EQ(plain.watchedValue(), 7.0f);
}

namespace {

// A scale over N index units whose value is a position the test reads back; steps 10, 10, 100
// as an integer item of 1000 units has them.
class MovingScale : public BareScale {
public:
    float units = 1000.0f;
    float value = 0.5f;
    int stores = 0;
    float normalizedValue(int) override { return value; }
    bool isCurrent(int) override { return true; }
    float stepCount() override { return units; }
    bool setFromNormalized(float position) override
    {
        ++stores;
        value = position;
        return true;
    }
    void stepSizes(int32_t& s, int32_t& m, int32_t& l) override
    {
        s = 10;
        m = 10;
        l = 100;
    }
};

} // namespace

TEST(ItemValueScale, SetPositionRoundsTowardsTheValueOnTheDragGridButReachesTheLineBelow)
{
    const struct {
        float from, target;
        int32_t mode;
        float expected;
    } cases[] = {
        {0.50f, 0.5237f, ItemValueScale::kNormal, 0.52f},
        {0.50f, 0.4963f, ItemValueScale::kNormal, 0.49f}, // down by less than a grid unit: the line below
        {0.50f, 0.4712f, ItemValueScale::kNormal, 0.48f},
        {0.50f, 0.47f, ItemValueScale::kNormal, 0.47f},
        {0.50f, 0.5049f, ItemValueScale::kNormal, 0.50f}, // up by less than a grid unit: stays
        {0.50f, 0.73f, ItemValueScale::kCoarse, 0.70f},
        {0.50f, -0.2f, ItemValueScale::kNormal, 0.0f},
        {0.50f, 1.3f, ItemValueScale::kNormal, 1.0f},
        // Fine: the move shrinks by the drag grid (10 units per track) onto single units.
        {0.50f, 0.60f, ItemValueScale::kFine, 0.501f},
        {0.50f, 0.33f, ItemValueScale::kFine, 0.498f},
    };
    for (const auto& c : cases) {
        MovingScale scale;
        scale.value = c.from;
        scale.setPosition(c.target, c.mode);
        EXPECT_NEAR(scale.value, c.expected, 1e-6f) << c.target << " mode " << c.mode;
    }
}

TEST(ItemValueScale, StepMovesBySmallOrLargeStepsOrSingleUnitsAndStopsAtTheEnds)
{
    const struct {
        float from, amount;
        int32_t mode;
        float expected;
        bool stored;
    } cases[] = {
        {0.50f, 1.0f, ItemValueScale::kNormal, 0.51f, true},
        {0.50f, -1.0f, ItemValueScale::kNormal, 0.49f, true},
        {0.50f, 1.0f, ItemValueScale::kCoarse, 0.60f, true},
        {0.50f, 1.0f, ItemValueScale::kFine, 0.501f, true},
        {0.50f, 0.4f, ItemValueScale::kNormal, 0.50f, false}, // four tenths of a step: not yet
        {0.995f, 1.0f, ItemValueScale::kNormal, 1.0f, true},   // held at the end
        {1.0f, 1.0f, ItemValueScale::kNormal, 1.0f, false},    // already there
        {0.0f, -1.0f, ItemValueScale::kCoarse, 0.0f, false},
    };
    for (const auto& c : cases) {
        MovingScale scale;
        scale.value = c.from;
        EXPECT_EQ(scale.step(c.amount, c.mode), c.stored) << c.from << " " << c.amount;
        EXPECT_NEAR(scale.value, c.expected, 1e-6f) << c.from << " " << c.amount;
    }
}

TEST(ItemValueScale, ScaleWithoutStepsIsNeverMoved)
{
    MovingScale scale;
    scale.units = 0.0f;
    EXPECT_FALSE(scale.setPosition(0.9f, ItemValueScale::kNormal));
    EXPECT_FALSE(scale.step(1.0f, ItemValueScale::kCoarse));
    EXPECT_EQ(scale.stores, 0);
}

// A numeric item is one object of three parts in a fixed order: its scale, its text side right
// behind it, and its settings-item part behind that; each part reaches the others as the same
// item.
TEST(ItemValueScale, ANumericItemHoldsItsScaleThenItsTextSideThenItsSettingsPart)
{
    FakeItemHost host;
    auto data = makeItemData();
    std::vector<std::pair<const char*, std::unique_ptr<SettingsItem>>> items;
    items.emplace_back("float", std::make_unique<NumericItem>(&host, data.get(), 3000, TYPE_FLOAT, 0.0f, 1.0f, 1.0f,
                                                              0.5f, 2, 1.0f, SettingsKey("Key"), LabelPair("S"),
                                                              LabelPair("N"), ItemLabels("Gain|%s"), 1.0f, false,
                                                              false));
    items.emplace_back("tilt", std::make_unique<TiltItem>(&host, data.get(), 458, 5.0f, 50.0f, 5.0f, 6,
                                                          SettingsKey("ScInRc"), LabelPair("S"), LabelPair("N"),
                                                          ItemLabels("Tilt|%s")));
    items.emplace_back("64-bit", std::make_unique<Int64Item>(&host, data.get(), 1000, TYPE_INT, 0, 100, 100, 5,
                                                             SettingsKey("Key"), LabelPair("S"), LabelPair("N"),
                                                             ItemLabels("Size|%d")));
    items.emplace_back("decimal", std::make_unique<DecItem>(&host, data.get(), 8092, 5, 4001, SettingsKey("Key"),
                                                            LabelPair("S"), LabelPair("N"), ItemLabels("Port|%s")));
    for (const auto& [name, part] : items) {
        const auto* whole = static_cast<const unsigned char*>(dynamic_cast<const void*>(part.get()));
        const auto at = [&](const void* p) { return static_cast<const unsigned char*>(p) - whole; };
        auto* scale = dynamic_cast<ItemValueScale*>(part.get());
        auto* text = dynamic_cast<ItemTextInterface*>(part.get());
        ASSERT_NE(scale, nullptr) << name;
        ASSERT_NE(text, nullptr) << name;
        EXPECT_EQ(at(scale), 0) << name << ": the scale opens the object";
        EXPECT_EQ(at(text), static_cast<std::ptrdiff_t>(sizeof(ItemValueScale))) << name;
        EXPECT_EQ(at(part.get()), static_cast<std::ptrdiff_t>(sizeof(ItemValueScale) + sizeof(ItemTextInterface)))
            << name;
        EXPECT_EQ(scale->item(), part.get()) << name;
        EXPECT_EQ(text->part(), part.get()) << name;
    }
}

// A caller that holds the scale part of a float-valued item sets the range and its labelled ends
// and maps values and positions both ways; a 64-bit item sets its range and pins through its own
// 64-bit setters and its scale maps them; the step sizes it polls live in the scale's watcher
// part.
TEST(ItemValueScale, TheScalePartAloneSetsTheRangeAndMapsPositions)
{
    FakeItemHost host;
    auto data = makeItemData();
    NumericItem linear(&host, data.get(), 3000, TYPE_FLOAT, 1.0f, 10.0f, 1.0f, 5.0f, 0, 1.0f, SettingsKey("Key"),
                       LabelPair("S"), LabelPair("N"), ItemLabels("Gain|%s"), 1.0f, false, false);
    NumericItem& scale = linear;
    scale.setLowEnd(0.0f, "off");
    EXPECT_EQ(linear.effMin(), 1.0f) << "the nominal minimum still bounds the mapped range";
    EXPECT_EQ(scale.fromNormalized(0.0f), 0.0f) << "position 0 gives the labelled end";
    linear.setValue(-3.0f);
    EXPECT_EQ(linear.current(), 0.0f) << "at or below the threshold 0 (not nudged)";
    scale.setMinimum(0.0f);
    scale.setMaximum(100.0f);
    EXPECT_EQ(linear.effMin(), 0.0f);
    EXPECT_FLOAT_EQ(scale.toNormalized(25.0f), 0.25f);
    EXPECT_FLOAT_EQ(scale.fromNormalized(0.25f), 25.0f);
    EXPECT_EQ(scale.toNormalized(250.0f), 1.0f);
    scale.setHighEnd(80.0f, "max");
    EXPECT_EQ(scale.fromNormalized(1.0f), 80.0f);
    EXPECT_FLOAT_EQ(scale.toNormalized(40.0f), 0.5f) << "the labelled end narrows the mapped range";

    FloatItem level(&host, data.get(), 4000, 0.01f, 1.0f, 100.0f, 0.5f, 1, 1.0f, 1.0f, 100.0f, SettingsKey("Key"),
                    LabelPair("S"), LabelPair("N"), ItemLabels("Level|%+.1f dB"));
    NumericItem& decibels = level;
    EXPECT_NEAR(decibels.toNormalized(0.1f), 0.5f, 1e-6f);
    EXPECT_EQ(decibels.toNormalized(0.0f), 0.0f);
    decibels.setMaximum(0.1f);
    EXPECT_NEAR(decibels.toNormalized(0.1f), 1.0f, 1e-6f) << "the logarithms follow the new maximum";

    Int64Item blocks(&host, data.get(), 1000, TYPE_INT, 0, 100, 100, 5, SettingsKey("Key"), LabelPair("S"),
                     LabelPair("N"), ItemLabels("Size|%d"));
    ItemValueScale& whole = blocks;
    blocks.setMinimum(10);
    EXPECT_EQ(blocks.rangeMin(), 10);
    EXPECT_FLOAT_EQ(whole.stepCount(), 90.0f);
    EXPECT_TRUE(whole.setFromNormalized(0.5f));
    EXPECT_EQ(blocks.current(), 55);
    EXPECT_FLOAT_EQ(whole.normalizedValue(5), 0.5f);
    blocks.pinLow(-1, "off");
    blocks.assign(80, "Unlimited");
    EXPECT_TRUE(whole.setFromNormalized(1.0f));
    EXPECT_EQ(blocks.current(), 80) << "values above the pinned high end become it";
    EXPECT_EQ(blocks.lowPinValue(), -1);
    EXPECT_EQ(blocks.highPinValue(), 80);

    ValueWatcher& watcher = scale;
    watcher.poll();
    EXPECT_EQ(watcher.watchedValue(), scale.stepCount());
    EXPECT_EQ(watcher.watchedValue(), 80.0f) << "whole steps across 0..80";
    EXPECT_EQ(watcher.stepSize(), 2);
    EXPECT_EQ(watcher.dragSnap(), 1);
    EXPECT_EQ(watcher.coarseStep(), 5);
}

namespace {

// Whether a scale type carries the float-valued items' range, labelled-end and mapping operations.
template <class Scale>
constexpr bool kHasFloatRange = requires(Scale& s) {
    s.toNormalized(0.5f);
    s.fromNormalized(0.5f);
    s.setLowEnd(0.0f, "off");
    s.setHighEnd(1.0f, "max");
    s.setMaximum(1.0f);
};

} // namespace

// The scale every item has is seven operations; only the float-valued items add the range ends,
// the labelled ends and the two mappings, so the 64-bit items do not carry them.
TEST(ItemValueScale, OnlyTheFloatValuedItemsExtendTheScale)
{
    const struct {
        const char* name;
        bool extended;
        bool expected;
    } cases[] = {
        {"the scale itself", kHasFloatRange<ItemValueScale>, false},
        {"64-bit", kHasFloatRange<Int64Item>, false},
        {"hexadecimal", kHasFloatRange<HexItem>, false},
        {"decimal", kHasFloatRange<DecItem>, false},
        {"numeric", kHasFloatRange<NumericItem>, true},
        {"decibel", kHasFloatRange<FloatItem>, true},
        {"tilt", kHasFloatRange<TiltItem>, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.extended, c.expected) << c.name;
}

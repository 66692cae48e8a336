// Level scales: which ticks are labelled, where a label is placed, how the labels are measured,
// and when the sister scales count as active.

#include "gui/displays/DisplayOneScale.h"
#include "gui/displays/ResampleScale.h"
#include "gui/displays/ScaleLabelLayer.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/NumberLabelCache.h"
#include "gui/host/RegionSet.h"
#include "gui/host/TextLayout.h"
#include "params/LabelPair.h"
#include "params/MeterReadout.h"
#include "params/NumericItem.h"
#include "params/SettingsKey.h"
#include "params/WidgetKind.h"
#include "settings/ResampleItem.h"
#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// "i:value" for every labelled tick.
std::string labels(const LevelScale& scale, uint8_t axis)
{
    std::string out;
    ScaleLabelLayer::forEachLabel(scale, axis, [&](int32_t i, int32_t value) {
        out += (out.empty() ? "" : " ") + std::to_string(i) + ":" + std::to_string(value);
    });
    return out;
}

class StatusText : public MeterTextSource {
public:
    std::string text;
    bool active() const override { return true; }
    bool fetchText(int32_t, char (&out)[kTextSize]) override
    {
        std::snprintf(out, kTextSize, "%s", text.c_str());
        return !text.empty();
    }
};

} // namespace

TEST(LevelScales, LabelledTicksFollowTheSpanStartAndStep)
{
    struct Case {
        int32_t span, start, step;
        uint8_t axis;
        const char* labels;
    };
    const Case cases[] = {
        // -20 .. 0 every 10: only -10 is an inner tick, in the middle either way.
        {20, -20, 10, 0, "10:-10"},
        {20, -20, 10, 1, "10:-10"},
        // A negative span keeps the direction and moves the start to the other end.
        {-20, 0, 10, 0, "10:-10"},
        {12, -6, 3, 0, "3:-3 6:0 9:3"},
        {12, -6, 3, 1, "3:3 6:0 9:-3"},
        // The resampler ranges: -2 .. 2 % every 1, 0 .. 100 % every 25.
        {4, -2, 1, 0, "1:-1 2:0 3:1"},
        {100, 0, 25, 0, "25:25 50:50 75:75"},
        // No inner ticks, or no step: nothing.
        {0, 0, 1, 0, ""},
        {1, 0, 1, 0, ""},
        {-1, 0, 1, 1, ""},
        {30, -30, 0, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(labels(LevelScale::make(2, c.span, c.start, c.step, 1), c.axis), c.labels)
            << c.span << " " << c.start << " " << c.step << " axis " << int {c.axis};
    // The fixed resampler records are those ranges.
    EXPECT_EQ(labels(LevelScale::resamplerFirst(), 0), "1:-1 2:0 3:1");
    EXPECT_EQ(labels(LevelScale::resamplerSecond(), 0), "25:25 50:50 75:75");
}

TEST(LevelScales, LabelsAreCentredOnTheirTickAndKeptInsideTheScale)
{
    struct Case {
        int32_t i;
        float spacing;
        int32_t labelLength, layerLength, offset;
    };
    const Case cases[] = {
        {10, 10.0f, 20, 200, 90},  // centred on 100
        {1, 25.0f, 20, 100, 15},   // the -1 % label of the rate scale, centred on 25
        {1, 10.0f, 30, 100, 0},    // would start at -5
        {9, 10.0f, 30, 100, 70},   // would end at 105
        {5, 10.0f, 150, 100, 0},   // wider than the scale
        {3, 33.5f, 7, 101, 94},    // round(100.5) - 3 = 98, past the room of 94
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleLabelLayer::labelOffset(c.i, c.spacing, c.labelLength, c.layerLength), c.offset)
            << c.i << " " << c.spacing;
}

TEST(LevelScales, MeasureTakesTheLastLabelPlusTheWidestAlongTheAxis)
{
    Size extent {}, last {};
    for (Size label : {Size {20, 9}, Size {30, 11}, Size {24, 10}})
        ScaleLabelLayer::accumulate(label, extent, last);
    EXPECT_EQ(last.width, 24 + 30);
    EXPECT_EQ(extent.height, 11);
}

TEST(LevelScales, ScalesMeasureTheirLabelsWithTheLabelFont)
{
    RegionSet regions;
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    SettingsItem item(&host, data.get(), 10622, TYPE_DISPLAYDBS, ItemLabels("|"));
    const LevelScale range = LevelScale::make(2, 4, -2, 1, 1);
    ScaleLabelLayer horizontal(&regions, &item, 0, 2, &range);
    horizontal.measure();
    const Size widest = regions.numberLabels().get(-1, 2)->size();
    const Size lastLabel = regions.numberLabels().get(1, 2)->size();
    EXPECT_EQ(horizontal.labelExtent().width, lastLabel.width + std::max(widest.width, lastLabel.width));
    EXPECT_EQ(horizontal.labelExtent().height, widest.height);
    const LevelScale none = LevelScale::make(2, 1, 0, 1, 1);
    ScaleLabelLayer empty(&regions, &item, 1, 2, &none);
    empty.measure();
    EXPECT_EQ(empty.labelExtent(), (Size {0, 0}));
}

// After the style value, the label extent and the axis the layer keeps the range it labels and
// then the label source: the two pointers are the last two words of the layer.
TEST(LevelScales, TheRangeAndTheLabelSourceAreTheLayersLastFields)
{
    RegionSet regions;
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    SettingsItem item(&host, data.get(), 10622, TYPE_DISPLAYDBS, ItemLabels("|"));
    const LevelScale range = LevelScale::make(2, 4, -2, 1, 1);
    const ScaleLabelLayer layer(&regions, &item, 1, 2, &range);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&layer);
    const auto wordBeforeEnd = [bytes](size_t words) {
        const void* word = nullptr;
        std::memcpy(&word, bytes + sizeof(ScaleLabelLayer) - words * sizeof word, sizeof word);
        return word;
    };
    EXPECT_EQ(wordBeforeEnd(2), static_cast<const void*>(&range));
    EXPECT_EQ(wordBeforeEnd(1), static_cast<const void*>(&regions));
}

TEST(LevelScales, SisterScalesFollowTheirItemsState)
{
    RegionSet regions;
    ColourTheme theme;
    GuiContext context {&regions, &theme, nullptr};
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();

    // A one-value scale is inactive while its meter shows a status text.
    StatusText text;
    MeterReadout readout(&host, data.get(), 10281, 2, 100, 0, 25, 5, nullptr, 0, 0, -1, &text, 2, false,
                         ItemLabels("Input buffer usage|%.1f %%"));
    DisplayOneScale scale(context, &readout, &readout, 0, 2);
    EXPECT_FALSE(scale.hasState(2));
    text.text = "Device lost";
    readout.updateView(0, 0.0f);
    scale.childrenChanged();
    EXPECT_TRUE(scale.hasState(2));
    text.text.clear();
    readout.updateView(0, 0.0f);
    scale.childrenChanged();
    EXPECT_FALSE(scale.hasState(2));

    // The resampler scales need the resampler in use; the rate scale goes inactive in turbo mode.
    NumericItem threshold(&host, data.get(), 534, TYPE_FLOAT, 0.0f, 1.0f, 1.0f, 0.2f, 0, 1.0f, SettingsKey("T"),
                          LabelPair("S"), LabelPair("N"), ItemLabels("Threshold|%.3f"), 1.0f, false, false);
    ResampleItem resample(&host, data.get(), 10406, true, &threshold, nullptr);
    ResampleScale rate(context, &resample, &resample, 0, 0);
    ResampleScale filling(context, &resample, &resample, 0, 1);
    EXPECT_EQ(rate.labels().range(), &LevelScale::resamplerFirst());
    EXPECT_EQ(filling.labels().range(), &LevelScale::resamplerSecond());
    EXPECT_FALSE(rate.isItemActive());
    resample.update(true, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(rate.isItemActive());
    EXPECT_TRUE(filling.isItemActive());
    resample.update(true, 1.0f, 1.0f, 1.3f, 1.0f, 1.0f); // turbo: the ratio is more than 0.2 away from 1
    EXPECT_FALSE(rate.isItemActive());
    EXPECT_TRUE(filling.isItemActive());
    resample.setEnabled(false);
    EXPECT_FALSE(filling.isItemActive());
}

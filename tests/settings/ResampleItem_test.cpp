// The resample read-out item: the turbo-mode indication by its thresholds or else its reference
// value, and the processing thread's report, which stores atomic values without a heap call and
// reaches the widgets at the next tick.

#include "params/LabelPair.h"
#include "params/NumericItem.h"
#include "params/SettingsKey.h"
#include "params/WidgetKind.h"
#include "settings/ResampleItem.h"
#include "tests/params/FakeItemHost.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A threshold: a plain 0 .. 1 value item.
class Threshold : public NumericItem {
public:
    Threshold(ItemHost* host, ItemData* data, float value)
        : NumericItem(host, data, 534, TYPE_FLOAT, 0.0f, 1.0f, 1.0f, value, 0, 1.0f, SettingsKey("T"), LabelPair("S"),
                      LabelPair("N"), ItemLabels("Threshold|%.3f"), 1.0f, false, false)
    {
    }
};

class ResampleItemTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
};

} // namespace

TEST_F(ResampleItemTest, TurboModeFollowsTheThresholdOrElseTheReference)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Threshold small(&host, data.get(), 0.01f), large(&host, data.get(), 0.05f);
    struct Case {
        const char* what;
        bool enabled;
        const NumericItem *first, *second;
        bool resampling;
        float reference, ratio;
        bool active;
    };
    const Case cases[] = {
        {"deviation above the threshold", true, &small, nullptr, true, 1.0f, 1.02f, true},
        {"deviation below the threshold", true, &large, nullptr, true, 1.0f, 1.02f, false},
        {"the second threshold without a first", true, nullptr, &small, true, 1.0f, 0.98f, true},
        {"the first threshold before the second", true, &large, &small, true, 1.0f, 1.02f, false},
        {"a threshold ignores the reference", true, &small, nullptr, false, 1.25f, 1.0f, false},
        {"no thresholds, a reference of 1.0 whatever the ratio", true, nullptr, nullptr, false, 1.0f, 1.5f, false},
        {"no thresholds, a reference other than 1.0", true, nullptr, nullptr, true, 1.25f, 1.0f, true},
        {"no thresholds, a reference that is not a number", true, nullptr, nullptr, true, nan, 1.0f, false},
        {"a ratio that is not a number", true, &small, nullptr, true, 1.0f, nan, false},
        {"indication not enabled", false, nullptr, nullptr, false, 1.25f, 1.5f, false},
    };
    for (const Case& c : cases) {
        ResampleItem item(&host, data.get(), 10406, c.enabled, c.first, c.second);
        item.update(c.resampling, c.reference, 1.0f, c.ratio, 1.0f, 1.0f);
        EXPECT_EQ(item.isActive(), c.active) << c.what;
    }
    // A new item's reference is 1.0: without thresholds the indication is off until a report.
    EXPECT_FALSE(ResampleItem(&host, data.get(), 10406, true, nullptr, nullptr).isActive());
}

TEST_F(ResampleItemTest, AReportStoresItsValuesWithoutAHeapCallAndTheNextTickMarksTheItem)
{
    ResampleItem item(&host, data.get(), 10406, false, nullptr, nullptr);
    EXPECT_EQ(item.widgetKind(), TYPE_RESAMPLE);
    EXPECT_FALSE(item.isResampling());
    EXPECT_EQ(item.ratio(), 1.0f);
    EXPECT_EQ(item.bufferFill(), 1.0f);
    EXPECT_TRUE(item.enabled()) << "the indication flag is the item's own, not its enabled state";

    HeapCallCounter counter;
    item.update(true, 1.0f, 0.75f, 1.001f, 1.0f, 1.0f);
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
    EXPECT_TRUE(item.isResampling());
    EXPECT_EQ(item.bufferFill(), 0.75f);
    EXPECT_EQ(item.ratio(), 1.001f);
    EXPECT_EQ(item.valueMarks().get(0), 0) << "the processing side marks nothing itself";

    item.tick(0.0f);
    EXPECT_EQ(item.valueMarks().get(0), 1);
    EXPECT_EQ(item.valueMarks().get(17), 1);
    item.valueMarks().fill(0);
    item.tick(0.0f);
    EXPECT_EQ(item.valueMarks().get(0), 0) << "no report since";
    item.update(true, 1.0f, 0.75f, 1.001f, 1.0f, 1.0f);
    item.tick(0.0f);
    EXPECT_EQ(item.valueMarks().get(0), 0) << "the same values are no report";
    item.update(true, 1.0f, 0.75f, 1.001f, std::numeric_limits<float>::quiet_NaN(), 1.0f);
    item.tick(0.0f);
    EXPECT_EQ(item.valueMarks().get(0), 1) << "a value that is not a number always counts as new";
}

#include "params/ShortLabel.h"

#include "params/BeginItem.h"
#include "params/PopupButtonItem.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ShortLabel, IsTheFirstLabelUpToItsFirstBar)
{
    FakeItemHost host;
    auto data = makeItemData();
    const struct {
        const char* label;
        const char* expected;
    } cases[] = {
        {"Keep it running|%s", "Keep it running"},
        {"Time schedule (example times: 'mon 10:30')|", "Time schedule (example times: 'mon 10:30')"},
        {"No value part", "No value part"},
        {"|%s", ""},
        {"One|two|three", "One"},
        {"", ""},
    };
    for (const auto& c : cases) {
        BeginItem item(&host, data.get(), 700, c.label);
        EXPECT_EQ(shortLabel(&item), c.expected) << c.label;
    }
    // A value item's caption is its label as written, not printed with its value.
    PopupButtonItem on(&host, data.get(), 600, true, 0, SettingsKey("Switch"), LabelPair("Section"), LabelPair("Switch"),
                       ItemLabels("Keep it running|%s"), false);
    EXPECT_EQ(shortLabel(&on), "Keep it running");
    EXPECT_EQ(shortLabel(nullptr), "");
}

// The model's typed look-ups: an item is found only as the layout it has.

#include "params/DecItem.h"
#include "params/FloatItem.h"
#include "params/Int64Item.h"
#include "params/NumericItem.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"
#include "tests/params/TestIntItem.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ItemHost, TypedLookUpsFindAnItemOnlyAsItsOwnLayout)
{
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    Int64Item count(&host, data.get(), 100, TYPE_INT, 0, 10, 10, 3, SettingsKey(), LabelPair(), LabelPair(),
                    ItemLabels("Count|%d"));
    DecItem perLine(&host, data.get(), 101, 2, 4, SettingsKey(), LabelPair(), LabelPair(), ItemLabels("Per line|%d"), 1);
    NumericItem zoom(&host, data.get(), 102, TYPE_FLOAT, 0, 2, 2, 1, 0, 1, SettingsKey(), LabelPair(), LabelPair(),
                     ItemLabels("Zoom|%f"), 1, false, false);
    FloatItem gain(&host, data.get(), 103, -10, 10, 20, 0, 0, 1, 0, 1, SettingsKey(), LabelPair(), LabelPair(),
                   ItemLabels("Gain|%f"));
    TestIntItem choice(&host, data.get(), 104, 1);
    for (SettingsItem* item : std::initializer_list<SettingsItem*> {&count, &perLine, &zoom, &gain, &choice})
        host.add(item);

    const struct {
        int32_t id;
        SettingsItem* asInt;
        SettingsItem* asFloat;
    } cases[] = {
        {100, &count, nullptr},
        {101, &perLine, nullptr},
        {102, nullptr, &zoom},
        {103, nullptr, &gain},
        {104, nullptr, nullptr}, // a choice is neither
        {105, nullptr, nullptr}, // no such item
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<SettingsItem*>(host.intItemById(c.id)), c.asInt) << c.id;
        EXPECT_EQ(static_cast<SettingsItem*>(host.floatItemById(c.id)), c.asFloat) << c.id;
    }
}

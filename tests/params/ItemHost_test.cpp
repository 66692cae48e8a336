// The model's typed look-ups: an item is found only as the layout it has.

#include "params/DecItem.h"
#include "params/FloatItem.h"
#include "params/Int64Item.h"
#include "params/NumericItem.h"
#include "params/StringItem.h"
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
    DecItem perLine(&host, data.get(), 101, 2, 4, SettingsKey(), LabelPair(), LabelPair(), ItemLabels("Per line|%d"));
    NumericItem zoom(&host, data.get(), 102, TYPE_FLOAT, 0, 2, 2, 1, 0, 1, SettingsKey(), LabelPair(), LabelPair(),
                     ItemLabels("Zoom|%f"), 1, false, false);
    FloatItem gain(&host, data.get(), 103, -10, 10, 20, 0, 0, 1, 0, 1, SettingsKey(), LabelPair(), LabelPair(),
                   ItemLabels("Gain|%f"));
    TestIntItem choice(&host, data.get(), 104, 1);
    StringItem source(&host, data.get(), 106, 16, "preset", SettingsKey(), LabelPair(), LabelPair(),
                      ItemLabels("Source|%s"));
    for (SettingsItem* item : std::initializer_list<SettingsItem*> {&count, &perLine, &zoom, &gain, &choice, &source})
        host.add(item);

    const struct {
        int32_t id;
        SettingsItem* asInt;
        SettingsItem* asFloat;
        SettingsItem* asList;
    } cases[] = {
        {100, &count, nullptr, nullptr},
        {101, &perLine, nullptr, nullptr},
        {102, nullptr, &zoom, nullptr},
        {103, nullptr, &gain, nullptr},
        {104, nullptr, nullptr, nullptr}, // a choice is none of them
        {105, nullptr, nullptr, nullptr}, // no such item
        {106, nullptr, nullptr, &source}, // a text is a list item only
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<SettingsItem*>(host.intItemById(c.id)), c.asInt) << c.id;
        EXPECT_EQ(static_cast<SettingsItem*>(host.floatItemById(c.id)), c.asFloat) << c.id;
        EXPECT_EQ(static_cast<SettingsItem*>(host.listItemById(c.id)), c.asList) << c.id;
    }
}

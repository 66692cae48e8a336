#include "params/StringItem.h"
#include "params/TextItem.h"
#include "params/TextValueItem.h"
#include "params/ValueItem.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>

namespace {

// A text item that gives the value items' own operations but not the two text ones.
struct WithoutTextOperations : TextValueItem {
    using TextValueItem::TextValueItem;
    char* labelWithValue(int, int, const std::string&) override { return nullptr; }
    bool kindMatches() const override { return true; }
    std::string valueForText(int, const char* text) override { return text; }
    std::string valueFromBarPosition(int, float) override { return {}; }
};

// The same with its own comparison and store.
struct WithTextOperations : WithoutTextOperations {
    using WithoutTextOperations::WithoutTextOperations;
    bool valuesEqual(const std::string& a, const std::string& b) const override { return a == b; }
    void storeValue(std::string& place, const std::string& value) override { place = value; }
};

} // namespace

TEST(TextValueItem, LeavesComparisonAndStoreToTheConcreteItem)
{
    EXPECT_TRUE(std::is_abstract_v<WithoutTextOperations>) << "no text item without its own valuesEqual and storeValue";
    EXPECT_FALSE(std::is_abstract_v<WithTextOperations>);
}

// The four value places are pointers, empty after construction; a string item and a text item
// point them at four text buffers of their own, one per place.
TEST(TextValueItem, ValuePlacesAreEmptyUntilTheConcreteItemPointsThemAtItsBuffers)
{
    FakeItemHost host;
    auto data = makeItemData();
    const int32_t kinds[] = {KIND_CURRENT, KIND_FACTORY_DEFAULT, KIND_PRESET, KIND_LAST_LOADED};
    WithTextOperations bare(&host, data.get(), 1, TYPE_STRING, ItemLabels("T|%s"), SettingsKey("K"), LabelPair("S"),
                            LabelPair("N"));
    for (int32_t kind : kinds)
        EXPECT_EQ(bare.valuePlace(kind), nullptr) << kind;

    StringItem text(&host, data.get(), 2, 16, "abc", SettingsKey("K"), LabelPair("S"), LabelPair("N"),
                    ItemLabels("T|%s"));
    TextItem readout(&host, data.get(), 3, TYPE_DISPLAYTEXT, 16, "xyz", ItemLabels("R|%s"));
    for (const TextValueItem* item : {static_cast<const TextValueItem*>(&text), static_cast<const TextValueItem*>(&readout)}) {
        std::set<const std::string*> places;
        for (int32_t kind : kinds) {
            ASSERT_NE(item->valuePlace(kind), nullptr) << kind;
            EXPECT_EQ(item->valuePlace(kind), &item->valueByKind(kind)) << kind;
            places.insert(item->valuePlace(kind));
        }
        EXPECT_EQ(places.size(), 4u) << "one buffer per place";
    }
    EXPECT_EQ(text.valueByKind(KIND_LAST_LOADED), "abc");
    EXPECT_EQ(readout.current(), "xyz");
}

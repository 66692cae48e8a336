#include "params/TextValueItem.h"

#include <gtest/gtest.h>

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

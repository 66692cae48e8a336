#include "settings/PresetListItem.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

namespace {

// A presets list whose label 0 the test sets, as a translation could give it.
class RelabelledList : public PresetListItem {
public:
    RelabelledList(ItemHost* model, ItemData* itemData, const char* initialText)
        : PresetListItem(model, itemData, initialText)
    {
    }
    void relabel(const char* label) { copyLabel(displayLabels_[0], label); }
};

} // namespace

// The caption is label 0 as shown (formatted with the current name), up to and including its
// first '|', or whole without one.
TEST(PresetListItemTest, TheCaptionLengthIsTheLabelUpToItsFirstBar)
{
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    const struct {
        const char* label;
        int32_t length;
    } cases[] = {
        {"Presets|Preset: %s", 8},  // the list's own label
        {"Name %s|x", 10},          // formatted with the current name "Rock"
        {"A|B|", 2},                // a character after the first '|'
        {"Name|", 5},               // nothing after '|': up to it
        {"Now %s|", 9},             // formatted with the current name, to its '|'
        {"Preset name", 11},        // no '|': the whole label
        {"Now %s", 8},              // formatted with the current name, whole
    };
    for (const auto& c : cases) {
        RelabelledList list(&host, data.get(), "Rock");
        list.relabel(c.label);
        EXPECT_EQ(list.labelPartLength(3), c.length) << c.label;
    }
}

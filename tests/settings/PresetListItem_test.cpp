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

// With a value format after the '|' the caption is label 0 as shown, up to and including its
// '|'; without one, the label formatted with an empty name, to its '|' or whole, plus the longest
// name (64).
TEST(PresetListItemTest, TheCaptionLengthHoldsTheLongestNameWhenTheLabelHasNoValueFormat)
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
        {"Name|", 5 + 64},          // nothing after '|': up to it, and room for a name
        {"Now %s|", 5 + 64},        // formatted with an empty name, to its '|'
        {"Preset name", 11 + 64},   // no '|': the whole label
        {"Now %s", 4 + 64},         // formatted with an empty name, whole
    };
    for (const auto& c : cases) {
        RelabelledList list(&host, data.get(), "Rock");
        list.relabel(c.label);
        EXPECT_EQ(list.labelPartLength(3), c.length) << c.label;
        EXPECT_TRUE(list.isActionEnum()) << "the presets list starts an action";
    }
}

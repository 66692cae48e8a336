#include "params/DecItem.h"
#include "params/ScopeItem.h"
#include "params/WidgetKind.h"
#include "settings/ItemStates.h"
#include "tests/settings/TreeFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ItemStatesTest : public ::testing::Test {
protected:
    TreeTestModel model;
    std::unique_ptr<ItemData> data = std::make_unique<ItemData>();

    std::unique_ptr<DecItem> number(int32_t value)
    {
        return std::make_unique<DecItem>(&model, data.get(), 500, 6, value, SettingsKey("n"), LabelPair("S"),
                                         LabelPair("N"), ItemLabels("N|%d"));
    }
    std::unique_ptr<ScopeItem> scope(float window, ScopeItem* followed = nullptr)
    {
        return std::make_unique<ScopeItem>(&model, data.get(), 2612, TYPE_WAVE, nullptr, nullptr, followed, 0, window,
                                           0, 0, SettingsKey(), LabelPair(), LabelPair());
    }
};

} // namespace

TEST_F(ItemStatesTest, OnAndOffReadTheEnabledFlagAndTheLowByte)
{
    const struct {
        int32_t value;
        bool enabled;
        bool on;
        bool off;
    } cases[] = {
        {1, true, true, false},
        {1, false, false, false},   // a disabled item is never on, and not "enabled and off" either
        {256, true, false, true},   // the low byte is 0
        {257, true, true, false},
        {0, true, false, true},
        {0, false, false, false},
    };
    for (const auto& c : cases) {
        auto item = number(c.value);
        item->setEnabled(c.enabled);
        EXPECT_EQ(isEnabledAndOn(item.get()), c.on) << c.value << " enabled " << c.enabled;
        EXPECT_EQ(isEnabledAndOff(item.get()), c.off) << c.value << " enabled " << c.enabled;
        EXPECT_EQ(SettingsItem::currentInt(item.get()), c.value);
    }
    EXPECT_FALSE(isEnabledAndOn(nullptr));
    EXPECT_FALSE(isEnabledAndOff(nullptr));
    EXPECT_EQ(SettingsItem::currentInt(nullptr), 0);
}

TEST_F(ItemStatesTest, EffectivelyOffReadsTheEndOfTheLinkChain)
{
    EXPECT_FLOAT_EQ(kEffectivelyOffLimit, 0.0025025f);
    const struct {
        float window;
        bool off;
    } cases[] = {{0.0025f, true}, {0.0025025f, true}, {0.0026f, false}, {0.05f, false}};
    for (const auto& c : cases) {
        auto alone = scope(c.window);
        EXPECT_EQ(isEffectivelyOff(alone.get()), c.off) << "an item without a link reads its own value " << c.window;
    }

    auto end = scope(0.0025f);
    auto middle = scope(0.5f, end.get());
    auto first = scope(0.5f, middle.get());
    EXPECT_TRUE(isEffectivelyOff(first.get())) << "the last item of the chain decides";
    end->setValue(0.2f);
    EXPECT_FALSE(isEffectivelyOff(first.get()));
    EXPECT_FLOAT_EQ(SettingsItem::currentFloat(first.get()), 0.5f);

    EXPECT_TRUE(isEffectivelyOff(number(0).get()));
    EXPECT_FALSE(isEffectivelyOff(number(1).get()));
    EXPECT_TRUE(isEffectivelyOff(nullptr));
}

TEST_F(ItemStatesTest, ShownAndVisibleTogether)
{
    auto item = number(0);
    setShownAndVisible(item.get(), false);
    EXPECT_FALSE(item->shown());
    EXPECT_FALSE(item->visible());
    setShownAndVisible(item.get(), true);
    EXPECT_TRUE(item->shown());
    EXPECT_TRUE(item->visible());
    setShownAndVisible(nullptr, true);
}

TEST_F(ItemStatesTest, WarningItemsAreTheTwoWarningKinds)
{
    for (auto [kind, warning] : {std::pair<int32_t, bool>{TYPE_WARNING, true}, {TYPE_WARNINGMINI, true}, {TYPE_QUESTION, false},
                                 {TYPE_BOOL, false}, {54, false}, {1000, false}}) {
        SettingsItem item(&model, data.get(), 14461, kind, ItemLabels("Help"));
        EXPECT_EQ(is_warning_item(&item), warning) << kind;
    }
    EXPECT_FALSE(is_warning_item(nullptr));
}

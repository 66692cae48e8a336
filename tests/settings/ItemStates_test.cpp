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
        EXPECT_EQ(item->isEnabledAndOn(), c.on) << c.value << " enabled " << c.enabled;
        EXPECT_EQ(isEnabledAndOff(item.get()), c.off) << c.value << " enabled " << c.enabled;
        EXPECT_EQ(SettingsItem::currentInt(item.get()), c.value);
    }
    // An item without a value of its own reads 0: enabled, it is off.
    SettingsItem plain(&model, data.get(), 10707, TYPE_SUBLEVEL, ItemLabels("Page"));
    EXPECT_FALSE(plain.isEnabledAndOn());
    EXPECT_TRUE(isEnabledAndOff(&plain));
    EXPECT_FALSE(isEnabledAndOff(nullptr));
    EXPECT_EQ(SettingsItem::currentInt(nullptr), 0);
}

TEST_F(ItemStatesTest, EffectivelyOffReadsTheEndOfTheLinkChain)
{
    EXPECT_FLOAT_EQ(SettingsItem::kEffectivelyOffLimit, 0.0025025f);
    const struct {
        float window;
        bool off;
    } cases[] = {{0.0025f, true}, {0.0025025f, true}, {0.0026f, false}, {0.05f, false}};
    for (const auto& c : cases) {
        auto alone = scope(c.window);
        EXPECT_EQ(alone->followLink(), nullptr);
        EXPECT_EQ(alone->isEffectivelyOff(), c.off) << "an item without a link reads its own value " << c.window;
    }

    // The follow link is the base item's: a scope that follows another links to it, and the
    // walk goes from link to link to the item that follows none.
    auto end = scope(0.0025f);
    auto middle = scope(0.5f, end.get());
    auto first = scope(0.5f, middle.get());
    EXPECT_EQ(first->followLink(), middle.get());
    EXPECT_EQ(middle->followLink(), end.get());
    EXPECT_EQ(end->followLink(), nullptr);
    EXPECT_TRUE(first->isEffectivelyOff()) << "the last item of the chain decides";
    EXPECT_TRUE(middle->isEffectivelyOff());
    end->setValue(0.2f);
    EXPECT_FALSE(first->isEffectivelyOff());
    EXPECT_FLOAT_EQ(SettingsItem::currentFloat(first.get()), 0.5f);
    // A follower's own value below the limit does not count while the end of its chain is on.
    auto low = scope(0.001f, end.get());
    EXPECT_FALSE(low->isEffectivelyOff());

    auto zero = number(0);
    auto one = number(1);
    EXPECT_EQ(zero->followLink(), nullptr);
    EXPECT_TRUE(zero->isEffectivelyOff());
    EXPECT_FALSE(one->isEffectivelyOff());
}

TEST_F(ItemStatesTest, ShownAndVisibleTogether)
{
    auto item = number(0);
    item->setShownAndVisible(false);
    EXPECT_FALSE(item->shown());
    EXPECT_FALSE(item->visible());
    item->setShownAndVisible(true);
    EXPECT_TRUE(item->shown());
    EXPECT_TRUE(item->visible());
    // The page membership goes through setShown, which leaves it alone while it follows the
    // enabled state; the visible flag changes all the same.
    item->setShownFollowsEnabled(true);
    item->setShownAndVisible(false);
    EXPECT_TRUE(item->shown());
    EXPECT_FALSE(item->visible());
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

#include "params/ItemBinding.h"

#include "tests/params/FakeItemHost.h"
#include "tests/params/FakeWidget.h"
#include "tests/params/TestIntItem.h"

#include <gtest/gtest.h>

namespace {

class ItemBindingTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    TestIntItem item{&host, data.get(), 400, 0};
};

// An item that wants per-frame ticks.
class TickingItem : public TestIntItem {
public:
    using TestIntItem::TestIntItem;
    bool wantsTicks() const override { return true; }
};

} // namespace

TEST_F(ItemBindingTest, RegistrationCountsTheItemOnce)
{
    FakeWidget w1, w2;
    ItemBinding b1(&item, &w1);
    ItemBinding b2(&item, &w2);
    EXPECT_TRUE(item.bound());
    EXPECT_EQ(host.boundCount, 1);
    EXPECT_EQ(item.valueObservers().size(), 2u);
    EXPECT_EQ(item.stateObservers().size(), 2u);
    EXPECT_EQ(w1.binding, &b1);
    EXPECT_TRUE(host.pending.empty()); // construction queues nothing
}

TEST_F(ItemBindingTest, EveryWidgetGetsOneUpdatePerFrameWhateverTheNumberOfChanges)
{
    FakeWidget w[4];
    ItemBinding b0(&item, &w[0]), b1(&item, &w[1]), b2(&item, &w[2]), b3(&item, &w[3]);
    item.setValue(1);
    item.setValue(2);
    item.setValue(3);
    host.runChangePass();
    for (auto& widget : w)
        EXPECT_EQ(widget.count("update"), 1);
    host.runChangePass();
    EXPECT_EQ(w[0].count("update"), 1);
}

TEST_F(ItemBindingTest, ChangePassOrderIsVisibilityEnabledOptionsValueActive)
{
    FakeWidget w;
    ItemBinding b(&item, &w);
    w.calls.clear();
    item.setVisible(false);
    item.setEnabled(false);
    item.setValue(5);
    item.setControlEnabled(false);
    host.runChangePass();
    EXPECT_EQ(w.calls, (std::vector<std::string>{"hide", "children", "update", "disable"}));
    EXPECT_FALSE(item.queued());
}

TEST_F(ItemBindingTest, SecondItemEnabledStateReachesTheWidgetButNotItsValue)
{
    TestIntItem second(&host, data.get(), 401, 0);
    FakeWidget w;
    ItemBinding b(&item, &w, &second);
    w.calls.clear();
    second.setValue(3);
    host.runChangePass();
    EXPECT_EQ(w.count("update"), 0);
    EXPECT_EQ(w.count("children"), 0);
    second.setEnabled(false);
    host.runChangePass();
    EXPECT_EQ(w.count("children"), 1);
}

TEST_F(ItemBindingTest, RefreshBeforeTheFirstChangePassConsumesSlotZeroMarks)
{
    item.markDirty(-1, true);
    item.setVisible(false);
    item.setVisible(true);
    FakeWidget early;
    ItemBinding b1(&item, &early);
    b1.refresh();
    EXPECT_TRUE(b1.refreshed());
    EXPECT_EQ(item.valueMarks().get(0), 0);
    EXPECT_EQ(item.visibilityMarks().get(0), 0);
    EXPECT_EQ(item.valueMarks().get(5), 1); // other slots keep theirs
    EXPECT_EQ(early.calls, (std::vector<std::string>{"show", "options", "update", "children", "enable"}));

    host.passStarted = true;
    item.markDirty(-1, true);
    FakeWidget late;
    ItemBinding b2(&item, &late);
    b2.refresh();
    EXPECT_EQ(item.valueMarks().get(0), 1); // left for the change pass
}

TEST_F(ItemBindingTest, RefreshHidesWidgetOfAnItemNotShownInSlotZero)
{
    item.setOverrideVisible(false);
    FakeWidget w;
    ItemBinding b(&item, &w);
    b.refresh();
    EXPECT_TRUE(w.hidden);
}

TEST_F(ItemBindingTest, ShownWidgetsAreCounted)
{
    TickingItem meter(&host, data.get(), 402, 0);
    FakeWidget w1, w2;
    ItemBinding b1(&meter, &w1);
    ItemBinding b2(&meter, &w2);
    EXPECT_EQ(host.ticks.size(), 1u); // put on the tick list once
    b1.setWidgetShown(true);
    b2.setWidgetShown(true);
    b2.setWidgetShown(true);
    EXPECT_EQ(meter.shownWidgetCount(), 2);
    b1.setWidgetShown(false);
    EXPECT_EQ(meter.shownWidgetCount(), 1);
    b2.setWidgetShown(false);
    EXPECT_EQ(meter.shownWidgetCount(), 0);
}

TEST_F(ItemBindingTest, DestroyedBindingLeavesTheItemsLists)
{
    auto w = std::make_unique<FakeWidget>();
    {
        ItemBinding b(&item, w.get());
        EXPECT_EQ(item.valueObservers().size(), 1u);
    }
    EXPECT_TRUE(item.valueObservers().empty());
    EXPECT_TRUE(item.stateObservers().empty());
    item.setValue(2);
    host.runChangePass(); // must not reach the destroyed binding
    EXPECT_TRUE(w->calls.empty());
}

TEST_F(ItemBindingTest, HelpPopupGetsTheCaptionAndTheHelpText)
{
    class HelpBox : public SettingsItem {
    public:
        using SettingsItem::SettingsItem;
        std::string title, text;
        void setTitle(const char* t) override { title = t; }
        void setText(const char* t) override { text = t; }
    } box(&host, data.get(), 14461, 35, ItemLabels("|"));
    host.add(&box);
    host.helpTexts[400] = "What this does.";
    box.setShown(false);
    box.setVisible(false);
    item.openHelpPopup();
    EXPECT_EQ(box.title, "Value");
    EXPECT_EQ(box.text, "What this does.");
    EXPECT_TRUE(box.visible());
}

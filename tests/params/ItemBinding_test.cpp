#include "params/ItemBinding.h"
#include "params/NoticeItem.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"
#include "tests/params/FakeWidget.h"
#include "tests/params/TestIntItem.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

class ItemBindingTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    TestIntItem item{&host, data.get(), 400, 0};

    // The item as the first refresh of its page leaves it, before anything binds it.
    void SetUp() override { openInEverySlot(item); }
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

// Binding leaves the item's change marks as they are and queues nothing, whether the item is
// shown or hidden, marked or not: the widget's own refresh brings it in line.
TEST_F(ItemBindingTest, ConstructionTouchesNoMarkAndQueuesNothing)
{
    for (const bool visible : {true, false}) {
        for (const bool marked : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "visible " << visible << ", marked " << marked);
            FakeItemHost fresh;
            TestIntItem one(&fresh, data.get(), 402, 0);
            one.setVisible(visible);
            if (marked)
                one.markDirty(-1, true);
            fresh.pending.clear();
            const auto marks = [&one] {
                return std::vector<int>{one.valueMarks().get(0), one.visibilityMarks().get(0),
                                        one.enabledMarks().get(0), one.valueMarks().get(5)};
            };
            const std::vector<int> before = marks();
            FakeWidget w;
            ItemBinding b(&one, &w);
            EXPECT_TRUE(fresh.pending.empty());
            EXPECT_FALSE(one.queued());
            EXPECT_EQ(marks(), before);
        }
    }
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
    item.setHighlighted(false);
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

// A refresh takes the item's slot-0 marks only while the screen is being built (before the first
// change pass) and the model's GUI is not frozen; otherwise it leaves them to the change pass.
TEST_F(ItemBindingTest, RefreshLeavesTheMarksAloneWhileTheGuiIsFrozen)
{
    const struct {
        const char* what;
        bool passStarted;
        bool frozen;
        bool taken;
    } cases[] = {
        {"building", false, false, true},
        {"building, frozen", false, true, false},
        {"running", true, false, false},
        {"running, frozen", true, true, false},
    };
    for (const auto& c : cases) {
        host.passStarted = c.passStarted;
        host.frozen = c.frozen;
        item.markDirty(-1, true);
        FakeWidget w;
        ItemBinding b(&item, &w);
        b.refresh();
        EXPECT_TRUE(b.refreshed()) << c.what;
        EXPECT_EQ(item.valueMarks().get(0) == 0, c.taken) << c.what;
        EXPECT_EQ(item.valueMarks().get(5), 1) << c.what << ": other slots keep theirs";
        item.valueMarks().take(0);
    }
}

TEST_F(ItemBindingTest, RefreshHidesWidgetOfAnItemNotShownInSlotZero)
{
    item.setOverrideVisible(false);
    FakeWidget w;
    ItemBinding b(&item, &w);
    b.refresh();
    EXPECT_TRUE(w.hidden);
}

// The local screen's hide rule: visible and in slot 0; for a conditional (hide-at-default) item
// forced shown or enabled and off its default; and the shown-when-restricted flag set, for every
// item. A disabled item that is not conditional keeps its widget, with its disabled look.
TEST_F(ItemBindingTest, RefreshHidesTheWidgetByAvailability)
{
    struct Case {
        const char* what;
        bool enabled;
        bool conditional;
        bool forced;
        bool availableWhenChanged;
        bool changed;
        bool hidden;
    };
    const Case cases[] = {
        {"plain", true, false, false, true, false, false},
        {"plain, disabled", false, false, false, true, false, false},
        {"conditional, at default", true, true, false, true, false, true},
        {"conditional, changed", true, true, false, true, true, false},
        {"conditional, changed, disabled", false, true, false, true, true, true},
        {"conditional, forced, at default", true, true, true, true, false, false},
        {"conditional, forced, disabled", false, true, true, true, false, false},
        {"conditional, not available when changed, changed", true, true, false, false, true, true},
        {"conditional, not available when changed, forced", true, true, true, false, false, true},
        {"plain, not available when changed", true, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestIntItem subject(&host, data.get(), 410, 0);
        if (c.changed)
            subject.setValue(7);
        subject.setAvailableWhenChanged(c.availableWhenChanged);
        subject.setAvailability(c.conditional, c.forced);
        subject.setEnabled(c.enabled);
        FakeWidget w;
        ItemBinding b(&subject, &w);
        b.refresh();
        EXPECT_EQ(w.hidden, c.hidden);
        EXPECT_EQ(subject.isShownInSlot0(), !c.hidden);
    }
}

// An item whose shown-when-restricted flag is clear stays hidden through its changes and its
// availability; its widget follows the flag and the availability through the change pass.
TEST_F(ItemBindingTest, ChangePassFollowsTheAvailableWhenChangedFlag)
{
    TestIntItem subject(&host, data.get(), 411, 0);
    subject.setAvailableWhenChanged(false);
    subject.setAvailability(true, false);
    FakeWidget w;
    ItemBinding b(&subject, &w);
    b.refresh();
    host.runChangePass();
    ASSERT_TRUE(w.hidden);
    subject.setValue(7);
    host.runChangePass();
    EXPECT_TRUE(w.hidden);
    subject.setAvailableWhenChanged(true);
    host.runChangePass();
    EXPECT_FALSE(w.hidden);
    subject.setAvailableWhenChanged(false);
    host.runChangePass();
    EXPECT_TRUE(w.hidden);
    subject.setAvailability(false, false);
    host.runChangePass();
    EXPECT_TRUE(w.hidden) << "no longer conditional, but the flag is a condition of its own";
    subject.setAvailableWhenChanged(true);
    host.runChangePass();
    EXPECT_FALSE(w.hidden);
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
    // The menu entry's choice is handled whether or not a help box is there to show it.
    EXPECT_TRUE(item.showHelp());
    host.add(&box);
    host.helpTexts[400] = "What this does.";
    box.setShown(false);
    box.setVisible(false);
    EXPECT_TRUE(item.showHelp());
    EXPECT_EQ(box.title, "Value");
    EXPECT_EQ(box.text, "What this does.");
    EXPECT_TRUE(box.visible());
}

TEST_F(ItemBindingTest, HelpEntryOnlyForIdentifiersWithAHelpText)
{
    NoticeItem box(&host, data.get(), SettingsItem::kHelpBoxId, TYPE_QUESTION, nullptr, nullptr, nullptr, 0, 0);
    host.add(&box);
    host.helpTexts[0] = "Never offered.";
    host.helpTexts[14639] = "Never offered.";
    host.helpTexts[400] = "What this does.";
    struct Case {
        int32_t id;
        bool expectHelp;
    };
    for (const Case& c : {Case{0, false}, Case{14639, false}, Case{401, false}, Case{400, true}}) {
        SCOPED_TRACE(c.id);
        TestIntItem target(&host, data.get(), c.id, 0);
        FakeWidget w;
        ItemBinding b(&target, &w);
        int registrations = 0;
        int32_t kind = -1;
        std::function<void()> openHelp;
        const bool attached = b.attachHelpText([&](int32_t k, std::function<void()> f) {
            ++registrations;
            kind = k;
            openHelp = std::move(f);
        });
        EXPECT_EQ(attached, c.expectHelp);
        EXPECT_EQ(registrations, c.expectHelp ? 1 : 0);
        if (c.expectHelp) {
            EXPECT_EQ(kind, ItemBinding::kHelpTooltipKind);
            ASSERT_TRUE(openHelp);
            openHelp();
            EXPECT_EQ(box.message(), "What this does.");
            EXPECT_TRUE(box.visible());
        }
    }
}

TEST_F(ItemBindingTest, EveryOpeningOfTheHelpPopupReachesItsWidgetWithTheNewTexts)
{
    NoticeItem box(&host, data.get(), SettingsItem::kHelpBoxId, TYPE_WARNING, nullptr, "Help",
                   "Information about the requested setting should appear here", 400, 300);
    host.add(&box);
    FakeWidget popup;
    ItemBinding shown(&box, &popup);
    host.helpTexts[400] = "What this does.";
    host.helpTexts[401] = "What the other one does.";
    TestIntItem other(&host, data.get(), 401, 0);
    struct Case {
        SettingsItem* item;
        const char* text;
    };
    for (const Case& c : {Case{&item, "What this does."}, Case{&other, "What the other one does."},
                          Case{&item, "What this does."}}) {
        popup.calls.clear();
        EXPECT_TRUE(c.item->showHelp());
        host.runChangePass();
        EXPECT_EQ(box.message(), c.text);
        EXPECT_EQ(popup.count("update"), 1) << "the popup was not told of the texts of " << c.item->id();
    }
    // The same texts again change nothing the popup shows.
    box.setTitle(box.title().c_str());
    box.setText(box.message().c_str());
    popup.calls.clear();
    host.runChangePass();
    EXPECT_EQ(popup.count("update"), 0);
}

TEST_F(ItemBindingTest, HelpEntryReservesRoomInTheHelpPopupAhead)
{
    NoticeItem box(&host, data.get(), SettingsItem::kHelpBoxId, TYPE_QUESTION, nullptr, nullptr, nullptr, 0, 0);
    host.add(&box);
    // Longer than the popup reserves ahead: the reservation stops at 8192, the text is shown whole.
    const std::string longHelp(9000, 'h');
    host.helpTexts[400] = longHelp;
    FakeWidget w;
    ItemBinding b(&item, &w);
    ASSERT_TRUE(b.attachHelpText(nullptr));
    EXPECT_GE(box.maxTextLength(), 8192);
    EXPECT_GE(box.title().capacity(), static_cast<std::size_t>(item.labelPartLength(0)));
    EXPECT_EQ(box.message(), ""); // only room, no text yet
    EXPECT_TRUE(item.showHelp());
    EXPECT_EQ(box.message(), longHelp);
}

TEST_F(ItemBindingTest, ALiveItemWhoseTickRegistrationTimedOutRegistersAtTheNextChangePass)
{
    TickingItem live(&host, data.get(), 401, 0);
    host.tickTimesOut = true;
    FakeWidget w;
    ItemBinding b(&live, &w);
    EXPECT_TRUE(host.ticks.empty());
    EXPECT_FALSE(live.tickListed());
    ASSERT_EQ(host.pending.size(), 1u) << "queued so that the next pass asks again";
    host.runChangePass(); // still busy: queued once more
    EXPECT_TRUE(host.ticks.empty());
    ASSERT_EQ(host.pending.size(), 1u);
    host.tickTimesOut = false;
    host.runChangePass();
    ASSERT_EQ(host.ticks.size(), 1u);
    EXPECT_EQ(host.ticks[0], &live);
    EXPECT_TRUE(live.tickListed());
    FakeWidget w2;
    ItemBinding b2(&live, &w2);
    host.runChangePass();
    EXPECT_EQ(host.ticks.size(), 1u) << "listed once";
}

TEST_F(ItemBindingTest, HelpDelegateIsTheItemsHelpPopupFromConstruction)
{
    NoticeItem box(&host, data.get(), SettingsItem::kHelpBoxId, TYPE_QUESTION, nullptr, nullptr, nullptr, 0, 0);
    host.add(&box);
    host.helpTexts[400] = "What this does.";
    FakeWidget w;
    ItemBinding b(&item, &w);
    static_assert(std::is_base_of_v<Delegate, ItemBinding::HelpDelegate>, "the tooltip runs it as a delegate");
    EXPECT_EQ(b.helpDelegate().object(), &item);
    EXPECT_EQ(b.helpDelegate().memberWithoutArgument(), &SettingsItem::showHelp);
    box.setVisible(false);
    EXPECT_TRUE(b.helpDelegate().invoke(nullptr));
    EXPECT_EQ(box.message(), "What this does.");
    EXPECT_TRUE(box.visible());
}

// The widgets of the second item hear of its change from a refresh, which takes the second
// item's mark whether it takes the item's own marks (the screen being built) or leaves them to
// the change pass; that pass then tells none of them a second time.
TEST_F(ItemBindingTest, RefreshTellsTheSecondItemsWidgetsOfItsChange)
{
    const struct {
        const char* what;
        bool passStarted;
        bool frozen;
    } cases[] = {
        {"building", false, false},
        {"building, frozen", false, true},
        {"running", true, false},
        {"running, frozen", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.passStarted = c.passStarted;
        host.frozen = c.frozen;
        TestIntItem second(&host, data.get(), 401, 0);
        FakeWidget secondsOwn;
        ItemBinding shown(&second, &secondsOwn);
        second.setEnabled(false);
        FakeWidget w;
        ItemBinding b(&item, &w, &second);
        secondsOwn.calls.clear();
        b.refresh();
        EXPECT_EQ(secondsOwn.count("children"), 1);
        EXPECT_EQ(w.count("children"), 2) << "its own look, then as a widget of the second item";
        EXPECT_EQ(second.enabledMarks().get(0), 0) << "the refresh takes the second item's mark";
        host.runChangePass();
        EXPECT_EQ(secondsOwn.count("children"), 1) << "the pass tells the second item's widgets nothing more";
        EXPECT_EQ(w.count("children"), 2);
    }
}

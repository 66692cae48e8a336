// Panels that stack their children: a switch panel takes the size of the page it shows (a panel
// of state icons the size of its largest icon), and a
// freely placed child (a value menu, a drop-down list, a legend) keeps its position, gets the
// panel's room up to its preferred size and is kept inside the panel by its scroll offset.

#include "gui/host/RegionSet.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/IconSwitch.h"
#include "gui/toolkit/PanelWidget.h"
#include "gui/toolkit/SwitchPanel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A leaf with a minimum size that takes whatever room it is given beyond it.
class Block : public Widget {
public:
    Block(Size least, Size most) : least_(least), most_(most) { setSizePolicy(4, 4); }
    Size minimumSize() const override { return least_; }
    Size maximumSize() const override { return most_; }
    Size preferredSize() const override { return most_; }

private:
    Size least_;
    Size most_;
};

// A root that counts as shown, as the screen does.
class ShownPanel : public PanelWidget {
public:
    ShownPanel() { effectivelyHidden_ = false; }
    bool isEffectivelyHidden() const override { return hidden_; }
};

// A leaf that counts the dismiss messages it gets.
class Dismissable : public Block {
public:
    Dismissable() : Block(Size {10, 10}, Size {10, 10}) { subscribeMessage(EVENT_ESCAPE, &onEscape_); }
    ~Dismissable() override { subscribeMessage(EVENT_ESCAPE, nullptr); }
    int dismissed = 0;

private:
    CallbackDelegate onEscape_ {[this](HostWindow*) {
        ++dismissed;
        return true;
    }};
};

// A switch panel that notes, each time it hears its children changed, whether the last was hidden.
class WatchedSwitch : public SwitchPanel {
public:
    using SwitchPanel::SwitchPanel;
    void childrenChanged() override
    {
        if (!children().empty())
            hiddenOnArrival.push_back(children().back()->forcedHidden());
        SwitchPanel::childrenChanged();
    }
    std::vector<bool> hiddenOnArrival;
};

Size leastOf(const Widget& w)
{
    return w.measuredMinimum();
}

} // namespace

TEST(PanelWidget, APlainSwitchPanelTakesTheSizeOfTheChildItShows)
{
    // The page registry's form: children added one by one, no page list.
    ShownPanel root;
    SwitchPanel pages;
    Block small(Size {40, 20}, Size {40, 20});
    Block large(Size {300, 200}, Size {300, 200});
    root.addChild(&pages);
    pages.addChild(&small);
    pages.addChild(&large);
    root.resize(Size {0, 0}, false);
    EXPECT_EQ(pages.mainChild(), &small);
    EXPECT_EQ(leastOf(pages), (Size {40, 20})) << "a hidden page does not size the panel";

    pages.setCurrent(&large);
    root.resize(Size {0, 0}, false);
    EXPECT_EQ(pages.mainChild(), &large);
    EXPECT_EQ(leastOf(pages), (Size {300, 200}));
    EXPECT_EQ(leastOf(root), (Size {300, 200})) << "the change reaches the panel's parent";

    pages.setCurrent(&small);
    root.resize(Size {0, 0}, false);
    EXPECT_EQ(leastOf(pages), (Size {40, 20})) << "back on the small page the panel shrinks again";
    EXPECT_EQ(leastOf(root), (Size {40, 20}));

    root.removeAllChildren();
    pages.removeAllChildren();
}

TEST(PanelWidget, APanelThatKeepsNoneShowsNoChildUnaskedAndOnlyOneThatKeepsOneRefusesNone)
{
    struct Case {
        const char* name;
        SwitchPanel::Keep keep;
        bool firstShown;
        bool keepsAChild; // asked for none, it goes on showing its child
    };
    for (const Case c : {Case {"keep one", SwitchPanel::Keep::One, true, true},
                         Case {"show the first", SwitchPanel::Keep::First, true, false},
                         Case {"keep none", SwitchPanel::Keep::None, false, false}}) {
        SCOPED_TRACE(c.name);
        ShownPanel root;
        SwitchPanel pages(SwitchPanel::Form::Plain, c.keep);
        root.addChild(&pages);
        Block a(Size {40, 20}, Size {40, 20});
        Block b(Size {30, 10}, Size {30, 10});
        pages.addChild(&a);
        pages.addChild(&b);
        EXPECT_EQ(pages.current(), c.firstShown ? &a : nullptr);
        EXPECT_EQ(pages.mainChild(), c.firstShown ? &a : nullptr);
        EXPECT_EQ(a.forcedHidden(), !c.firstShown);
        EXPECT_TRUE(b.forcedHidden()) << "a later child waits to be shown";

        pages.setCurrent(&b);
        pages.setCurrent(nullptr);
        EXPECT_EQ(pages.current(), c.keepsAChild ? &b : nullptr) << "only a panel that keeps one refuses none";
        EXPECT_EQ(b.forcedHidden(), !c.keepsAChild);
        root.removeAllChildren();
        pages.removeAllChildren();
    }
}

TEST(PanelWidget, APagedSwitchPanelWithoutAPageTakesNoRoomWhateverItShows)
{
    // A paged panel sizes itself by its pages alone: a plain child it shows does not count.
    enum class Way { BuiltPaged, PagesAllLeft, Plain };
    const struct {
        Way way;
        Size least;
        Size most;
    } cases[] = {
        {Way::BuiltPaged, {0, 0}, {0, 0}},
        {Way::PagesAllLeft, {0, 0}, {0, 0}},
        {Way::Plain, {40, 20}, {40, 20}},
    };
    for (const auto& c : cases) {
        ShownPanel root;
        SwitchPanel pages(c.way == Way::BuiltPaged ? SwitchPanel::Form::Paged : SwitchPanel::Form::Plain);
        root.addChild(&pages);
        Block child(Size {40, 20}, Size {40, 20});
        if (c.way == Way::PagesAllLeft) {
            Block page(Size {50, 50}, Size {50, 50});
            pages.addPage(&page);
            pages.removeChild(&page);
        }
        pages.addChild(&child);
        pages.setCurrent(&child);
        ASSERT_EQ(pages.mainChild(), &child) << static_cast<int>(c.way);
        ASSERT_TRUE(pages.pages().empty());
        root.resize(Size {0, 0}, false);
        EXPECT_EQ(leastOf(pages), c.least) << static_cast<int>(c.way);
        EXPECT_EQ(pages.measuredPreferred(), c.most) << static_cast<int>(c.way);
        root.removeAllChildren();
        pages.removeAllChildren();
    }
}

TEST(PanelWidget, AnIconSwitchIsAsLargeAsItsLargestGlyphWhicheverItShows)
{
    // Collapsed and expanded chevrons differ in width; a tree row must not move when one turns.
    RegionSet regions;
    ShownPanel root;
    IconSwitch chevrons(regions, 14, 0xF078, 14, 0xF054);
    root.addChild(&chevrons);
    const Size down = chevrons.iconA().drawableSize();
    const Size right = chevrons.iconB().drawableSize();
    ASSERT_NE(down.width, right.width) << "the two glyphs must differ for this check";
    const Size largest {std::max(down.width, right.width), std::max(down.height, right.height)};
    root.resize(Size {0, 0}, false);
    EXPECT_EQ(leastOf(chevrons), largest) << "showing the right chevron";
    ASSERT_TRUE(chevrons.setCurrentIndex(1));
    root.resize(Size {0, 0}, false);
    EXPECT_EQ(leastOf(chevrons), largest) << "showing the down chevron";
    EXPECT_EQ(chevrons.measuredPreferred(), largest);
    root.removeAllChildren();
}

TEST(PanelWidget, SetCurrentIndexRefusesAnIndexOutOfRangeOrCurrentAndChangesNothing)
{
    // Two pages, page 0 shown: each call's answer, and what is shown and dismissed after it.
    const struct {
        int32_t index;
        bool answer;
        int32_t shown;
        int firstDismissed;
        int secondDismissed;
    } calls[] = {
        {2, false, 0, 0, 0}, {-1, false, 0, 0, 0}, {0, false, 0, 0, 0},
        {1, true, 1, 1, 0},  {1, false, 1, 1, 0},  {0, true, 0, 1, 1},
    };
    ShownPanel root;
    SwitchPanel pages;
    root.addChild(&pages);
    Dismissable first;
    Dismissable second;
    ASSERT_EQ(pages.addPage(&first), 0);
    ASSERT_EQ(pages.addPage(&second), 1);
    Dismissable* const shown[] = {&first, &second};
    for (const auto& c : calls) {
        EXPECT_EQ(pages.setCurrentIndex(c.index), c.answer) << c.index;
        EXPECT_EQ(pages.currentIndex(), c.shown) << c.index;
        EXPECT_EQ(pages.current(), shown[c.shown]) << c.index;
        EXPECT_EQ(first.dismissed, c.firstDismissed) << c.index;
        EXPECT_EQ(second.dismissed, c.secondDismissed) << c.index;
        EXPECT_FALSE(shown[c.shown]->forcedHidden()) << c.index;
        EXPECT_TRUE(shown[1 - c.shown]->forcedHidden()) << c.index;
    }
    root.removeAllChildren();
    pages.removeAllChildren();
}

TEST(PanelWidget, TheMainChildAloneSetsTheBoundsAndItsHidingCollapsesThePanel)
{
    ShownPanel root;
    PanelWidget panel;
    Block wide(Size {200, 10}, Size {0, 10});
    Block tall(Size {10, 100}, Size {10, 0});
    root.addChild(&panel);
    panel.addChild(&wide);
    panel.addChild(&tall);
    root.resize(Size {0, 0}, false);
    EXPECT_EQ(leastOf(panel), (Size {200, 100})) << "without a main child the largest of each side counts";
    EXPECT_EQ(panel.maximumSize(), (Size {200, 100}))
        << "a side without a limit (0) does not make the panel unbounded where another child has one";

    panel.setMainChild(&tall);
    root.resize(Size {0, 0}, false);
    EXPECT_EQ(leastOf(panel), (Size {10, 100}));
    EXPECT_FALSE(panel.isInvisible());
    tall.setHidden(true);
    EXPECT_TRUE(panel.isInvisible()) << "a hidden main child collapses the panel";
    tall.setHidden(false);
    panel.setMainChild(nullptr);
    root.resize(Size {0, 0}, false);
    EXPECT_EQ(leastOf(panel), (Size {200, 100}));

    root.removeAllChildren();
    panel.removeAllChildren();
}

TEST(PanelWidget, EveryShownChildButAFreelyPlacedOneIsStretchedOverThePanelAndSizesIt)
{
    // No main child: a floating child is laid out and counted like any other; a child that keeps
    // its own size (policy 0) is held at it by its own limits, not by the panel.
    ShownPanel root;
    Block floating(Size {50, 20}, Size {50, 20});
    floating.setFloating(true);
    Block small(Size {10, 10}, Size {10, 10});
    Block glyph(Size {6, 4}, Size {8, 6});
    glyph.setSizePolicy(0, 0);
    Block menu(Size {90, 70}, Size {90, 70});
    menu.setFreePlacement(true);
    Block gone(Size {300, 300}, Size {300, 300});
    gone.setHidden(true);
    for (Widget* child : {static_cast<Widget*>(&floating), static_cast<Widget*>(&small), static_cast<Widget*>(&glyph),
                          static_cast<Widget*>(&menu), static_cast<Widget*>(&gone)})
        root.addChild(child);
    root.resize(Size {400, 300}, false);

    EXPECT_EQ(leastOf(root), (Size {50, 20})) << "the floating child counts; the freely placed and hidden ones do not";
    EXPECT_EQ(root.maximumSize(), (Size {50, 20}));
    const struct {
        const char* name;
        const Widget* child;
        Size size;
    } cases[] = {
        {"floating", &floating, {400, 300}},
        {"plain", &small, {400, 300}},
        {"own size", &glyph, {8, 6}},
        {"freely placed", &menu, {90, 70}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.child->size(), c.size) << c.name;

    root.removeAllChildren();
}

TEST(PanelWidget, AFreelyPlacedChildKeepsItsPositionAndIsMovedBackInsideThePanel)
{
    ShownPanel root;
    Block filler(Size {0, 0}, Size {0, 0});
    root.addChild(&filler);
    // At most 120 x 80, at least 30 x 20.
    Block menu(Size {30, 20}, Size {120, 80});
    menu.setFreePlacement(true);
    root.addChild(&menu);
    // Nearly as wide as the panel; wider than the panel.
    Block wide(Size {30, 20}, Size {380, 80});
    wide.setFreePlacement(true);
    Block wider(Size {450, 20}, Size {450, 80});
    wider.setFreePlacement(true);
    const struct {
        Block* child;
        Point at;
        Size size;     // what the child is given
        Point shownAt; // where it stands in the panel
    } cases[] = {
        {&menu, {10, 10}, {120, 80}, {10, 10}},     // room enough: its preferred size where it was put
        {&menu, {-50, -5}, {120, 80}, {0, 0}},      // a negative position: the whole room, shown from the edge
        {&menu, {340, 250}, {120, 80}, {280, 220}}, // near the corner: its preferred size, moved back inside
        {&menu, {390, 290}, {120, 80}, {280, 220}}, // at the corner: likewise
        {&wide, {-50, 10}, {380, 80}, {0, 10}},     // nearly as wide as the panel, before its start
        {&wider, {100, 10}, {450, 80}, {0, 10}},    // wider than the panel: moved back to its start, no further
    };
    for (const auto& c : cases) {
        if (c.child->parent() != &root)
            root.addChild(c.child);
        c.child->setPosition(c.at);
        root.markDirty(2);
        root.resize(Size {400, 300}, false);
        EXPECT_EQ(c.child->position(), c.at) << "the position is kept: " << c.at.x << "," << c.at.y;
        EXPECT_EQ(c.child->size(), c.size) << c.at.x << "," << c.at.y;
        EXPECT_EQ(c.child->absolutePosition(), c.shownAt) << c.at.x << "," << c.at.y;
        if (c.child != &menu)
            root.removeChild(c.child);
    }
    // When the panel grows the menu comes back to its own place.
    root.resize(Size {800, 600}, false);
    EXPECT_EQ(menu.size(), (Size {120, 80}));
    EXPECT_EQ(menu.absolutePosition(), (Point {390, 290}));
    EXPECT_EQ(leastOf(root), (Size {0, 0})) << "a freely placed child does not size the panel";

    root.removeAllChildren();
}

TEST(PanelWidget, APageThatLeavesIsForgotten)
{
    ShownPanel root;
    SwitchPanel pages;
    root.addChild(&pages);
    Block kept(Size {10, 10}, Size {10, 10});
    {
        Block gone(Size {50, 50}, Size {50, 50});
        pages.addPage(&gone);
        pages.addPage(&kept);
        ASSERT_EQ(pages.mainChild(), &gone);
    }
    EXPECT_EQ(pages.mainChild(), nullptr) << "a destroyed page is not kept as the main child";
    EXPECT_EQ(pages.current(), nullptr);
    root.resize(Size {0, 0}, false);
    pages.setCurrent(&kept);
    EXPECT_EQ(pages.mainChild(), &kept);
    pages.removeChild(&kept);
    EXPECT_EQ(pages.mainChild(), nullptr) << "nor a removed one";
    EXPECT_EQ(pages.current(), nullptr);
    root.removeAllChildren();
}

TEST(PanelWidget, APageThatLeavesIsNoLongerListedAndTheOthersKeepTheirTurn)
{
    ShownPanel root;
    SwitchPanel pages;
    root.addChild(&pages);
    Block first(Size {10, 10}, Size {10, 10});
    Block last(Size {30, 30}, Size {30, 30});
    pages.addPage(&first);
    {
        Block gone(Size {50, 50}, Size {50, 50});
        pages.addPage(&gone);
        pages.addPage(&last);
        ASSERT_TRUE(pages.setCurrentIndex(2));
    }
    ASSERT_EQ(pages.pages().size(), 2u);
    EXPECT_EQ(pages.currentIndex(), 1) << "the shown page moves up with the pages after the one that left";
    EXPECT_EQ(pages.current(), &last);
    root.resize(Size {0, 0}, false);
    EXPECT_EQ(leastOf(pages), (Size {30, 30})) << "the page that left sizes nothing";
    ASSERT_TRUE(pages.setCurrentIndex(0));
    EXPECT_EQ(pages.current(), &first);
    pages.removeChild(&first);
    EXPECT_EQ(pages.current(), nullptr);
    EXPECT_TRUE(pages.setCurrentIndex(0)) << "the page now first can be shown";
    EXPECT_EQ(pages.current(), &last);
    root.removeAllChildren();
    pages.removeAllChildren();
}

TEST(PanelWidget, ASwitchPanelHearsOfEachNewChildBeforeItHidesIt)
{
    for (const SwitchPanel::Keep keep : {SwitchPanel::Keep::One, SwitchPanel::Keep::None}) {
        ShownPanel root;
        WatchedSwitch pages(SwitchPanel::Form::Plain, keep);
        root.addChild(&pages);
        Block a(Size {40, 20}, Size {40, 20});
        Block b(Size {30, 10}, Size {30, 10});
        for (Block* child : {&a, &b}) {
            pages.hiddenOnArrival.clear();
            pages.addChild(child);
            // The first word the panel hears is the arrival; hiding may tell it again.
            ASSERT_FALSE(pages.hiddenOnArrival.empty());
            EXPECT_FALSE(pages.hiddenOnArrival.front()) << (keep == SwitchPanel::Keep::One ? "keep one" : "keep none");
        }
        EXPECT_TRUE(b.forcedHidden());
        root.removeAllChildren();
        pages.removeAllChildren();
    }
}

TEST(PanelWidget, TheShownChildOfASwitchPanelIsItsMainChild)
{
    // One record of the shown child: whatever makes a child the main child makes it current.
    ShownPanel root;
    SwitchPanel pages;
    root.addChild(&pages);
    Block a(Size {40, 20}, Size {40, 20});
    Block b(Size {30, 10}, Size {30, 10});
    Block c(Size {20, 10}, Size {20, 10});
    pages.addChild(&a);
    pages.addChild(&b);
    pages.setMainChild(&b);
    EXPECT_EQ(pages.current(), &b);
    pages.PanelWidget::addChild(&c, true);
    EXPECT_EQ(pages.current(), &c);
    root.removeAllChildren();
    pages.removeAllChildren();
}

TEST(PanelWidget, OnlyTheChildThatGoesHearsItIsDismissed)
{
    const struct {
        const char* name;
        SwitchPanel::Keep keep;
        int to;             // 0 the first child, 1 the second, -1 null
        int firstDismissed; // messages the first child gets
        bool firstHidden;
        bool secondHidden;
    } cases[] = {
        {"to another child", SwitchPanel::Keep::One, 1, 1, true, false},
        {"to the current child", SwitchPanel::Keep::One, 0, 0, false, true},
        {"to none, keeping one", SwitchPanel::Keep::One, -1, 0, false, true},
        {"to none", SwitchPanel::Keep::None, -1, 1, true, true},
        {"to none, showing the first", SwitchPanel::Keep::First, -1, 1, true, true},
    };
    for (const auto& c : cases) {
        ShownPanel root;
        SwitchPanel pages(SwitchPanel::Form::Plain, c.keep);
        root.addChild(&pages);
        Dismissable first;
        Dismissable second;
        pages.addChild(&first);
        pages.addChild(&second);
        pages.setCurrent(&first);
        ASSERT_EQ(pages.current(), &first) << c.name;
        pages.setCurrent(c.to == 0 ? &first : c.to == 1 ? static_cast<Widget*>(&second) : nullptr);
        EXPECT_EQ(first.dismissed, c.firstDismissed) << c.name;
        EXPECT_EQ(second.dismissed, 0) << c.name;
        EXPECT_EQ(first.forcedHidden(), c.firstHidden) << c.name;
        EXPECT_EQ(second.forcedHidden(), c.secondHidden) << c.name;
        EXPECT_EQ(pages.mainChild(), pages.current()) << c.name;
        root.removeAllChildren();
        pages.removeAllChildren();
    }
}

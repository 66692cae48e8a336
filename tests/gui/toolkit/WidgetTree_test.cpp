// The child-list operations and when the parent hears of a change of its children; a widget as
// a user of a font face.

#include "gui/host/FontFace.h"
#include "gui/host/FontFile.h"
#include "gui/host/LayoutRegion.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/Widget.h"
#include "params/ItemBinding.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Counts how often it is told that its children changed.
class ChildCounter : public Widget {
public:
    void childrenChanged() override { ++calls; }
    int calls = 0;
};

// Records every child it is asked to remove, in order.
class RemovalRecorder : public Widget {
public:
    bool removeChild(Widget* child) override
    {
        asked.push_back(child);
        return Widget::removeChild(child);
    }
    std::vector<Widget*> asked;
};

} // namespace

// The child list of three: a widget that is not a child is refused and nothing moves; emptying
// the list asks for the last child first; bringing the last to the front takes nothing out, the
// first goes out and comes back on top.
TEST(WidgetTree, TheChildListOfThreeChangesOnlyAsItsOperationsSay)
{
    enum class Step { removeStranger, removeAll, bringLastToFront, bringFirstToFront };
    const struct {
        const char* what;
        Step step;
        std::vector<int> asked; // children asked for by removeChild: 0 a, 1 b, 2 c, 3 the stranger
        std::vector<int> order; // the child list afterwards
    } cases[] = {
        {"a widget that is not a child removed", Step::removeStranger, {3}, {0, 1, 2}},
        {"every child removed", Step::removeAll, {2, 1, 0}, {}},
        {"the last child brought to the front", Step::bringLastToFront, {}, {0, 1, 2}},
        {"the first child brought to the front", Step::bringFirstToFront, {0}, {1, 2, 0}},
    };
    for (const auto& c : cases) {
        RemovalRecorder parent;
        Widget other;
        Widget a, b, cc, stranger;
        Widget* const widgets[] = {&a, &b, &cc, &stranger};
        parent.addChild(&a);
        parent.addChild(&b);
        parent.addChild(&cc);
        other.addChild(&stranger);
        parent.asked.clear();
        switch (c.step) {
        case Step::removeStranger:
            EXPECT_FALSE(parent.removeChild(&stranger)) << c.what;
            break;
        case Step::removeAll:
            parent.removeAllChildren();
            break;
        case Step::bringLastToFront:
            EXPECT_TRUE(Widget::bringToFront(&cc, &parent)) << c.what;
            break;
        case Step::bringFirstToFront:
            EXPECT_TRUE(Widget::bringToFront(&a, &parent)) << c.what;
            break;
        }
        std::vector<Widget*> asked, order;
        for (int i : c.asked)
            asked.push_back(widgets[i]);
        for (int i : c.order)
            order.push_back(widgets[i]);
        EXPECT_EQ(parent.asked, asked) << c.what;
        EXPECT_EQ(parent.children(), order) << c.what;
        for (Widget* w : {&a, &b, &cc})
            EXPECT_EQ(w->parent(), order.empty() ? nullptr : &parent) << c.what;
        EXPECT_EQ(stranger.parent(), &other) << c.what;
        EXPECT_EQ(other.children(), std::vector<Widget*> {&stranger}) << c.what;
        parent.removeAllChildren();
        other.removeAllChildren();
    }
}

TEST(WidgetTree, AParentHearsOfAChildAddedOrMovedInButNotOfOneRemoved)
{
    enum class Step { add, remove, bringFirstToFront, bringLastToFront };
    const struct {
        const char* what;
        Step step;
        int calls;
    } cases[] = {
        // Re-parenting tells the new parent once, and the addition tells it again.
        {"a child added", Step::add, 2},
        {"a child removed", Step::remove, 0},
        {"the first child brought to the front", Step::bringFirstToFront, 2},
        {"the last child brought to the front", Step::bringLastToFront, 0},
    };
    for (const auto& c : cases) {
        ChildCounter parent;
        Widget a, b, extra;
        parent.addChild(&a);
        parent.addChild(&b);
        parent.calls = 0;
        switch (c.step) {
        case Step::add:
            parent.addChild(&extra);
            break;
        case Step::remove:
            EXPECT_TRUE(parent.removeChild(&a)) << c.what;
            break;
        case Step::bringFirstToFront:
            EXPECT_TRUE(Widget::bringToFront(&a, &parent)) << c.what;
            EXPECT_EQ(parent.children().back(), &a) << c.what;
            break;
        case Step::bringLastToFront:
            EXPECT_TRUE(Widget::bringToFront(&b, &parent)) << c.what;
            break;
        }
        EXPECT_EQ(parent.calls, c.calls) << c.what;
        parent.removeAllChildren();
    }
}

// The hooks the base leaves to subclasses do nothing: a laid-out widget under a parent keeps its
// layout and damage levels, its tree and its answers. No widget of the program overrides the
// layout hook, so only this test calls it.
TEST(WidgetTree, TheBaseHooksChangeNothing)
{
    const struct {
        const char* what;
        void (*call)(Widget&);
    } cases[] = {
        {"auxiliaryLayoutHook", [](Widget& w) { w.auxiliaryLayoutHook(); }},
        {"update", [](Widget& w) { w.update(); }},
        {"auxiliaryUpdate", [](Widget& w) { w.auxiliaryUpdate(); }},
        {"childrenChanged", [](Widget& w) { w.childrenChanged(); }},
        {"onMoved", [](Widget& w) { w.onMoved(); }},
        {"onContentMoved", [](Widget& w) { w.onContentMoved(); }},
        {"onRegionChanged", [](Widget& w) { w.onRegionChanged(); }},
        {"layoutChildren", [](Widget& w) { w.layoutChildren(true); }},
        {"placeChildren", [](Widget& w) { w.placeChildren(); }},
        {"arrangeChildren", [](Widget& w) { w.arrangeChildren(); }},
        {"setEnabled", [](Widget& w) { w.setEnabled(false); }},
        {"colourChanged", [](Widget& w) { w.colourChanged(true); }},
    };
    for (const auto& c : cases) {
        Widget parent, w, child;
        parent.addChild(&w);
        w.addChild(&child);
        w.setLayoutLevel(0);
        const int32_t damage = w.damageLevel();
        const Rect damaged = w.damageRect();
        c.call(w);
        EXPECT_EQ(w.layoutLevel(), 0) << c.what;
        EXPECT_EQ(w.damageLevel(), damage) << c.what;
        EXPECT_EQ(w.damageRect(), damaged) << c.what;
        EXPECT_EQ(w.parent(), &parent) << c.what;
        ASSERT_EQ(w.children().size(), 1u) << c.what;
        EXPECT_EQ(w.children()[0], &child) << c.what;
        EXPECT_EQ(w.stateWord(0), 0u) << c.what;
        EXPECT_FALSE(w.onContentChanged()) << c.what;
        EXPECT_EQ(w.decorationSize(), (Size {0, 0})) << c.what;
        w.removeAllChildren();
        parent.removeAllChildren();
    }
}

// Every widget can follow a font face: the base ignores the news, a widget that measures text
// overrides it, and the face tells either kind when it registers and after each size change.
TEST(WidgetTree, AnyWidgetRegistersWithAFontFaceAndHearsOfItsSizes)
{
    struct Measuring : Widget {
        int told = 0;
        void fontChanged() override { ++told; }
    } measuring;
    Widget plain;
    const FontFile file(0, "no-such-folder/", false);
    FontFace face(nullptr);
    face.addUser(&plain);
    face.addUser(&measuring);
    EXPECT_EQ(measuring.told, 1) << "told at once";
    face.setSize(file, 9.0f, 1.0f, 96.0f, 1.0f);
    EXPECT_EQ(measuring.told, 2);
    face.setSize(file, 9.0f, 1.0f, 96.0f, 1.0f); // nothing changed
    EXPECT_EQ(measuring.told, 2);
    face.removeUser(&measuring);
    face.removeUser(&plain);
    face.setSize(file, 10.0f, 1.0f, 96.0f, 1.0f);
    EXPECT_EQ(measuring.told, 2);
}

// A widget and its item binding each forget the other when it goes first: a control drops its
// binding in its destructor and then lets go of its children, and a child leaving re-measures the
// control, whose visibility step would otherwise tell the binding that went that it is shown.
TEST(WidgetTree, AWidgetAndItsBindingForgetEachOtherWhicheverGoesFirst)
{
    Widget parent;
    auto child = std::make_unique<Widget>();
    parent.addChild(child.get());
    auto binding = std::make_unique<ItemBinding>(nullptr, &parent);
    EXPECT_EQ(parent.binding(), binding.get());
    binding.reset();
    EXPECT_EQ(parent.binding(), nullptr);
    parent.setHidden(true);
    parent.removeChild(child.get());

    auto widget = std::make_unique<Widget>();
    ItemBinding kept(nullptr, widget.get());
    widget.reset();
    EXPECT_EQ(kept.widget(), nullptr);
}

// The region's layout parameter reaches its widgets both as a column width and as a size unit;
// a widget that leaves its region hears of the unit once more, with no region left.
TEST(WidgetTree, AWidgetHearsOfItsRegionsSizeUnitAndOfLeavingTheRegion)
{
    struct Listener : Widget {
        int widths = 0;
        std::vector<const LayoutRegion*> units;
        void regionWidthChanged() override { ++widths; }
        void regionUnitChanged() override { units.push_back(region()); }
    };
    RegionSet regions;
    LayoutRegion& scope = regions.region(RegionId::scope);
    Listener w;
    w.attachToRegion(&scope);
    w.units.clear();
    scope.setLayoutParam(40);
    EXPECT_EQ(w.widths, 1);
    EXPECT_EQ(w.units, (std::vector<const LayoutRegion*> {&scope}));
    w.detachFromRegion();
    EXPECT_EQ(w.units, (std::vector<const LayoutRegion*> {&scope, nullptr}));
}

// The box container's packing modes: how the length along the axis is shared among fixed and
// stretchable children, with the worked cases of the layout rules.

#include "gui/toolkit/BoxContainer.h"
#include "gui/host/WidgetStyle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// A child with fixed hints; policy 0 along the axis is fixed, anything else stretches.
class Probe : public Widget {
public:
    Probe(int32_t minimum, int32_t preferred, bool stretch) : min_(minimum), pref_(preferred)
    {
        setSizePolicy(stretch ? 3 : 0, 3);
    }
    Size minimumSize() const override { return Size {min_, 10}; }
    Size maximumSize() const override { return Size {pref_, 10}; }

private:
    int32_t min_, pref_;
};

struct Child {
    int32_t minimum, preferred;
    bool stretch;
};

// Lays a horizontal box of the children out in the length; the children's widths.
std::string layOut(int32_t packing, const std::vector<Child>& children, int32_t length)
{
    // A root box that is shown, holding the box under test.
    BoxContainer root(1);
    BoxContainer box(0);
    box.setPacking(packing);
    std::vector<std::unique_ptr<Probe>> probes;
    for (const Child& c : children) {
        probes.push_back(std::make_unique<Probe>(c.minimum, c.preferred, c.stretch));
        box.addChild(probes.back().get());
    }
    root.addChild(&box);
    root.setForcedShown(true);
    root.resize(Size {length, 10}, false);
    std::string widths;
    for (const auto& p : probes)
        widths += (widths.empty() ? "" : " ") + std::to_string(p->size().width);
    root.removeChild(&box);
    for (const auto& p : probes)
        box.removeChild(p.get());
    return widths;
}

} // namespace

TEST(BoxLayout, PackingModesShareTheLengthAsTheRulesSay)
{
    struct Case {
        int32_t packing;
        std::vector<Child> children;
        int32_t length;
        const char* widths;
    };
    const std::vector<Child> fixedFirst {{50, 50, false}, {10, 40, true}, {10, 40, true}};
    const Case cases[] = {
        // Mode 3 visits last to first: the last stretchable child absorbs the room.
        {3, fixedFirst, 200, "50 40 110"},
        {3, fixedFirst, 100, "50 10 40"},
        // Mode 1 visits first to last: the first stretchable child absorbs.
        {1, fixedFirst, 200, "50 110 40"},
        // A long list (hundreds or thousands of rows of 128 pixels) after a short child: the
        // share of the later child is taken exactly, far past what 32 bits hold multiplied.
        {1, {{0, 100, true}, {0, 60000, true}}, 60100, "100 60000"},
        {1, {{0, 100, true}, {0, 2560000, true}}, 2560100, "100 2560000"},
        {1, {{0, 100, true}, {0, 2560000, true}}, 1280050, "100 1279950"},
        // A later stretchable child's share is the single-precision quotient of the exact
        // product, rounded half away: 4126 x 4096 / 4159 = 4063.5 as a float, so 4064.
        {1, {{0, 100, true}, {0, 4126, true}, {0, 33, false}}, 4196, "100 4064 32"},
        // Mode 2: equal shares of what the fixed children leave, rounded, the last takes the rest.
        {2, {{0, 30, false}, {0, 0, true}, {0, 0, true}, {0, 0, true}}, 100, "30 23 24 23"},
        {2, {{30, 30, false}, {20, 20, false}}, 100, "30 20"},
        // Offered less than the fixed children's preferred lengths: they keep them. The box's
        // minimum counts them at those lengths, so it is given that much (100; 40 + 10 for the
        // last case, where the stretchable child takes the 10 left) and nothing runs past it.
        {2, {{10, 40, false}, {20, 60, false}}, 60, "40 60"},
        {2, {{10, 40, false}, {20, 60, false}}, 20, "40 60"},
        {2, {{10, 40, false}, {5, 5, true}}, 30, "40 10"},
        // Mode 0: in proportion to the preferred lengths.
        {0, {{10, 10, true}, {20, 20, true}, {15, 15, false}}, 75, "20 40 15"},
        {0, {{5, 10, true}, {5, 20, true}, {5, 15, false}}, 30, "7 13 10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layOut(c.packing, c.children, c.length), c.widths) << "mode " << c.packing << ", length " << c.length;
}

// The hints along the axis: sums in every packing but the equal one, which reports the largest
// child (fixed ones included) times the stretchable children, plus the fixed children's
// preferred lengths, for its minimum as for its preferred length.
TEST(BoxLayout, TheEqualPackingCountsFixedChildrenAtTheirPreferredLengthsInBothHints)
{
    const struct {
        int32_t packing;
        std::vector<Child> children;
        int32_t minimum, preferred;
    } cases[] = {
        {2, {{10, 40, false}, {5, 5, true}}, 50, 80},
        {2, {{10, 40, false}, {20, 60, false}}, 100, 100},
        {2, {{0, 30, false}, {4, 8, true}, {6, 7, true}}, 42, 90},
        {3, {{10, 40, false}, {5, 5, true}}, 15, 45},
    };
    for (const auto& c : cases) {
        BoxContainer root(1);
        BoxContainer box(0);
        box.setPacking(c.packing);
        std::vector<std::unique_ptr<Probe>> probes;
        for (const Child& child : c.children) {
            probes.push_back(std::make_unique<Probe>(child.minimum, child.preferred, child.stretch));
            box.addChild(probes.back().get());
        }
        root.addChild(&box);
        root.setForcedShown(true);
        root.resize(Size {200, 10}, false);
        EXPECT_EQ(box.minimumSize().width, c.minimum) << "mode " << c.packing << ", " << c.children.size() << " children";
        EXPECT_EQ(box.maximumSize().width, c.preferred) << "mode " << c.packing << ", " << c.children.size() << " children";
        root.removeChild(&box);
        for (const auto& p : probes)
            box.removeChild(p.get());
    }
}

namespace {

// A column that counts how often it measures its children.
class CountingColumn : public BoxContainer {
public:
    CountingColumn() : BoxContainer(1) {}
    void arrangeChildren() override
    {
        ++arranged;
        BoxContainer::arrangeChildren();
    }
    int arranged = 0;
};

} // namespace

// A box whose layout is held while many children come and go measures them once, at the
// release, and ends as the same box measured after every change: a list of thousands of rows
// is filled in time proportional to their number, not its square.
TEST(BoxLayout, HeldLayoutMeasuresOnceAtTheReleaseWithTheSameResult)
{
    constexpr int kChildren = 300;
    BoxContainer root(1);
    CountingColumn held;
    CountingColumn each;
    std::vector<std::unique_ptr<Probe>> probes;
    // The same children twice over, one set for each column.
    for (int i = 0; i < 2 * kChildren; ++i) {
        const int k = i % kChildren;
        probes.push_back(std::make_unique<Probe>(10 + k % 7, 20 + k % 5, k % 2 == 0));
    }
    root.addChild(&held);
    root.addChild(&each);
    root.setForcedShown(true);
    held.arranged = each.arranged = 0;

    held.holdLayout();
    held.holdLayout();
    for (int i = 0; i < kChildren; ++i)
        held.addChild(probes[static_cast<std::size_t>(i)].get());
    held.removeChild(probes[0].get());
    held.releaseLayout();
    EXPECT_EQ(held.arranged, 0) << "an inner release leaves the hold in place";
    held.releaseLayout();
    EXPECT_EQ(held.arranged, 1);
    for (int i = kChildren; i < 2 * kChildren; ++i)
        each.addChild(probes[static_cast<std::size_t>(i)].get());
    each.removeChild(probes[kChildren].get());
    EXPECT_GE(each.arranged, kChildren);

    EXPECT_EQ(held.shownChildCount(), kChildren - 1);
    EXPECT_EQ(held.measuredMinimum(), each.measuredMinimum());
    EXPECT_EQ(held.measuredPreferred(), each.measuredPreferred());
    held.releaseLayout();
    EXPECT_EQ(held.arranged, 1) << "a release without a hold does nothing";

    held.removeAllChildren();
    each.removeAllChildren();
    root.removeAllChildren();
}

namespace {

// A box that shows where its fields sit in the object, and one whose gap comes from its own
// spacing rather than from a region.
class OpenBox : public BoxContainer {
public:
    explicit OpenBox(int axis) : BoxContainer(axis) {}
    std::uintptr_t offsetOf(const void* field) const
    {
        return reinterpret_cast<std::uintptr_t>(field) - reinterpret_cast<std::uintptr_t>(this);
    }
    std::vector<std::uintptr_t> fieldOffsets() const
    {
        return {offsetOf(&axis_),          offsetOf(&reportedMinimum_), offsetOf(&reportedPreferred_),
                offsetOf(&packing_),       offsetOf(&layoutMinimum_),   offsetOf(&layoutPreferred_),
                offsetOf(&stretchCount_),  offsetOf(&fixedPreferredSum_)};
    }
    bool axisIsOneByte() const { return std::is_same_v<std::remove_cv_t<decltype(axis_)>, uint8_t>; }
};

class WideGapBox : public BoxContainer {
public:
    WideGapBox() : BoxContainer(0) {}
    int32_t spacing() const override { return 6; }
};

} // namespace

TEST(BoxLayout, KeepsItsFieldsInTheRecordsOrderWithAOneByteAxis)
{
    OpenBox box(1);
    const std::vector<std::uintptr_t> offsets = box.fieldOffsets();
    for (size_t i = 1; i < offsets.size(); ++i)
        EXPECT_LT(offsets[i - 1], offsets[i]) << "field " << i << " stands before field " << i - 1;
    EXPECT_TRUE(box.axisIsOneByte());
    EXPECT_EQ(box.axis(), 1);
    EXPECT_EQ(box.packing(), 3);
}

// A subclass's own spacing is the gap the box measures and places with.
TEST(BoxLayout, GapsComeFromTheBoxsOwnSpacing)
{
    BoxContainer root(1);
    WideGapBox box;
    Probe first(10, 10, false), second(20, 20, false), third(30, 30, false);
    box.addChild(&first);
    box.addChild(&second);
    box.addChild(&third);
    root.addChild(&box);
    root.setForcedShown(true);
    root.resize(Size {200, 10}, false);
    EXPECT_EQ(box.decorationSize(), (Size {12, 0}));
    EXPECT_EQ(box.measuredPreferred().width, 72);
    EXPECT_EQ(second.position().x, 16);
    EXPECT_EQ(third.position().x, 42);
    root.removeChild(&box);
    box.removeAllChildren();
}

// A region's spacing change asks each member to lay itself out again: a plain widget has nothing
// spaced and answers 0; a box answers 1 once it shows two children, which the gap lies between.
TEST(BoxSpacing, ASpacingChangeIsLaidOutOnlyWhereAGapIs)
{
    Probe plain(1, 1, false);
    EXPECT_FALSE(plain.requestLayout());
    BoxContainer root(1);
    BoxContainer box(0);
    Probe a(5, 5, false), b(5, 5, false);
    root.addChild(&box);
    root.setForcedShown(true);
    box.addChild(&a);
    root.resize(Size {40, 10}, false);
    EXPECT_FALSE(box.requestLayout()) << "one child, no gap";
    box.addChild(&b);
    root.resize(Size {40, 10}, false);
    EXPECT_TRUE(box.requestLayout());
    box.removeChild(&b);
    box.removeChild(&a);
    root.removeChild(&box);
}

namespace {

// A root that counts as shown, as the screen does.
class ShownRoot : public BoxContainer {
public:
    ShownRoot() : BoxContainer(1) { effectivelyHidden_ = false; }
    bool isEffectivelyHidden() const override { return hidden_; }
};

} // namespace

// With two or more shown children the box covers its whole rectangle, also where its children
// leave it empty, unless its look has a transparent fill; then, and with one shown child, it
// covers what its children cover. A hidden box covers nothing.
TEST(BoxLayout, CoversItsWholeRectangleWithTwoShownChildrenUnlessItsFillIsTransparent)
{
    struct Case {
        const char* name;
        bool transparentStyle;
        bool hideSecond;
        bool hideBox;
        Rect cover;
    };
    const Case cases[] = {
        {"two children, no style", false, false, false, Rect {0, 100, 0, 10}},
        {"two children, transparent fill", true, false, false, Rect {0, 50, 0, 10}},
        {"one shown child", false, true, false, Rect {0, 20, 0, 10}},
        {"hidden box", false, false, true, Rect {}},
    };
    for (const Case& c : cases) {
        WidgetStyle transparent;
        transparent.setColour(0xFF808080u, 0, 0, false);
        transparent.setAlpha(0.0f);
        ShownRoot root;
        BoxContainer box(0);
        box.setPacking(1);
        Probe first(20, 20, false);
        Probe second(30, 30, false);
        box.addChild(&first);
        box.addChild(&second);
        root.addChild(&box);
        if (c.transparentStyle)
            box.setStyle(&transparent);
        root.setForcedShown(true);
        root.resize(Size {100, 10}, false);
        if (c.hideSecond)
            second.forceHide();
        if (c.hideBox)
            box.forceHide();
        root.refreshCoveredAreas();
        EXPECT_EQ(box.coverRect(), c.cover) << c.name;
        box.clearStyle();
        root.removeAllChildren();
        box.removeAllChildren();
    }
}

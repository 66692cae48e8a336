// The fills of nested panels: a panel's fill shows wherever no opaque descendant paints over it
// (gaps, padding, frames, what a translucent child lets through, what a clipped or hidden child
// leaves), and a drawn frame never depends on what the surface held before.

#include "gui/host/ImageSurface.h"
#include "gui/host/LayoutRegion.h"
#include "gui/host/PixelOps.h"
#include "gui/host/WidgetStyle.h"
#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/PanelWidget.h"
#include "gui/toolkit/RegionWidget.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A root that counts as shown, as the screen does.
class ShownRoot : public BoxContainer {
public:
    explicit ShownRoot(int axis) : BoxContainer(axis) { effectivelyHidden_ = false; }
    bool isEffectivelyHidden() const override { return hidden_; }
};

// A leaf of a fixed size.
class Block : public Widget {
public:
    explicit Block(Size size) : size_(size) { setSizePolicy(0, 0); }
    Size minimumSize() const override { return size_; }
    Size maximumSize() const override { return size_; }

private:
    Size size_;
};

// A panel that counts the fills and frames it draws.
class CountingPanel : public BoxContainer {
public:
    explicit CountingPanel(int axis) : BoxContainer(axis) {}
    void fillBackground(ImageSurface& surface) override
    {
        ++fills;
        BoxContainer::fillBackground(surface);
    }
    void drawBackground(ImageSurface& surface) override
    {
        ++frames;
        BoxContainer::drawBackground(surface);
    }
    int fills = 0;
    int frames = 0;
};

// A leaf that records every damage rectangle it is asked to take.
class DamageProbe : public Block {
public:
    explicit DamageProbe(Size size) : Block(size) {}
    void addDamageRect(const Rect& r) override
    {
        asked.push_back(r);
        Block::addDamageRect(r);
    }
    std::vector<Rect> asked;
};

// A style of one fill colour and alpha (and frame colour).
std::unique_ptr<WidgetStyle> styleOf(uint32_t colour, float alpha = 1.0f)
{
    auto style = std::make_unique<WidgetStyle>();
    style->setColour(colour, 0, 0, false);
    style->setContentColour(0xFFE0E000u, 0, 0, false);
    style->setAlpha(alpha);
    return style;
}

class PanelFill : public ::testing::Test {
protected:
    static constexpr uint32_t kPanel = 0xFF203040u;
    static constexpr uint32_t kChild = 0xFF90A0B0u;
    static constexpr uint32_t kGrandchild = 0xFF10F010u;

    std::unique_ptr<WidgetStyle> panelStyle = styleOf(kPanel);
    std::unique_ptr<WidgetStyle> childStyle = styleOf(kChild);
    std::unique_ptr<WidgetStyle> grandchildStyle = styleOf(kGrandchild);
    std::unique_ptr<WidgetStyle> glassStyle = styleOf(0xFFFFFFFFu, 0.5f);
    LayoutRegion padded;
    ShownRoot root {1};
    std::vector<std::unique_ptr<Widget>> made;
    ImageSurface surface;

    void SetUp() override
    {
        padded.setPadding(Insets {4, 4, 4, 4});
        padded.setSpacing(Size {3, 3});
        root.setStyle(panelStyle.get());
        root.attachToRegion(&padded);
    }
    void TearDown() override
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (Widget* parent = (*it)->parent())
                parent->removeChild(it->get());
        root.removeAllChildren();
    }

    template <class T, class... Args>
    T& make(Widget& parent, WidgetStyle* style, Args&&... args)
    {
        made.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        T& w = static_cast<T&>(*made.back());
        w.setStyle(style);
        parent.addChild(&w);
        return w;
    }

    // Lays the root out at the size and draws it whole onto a surface that held `stale`.
    std::vector<uint32_t> drawOver(uint32_t stale, Size size = Size {80, 60})
    {
        root.setForcedShown(true);
        root.resize(size, false);
        root.refreshCoveredAreas();
        surface.resize(Size {size.width, size.height});
        surface.setClip(Rect {0, size.width, 0, size.height});
        surface.fillClip(stale);
        root.drawAt(surface, root.outerRect(), 3, true);
        return std::vector<uint32_t>(surface.pixels(), surface.pixels() + size.width * size.height);
    }
    uint32_t at(const std::vector<uint32_t>& frame, Point p) const
    {
        return frame[static_cast<size_t>(p.y * surface.width() + p.x)];
    }
    // A whole frame: what the surface held before leaves no trace.
    std::vector<uint32_t> drawWhole(Size size = Size {80, 60})
    {
        const std::vector<uint32_t> first = drawOver(0xFF00FFFFu, size);
        const std::vector<uint32_t> second = drawOver(0x80FF0000u, size);
        EXPECT_EQ(first, second) << "a pixel of the frame shows what the surface held before";
        return first;
    }
    static uint32_t over(uint32_t under, uint32_t colour)
    {
        fillRectBlend(&under, 1, Rect {0, 1, 0, 1}, Rect {0, 1, 0, 1}, colour);
        return under;
    }
};

} // namespace

TEST_F(PanelFill, OpaqueChildrenLeaveThePanelFillInPaddingAndGaps)
{
    Block& a = make<Block>(root, childStyle.get(), Size {72, 20});
    Block& b = make<Block>(root, childStyle.get(), Size {72, 20});
    const std::vector<uint32_t> frame = drawWhole();
    ASSERT_EQ(a.outerRect(), (Rect {4, 76, 4, 24}));
    ASSERT_EQ(b.outerRect(), (Rect {4, 76, 27, 47}));
    const uint32_t panel = root.fillColour();
    const uint32_t child = a.fillColour();
    const struct {
        Point p;
        uint32_t colour;
    } probes[] = {
        {{1, 1}, panel},   {{40, 2}, panel},   {{78, 30}, panel}, // padding
        {{40, 25}, panel}, {{40, 50}, panel},                     // the gap, below the children
        {{4, 4}, child},   {{75, 23}, child},  {{40, 30}, child},
    };
    for (const auto& probe : probes)
        EXPECT_EQ(at(frame, probe.p), probe.colour) << probe.p.x << "," << probe.p.y;
}

TEST_F(PanelFill, ChildrenThatTogetherCoverThePanelHideItsFillAndFrame)
{
    // No padding, no spacing: two children cover the panel between them, neither alone.
    LayoutRegion tight;
    root.attachToRegion(&tight);
    Block& a = make<Block>(root, childStyle.get(), Size {80, 30});
    Block& b = make<Block>(root, grandchildStyle.get(), Size {80, 30});
    const std::vector<uint32_t> frame = drawWhole();
    ASSERT_EQ(a.outerRect(), (Rect {0, 80, 0, 30}));
    ASSERT_EQ(b.outerRect(), (Rect {0, 80, 30, 60}));
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ(at(frame, Point {x, y}), y < 30 ? a.fillColour() : b.fillColour()) << x << "," << y;
    root.detachFromRegion();
}

TEST_F(PanelFill, TranslucentChildBlendsOverThePanelAndItsOpaqueChildStaysOpaque)
{
    BoxContainer& glass = make<BoxContainer>(root, glassStyle.get(), 1);
    glass.setSizePolicy(0, 0);
    glass.attachToRegion(&padded);
    Block& inner = make<Block>(glass, grandchildStyle.get(), Size {20, 10});
    const std::vector<uint32_t> frame = drawWhole();
    const Rect g = glass.outerRect();
    const Rect i = inner.outerRect();
    ASSERT_FALSE(g.empty());
    ASSERT_EQ(i, (Rect {g.left + 4, g.left + 24, g.top + 4, g.top + 14}));
    EXPECT_EQ(at(frame, Point {g.left, g.top}), over(root.fillColour(), glass.fillColour()));
    EXPECT_EQ(at(frame, Point {i.right, i.bottom}), over(root.fillColour(), glass.fillColour()));
    EXPECT_EQ(at(frame, Point {i.left, i.top}), inner.fillColour());
    EXPECT_EQ(at(frame, Point {1, 1}), root.fillColour());
}

TEST_F(PanelFill, ChildThatDrawsNothingInsideItsBandsLeavesThePanelFill)
{
    // A viewport without a style counts as opaque, yet never fills its area.
    RegionWidget& viewport = make<RegionWidget>(root, nullptr, nullptr);
    viewport.setFixedSize(Size {40, 30});
    ASSERT_TRUE(viewport.isOpaque());
    const std::vector<uint32_t> frame = drawWhole();
    const Rect v = viewport.outerRect();
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(at(frame, Point {v.left + 10, v.top + 10}), root.fillColour());
}

TEST_F(PanelFill, AViewportShadesItsBandsInItsFillColour)
{
    // A viewport whose style fills in one colour and draws its content in another.
    RegionWidget& viewport = make<RegionWidget>(root, childStyle.get(), childStyle.get());
    viewport.setFixedSize(Size {40, 30});
    viewport.ownRegion().setMargins(Insets {3, 4, 5, 6});
    const std::vector<uint32_t> frame = drawWhole();
    const Rect v = viewport.outerRect();
    ASSERT_FALSE(v.empty());
    ASSERT_NE(viewport.fillColour(), viewport.borderColour());
    // The bands as the shading draws them in the viewport's fill colour over the panel's fill.
    ImageSurface expected;
    expected.resize(Size {surface.width(), surface.height()});
    expected.setClip(v);
    expected.fillClip(root.fillColour());
    expected.fillFrameShaded(v, Rect {3, 4, 5, 6}, viewport.fillColour());
    for (int32_t y = v.top; y < v.bottom; ++y)
        for (int32_t x = v.left; x < v.right; ++x)
            ASSERT_EQ(at(frame, Point {x, y}), expected.pixels()[y * expected.width() + x]) << x << "," << y;
}

TEST_F(PanelFill, ChildClippedToThePanelContentAndHiddenChildCoverNothing)
{
    // The panel's content moved right by 20: its child is cut at the padding and the panel's
    // fill shows where the child was. A hidden child is not drawn.
    Block& child = make<Block>(root, childStyle.get(), Size {72, 20});
    Block& hidden = make<Block>(root, childStyle.get(), Size {72, 20});
    hidden.setHidden(true);
    drawWhole();
    root.setContentOffset(0, 20);
    root.refreshCoveredAreas();
    const std::vector<uint32_t> frame = drawWhole();
    ASSERT_EQ(child.outerRect(), (Rect {24, 76, 4, 24}));
    EXPECT_EQ(at(frame, Point {10, 10}), root.fillColour());
    EXPECT_EQ(at(frame, Point {77, 10}), root.fillColour());
    EXPECT_EQ(at(frame, Point {24, 10}), child.fillColour());
    EXPECT_EQ(at(frame, Point {75, 23}), child.fillColour());
    EXPECT_EQ(at(frame, Point {40, 30}), root.fillColour()) << "where the hidden child would be";
}

TEST_F(PanelFill, FrameOfAPanelShowsAroundAChildThatFillsItsContent)
{
    LayoutRegion framed;
    framed.setMargins(Insets {2, 2, 2, 2});
    BoxContainer& panel = make<BoxContainer>(root, childStyle.get(), 1);
    panel.setSizePolicy(0, 0);
    panel.attachToRegion(&framed);
    Block& inside = make<Block>(panel, grandchildStyle.get(), Size {30, 20});
    const std::vector<uint32_t> frame = drawWhole();
    ASSERT_EQ(panel.outerRect(), (Rect {4, 38, 4, 28}));
    ASSERT_EQ(inside.outerRect(), (Rect {6, 36, 6, 26}));
    EXPECT_EQ(at(frame, Point {4, 4}), panel.borderColour());
    EXPECT_EQ(at(frame, Point {37, 27}), panel.borderColour());
    EXPECT_EQ(at(frame, Point {6, 6}), inside.fillColour());
    EXPECT_EQ(at(frame, Point {35, 25}), inside.fillColour());
    panel.detachFromRegion();
}

// A panel drawn at full level fills and frames its area first, even where one opaque child
// covers all of it and paints over it afterwards.
TEST_F(PanelFill, APanelCoveredByOneOpaqueChildStillFillsAndFramesItsArea)
{
    LayoutRegion tight;
    CountingPanel& panel = make<CountingPanel>(root, childStyle.get(), 1);
    panel.setSizePolicy(0, 0);
    panel.attachToRegion(&tight);
    Block& inside = make<Block>(panel, grandchildStyle.get(), Size {30, 20});
    const std::vector<uint32_t> frame = drawWhole();
    ASSERT_EQ(inside.outerRect(), panel.outerRect());
    EXPECT_EQ(panel.fills, 2) << "one fill in each of the two whole frames";
    EXPECT_EQ(panel.frames, 2);
    EXPECT_EQ(at(frame, Point {10, 10}), inside.fillColour());
    panel.detachFromRegion();
}

// A widget's own damage rule hears every request, also one of which nothing lies in its area.
TEST_F(PanelFill, EveryDamageRequestReachesTheWidgetsOwnDamageRule)
{
    DamageProbe& probe = make<DamageProbe>(root, childStyle.get(), Size {20, 10});
    drawWhole();
    ASSERT_EQ(probe.outerRect(), (Rect {4, 24, 4, 14}));
    const struct {
        Rect request;
        Rect asked;
        int level;
    } cases[] = {
        {Rect {60, 70, 40, 50}, Rect {}, 0},
        {Rect {0, 10, 0, 10}, Rect {4, 10, 4, 10}, 3},
    };
    for (const auto& c : cases) {
        probe.clearDamage();
        probe.asked.clear();
        probe.addDamage(c.request, 3);
        ASSERT_EQ(probe.asked.size(), 1u) << c.request.left;
        EXPECT_EQ(probe.asked[0].empty(), c.asked.empty()) << c.request.left;
        if (!c.asked.empty()) {
            EXPECT_EQ(probe.asked[0], c.asked);
        }
        EXPECT_EQ(probe.damageLevel(), c.level) << c.request.left;
    }
}

TEST_F(PanelFill, RedrawOfADamagedAreaGivesTheWholeFramesPixels)
{
    BoxContainer& glass = make<BoxContainer>(root, glassStyle.get(), 1);
    glass.setSizePolicy(0, 0);
    glass.attachToRegion(&padded);
    make<Block>(glass, grandchildStyle.get(), Size {20, 10});
    make<Block>(root, childStyle.get(), Size {40, 12});
    const std::vector<uint32_t> whole = drawWhole();
    // Something else scribbles over the middle; the damaged area is drawn again.
    const Rect scribble {10, 70, 5, 40};
    surface.setClip(scribble);
    surface.fillClip(0xFFFF00FFu);
    surface.setClip(Rect {0, 80, 0, 60});
    root.clearDamage();
    root.invalidateRect(scribble, 3);
    root.drawDamage(surface);
    const std::vector<uint32_t> redrawn(surface.pixels(), surface.pixels() + 80 * 60);
    EXPECT_EQ(redrawn, whole);
}

// Two stacked siblings: the lower one's damage is drawn over by the upper one, whose own child
// has damage of its own elsewhere. Drawing the upper one over the lower one's area must leave
// that child's damage outside the area pending, so the frame still draws it.
class StackedDamage : public PanelFill {
protected:
    static constexpr uint32_t kMark = 0xFFF08020u;
    std::unique_ptr<WidgetStyle> markStyle = styleOf(kMark);
    PanelWidget& stack = make<PanelWidget>(root, panelStyle.get());
    Block& under = make<Block>(stack, childStyle.get(), Size {40, 20});
    BoxContainer& over = make<BoxContainer>(stack, grandchildStyle.get(), 1);
    Block& mark = make<Block>(over, markStyle.get(), Size {40, 20});
    // Both lie at (4, 4) to (44, 24): the lower block is damaged on the left, the upper one's
    // child on the right.
    const Rect left {4, 24, 4, 24};
    const Rect right {24, 44, 4, 24};

    void damageBoth()
    {
        root.clearDamage();
        mark.invalidateRect(right, 3);
        under.invalidateRect(left, 3);
    }
    // The widgets go before this fixture's own style, which the upper block's child still
    // names (the base's styles outlive the base's widgets by their order alone).
    void TearDown() override
    {
        PanelFill::TearDown();
        made.clear();
    }
};

TEST_F(StackedDamage, DrawingAnUpperSiblingOverAnAreaKeepsItsChildsDamageOutsideIt)
{
    drawWhole();
    ASSERT_EQ(mark.outerRect(), (Rect {4, 44, 4, 24}));
    damageBoth();
    EXPECT_FALSE(over.drawOver(surface, left));
    EXPECT_EQ(mark.damageLevel(), 3);
    EXPECT_EQ(mark.damageRect(), right);
}

TEST_F(StackedDamage, ALowerSiblingsRedrawLeavesNoStalePixelsInTheUpperOnesChild)
{
    const std::vector<uint32_t> whole = drawWhole();
    ASSERT_EQ(at(whole, Point {30, 10}), kMark);
    surface.setClip(Rect {4, 44, 4, 24});
    surface.fillClip(0xFFFF00FFu);
    surface.setClip(Rect {0, 80, 0, 60});
    damageBoth();
    root.drawDamage(surface);
    const std::vector<uint32_t> redrawn(surface.pixels(), surface.pixels() + 80 * 60);
    EXPECT_EQ(at(redrawn, Point {30, 10}), kMark);
    EXPECT_EQ(redrawn, whole);
    EXPECT_EQ(mark.damageLevel(), 0);
}

TEST_F(PanelFill, PanelWithManyChildrenStillShowsItsFillBetweenThem)
{
    // Forty children in a row leave more separate gaps than the fill tracks one by one.
    BoxContainer& row = make<BoxContainer>(root, childStyle.get(), 0);
    row.attachToRegion(&padded);
    std::vector<Block*> blocks;
    for (int i = 0; i < 40; ++i)
        blocks.push_back(&make<Block>(row, grandchildStyle.get(), Size {1, 10}));
    const std::vector<uint32_t> frame = drawWhole(Size {180, 30});
    ASSERT_EQ(blocks[0]->outerRect(), (Rect {8, 9, 8, 18}));
    ASSERT_EQ(blocks[1]->outerRect(), (Rect {12, 13, 8, 18}));
    EXPECT_EQ(at(frame, Point {10, 10}), row.fillColour());
    EXPECT_EQ(at(frame, Point {12, 10}), blocks[1]->fillColour());
    EXPECT_EQ(at(frame, Point {2, 2}), root.fillColour());
}

TEST(WidgetStyleChange, GivingAWidgetTheStyleItHasLeavesAndRejoinsItAndRecoloursOnceMore)
{
    struct CountingWidget : Widget {
        int recoloured = 0;
        void colourChanged(bool redraw) override { recoloured += redraw ? 1 : 0; }
    };
    std::unique_ptr<WidgetStyle> style = styleOf(0xFF336699u);
    CountingWidget w;
    w.setStyle(style.get());
    EXPECT_EQ(w.recoloured, 1);
    w.setStyle(style.get()); // left (told once) and joined again (told once more)
    EXPECT_EQ(w.recoloured, 3);
    EXPECT_EQ(style->members().size(), 1u);
    w.clearStyle();
    EXPECT_TRUE(style->members().empty());
}

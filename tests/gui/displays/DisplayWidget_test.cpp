// The display widget base over a renderer that records what it is asked: the repaint decision,
// the clipped draw, the content colour, the inactive look, the shown state and the content size.

#include "gui/displays/DisplayWidget.h"
#include "gui/displays/WidgetRenderer.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/BoxContainer.h"
#include "params/SettingsItem.h"
#include "params/WidgetKind.h"
#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace {

class RecordingRenderer : public WidgetRenderer {
public:
    using WidgetRenderer::WidgetRenderer;
    bool fresh = true;
    bool paintable = true;
    int paints = 0;
    std::vector<bool> shown;
    Point lastPosition {};
    Rect clipDuringPaint {};
    bool throwNext = false;

    bool invalidate() override { return fresh; }
    bool isVisible() const override { return paintable; }
    void setActive(bool s) override { shown.push_back(s); }

protected:
    void paint(Point position) override
    {
        ++paints;
        lastPosition = position;
        clipDuringPaint = drawContext()->clip();
        if (throwNext) {
            throwNext = false;
            throw std::runtime_error("paint failed");
        }
    }
};

// Counts its deletions and notes whether the widget that drew it was still in its parent then,
// that is, whether the widget base had not gone yet.
class CountingRenderer : public WidgetRenderer {
public:
    CountingRenderer(SettingsItem* item, int& deletions, bool& widgetStillPlaced, const Widget& parent,
                     const Widget* const& widget)
        : WidgetRenderer(item), deletions_(deletions), widgetStillPlaced_(widgetStillPlaced), parent_(parent),
          widget_(widget)
    {
    }
    ~CountingRenderer() override
    {
        ++deletions_;
        const auto& placed = parent_.children();
        widgetStillPlaced_ = std::find(placed.begin(), placed.end(), widget_) != placed.end();
    }

protected:
    void paint(Point position) override { (void)position; }

private:
    int& deletions_;
    bool& widgetStillPlaced_;
    const Widget& parent_;
    const Widget* const& widget_;
};

// A root that counts as shown, as the screen does.
class ShownRoot : public BoxContainer {
public:
    ShownRoot() : BoxContainer(1) { effectivelyHidden_ = false; }
    bool isEffectivelyHidden() const override { return hidden_; }
};

class DisplayWidgetTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    SettingsItem item {&host, data.get(), 10631, TYPE_DISPLAYONE, ItemLabels("|")};
    RegionSet regions;
    ColourTheme theme;
    GuiContext context {&regions, &theme, nullptr};
    RecordingRenderer renderer {&item};
    ShownRoot root;
    ImageSurface surface;

    void TearDown() override { root.removeAllChildren(); }
    // Lays the widget out at its place in the root, 120 x 40.
    void place(DisplayWidget& w)
    {
        root.addChild(&w);
        root.resize(Size {120, 40}, false);
        surface.resize(Size {200, 100});
    }
};

} // namespace

// The renderer base may always paint: it does not consult the visible field, which the renderers
// that go by it answer themselves.
TEST_F(DisplayWidgetTest, TheRendererBaseMayAlwaysPaint)
{
    struct PlainRenderer : WidgetRenderer {
        using WidgetRenderer::WidgetRenderer;
        void paint(Point) override {}
    } renderer(&item);
    EXPECT_TRUE(renderer.setVisible(false));
    EXPECT_FALSE(renderer.visible());
    EXPECT_TRUE(renderer.isVisible());
}

TEST_F(DisplayWidgetTest, AnUpdateRepaintsOnlyWhenTheRendererHasSomethingNewAndMayPaint)
{
    DisplayWidget w(context, &renderer);
    place(w);
    const struct {
        bool fresh, visible, repaint;
    } cases[] = {{false, true, false}, {true, false, false}, {false, false, false}, {true, true, true}};
    for (const auto& c : cases) {
        root.clearDamage();
        renderer.fresh = c.fresh;
        renderer.paintable = c.visible;
        w.update();
        EXPECT_EQ(w.damageLevel() >= 2, c.repaint) << c.fresh << c.visible;
        EXPECT_EQ(w.damageLevel() == 3, false) << "the content alone: level 2";
    }
}

TEST_F(DisplayWidgetTest, DrawingIsClippedToTheContentAndLeavesTheClipAsItFoundIt)
{
    DisplayWidget w(context, &renderer);
    place(w);
    const Rect content = w.childClipRect();
    ASSERT_FALSE(content.empty());

    surface.setClip(Rect {content.right + 5, content.right + 20, 0, 100});
    const Rect missing = surface.clip();
    w.draw(surface);
    EXPECT_EQ(renderer.paints, 0) << "a clip that misses the widget calls no renderer";
    EXPECT_EQ(surface.clip(), missing);

    surface.setClip(Rect {0, 200, 0, 100});
    w.draw(surface);
    EXPECT_EQ(renderer.paints, 1);
    EXPECT_EQ(renderer.clipDuringPaint, content);
    EXPECT_EQ(renderer.lastPosition, w.contentOrigin());
    EXPECT_EQ(surface.clip(), (Rect {0, 200, 0, 100}));
}

TEST_F(DisplayWidgetTest, ARendererThatThrowsLeavesTheClipAsItFoundIt)
{
    DisplayWidget w(context, &renderer);
    place(w);
    const Rect content = w.childClipRect();
    ASSERT_FALSE(content.empty());
    ASSERT_NE(content, (Rect {0, 200, 0, 100}));

    surface.setClip(Rect {0, 200, 0, 100});
    renderer.throwNext = true;
    EXPECT_THROW(w.draw(surface), std::runtime_error);
    EXPECT_EQ(renderer.clipDuringPaint, content);
    EXPECT_EQ(surface.clip(), (Rect {0, 200, 0, 100})) << "the next frame would stay inside the content box";
}

TEST_F(DisplayWidgetTest, LayoutHandsTheRendererTheContentSizeWithoutTheFrame)
{
    DisplayWidget w(context, &renderer);
    place(w);
    const Size outer = w.size();
    ASSERT_GT(outer.width, 2);
    // The display region draws a frame of one pixel on each side.
    EXPECT_EQ(renderer.size(), (Size {outer.width - 2, outer.height - 2}));
}

TEST_F(DisplayWidgetTest, TheAlphaOverrideReplacesTheStyleColoursAlpha)
{
    DisplayWidget w(context, &renderer);
    place(w);
    const uint32_t styled = w.contentColour();
    w.setAlphaOverride(128);
    EXPECT_EQ(w.contentColour(), (styled & 0x00FFFFFFu) | 0x80000000u);
    w.setAlphaOverride(255);
    EXPECT_EQ(w.contentColour(), styled);

    // With a transparent look and no frame, alpha 0 leaves nothing to show; with an opaque look
    // the fill shows.
    w.detachFromRegion();
    w.setStyle(context.style(DisplayWidget::kScaleStyle));
    w.setAlphaOverride(0);
    EXPECT_TRUE(w.isInvisible());
    w.setStyle(context.style(DisplayWidget::kDisplayStyle));
    EXPECT_FALSE(w.isInvisible());
}

TEST_F(DisplayWidgetTest, TheItemsEnabledStateSwitchesTheInactiveLookOnChangesOnly)
{
    DisplayWidget w(context, &renderer);
    place(w);
    const struct {
        bool enabled;
        bool repaint;
    } steps[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    for (const auto& s : steps) {
        root.clearDamage();
        item.setEnabled(s.enabled);
        w.childrenChanged();
        EXPECT_EQ(w.hasState(2), !s.enabled);
        EXPECT_EQ(renderer.visible(), s.enabled);
        EXPECT_EQ(w.damageLevel() == 3, s.repaint) << s.enabled;
    }
}

TEST_F(DisplayWidgetTest, EveryVisibilityPassTellsTheRendererItsState)
{
    DisplayWidget w(context, &renderer);
    place(w);
    ASSERT_FALSE(w.effectivelyHidden());
    w.setHidden(true);
    ASSERT_FALSE(renderer.shown.empty());
    EXPECT_FALSE(renderer.shown.back());
    w.setHidden(false);
    EXPECT_TRUE(renderer.shown.back());
    // A pass that changes nothing still tells it: a shown plot without its canvas asks again.
    renderer.shown.clear();
    w.updateVisibility();
    EXPECT_EQ(renderer.shown, std::vector<bool> {true});
}

TEST_F(DisplayWidgetTest, ATransparentDisplayWithoutARectangleYetIsStillLaidOutAndShown)
{
    // Before its first layout, and while hidden, the widget's rectangle is empty; that alone must
    // not count as nothing to show, or it would never be given a size again.
    DisplayWidget w(context, &renderer);
    w.detachFromRegion();
    w.setStyle(context.style(DisplayWidget::kScaleStyle));
    ASSERT_TRUE(w.outerRect().empty());
    root.addChild(&w);
    root.resize(Size {120, 40}, false);
    EXPECT_FALSE(w.hidden());
    EXPECT_EQ(w.size(), (Size {120, 40}));
    EXPECT_FALSE(w.outerRect().empty());

    w.setHidden(true);
    root.resize(Size {120, 40}, false);
    ASSERT_TRUE(w.outerRect().empty());
    w.setHidden(false);
    root.resize(Size {120, 40}, false);
    EXPECT_FALSE(w.hidden());
    EXPECT_FALSE(w.outerRect().empty());
}

// The base never owns the renderer it is given: one the test keeps survives the widget, and a
// display that keeps its renderer in a member (as the meter bars do) destroys it, once, before
// the widget base leaves its parent.
TEST_F(DisplayWidgetTest, TheRendererBelongsToTheDisplayClassAndGoesBeforeItsBase)
{
    EXPECT_FALSE((std::is_constructible_v<DisplayWidget, const GuiContext&, std::unique_ptr<WidgetRenderer>>))
        << "the base takes no renderer to own";
    // Keeps its renderer as the meter bars do: made before the base, held in a member.
    class OwningDisplay : public DisplayWidget {
    public:
        OwningDisplay(const GuiContext& context, std::unique_ptr<CountingRenderer> renderer)
            : DisplayWidget(context, renderer.get()), renderer_(std::move(renderer))
        {
        }

    private:
        std::unique_ptr<CountingRenderer> renderer_;
    };
    for (const bool displayOwns : {false, true}) {
        int deletions = 0;
        bool widgetStillPlaced = false;
        const Widget* placed = nullptr;
        auto made = std::make_unique<CountingRenderer>(&item, deletions, widgetStillPlaced, root, placed);
        CountingRenderer* drawn = made.get();
        std::unique_ptr<DisplayWidget> w = displayOwns ? std::make_unique<OwningDisplay>(context, std::move(made))
                                                       : std::make_unique<DisplayWidget>(context, drawn);
        placed = w.get();
        EXPECT_EQ(w->renderer(), drawn) << displayOwns;
        place(*w);
        w->draw(surface);
        EXPECT_EQ(deletions, 0) << displayOwns;

        w.reset();
        EXPECT_EQ(deletions, displayOwns ? 1 : 0) << displayOwns;
        if (displayOwns) {
            EXPECT_TRUE(widgetStillPlaced) << "the display's renderer goes first, then the widget base that leaves its parent";
        }
        EXPECT_TRUE(root.children().empty()) << displayOwns;
        made.reset();
        EXPECT_EQ(deletions, 1) << displayOwns << ": deleted once, by whoever owns it";
    }
}

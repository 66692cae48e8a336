// The curve editors: the point under the pointer and the drawing of points by a drag, the
// pointer read-out (frequency, set and effective values, the separation of the two labels), the
// multiband display's size, and bindings that leave their item when the widget goes.

#include "gui/displays/CurveAxis.h"
#include "gui/editors/MultibandCurve.h"
#include "gui/editors/MultibandCurveGraph.h"
#include "gui/editors/PeqCurveEditor.h"
#include "gui/editors/PeqCurveGraph.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/HostWindow.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/RegionSet.h"
#include "gui/host/WindowEvents.h"
#include "gui/toolkit/BoxContainer.h"
#include "params/MultibandCurveItem.h"
#include "params/PeqCurveItem.h"
#include "params/ResponseCurveSource.h"
#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

// A response that rises by 1 dB per point (the value past the end repeats the last).
class RampSource : public ResponseCurveSource {
public:
    bool update(float, int32_t, std::span<float> out, bool, int32_t) override
    {
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<float>(i + 1 < out.size() ? i : i - 1);
        return true;
    }
};

// A root that counts as shown, as the screen does.
class ShownRoot : public BoxContainer {
public:
    ShownRoot() : BoxContainer(1) { effectivelyHidden_ = false; }
    bool isEffectivelyHidden() const override { return hidden_; }
};

class CurveEditorsTest : public ::testing::Test {
protected:
    std::unique_ptr<PeqCurveItem> item(PeqCurveItem::Scale scale, ResponseCurveSource* source = nullptr)
    {
        return opened(std::make_unique<PeqCurveItem>(&host, data.get(), 565, SettingsKey(), LabelPair(), LabelPair(),
                                                     ItemLabels("EQ|"), scale, source));
    }

    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    RegionSet regions;
    ColourTheme theme;
    GuiContext context {&regions, &theme, nullptr};
};

} // namespace

// Outside the widget the index stops at the end points while the value follows the height on
// past the scale's edge.
TEST_F(CurveEditorsTest, PointUnderThePointer)
{
    auto bipolar = item(PeqCurveItem::Scale {.pointCount = 100, .range = 12});
    auto unipolar = item(PeqCurveItem::Scale {.pointCount = 100, .unipolar = true, .range = 12});
    const struct {
        const PeqCurveItem* item;
        float fx, fy;
        int32_t index;
        float value;
    } cases[] = {
        {bipolar.get(), 0.5f, 0.0f, 50, 12.0f},   {bipolar.get(), 1.0f, 0.5f, 99, 0.0f},
        {bipolar.get(), 0.0f, 1.0f, 0, -12.0f},   {unipolar.get(), 0.3f, 0.0f, 30, 12.0f},
        {unipolar.get(), 0.3f, 0.5f, 30, 6.0f},   {unipolar.get(), 0.3f, 1.0f, 30, 0.0f},
        {bipolar.get(), -0.2f, 1.7f, 0, -28.8f},  {bipolar.get(), 5.0f, -3.0f, 99, 84.0f},
        {unipolar.get(), 0.3f, 1.5f, 30, -6.0f},  {bipolar.get(), 1e9f, 0.5f, 99, 0.0f},
        {bipolar.get(), 0.005f, 0.25f, 1, 6.0f},
    };
    for (const auto& c : cases) {
        const PeqCurveEditor::Point2 p = PeqCurveEditor::pointAt(*c.item, c.fx, c.fy);
        EXPECT_EQ(p.index, c.index) << c.fx << ", " << c.fy;
        EXPECT_FLOAT_EQ(p.value, c.value) << c.fx << ", " << c.fy;
    }
}

TEST_F(CurveEditorsTest, ADragSetsEveryPointPassedOverInEitherDirection)
{
    for (bool backwards : {false, true}) {
        auto peq = item(PeqCurveItem::Scale {.pointCount = 100, .range = 12});
        for (int i = 0; i < 100; ++i)
            peq->setPoint(i, -5.0f, false, false);
        PeqCurveEditor::Point2 a {10, 0.0f}, b {14, 4.0f};
        if (backwards)
            std::swap(a, b);
        PeqCurveEditor::drawBetween(*peq, a, b);
        for (int i = 10; i <= 14; ++i)
            EXPECT_FLOAT_EQ(peq->pointValue(i), static_cast<float>(i - 10)) << i;
        EXPECT_EQ(peq->pointValue(9), -5.0f);
        EXPECT_EQ(peq->pointValue(15), -5.0f);
        PeqCurveEditor::drawBetween(*peq, {20, 3.0f}, {20, 7.0f});
        EXPECT_EQ(peq->pointValue(20), 7.0f) << "equal indices set that point alone";
    }
}

TEST_F(CurveEditorsTest, PointerReadoutFrequencyAndValues)
{
    RampSource ramp;
    auto peq = item(PeqCurveItem::Scale {.pointCount = 10, .range = 12}, &ramp);
    peq->setPoint(9, -3.5f, false, false);
    ASSERT_EQ(peq->updateCurve(), 2048);
    PeqCurveGraph graph(context, peq.get());
    const struct {
        int32_t x;
        const char* frequency;
        const char* set;
        const char* effective;
    } cases[] = {
        {0, "10 Hz", "Set value: +0.00 dB", "Effective value: +0.00 dB"},
        {200, "490 Hz", "Set value: +0.00 dB", nullptr},
        {400, "24000 Hz", "Set value: -3.50 dB", "Effective value: +2047.00 dB"},
    };
    for (const auto& c : cases) {
        graph.updatePointerReadout(true, Size {400, 100}, Point {0, 0}, c.x);
        EXPECT_EQ(graph.frequencyText(), c.frequency);
        EXPECT_EQ(graph.setValueBox().text(), c.set);
        if (c.effective != nullptr) {
            EXPECT_EQ(graph.effectiveValueBox().text(), c.effective);
        }
        EXPECT_FALSE(graph.forcedHidden());
        EXPECT_FALSE(graph.marker().forcedHidden());
    }
    graph.updatePointerReadout(false, Size {400, 100}, Point {0, 0}, 0);
    EXPECT_TRUE(graph.forcedHidden());
    EXPECT_TRUE(graph.marker().forcedHidden());
    EXPECT_TRUE(graph.setValueBox().label().forcedHidden());
    EXPECT_TRUE(graph.effectiveValueBox().bullet().forcedHidden());
    graph.updatePointerReadout(true, Size {0, 100}, Point {0, 0}, 0);
    EXPECT_EQ(graph.frequencyText(), "24000 Hz") << "an area of no width stands at its right edge";
}

// The escape message on the frequency label hides the whole read-out (label, marker, both value
// boxes) until the next update that shows it; the message is not taken, so others still see it.
TEST_F(CurveEditorsTest, EscapeOnTheLabelHidesTheReadoutUntilTheNextShownUpdate)
{
    RampSource ramp;
    auto peq = item(PeqCurveItem::Scale {.pointCount = 10, .range = 12}, &ramp);
    ASSERT_EQ(peq->updateCurve(), 2048);
    PeqCurveGraph graph(context, peq.get());
    graph.updatePointerReadout(true, Size {400, 100}, Point {0, 0}, 200);
    ASSERT_FALSE(graph.forcedHidden());
    EXPECT_FALSE(graph.sendMessage(EVENT_ESCAPE, nullptr));
    const Widget* parts[] = {&graph, &graph.marker(), &graph.setValueBox().label(), &graph.setValueBox().bullet(),
                             &graph.effectiveValueBox().label(), &graph.effectiveValueBox().bullet()};
    for (const Widget* w : parts)
        EXPECT_TRUE(w->forcedHidden());
    EXPECT_EQ(graph.frequencyText(), "490 Hz") << "hiding keeps the texts";
    graph.updatePointerReadout(true, Size {400, 100}, Point {0, 0}, 200);
    for (const Widget* w : parts)
        EXPECT_FALSE(w->forcedHidden());
}

// The marker lives in a region of its own, which every update gives the curve area's height and
// the label region's first margin as its width; a region without margins still leaves a marker
// of one pixel. It draws the theme's read-out marker look.
TEST_F(CurveEditorsTest, MarkerTakesItsRegionsSizeAndTheThemesMarkerLook)
{
    MultibandCurveItem bands(&host, data.get(), 2, ItemLabels("Bands|"));
    MultibandCurveGraph graph(context, &bands);
    const struct {
        int32_t labelMargin;
        Size area;
        Size marker;
    } cases[] = {
        {0, Size {400, 100}, Size {1, 100}},
        {0, Size {300, 60}, Size {1, 60}},
        {3, Size {300, 60}, Size {3, 60}},
        {3, Size {400, 100}, Size {3, 100}},
    };
    for (const auto& c : cases) {
        regions.region(RegionId::readout).setMargins(Insets {c.labelMargin, 0, 0, 0});
        graph.updatePointerReadout(true, c.area, Point {5, 7}, 50);
        EXPECT_EQ(graph.markerRegion().size(), c.marker) << c.labelMargin << " " << c.area.height;
        EXPECT_EQ(graph.marker().measuredPreferred(), c.marker) << c.labelMargin << " " << c.area.height;
        EXPECT_EQ(graph.marker().position(), (Point {50, 7}));
    }
    Widget probe;
    probe.setStyle(context.style(CurveEditor::kMarkerStyle));
    EXPECT_EQ(graph.marker().style(), context.style(CurveEditor::kMarkerStyle));
    EXPECT_EQ(graph.marker().fillColour(), probe.fillColour());
    EXPECT_EQ(probe.fillColour() >> 24, 0xFFu) << "the marker is drawn opaque";
    probe.clearStyle();
}

// The read-out lives outside the curve widget: a page that is left (the escape message sent down
// it, then hidden) reaches it only through the widget's own hiding.
TEST_F(CurveEditorsTest, HidingTheCurveWidgetHidesItsReadout)
{
    RampSource ramp;
    auto peq = item(PeqCurveItem::Scale {.pointCount = 10, .range = 12}, &ramp);
    ASSERT_EQ(peq->updateCurve(), 2048);
    PeqCurveEditor editor(context, peq.get());
    {
        ShownRoot page;
        page.addChild(&editor);
        editor.graph().updatePointerReadout(true, Size {400, 100}, Point {0, 0}, 200);
        page.sendMessage(EVENT_ESCAPE, nullptr);
        ASSERT_FALSE(editor.graph().forcedHidden()) << "the page's escape does not reach the overlay";
        page.forceHide();
        EXPECT_TRUE(editor.graph().forcedHidden());
        EXPECT_TRUE(editor.graph().marker().forcedHidden());
        page.removeChild(&editor);
    }
    MultibandCurveItem bands(&host, data.get(), 2, ItemLabels("Bands|"));
    MultibandCurve multiband(context, &bands);
    ShownRoot page;
    page.addChild(&multiband);
    multiband.graph().updatePointerReadout(true, Size {400, 100}, Point {0, 0}, 200);
    ASSERT_FALSE(multiband.graph().forcedHidden());
    page.forceHide();
    EXPECT_TRUE(multiband.graph().forcedHidden()) << "the multiband display's read-out";
    page.removeChild(&multiband);
}

TEST_F(CurveEditorsTest, EffectiveValueBetweenPointsAndBeyondTheResponse)
{
    RampSource ramp;
    auto peq = item(PeqCurveItem::Scale {.pointCount = 10, .inMilliseconds = true, .range = 12}, &ramp);
    peq->updateCurve();
    float e = -1.0f;
    // At 48 kHz point i lies at i x 24000 / 2047 Hz: 1000 Hz is point 85.3.
    ASSERT_TRUE(PeqCurveGraph::effectiveValue(*peq, CurveAxis::fraction(1000.0f), e));
    EXPECT_NEAR(e, 1000.0f * 2047.0f / 24000.0f, 0.05f);
    host.rate = 44100.0f;
    ASSERT_TRUE(PeqCurveGraph::effectiveValue(*peq, CurveAxis::fraction(23000.0f), e));
    EXPECT_EQ(e, 2047.0f) << "past half the sample rate the last point holds, nothing is read beyond it";
    PeqCurveGraph graph(context, peq.get());
    graph.updatePointerReadout(true, Size {400, 100}, Point {0, 0}, 0);
    EXPECT_EQ(graph.setValueBox().text(), "Set value: +0.0 ms");

    auto flat = item(PeqCurveItem::Scale {.pointCount = 10, .range = 12});
    EXPECT_FALSE(PeqCurveGraph::effectiveValue(*flat, 0.5f, e)) << "no response";
    PeqCurveGraph flatGraph(context, flat.get());
    flatGraph.updatePointerReadout(true, Size {400, 100}, Point {0, 0}, 200);
    EXPECT_EQ(flatGraph.effectiveValueBox().text(), "No value found");
}

TEST_F(CurveEditorsTest, OverlappingLabelsArePushedApartByHalfTheirOverlap)
{
    const struct {
        int32_t top1, h1, top2, h2;
        int32_t wantTop1, wantTop2;
    } cases[] = {
        {50, 12, 50, 12, 44, 56},   // coinciding: the set value goes up
        {50, 12, 55, 12, 47, 58},   // set above, overlapping by 7: 3 each way
        {55, 12, 50, 12, 58, 47},   // set below: the effective label goes up
        {10, 12, 40, 12, 10, 40},   // apart: nothing moves
        {50, 20, 55, 5, 55, 50},    // the second inside the first: pushed by its bottom
    };
    for (const auto& c : cases) {
        int32_t top1 = c.top1, top2 = c.top2;
        PeqCurveGraph::separate(top1, c.h1, top2, c.h2);
        EXPECT_EQ(top1, c.wantTop1) << c.top1 << "/" << c.top2;
        EXPECT_EQ(top2, c.wantTop2) << c.top1 << "/" << c.top2;
    }
}

TEST_F(CurveEditorsTest, EditorIgnoresADragWithoutAPressAndItsBindingLeavesTheItem)
{
    auto peq = item(PeqCurveItem::Scale {.pointCount = 10, .range = 12});
    {
        PeqCurveEditor editor(context, peq.get());
        EXPECT_EQ(peq->valueObservers().size(), 1u);
        EXPECT_FALSE(editor.onDrag(nullptr));
        EXPECT_EQ(peq->table().changeCount, 0);
        // The change pass tells the editor of the item's new state; its curve goes inactive.
        peq->setEnabled(false);
        editor.childrenChanged();
        EXPECT_FALSE(editor.onPress(nullptr)) << "a disabled item takes no press";
        EXPECT_EQ(peq->table().changeCount, 0);
        EXPECT_FALSE(editor.onRelease(nullptr)) << "a release is never reported handled";
    }
    EXPECT_TRUE(peq->valueObservers().empty());
    EXPECT_TRUE(peq->stateObservers().empty());
}

// The editor takes a press only while its item may be changed from this GUI's view. The bypass
// alone, which holds the item off, leaves its curve active and the press taken.
TEST_F(CurveEditorsTest, PressIsRefusedWhileTheItemIsNotEditableInThisView)
{
    for (auto [editable, bypass] : {std::pair {true, false}, {false, false}, {true, true}}) {
        SCOPED_TRACE(testing::Message() << "editable " << editable << ", bypass " << bypass);
        auto peq = item(PeqCurveItem::Scale {.pointCount = 10, .range = 12});
        host.bypass = bypass;
        peq->refreshEnabled();
        ASSERT_EQ(peq->effectiveEnabled(), !bypass);
        int32_t viewMasks[31];
        int32_t activeMasks[31];
        for (int i = 0; i < 31; ++i) {
            viewMasks[i] = 4;
            activeMasks[i] = 4;
        }
        activeMasks[0] = editable ? 4 : 0;
        peq->applySlotFlags(0, 0, 4, viewMasks, activeMasks);
        HostWindow window {nullptr};
        PeqCurveEditor editor(context, peq.get());
        editor.childrenChanged();
        ShownRoot root;
        root.addChild(&editor);
        root.resize(Size {200, 100}, false);
        InputState::process().pointerPosition = editor.contentOrigin();
        window.input().setHoveredWidget(&editor);
        window.input().setCursorOwner(&editor);
        EXPECT_EQ(editor.onPress(&window), editable) << editable;
        EXPECT_EQ(peq->table().changeCount != 0, editable) << editable;
        editor.onRelease(&window);
        window.input().setHoveredWidget(nullptr);
        window.input().setCursorOwner(nullptr);
        window.input().requestCapture(nullptr);
        root.removeChild(&editor);
        InputState::process() = InputState {};
    }
}

TEST_F(CurveEditorsTest, MultibandCurveTakesTwiceItsRegionsSizeAndShowsNoValueReadout)
{
    regions.region(RegionId::curveEditor).setSize(Size {300, 100});
    MultibandCurveItem bands(&host, data.get(), 2, ItemLabels("Bands|"));
    {
        MultibandCurve curve(context, &bands);
        EXPECT_EQ(curve.fixedSize(), (Size {600, 200}));
        bands.setEnabled(false);
        curve.childrenChanged();
        EXPECT_FALSE(curve.plot().visible()) << "a disabled item shows the inactive look and no read-out";
        EXPECT_TRUE(curve.graph().forcedHidden());
    }
    EXPECT_TRUE(bands.valueObservers().empty());
}

TEST_F(CurveEditorsTest, InactiveCurveShowsNothingOfAnEarlierFrameInItsPlotArea)
{
    // An inactive curve does not paint its plot; both curve widgets fill their whole area, plot
    // included, so they cover that area whether the plot paints or not and leave nothing of an
    // earlier frame.
    regions.region(RegionId::curveEditor).setSize(Size {60, 40});
    MultibandCurveItem bands(&host, data.get(), 2, ItemLabels("Bands|"));
    auto peq = item(PeqCurveItem::Scale {.pointCount = 10, .range = 12});
    PeqCurveEditor editor(context, peq.get());
    MultibandCurve multiband(context, &bands);
    const struct {
        Widget* widget;
        SettingsItem* item;
        const PlotRenderer* plot;
        bool coversWhileInactive;
        const char* what;
    } curves[] = {
        {&editor, peq.get(), &editor.plot(), true, "equaliser editor"},
        {&multiband, &bands, &multiband.plot(), true, "multiband display"},
    };
    WidgetStyle panelStyle;
    panelStyle.setColour(0xFF203040u, 0, 0, false);
    for (const auto& c : curves) {
        ShownRoot root;
        root.setStyle(&panelStyle);
        root.addChild(c.widget);
        ImageSurface surface;
        const Size size {160, 100};
        auto drawOver = [&](uint32_t stale) {
            root.setForcedShown(true);
            root.resize(size, false);
            root.refreshCoveredAreas();
            surface.resize(size);
            surface.setClip(Rect {0, size.width, 0, size.height});
            surface.fillClip(stale);
            root.drawAt(surface, root.outerRect(), 3, true);
            return std::vector<uint32_t>(surface.pixels(), surface.pixels() + size.width * size.height);
        };
        for (bool enabled : {true, false}) {
            c.item->setEnabled(enabled);
            c.widget->childrenChanged();
            ASSERT_EQ(c.plot->visible(), enabled) << c.what;
            drawOver(0xFF000000u);
            ASSERT_NE(c.plot->canvas(), nullptr) << c.what << ": the plot has a canvas of the content's size";
            EXPECT_EQ(drawOver(0xFF00FFFFu), drawOver(0x80FF0000u)) << c.what << (enabled ? ", active" : ", inactive");
            EXPECT_EQ(c.widget->paintsOverItsArea(), enabled || c.coversWhileInactive)
                << c.what << (enabled ? ", active" : ", inactive");
        }
        root.removeChild(c.widget);
    }
}

namespace {

// A curve widget laid out alone in a shown root of its own size, hovered and holding the cursor
// in a window, with the pointer placed relative to the widget's top-left corner.
class PlacedCurve {
public:
    PlacedCurve(Widget& curve, Size size) : curve_(curve)
    {
        root_.addChild(&curve_);
        root_.resize(size, false);
        window_.input().setHoveredWidget(&curve_);
        window_.input().setCursorOwner(&curve_);
    }
    ~PlacedCurve()
    {
        window_.input().setHoveredWidget(nullptr);
        window_.input().setCursorOwner(nullptr);
        window_.input().requestCapture(nullptr);
        root_.removeChild(&curve_);
        InputState::process() = InputState {};
    }
    void pointAt(int32_t dx, int32_t dy)
    {
        const Point at = curve_.absolutePosition();
        InputState::process().pointerPosition = Point {at.x + dx, at.y + dy};
    }
    HostWindow* window() { return &window_; }
    // Lays the root out again at the size.
    void layOut(Size size)
    {
        root_.measure();
        root_.resize(size, false);
    }
    // The hover goes to the root around the curve, and the curve no longer holds the cursor.
    void hoverEnclosingWidget()
    {
        window_.input().setHoveredWidget(&root_);
        window_.input().setCursorOwner(nullptr);
    }

private:
    Widget& curve_;
    HostWindow window_ {nullptr};
    ShownRoot root_;
};

} // namespace

// The pointer's place is read against the whole widget, frame included: its top-left pixel is the
// left end of the top edge, and the last pixel row lies one pixel short of the bottom edge.
TEST_F(CurveEditorsTest, PressReadsThePointerAgainstTheWholeWidget)
{
    regions.region(RegionId::curveEditor).setSize(Size {200, 100});
    const struct {
        bool unipolar;
        int32_t dx, dy;
        int32_t index;
        float value;
    } cases[] = {
        {false, 0, 0, 0, 12.0f},
        {false, 0, 199, 0, -12.0f * (199.0f / 200.0f * 2.0f - 1.0f)},
        {true, 0, 199, 0, -12.0f * (199.0f / 200.0f - 1.0f)},
        {false, 2, 50, 1, 6.0f},
        {false, 200, 100, 50, 0.0f},
    };
    for (const auto& c : cases) {
        auto peq = item(PeqCurveItem::Scale {.pointCount = 100, .unipolar = c.unipolar, .range = 12});
        for (int i = 0; i < 100; ++i)
            peq->setPoint(i, -100.0f, false, false);
        PeqCurveEditor editor(context, peq.get());
        PlacedCurve placed(editor, Size {400, 200});
        ASSERT_EQ(editor.size(), (Size {400, 200}));
        ASSERT_NE(editor.contentOrigin(), editor.absolutePosition()) << "the widget draws a frame";
        placed.pointAt(c.dx, c.dy);
        ASSERT_TRUE(editor.onPress(placed.window())) << c.dx << ", " << c.dy;
        EXPECT_FLOAT_EQ(peq->pointValue(c.index), c.value) << c.dx << ", " << c.dy;
        editor.onRelease(placed.window());
    }
}

// An item whose scale has no range still takes a press: every height gives the value 0.
TEST_F(CurveEditorsTest, PressOnAnItemWithoutRangeSetsZero)
{
    regions.region(RegionId::curveEditor).setSize(Size {100, 50});
    auto peq = item(PeqCurveItem::Scale {.pointCount = 10, .range = 0});
    peq->setPoint(5, 3.0f, false, false);
    PeqCurveEditor editor(context, peq.get());
    EXPECT_EQ(editor.fixedSize(), (Size {200, 100})) << "twice the region's size once it joined it";
    PlacedCurve placed(editor, Size {200, 100});
    ASSERT_EQ(editor.size(), (Size {200, 100}));
    placed.pointAt(100, 10);
    EXPECT_TRUE(editor.onPress(placed.window()));
    EXPECT_EQ(peq->pointValue(5), 0.0f);
    editor.onRelease(placed.window());
}

// The read-out is placed at the widget's own position over the width of its content: the pointer
// is held to that span and its fraction is read from the widget's left.
TEST_F(CurveEditorsTest, ReadoutRunsFromTheWidgetsLeftOverItsContentWidth)
{
    regions.region(RegionId::curveEditor).setSize(Size {200, 100});
    RampSource ramp;
    auto peq = item(PeqCurveItem::Scale {.pointCount = 10, .range = 12}, &ramp);
    ASSERT_EQ(peq->updateCurve(), 2048);
    MultibandCurveItem bands(&host, data.get(), 2, ItemLabels("Bands|"));
    PeqCurveEditor editor(context, peq.get());
    MultibandCurve multiband(context, &bands);
    const struct {
        Widget* widget;
        CurveEditor* graph;
    } curves[] = {{&editor, &editor.graph()}, {&multiband, &multiband.graph()}};
    for (const auto& curve : curves) {
        PlacedCurve placed(*curve.widget, Size {400, 200});
        const Point at = curve.widget->absolutePosition();
        const int32_t width = curve.widget->contentSize().width;
        ASSERT_NE(curve.widget->contentOrigin(), at) << "the widget draws a frame";
        const struct {
            int32_t dx;
            float fraction;
        } cases[] = {{0, 0.0f}, {200, 200.0f / static_cast<float>(width)}, {399, 1.0f}};
        for (const auto& c : cases) {
            placed.pointAt(c.dx, 100);
            curve.widget->applyCursor(placed.window());
            ASSERT_FALSE(curve.graph->forcedHidden()) << c.dx;
            EXPECT_FLOAT_EQ(curve.graph->fraction(), c.fraction) << c.dx;
            EXPECT_EQ(curve.graph->marker().position().y, at.y) << c.dx;
        }
    }
}

// A curve that changes size under a resting pointer moves its read-out at once: the pointer's
// fraction is read over the new width without the pointer having moved.
TEST_F(CurveEditorsTest, AResizedCurveMovesItsReadoutWithoutAPointerMove)
{
    RampSource ramp;
    auto peq = item(PeqCurveItem::Scale {.pointCount = 10, .range = 12}, &ramp);
    ASSERT_EQ(peq->updateCurve(), 2048);
    MultibandCurveItem bands(&host, data.get(), 2, ItemLabels("Bands|"));
    PeqCurveEditor editor(context, peq.get());
    MultibandCurve multiband(context, &bands);
    const struct {
        Widget* widget;
        CurveEditor* graph;
    } curves[] = {{&editor, &editor.graph()}, {&multiband, &multiband.graph()}};
    for (const auto& curve : curves) {
        regions.region(RegionId::curveEditor).setSize(Size {200, 100});
        PlacedCurve placed(*curve.widget, Size {400, 200});
        placed.pointAt(150, 50);
        curve.widget->applyCursor(placed.window());
        ASSERT_FALSE(curve.graph->forcedHidden());
        const float before = curve.graph->fraction();
        regions.region(RegionId::curveEditor).setSize(Size {100, 50});
        placed.layOut(Size {200, 100});
        ASSERT_EQ(curve.widget->size(), (Size {200, 100}));
        const float expected = 150.0f / static_cast<float>(curve.widget->contentSize().width);
        ASSERT_NE(expected, before);
        EXPECT_FALSE(curve.graph->forcedHidden());
        EXPECT_FLOAT_EQ(curve.graph->fraction(), expected);
    }
}

// The multiband display takes the cursor, and shows its read-out, only while it is the hovered
// widget. The equaliser editor also takes it with the pointer inside it while the hover went to
// a widget around it: a drag on its curve must start wherever the user presses.
TEST_F(CurveEditorsTest, OnlyTheEditorTakesTheCursorUnderTheHoverOfAWidgetAroundIt)
{
    regions.region(RegionId::curveEditor).setSize(Size {200, 100});
    RampSource ramp;
    auto peq = item(PeqCurveItem::Scale {.pointCount = 10, .range = 12}, &ramp);
    ASSERT_EQ(peq->updateCurve(), 2048);
    MultibandCurveItem bands(&host, data.get(), 2, ItemLabels("Bands|"));
    PeqCurveEditor editor(context, peq.get());
    MultibandCurve multiband(context, &bands);
    const struct {
        Widget* widget;
        CurveEditor* graph;
        bool hovered;
        bool takes;
        const char* what;
    } cases[] = {
        {&multiband, &multiband.graph(), true, true, "multiband display, hovered"},
        {&multiband, &multiband.graph(), false, false, "multiband display, hover around it"},
        {&editor, &editor.graph(), true, true, "equaliser editor, hovered"},
        {&editor, &editor.graph(), false, true, "equaliser editor, hover around it"},
    };
    for (const auto& c : cases) {
        PlacedCurve placed(*c.widget, Size {400, 200});
        if (!c.hovered)
            placed.hoverEnclosingWidget();
        placed.pointAt(200, 100);
        EXPECT_EQ(c.widget->applyCursor(placed.window()), c.takes) << c.what;
        EXPECT_EQ(placed.window()->input().cursorOwner() == c.widget, c.takes) << c.what;
        EXPECT_EQ(c.graph->forcedHidden(), !c.takes) << c.what << ": the read-out";
    }
}

// The equaliser editor is a display widget of its own, with nothing between the display part and
// its own members: it replaces the display's per-frame update, active-state refresh, sizing,
// activity, layout and hiding itself; its graph stands first after the display part and its
// renderer after the graph.
TEST_F(CurveEditorsTest, EqualiserEditorIsADisplayWidgetOfItsOwn)
{
    EXPECT_TRUE((std::is_base_of_v<DisplayWidget, PeqCurveEditor>));
    EXPECT_TRUE((std::is_same_v<decltype(&PeqCurveEditor::update), void (PeqCurveEditor::*)()>));
    EXPECT_TRUE((std::is_same_v<decltype(&PeqCurveEditor::childrenChanged), void (PeqCurveEditor::*)()>));
    EXPECT_TRUE((std::is_same_v<decltype(&PeqCurveEditor::onSizeChanged), bool (PeqCurveEditor::*)()>));
    EXPECT_TRUE((std::is_same_v<decltype(&PeqCurveEditor::isItemActive), bool (PeqCurveEditor::*)() const>));
    EXPECT_TRUE((std::is_same_v<decltype(&PeqCurveEditor::layoutChildren), void (PeqCurveEditor::*)(bool)>));
    EXPECT_TRUE((std::is_same_v<decltype(&PeqCurveEditor::updateVisibility), void (PeqCurveEditor::*)()>));

    auto peq = item(PeqCurveItem::Scale {.pointCount = 10, .range = 12});
    PeqCurveEditor editor(context, peq.get());
    const auto* display = reinterpret_cast<const char*>(static_cast<DisplayWidget*>(&editor));
    const std::ptrdiff_t graphAt = reinterpret_cast<const char*>(&editor.graph()) - display;
    const std::ptrdiff_t rendererAt = reinterpret_cast<const char*>(&editor.plot()) - display;
    EXPECT_LT(graphAt, static_cast<std::ptrdiff_t>(sizeof(DisplayWidget) + alignof(PeqCurveGraph)))
        << "nothing stands between the display part and the graph";
    EXPECT_GE(rendererAt, graphAt + static_cast<std::ptrdiff_t>(sizeof(PeqCurveGraph)))
        << "the renderer follows the graph";
}

// The resampler read-out: the rate and buffer-filling bars with their marks, the turbo colour,
// and the two text lines.

#include "gui/displays/ReadoutBarLayerA.h"
#include "gui/displays/ReadoutBarLayerB.h"
#include "gui/displays/ResampleDisplay.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/RegionSet.h"
#include "params/ItemBinding.h"
#include "params/LabelPair.h"
#include "params/LevelScale.h"
#include "params/NumericItem.h"
#include "params/SettingsKey.h"
#include "params/WidgetKind.h"
#include "settings/ResampleItem.h"
#include "tests/params/FakeItemHost.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ResamplerReadoutTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    ColourTheme theme;
    ImageSurface surface;
    // Turbo mode comes on when the ratio is more than 0.2 away from 1.
    NumericItem threshold {&host, data.get(), 534, TYPE_FLOAT, 0.0f, 1.0f, 1.0f, 0.2f, 0, 1.0f, SettingsKey("T"),
                           LabelPair("S"), LabelPair("N"), ItemLabels("Threshold|%.3f"), 1.0f, false, false};
    ResampleItem item {&host, data.get(), 10406, true, &threshold, nullptr};

    uint32_t entry(int n) const { return theme.colour(n - 116); }
    static uint32_t over(uint32_t pixel, uint32_t colour)
    {
        ImageSurface one;
        one.resize(Size {1, 1});
        one.setClip(Rect {0, 1, 0, 1});
        one.fillClip(pixel);
        one.fillRectangle(0, 0, 1, 1, colour);
        return one.pixels()[0];
    }
    void paint(WidgetRenderer& layer, int width)
    {
        surface.resize(Size {width + 10, 10});
        surface.setClip(Rect {0, surface.width(), 0, 10});
        surface.fillClip(0);
        surface.setClip(Rect {0, width, 0, 10});
        layer.resize(Size {width, 10});
        layer.drawAt(surface, Point {0, 0}, 0);
    }
    uint32_t at(int x) const { return surface.pixels()[static_cast<size_t>(5 * surface.width() + x)]; }
    // Runs of the colour along the row: "a..b c..d".
    std::string runs(int width, uint32_t colour) const
    {
        std::string out;
        int start = -1;
        for (int x = 0; x <= width; ++x) {
            const bool in = x < width && at(x) == colour;
            if (in && start < 0)
                start = x;
            if (!in && start >= 0) {
                out += (out.empty() ? "" : " ") + std::to_string(start) + ".." + std::to_string(x - 1);
                start = -1;
            }
        }
        return out.empty() ? "none" : out;
    }
    std::string marks(int width, uint32_t under) const
    {
        std::string out;
        for (int x = 0; x < width; ++x) {
            if (at(x) == over(under, entry(117)))
                out += (out.empty() ? "M" : " M") + std::to_string(x);
            else if (at(x) == over(under, entry(116)))
                out += (out.empty() ? "m" : " m") + std::to_string(x);
        }
        return out;
    }
};

} // namespace

TEST_F(ResamplerReadoutTest, TheRateBarShowsTheDeviationFromTheMiddle)
{
    struct Case {
        float ratio;
        const char* barRun;
        int entryNumber;
    };
    const Case cases[] = {
        {1.0f, "none", 126},      {1.01f, "100..149", 126}, {0.99f, "50..99", 126},
        {1.05f, "100..199", 127}, {0.9f, "0..99", 127},
    };
    ReadoutBarLayerA layer(&theme, &item);
    for (const Case& c : cases) {
        item.update(true, 1.0f, 1.0f, c.ratio, 1.0f, 1.0f);
        paint(layer, 200);
        // The marks stand over the bar and break its run where they fall.
        std::string bars;
        int start = -1;
        for (int x = 0; x <= 200; ++x) {
            const bool in = x < 200 && (at(x) == entry(c.entryNumber) || at(x) == over(entry(c.entryNumber), entry(117)));
            if (in && start < 0)
                start = x;
            if (!in && start >= 0) {
                bars += (bars.empty() ? "" : " ") + std::to_string(start) + ".." + std::to_string(x - 1);
                start = -1;
            }
        }
        EXPECT_EQ(bars.empty() ? "none" : bars, c.barRun) << c.ratio;
    }
    item.update(true, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    paint(layer, 200);
    EXPECT_EQ(marks(200, entry(119)), "M50 M100 M150") << "-1, 0 and +1 %";
    paint(layer, 201);
    EXPECT_EQ(marks(201, entry(119)), "M50 M101 M151");
    // Turbo mode: the whole bar in the alarm colour, no marks.
    item.update(true, 1.0f, 1.0f, 1.3f, 1.0f, 1.0f);
    paint(layer, 200);
    EXPECT_EQ(runs(200, entry(129)), "0..199");
}

TEST_F(ResamplerReadoutTest, TheFillingBarRunsFromTheLeftAndIsCutAtTheEnd)
{
    ReadoutBarLayerB layer(&theme, &item);
    const struct {
        float fill;
        int end; // last column of the bar, -1 for none
    } cases[] = {{1.0f, 99}, {2.0f, 199}, {2.5f, 199}, {-0.5f, -1}, {0.0f, -1}};
    for (const auto& c : cases) {
        item.update(true, 1.0f, c.fill, 1.0f, 1.0f, 1.0f);
        paint(layer, 200);
        EXPECT_EQ(at(7) == entry(126), c.end >= 0) << c.fill;
        if (c.end >= 0) {
            EXPECT_EQ(at(c.end), entry(126)) << c.fill;
            if (c.end + 5 < 200) {
                EXPECT_EQ(at(c.end + 5), entry(119)) << c.fill;
            }
        }
        EXPECT_EQ(at(203), 0u) << "nothing beyond the layer";
    }
    item.update(true, 1.0f, -1.0f, 1.0f, 1.0f, 1.0f);
    paint(layer, 200);
    EXPECT_EQ(marks(200, entry(119)), "m10 m20 m30 m40 M50 m60 m70 m80 m90 M100 m110 m120 m130 m140 M150 m160 m170 "
                                      "m180 m190");
    // On 10 pixels several marks share a column, and the 95 % mark lands on the last one.
    paint(layer, 10);
    EXPECT_NE(at(9), entry(119));
}

TEST_F(ResamplerReadoutTest, ALayerThatIsNotVisibleDrawsNothing)
{
    ReadoutBarLayerB layer(&theme, &item);
    layer.setVisible(false);
    paint(layer, 200);
    EXPECT_EQ(at(50), 0u);
}

// The rate half draws with the first layer, the filling half with the second; any other index
// has no bar: it draws nothing, is never active and takes the read-out's calls all the same.
TEST_F(ResamplerReadoutTest, EachIndexGetsItsBarAndAnyOtherNone)
{
    RegionSet regions;
    GuiContext context {&regions, &theme, nullptr};
    item.update(true, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    enum Layer { A, B, None };
    const struct {
        int16_t index;
        Layer layer;
    } cases[] = {{0, A}, {1, B}, {2, None}, {-1, None}};
    for (const auto& c : cases) {
        ResamplerReadout readout(context, &item, c.index, false);
        WidgetRenderer* layer = readout.display().renderer();
        EXPECT_EQ(dynamic_cast<ReadoutBarLayerA*>(layer) != nullptr, c.layer == A) << c.index;
        EXPECT_EQ(dynamic_cast<ReadoutBarLayerB*>(layer) != nullptr, c.layer == B) << c.index;
        EXPECT_EQ(layer == nullptr, c.layer == None) << c.index;
        readout.update();
        readout.childrenChanged();
        EXPECT_EQ(readout.display().isItemActive(), c.layer != None) << c.index;
        surface.resize(Size {40, 10});
        surface.setClip(Rect {0, 40, 0, 10});
        readout.display().resize(Size {40, 10}, false);
        readout.display().draw(surface);
    }
}

// Each bar layer is a renderer with five fields of its own after it, in this order: the theme,
// the bar's axis, its direction, the scale and the marks' axis (the item is the renderer's).
TEST(ReadoutBarLayers, EachLayerAddsItsFiveFieldsToTheRendererAlone)
{
    struct OwnFields {
        const ColourTheme* theme;
        uint8_t barAxis;
        bool growsForward;
        const LevelScale* scale;
        uint8_t tickAxis;
    };
    EXPECT_EQ(sizeof(ReadoutBarLayerA), sizeof(WidgetRenderer) + sizeof(OwnFields));
    EXPECT_EQ(sizeof(ReadoutBarLayerB), sizeof(WidgetRenderer) + sizeof(OwnFields));
}

TEST_F(ResamplerReadoutTest, TheTextLinesGiveTheDeviationAndTheFilling)
{
    RegionSet regions;
    GuiContext context {&regions, &theme, nullptr};
    ResampleItem plain(&host, data.get(), 10406, false, nullptr, nullptr);
    ResampleDisplay display(context, &plain, false);
    ResamplerReadout& rate = display.rate().meter();
    ResamplerReadout& filling = display.buffer().meter();
    ASSERT_NE(rate.textBlock(), nullptr);
    // The rate half's title follows the item from its first update on; the buffer half keeps its.
    EXPECT_EQ(rate.textBlock()->title(), "Resample rate");
    EXPECT_EQ(filling.textBlock()->title(), "Buffer filling");

    struct Case {
        float ratio, fill;
        const char *rateText, *fillText;
        int ratePolicy, fillPolicy;
    };
    const Case cases[] = {
        {1.0f, 1.0f, "0.0000%", "50%", 1, 1},
        {0.9995f, 0.98f, "-0.0500%", "49%", 2, 2},
        {1.0123f, 1.5f, "1.2300%", "75%", 1, 1},
    };
    for (const Case& c : cases) {
        plain.update(true, 1.0f, c.fill, c.ratio, 1.0f, 1.0f);
        rate.update();
        filling.update();
        EXPECT_EQ(rate.textBlock()->title(), "Resample rate");
        EXPECT_EQ(rate.textBlock()->value(), c.rateText) << c.ratio;
        EXPECT_EQ(rate.textBlock()->valueLabel().sizePolicyX(), c.ratePolicy) << c.ratio;
        EXPECT_EQ(filling.textBlock()->value(), c.fillText) << c.fill;
        EXPECT_EQ(filling.textBlock()->valueLabel().sizePolicyX(), c.fillPolicy) << c.fill;
    }
    // Turbo mode: the title says so and the value aligns to the right whatever the ratio.
    item.update(true, 1.0f, 1.0f, 1.3f, 1.0f, 1.0f);
    ResampleDisplay turbo(context, &item, false);
    turbo.rate().meter().update();
    EXPECT_EQ(turbo.rate().meter().textBlock()->title(), "Resample rate (turbo mode)");
    EXPECT_EQ(turbo.rate().meter().textBlock()->valueLabel().sizePolicyX(), 2);
    // A compact read-out has no text line.
    ResampleDisplay compact(context, &item, true);
    EXPECT_EQ(compact.rate().meter().textBlock(), nullptr);
}

TEST_F(ResamplerReadoutTest, GoingAwayItDestroysItsTextLineBeforeItLeavesTheItem)
{
    RegionSet regions;
    GuiContext context {&regions, &theme, nullptr};
    for (int16_t index : {0, 1}) {
        auto readout = std::make_unique<ResamplerReadout>(context, &item, index, false);
        const ItemBinding* binding = nullptr;
        for (const ItemBinding* b : item.valueObservers())
            if (b->widget() == readout.get())
                binding = b;
        ASSERT_NE(binding, nullptr);
        const ValueTextBlock* text = readout->textBlock();
        ASSERT_NE(text, nullptr);
        const WidgetRenderer* layer = readout->display().renderer();
        ASSERT_NE(layer, nullptr);
        // The binding is a member of the read-out: it leaves the item without a heap block of
        // its own, between the text line and the bar's layer.
        HeapReleaseOrder order({text, layer, binding});
        readout.reset();
        EXPECT_EQ(order.position(text), 0) << index;
        EXPECT_EQ(order.position(layer), 1) << index << ": the bar's layer goes with the bar";
        EXPECT_EQ(order.position(binding), -1) << index;
        for (const ItemBinding* b : item.valueObservers())
            EXPECT_NE(b, binding) << "the item keeps no binding of a read-out that went";
    }
}

// Deleting the whole display: the buffer half goes before the rate half, each with its text
// line first and its bar's layer after it, every one of them once, and the item is left with
// no binding of either half (read-outs and scales alike).
TEST_F(ResamplerReadoutTest, DeletingTheDisplayDestroysEachRendererBindingAndRowOnce)
{
    RegionSet regions;
    GuiContext context {&regions, &theme, nullptr};
    auto display = std::make_unique<ResampleDisplay>(context, &item, false);
    ResamplerReadout& rate = display->rate().meter();
    ResamplerReadout& buffer = display->buffer().meter();
    ASSERT_EQ(rate.index(), 0);
    ASSERT_EQ(buffer.index(), 1);
    const void* rateText = rate.textBlock();
    const void* rateLayer = rate.display().renderer();
    const void* bufferText = buffer.textBlock();
    const void* bufferLayer = buffer.display().renderer();
    EXPECT_EQ(item.valueObservers().size(), 4u) << "each half's read-out and scale";
    HeapReleaseOrder order({rateText, rateLayer, bufferText, bufferLayer});
    display.reset();
    EXPECT_EQ(order.position(bufferText), 0);
    EXPECT_EQ(order.position(bufferLayer), 1);
    EXPECT_EQ(order.position(rateText), 2);
    EXPECT_EQ(order.position(rateLayer), 3);
    EXPECT_TRUE(item.valueObservers().empty());
}

// The panel lays out, after its base, the compact flag and index, the bar, the text line, the
// right-press delegate, the binding and a second delegate; the read-out binds neither delegate,
// so both answer nothing, and the read-out takes no right press.
TEST_F(ResamplerReadoutTest, ThePanelHoldsItsTwoDelegatesAroundTheBindingAndBindsNeither)
{
    // Laid out as a panel with these fields (the first ones may share the panel's tail padding).
    struct Layout : PanelWidget {
        bool compact;
        int16_t index;
        ResampleBar display;
        std::unique_ptr<ValueTextBlock> textBlock;
        MemberDelegate<ResamplerReadout> rightClickDelegate;
        KindItemBinding binding;
        MemberDelegate<ResamplerReadout> secondDelegate;
    };
    EXPECT_EQ(sizeof(ResamplerReadout), sizeof(Layout));

    RegionSet regions;
    GuiContext context {&regions, &theme, nullptr};
    for (bool compact : {false, true}) {
        ResamplerReadout readout(context, &item, 0, compact);
        const auto* bar = reinterpret_cast<const char*>(&readout.display());
        const auto* first = reinterpret_cast<const char*>(&readout.rightClickDelegate());
        const auto* second = reinterpret_cast<const char*>(&readout.secondDelegate());
        EXPECT_LT(bar, first) << compact;
        EXPECT_LT(first, second) << compact;
        EXPECT_FALSE(readout.rightClickDelegate().invoke(nullptr)) << compact;
        EXPECT_FALSE(readout.secondDelegate().invoke(nullptr)) << compact;
        EXPECT_FALSE(readout.dispatchMessage(EVENT_RIGHT_PRESS, nullptr)) << compact;
    }
}

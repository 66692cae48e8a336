// The plot display widgets: the renderer each kind gets, the waveform scope's wheel zoom and
// caption, the sizes the scope region's unit gives, the square goniometer and the RF display's
// right press.

#include "gui/displays/BackgroundPlotRenderer.h"
#include "gui/displays/DcWaveScope.h"
#include "gui/displays/GoniometerRenderer.h"
#include "gui/displays/Goniometer.h"
#include "gui/displays/PlotRendererMakers.h"
#include "gui/displays/RfDisplay.h"
#include "gui/displays/RfRenderer.h"
#include "gui/displays/SpectrumDisplay.h"
#include "gui/displays/SpectrumRenderer.h"
#include "gui/displays/WaveScope.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/HostWindow.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/ScrollState.h"
#include "params/LabelPair.h"
#include "gui/displays/ScopeLayer.h"
#include "params/ScopeItem.h"
#include "params/SettingsKey.h"
#include "params/WidgetKind.h"
#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

class MarkedPlot : public PlotRenderer {
public:
    using PlotRenderer::PlotRenderer;

protected:
    void render() override {}
};

class PlotDisplaysTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    RegionSet regions;
    ColourTheme theme;
    GuiContext context {&regions, &theme, nullptr};
    ScopeItem scope {&host, data.get(), 2612, TYPE_WAVE, 0.5f, nullptr, nullptr, nullptr, SettingsKey(""), LabelPair(""),
                     LabelPair("")};

    // Each test starts from no registered plot: another suite of this program may have
    // registered the display makers' own.
    void SetUp() override { PlotRendererMakers::process().clear(); }
    void TearDown() override
    {
        PlotRendererMakers::process().clear();
        ScrollState::process().reset();
    }
};

} // namespace

TEST_F(PlotDisplaysTest, EachKindTakesTheRegisteredRendererElseAnEmptyPlot)
{
    WaveScope before(context, &scope);
    EXPECT_NE(dynamic_cast<ScopeLayer*>(&before.scopeView().plot()), nullptr) << "the scope's own layer by default";
    SettingsItem rf(&host, data.get(), 100, TYPE_RF, ItemLabels("|"));
    EXPECT_NE(dynamic_cast<BackgroundPlotRenderer*>(PlotRendererMakers::process().make(TYPE_RF, context, &rf).get()),
              nullptr);
    PlotRendererMakers::process().set(TYPE_WAVE, [](const GuiContext& c, SettingsItem* item) {
        return std::make_unique<MarkedPlot>(c.theme, item);
    });
    WaveScope after(context, &scope);
    EXPECT_NE(dynamic_cast<MarkedPlot*>(&after.scopeView().plot()), nullptr);
    EXPECT_EQ(after.scopeView().plot().item(), &scope);
}

// The RF, spectrum and goniometer displays hold their own renderers, inside the widget: nothing
// registered gives them (the fixture leaves the table empty).
TEST_F(PlotDisplaysTest, TheRfSpectrumAndGoniometerDisplaysHoldTheirRenderers)
{
    SettingsItem rfItem(&host, data.get(), 105, TYPE_RF, ItemLabels("|"));
    SettingsItem spectrumItem(&host, data.get(), 106, TYPE_SPECTRUM, ItemLabels("|"));
    SettingsItem gonioItem(&host, data.get(), 107, TYPE_GONIO, ItemLabels("|"));
    RfDisplay rf(context, &rfItem);
    SpectrumDisplay spectrum(context, &spectrumItem);
    Goniometer gonio(context, &gonioItem);
    const auto inside = [](const void* part, const void* whole, size_t size) {
        const auto p = reinterpret_cast<uintptr_t>(part);
        const auto w = reinterpret_cast<uintptr_t>(whole);
        return p >= w && p < w + size;
    };
    WidgetRenderer* rfPlot = rf.renderer();
    EXPECT_NE(dynamic_cast<RfRenderer*>(rfPlot), nullptr);
    EXPECT_TRUE(inside(rfPlot, &rf, sizeof rf));
    WidgetRenderer* spectrumPlot = spectrum.spectrumView().renderer();
    EXPECT_NE(dynamic_cast<SpectrumRenderer*>(spectrumPlot), nullptr);
    EXPECT_TRUE(inside(spectrumPlot, &spectrum, sizeof spectrum));
    WidgetRenderer* gonioPlot = gonio.renderer();
    EXPECT_NE(dynamic_cast<GoniometerRenderer*>(gonioPlot), nullptr);
    EXPECT_TRUE(inside(gonioPlot, &gonio, sizeof gonio));
    for (WidgetRenderer* plot : {rfPlot, spectrumPlot, gonioPlot})
        EXPECT_NE(plot->item(), nullptr);
}

TEST_F(PlotDisplaysTest, TheEmptyPlotPaintsOnceAfterEachSizeChange)
{
    SettingsItem item(&host, data.get(), 100, TYPE_RF, ItemLabels("|"));
    BackgroundPlotRenderer plot(&theme, &item);
    EXPECT_FALSE(plot.invalidate()) << "no canvas yet";
    plot.resize(Size {40, 10});
    EXPECT_TRUE(plot.invalidate());
    EXPECT_FALSE(plot.invalidate());
    plot.resize(Size {50, 10});
    EXPECT_TRUE(plot.invalidate());
}

TEST_F(PlotDisplaysTest, TheWheelZoomsTheScopeByTheExponentialOfItsAmount)
{
    WaveScope w(context, &scope);
    HostWindow window(nullptr);
    ASSERT_TRUE(window.input().requestCapture(&w));
    ScrollState& wheel = ScrollState::process();
    const struct {
        float amount;
        uint8_t source;
        bool handled;
        float factor;
    } cases[] = {{1.0f, 1, true, std::exp(0.1f)}, {1.0f, 0, true, std::exp(-0.1f)}, {0.0f, 1, false, 1.0f}};
    for (const auto& c : cases) {
        scope.setValue(0.5f);
        wheel.reset();
        wheel.scrollAmount[1] = c.amount;
        wheel.scrollSource = c.source;
        EXPECT_EQ(w.onWheel(&window), c.handled) << c.amount;
        EXPECT_NEAR(scope.current(), 0.5f * c.factor, 1e-6f) << c.amount << " " << int {c.source};
        if (c.handled) {
            EXPECT_EQ(wheel.scrollAmount[1], 0.0f);
            EXPECT_EQ(wheel.scrollOwnerY, &w);
        }
    }
    // An amount another widget has taken is left to it.
    Widget other;
    wheel.reset();
    wheel.scrollAmount[1] = 1.0f;
    wheel.scrollSource = 1;
    wheel.scrollOwnerY = &other;
    scope.setValue(0.5f);
    EXPECT_FALSE(w.onWheel(&window));
    EXPECT_EQ(scope.current(), 0.5f);
    // Without the pointer the wheel is not for the scope.
    window.input().requestCapture(nullptr);
    wheel.reset();
    wheel.scrollAmount[1] = 1.0f;
    EXPECT_FALSE(w.onWheel(&window));
    EXPECT_EQ(scope.current(), 0.5f);
    wheel.reset();
}

TEST_F(PlotDisplaysTest, TheCaptionShowsTheWindowAndHidesWhileTheScopeIsOff)
{
    WaveScope w(context, &scope);
    w.update();
    EXPECT_FALSE(w.caption().text().empty());
    scope.setValue(0.0025f);
    w.childrenChanged();
    EXPECT_TRUE(w.caption().forcedHidden());
    scope.setValue(0.003f);
    w.childrenChanged();
    EXPECT_FALSE(w.caption().forcedHidden());
    scope.setEnabled(false);
    w.childrenChanged();
    EXPECT_TRUE(w.caption().forcedHidden());
    EXPECT_TRUE(w.hasState(2));
    EXPECT_TRUE(w.caption().hasState(2)) << "the caption takes the inactive look with its panel";
    scope.setEnabled(true);
    w.childrenChanged();
    EXPECT_FALSE(w.hasState(2));
    EXPECT_FALSE(w.caption().hasState(2));
}

TEST_F(PlotDisplaysTest, ScopeSizedDisplaysTakeTwiceTheRegionUnitByOne)
{
    SettingsItem dcItem(&host, data.get(), 101, TYPE_DCWAVE, ItemLabels("|"));
    SettingsItem spectrumItem(&host, data.get(), 102, TYPE_SPECTRUM, ItemLabels("|"));
    WaveScope wave(context, &scope);
    DcWaveScope dc(context, &dcItem);
    SpectrumDisplay spectrum(context, &spectrumItem);
    regions.region(RegionId::scope).setLayoutParam(40);
    for (Widget* w : {static_cast<Widget*>(&wave), static_cast<Widget*>(&dc), static_cast<Widget*>(&spectrum)})
        EXPECT_EQ(w->fixedSize(), (Size {80, 40}));
    // Out of any region the size stays as it was.
    dc.detachFromRegion();
    regions.region(RegionId::scope).setLayoutParam(50);
    EXPECT_EQ(dc.fixedSize(), (Size {80, 40}));
    EXPECT_EQ(wave.fixedSize(), (Size {100, 50}));
}

TEST_F(PlotDisplaysTest, TheGoniometerKeepsItselfSquare)
{
    SettingsItem item(&host, data.get(), 103, TYPE_GONIO, ItemLabels("|"));
    Goniometer g(context, &item);
    g.resize(Size {300, 200}, false);
    EXPECT_EQ(g.storedPreferredSize(), (Size {300, 200})) << "the proposal is kept as the preferred size";
    EXPECT_EQ(g.fixedSize().width, 200);
    // Once square, a new proposal is kept again and squares it to the proposed height.
    g.resize(Size {300, 150}, false);
    EXPECT_EQ(g.storedPreferredSize(), (Size {300, 150}));
    EXPECT_EQ(g.fixedSize().width, 150);

    // In a row that gives it its preferred width, a new goniometer is square after the second
    // layout of an unchanged window, and so again after a change of height.
    BoxContainer row(0);
    Goniometer laid(context, &item);
    row.addChild(&laid);
    laid.setSizePolicy(0, 4);
    auto layOut = [&row](Size size) {
        for (int pass = 0; pass < 2; ++pass) {
            row.measure();
            row.resize(size, false);
        }
    };
    layOut(Size {400, 200});
    EXPECT_EQ(laid.size(), (Size {200, 200})) << "not left at its smallest width";
    layOut(Size {400, 120});
    EXPECT_EQ(laid.size(), (Size {120, 120}));
}

TEST_F(PlotDisplaysTest, TheRfDisplayTakesARightPressItCanCapture)
{
    SettingsItem item(&host, data.get(), 104, TYPE_RF, ItemLabels("|"));
    RfDisplay rf(context, &item);
    EXPECT_TRUE(rf.subscribes(EVENT_RIGHT_PRESS));
    HostWindow window(nullptr);
    EXPECT_FALSE(rf.onRightPress(&window)) << "the pointer is not over it";
    ASSERT_TRUE(window.input().requestCapture(&rf));
    EXPECT_TRUE(rf.onRightPress(&window));
    window.input().requestCapture(nullptr);
}

// The plot display widgets: the renderers they hold, the kinds the display makers place them
// for, the waveform scope's wheel zoom and caption, the sizes the scope region's unit gives, the
// square goniometer and the RF display's right press.

#include "gui/displays/DcWaveRenderer.h"
#include "gui/displays/DcWaveScope.h"
#include "gui/displays/DisplayMakers.h"
#include "gui/displays/GoniometerRenderer.h"
#include "gui/displays/Goniometer.h"
#include "gui/displays/MpxRenderer.h"
#include "gui/displays/MpxScope.h"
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
#include "gui/toolkit/WidgetMakers.h"
#include "gui/toolkit/WidgetOptions.h"
#include "params/DcWaveItem.h"
#include "params/GoniometerScopeItem.h"
#include "params/LabelPair.h"
#include "gui/displays/ScopeLayer.h"
#include "params/MpxItem.h"
#include "params/ScopeItem.h"
#include "params/SettingsKey.h"
#include "params/WidgetKind.h"
#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

class PlotDisplaysTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    RegionSet regions;
    ColourTheme theme;
    GuiContext context {&regions, &theme, nullptr};
    ScopeItem scope {&host, data.get(), 2612, TYPE_WAVE, nullptr, nullptr, nullptr, 0, 0.5f, 0, 0, SettingsKey(""),
                     LabelPair(""), LabelPair("")};

    void TearDown() override { ScrollState::process().reset(); }
};

bool inside(const void* part, const void* whole, size_t size)
{
    const auto p = reinterpret_cast<uintptr_t>(part);
    const auto w = reinterpret_cast<uintptr_t>(whole);
    return p >= w && p < w + size;
}

} // namespace

// Every plot display holds its renderer inside the widget, drawn by the widget itself or by the
// view the panel holds, and over the display's own item.
TEST_F(PlotDisplaysTest, EachDisplayHoldsItsRendererInsideTheWidget)
{
    WaveScope wave(context, &scope);
    EXPECT_EQ(wave.scopeView().renderer(), &wave.scopeLayer()) << "the view draws the scope's own layer";
    EXPECT_TRUE(inside(&wave.scopeLayer(), &wave, sizeof wave));
    EXPECT_EQ(wave.scopeLayer().item(), &scope);

    DcWaveItem dcItem(&host, data.get(), 101, true, false);
    MpxItem mpxItem(&host, data.get(), 102, 8192, 96000, true);
    SettingsItem rfItem(&host, data.get(), 105, TYPE_RF, ItemLabels("|"));
    SettingsItem spectrumItem(&host, data.get(), 106, TYPE_SPECTRUM, ItemLabels("|"));
    GoniometerScopeItem gonioItem(&host, data.get(), 107, {.window = 0.2f});
    DcWaveScope dc(context, &dcItem);
    MpxScope mpx(context, &mpxItem);
    RfDisplay rf(context, &rfItem);
    SpectrumDisplay spectrum(context, &spectrumItem);
    Goniometer gonio(context, &gonioItem);
    const struct {
        WidgetRenderer* plot;
        const void* widget;
        size_t size;
        const SettingsItem* item;
        bool kindRight;
    } cases[] = {
        {dc.renderer(), &dc, sizeof dc, &dcItem, dynamic_cast<DcWaveRenderer*>(dc.renderer()) != nullptr},
        {mpx.renderer(), &mpx, sizeof mpx, &mpxItem, dynamic_cast<MpxRenderer*>(mpx.renderer()) != nullptr},
        {rf.renderer(), &rf, sizeof rf, &rfItem, dynamic_cast<RfRenderer*>(rf.renderer()) != nullptr},
        {spectrum.spectrumView().renderer(), &spectrum, sizeof spectrum, &spectrumItem,
         dynamic_cast<SpectrumRenderer*>(spectrum.spectrumView().renderer()) != nullptr},
        {gonio.renderer(), &gonio, sizeof gonio, &gonioItem,
         dynamic_cast<GoniometerRenderer*>(gonio.renderer()) != nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.kindRight) << c.item->id();
        EXPECT_TRUE(inside(c.plot, c.widget, c.size)) << c.item->id();
        EXPECT_EQ(c.plot->item(), c.item) << c.item->id();
    }
    // A goniometer item without pairs still gets the goniometer, which stays empty.
    EXPECT_FALSE(gonio.plot().invalidate());
}

// The views come before the renderers they draw, so the renderers go first when a panel goes.
TEST_F(PlotDisplaysTest, ThePanelsHoldTheirViewsBeforeTheRenderersTheyDraw)
{
    WaveScope wave(context, &scope);
    SettingsItem spectrumItem(&host, data.get(), 106, TYPE_SPECTRUM, ItemLabels("|"));
    SpectrumDisplay spectrum(context, &spectrumItem);
    const auto at = [](const void* p) { return reinterpret_cast<uintptr_t>(p); };
    EXPECT_LT(at(&wave.caption()), at(&wave.scopeView()));
    EXPECT_LT(at(&wave.scopeView()), at(&wave.scopeLayer()));
    EXPECT_LT(at(&spectrum.spectrumView()), at(&spectrum.plot()));
}

// The display makers place a scope display for an item that keeps the kind's sample window and
// none for an item of the kind that keeps none (its renderer would have nothing to read): a
// goniometer only for the goniometer kind, whose second capture its pairs come from, and not for
// a plain scope item of its widget kind.
TEST_F(PlotDisplaysTest, TheMakersPlaceScopeDisplaysOnlyForItemsWithTheirData)
{
    WidgetMakers makers;
    registerDisplays(makers);
    DcWaveItem dcItem(&host, data.get(), 101, true, false);
    MpxItem mpxItem(&host, data.get(), 102, 8192, 96000, true);
    GoniometerScopeItem gonioItem(&host, data.get(), 106, {.window = 0.2f});
    SettingsItem plainWave(&host, data.get(), 103, TYPE_WAVE, ItemLabels("|"));
    SettingsItem plainDcWave(&host, data.get(), 104, TYPE_DCWAVE, ItemLabels("|"));
    SettingsItem plainMpx(&host, data.get(), 105, TYPE_MPX, ItemLabels("|"));
    SettingsItem plainGonio(&host, data.get(), 107, TYPE_GONIO, ItemLabels("|"));
    ScopeItem scopeGonio(&host, data.get(), 108, TYPE_GONIO, nullptr, nullptr, nullptr, 0, 0.2f, 0, 0, SettingsKey(),
                         LabelPair(), LabelPair());
    const struct {
        SettingsItem* item;
        bool made;
    } cases[] = {{&scope, true},        {&dcItem, true},       {&mpxItem, true},   {&gonioItem, true},
                 {&plainWave, false},   {&plainDcWave, false}, {&plainMpx, false}, {&plainGonio, false},
                 {&scopeGonio, false}};
    for (const auto& c : cases) {
        const WidgetMaker* maker = makers.find(c.item->widgetKind());
        ASSERT_NE(maker, nullptr) << c.item->widgetKind();
        WidgetPlacement placement;
        WidgetOptions options;
        std::unique_ptr<Widget> made = (*maker)(context, c.item, placement, options);
        EXPECT_EQ(made != nullptr, c.made) << c.item->id();
    }
    WidgetPlacement placement;
    WidgetOptions options;
    EXPECT_NE(dynamic_cast<WaveScope*>((*makers.find(TYPE_WAVE))(context, &scope, placement, options).get()), nullptr);
    EXPECT_NE(dynamic_cast<DcWaveScope*>((*makers.find(TYPE_DCWAVE))(context, &dcItem, placement, options).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<MpxScope*>((*makers.find(TYPE_MPX))(context, &mpxItem, placement, options).get()), nullptr);
    const std::unique_ptr<Widget> gonio = (*makers.find(TYPE_GONIO))(context, &gonioItem, placement, options);
    auto* goniometer = dynamic_cast<Goniometer*>(gonio.get());
    ASSERT_NE(goniometer, nullptr);
    EXPECT_EQ(goniometer->plot().item(), &gonioItem);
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
    DcWaveItem dcItem(&host, data.get(), 101, true, false);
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
    // Made while the unit is set, each takes its size at once.
    WaveScope laterWave(context, &scope);
    DcWaveScope laterDc(context, &dcItem);
    SpectrumDisplay laterSpectrum(context, &spectrumItem);
    for (Widget* w : {static_cast<Widget*>(&laterWave), static_cast<Widget*>(&laterDc),
                      static_cast<Widget*>(&laterSpectrum)})
        EXPECT_EQ(w->fixedSize(), (Size {100, 50}));
}

TEST_F(PlotDisplaysTest, TheGoniometerKeepsItselfSquare)
{
    SettingsItem item(&host, data.get(), 103, TYPE_GONIO, ItemLabels("|"));
    Goniometer g(context, &item);
    g.resize(Size {300, 200}, false);
    EXPECT_EQ(g.storedPreferredSize(), (Size {300, 200})) << "the proposal is kept as the preferred size";
    EXPECT_EQ(g.fixedSize().width, 200);
    // A new proposal is kept again and squares it to the height it has when the proposal comes:
    // 200 high, it takes the width 200 whatever height the proposal gives it.
    g.resize(Size {300, 150}, false);
    EXPECT_EQ(g.storedPreferredSize(), (Size {300, 150}));
    EXPECT_EQ(g.fixedSize().width, 200);

    // In a row that gives it its preferred width, a new goniometer is square after the second
    // layout of an unchanged window. A change of height is proposed while it still has the
    // height before, so its width follows that one: 200 wide at 120 high, 120 wide at the next.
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
    EXPECT_EQ(laid.size(), (Size {200, 120}));
    layOut(Size {400, 100});
    EXPECT_EQ(laid.size(), (Size {120, 100}));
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

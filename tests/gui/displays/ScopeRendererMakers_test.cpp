// The DC-wave, composite-signal and goniometer widgets take their renderers for items that feed
// them, and the empty plot for items that do not.

#include "gui/displays/BackgroundPlotRenderer.h"
#include "gui/displays/DcWaveRenderer.h"
#include "gui/displays/DcWaveScope.h"
#include "gui/displays/Goniometer.h"
#include "gui/displays/GoniometerRenderer.h"
#include "gui/displays/MpxRenderer.h"
#include "gui/displays/MpxScope.h"
#include "gui/displays/PlotRendererMakers.h"
#include "gui/displays/ScopeRendererMakers.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/RegionSet.h"
#include "params/DcWaveItem.h"
#include "params/MpxItem.h"
#include "params/WidgetKind.h"
#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

namespace {

class ScopeRendererMakersTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    RegionSet regions;
    ColourTheme theme;
    GuiContext context {&regions, &theme, nullptr};

    ScopeRendererMakersTest() { registerScopeRenderers(PlotRendererMakers::process()); }
    ~ScopeRendererMakersTest() override { PlotRendererMakers::process().clear(); }
};

} // namespace

TEST_F(ScopeRendererMakersTest, FeedingItemsGetTheirRenderers)
{
    DcWaveItem dcWave(&host, data.get(), 1, true, false);
    DcWaveScope dcWaveScope(context, &dcWave);
    EXPECT_NE(dynamic_cast<DcWaveRenderer*>(&dcWaveScope.plot()), nullptr);

    MpxItem mpx(&host, data.get(), 2, 8192, 96000, true);
    MpxScope mpxScope(context, &mpx);
    EXPECT_NE(dynamic_cast<MpxRenderer*>(&mpxScope.plot()), nullptr);

    // A goniometer item without pairs still gets the goniometer, which stays empty.
    SettingsItem gonio(&host, data.get(), 3, TYPE_GONIO, ItemLabels(""));
    Goniometer goniometer(context, &gonio);
    EXPECT_NE(dynamic_cast<GoniometerRenderer*>(&goniometer.plot()), nullptr);
    EXPECT_FALSE(goniometer.plot().invalidate());

    // Items of the kinds that feed nothing get the empty plot.
    SettingsItem plainDcWave(&host, data.get(), 4, TYPE_DCWAVE, ItemLabels(""));
    DcWaveScope plain(context, &plainDcWave);
    EXPECT_NE(dynamic_cast<BackgroundPlotRenderer*>(&plain.plot()), nullptr);
    SettingsItem plainMpx(&host, data.get(), 5, TYPE_MPX, ItemLabels(""));
    MpxScope plainScope(context, &plainMpx);
    EXPECT_NE(dynamic_cast<BackgroundPlotRenderer*>(&plainScope.plot()), nullptr);
}

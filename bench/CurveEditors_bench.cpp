// A page with the equaliser curve editor and two multiband curve displays at 1920 x 1080: per
// frame a point of the curve moves, the band data change, the change pass hands the items to
// their widgets, the screen lays out and a whole frame is drawn (every curve rendered anew).

#include "dsp/chain/EqResponseCurve.h"
#include "gui/controls/ControlMakers.h"
#include "gui/displays/DisplayMakers.h"
#include "gui/editors/EditorMakers.h"
#include "gui/editors/EqCurveSource.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/ScreenLoader.h"
#include "gui/toolkit/WidgetMakers.h"
#include "params/MultibandCurveItem.h"
#include "params/PeqCurveItem.h"
#include "params/RuleItem.h"
#include "tests/params/FakeItemHost.h"
#include "tests/settings/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>

namespace {

const char* kLayout = R"({
  "pages": [
    { "page": 9001, "url": "/curves",
      "pageContents": [
        { "section": -1,
          "sectionContents": [
            { "menu": 9002, "menuWidgets": [ { "widget": 9003 } ] },
            { "menu": 9002, "menuWidgets": [ { "widget": 9004 }, { "widget": 9005 } ] } ] } ] } ]
})";

struct CurvePage {
    ScratchFolder dir;
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    RuleItem page {&host, data.get(), 9001, "Curves", false, 0, -1, -1};
    RuleItem menu {&host, data.get(), 9002, "Equaliser", false, 0, -1, -1};
    EqResponseCurve curve;
    EqCurveSource source {&curve};
    PeqCurveItem peq {&host, data.get(), 9003, SettingsKey(), LabelPair(), LabelPair(), ItemLabels("Curve|"),
                      PeqCurveItem::Scale {.pointCount = 256, .range = 12}, &source};
    MultibandCurveItem bandsA {&host, data.get(), 9004, ItemLabels("Bands|")};
    MultibandCurveItem bandsB {&host, data.get(), 9005, ItemLabels("Bands|")};
    RegionSet regions;
    ColourTheme theme;
    WidgetMakers makers;
    std::unique_ptr<Screen> screen;
    ImageSurface surface;
    int frame = 0;

    bool open()
    {
        for (SettingsItem* i : {static_cast<SettingsItem*>(&page), static_cast<SettingsItem*>(&menu),
                                static_cast<SettingsItem*>(&peq), static_cast<SettingsItem*>(&bandsA),
                                static_cast<SettingsItem*>(&bandsB)})
            host.add(i);
        curve.ownBands.on = 1;
        curve.ownBands.gainDb[0] = 6.0f;
        curve.ownBands.frequencyHz[0] = 200.0f;
        std::ofstream(dir.file("layout.json")) << kLayout;
        prepareBands();
        registerControls(makers);
        registerDisplays(makers);
        registerEditors(makers);
        ScreenLoader::Setup setup;
        setup.regions = &regions;
        setup.theme = &theme;
        setup.model = &host;
        setup.makers = &makers;
        setup.folders.push_back(dir.file(""));
        screen = ScreenLoader(std::move(setup)).load();
        if (!screen || !screen->pageRegistry().openUrl("/curves"))
            return false;
        surface.resize(Size {1920, 1080});
        screen->layout(Size {1920, 1080});
        return true;
    }
    ~CurvePage() { screen.reset(); }

    // Six bands of 1025 values each, in eight positions that the frames step through (the
    // analysis that would produce them is not part of the frame).
    static constexpr int kPhases = 8;
    std::vector<MultibandCurveItem::Band> bandSets[kPhases];

    void prepareBands()
    {
        for (int p = 0; p < kPhases; ++p) {
            const float phase = 0.4f * static_cast<float>(p);
            std::vector<MultibandCurveItem::Band>& bands = bandSets[p];
            bands.resize(6);
            for (size_t b = 0; b < bands.size(); ++b) {
                bands[b].seriesA.resize(1025);
                bands[b].seriesB.assign(1025, 0.8f);
                for (size_t i = 0; i < 1025; ++i) {
                    const float x = static_cast<float>(i) / 1024.0f;
                    bands[b].seriesA[i] = 0.5f * (1.0f + std::sin(6.0f * x + phase + static_cast<float>(b)));
                }
                bands[b].flag = b == 2 ? 1 : 0;
            }
        }
    }
    void feedBands(MultibandCurveItem& item, int p)
    {
        item.setBands(bandSets[p % kPhases], MultibandCurveItem::Analysis {.countD = 2048, .sampleRate = 48000.0f,
                                                                          .levelB = 1.0f, .twoPasses = true});
    }

    void step(bool whole)
    {
        ++frame;
        const float phase = 0.05f * static_cast<float>(frame);
        peq.setPoint(frame % 256, 10.0f * std::sin(phase), true, false);
        feedBands(bandsA, frame);
        feedBands(bandsB, frame + 3);
        host.runChangePass();
        screen->updateLayout();
        screen->draw(surface, whole);
    }
};

// The whole frame drawn anew each time (the page's panels included).
void BM_CurvePageWholeFrame(benchmark::State& state)
{
    CurvePage page;
    if (!page.open()) {
        state.SkipWithError("the curve page could not be built");
        return;
    }
    for (int i = 0; i < 4; ++i)
        page.step(true);
    for (auto _ : state) {
        page.step(true);
        benchmark::DoNotOptimize(page.surface.pixels()[1920 * 540 + 960]);
    }
}
BENCHMARK(BM_CurvePageWholeFrame)->Unit(benchmark::kMillisecond);

// Only what changed drawn, as the running program draws its frames: the three curves render anew
// every frame.
void BM_CurvePageChangedCurves(benchmark::State& state)
{
    CurvePage page;
    if (!page.open()) {
        state.SkipWithError("the curve page could not be built");
        return;
    }
    for (int i = 0; i < 4; ++i)
        page.step(i == 0);
    for (auto _ : state) {
        page.step(false);
        benchmark::DoNotOptimize(page.surface.pixels()[1920 * 540 + 960]);
    }
}
BENCHMARK(BM_CurvePageChangedCurves)->Unit(benchmark::kMillisecond);

} // namespace

// The overview page (levels, composite power and the two scopes) at 1920 x 1080, every meter
// moving: per frame the processing side's histories get a new entry, the model's change pass
// ticks the meters, the screen lays out and a whole frame is drawn.

#include "app/Model.h"
#include "gui/controls/ControlMakers.h"
#include "gui/displays/DisplayMakers.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/ScreenLoader.h"
#include "gui/toolkit/WidgetMakers.h"
#include "params/WidgetKind.h"
#include "settings/InstancePages.h"
#include "settings/SettingsTree.h"
#include "tests/gui/displays/FakeMeterLinks.h"
#include "tests/settings/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

struct OverviewPage {
    ScratchFolder dir;
    FakeMeterLinks links;
    InstancePages pages {&links};
    RegionSet regions;
    ColourTheme theme;
    WidgetMakers makers;
    std::unique_ptr<Model> model;
    std::unique_ptr<Screen> screen;
    ImageSurface surface;
    int frame = 0;

    bool open()
    {
        registerControls(makers);
        registerDisplays(makers);
        model = std::make_unique<Model>();
        InstanceSetup setup;
        setup.pages = pages.treePages();
        setup.presetsFolder = dir.file("presets/");
        setup.settingsFilePath = dir.file("instance.ini");
        if (!model->startInstance(std::move(setup)))
            return false;
        ScreenLoader::Setup screenSetup;
        screenSetup.regions = &regions;
        screenSetup.theme = &theme;
        screenSetup.model = model.get();
        screenSetup.makers = &makers;
        screen = ScreenLoader(std::move(screenSetup)).load();
        if (!screen || !screen->pageRegistry().openUrl("/processing"))
            return false;
        surface.resize(Size {1920, 1080});
        screen->layout(Size {1920, 1080});
        return true;
    }
    ~OverviewPage()
    {
        screen.reset();
        if (model)
            model->closeInstance();
    }
    // New readings on every source, then one frame.
    void step(bool whole)
    {
        ++frame;
        const float level = 0.3f + 0.3f * std::sin(0.05f * static_cast<float>(frame));
        links.pushLevels(level, 0.9f * level, 1.1f * level, level);
        FakeMeterLinks::show(links.mpx, level);
        for (MeterHistory& cpu : links.cpu)
            FakeMeterLinks::show(cpu, 0.5f * level);
        for (MeterHistory& buffer : links.buffers)
            FakeMeterLinks::show(buffer, level);
        model->processParameterChanges();
        screen->updateLayout();
        screen->draw(surface, whole);
    }
};

// The whole frame drawn anew each time.
void BM_OverviewPageWholeFrame(benchmark::State& state)
{
    OverviewPage page;
    if (!page.open()) {
        state.SkipWithError("the overview page could not be built");
        return;
    }
    for (int i = 0; i < 4; ++i)
        page.step(true); // warm the glyph caches and the canvases
    for (auto _ : state) {
        page.step(true);
        benchmark::DoNotOptimize(page.surface.pixels()[1920 * 540 + 960]);
    }
}
BENCHMARK(BM_OverviewPageWholeFrame)->Unit(benchmark::kMillisecond);

// Only what changed drawn, as the running program draws its frames.
void BM_OverviewPageChangedMeters(benchmark::State& state)
{
    OverviewPage page;
    if (!page.open()) {
        state.SkipWithError("the overview page could not be built");
        return;
    }
    for (int i = 0; i < 4; ++i)
        page.step(i == 0);
    for (auto _ : state) {
        page.step(false);
        benchmark::DoNotOptimize(page.surface.pixels()[1920 * 540 + 960]);
    }
}
BENCHMARK(BM_OverviewPageChangedMeters)->Unit(benchmark::kMillisecond);

} // namespace

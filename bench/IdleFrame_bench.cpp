// One frame of the window while nothing changes: the frame's parameter-change step (the model's
// redraw preparation with its refresh passes, the change pass that hands item changes to their
// widgets), the layout and the damage-driven drawing of the built-in screen, over the instance
// the program runs (its processing object, its pages and their links), without sound cards. At
// 60 frames a second an idle window may spend at most 1 % of one core, about 166 microseconds
// per frame with the wake-ups around it; a window that rests (nothing new shown for half a
// second) builds such a frame ten times a second instead.

#include "app/ConsoleInstance.h"
#include "app/InstanceRunner.h"
#include "app/Model.h"
#include "engine/instance/DisplayCapture.h"
#include "engine/instance/InstanceProcessor.h"
#include "gui/controls/ControlMakers.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/PaintRuns.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/ScreenLoader.h"
#include "gui/toolkit/WidgetMakers.h"
#include "params/ParamIds.h"
#include "params/SettingsItem.h"
#include "params/WidgetKind.h"
#include "platform/RealFft.h"
#include "settings/SettingsTree.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct IdleWindow {
    std::string folder;
    std::string oldHome;
    RegionSet regions;
    ColourTheme theme;
    WidgetMakers makers;
    InstanceRunner runner;
    std::unique_ptr<ConsoleInstance> instance;
    Model* model = nullptr;
    std::unique_ptr<Screen> screen;
    ImageSurface surface;

    IdleWindow()
    {
        // The instance's user folders in a scratch home.
        std::string pattern = (std::filesystem::temp_directory_path() / "zr_idle_frame_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder = pattern;
        if (const char* home = std::getenv("HOME"))
            oldHome = home;
        ::setenv("HOME", folder.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        if (!RealFft::acquireTables().ok())
            std::abort();
        registerControls(makers);
        instance = std::make_unique<ConsoleInstance>(&runner);
        if (!instance->start())
            std::abort();
        model = instance->model();
        ScreenLoader::Setup loader;
        loader.regions = &regions;
        loader.theme = &theme;
        loader.model = model;
        loader.makers = &makers;
        screen = ScreenLoader(std::move(loader)).load();
        const Size size {1280, 720};
        surface.resize(size);
        screen->layout(size);
        screen->draw(surface, true);
        // Let the first frames settle what a fresh start still changes.
        for (int i = 0; i < 10; ++i)
            frame();
    }
    ~IdleWindow()
    {
        screen.reset();
        instance.reset();
        if (!oldHome.empty())
            ::setenv("HOME", oldHome.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    void frame()
    {
        model->prepareParSet(0);
        model->processParameterChanges();
        // What the model's frame step does to the screen of a window (none here).
        screen->showNavigation(!model->processingObject()->displayCapture().navigationHidden);
        screen->updateLayout();
        screen->draw(surface, false);
        const std::vector<Rect> runs = collectPaintRuns(surface, false, PaintPolicy {});
        benchmark::DoNotOptimize(runs.data());
    }
};

void BM_IdleFrame(benchmark::State& state)
{
    IdleWindow window;
    for (auto _ : state)
        window.frame();
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

// The parts of that frame: the enabled-state pass alone, and the redraw preparation around it.
void BM_IdleEnabledPass(benchmark::State& state)
{
    IdleWindow window;
    for (auto _ : state)
        window.model->tree()->refreshEnabled();
}
BENCHMARK(BM_IdleEnabledPass)->Unit(benchmark::kMicrosecond);

void BM_IdleRedrawPreparation(benchmark::State& state)
{
    IdleWindow window;
    for (auto _ : state)
        window.model->prepareParSet(0);
}
BENCHMARK(BM_IdleRedrawPreparation)->Unit(benchmark::kMicrosecond);

} // namespace

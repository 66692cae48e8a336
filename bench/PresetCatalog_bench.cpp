// The preset catalogue's build over a presets folder of many small user presets, and the whole
// start of the window over such a folder: the instance start (which builds the catalogue) and
// the built-in screen with its preset browser, one row per preset. Both grow in proportion to
// the number of presets; with 20,000 presets the window's start must stay within 2 s on one core.
// The teardown after each start is not timed.

#include "app/ConsoleInstance.h"
#include "app/InstanceRunner.h"
#include "app/Model.h"
#include "core/UserPaths.h"
#include "gui/controls/ControlMakers.h"
#include "gui/editors/EditorMakers.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/ScreenLoader.h"
#include "gui/toolkit/WidgetMakers.h"
#include "params/SettingsItem.h"
#include "params/WidgetKind.h"
#include "platform/RealFft.h"
#include "settings/PresetCatalog.h"
#include "settings/SettingsTree.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// A scratch home whose presets folder holds count small user presets, as a station that saved
// one preset a show for years would have; HOME points at it while it lives.
class PresetHome {
public:
    explicit PresetHome(int count)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zr_preset_bench_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder_ = pattern;
        if (const char* home = std::getenv("HOME"))
            oldHome_ = home;
        ::setenv("HOME", folder_.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        UserPaths paths;
        paths.resolve(0, 0);
        presets_ = paths.userFolder() + "/" + paths.dataName() + ".presets/";
        std::filesystem::create_directories(presets_);
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(100000 + i);
            std::ofstream(presets_ + "Tester_-_Show_" + n + "_-_2021-03-01_06-00-00.kps", std::ios::binary)
                << "[Preset info]\r\nName=Show " << n << "\r\nAuthor=Tester\r\nDescription=small\r\nDate="
                << 1614578400 + (i * 7919) % count << "\r\nContains Processing settings=1\r\n[Common]\r\n"
                << "Pre amplifier=1\r\n";
        }
    }
    ~PresetHome()
    {
        if (!oldHome_.empty())
            ::setenv("HOME", oldHome_.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    PresetHome(const PresetHome&) = delete;
    PresetHome& operator=(const PresetHome&) = delete;

    const std::string& presetsFolder() const { return presets_; }

private:
    std::string folder_;
    std::string oldHome_;
    std::string presets_;
};

// The catalogue alone: a fresh catalogue reads every preset file and lists them in order.
void BM_PresetCatalogBuild(benchmark::State& state)
{
    const PresetHome home(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PresetCatalog catalog(nullptr, home.presetsFolder(), BuiltInTextTable());
        catalog.addBuiltInRecords();
        if (!catalog.firstRescan({}))
            std::abort();
        benchmark::DoNotOptimize(catalog.shownCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PresetCatalogBuild)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The window's start without the window: the instance (its settings tree, processing object and
// preset catalogue) and the built-in screen with every control, the preset browser among them.
void BM_WindowStartWithPresets(benchmark::State& state)
{
    const PresetHome home(static_cast<int>(state.range(0)));
    if (!RealFft::acquireTables().ok())
        std::abort();
    RegionSet regions;
    ColourTheme theme;
    WidgetMakers makers;
    registerControls(makers);
    registerEditors(makers);
    for (auto _ : state) {
        InstanceRunner runner;
        auto instance = std::make_unique<ConsoleInstance>(&runner);
        if (!instance->start())
            std::abort();
        ScreenLoader::Setup loader;
        loader.regions = &regions;
        loader.theme = &theme;
        loader.model = instance->model();
        loader.makers = &makers;
        std::unique_ptr<Screen> screen = ScreenLoader(std::move(loader)).load();
        if (!screen)
            std::abort();
        screen->layout(Size {1280, 720});
        state.PauseTiming();
        screen.reset();
        instance.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WindowStartWithPresets)->Arg(0)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

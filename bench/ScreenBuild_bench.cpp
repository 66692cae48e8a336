// Building and freeing the screen of a description with many pages: the time should grow in
// proportion to the pages, for pages side by side, pages under one parent page and pages placed
// in the top bar's navigator. The program's own settings (its notices among them) build the
// navigator's pages once more, with the build and the free timed apart.

#include "app/Model.h"
#include "gui/controls/ControlMakers.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/ScreenLoader.h"
#include "gui/toolkit/WidgetMakers.h"
#include "params/RuleItem.h"
#include "params/WidgetKind.h"
#include "settings/InstancePages.h"
#include "tests/params/FakeItemHost.h"
#include "tests/settings/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

namespace {

enum class Shape { SideBySide, UnderOneParent, InTheNavigator };

// A description of count pages of one page item, each without contents.
std::string manyPages(int count, Shape shape, int pageId = 9001)
{
    const std::string nav =
        shape == Shape::InTheNavigator ? R"(, "navigationOptions": [{"standaloneTopBar": "left"}])" : "";
    std::string pages;
    for (int i = 0; i < count; ++i)
        pages += std::string(i == 0 ? "" : ",") + R"({"page": )" + std::to_string(pageId) + R"(, "url": "/p)"
               + std::to_string(i) + "\"" + nav + R"(, "pageContents": []})";
    if (shape == Shape::UnderOneParent)
        pages = R"({"page": 9001, "url": "/top", "pageContents": [)" + pages + "]}";
    return R"({"pages": [)" + pages + "]}";
}

void buildAndFree(benchmark::State& state, Shape shape)
{
    ScratchFolder dir;
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    RuleItem page {&host, data.get(), 9001, "Page", false, 0, -1, -1};
    host.add(&page);
    RegionSet regions;
    ColourTheme theme;
    WidgetMakers makers;
    registerControls(makers);
    std::ofstream(dir.file("layout.json")) << manyPages(static_cast<int>(state.range(0)), shape);
    for (auto _ : state) {
        ScreenLoader::Setup setup;
        setup.regions = &regions;
        setup.theme = &theme;
        setup.model = &host;
        setup.makers = &makers;
        setup.folders.push_back(dir.path());
        std::unique_ptr<Screen> screen = ScreenLoader(std::move(setup)).load();
        benchmark::DoNotOptimize(screen.get());
        screen.reset();
    }
    state.SetComplexityN(state.range(0));
}

// The program's settings tree, whose notices the window builds.
struct ProgramModel {
    ProgramModel()
    {
        registerControls(makers);
        InstanceSetup setup;
        setup.pages = pages.treePages();
        setup.presetsFolder = dir.file("presets/");
        setup.settingsFilePath = dir.file("instance.ini");
        model.startInstance(std::move(setup));
    }
    ~ProgramModel() { model.closeInstance(); }
    std::unique_ptr<Screen> load()
    {
        ScreenLoader::Setup setup;
        setup.regions = &regions;
        setup.theme = &theme;
        setup.model = &model;
        setup.makers = &makers;
        setup.folders.push_back(dir.path());
        return ScreenLoader(std::move(setup)).load();
    }

    ScratchFolder dir;
    RegionSet regions;
    ColourTheme theme;
    WidgetMakers makers;
    InstancePages pages;
    Model model;
};

// Builds (free false) or frees (free true) the screen of the program's settings with the given
// count of pages, each with its own entry in the top bar's left navigator; only that is timed.
void navigatorPagesOfTheProgram(benchmark::State& state, bool free)
{
    ProgramModel program;
    constexpr int kRurezPage = 13218;
    std::ofstream(program.dir.file("layout.json"))
        << manyPages(static_cast<int>(state.range(0)), Shape::InTheNavigator, kRurezPage);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::unique_ptr<Screen> screen = program.load();
        const auto built = Clock::now();
        benchmark::DoNotOptimize(screen.get());
        screen.reset();
        const auto freed = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(free ? freed - built : built - start).count());
    }
    state.SetComplexityN(state.range(0));
}

void BM_ScreenOfPagesSideBySide(benchmark::State& state) { buildAndFree(state, Shape::SideBySide); }
void BM_ScreenOfPagesUnderOneParent(benchmark::State& state) { buildAndFree(state, Shape::UnderOneParent); }
void BM_ScreenOfPagesInTheNavigator(benchmark::State& state) { buildAndFree(state, Shape::InTheNavigator); }
void BM_BuildProgramScreenOfNavigatorPages(benchmark::State& state) { navigatorPagesOfTheProgram(state, false); }
void BM_FreeProgramScreenOfNavigatorPages(benchmark::State& state) { navigatorPagesOfTheProgram(state, true); }

} // namespace

BENCHMARK(BM_ScreenOfPagesSideBySide)->RangeMultiplier(4)->Range(500, 32000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenOfPagesUnderOneParent)->RangeMultiplier(4)->Range(500, 32000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenOfPagesInTheNavigator)->RangeMultiplier(4)->Range(500, 32000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildProgramScreenOfNavigatorPages)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->UseManualTime()
    ->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeProgramScreenOfNavigatorPages)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->UseManualTime()
    ->Complexity()->Unit(benchmark::kMillisecond);

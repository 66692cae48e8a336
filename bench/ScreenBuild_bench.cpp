// Building and freeing the screen of a description with many pages: the time should grow in
// proportion to the pages, for pages side by side, pages under one parent page and pages placed
// in the top bar's navigator.

#include "gui/controls/ControlMakers.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/ScreenLoader.h"
#include "gui/toolkit/WidgetMakers.h"
#include "params/RuleItem.h"
#include "tests/params/FakeItemHost.h"
#include "tests/settings/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

enum class Shape { SideBySide, UnderOneParent, InTheNavigator };

// A description of count pages of one page item, each without contents.
std::string manyPages(int count, Shape shape)
{
    const std::string nav =
        shape == Shape::InTheNavigator ? R"(, "navigationOptions": [{"standaloneTopBar": "left"}])" : "";
    std::string pages;
    for (int i = 0; i < count; ++i)
        pages += std::string(i == 0 ? "" : ",") + R"({"page": 9001, "url": "/p)" + std::to_string(i) + "\"" + nav
               + R"(, "pageContents": []})";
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

void BM_ScreenOfPagesSideBySide(benchmark::State& state) { buildAndFree(state, Shape::SideBySide); }
void BM_ScreenOfPagesUnderOneParent(benchmark::State& state) { buildAndFree(state, Shape::UnderOneParent); }
void BM_ScreenOfPagesInTheNavigator(benchmark::State& state) { buildAndFree(state, Shape::InTheNavigator); }

} // namespace

BENCHMARK(BM_ScreenOfPagesSideBySide)->RangeMultiplier(4)->Range(500, 32000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenOfPagesUnderOneParent)->RangeMultiplier(4)->Range(500, 32000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenOfPagesInTheNavigator)->RangeMultiplier(4)->Range(500, 8000)->Complexity()->Unit(benchmark::kMillisecond);

// A window with one page that holds an equaliser curve editor over a fixture item (this edition's
// settings tree builds no curve item), for the window test: it opens the window, writes the
// widget map where ZORVIKRUREZ_WIDGET_MAP says, and reports every change of the item's points
// on standard output as "points <changes> <i>=<value> ..." (the points that differ from 0).
// It ends on SIGTERM or when the window is closed.

#include "dsp/chain/EqResponseCurve.h"
#include "gui/controls/ControlMakers.h"
#include "gui/displays/DisplayMakers.h"
#include "gui/editors/EditorMakers.h"
#include "gui/editors/EqCurveSource.h"
#include "gui/host/GuiHost.h"
#include "gui/host/HostWindow.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/ScreenLoader.h"
#include "gui/toolkit/WidgetMakers.h"
#include "params/PeqCurveItem.h"
#include "params/RuleItem.h"
#include "platform/OsSignals.h"
#include "tests/params/FakeItemHost.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int32_t kPageId = 9001;
constexpr int32_t kMenuId = 9002;
constexpr int32_t kCurveId = 9003;

const char* kLayout = R"({
  "pages": [
    { "page": 9001, "url": "/curve",
      "pageContents": [
        { "section": -1,
          "sectionContents": [ { "menu": 9002, "menuWidgets": [ { "widget": 9003 } ] } ] } ] } ]
})";

void report(const PeqCurveItem& item)
{
    std::string line = "points ";
    line += std::to_string(item.table().changeCount);
    for (int32_t i = 0; i < item.pointCount(); ++i) {
        if (item.pointValue(i) != 0.0f) {
            line += ' ';
            line += std::to_string(i);
            line += '=';
            line += std::to_string(item.pointValue(i));
        }
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace

int main()
{
    os_installTerminationSignals();
    const char* home = std::getenv("HOME");
    const std::filesystem::path folder = std::filesystem::path(home != nullptr ? home : "/tmp") / "curve-page";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "layout.json") << kLayout;

    FakeItemHost host;
    auto data = makeItemData();
    RuleItem page(&host, data.get(), kPageId, "Curve editor", false, 0, -1, -1);
    RuleItem menu(&host, data.get(), kMenuId, "Equaliser", false, 0, -1, -1);
    EqResponseCurve curve;
    curve.ownBands.on = 1;
    curve.ownBands.gainDb[0] = 6.0f;
    curve.ownBands.frequencyHz[0] = 200.0f;
    curve.ownBands.gainDb[1] = -4.0f;
    curve.ownBands.frequencyHz[1] = 4000.0f;
    EqCurveSource source(&curve);
    PeqCurveItem item(&host, data.get(), kCurveId, SettingsKey(), LabelPair(), LabelPair(), ItemLabels("Curve|"),
                      PeqCurveItem::Scale {.pointCount = 64, .range = 12}, &source);
    openInEverySlot(item);
    for (SettingsItem* i : {static_cast<SettingsItem*>(&page), static_cast<SettingsItem*>(&menu),
                            static_cast<SettingsItem*>(&item)})
        host.add(i);

    int32_t reported = -1;
    GuiHostSetup setup;
    setup.model = &host;
    setup.title = "Zorvik Rurez curve editor";
    setup.frameChanges = [&] {
        host.runChangePass();
        if (item.table().changeCount != reported) {
            reported = item.table().changeCount;
            report(item);
        }
    };
    GuiHost gui(setup);
    std::string reason;
    if (!(gui.prepare(reason) && gui.open(reason))) {
        std::fprintf(stderr, "The window could not be opened (%s).\n", reason.c_str());
        return 1;
    }
    WidgetMakers makers;
    registerControls(makers);
    registerDisplays(makers);
    registerEditors(makers);
    ScreenLoader::Setup screenSetup;
    screenSetup.regions = &gui.window()->regions();
    screenSetup.theme = &gui.window()->theme();
    screenSetup.model = &host;
    screenSetup.makers = &makers;
    screenSetup.folders.push_back(folder.string());
    ScreenLoader loader(std::move(screenSetup));
    std::unique_ptr<Screen> screen = loader.load();
    if (!screen || !screen->pageRegistry().openUrl("/curve")) {
        std::fprintf(stderr, "The curve page could not be built: %s\n", loader.problem().c_str());
        return 1;
    }
    if (const char* map = std::getenv("ZORVIKRUREZ_WIDGET_MAP"))
        screen->setWidgetMapFile(map);
    gui.setRoot(screen.get());
    std::printf("curve page is running\n");
    std::fflush(stdout);
    for (;;) {
        if (gui.quitRequested() || os_waitTerminationSignal(0) != 0)
            break;
        if (!gui.pumpEvents() && os_waitTerminationSignal(5) != 0)
            break;
    }
    gui.setRoot(nullptr);
    screen.reset();
    gui.stop();
    return 0;
}

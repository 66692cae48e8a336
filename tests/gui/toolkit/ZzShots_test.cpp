// Throwaway: pictures of the built-in screen's pages (not to be committed).

#include "ScreenFixture.h"

#include "gui/controls/EnumDropDown.h"
#include "gui/toolkit/ListWidget.h"
#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageRegistry.h"
#include "tests/gui/host/PngFile.h"

#include <cstdlib>
#include <functional>
#include <fstream>

namespace {

class ZzShots : public ScreenFixture {
protected:
    void save(const std::string& name)
    {
        std::vector<uint32_t> px(surface_.pixels(), surface_.pixels() + surface_.width() * surface_.height());
        const char* dir = std::getenv("ZZ_SHOTS");
        writePng(std::string(dir ? dir : "/tmp/gfin2-shots") + "/" + name + ".png", px, surface_.width(),
                 surface_.height());
    }
    static void expandAll(Widget* w, bool on)
    {
        if (auto* menu = dynamic_cast<ListWidget*>(w))
            menu->setExpanded(on);
        for (Widget* child : w->children())
            expandAll(child, on);
    }
    static EnumDropDown* firstDrop(Widget* w)
    {
        if (w->effectivelyHidden())
            return nullptr;
        if (auto* d = dynamic_cast<EnumDropDown*>(w))
            return d;
        for (Widget* child : w->children())
            if (auto* d = firstDrop(child))
                return d;
        return nullptr;
    }
};

} // namespace

TEST_F(ZzShots, Pages)
{
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    const Size size {1280, 900};
    drawFrame(*screen, size);
    int n = 0;
    for (Page* page : screen->pageRegistry().pages()) {
        if (page->item() == nullptr || !screen->pageRegistry().showPageById(page->item()->id()))
            continue;
        std::string name = page->url();
        for (char& c : name)
            if (c == '/')
                c = '_';
        drawFrame(*screen, size);
        save(std::to_string(n) + name);
        expandAll(screen.get(), true);
        drawFrame(*screen, size);
        save(std::to_string(n) + name + "_open");
        expandAll(screen.get(), false);
        if (EnumDropDown* d = firstDrop(page)) {
            d->setOpen(true);
            drawFrame(*screen, size);
            save(std::to_string(n) + name + "_drop");
            d->setOpen(false);
        }
        ++n;
    }
}

TEST_F(ZzShots, MeterPage)
{
    const char* layout = R"({
  "meterPage": {"page": 10707, "url": "/meters", "meterBars": [
    {"title": 14104, "meterBarMenus": [{"menu": 13045, "menuWidgets": [{"widget": 8093}]}]},
    {"meterBarMenus": [{"menu": 13045, "menuWidgets": [{"widget": 8092}]},
                       {"menu": 14106, "menuWidgets": [{"widget": 10667}, {"widget": 10665}]}]}]},
  "pages": [{"page": 13218, "url": "/rurez", "meterBar": {"meterBarMenus": [{"menu": 13045, "menuWidgets": [{"widget": 8093}, {"widget": 10665}]}]}, "pageContents": [{"section": 14104, "sectionContents": [{"menu": 14106, "menuWidgets": [{"widget": 8090}]}]}]}]
})";
    std::ofstream(dir_.file("layout.json"), std::ios::trunc) << layout;
    ScreenLoader loader(loaderSetup({dir_.path()}));
    std::unique_ptr<Screen> screen = loader.load();
    ASSERT_NE(screen, nullptr);
    for (Page* page : screen->pageRegistry().pages()) {
        if (page->item() == nullptr || !screen->pageRegistry().showPageById(page->item()->id()))
            continue;
        for (int w : {1024, 600}) {
            drawFrame(*screen, Size {w, 640});
            drawFrame(*screen, Size {w, 640});
            save("meter_" + std::to_string(page->item()->id()) + "_" + std::to_string(w));
        }
    }
}

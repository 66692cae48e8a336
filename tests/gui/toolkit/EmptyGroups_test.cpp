// Every page of the built-in screen as a user sees it: no section, menu or control group stands
// on a page without something to show in it.

#include "ScreenFixture.h"

#include "gui/toolkit/ControlGroup.h"
#include "gui/toolkit/ItemRow.h"
#include "gui/toolkit/ListWidget.h"
#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageRegistry.h"

#include <fstream>
#include <functional>
#include <set>
#include <string>

namespace {

class EmptyGroups : public ScreenFixture {
protected:
    // The shown item widgets below a widget, and the shown chevrons of collapsed menus (what
    // the user can open).
    int shownItems(const Widget* w, const std::set<const Widget*>& items) const
    {
        if (w->effectivelyHidden())
            return 0;
        int n = items.count(w) != 0 ? 1 : 0;
        if (const auto* menu = dynamic_cast<const ListWidget*>(w))
            n += !menu->expanded() && menu->expander() != nullptr && !menu->expander()->effectivelyHidden() ? 1 : 0;
        for (const Widget* c : w->children())
            n += shownItems(c, items);
        return n;
    }
    // Every shown group below w that has nothing to show, by kind and place.
    void findEmpty(const Widget* w, const std::set<const Widget*>& items, const std::string& page, std::string& out)
    {
        if (w->effectivelyHidden())
            return;
        const char* kind = dynamic_cast<const ItemRow*>(w)        ? "section"
                           : dynamic_cast<const ControlGroup*>(w) ? "control group"
                           : dynamic_cast<const ListWidget*>(w)   ? "menu"
                                                                  : nullptr;
        if (kind != nullptr && shownItems(w, items) == 0)
            out += " " + page + ":" + kind;
        for (const Widget* c : w->children())
            findEmpty(c, items, page, out);
    }
};

} // namespace

TEST_F(EmptyGroups, NoPageShowsAGroupWithNothingInIt)
{
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    drawFrame(*screen, Size {1280, 720});
    std::set<const Widget*> items;
    for (const auto& [item, widget] : screen->itemWidgets())
        items.insert(widget);
    std::string empty;
    int shownPages = 0;
    for (Page* page : screen->pageRegistry().pages()) {
        if (!screen->pageRegistry().showPage(page, true))
            continue;
        ++shownPages;
        model_->prepareParSet(0);
        model_->processParameterChanges();
        screen->updateLayout();
        screen->draw(surface_, false);
        findEmpty(page, items, page->url(), empty);
    }
    EXPECT_GE(shownPages, 10);
    EXPECT_EQ(empty, "") << "groups drawn with nothing in them:" << empty;
}

// A place-keeping panel ("widget": -1) keeps its place but is no content: a menu that holds
// nothing else has nothing to show, and hides, while its neighbour with a control stays.
TEST_F(EmptyGroups, AMenuOfPlaceKeepersAloneHasNothingToShow)
{
    std::ofstream(dir_.file("layout.json")) << R"({"pages": [
        {"page": 13218, "url": "/places", "pageContents": [{"section": 14104, "sectionContents": [
            {"menu": 14106, "menuWidgets": [{"widget": -1}, {"widget": -1}]},
            {"menu": 14107, "menuWidgets": [{"widget": -1}, {"widget": 8047}]}]}]}]})";
    ScreenLoader loader(loaderSetup({dir_.file("")}));
    std::unique_ptr<Screen> screen = loader.load();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(loader.problem(), "");
    ASSERT_TRUE(screen->pageRegistry().openUrl("/places"));
    drawFrame(*screen, Size {1280, 720});
    std::vector<const ListWidget*> menus;
    std::function<void(const Widget*)> collect = [&](const Widget* w) {
        if (const auto* menu = dynamic_cast<const ListWidget*>(w))
            menus.push_back(menu);
        for (const Widget* c : w->children())
            collect(c);
    };
    collect(screen.get());
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_TRUE(menus[0]->effectivelyHidden()) << "a menu of place-keepers alone is shown";
    EXPECT_FALSE(menus[1]->effectivelyHidden());
}

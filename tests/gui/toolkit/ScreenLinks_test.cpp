// The built-in screen leads nowhere that does not exist: every page address its widgets open is
// a registered page, every glyph it draws is in the installed icon fonts, and the navigation
// column that its setting hides can always be brought back from the top bar.

#include "ScreenFixture.h"
#include "ScreenInput.h"

#include "gui/editors/RdsDisplay.h"
#include "gui/host/BuiltInFonts.h"
#include "gui/host/FontFace.h"
#include "gui/toolkit/IconWidget.h"
#include "gui/toolkit/ListWidget.h"
#include "gui/toolkit/NavStatusPanel.h"
#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/SplitBox.h"
#include "gui/toolkit/WidgetOptions.h"
#include "params/ParamIds.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

class ScreenLinks : public ScreenFixture {
protected:
    // Every widget of the screen, shown or not, the pages that are not shown included.
    void forEachWidget(const Widget* w, const std::function<void(const Widget*)>& visit)
    {
        visit(w);
        for (const Widget* c : w->children())
            forEachWidget(c, visit);
    }
};

bool iconFontsInstalled()
{
    return BuiltInFonts::forName("fas.otf").size > 0 && BuiltInFonts::forName("far.otf").size > 0
           && BuiltInFonts::forName("fab.otf").size > 0;
}

} // namespace

TEST_F(ScreenLinks, EveryPageAddressOfTheBuiltInScreenIsARegisteredPage)
{
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    PageRegistry& registry = screen->pageRegistry();
    std::string missing;
    int links = 0;
    auto check = [&](const std::string& url, const char* where) {
        ++links;
        if (registry.pageByUrl(url) == nullptr)
            missing += std::string(" ") + where + " " + url;
    };
    // The status rows below the navigation tree.
    ASSERT_NE(screen->statusPanel(), nullptr);
    for (const auto& row : screen->statusPanel()->rows())
        check(row->url(), "status row");
    EXPECT_GE(screen->statusPanel()->rows().size(), 3u);
    // The top bar's RDS link (shown when the settings hold the RDS read-out).
    check(RdsDisplay::linkTarget(registry), "RDS link");
    // Menus that lead to a page, on every page.
    for (Page* page : registry.pages())
        forEachWidget(page, [&](const Widget* w) {
            if (const auto* menu = dynamic_cast<const ListWidget*>(w); menu != nullptr && !menu->url().empty())
                check(menu->url(), "menu");
        });
    // Every "url" the description names, joined to its parents' addresses as the reader joins
    // them.
    const nlohmann::json description = nlohmann::json::parse(ScreenLoader::builtInText("Rurez.json"));
    std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j,
                                                                             const std::string& base) {
        if (j.is_object()) {
            std::string here = base;
            if (j.contains("page") && j.contains("url")) {
                here = base + j.at("url").get<std::string>();
                check(here, "page");
            }
            for (const auto& [key, value] : j.items())
                walk(value, here);
        } else if (j.is_array()) {
            for (const auto& value : j)
                walk(value, base);
        }
    };
    walk(description, "");
    EXPECT_EQ(missing, "") << "addresses that lead nowhere:" << missing;
    EXPECT_GT(links, 20);
}

// A click on the processor-load row of the status panel opens the resources page, one on a
// sound-card row the sound-card page, at the addresses the links are known by.
TEST_F(ScreenLinks, StatusRowsOpenTheResourcesAndSoundCardPages)
{
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->statusPanel(), nullptr);
    drawFrame(*screen, Size {1280, 720});
    PageRegistry& registry = screen->pageRegistry();
    ScreenInput input(*screen);
    int clicked = 0;
    for (const auto& row : screen->statusPanel()->rows()) {
        const char* expected = row->item()->id() == 10665 ? "/sysconfig/resources" : "/ioconfig/soundcards";
        ASSERT_NE(registry.pageByUrl(expected), nullptr) << expected;
        if (row->effectivelyHidden() || row->outerRect().empty())
            continue;
        ASSERT_TRUE(registry.showPage(registry.homePage(), true));
        drawFrame(*screen, Size {1280, 720});
        input.click(*row);
        auto* current = static_cast<Page*>(registry.currentPage());
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->url(), expected) << "the row of item " << row->item()->id();
        ++clicked;
    }
    EXPECT_GE(clicked, 1) << "the processor-load row at least is shown";
}

// The panel is a plain column box: the status scroller around it decides how tall it is, and
// its rows stand one under the other in the table's order, each laid out.
TEST_F(ScreenLinks, TheStatusPanelIsAPlainColumnOfItsRows)
{
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    NavStatusPanel* panel = screen->statusPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->axis(), 1);
    EXPECT_EQ(panel->packing(), 3);
    EXPECT_EQ(panel->sizePolicyX(), 4);
    EXPECT_EQ(panel->sizePolicyY(), 4);
    drawFrame(*screen, Size {1280, 720});
    int32_t below = panel->outerRect().top;
    int shown = 0;
    for (const auto& row : panel->rows()) {
        if (row->effectivelyHidden())
            continue;
        const Rect r = row->outerRect();
        EXPECT_FALSE(r.empty()) << "the row of item " << row->item()->id();
        EXPECT_GE(r.top, below) << "the row of item " << row->item()->id();
        below = r.bottom;
        ++shown;
    }
    EXPECT_GE(shown, 1);
    EXPECT_LE(below, panel->outerRect().bottom);
}

TEST_F(ScreenLinks, EveryGlyphTheBuiltInScreenDrawsIsInTheInstalledFonts)
{
    if (!iconFontsInstalled())
        GTEST_SKIP() << "the icon fonts are not installed (scripts/install-icon-fonts.sh)";
    // The icon names of the description, each in the font of its style.
    const nlohmann::json description = nlohmann::json::parse(ScreenLoader::builtInText("Rurez.json"));
    std::string missing;
    int names = 0;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            if (j.contains("renderAsIcon")) {
                const std::string text = j.at("renderAsIcon").get<std::string>();
                // The face and code point the reader gives the icon (in the face of its style).
                const IconFields icon = parseIconName(text, 0);
                ++names;
                if (icon.iconCode < 0 || regions_.font(icon.iconFace)->handle().charIndex(icon.iconCode) == 0)
                    missing += " \"" + text + "\"";
            }
            for (const auto& [key, value] : j.items())
                walk(value);
        } else if (j.is_array()) {
            for (const auto& value : j)
                walk(value);
        }
    };
    walk(description);
    EXPECT_GT(names, 0);

    // Every icon of the screen that is built from it: the top bar's toggles and history
    // buttons, chevrons, check marks, navigation entries, the icons of every page.
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    int icons = 0;
    auto checkIcon = [&](const Widget* w) {
        if (const auto* icon = dynamic_cast<const IconWidget*>(w)) {
            ++icons;
            if (icon->face()->handle().charIndex(icon->codePoint()) == 0) {
                char code[16];
                std::snprintf(code, sizeof code, " U+%04X", static_cast<unsigned>(icon->codePoint()));
                missing += code;
            }
        }
    };
    forEachWidget(screen.get(), checkIcon);
    for (Page* page : screen->pageRegistry().pages())
        forEachWidget(page, checkIcon);
    EXPECT_GT(icons, 20);
    EXPECT_EQ(missing, "") << "glyphs the installed fonts do not have:" << missing;
}

TEST_F(ScreenLinks, TheTopBarToggleHidesAndBringsBackTheNavigationColumn)
{
    // The setting is on from the last run: the column is hidden at start, yet the toggle that
    // brings it back is in the top bar.
    SettingsItem* hidden = model_->itemById(PARAM_NavMenu_Hidden);
    ASSERT_NE(hidden, nullptr);
    ASSERT_TRUE(hidden->setIntValue(1));
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    auto frame = [&] {
        model_->prepareParSet(0);
        model_->processParameterChanges();
        // In the program the settings commit copies the switch into the display record, and the
        // model's frame step shows the column by it; this model has neither a commit nor a window.
        screen->showNavigation(hidden->currentValue() == 0);
        screen->updateLayout();
        screen->draw(surface_, false);
    };
    drawFrame(*screen, Size {1280, 720});
    frame();
    Widget* toggle = screen->topBar()->navigationCheckBox();
    ASSERT_NE(toggle, nullptr);
    // The toggle wears the navigation menu's look, its icon part too.
    EXPECT_EQ(toggle->style(), screen->creationContext().style(71));
    ASSERT_FALSE(toggle->children().empty());
    EXPECT_EQ(toggle->children().front()->style(), screen->creationContext().style(72));
    EXPECT_FALSE(toggle->effectivelyHidden()) << "no way back to the navigation tree";
    EXPECT_FALSE(toggle->outerRect().empty());
    EXPECT_TRUE(screen->verticalSplit()->effectivelyHidden());

    // A click on the toggle shows the column again; another hides it.
    ScreenInput input(*screen);
    input.click(*toggle);
    frame();
    EXPECT_EQ(hidden->currentValue(), 0);
    EXPECT_FALSE(screen->verticalSplit()->effectivelyHidden());
    input.click(*toggle);
    frame();
    EXPECT_EQ(hidden->currentValue(), 1);
    EXPECT_TRUE(screen->verticalSplit()->effectivelyHidden());
}

TEST_F(ScreenLinks, AMenuTitleShowsTheHandOnlyWhileItsPageCanBeShown)
{
    // A description of its own: a titled menu on the Rurez page that leads to the configuration
    // page.
    std::ofstream(dir_.file("layout.json")) << R"({"pages": [
        {"page": 13218, "url": "/first", "pageContents": [{"section": 14104, "sectionContents": [
            {"menu": 14106, "url": "/second", "menuWidgets": [{"widget": 8090}]}]}]},
        {"page": 10178, "url": "/second", "pageContents": [{"section": 14104, "sectionContents": [
            {"menu": 13045, "menuWidgets": [{"widget": 8091}]}]}]}]})";
    ScreenLoader loader(loaderSetup({dir_.file("")}));
    std::unique_ptr<Screen> screen = loader.load();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(loader.problem(), "");
    PageRegistry& registry = screen->pageRegistry();
    const ListWidget* menu = nullptr;
    forEachWidget(registry.pageByUrl("/first"), [&](const Widget* w) {
        if (const auto* m = dynamic_cast<const ListWidget*>(w); m != nullptr && m->url() == "/second")
            menu = m;
    });
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(registry.openUrl("/first"));
    ScreenInput input(*screen);
    drawFrame(*screen, Size {1280, 720});
    ASSERT_NE(menu->caption(), nullptr);
    const Rect title = menu->caption()->outerRect();
    ASSERT_FALSE(title.empty());
    const Point middle {(title.left + title.right) / 2, (title.top + title.bottom) / 2};
    input.moveTo(middle);
    EXPECT_EQ(input.window().input().cursorOwner(), menu) << "no hand over a link to a page shown";
    // The page the menu leads to goes away: the title is no link to follow any more.
    input.moveTo(kNoPoint);
    registry.pageByUrl("/second")->setHidden(true);
    screen->updateLayout();
    ASSERT_FALSE(registry.isUrlEnabled("/second"));
    input.moveTo(middle);
    EXPECT_NE(input.window().input().cursorOwner(), menu) << "a hand over a link to a hidden page";
}

// Icons as screen descriptions name them: "<style> <name>", the name's "fa-" prefix dropped; the
// face follows the style (solid, regular, brands).
TEST(IconNames, ScreenDescriptionsNameIconsByStyleAndName)
{
    struct Case {
        const char* text;
        int32_t code;
        int32_t face;
    } cases[] = {
        {"fas fa-headphones", 0xF025, 14}, {"fas headphones", 0xF025, 14}, {"far square", 0xF0C8, 12},
        {"fas square", 0xF0C8, 14},        {"fas eraser", -1, 14},         {"fab square-twitter", 0xF081, 15},
        {"xyz fa-headphones", -1, 14},     {"fas Headphones", -1, 14},     {"fas", -1, 14},
        {"", -1, 14},                      {"fas 7", 0x37, 14},            {"fas fa-xmark", 0xF00D, 14},
    };
    for (const Case& c : cases) {
        const IconFields icon = parseIconName(c.text, 0);
        EXPECT_EQ(icon.iconCode, c.code) << c.text;
        EXPECT_EQ(icon.iconFace, c.face) << c.text;
        EXPECT_EQ(icon.hasIcon, c.text[0] != 0 ? 1 : 0) << c.text;
    }
}

// The RDS link opens the FM transmitter page when the screen has one, else the Rurez page (the
// built-in screen has no FM transmitter page).
TEST_F(ScreenLinks, TheRdsLinkOpensTheTransmitterPageWhereTheScreenHasIt)
{
    std::unique_ptr<Screen> builtIn = loadBuiltInScreen();
    ASSERT_NE(builtIn, nullptr);
    EXPECT_STREQ(RdsDisplay::linkTarget(builtIn->pageRegistry()), "/rurez");

    const std::string folder = dir_.file("withTransmitter");
    std::filesystem::create_directories(folder);
    const nlohmann::json transmitter = {{"page", ID_SUBLEVEL_SOUNDCARDS}, {"url", "/fm_transmitter"},
                                        {"pageContents", nlohmann::json::array()}};
    const nlohmann::json layout = {
        {"pages", {{{"page", ID_SUBLEVEL_IO}, {"url", "/ioconfig"}, {"pageContents", {transmitter}}}}}};
    std::ofstream(folder + "/layout.json") << layout.dump();
    ScreenLoader loader(loaderSetup({folder}));
    std::unique_ptr<Screen> screen = loader.load();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->pageRegistry().pageByUrl("/ioconfig/fm_transmitter"), nullptr) << loader.problem();
    EXPECT_STREQ(RdsDisplay::linkTarget(screen->pageRegistry()), "/ioconfig/fm_transmitter");
}

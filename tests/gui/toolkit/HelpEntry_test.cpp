// "What is this?" on the built-in screen: every control whose setting has a help text offers the
// entry in the value menu that a right press on it opens, on whichever part of the control the
// press lands (a text entry's field as well as its label), on every page.

#include "ScreenFixture.h"
#include "ScreenInput.h"

#include "gui/toolkit/NavStatusPanel.h"
#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/PopupMenuButton.h"
#include "gui/toolkit/TooltipEntry.h"
#include "gui/toolkit/TooltipPopup.h"
#include "params/ItemBinding.h"
#include "params/ParamIds.h"
#include "tests/params/FakeItemHost.h"
#include "tests/params/TestIntItem.h"

#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace {

constexpr int32_t kHelpEntry = 5;
const Size kWindow {1280, 2400};

class HelpEntry : public ScreenFixture {
protected:
    // The centres of the widget and of its shown descendants that lie in the window.
    static void pressPoints(const Widget* w, std::vector<Point>& points)
    {
        if (w->effectivelyHidden())
            return;
        const Rect r = w->outerRect();
        const Point centre {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        if (!r.empty() && centre.x >= 0 && centre.y >= 0 && centre.x < kWindow.width && centre.y < kWindow.height)
            points.push_back(centre);
        for (const Widget* child : w->children())
            pressPoints(child, points);
    }
    static bool within(const Widget* w, const Widget* ancestor)
    {
        while (w != nullptr && w != ancestor)
            w = w->parent();
        return w != nullptr;
    }
    static bool offersHelp(TooltipPopup& menu)
    {
        for (const auto& entry : menu.entries())
            if (entry->key == kHelpEntry)
                return !entry->forcedHidden();
        return false;
    }
};

} // namespace

TEST_F(HelpEntry, EveryControlWithAHelpTextOffersItWhereverItIsPressed)
{
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    drawFrame(*screen, kWindow);
    ScreenInput input(*screen);
    TooltipPopup& menu = screen->tooltipPopup();

    std::set<int32_t> offered;
    std::map<int32_t, std::string> lacking;
    size_t menusOpened = 0;
    for (Page* page : screen->pageRegistry().pages()) {
        if (page->item() == nullptr || !screen->pageRegistry().showPageById(page->item()->id()))
            continue;
        screen->updateLayout();
        screen->draw(surface_, false);
        for (const auto& [item, widget] : screen->itemWidgets()) {
            if (widget->effectivelyHidden() || !model_->hasHelpText(item->id()))
                continue;
            std::vector<Point> points;
            pressPoints(widget, points);
            for (const Point p : points) {
                input.moveTo(p);
                input.window().dispatchPointerEvent(EVENT_RIGHT_PRESS);
                input.window().dispatchPointerEvent(EVENT_RIGHT_RELEASE);
                if (menu.isOpen() && within(menu.target(), widget)) {
                    ++menusOpened;
                    if (offersHelp(menu))
                        offered.insert(item->id());
                    else
                        lacking.emplace(item->id(), std::string(item->settingsKey() != nullptr ? item->settingsKey() : "")
                                                        + " on page " + std::to_string(page->item()->id()));
                }
                menu.close();
            }
        }
    }
    ASSERT_GT(menusOpened, 0u) << "no right press opened a value menu";
    std::ostringstream missing;
    for (const auto& [id, where] : lacking)
        missing << "\n  " << id << " " << where;
    EXPECT_TRUE(lacking.empty()) << "value menus without \"What is this?\":" << missing.str();
    // Both text entries the help table describes are among the controls that offer it.
    EXPECT_EQ(offered.count(PARAM_NOVST_TITLE_EXTRA_INFO), 1u);
    EXPECT_EQ(offered.count(NOSAVEPARAM_PollKpsFileName), 1u);
}

TEST_F(HelpEntry, AStatusPanelRowOffersTheHelpOfItsReadOut)
{
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    // The built-in help table has no text for the panel's read-outs: a host of the test's does.
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    const struct {
        int32_t id;
        const char* help;
    } cases[] = {{ID_CPU_ACTUAL, "How busy the processing is."}, {ID_Sc_Input, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        TestIntItem item(&host, data.get(), c.id, 0, "CPU usage|%s");
        host.helpTexts[c.id] = c.help;
        StatusLinkRow row(screen->creationContext(), &item, nullptr, "/sysconfig/resources");
        Delegate* entry = row.tooltipAction(ItemBinding::kHelpTooltipKind);
        EXPECT_EQ(entry != nullptr, c.help[0] != '\0') << "\"What is this?\" follows the read-out's help text";
    }
}

TEST_F(HelpEntry, APopupMenuButtonOffersTheHelpOfItsItem)
{
    // The button's popup belongs to the screen and stays bound to its item until the screen
    // goes, so the items outlive the screen, as the program's items do.
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    std::vector<std::unique_ptr<TestIntItem>> items;
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    const struct {
        const char* help;
    } cases[] = {{"Where the processed sound goes."}, {""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.help);
        items.push_back(std::make_unique<TestIntItem>(&host, data.get(), 14105, 0, "Outputs|%s"));
        TestIntItem& item = *items.back();
        host.helpTexts[14105] = c.help;
        PopupMenuButton button(&item, &item, *screen->popupFrame(), nullptr, 0);
        Delegate* entry = button.tooltipAction(ItemBinding::kHelpTooltipKind);
        EXPECT_EQ(entry != nullptr, c.help[0] != '\0') << "\"What is this?\" follows the item's help text";
    }
}

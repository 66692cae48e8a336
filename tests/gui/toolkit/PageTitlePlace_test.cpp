// Where a page's title row stands among the page's own children.

#include "gui/host/ColourTheme.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/ContentPage.h"
#include "gui/toolkit/ItemTitleBar.h"
#include "gui/toolkit/MeterBar.h"
#include "gui/toolkit/TextLabel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PageTitlePlace, TheTitleStandsJustAboveTheBodyBelowAMeterBar)
{
    const struct {
        const char* what;
        bool bar;
        int titles;
    } cases[] = {
        {"a page without meter bar", false, 1},
        {"a title made after the meter bar", true, 1},
        {"a title replaced", true, 2},
    };
    RegionSet regions;
    ColourTheme theme;
    const GuiContext context {&regions, &theme, nullptr};
    for (const auto& c : cases) {
        ContentPage page(context, nullptr, nullptr, "/title");
        const std::vector<Widget*> before = page.children();
        ASSERT_EQ(before.size(), 1u) << c.what << ": the body alone";
        Widget* body = before.front();
        MeterBar* bar = c.bar ? page.createMeterBar() : nullptr;
        ItemTitleBar* title = nullptr;
        for (int i = 0; i < c.titles; ++i)
            title = page.createTitleBar(nullptr);
        std::vector<Widget*> expected;
        if (bar != nullptr)
            expected.push_back(bar);
        expected.push_back(title);
        expected.push_back(body);
        EXPECT_EQ(page.children(), expected) << c.what;
    }
}

// A page's fill rule answers through the popup's fill mode: a page whose content box shows nothing
// (only its meter bar, or nothing yet) takes all the height even at the registry's fill mode 0; a
// shown row gives the registry's mode back (policy 1), and any other stored mode fills.
TEST(PageTitlePlace, APageShowingNothingButItsMeterBarFillsItsHeight)
{
    RegionSet regions;
    ColourTheme theme;
    const GuiContext context {&regions, &theme, nullptr};
    const struct {
        uint8_t stored;
        bool row;
        uint8_t mode;
        int32_t vertical;
    } cases[] = {{0, false, 1, 4}, {0, true, 0, 1}, {1, true, 1, 4}, {2, false, 1, 4}};
    for (const auto& c : cases) {
        ContentPage page(context, nullptr, nullptr, "/fill");
        TextLabel row(context, 2, std::string("row"), LABEL_PLAIN, true, 0, -1);
        if (c.row) {
            page.contentBox().addChild(&row);
            page.updateHidden(true);
        }
        page.isContentEmpty();
        page.setFillMode(c.stored);
        EXPECT_EQ(page.fillMode(), c.mode) << int(c.stored) << " " << c.row;
        EXPECT_EQ(page.contentBox().sizePolicyY(), c.vertical) << int(c.stored) << " " << c.row;
        if (c.row)
            page.contentBox().removeChild(&row);
    }
}

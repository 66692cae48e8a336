// Where a page's title row stands among the page's own children.

#include "gui/host/ColourTheme.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/ContentPage.h"
#include "gui/toolkit/ItemTitleBar.h"
#include "gui/toolkit/MeterBar.h"

#include <gtest/gtest.h>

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

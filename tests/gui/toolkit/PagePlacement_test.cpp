// Every page of the screen lays its content box and its scroll panel out in the window's two page
// regions, so that the page metrics of the settings reach all pages alike; a page that goes
// leaves them.

#include "ScreenFixture.h"

#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageRegistry.h"

#include <algorithm>

namespace {

size_t memberCount(const LayoutRegion& region, const void* widget)
{
    const auto& m = region.members();
    return static_cast<size_t>(std::count_if(m.begin(), m.end(), [widget](const RegionMember* r) {
        return static_cast<const void*>(dynamic_cast<const Widget*>(r)) == widget;
    }));
}

using PagePlacement = ScreenFixture;

} // namespace

TEST_F(PagePlacement, EveryPageJoinsThePageRegionsOnceAndLeavesThemWhenDestroyed)
{
    LayoutRegion& content = regions_.pageContentRegion();
    LayoutRegion& scroll = regions_.pageScrollPanelRegion();
    ASSERT_NE(&content, &scroll);
    const size_t contentBefore = content.members().size();
    const size_t scrollBefore = scroll.members().size();

    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    const std::vector<Page*> pages = screen->pageRegistry().pages();
    ASSERT_GT(pages.size(), 1u);
    for (Page* page : pages) {
        EXPECT_EQ(page->contentBox().region(), &content) << page->url();
        EXPECT_EQ(page->scrollPanel().region(), &scroll) << page->url();
        EXPECT_EQ(memberCount(content, &page->contentBox()), 1u) << page->url();
        EXPECT_EQ(memberCount(scroll, &page->scrollPanel()), 1u) << page->url();
    }
    EXPECT_GE(content.members().size(), contentBefore + pages.size());
    EXPECT_EQ(scroll.members().size(), scrollBefore + pages.size());

    screen.reset();
    EXPECT_EQ(scroll.members().size(), scrollBefore);
}

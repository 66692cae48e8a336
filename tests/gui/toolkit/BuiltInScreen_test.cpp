// The built-in screen description over the program's whole settings tree: every page is built,
// every saved item has a widget (or the placeholder of a kind without one), the frame shows it.

#include "ScreenFixture.h"

#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageRegistry.h"
#include "params/ParamIds.h"

#include <nlohmann/json.hpp>

namespace {

class BuiltInScreen : public ScreenFixture {};

} // namespace

TEST_F(BuiltInScreen, BuildsWithoutProblemsAndDrawsAFrame)
{
    ScreenLoader loader(loaderSetup());
    std::unique_ptr<Screen> screen = loader.load();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(loader.problem(), "");
    EXPECT_EQ(loader.sourceFile(), "") << "no layout.json in the folders: the built-in description";
    drawFrame(*screen, Size {1280, 720});
    EXPECT_GE(distinctColours(), 8u) << "the frame is blank";
}


TEST_F(BuiltInScreen, APageShownLaterIsDrawnAsAWholeFrameWouldDrawIt)
{
    ScreenLoader loader(loaderSetup());
    std::unique_ptr<Screen> screen = loader.load();
    ASSERT_NE(screen, nullptr);
    drawFrame(*screen, Size {1280, 720});
    ASSERT_TRUE(screen->pageRegistry().showPageById(ID_SUBLEVEL_RUREZ));
    screen->updateLayout();
    screen->draw(surface_, false);
    const std::vector<uint32_t> changed(surface_.pixels(), surface_.pixels() + 1280 * 720);
    screen->draw(surface_, true);
    const std::vector<uint32_t> whole(surface_.pixels(), surface_.pixels() + 1280 * 720);
    size_t differing = 0;
    for (size_t i = 0; i < whole.size(); ++i)
        differing += changed[i] != whole[i];
    EXPECT_EQ(differing, 0u) << "the frame after the page change misses what a whole frame shows";
    // The page's content is there: the Rurez switch is drawn.
    Rect area {};
    for (const auto& [item, widget] : screen->itemWidgets())
        if (item->id() == PARAM_Rurez_on && !widget->effectivelyHidden())
            area = widget->outerRect();
    ASSERT_FALSE(area.empty()) << "the Rurez page shows no switch";
    std::set<uint32_t> colours;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            colours.insert(whole[static_cast<size_t>(y * 1280 + x)]);
    EXPECT_GE(colours.size(), 2u) << "the switch's area is one flat colour";
}

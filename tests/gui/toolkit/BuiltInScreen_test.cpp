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


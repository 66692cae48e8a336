// The screen's fixed parts and its page placement: the notice panels scroll with the screen's
// looks, the main column's order by the options, and where a meter page's navigation entry goes.

#include "ScreenFixture.h"

#include "gui/toolkit/NumericKeypad.h"
#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageNavigator.h"
#include "gui/toolkit/PageTree.h"
#include "gui/toolkit/ScrollPanel.h"
#include "gui/toolkit/SplitBox.h"

namespace {

class ScreenParts : public ScreenFixture {
protected:
    std::unique_ptr<Screen> makeScreen(int32_t navigation, int32_t keypad = 0)
    {
        auto screen = std::make_unique<Screen>(regions_, theme_, model_.get(), &makers_);
        screen->assemble();
        ScreenReaderOptions options;
        options.navigation = navigation;
        options.numericKeypad = keypad;
        options.showNavigators = 1;
        screen->applyOptions(options);
        return screen;
    }
};

} // namespace

// The notice and question panels are scrollers made with the screen's context: their bars and
// corner take the same region and styles as the navigation column's scrollers.
TEST_F(ScreenParts, TheNoticePanelsScrollWithTheScreensLooks)
{
    std::unique_ptr<Screen> screen = makeScreen(1);
    ASSERT_NE(screen->pageTree(), nullptr);
    auto* treeScroller = dynamic_cast<ScrollPanel*>(screen->pageTree()->parent());
    ASSERT_NE(treeScroller, nullptr);
    for (NoticePanel* panel : {screen->noticePanel(), screen->questionPanel()}) {
        for (int axis = 0; axis < 2; ++axis) {
            ASSERT_NE(panel->bar(axis).style(), nullptr) << axis;
            ASSERT_NE(panel->bar(axis).region(), nullptr) << axis;
            EXPECT_EQ(panel->bar(axis).style(), treeScroller->bar(axis).style()) << axis;
            EXPECT_EQ(panel->bar(axis).region(), treeScroller->bar(axis).region()) << axis;
        }
        EXPECT_NE(panel->corner().style(), nullptr);
        EXPECT_EQ(panel->corner().style(), treeScroller->corner().style());
        EXPECT_EQ(panel->corner().region(), treeScroller->corner().region());
        EXPECT_EQ(panel->viewport().style(), treeScroller->viewport().style());
        EXPECT_FALSE(panel->optionFlag());
    }
}

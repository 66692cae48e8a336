// The screen's fixed parts and its page placement: the notice panels scroll with the screen's
// looks, the main column's order by the options, and where a meter page's navigation entry goes.

#include "ScreenFixture.h"

#include "gui/toolkit/ContentPage.h"
#include "gui/toolkit/NumericKeypad.h"
#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageNavigator.h"
#include "gui/toolkit/PageTree.h"
#include "gui/toolkit/ScrollPanel.h"
#include "gui/toolkit/SplitBox.h"
#include "gui/toolkit/StandalonePopup.h"
#include "gui/toolkit/TextLabel.h"
#include "gui/toolkit/TreeNode.h"

#include <cstdint>
#include <iterator>

namespace {

class ScreenParts : public ScreenFixture {
protected:
    std::unique_ptr<Screen> makeScreen(int32_t navigation, int32_t keypad = 0)
    {
        auto screen = std::make_unique<Screen>(regions_, theme_, model_.get(), &makers_);
        screen->assemble();
        ScreenReaderOptions options;
        options.switches[ScreenReaderOptions::kNavigationSwitch] = navigation;
        options.extraPanels = keypad;
        options.switches[ScreenReaderOptions::kNavigatorsSwitch] = 1;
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

// The fixed parts are built in the order main column, popup frame, notice panel, question panel,
// popup overlay, hint overlay, hint label, legend, top bar, and destroyed the other way round:
// members are built in the order they lie in the object, so their addresses give both orders.
TEST_F(ScreenParts, TheFixedPartsAreBuiltInTheirOrder)
{
    std::unique_ptr<Screen> screen = makeScreen(0);
    const struct {
        const char* what;
        const void* part;
    } parts[] = {
        {"main column", screen->mainColumn()},     {"popup frame", screen->popupFrame()},
        {"notice panel", screen->noticePanel()},   {"question panel", screen->questionPanel()},
        {"popup overlay", screen->popupOverlay()}, {"hint overlay", screen->hintOverlay()},
        {"hint label", screen->hintLabel()},       {"legend", screen->lastLoadedLegend()},
        {"top bar", screen->topBar()},
    };
    for (size_t i = 1; i < std::size(parts); ++i)
        EXPECT_LT(reinterpret_cast<std::uintptr_t>(parts[i - 1].part), reinterpret_cast<std::uintptr_t>(parts[i].part))
            << parts[i - 1].what << " before " << parts[i].what;
}

// The main column by the options. Beside the top bar and the page area it holds the program's
// notice line, right above the page area: the line where the operator reads what no notice item
// carries (a screen description that could not be read, missing font files, the display's DPI,
// an address that could not be opened, the lines told on the terminal and the main loop's
// messages), which no other widget of the window shows. Operators asked for it in the window and
// the README sends them to it.
TEST_F(ScreenParts, TheMainColumnHoldsTheTopBarTheNoticeLineAndThePageArea)
{
    struct Case {
        int32_t navigation;
        int32_t keypad;
    };
    for (const Case c : {Case {0, 0}, Case {1, 0}, Case {2, 0}, Case {1, 1}, Case {0, 1}}) {
        std::unique_ptr<Screen> screen = makeScreen(c.navigation, c.keypad);
        const Widget* pageArea = c.keypad != 0          ? static_cast<const Widget*>(screen->keypadRow())
                                 : c.navigation != 0 ? static_cast<const Widget*>(screen->horizontalSplit())
                                                     : static_cast<const Widget*>(&screen->pageRegistry());
        ASSERT_NE(pageArea, nullptr) << c.navigation << "/" << c.keypad;
        const std::vector<Widget*>& column = screen->mainColumn()->children();
        ASSERT_EQ(column.size(), 3u) << c.navigation << "/" << c.keypad;
        EXPECT_EQ(column[0], screen->topBar()) << c.navigation << "/" << c.keypad;
        EXPECT_EQ(column[1], &screen->noticeLine()) << c.navigation << "/" << c.keypad;
        EXPECT_EQ(column[2], pageArea) << c.navigation << "/" << c.keypad;
        if (c.navigation == 0) {
            EXPECT_EQ(screen->pageTree(), nullptr);
            EXPECT_EQ(screen->verticalSplit(), nullptr);
            EXPECT_EQ(screen->horizontalSplit(), nullptr);
        } else {
            const GuiContext& context = screen->creationContext();
            EXPECT_EQ(screen->verticalSplit()->region(), context.region(90));
            EXPECT_EQ(screen->horizontalSplit()->region(), context.region(90));
            EXPECT_EQ(screen->pageTree()->parent()->region(), context.region(21));
        }
    }
}

// A meter page is placed as any page: placement 0 takes its parent's navigator, a top-level
// page with placement 0 goes to the page tree.
TEST_F(ScreenParts, AMeterPageWithPlacementZeroTakesItsParentsNavigator)
{
    std::unique_ptr<Screen> screen = makeScreen(1);
    PageNavigator* right = screen->topBar()->rightNavigator();
    ASSERT_NE(right, nullptr);
    NavigationOptions inRight;
    inRight.topBarPlacement = 3;
    Page* parent = screen->addPage(nullptr, nullptr, "/p", inRight);
    ASSERT_NE(parent, nullptr);
    ASSERT_EQ(right->levels().size(), 1u);

    NavigationOptions asParent;
    asParent.topBarPlacement = 0;
    Page* meter = screen->addMeterPage(nullptr, parent, "/m", asParent);
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->url(), "/p/m");
    EXPECT_EQ(meter->placement, parent->placement);
    EXPECT_TRUE(right->levels()[0]->tree.hasRow(meter));
    EXPECT_FALSE(screen->pageTree()->hasRow(meter));

    Page* top = screen->addMeterPage(nullptr, nullptr, "/t", asParent);
    EXPECT_EQ(top->placement, 0);
    EXPECT_TRUE(screen->pageTree()->hasRow(top));
}

// A page's row in the page tree shows the page's title: the caption of its item, or the title
// the page was given.
TEST_F(ScreenParts, APageTreeRowShowsThePagesTitle)
{
    std::unique_ptr<Screen> screen = makeScreen(1);
    ASSERT_NE(screen->pageTree(), nullptr);
    SettingsItem* item = nullptr;
    for (SettingsItem* candidate : model_->tree()->items()) {
        if (std::string(candidate->displayLabel(0)).find('|') != std::string::npos) {
            item = candidate;
            break;
        }
    }
    ASSERT_NE(item, nullptr);
    Page* fromItem = screen->pageRegistry().createPage(item, "/item");
    Page* titled = screen->pageRegistry().createPage(nullptr, "/titled");
    titled->setTitle("Levels");
    const std::string label = item->displayLabel(0);
    const std::string caption = label.substr(0, label.find('|'));
    const struct {
        Page* page;
        std::string text;
    } cases[] = {{fromItem, caption}, {titled, "Levels"}};
    for (const auto& c : cases) {
        screen->pageTree()->addPage(c.page, nullptr);
        auto* row = dynamic_cast<TreeNode*>(screen->pageTree()->rowOf(c.page));
        ASSERT_NE(row, nullptr) << c.page->url();
        EXPECT_EQ(row->line().caption().text(), c.text) << c.page->url();
        EXPECT_EQ(c.page->title(), c.text) << c.page->url();
    }
}

// The page's top-bar placement is a pointer-sized code in the page record.
TEST_F(ScreenParts, EveryWidgetReachesTheCreationContextOfItsScreen)
{
    std::unique_ptr<Screen> screen = makeScreen(1);
    const GuiContext& context = screen->creationContext();
    EXPECT_EQ(context.screen, screen.get());
    EXPECT_EQ(context.regions, &regions_);
    EXPECT_EQ(context.theme, &theme_);
    StandalonePopup* popup = screen->popupFrame()->newPopup("popup");
    const struct {
        const char* what;
        const Widget* widget;
    } cases[] = {
        {"the screen", screen.get()},
        {"a part", screen->topBar()},
        {"the page registry", &screen->pageRegistry()},
        {"a widget inside the navigation column", screen->pageTree()},
        {"the popup frame", screen->popupFrame()},
        {"a popup made on the frame", popup},
        {"the popup's content", &popup->contentBox()},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.widget, nullptr) << c.what;
        EXPECT_EQ(&c.widget->creationContext(), &context) << c.what;
    }
    const TextLabel alone(context, 2, std::string("alone"), LABEL_PLAIN, true, 0, -1);
    EXPECT_EQ(alone.creationContext().screen, nullptr) << "a widget outside any screen";
}

TEST(PageRecord, ThePlacementCodeIsPointerSized)
{
    EXPECT_EQ(sizeof(Page::placement), sizeof(void*));
}

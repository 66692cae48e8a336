// The page navigator of the top bar: levels after the history buttons, where a page goes by its
// parent (a level page or a row of a level), the error line for a parent it does not hold, a
// hidden level that refuses clicks, the current page's mark, and the history buttons' hints.

#include "ScreenFixture.h"
#include "ScreenInput.h"

#include "gui/host/Utf8.h"
#include "gui/toolkit/HintLabel.h"
#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageNavigator.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/TreeNode.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class PageNavigatorTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        screen_ = loadBuiltInScreen();
        ASSERT_NE(screen_, nullptr);
        registry_ = &screen_->pageRegistry();
        ASSERT_GE(registry_->pages().size(), 8u);
        // A navigator of its own that keeps the history buttons, in the top bar; it outlives the
        // screen, whose pages tell it when they go.
        nav_ = std::make_unique<PageNavigator>(registry_, 20, screen_->popupOverlay(), true);
        screen_->topBar()->addChild(nav_.get());
    }
    void TearDown() override
    {
        screen_.reset();
        nav_.reset();
        ScreenFixture::TearDown();
    }
    Page* page(size_t n) const { return registry_->pages()[n]; }
    // Where the navigator holds a page: "L<k>" for the level page of level k, "T<k>" for a top
    // row of level k's tree, "U<k>:<url>" for a row of level k under the parent's row; "-" for
    // nowhere. A page may stand in more than one place.
    std::string placeOf(Page* p) const
    {
        std::string s;
        const auto& levels = nav_->levels();
        for (size_t k = 0; k < levels.size(); ++k) {
            NavigatorLevel& level = *levels[k];
            if (level.page == p)
                s += "L" + std::to_string(k) + " ";
            if (!level.tree.hasRow(p))
                continue;
            auto* row = static_cast<TreeNode*>(level.tree.rowOf(p));
            const auto& top = level.tree.topRows();
            if (std::find(top.begin(), top.end(), row) != top.end()) {
                s += "T" + std::to_string(k) + " ";
                continue;
            }
            for (Page* q : registry_->pages())
                if (level.tree.hasRow(q) && level.tree.rowOf(q) == row->parentRow())
                    s += "U" + std::to_string(k) + ":" + q->url() + " ";
        }
        return s.empty() ? "-" : s.substr(0, s.size() - 1);
    }

    std::unique_ptr<PageNavigator> nav_;
    std::unique_ptr<Screen> screen_;
    PageRegistry* registry_ = nullptr;
};

} // namespace

TEST_F(PageNavigatorTest, PagesGoToTheLevelOrRowOfTheirParentAndLevelsFollowTheHistoryButtons)
{
    Page* a = page(0);
    Page* b = page(1);
    Page* q = page(2);
    Page* r = page(3);
    Page* s = page(4);
    Page* t = page(5);
    nav_->addPage(a, nullptr, 0xF015, true);
    nav_->addPage(b, nullptr, 0, true);
    nav_->addPage(q, a, 0, true);
    nav_->addPage(r, q, 0, true);
    // Q becomes a level page as well: a page under Q now goes to Q's own level, because a level
    // whose page is the parent wins over a level that has a row for it.
    nav_->addLevel(q, nullptr, 0, false);
    nav_->addPage(s, q, 0, true);
    nav_->addLevel(t, r, 0, true);

    struct Case {
        Page* page;
        std::string place;
    };
    const Case cases[] = {
        {a, "L0"}, {b, "L1"}, {q, "T0 L2"}, {r, "U0:" + q->url()}, {s, "T2"}, {t, "U0:" + r->url()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeOf(c.page), c.place) << c.page->url();

    // The history buttons come first, then the entries in the order their levels were made.
    const std::vector<Widget*>& children = nav_->children();
    ASSERT_EQ(children.size(), 5u);
    EXPECT_EQ(children[0], nav_->backButton());
    EXPECT_EQ(children[1], nav_->forwardButton());
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(children[2 + k], nav_->levels()[k]->entry.get()) << "level " << k;
    // The entry without a caption shows its icon alone.
    EXPECT_NE(nav_->levels()[0]->entry->caption(), nullptr);
    EXPECT_EQ(nav_->levels()[2]->entry->caption(), nullptr);
}

TEST_F(PageNavigatorTest, AParentTheNavigatorDoesNotHoldIsReportedAndOnlyAddPageKeepsThePage)
{
    Page* stranger = page(0);
    Page* x = page(1);
    Page* y = page(2);
    const auto line = [&](Page* p) {
        return "Parent \"" + stranger->url() + "\" of page \"" + p->url() + "\" is not a level in this navigator\n";
    };
    testing::internal::CaptureStderr();
    nav_->addPage(x, stranger, 0, true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line(x));
    EXPECT_EQ(placeOf(x), "L0") << "the page becomes a level";

    testing::internal::CaptureStderr();
    nav_->addLevel(y, stranger, 0, true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line(y));
    EXPECT_EQ(placeOf(y), "-") << "the page is dropped";
    EXPECT_EQ(nav_->levels().size(), 1u);
}

TEST_F(PageNavigatorTest, AnEntryOpensItsPageAndMarksItWhileCurrentAndAHiddenLevelRefusesClicks)
{
    Page* a = page(0);
    Page* other = page(1);
    nav_->addPage(a, nullptr, 0xF015, true);
    NavigatorEntry& entry = *nav_->levels()[0]->entry;
    registry_->showPage(other, true);
    drawFrame(*screen_, Size {1280, 720});
    ScreenInput input(*screen_);

    // An entry whose tree has no rows acts as a button: one click opens the level page and
    // records it in the history.
    input.click(entry);
    EXPECT_EQ(registry_->currentPage(), a);
    ASSERT_FALSE(registry_->history().empty());
    EXPECT_EQ(registry_->history()[static_cast<size_t>(registry_->historyIndex())], a);
    EXPECT_TRUE(entry.caption()->hasState(4)) << "the current page's entry is marked";
    EXPECT_TRUE(entry.icon()->hasState(4));
    registry_->showPage(other, true);
    EXPECT_FALSE(entry.caption()->hasState(4));
    EXPECT_FALSE(entry.icon()->hasState(4));

    // Hidden, the entry goes and the click event does nothing; shown again, both come back.
    EXPECT_TRUE(nav_->visibilityChanged(a, false));
    EXPECT_TRUE(entry.hidden());
    EXPECT_FALSE(entry.dispatchMessage(NavigatorEntry::kEntryClicked, &input.window()));
    EXPECT_EQ(registry_->currentPage(), other);
    EXPECT_FALSE(nav_->visibilityChanged(a, true));
    EXPECT_FALSE(entry.hidden());
    drawFrame(*screen_, Size {1280, 720});
    input.click(entry);
    EXPECT_EQ(registry_->currentPage(), a);
}

TEST_F(PageNavigatorTest, TheHistoryButtonsShowTheirHintAboveThePointerOnlyWhileActive)
{
    registry_->showPage(page(0), true);
    registry_->showPage(page(1), true);
    drawFrame(*screen_, Size {1280, 720});
    ScreenInput input(*screen_);
    HintLabel& hint = *screen_->hintLabel();
    const auto centre = [](const Widget& w) {
        const Rect r = w.outerRect();
        return Point {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };

    struct Case {
        const char* step;
        ItemButton* button;
        const char* text; // nullptr: no hint of this navigator
    };
    const Case cases[] = {
        {"forward at the end of the history", nav_->forwardButton(), nullptr},
        {"back", nav_->backButton(), "Previous page (Alt + Left)"},
        {"forward after going back", nav_->forwardButton(), "Next page (Alt + Right)"},
        {"back at the start of the history", nav_->backButton(), nullptr},
    };
    for (const Case& c : cases) {
        const std::string step = c.step;
        if (step == "forward after going back" || step == "back at the start of the history")
            registry_->goBack();
        drawFrame(*screen_, Size {1280, 720});
        input.moveTo(Point {0, 0});
        const Point p = centre(*c.button);
        input.moveTo(p);
        if (c.text == nullptr) {
            EXPECT_TRUE(hint.owner() != c.button || hint.hidden()) << step;
            continue;
        }
        EXPECT_EQ(hint.owner(), c.button) << step;
        EXPECT_FALSE(hint.hidden()) << step;
        EXPECT_EQ(hint.codePoints(), utf8ToCodePoints(c.text)) << step;
        const Point base = hint.parent() != nullptr ? hint.parent()->contentOrigin() : Point {};
        EXPECT_EQ(hint.position().y, p.y - base.y - hint.layout().height()) << step << ": just above the pointer";
    }
}

// A refusal keeps the hint for its time wherever the pointer goes: a history button hovered
// meanwhile leaves it, and the button's own text is the one made at the start.
TEST_F(PageNavigatorTest, AHoveredHistoryButtonLeavesARefusalItsHint)
{
    registry_->showPage(page(0), true);
    registry_->showPage(page(1), true);
    drawFrame(*screen_, Size {1280, 720});
    ScreenInput input(*screen_);
    HintLabel& hint = *screen_->hintLabel();
    screen_->showRefusal(*nav_->forwardButton(), "refused");
    drawFrame(*screen_, Size {1280, 720});
    ASSERT_TRUE(hint.holdsRefusal());

    const Rect r = nav_->backButton()->outerRect();
    input.moveTo(Point {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    EXPECT_TRUE(hint.holdsRefusal());
    EXPECT_NE(hint.owner(), nav_->backButton());
    EXPECT_FALSE(hint.hidden());
    EXPECT_EQ(hint.codePoints(), utf8ToCodePoints("refused"));
    EXPECT_EQ(PageNavigator::previousPageTooltip, utf8ToCodePoints("Previous page (Alt + Left)"));
    EXPECT_EQ(PageNavigator::nextPageTooltip, utf8ToCodePoints("Next page (Alt + Right)"));
}

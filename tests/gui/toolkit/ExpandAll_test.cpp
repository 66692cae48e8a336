// Ctrl+Shift+Plus and Ctrl+Shift+Minus expand or collapse every menu of the page shown and bring
// the page's start into view, where it stays through the layouts the changed menus cause until
// the user scrolls again.

#include "ScrollingPageFixture.h"

namespace {

class ExpandAll : public ScrollingPageFixture {
protected:
    void frame()
    {
        screen_->updateLayout();
        screen_->draw(surface_, false);
    }
    void ctrlShift(int32_t key)
    {
        HostWindow& window = input_->window();
        window.onKeyDown(OsKeyCtrl);
        input_->key(key, true);
        window.onKeyUp(OsKeyCtrl);
    }
};

} // namespace

TEST_F(ExpandAll, TheKeysShowThePageFromItsStartUntilTheUserScrolls)
{
    for (int32_t key : {OsKeyPlus, OsKeyMinus}) {
        panel_->bar(1).scroller().setFraction(1.0f);
        frame();
        ASSERT_NE(panel_->offset().y, 0) << key;
        ctrlShift(key);
        frame();
        EXPECT_EQ(panel_->offset().y, 0) << key;
        EXPECT_NE(panel_->scrollTarget(), nullptr) << key << ": the start is not kept in view";
        frame();
        EXPECT_EQ(panel_->offset().y, 0) << key;
        // A scroll of the user's lets go of the start.
        panel_->bar(1).scroller().setFraction(0.5f);
        EXPECT_EQ(panel_->scrollTarget(), nullptr) << key;
    }
}

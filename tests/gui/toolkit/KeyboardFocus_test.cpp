// Tab is no key of the window: Tab and Shift+Tab move nothing, the keys after them leave the
// controls as they were, and a drop-down opened with the pointer shows no focus look and leaves
// Return to the topmost widget that takes it.

#include "ScreenFixture.h"
#include "ScreenInput.h"

#include "gui/controls/CheckBoxControl.h"
#include "gui/controls/OptionListView.h"
#include "gui/controls/SliderControl.h"
#include "gui/controls/ValueEntryField.h"
#include "gui/toolkit/DropDown.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/TextEntryField.h"
#include "params/ParamIds.h"

namespace {

class KeyboardFocus : public ScreenFixture {
protected:
    // The built-in screen on the Rurez page (check boxes, entries, a slider, drop-downs and the
    // top bar's buttons), laid out and drawn, with the pointer outside the window.
    void SetUp() override
    {
        ScreenFixture::SetUp();
        screen_ = loadBuiltInScreen();
        ASSERT_NE(screen_, nullptr);
        ASSERT_TRUE(screen_->pageRegistry().showPageById(ID_SUBLEVEL_RUREZ));
        input_ = std::make_unique<ScreenInput>(*screen_);
        drawFrame(*screen_, Size {1302, 704});
        input_->moveTo(kNoPoint);
    }
    void TearDown() override
    {
        input_.reset();
        screen_.reset();
        ScreenFixture::TearDown();
    }

    // The drop-downs of the page's enumerated settings: those over an option list view.
    using OptionDropDown = DropDown<OptionListView::Router>;

    // The item a control shows: the item of the made widget that is the control or holds it.
    SettingsItem* itemOf(const Widget* control) const
    {
        for (const Widget* w = control; w != nullptr; w = w->parent())
            for (const auto& [item, widget] : screen_->itemWidgets())
                if (widget == w)
                    return item;
        return nullptr;
    }
    // The first shown control of a class on the page (below the top bar), in the order of the tree.
    template <class T>
    T* firstShown(Widget* from = nullptr)
    {
        for (Widget* w : (from != nullptr ? from : screen_.get())->children()) {
            if (w->hidden() || w->size().width <= 0 || w->size().height <= 0)
                continue;
            if (auto* t = dynamic_cast<T*>(w); t != nullptr && itemOf(w) != nullptr)
                return t;
            if (T* t = firstShown<T>(w))
                return t;
        }
        return nullptr;
    }
    // Tab, then Shift+Tab.
    void tabBothWays()
    {
        input_->key(OsKeyTab);
        input_->key(OsKeyTab, true);
    }

    std::unique_ptr<Screen> screen_;
    std::unique_ptr<ScreenInput> input_;
};

} // namespace

TEST_F(KeyboardFocus, AfterTabSpaceAndReturnLeaveACheckBoxAsItWasWithThePointerOutside)
{
    CheckBoxControl* box = firstShown<CheckBoxControl>();
    ASSERT_NE(box, nullptr);
    SettingsItem* item = itemOf(box);
    const int64_t before = item->currentValue();
    tabBothWays();
    input_->key(OsKeySpace);
    EXPECT_EQ(item->currentValue(), before);
    input_->key(OsKeyEnter);
    EXPECT_EQ(item->currentValue(), before);
}

TEST_F(KeyboardFocus, AfterTabTheArrowsAndReturnLeaveASliderAsItWas)
{
    SliderControl* slider = firstShown<SliderControl>();
    ASSERT_NE(slider, nullptr);
    SettingsItem* item = slider->item();
    const int64_t before = item->currentValue();
    tabBothWays();
    input_->key(OsKeyRight);
    EXPECT_EQ(item->currentValue(), before);
    input_->key(OsKeyLeft);
    EXPECT_EQ(item->currentValue(), before);
    input_->key(OsKeyEnter);
    EXPECT_EQ(SliderControl::editingSlider(), nullptr);
    EXPECT_LT(slider->entry().caret(), 0);
}

TEST_F(KeyboardFocus, TabLeavesAnEntryBeingEditedOpenAndReturnAppliesWhatWasTyped)
{
    auto* entry = firstShown<ValueEntryField>();
    ASSERT_NE(entry, nullptr);
    SettingsItem* item = itemOf(entry);
    input_->click(*entry);
    ASSERT_GE(entry->caret(), 0) << "a click begins editing";
    EXPECT_EQ(TextEntryField::focusedEntry(), entry);
    // Typing replaces the selected text; a character the item refuses would leave it as it was.
    const std::string typed = "1";
    for (char c : typed)
        input_->window().input().onCharacter(c);
    EXPECT_EQ(entry->text(), typed);
    const std::string kept = item->editText();
    input_->key(OsKeyTab);
    EXPECT_GE(entry->caret(), 0) << "Tab left the field";
    EXPECT_EQ(item->editText(), kept) << "Tab applied what was typed";
    input_->key(OsKeyEnter);
    EXPECT_LT(entry->caret(), 0);
    EXPECT_EQ(item->editText(), typed);
}

TEST_F(KeyboardFocus, AfterTabReturnAndDownLeaveADropDownClosed)
{
    OptionDropDown* box = firstShown<OptionDropDown>();
    ASSERT_NE(box, nullptr);
    SettingsItem* item = itemOf(box);
    const int64_t before = item->currentValue();
    tabBothWays();
    input_->key(OsKeyEnter);
    EXPECT_FALSE(box->isOpen());
    input_->key(OsKeyDown);
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ(item->currentValue(), before);
}

TEST_F(KeyboardFocus, TabDrawsNoFocusFrame)
{
    CheckBoxControl* box = firstShown<CheckBoxControl>();
    ASSERT_NE(box, nullptr);
    const Rect r = box->boxRect();
    auto pixel = [&](int32_t x, int32_t y) { return surface_.pixels()[static_cast<size_t>(y * surface_.width() + x)]; };
    screen_->draw(surface_, false);
    const uint32_t left = pixel(r.left, r.top + r.height() / 2), right = pixel(r.right - 1, r.top + r.height() / 2);
    // However often Tab is pressed: it never reaches the check box.
    for (int i = 0; i < 40; ++i)
        input_->key(OsKeyTab);
    EXPECT_FALSE(box->hasState(4)) << "Tab gave the check box the focus look";
    screen_->draw(surface_, false);
    EXPECT_EQ(pixel(r.left, r.top + r.height() / 2), left);
    EXPECT_EQ(pixel(r.right - 1, r.top + r.height() / 2), right);
}

namespace {

// A widget on top of the screen that takes Return, as any control over the page could.
class ReturnTaker : public Widget {
public:
    int calls = 0;
    bool onReturn()
    {
        ++calls;
        return true;
    }
    MemberDelegate<ReturnTaker> take {this, &ReturnTaker::onReturn};
};

} // namespace

TEST_F(KeyboardFocus, ADropDownOpenedByThePointerShowsNoFocusAndLeavesReturnToTheTopmostTaker)
{
    OptionDropDown* box = firstShown<OptionDropDown>();
    ASSERT_NE(box, nullptr);
    const uint32_t frame = theme_.colour(0) | 0xFF000000u;
    const Rect r = box->boxRect();
    auto pixel = [&](int32_t x, int32_t y) { return surface_.pixels()[static_cast<size_t>(y * surface_.width() + x)]; };
    const uint32_t closedEdge = pixel(r.left, r.top + r.height() / 2);

    input_->click(*box);
    ASSERT_TRUE(box->isOpen());
    EXPECT_FALSE(box->hasState(4)) << "a click gives no focus look";
    screen_->draw(surface_, false);
    const uint32_t openEdge = pixel(r.left, r.top + r.height() / 2);
    if (closedEdge != frame) {
        EXPECT_NE(openEdge, frame) << "a focus frame after an ordinary click";
    }

    // Return goes to the first taker found from the top, not to the open drop-down.
    ReturnTaker taker;
    screen_->addChild(&taker);
    taker.subscribeMessage(EVENT_ENTER, &taker.take);
    input_->key(OsKeyEnter);
    EXPECT_EQ(taker.calls, 1);
    EXPECT_TRUE(box->isOpen()) << "the open list took Return over the topmost taker";
    screen_->removeChild(&taker);
    input_->key(OsKeyEscape);
}

// The window's keyboard focus: Tab and Shift+Tab walk the controls of the shown page whatever the
// pointer does, Space and Return act on the focused control, and the focused control is drawn
// with a frame the user can see.

#include "ScreenFixture.h"
#include "ScreenInput.h"

#include "gui/controls/CheckBoxControl.h"
#include "gui/controls/OptionListView.h"
#include "gui/controls/SliderControl.h"
#include "gui/controls/ValueEntryField.h"
#include "gui/toolkit/DropDown.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/TextEntryField.h"
#include "gui/toolkit/TreeList.h"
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
    // A drop-down of any of its three forms.
    static bool isDropDown(Widget* w)
    {
        return dynamic_cast<OptionDropDown*>(w) != nullptr || dynamic_cast<DropDown<TreeList<int32_t>::Router>*>(w) != nullptr
               || dynamic_cast<DropDown<TreeList<Page*>::Router>*>(w) != nullptr;
    }

    // The item a stop shows: the item of the made widget that is the stop or holds it.
    SettingsItem* itemOf(const Widget* stop) const
    {
        for (const Widget* w = stop; w != nullptr; w = w->parent())
            for (const auto& [item, widget] : screen_->itemWidgets())
                if (widget == w)
                    return item;
        return nullptr;
    }
    // The first stop of a class on the page (below the top bar), focused by Tab.
    template <class T>
    T* tabTo()
    {
        for (Widget* w : screen_->keyFocusStops())
            if (auto* t = dynamic_cast<T*>(w); t != nullptr && itemOf(w) != nullptr) {
                for (size_t i = 0; i < screen_->keyFocusStops().size() && Widget::keyFocus() != w; ++i)
                    input_->key(OsKeyTab);
                EXPECT_EQ(Widget::keyFocus(), w);
                return t;
            }
        ADD_FAILURE() << "no such control on the page";
        return nullptr;
    }

    std::unique_ptr<Screen> screen_;
    std::unique_ptr<ScreenInput> input_;
};

} // namespace

TEST_F(KeyboardFocus, TabWalksEveryControlInTreeOrderAndWrapsShiftTabGoesBack)
{
    const std::vector<Widget*> stops = screen_->keyFocusStops();
    ASSERT_GE(stops.size(), 10u);
    int checkBoxes = 0, entries = 0, sliders = 0, dropDowns = 0;
    for (Widget* w : stops) {
        checkBoxes += dynamic_cast<CheckBoxControl*>(w) != nullptr;
        entries += dynamic_cast<TextEntryField*>(w) != nullptr;
        sliders += dynamic_cast<SliderControl*>(w) != nullptr;
        dropDowns += isDropDown(w);
    }
    EXPECT_GT(checkBoxes, 0);
    EXPECT_GT(entries, 0);
    EXPECT_GT(sliders, 0);
    EXPECT_GT(dropDowns, 0);

    EXPECT_EQ(Widget::keyFocus(), nullptr);
    for (size_t i = 0; i < stops.size(); ++i) {
        input_->key(OsKeyTab);
        ASSERT_EQ(Widget::keyFocus(), stops[i]) << "stop " << i;
        EXPECT_TRUE(stops[i]->hasState(4));
        if (i > 0) {
            EXPECT_FALSE(stops[i - 1]->hasState(4)) << "the focus look leaves the previous stop";
        }
    }
    input_->key(OsKeyTab);
    EXPECT_EQ(Widget::keyFocus(), stops.front());
    input_->key(OsKeyTab, true);
    EXPECT_EQ(Widget::keyFocus(), stops.back());
    input_->key(OsKeyTab, true);
    EXPECT_EQ(Widget::keyFocus(), stops[stops.size() - 2]);
}

TEST_F(KeyboardFocus, SpaceAndReturnSwitchTheFocusedCheckBoxWithThePointerOutside)
{
    CheckBoxControl* box = tabTo<CheckBoxControl>();
    ASSERT_NE(box, nullptr);
    SettingsItem* item = itemOf(box);
    const int64_t before = item->currentValue();
    input_->key(OsKeySpace);
    EXPECT_NE(item->currentValue(), before);
    input_->key(OsKeyEnter);
    EXPECT_EQ(item->currentValue(), before);
}

TEST_F(KeyboardFocus, ArrowsStepTheFocusedSliderAndReturnOpensItsTypedValue)
{
    SliderControl* slider = tabTo<SliderControl>();
    ASSERT_NE(slider, nullptr);
    SettingsItem* item = slider->item();
    const int64_t before = item->currentValue();
    input_->key(OsKeyRight);
    const int64_t up = item->currentValue();
    EXPECT_NE(up, before);
    input_->key(OsKeyLeft);
    EXPECT_EQ(item->currentValue(), before);
    input_->key(OsKeyEnter);
    EXPECT_EQ(SliderControl::editingSlider(), slider);
    EXPECT_GE(slider->entry().caret(), 0);
    input_->key(OsKeyEscape);
    EXPECT_EQ(SliderControl::editingSlider(), nullptr);
}

TEST_F(KeyboardFocus, ReturnEditsTheFocusedEntryAndTabAppliesWhatWasTyped)
{
    auto* entry = tabTo<ValueEntryField>();
    ASSERT_NE(entry, nullptr);
    SettingsItem* item = itemOf(entry);
    input_->key(OsKeyEnter);
    ASSERT_GE(entry->caret(), 0) << "Return begins editing";
    EXPECT_EQ(TextEntryField::focusedEntry(), entry);
    // Typing replaces the selected text; a character the item refuses would leave it as it was.
    const std::string typed = "1";
    for (char c : typed)
        input_->window().input().onCharacter(c);
    EXPECT_EQ(entry->text(), typed);
    input_->key(OsKeyTab);
    EXPECT_LT(entry->caret(), 0) << "the focus moved on and took the edit with it";
    EXPECT_NE(Widget::keyFocus(), entry);
    EXPECT_EQ(item->editText(), typed);
}

TEST_F(KeyboardFocus, TheFocusedDropDownOpensWalksAndPicksByKeys)
{
    OptionDropDown* box = tabTo<OptionDropDown>();
    ASSERT_NE(box, nullptr);
    SettingsItem* item = itemOf(box);
    const int64_t before = item->currentValue();
    input_->key(OsKeyEnter);
    ASSERT_TRUE(box->isOpen());
    input_->key(OsKeyEscape);
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ(item->currentValue(), before);
    // Down opens too; the focus starts on the current value, and the first Up moves from it (the
    // current value of this setting is not its first).
    ASSERT_GT(before, 0);
    input_->key(OsKeyDown);
    ASSERT_TRUE(box->isOpen());
    input_->key(OsKeyUp);
    input_->key(OsKeyEnter);
    EXPECT_FALSE(box->isOpen()) << "a pick closes the list";
    EXPECT_EQ(item->currentValue(), before - 1);
}

TEST_F(KeyboardFocus, TheFocusedControlIsFramedInTheSelectionColourAndThePressHidesIt)
{
    CheckBoxControl* box = tabTo<CheckBoxControl>();
    ASSERT_NE(box, nullptr);
    const uint32_t frame = theme_.colour(0) | 0xFF000000u;
    const Rect r = box->boxRect();
    auto pixel = [&](int32_t x, int32_t y) { return surface_.pixels()[static_cast<size_t>(y * surface_.width() + x)]; };
    screen_->draw(surface_, false);
    EXPECT_EQ(pixel(r.left, r.top + r.height() / 2), frame);
    EXPECT_EQ(pixel(r.right - 1, r.top + r.height() / 2), frame);
    // A press elsewhere hands over to the pointer: the frame goes.
    input_->click(*screen_->topBar());
    EXPECT_EQ(Widget::keyFocus(), nullptr);
    screen_->draw(surface_, false);
    EXPECT_NE(pixel(r.left, r.top + r.height() / 2), frame);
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

TEST_F(KeyboardFocus, ADropDownOpenedByThePointerTakesNoFocusAndLeavesReturnToTheTopmostTaker)
{
    OptionDropDown* box = nullptr;
    for (Widget* w : screen_->keyFocusStops())
        if (auto* d = dynamic_cast<OptionDropDown*>(w); d != nullptr && itemOf(w) != nullptr && box == nullptr)
            box = d;
    ASSERT_NE(box, nullptr);
    const uint32_t frame = theme_.colour(0) | 0xFF000000u;
    const Rect r = box->boxRect();
    auto pixel = [&](int32_t x, int32_t y) { return surface_.pixels()[static_cast<size_t>(y * surface_.width() + x)]; };
    const uint32_t closedEdge = pixel(r.left, r.top + r.height() / 2);

    input_->click(*box);
    ASSERT_TRUE(box->isOpen());
    EXPECT_EQ(Widget::keyFocus(), nullptr) << "only Tab gives the keyboard focus";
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

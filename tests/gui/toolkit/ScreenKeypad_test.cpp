// The on-screen numeric keypad: a screen built with the keypad option holds it beside the page
// area, and the entries of the sliders and text controls the widget factory makes type through it
// once they edit; entries inside other made widgets (the colour entry's digits) do not.

#include "ScreenFixture.h"

#include "gui/toolkit/NumericKeypad.h"
#include "gui/toolkit/SplitBox.h"
#include "gui/toolkit/TextEntryField.h"
#include "params/HexItem.h"
#include "params/ParamIds.h"
#include "tests/params/FakeItemHost.h"

namespace {

class ScreenKeypad : public ScreenFixture {
protected:
    // A screen with the options' navigation and keypad, whose widgets the program's makers make.
    std::unique_ptr<Screen> makeScreen(int32_t keypad, int32_t navigation)
    {
        auto screen = std::make_unique<Screen>(regions_, theme_, model_.get(), &makers_);
        screen->assemble();
        ScreenOptions options;
        options.numericKeypad = keypad;
        options.navigation = navigation;
        screen->applyOptions(options);
        return screen;
    }
    // The text entries in a made widget, in tree order.
    static void collectEntries(Widget* widget, std::vector<TextEntryField*>& out)
    {
        if (auto* entry = dynamic_cast<TextEntryField*>(widget))
            out.push_back(entry);
        for (Widget* child : widget->children())
            collectEntries(child, out);
    }
    // The entry of the widget the screen makes for the item (null when it has none).
    TextEntryField* madeEntry(Screen& screen, SettingsItem* item)
    {
        WidgetPlacement placement;
        Widget* made = screen.createWidget(item, placement);
        if (made == nullptr)
            return nullptr;
        std::vector<TextEntryField*> entries;
        collectEntries(made, entries);
        return entries.size() == 1 ? entries.front() : nullptr;
    }

    FakeItemHost host_;
    std::unique_ptr<ItemData> data_ = makeItemData();
};

} // namespace

TEST_F(ScreenKeypad, WithTheOptionAnEntryInEditModeTypesThroughTheKeypad)
{
    SettingsItem* item = model_->itemById(PARAM_RurezIP);
    ASSERT_NE(item, nullptr);
    std::unique_ptr<Screen> screen = makeScreen(1, 1);
    NumericKeypad* keypad = screen->numericKeypad();
    ASSERT_NE(keypad, nullptr);
    TextEntryField* entry = madeEntry(*screen, item);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->keypad(), keypad);

    EXPECT_EQ(keypad->target(), nullptr);
    ASSERT_TRUE(entry->beginEdit(nullptr));
    EXPECT_EQ(keypad->target(), entry);
    EXPECT_FALSE(keypad->forcedHidden());
    entry->selectAll();
    keypad->typeKey('7');
    EXPECT_EQ(entry->text(), "7");
    keypad->confirmKey();
    EXPECT_FALSE(entry->editModeActive());
    EXPECT_EQ(keypad->target(), nullptr);
    EXPECT_TRUE(keypad->forcedHidden());
}

// The factory hands the keypad to its sliders and its four text controls; the colour entry's
// hexadecimal digits are typed with the keyboard alone.
TEST_F(ScreenKeypad, TheFactoryHandsTheKeypadToItsSlidersAndTextControlsOnly)
{
    // The colour item outlives the screen that makes its entry.
    uint32_t colour = 0;
    HexItem colourItem(&host_, data_.get(), 8130, 6, 0x336699, SettingsKey("Colour"), LabelPair("Skin"),
                       LabelPair("Colour"), ItemLabels("Main colour|%X"), &colour);
    colourItem.labelsChanged();
    std::unique_ptr<Screen> screen = makeScreen(1, 1);
    NumericKeypad* keypad = screen->numericKeypad();
    ASSERT_NE(keypad, nullptr);
    const struct {
        const char* what;
        SettingsItem* item;
        bool typesThroughKeypad;
    } cases[] = {
        {"text", model_->itemById(PARAM_RurezIP), true},
        {"decimal number", model_->itemById(PARAM_RurezPort), true},
        {"hexadecimal number", model_->itemById(PARAM_RUREZ_PI_0), true},
        {"slider", model_->itemById(PARAM_PreAmp), true},
        {"colour", &colourItem, false},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.item, nullptr) << c.what;
        TextEntryField* entry = madeEntry(*screen, c.item);
        ASSERT_NE(entry, nullptr) << c.what;
        EXPECT_EQ(entry->keypad(), c.typesThroughKeypad ? keypad : nullptr) << c.what;
        ASSERT_TRUE(entry->beginEdit(nullptr)) << c.what;
        EXPECT_EQ(keypad->target(), c.typesThroughKeypad ? entry : nullptr) << c.what;
        EXPECT_EQ(keypad->forcedHidden(), !c.typesThroughKeypad) << c.what;
        entry->leaveEditMode();
        EXPECT_TRUE(keypad->forcedHidden()) << c.what;
    }
}

TEST_F(ScreenKeypad, KeypadRowHoldsThePageAreaThenTheKeypad)
{
    struct Case {
        int32_t navigation;
        bool splitFirst;
    };
    for (const Case c : {Case {0, false}, Case {1, true}, Case {2, true}}) {
        std::unique_ptr<Screen> screen = makeScreen(1, c.navigation);
        BoxContainer* row = screen->keypadRow();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->parent(), screen->mainColumn()) << c.navigation;
        ASSERT_EQ(row->children().size(), 2u) << c.navigation;
        const Widget* pageArea = c.splitFirst ? static_cast<const Widget*>(screen->horizontalSplit())
                                              : static_cast<const Widget*>(&screen->pageRegistry());
        EXPECT_EQ(row->children()[0], pageArea) << c.navigation;
        EXPECT_EQ(row->children()[1], screen->numericKeypad()) << c.navigation;
        EXPECT_EQ(row->region(), screen->context().region(3)) << c.navigation;
    }
}

TEST_F(ScreenKeypad, WithoutTheOptionThereIsNoKeypadAndEntriesHaveNone)
{
    SettingsItem* item = model_->itemById(PARAM_RurezIP);
    ASSERT_NE(item, nullptr);
    std::unique_ptr<Screen> screen = makeScreen(0, 1);
    EXPECT_EQ(screen->numericKeypad(), nullptr);
    EXPECT_EQ(screen->keypadRow(), nullptr);
    EXPECT_FALSE(screen->isPointerOverKeypad());
    TextEntryField* entry = madeEntry(*screen, item);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->keypad(), nullptr);
    EXPECT_EQ(screen->horizontalSplit()->parent(), screen->mainColumn());
}

// A press on the keypad is typing: the entry stays in edit mode and keeps the keypad. A press
// anywhere else ends the edit.
TEST_F(ScreenKeypad, APressOnTheKeypadKeepsTheEntryEditing)
{
    SettingsItem* item = model_->itemById(PARAM_RurezIP);
    ASSERT_NE(item, nullptr);
    std::unique_ptr<Screen> screen = makeScreen(1, 1);
    NumericKeypad* keypad = screen->numericKeypad();
    ASSERT_NE(keypad, nullptr);
    TextEntryField* entry = madeEntry(*screen, item);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->beginEdit(nullptr));
    drawFrame(*screen, Size {1200, 800});
    const Rect pad = keypad->outerRect();
    ASSERT_FALSE(pad.empty());

    InputState& in = InputState::process();
    in.pointerPosition = Point {(pad.left + pad.right) / 2, (pad.top + pad.bottom) / 2};
    EXPECT_FALSE(entry->onLeftPress(nullptr));
    EXPECT_TRUE(entry->editModeActive()) << "typing on the keypad";
    EXPECT_EQ(keypad->target(), entry);

    in.pointerPosition = Point {pad.left - 1, pad.top};
    ASSERT_FALSE(keypad->isPointerInside());
    EXPECT_FALSE(entry->onLeftPress(nullptr));
    EXPECT_FALSE(entry->editModeActive()) << "a press elsewhere ends the edit";
    EXPECT_EQ(keypad->target(), nullptr);
    in.pointerPosition = kNoPoint;
}

TEST_F(ScreenKeypad, KeyGlyphsTakeTheLooksOfTheirRoles)
{
    std::unique_ptr<Screen> screen = makeScreen(1, 1);
    NumericKeypad* keypad = screen->numericKeypad();
    ASSERT_NE(keypad, nullptr);
    const GuiContext& context = screen->context();
    const auto& keys = keypad->keys();
    ASSERT_EQ(keys.size(), 15u);
    // The digits take the entry labels' look; the sign and the point the plain caption look.
    const std::string characters = "789456123-0.";
    for (size_t i = 0; i < characters.size(); ++i) {
        ASSERT_NE(keys[i]->caption(), nullptr) << characters[i];
        const bool digit = characters[i] >= '0' && characters[i] <= '9';
        EXPECT_EQ(keys[i]->caption()->style(), context.style(digit ? 26 : 39)) << characters[i];
    }
    // Cancel, backspace and confirm: the cancel button's, the plain icon's and the confirm
    // button's looks.
    const int glyphStyles[3] = {4, 38, 5};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_NE(keys[12 + i]->icon(), nullptr);
        EXPECT_EQ(keys[12 + i]->icon()->style(), context.style(glyphStyles[i])) << "action key " << i;
    }
}

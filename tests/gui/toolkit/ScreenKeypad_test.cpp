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
        ScreenReaderOptions options;
        options.extraPanels = keypad;
        options.switches[ScreenReaderOptions::kNavigationSwitch] = navigation;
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

    EXPECT_EQ(keypad->focusedEdit(), nullptr);
    ASSERT_TRUE(entry->beginEdit(nullptr));
    EXPECT_EQ(keypad->focusedEdit(), entry);
    EXPECT_FALSE(keypad->forcedHidden());
    entry->selectAll();
    keypad->typeKey('7');
    EXPECT_EQ(entry->text(), "7");
    keypad->confirmKey();
    EXPECT_FALSE(entry->editModeActive());
    EXPECT_EQ(keypad->focusedEdit(), nullptr);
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
        EXPECT_EQ(keypad->focusedEdit(), c.typesThroughKeypad ? entry : nullptr) << c.what;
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
        EXPECT_EQ(row->region(), screen->creationContext().region(3)) << c.navigation;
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
    EXPECT_EQ(keypad->focusedEdit(), entry);

    in.pointerPosition = Point {pad.left - 1, pad.top};
    ASSERT_FALSE(keypad->isPointerInside());
    EXPECT_FALSE(entry->onLeftPress(nullptr));
    EXPECT_FALSE(entry->editModeActive()) << "a press elsewhere ends the edit";
    EXPECT_EQ(keypad->focusedEdit(), nullptr);
    in.pointerPosition = kNoPoint;
}

// Every key is a wide button whose glyph is an icon in its inner box, with no caption; the keypad
// and its parts join the regions and looks of their roles as the region set and theme number them.
TEST_F(ScreenKeypad, KeysAreWideButtonsWithTheirGlyphInTheInnerBox)
{
    std::unique_ptr<Screen> screen = makeScreen(1, 1);
    NumericKeypad* keypad = screen->numericKeypad();
    ASSERT_NE(keypad, nullptr);
    const GuiContext& context = screen->creationContext();
    EXPECT_EQ(keypad->region(), context.region(RegionId::popupBody));
    EXPECT_EQ(keypad->style(), context.style(75));
    ASSERT_EQ(keypad->children().size(), 5u) << "five rows";
    for (const Widget* row : keypad->children())
        EXPECT_EQ(row->region(), context.region(RegionId::gapSpaced));

    const auto& keys = keypad->keys();
    ASSERT_EQ(keys.size(), 15u);
    // Glyph looks: the digits the entry labels' look, the sign, the point and backspace the plain
    // icon look, cancel and confirm the looks of the cancel and confirm buttons.
    const struct {
        int32_t codePoint;
        int32_t face;
        int glyphStyle;
    } expected[15] = {{'7', 6, 26},    {'8', 6, 26},    {'9', 6, 26},    {'4', 6, 26},     {'5', 6, 26},
                      {'6', 6, 26},    {'1', 6, 26},    {'2', 6, 26},    {'3', 6, 26},     {'-', 6, 38},
                      {'0', 6, 26},    {'.', 6, 38},    {0xF00D, 19, 4}, {0xF55A, 19, 38}, {0xF00C, 19, 5}};
    for (size_t i = 0; i < keys.size(); ++i) {
        KeypadKey& key = *keys[i];
        SCOPED_TRACE(testing::Message() << "key " << i);
        EXPECT_EQ(key.region(), context.region(RegionId::keypadKey));
        EXPECT_EQ(key.style(), context.style(64));
        EXPECT_EQ(key.caption(), nullptr);
        ASSERT_NE(key.icon(), nullptr);
        EXPECT_EQ(key.icon()->codePoint(), expected[i].codePoint);
        EXPECT_EQ(key.icon()->face(), context.font(expected[i].face));
        EXPECT_EQ(key.icon()->style(), context.style(expected[i].glyphStyle));
        EXPECT_EQ(key.icon()->region(), context.region(RegionId::sideButtonIcon));
        ASSERT_EQ(key.children().size(), 1u) << "the inner box is the key's only child";
        EXPECT_EQ(key.children().front(), &key.innerBox());
        EXPECT_EQ(key.innerBox().style(), context.style(65));
        ASSERT_EQ(key.innerBox().children().size(), 1u);
        EXPECT_EQ(key.innerBox().children().front(), key.icon());
    }
}

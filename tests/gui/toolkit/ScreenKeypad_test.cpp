// The on-screen numeric keypad: a screen built with the keypad option holds it beside the page
// area, and every text entry the widget factory makes types through it once it edits.

#include "ScreenFixture.h"

#include "gui/toolkit/NumericKeypad.h"
#include "gui/toolkit/SplitBox.h"
#include "gui/toolkit/TextEntryField.h"

namespace {

// A value control's shape: a box that hosts its entry.
class HostedEntry : public BoxContainer {
public:
    explicit HostedEntry(const GuiContext& context) : BoxContainer(0), entry(context, false, false)
    {
        entry.setMaxLength(8, 8);
        addChild(&entry);
    }
    TextEntryField entry;
};

class ScreenKeypad : public ScreenFixture {
protected:
    // A screen with the options' navigation and keypad, whose string items are made as text
    // entries (wrapped in a box, as a value control hosts its entry).
    std::unique_ptr<Screen> makeScreen(int32_t keypad, int32_t navigation)
    {
        makers_.set(TYPE_STRING, [this](const GuiContext& context, SettingsItem*, WidgetPlacement&,
                                        WidgetOptions&) {
            auto hosted = std::make_unique<HostedEntry>(context);
            entries_.push_back(&hosted->entry);
            return std::unique_ptr<Widget>(std::move(hosted));
        });
        auto screen = std::make_unique<Screen>(regions_, theme_, model_.get(), &makers_);
        screen->assemble();
        ScreenOptions options;
        options.numericKeypad = keypad;
        options.navigation = navigation;
        screen->applyOptions(options);
        return screen;
    }
    SettingsItem* stringItem() const
    {
        for (SettingsItem* item : model_->tree()->items())
            if (item->widgetKind() == TYPE_STRING)
                return item;
        return nullptr;
    }

    std::vector<TextEntryField*> entries_;
};

} // namespace

TEST_F(ScreenKeypad, WithTheOptionAnEntryInEditModeTypesThroughTheKeypad)
{
    SettingsItem* item = stringItem();
    ASSERT_NE(item, nullptr);
    std::unique_ptr<Screen> screen = makeScreen(1, 1);
    NumericKeypad* keypad = screen->numericKeypad();
    ASSERT_NE(keypad, nullptr);
    WidgetPlacement placement;
    ASSERT_NE(screen->createWidget(item, placement), nullptr);
    ASSERT_EQ(entries_.size(), 1u);
    TextEntryField* entry = entries_.back();
    EXPECT_EQ(entry->keypad(), keypad);

    EXPECT_EQ(keypad->target(), nullptr);
    ASSERT_TRUE(entry->beginEdit(nullptr));
    EXPECT_EQ(keypad->target(), entry);
    EXPECT_FALSE(keypad->forcedHidden());
    keypad->typeKey('7');
    keypad->confirmKey();
    EXPECT_EQ(entry->text(), "7");
    EXPECT_EQ(keypad->target(), nullptr);
    EXPECT_TRUE(keypad->forcedHidden());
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
    SettingsItem* item = stringItem();
    ASSERT_NE(item, nullptr);
    std::unique_ptr<Screen> screen = makeScreen(0, 1);
    EXPECT_EQ(screen->numericKeypad(), nullptr);
    EXPECT_EQ(screen->keypadRow(), nullptr);
    EXPECT_FALSE(screen->isPointerOverKeypad());
    WidgetPlacement placement;
    ASSERT_NE(screen->createWidget(item, placement), nullptr);
    ASSERT_EQ(entries_.size(), 1u);
    EXPECT_EQ(entries_.back()->keypad(), nullptr);
    EXPECT_EQ(screen->horizontalSplit()->parent(), screen->mainColumn());
}

// A press on the keypad is typing: the entry stays in edit mode and keeps the keypad. A press
// anywhere else ends the edit.
TEST_F(ScreenKeypad, APressOnTheKeypadKeepsTheEntryEditing)
{
    SettingsItem* item = stringItem();
    ASSERT_NE(item, nullptr);
    std::unique_ptr<Screen> screen = makeScreen(1, 1);
    NumericKeypad* keypad = screen->numericKeypad();
    ASSERT_NE(keypad, nullptr);
    WidgetPlacement placement;
    ASSERT_NE(screen->createWidget(item, placement), nullptr);
    TextEntryField* entry = entries_.back();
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

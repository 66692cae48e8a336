// The one-line warning: the room its label reserves, the binding it shares with the warning
// notice, which answers for warning items only, and its place right under the top bar.

#include "ScreenFixture.h"

#include "gui/toolkit/MiniWarning.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/SplitBox.h"
#include "gui/toolkit/TopBar.h"
#include "gui/toolkit/WarningBinding.h"
#include "params/WarningItem.h"
#include "params/WidgetKind.h"

namespace {

class MiniWarningTest : public ScreenFixture {
protected:
    SettingsItem* firstOfKind(int32_t kind)
    {
        for (SettingsItem* item : model_->tree()->items())
            if (item->widgetKind() == kind)
                return item;
        return nullptr;
    }
    GuiContext context() { return GuiContext {&regions_, &theme_, nullptr}; }
};

} // namespace

TEST_F(MiniWarningTest, LabelReservesTheRoomOfTheStoredMessage)
{
    auto* warning = dynamic_cast<WarningItem*>(firstOfKind(TYPE_WARNINGMINI));
    ASSERT_NE(warning, nullptr);
    // Room for far more than the message holds: the label takes the room, not the length.
    warning->reserveTexts(0, 300);
    const size_t room = warning->message().capacity();
    ASSERT_GT(room, warning->message().size());
    MiniWarning line(context(), warning);
    EXPECT_EQ(line.label().glyphCapacity(), static_cast<int32_t>(room));
}

TEST_F(MiniWarningTest, WarningBindingAnswersOnlyWarningItems)
{
    const struct {
        int32_t kind;
        bool answers;
    } cases[] = {
        {TYPE_WARNING, true},
        {TYPE_WARNINGMINI, true},
        {TYPE_QUESTION, false},
        {TYPE_BUTTON, false},
    };
    for (const auto& c : cases) {
        SettingsItem* item = firstOfKind(c.kind);
        ASSERT_NE(item, nullptr) << c.kind;
        WarningBinding binding(item, nullptr);
        EXPECT_EQ(binding.item(), c.answers ? item : nullptr) << c.kind;
        EXPECT_EQ(binding.warningItem(), c.answers ? dynamic_cast<WarningItem*>(item) : nullptr) << c.kind;
        if (c.answers) {
            EXPECT_NE(binding.warningItem(), nullptr) << c.kind;
        }
    }
}

TEST_F(MiniWarningTest, TheMiniWarningsStandRightUnderTheTopBarAboveTheProgramsNoticeLine)
{
    const size_t miniWarnings = model_->smallWarnings().size();
    ASSERT_GT(miniWarnings, 0u);
    std::unique_ptr<Screen> screen = loadBuiltInScreen();
    ASSERT_NE(screen, nullptr);
    const std::vector<Widget*>& column = screen->mainColumn()->children();
    // Top bar, mini warnings, the program's notice line and the page area, nothing else.
    ASSERT_EQ(column.size(), miniWarnings + 3);
    EXPECT_EQ(column[0], screen->topBar());
    for (size_t i = 1; i <= miniWarnings; ++i)
        EXPECT_NE(dynamic_cast<MiniWarning*>(column[i]), nullptr) << "child " << i << " is no mini warning";
    // The program's own notice line follows them, right above the page area: the one place in
    // the window for what no warning or question item carries (the main loop's error texts, the
    // lines told on the terminal, a description that could not be read, missing fonts).
    EXPECT_EQ(column[miniWarnings + 1], &screen->noticeLine());
    const Widget* pageArea = screen->keypadRow() != nullptr ? static_cast<Widget*>(screen->keypadRow())
                             : screen->horizontalSplit() != nullptr ? static_cast<Widget*>(screen->horizontalSplit())
                                                                    : &screen->pageRegistry();
    EXPECT_EQ(column[miniWarnings + 2], pageArea);
}

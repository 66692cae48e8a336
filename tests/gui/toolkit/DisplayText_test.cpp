// The caption label of an item: bound once, with room for its caption and an ellipsis, and with
// the item's help on the screen's tooltip popup.

#include "ScreenFixture.h"

#include "gui/toolkit/DisplayText.h"
#include "params/TextItem.h"
#include "tests/params/FakeItemHost.h"

namespace {

class DisplayTextTest : public ScreenFixture {};

} // namespace

TEST_F(DisplayTextTest, BindsOnceAndReservesTheCaptionPlusAnEllipsis)
{
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    TextItem gain(&host, data.get(), 900, TYPE_DISPLAYTEXT, 16, "", ItemLabels("Gain|3 dB"));
    TextItem other(&host, data.get(), 901, TYPE_DISPLAYTEXT, 16, "", ItemLabels("Level|%s"));
    DisplayText text(GuiContext {&regions_, &theme_, nullptr}, 2, LABEL_ELIDED);
    text.bindItem(&gain);
    EXPECT_EQ(text.glyphCapacity(), 7); // "Gain|" and two more for the ellipsis
    EXPECT_EQ(text.text(), "Gain");
    text.bindItem(&other);
    EXPECT_EQ(text.item(), &gain) << "the first binding stays";
    EXPECT_TRUE(other.valueObservers().empty());
}

TEST_F(DisplayTextTest, OffersTheItemsHelpOnTheScreen)
{
    SettingsItem* withHelp = nullptr;
    SettingsItem* withoutHelp = nullptr;
    for (SettingsItem* item : model_->tree()->items()) {
        if (item->widgetKind() < 1)
            continue;
        if (withHelp == nullptr && model_->hasHelpText(item->id()))
            withHelp = item;
        if (withoutHelp == nullptr && !model_->hasHelpText(item->id()))
            withoutHelp = item;
    }
    ASSERT_NE(withHelp, nullptr);
    ASSERT_NE(withoutHelp, nullptr);
    Screen screen(regions_, theme_, model_.get(), &makers_);
    screen.assemble();
    const GuiContext context {&regions_, &theme_, &screen};
    DisplayText helped(context, 2, LABEL_ELIDED);
    helped.bindItem(withHelp);
    EXPECT_NE(helped.tooltipAction(5), nullptr);
    DisplayText plain(context, 2, LABEL_ELIDED);
    plain.bindItem(withoutHelp);
    EXPECT_EQ(plain.tooltipAction(5), nullptr);
}

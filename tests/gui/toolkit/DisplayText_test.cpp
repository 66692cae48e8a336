// The caption label of an item: bound once, with room for its caption and an ellipsis, and with
// the item's help on the screen's tooltip popup.

#include "ScreenFixture.h"

#include "gui/toolkit/DisplayText.h"
#include "params/TextItem.h"
#include "tests/params/FakeItemHost.h"

#include <fstream>

namespace {

class DisplayTextTest : public ScreenFixture {};

} // namespace

TEST_F(DisplayTextTest, BindsOnceAndReservesTheCaptionPlusAnEllipsis)
{
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    TextItem gain(&host, data.get(), 900, TYPE_DISPLAYTEXT, 16, "", ItemLabels("Gain|3 dB"));
    TextItem other(&host, data.get(), 901, TYPE_DISPLAYTEXT, 16, "", ItemLabels("Level|%s"));
    DisplayText text(GuiContext {&regions_, &theme_, nullptr}, 2, nullptr, true, LABEL_ELIDED);
    text.bindItem(&gain);
    EXPECT_EQ(text.glyphCapacity(), 7); // "Gain|" and two more for the ellipsis
    EXPECT_EQ(text.text(), "Gain");
    text.bindItem(&other);
    EXPECT_EQ(text.item(), &gain) << "the first binding stays";
    EXPECT_TRUE(other.valueObservers().empty());
}

TEST_F(DisplayTextTest, AnItemGivenAtConstructionIsBoundAndShownAtOnce)
{
    // Without an item the label waits, empty, for bindItem.
    for (const bool given : {true, false}) {
        FakeItemHost host;
        std::unique_ptr<ItemData> data = makeItemData();
        TextItem gain(&host, data.get(), 900, TYPE_DISPLAYTEXT, 16, "", ItemLabels("Gain|3 dB"));
        gain.setEnabled(false);
        DisplayText text(GuiContext {&regions_, &theme_, nullptr}, 2, given ? &gain : nullptr, true, LABEL_ELIDED);
        EXPECT_EQ(text.item(), given ? &gain : nullptr) << given;
        EXPECT_EQ(text.text(), given ? "Gain" : "") << given;
        EXPECT_EQ(text.hasState(2), given) << "the inactive look of the disabled item, " << given;
        EXPECT_EQ(gain.valueObservers().empty(), !given) << given;
        text.bindItem(&gain);
        EXPECT_EQ(text.item(), &gain) << given;
        EXPECT_EQ(text.glyphCapacity(), 7) << given;
        EXPECT_EQ(text.text(), "Gain") << given;
    }
}

TEST_F(DisplayTextTest, TheInactiveLookFollowsTheItemsEnabledFlagAlone)
{
    // An item that follows the processing bypass counts as off while the bypass is on; its
    // caption still looks active as long as the item's own flag is set.
    const struct {
        bool enabled;
        bool bypass;
        bool inactive;
    } cases[] = {
        {true, false, false},
        {true, true, false},
        {false, false, true},
        {false, true, true},
    };
    for (const auto& c : cases) {
        FakeItemHost host;
        host.bypass = c.bypass;
        std::unique_ptr<ItemData> data = makeItemData();
        TextItem gain(&host, data.get(), 900, TYPE_DISPLAYTEXT, 16, "", ItemLabels("Gain|3 dB"));
        gain.refreshEnabled(); // follows the bypass from here
        gain.setEnabled(c.enabled);
        ASSERT_EQ(gain.effectiveEnabled(), c.enabled && !c.bypass);
        DisplayText text(GuiContext {&regions_, &theme_, nullptr}, 2, nullptr, true, LABEL_ELIDED);
        text.bindItem(&gain);
        text.setState(2, 0, !c.inactive); // the opposite look, so the pass must set it
        text.childrenChanged();
        EXPECT_EQ(text.hasState(2), c.inactive) << "enabled " << c.enabled << ", bypass " << c.bypass;
    }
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
    DisplayText helped(context, 2, nullptr, true, LABEL_ELIDED);
    helped.bindItem(withHelp);
    EXPECT_NE(helped.tooltipAction(5), nullptr);
    DisplayText plain(context, 2, nullptr, true, LABEL_ELIDED);
    plain.bindItem(withoutHelp);
    EXPECT_EQ(plain.tooltipAction(5), nullptr);
}

TEST_F(DisplayTextTest, TakesThePanelTextLookAndItsRegionAndStaysWhileEmpty)
{
    const GuiContext context {&regions_, &theme_, nullptr};
    struct Case {
        bool textRegion;
        RegionId region;
    };
    for (const Case& c : {Case {true, RegionId::framedCellPadded}, Case {false, RegionId::displayText}}) {
        DisplayText text(context, 2, nullptr, c.textRegion, LABEL_PLAIN);
        EXPECT_EQ(text.region(), context.region(c.region)) << c.textRegion;
        EXPECT_EQ(text.style(), context.style(36)) << c.textRegion;
        EXPECT_EQ(text.sizePolicyX(), 4);
        EXPECT_EQ(text.sizePolicyY(), 3);
        EXPECT_FALSE(text.hideWhenEmpty()) << "an empty text keeps its place";
    }
}

TEST_F(DisplayTextTest, TheScreensOwnTextsStandInTheirPaddedCells)
{
    SettingsItem* plainText = nullptr;
    for (SettingsItem* item : model_->tree()->items())
        if (item->widgetKind() == TYPE_DISPLAYTEXT && item->hasNoValuePart()) {
            plainText = item;
            break;
        }
    ASSERT_NE(plainText, nullptr);
    std::ofstream(dir_.file("layout.json"))
        << R"({"pages": [{"page": 13218, "url": "/x", "pageContents": [{"section": 14104, "sectionContents": [
               {"menu": 13045, "menuWidgets": [{"widget": )"
        << plainText->id() << R"(}]}]}]}]})";
    ScreenLoader loader(loaderSetup({dir_.file("")}));
    std::unique_ptr<Screen> screen = loader.load();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(loader.problem(), "");
    DisplayText* text = nullptr;
    for (const auto& [item, widget] : screen->itemWidgets())
        if (item == plainText)
            text = dynamic_cast<DisplayText*>(widget);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->region(), &regions_.region(RegionId::framedCellPadded));
    EXPECT_EQ(text->style(), GuiContext({&regions_, &theme_, nullptr}).style(36));
    EXPECT_FALSE(text->hideWhenEmpty());
    screen.reset();
}

TEST_F(DisplayTextTest, AnItemOfNoWidgetKindIsNotShown)
{
    // Kind 0 lies outside the widget kinds, so the binding answers no item: the label stays
    // empty and keeps its look.
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    TextItem plain(&host, data.get(), 902, 0, 16, "", ItemLabels("Gain|3 dB"));
    plain.setEnabled(false);
    DisplayText text(GuiContext {&regions_, &theme_, nullptr}, 2, nullptr, true, LABEL_ELIDED);
    text.bindItem(&plain);
    text.update();
    text.childrenChanged();
    EXPECT_EQ(text.item(), nullptr);
    EXPECT_EQ(text.text(), "");
    EXPECT_FALSE(text.hasState(2));
}

// Popups of a popup layer: shown one at a time, closed by Escape, closing themselves when their
// last shown row goes away, and expanding or collapsing all their lists with the two keys.

#include "gui/host/ColourTheme.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/MenuPopup.h"
#include "gui/toolkit/CloseButton.h"
#include "gui/toolkit/PopupMenuButton.h"
#include "gui/toolkit/TextLabel.h"
#include "tests/settings/TreeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

class PopupLayerTest : public testing::Test {
protected:
    // A popup of its own on the layer (menu: a menu popup) with one text row.
    PopupDialog* addPopup(const char* text, bool menu = false)
    {
        PopupDialog* p = menu ? static_cast<PopupDialog*>(host_.newMenuPopup(nullptr, text))
                              : static_cast<PopupDialog*>(host_.newPopup(text));
        fill(p, text);
        return p;
    }
    // Gives a popup a row of text, so that it has something to show.
    void fill(PopupDialog* p, const char* text)
    {
        auto row = std::make_unique<TextLabel>(context_, 2, std::string(text), LABEL_PLAIN, true, 0, -1);
        p->contentBox().addChild(row.get());
        p->own(std::move(row));
        p->updateHidden(true);
    }

    RegionSet regions_;
    ColourTheme theme_;
    GuiContext context_ {&regions_, &theme_, nullptr};
    CloseButton host_ {context_};
};

} // namespace

TEST_F(PopupLayerTest, EscapeClosesThePopupInViewAndOnlyIt)
{
    PopupDialog* first = addPopup("first");
    PopupDialog* second = addPopup("second");
    host_.showPage(nullptr);
    EXPECT_FALSE(host_.subscribes(EVENT_ESCAPE)) << "the layer leaves Escape to its popups";
    ASSERT_TRUE(first->show());
    ASSERT_TRUE(host_.isCurrentPage(first));
    second->show();
    EXPECT_TRUE(host_.isCurrentPage(second));
    EXPECT_FALSE(first->closeIfCurrent()) << "a replaced popup does not close the layer";
    EXPECT_FALSE(first->dispatchMessage(EVENT_ESCAPE, nullptr)) << "Escape to a replaced popup changes nothing";
    EXPECT_TRUE(host_.isCurrentPage(second));
    EXPECT_TRUE(second->dispatchMessage(EVENT_ESCAPE, nullptr)) << "a popup of its own takes Escape itself";
    EXPECT_EQ(host_.currentPage(), nullptr);
}

TEST_F(PopupLayerTest, TheFirstPopupALayerGetsWaitsHiddenAndHearsNoDismiss)
{
    int dismissed = 0;
    CallbackDelegate onEscape([&dismissed](HostWindow*) {
        ++dismissed;
        return true;
    });
    auto popup = std::make_unique<PopupDialog>(context_, static_cast<SettingsItem*>(nullptr), &host_);
    PopupDialog* p = popup.get();
    host_.adopt(std::move(popup));
    p->subscribeMessage(EVENT_ESCAPE, &onEscape);
    auto row = std::make_unique<TextLabel>(context_, 2, std::string("row"), LABEL_PLAIN, true, 0, -1);
    p->contentBox().addChild(row.get());
    p->own(std::move(row));
    p->updateHidden(true);
    EXPECT_EQ(host_.currentPage(), nullptr);
    EXPECT_TRUE(p->forcedHidden());
    EXPECT_EQ(dismissed, 0);

    PopupDialog* made = addPopup("made");
    EXPECT_EQ(host_.currentPage(), nullptr) << "a popup the layer makes waits as well";
    EXPECT_TRUE(made->forcedHidden());
    EXPECT_EQ(dismissed, 0);
    ASSERT_TRUE(p->show());
    EXPECT_FALSE(p->forcedHidden());
    EXPECT_EQ(dismissed, 0) << "the popup that comes hears nothing";
    host_.releasePages();
}

TEST_F(PopupLayerTest, APopupWithoutRowsStartsHiddenAndShowsOnceARowComes)
{
    StandalonePopup* popup = host_.newPopup("empty");
    EXPECT_TRUE(popup->hiddenApplied());
    EXPECT_TRUE(popup->show()) << "the popup asks; the layer decides";
    EXPECT_EQ(host_.currentPage(), nullptr);
    // A title row and floating children are no content.
    popup->createTitleBar(nullptr);
    TextLabel floating(context_, 2, std::string("tip"), LABEL_PLAIN, true, 0, -1);
    floating.setFloating(true);
    popup->contentBox().addChild(&floating);
    popup->updateHidden(true);
    EXPECT_TRUE(popup->hiddenApplied());
    TextLabel row(context_, 2, std::string("row"), LABEL_PLAIN, true, 0, -1);
    popup->contentBox().addChild(&row);
    popup->updateHidden(true);
    EXPECT_FALSE(popup->hiddenApplied());
    EXPECT_TRUE(popup->show());
    EXPECT_TRUE(host_.isCurrentPage(popup));
    host_.showPage(nullptr);
    popup->contentBox().removeChild(&row);
    popup->contentBox().removeChild(&floating);
}

TEST_F(PopupLayerTest, EachKindTakesItsLooksRegionsAndTitle)
{
    auto style = [&](int n) { return context_.style(n); };
    auto region = [&](RegionId id) { return context_.region(id); };
    // The base kind (what the page registry shows): the popup look, overflow bands as wide as
    // the screen's scroll panels give them, the title row inside the content.
    PopupDialog base(context_);
    EXPECT_EQ(base.style(), style(GuiContext::kPopupStyle));
    EXPECT_EQ(base.scrollPanel().viewport().hostRegion(), region(RegionId::scrollArea));
    EXPECT_TRUE(base.scrollPanel().viewportShown());
    EXPECT_FALSE(base.subscribes(EVENT_ESCAPE));

    const struct {
        bool menu;
        RegionId content;
    } kinds[] = {{false, RegionId::gapSpaced}, {true, RegionId::popupButtons}};
    for (const auto& k : kinds) {
        PopupDialog* p = addPopup("Levels", k.menu);
        EXPECT_EQ(p->style(), style(GuiContext::kStandalonePopupStyle)) << k.menu;
        EXPECT_EQ(p->region(), region(RegionId::popupBody)) << k.menu;
        EXPECT_EQ(p->contentBox().region(), region(k.content)) << k.menu;
        EXPECT_EQ(p->scrollPanel().region(), region(RegionId::pageBody)) << k.menu;
        EXPECT_TRUE(p->subscribes(EVENT_ESCAPE)) << k.menu;
        // Its title stands above the body, with the text it was made with; a second title row
        // replaces the first in view.
        ItemTitleBar* first = p->createTitleBar(nullptr);
        ItemTitleBar* second = p->createTitleBar(nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(p->children().front(), second) << k.menu;
        EXPECT_EQ(std::count(p->children().begin(), p->children().end(), static_cast<Widget*>(first)), 0);
        EXPECT_EQ(second->caption().text(), "Levels") << k.menu;
    }
}

TEST_F(PopupLayerTest, TheCloseIconTakesTheTitleLookInATitleAndItsOwnOutside)
{
    PopupDialog* titled = addPopup("titled");
    titled->createTitleBar(nullptr);
    PopupDialog* plain = addPopup("plain");
    const struct {
        PopupDialog* popup;
        int style;
        bool inTitle;
    } cases[] = {{titled, GuiContext::kTitleCloseIconStyle, true}, {plain, GuiContext::kCloseIconStyle, false},
                 {titled, GuiContext::kTitleCloseIconStyle, true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(c.popup->show());
        EXPECT_EQ(host_.closeIcon().style(), context_.style(c.style)) << c.style;
        EXPECT_EQ(host_.closeIcon().parent() != &host_, c.inTitle) << c.style;
        EXPECT_EQ(host_.closeIcon().region(), c.inTitle ? nullptr : context_.region(RegionId::closeButton));
    }
    host_.showPage(nullptr);
}

TEST_F(PopupLayerTest, PopupWhoseLastRowGoesAwayClosesItself)
{
    PopupDialog* popup = addPopup("row");
    ASSERT_TRUE(popup->show());
    ASSERT_TRUE(host_.isCurrentPage(popup));
    popup->contentBox().children().front()->setHidden(true);
    EXPECT_TRUE(popup->hiddenApplied());
    EXPECT_EQ(host_.currentPage(), nullptr);
    // Hidden, it cannot be shown again until a row comes back.
    popup->show();
    EXPECT_EQ(host_.currentPage(), nullptr);
    popup->contentBox().children().front()->setHidden(false);
    popup->show();
    EXPECT_TRUE(host_.isCurrentPage(popup));
}

TEST_F(PopupLayerTest, CollapseAndExpandAllKeysAreTakenByThePopup)
{
    PopupDialog* popup = addPopup("row");
    EXPECT_TRUE(popup->subscribes(EVENT_CTRL_SHIFT_MINUS));
    EXPECT_TRUE(popup->subscribes(EVENT_CTRL_SHIFT_PLUS));
    EXPECT_TRUE(popup->collapseAll());
    EXPECT_TRUE(popup->expandAll());
}

TEST_F(PopupLayerTest, MenuButtonOpensItsPopupAndHidesWhileThePopupIsEmpty)
{
    PopupMenuButton button(nullptr, nullptr, host_, nullptr, 0);
    ASSERT_NE(button.popup(), nullptr) << "the host made the button's menu popup";
    MenuPopup* popup = button.popup();
    button.setForcedShown(true);
    EXPECT_TRUE(button.hiddenApplied()) << "an empty popup hides its button";
    fill(popup, "row");
    EXPECT_FALSE(button.hiddenApplied()) << "the popup lists the button as its opener";
    EXPECT_EQ(button.caption()->text(), "...") << "an empty label gives the caption \"...\"";
    ASSERT_NE(button.icon(), nullptr);
    EXPECT_EQ(button.icon()->codePoint(), PopupMenuButton::kMenuGlyph);

    host_.showPage(nullptr);
    EXPECT_TRUE(button.onClick(nullptr));
    EXPECT_TRUE(host_.isCurrentPage(popup));

    // The popup's last row goes: the popup closes and the button hides; the row comes back and
    // so does the button.
    Widget* row = popup->contentBox().children().front();
    row->setHidden(true);
    EXPECT_EQ(host_.currentPage(), nullptr);
    EXPECT_TRUE(button.hiddenApplied());
    row->setHidden(false);
    EXPECT_FALSE(button.hiddenApplied());
}

// The button without item takes its icon from its caller and a menu popup the host titles with
// the button's caption.
TEST_F(PopupLayerTest, MenuButtonFromATitleOpensAPopupOfThatTitle)
{
    std::unique_ptr<PopupMenuButton> button = PopupMenuButton::fromTitle(17, 0xF2ED, "Delete preset", host_, 0);
    ASSERT_NE(button->popup(), nullptr);
    EXPECT_EQ(button->popup()->title(), "Delete preset");
    ASSERT_NE(button->caption(), nullptr);
    EXPECT_EQ(button->caption()->text(), "Delete preset");
    ASSERT_NE(button->icon(), nullptr);
    EXPECT_EQ(button->icon()->codePoint(), 0xF2ED);
    EXPECT_EQ(button->icon()->face(), regions_.font(17));
    button->setForcedShown(true);
    EXPECT_TRUE(button->hiddenApplied());
    fill(button->popup(), "question");
    EXPECT_FALSE(button->hiddenApplied()) << "the popup lists the button as its opener";
    host_.showPage(nullptr);
    EXPECT_TRUE(button->onClick(nullptr));
    EXPECT_TRUE(host_.isCurrentPage(button->popup()));
}

// The button is the labelled button of its style code: that code's look and region, the list
// icon in the code's face before the caption; an item without a label leaves the caption "...".
TEST_F(PopupLayerTest, PopupMenuButtonTakesTheLookOfItsStyleCode)
{
    const struct {
        int16_t style;
        int32_t face;
        RegionId region;
        int look; // 0: none
    } cases[] = {
        {0, 14, RegionId::framedControl, 25}, {1, 14, RegionId::buttonCell, 0}, {2, 20, RegionId::textButton, 24},
        {3, 17, RegionId::labelCell, 24},     {4, 18, RegionId::labelCell, 24}, {5, 14, RegionId::buttonCell, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(PopupMenuButton::iconFace(c.style), c.face);
        PopupMenuButton button(nullptr, nullptr, host_, nullptr, c.style);
        EXPECT_EQ(button.region(), context_.region(c.region));
        EXPECT_EQ(button.style(), c.look == 0 ? nullptr : context_.style(c.look));
        ASSERT_NE(button.icon(), nullptr);
        EXPECT_EQ(button.icon()->face(), regions_.font(c.face));
        EXPECT_EQ(button.icon()->codePoint(), PopupMenuButton::kMenuGlyph);
        ASSERT_NE(button.caption(), nullptr);
        EXPECT_EQ(button.caption()->text(), "...");
        ASSERT_EQ(button.children().size(), 2u);
        EXPECT_EQ(button.children()[0], button.icon()) << "the icon stands before the caption";
    }
}

// The base kind: it starts hidden without a row, even with no host to hide it; its title row is
// a row of its content box (and no content); a replaced title row leaves the view but stays the
// popup's own; the popup takes no child from outside; the fill mode is the content box's
// vertical policy: 1 for mode 0, 4 for any other.
TEST_F(PopupLayerTest, TheBaseKindKeepsItsTitlesAndFillsThroughItsContentBox)
{
    PopupDialog base(context_);
    EXPECT_TRUE(base.hiddenApplied()) << "no rows";
    ItemTitleBar* first = base.createTitleBar(nullptr);
    EXPECT_EQ(first->parent(), &base.contentBox());
    ItemTitleBar* second = base.createTitleBar(nullptr);
    EXPECT_EQ(base.contentBox().children(), std::vector<Widget*> {second});
    EXPECT_EQ(base.titleBar(), second);
    EXPECT_TRUE(base.isContentEmpty()) << "a title row is no content";
    const std::vector<Widget*> parts = base.children();
    TextLabel stray(context_, 2, std::string("stray"), LABEL_PLAIN, true, 0, -1);
    static_cast<Widget&>(base).addChild(&stray);
    EXPECT_EQ(stray.parent(), nullptr);
    EXPECT_EQ(base.children(), parts);
    const auto& owned = base.ownedChildren();
    for (Widget* title : {static_cast<Widget*>(first), static_cast<Widget*>(second)})
        ASSERT_EQ(std::count_if(owned.begin(), owned.end(), [&](const auto& w) { return w.get() == title; }), 1);
    EXPECT_EQ(first->parent(), nullptr) << "the replaced title row is out of view";

    const struct {
        uint8_t mode;
        int32_t vertical;
    } modes[] = {{0, 1}, {1, 4}, {2, 4}, {0, 1}};
    for (const auto& m : modes) {
        base.setFillMode(m.mode);
        EXPECT_EQ(base.contentBox().sizePolicyX(), 4) << int(m.mode);
        EXPECT_EQ(base.contentBox().sizePolicyY(), m.vertical) << int(m.mode);
    }
    // Only the page registry makes what it adopts fill nothing; a popup of a layer keeps mode 1.
    for (bool menu : {false, true})
        EXPECT_EQ(addPopup("made", menu)->fillMode(), 1) << menu;
}

// Made with a title and a host, a popup keeps the title, knows its host and is the host's child
// (waiting hidden in the host's switch panel) before it is styled or owned; without a host it
// stands alone.
TEST_F(PopupLayerTest, APopupMadeWithATitleAndAHostJoinsTheHost)
{
    auto popup = std::make_unique<StandalonePopup>(context_, "Made here", &host_);
    EXPECT_EQ(popup->title(), "Made here");
    EXPECT_EQ(popup->host(), &host_);
    EXPECT_EQ(popup->parent(), &host_.switchPanel());
    EXPECT_EQ(popup->item(), nullptr);
    EXPECT_FALSE(host_.isCurrentPage(popup.get()));
    PopupDialog alone(context_, "alone", nullptr);
    EXPECT_EQ(alone.title(), "alone");
    EXPECT_EQ(alone.host(), nullptr);
    EXPECT_EQ(alone.parent(), nullptr);
    host_.switchPanel().removeChild(popup.get());
}

// The item form: the title is the item's label up to the first "|" (a label without one whole),
// the popup is on its host (waiting hidden in the switch panel) with its body as its one part,
// and it answers its item through the binding from the start. Without an item it has no title
// and no item, and still joins its host.
TEST_F(PopupLayerTest, TheItemFormTakesTheLabelBeforeTheBarAndAnswersItsItem)
{
    using I = TreeTestItems;
    TreeTestModel model;
    TreeTestPage page([](SettingsTree& t, WalkFrame& f) {
        I::toggle(t, f, 9001, "S", "Presets|Open the presets");
        I::toggle(t, f, 9002, "S", "Whole label");
    });
    TreePages pages;
    pages.overview = &page;
    SettingsTree tree(&model, nullptr, pages);
    model.tree = &tree;
    const struct {
        SettingsItem* item;
        const char* title;
    } cases[] = {{tree.itemById(9001), "Presets"}, {tree.itemById(9002), "Whole label"}, {nullptr, ""}};
    for (const auto& c : cases) {
        ASSERT_TRUE(c.item != nullptr || c.title[0] == '\0');
        MenuPopup* popup = host_.newMenuPopupForItem(nullptr, c.item);
        EXPECT_EQ(popup->title(), c.title);
        EXPECT_EQ(popup->item(), c.item);
        EXPECT_EQ(popup->host(), &host_);
        EXPECT_EQ(popup->parent(), &host_.switchPanel()) << c.title;
        EXPECT_EQ(popup->children(), std::vector<Widget*> {&popup->bodyPanel()}) << c.title;
        EXPECT_TRUE(popup->hiddenApplied()) << "no rows yet: " << c.title;
    }
    host_.releasePages();
}

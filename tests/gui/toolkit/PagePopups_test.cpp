// Toggle pages belong to the page (or popup) they stand in: they open on that one's own popup
// layer, over its body, never on the screen's popup frame; a popup left open on a page is gone
// when the page is left or shown again; Escape closes the innermost popup first.

#include "ScreenFixture.h"
#include "ScreenInput.h"

#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/CloseButton.h"
#include "gui/toolkit/PopupMenuButton.h"
#include "params/ItemBinding.h"
#include "platform/OsWindow.h"
#include "ShownInTree.h"

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// Two pages; the first holds a toggle page in a menu column, one in a group, and inside the
// first toggle page another one.
const char* const kLayout = R"({"pages": [
  {"page": 13218, "url": "/first", "pageContents": [{"section": 14104, "sectionContents": [
    {"menu": 13045, "menuWidgets": [
      {"widget": 8090},
      {"togglePage": 14105, "togglePageContents": [{"section": 14105, "sectionContents": [
        {"menu": 14106, "menuWidgets": [
          {"widget": 8047},
          {"togglePage": 14107, "togglePageContents": [{"section": 14107, "sectionContents": [
            {"menu": 14107, "menuWidgets": [{"widget": 8048}]}]}]}]}]}]},
      {"group": "simple", "widgets": [
        {"togglePage": 13044, "togglePageContents": [{"section": 13044, "sectionContents": [
          {"menu": 13045, "menuWidgets": [{"widget": 8091}]}]}]}]}]}]}]},
  {"page": 10707, "url": "/second", "pageContents": [{"section": 10081, "sectionContents": [
    {"menu": 12051, "menuWidgets": [{"widget": 10300}]}]}]}]})";

class PagePopups : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        const std::string folder = dir_.file("layout");
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/layout.json") << kLayout;
        ScreenLoader loader(loaderSetup({folder}));
        screen_ = loader.load();
        ASSERT_NE(screen_, nullptr);
        ASSERT_TRUE(loader.problem().empty()) << loader.problem();
        registry_ = &screen_->pageRegistry();
        first_ = registry_->pageByUrl("/first");
        second_ = registry_->pageByUrl("/second");
        ASSERT_NE(first_, nullptr);
        ASSERT_NE(second_, nullptr);
        inMenu_ = toggleFor(14105);
        nested_ = toggleFor(14107);
        inGroup_ = toggleFor(13044);
        ASSERT_NE(inMenu_, nullptr);
        ASSERT_NE(nested_, nullptr);
        ASSERT_NE(inGroup_, nullptr);
        ASSERT_TRUE(registry_->showPage(first_, true));
    }
    void TearDown() override
    {
        screen_.reset();
        ScreenFixture::TearDown();
    }
    // The toggle page button of the item.
    PopupMenuButton* buttonFor(int32_t id)
    {
        PopupMenuButton* found = nullptr;
        std::function<void(Widget*)> walk = [&](Widget* w) {
            if (auto* b = dynamic_cast<PopupMenuButton*>(w); b != nullptr && b->binding() != nullptr
                                                              && b->binding()->boundItem() != nullptr
                                                              && b->binding()->boundItem()->id() == id)
                found = b;
            for (Widget* c : w->children())
                walk(c);
        };
        walk(screen_.get());
        return found;
    }
    // The popup that the toggle page button of the item opens.
    PopupDialog* toggleFor(int32_t id)
    {
        PopupMenuButton* button = buttonFor(id);
        return button != nullptr ? button->popup() : nullptr;
    }

    std::unique_ptr<Screen> screen_;
    PageRegistry* registry_ = nullptr;
    Page* first_ = nullptr;
    Page* second_ = nullptr;
    PopupDialog* inMenu_ = nullptr;
    PopupDialog* nested_ = nullptr;
    PopupDialog* inGroup_ = nullptr;
};

} // namespace

TEST_F(PagePopups, ToggleOpensOnTheOwnLayerOfThePageOrPopupItStandsIn)
{
    const struct {
        const char* what;
        PopupDialog* toggle;
        PopupDialog* owner;
        Widget* layerParent;
    } cases[] = {
        {"in a menu column of the page", inMenu_, first_, &first_->bodyPanel()},
        {"in a group of the page", inGroup_, first_, &first_->bodyPanel()},
        // A popup on a popup layer puts its own layer over that layer's area.
        {"in the toggle page", nested_, inMenu_, inMenu_->host()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloseButton* layer = c.owner->attachedWidget();
        EXPECT_EQ(c.toggle->host(), layer);
        EXPECT_EQ(layer->parent(), c.layerParent);
        EXPECT_EQ(c.owner->attachedWidget(), layer) << "one layer per popup";
        EXPECT_EQ(c.owner->attachedPage(), nullptr) << "nothing opens by itself";
        EXPECT_TRUE(c.toggle->show());
        EXPECT_EQ(c.owner->attachedPage(), c.toggle);
        EXPECT_EQ(screen_->popupFrame()->currentPage(), nullptr) << "the frame stays closed";
        c.toggle->closeIfCurrent();
        EXPECT_EQ(c.owner->attachedPage(), nullptr);
    }
    for (const auto& owned : screen_->popupFrame()->popups())
        for (const auto& c : cases)
            EXPECT_NE(owned.get(), c.toggle) << c.what;
}

TEST_F(PagePopups, APopupOpenOnAPageIsClosedWhenThePageIsLeftOrShownAgain)
{
    // Left: the page takes its popup with it instead of leaving it over the next page.
    ASSERT_TRUE(inMenu_->show());
    ASSERT_EQ(first_->attachedPage(), inMenu_);
    ASSERT_TRUE(registry_->showPage(second_, true));
    EXPECT_EQ(first_->attachedPage(), nullptr);

    // Opened while the page is out of view, it is closed when the page is shown again.
    ASSERT_TRUE(inGroup_->show());
    ASSERT_EQ(first_->attachedPage(), inGroup_);
    ASSERT_TRUE(registry_->showPage(first_, true));
    EXPECT_EQ(first_->attachedPage(), nullptr);
    EXPECT_TRUE(registry_->isCurrentPage(first_));
    EXPECT_EQ(registry_->history().back(), first_) << "the page still counts as shown";

    // The page's popups open again as ever.
    EXPECT_TRUE(inGroup_->show());
    EXPECT_EQ(first_->attachedPage(), inGroup_);
}

TEST_F(PagePopups, EscapeClosesTheInnermostPopupFirst)
{
    ScreenInput input(*screen_);
    drawFrame(*screen_, Size {1280, 800});
    ASSERT_TRUE(inMenu_->show());
    ASSERT_TRUE(nested_->show());
    ASSERT_EQ(inMenu_->attachedPage(), nested_);

    input.key(OsKeyEscape);
    EXPECT_EQ(inMenu_->attachedPage(), nullptr);
    EXPECT_EQ(first_->attachedPage(), inMenu_) << "the outer popup stays";
    input.key(OsKeyEscape);
    EXPECT_EQ(first_->attachedPage(), nullptr);
    EXPECT_TRUE(registry_->isCurrentPage(first_)) << "the page stays";
}

TEST_F(PagePopups, TabGivesNoWidgetTheFocusWhileAPopupIsOpenOnThePage)
{
    ScreenInput input(*screen_);
    drawFrame(*screen_, Size {1280, 800});
    for (PopupDialog* open : {inMenu_, nested_}) {
        ASSERT_TRUE(open->show());
        drawFrame(*screen_, Size {1280, 800});
        for (int i = 0; i < 8; ++i)
            input.key(OsKeyTab, i % 2 == 1);
        EXPECT_TRUE(shownInTree(*open->host())) << "Tab closed the popup";
    }
}

TEST_F(PagePopups, APopupTakesThePopupOpenedFromInsideItWhenItCloses)
{
    // Closed directly, and closed because the page came back into view.
    const std::function<void()> closers[] = {
        [&] { inMenu_->closeIfCurrent(); },
        [&] {
            ASSERT_TRUE(registry_->showPage(second_, false));
            ASSERT_TRUE(inMenu_->show());
            ASSERT_TRUE(nested_->show());
            ASSERT_TRUE(registry_->showPage(first_, false));
        },
    };
    for (const auto& close : closers) {
        ASSERT_TRUE(inMenu_->show());
        ASSERT_TRUE(nested_->show());
        close();
        EXPECT_EQ(first_->attachedPage(), nullptr);
        EXPECT_EQ(inMenu_->attachedPage(), nullptr);
        ASSERT_TRUE(inMenu_->show());
        EXPECT_EQ(inMenu_->attachedPage(), nullptr) << "the inner popup does not come back with the outer one";
        inMenu_->closeIfCurrent();
    }
}

TEST_F(PagePopups, TheButtonOpensThePopupOverThePageAndAPressBesideItClosesIt)
{
    ScreenInput input(*screen_);
    const Size window {1280, 800};
    drawFrame(*screen_, window);
    PopupMenuButton* button = buttonFor(14105);
    ASSERT_NE(button, nullptr);
    ASSERT_FALSE(button->effectivelyHidden());
    input.click(*button);
    ASSERT_EQ(first_->attachedPage(), inMenu_);
    drawFrame(*screen_, window);
    EXPECT_FALSE(inMenu_->effectivelyHidden());

    // The layer covers the page's body, which takes the page's whole height while the popup is
    // open (the page's few rows would leave the popup no room); a press on the layer beside the
    // popup closes the popup.
    const Rect layer = first_->attachedWidget()->outerRect();
    const Rect popup = inMenu_->outerRect();
    const Rect body = first_->bodyPanel().outerRect();
    const Rect page = first_->outerRect();
    EXPECT_EQ(layer.left, body.left);
    EXPECT_EQ(layer.top, body.top);
    EXPECT_EQ(layer.bottom, page.bottom);
    ASSERT_GT(layer.right, popup.right) << "room beside the popup";
    input.clickAt(Point {(popup.right + layer.right) / 2, (popup.top + popup.bottom) / 2});
    EXPECT_EQ(first_->attachedPage(), nullptr);
    EXPECT_TRUE(registry_->isCurrentPage(first_)) << "the page stays";
}

TEST_F(PagePopups, APressBesideAPopupThatShowsOneOfItsOwnTakesThePointerAndClosesNothing)
{
    ScreenInput input(*screen_);
    const Size window {1280, 800};
    drawFrame(*screen_, window);
    ASSERT_TRUE(inMenu_->show());
    ASSERT_TRUE(nested_->show());
    drawFrame(*screen_, window);
    CloseButton* layer = first_->attachedWidget();
    const Rect outer = layer->outerRect();
    const Rect popup = inMenu_->outerRect();
    ASSERT_GT(outer.right, popup.right) << "room beside the popup";
    input.moveTo(Point {(popup.right + outer.right) / 2, (popup.top + popup.bottom) / 2});
    // The layer itself under the pointer (in the window the inner popup's layer lies over it).
    input.window().setHoveredWidget(layer);
    ASSERT_TRUE(layer->isHoveredIn(&input.window()));

    // The layer takes the pointer first; the popup showing one of its own then keeps it open.
    EXPECT_FALSE(layer->onClick(&input.window()));
    EXPECT_EQ(input.window().input().captureHolder(), layer);
    EXPECT_EQ(first_->attachedPage(), inMenu_);
    EXPECT_EQ(inMenu_->attachedPage(), nested_);
}

namespace {

// A toggle page that follows the check box of its "checkbox" group.
const char* const kCheckedToggleLayout = R"({"pages": [
  {"page": 13218, "url": "/first", "pageContents": [{"section": 14104, "sectionContents": [
    {"menu": 13045, "menuWidgets": [{"group": "checkbox", "widgets": [
      {"widget": 8090},
      {"togglePage": 14105, "togglePageContents": [{"section": 14105, "sectionContents": [
        {"menu": 14106, "menuWidgets": [{"widget": 8047}]}]}]}]}]}]}]}]})";

// Loads a screen of one layout and finds its one bound toggle-page button.
class TogglePageScreen : public ScreenFixture {
protected:
    void TearDown() override
    {
        screen_.reset();
        ScreenFixture::TearDown();
    }
    // The screen's bound toggle-page button; null (with the failure told) when the layout does
    // not load or has none.
    PopupMenuButton* loadButton(const char* layout)
    {
        const std::string folder = dir_.file("layout");
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/layout.json") << layout;
        ScreenLoader loader(loaderSetup({folder}));
        screen_ = loader.load();
        if (screen_ == nullptr || !loader.problem().empty()) {
            ADD_FAILURE() << "the layout did not load: " << loader.problem();
            return nullptr;
        }
        PopupMenuButton* button = nullptr;
        std::function<void(Widget*)> walk = [&](Widget* w) {
            if (auto* b = dynamic_cast<PopupMenuButton*>(w); b != nullptr && b->binding() != nullptr)
                button = b;
            for (Widget* c : w->children())
                walk(c);
        };
        walk(screen_.get());
        return button;
    }
    std::unique_ptr<Screen> screen_;
};

class CheckedTogglePage : public TogglePageScreen {};

} // namespace

TEST_F(CheckedTogglePage, TheButtonDimsItsCaptionWithTheCheckBoxAndItselfWithItsOwnItemAndDimmedOpensNothing)
{
    PopupMenuButton* button = loadButton(kCheckedToggleLayout);
    ASSERT_NE(button, nullptr);
    SettingsItem* check = model_->itemById(8090);
    SettingsItem* page = model_->itemById(14105);
    ASSERT_EQ(button->binding()->secondItem(), check) << "the button is bound to the check box's item too";
    ASSERT_NE(button->caption(), nullptr);
    ASSERT_NE(button->icon(), nullptr);
    ASSERT_TRUE(screen_->pageRegistry().showPage(screen_->pageRegistry().pageByUrl("/first"), true));
    ScreenInput input(*screen_);
    const Size window {1280, 800};

    const struct {
        bool checkEnabled, pageEnabled;
    } cases[] = {{false, true}, {true, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "check box enabled " << c.checkEnabled << ", page " << c.pageEnabled);
        check->setEnabled(c.checkEnabled);
        page->setEnabled(c.pageEnabled);
        button->binding()->refresh();
        EXPECT_EQ(button->caption()->hasState(2), !c.checkEnabled);
        EXPECT_EQ(button->hasState(2), !c.pageEnabled);
        EXPECT_EQ(button->icon()->hasState(2), !c.pageEnabled);
        // A button drawn dimmed takes no click.
        drawFrame(*screen_, window);
        input.click(*button);
        const bool opened = screen_->pageRegistry().currentPage()->attachedPage() == button->popup();
        EXPECT_EQ(opened, c.pageEnabled) << "a click on the button";
        EXPECT_EQ(button->isEnabled(), c.pageEnabled);
        button->popup()->closeIfCurrent();
    }
}

namespace {

// A toggle page whose popup is titled by another item than the one its button shows.
const char* const kTitledToggleLayout = R"({"pages": [
  {"page": 13218, "url": "/first", "pageContents": [{"section": 14104, "sectionContents": [
    {"menu": 13045, "menuWidgets": [
      {"togglePage": 14105, "togglePageTitle": {"title": 14106}, "togglePageContents": [{"section": 14105,
        "sectionContents": [{"menu": 14107, "menuWidgets": [{"widget": 8047}]}]}]}]}]}]}]})";

class TitledTogglePage : public TogglePageScreen {};

} // namespace

TEST_F(TitledTogglePage, TheButtonShowsThePageItemAndItsPopupIsMadeForTheTitleItem)
{
    PopupMenuButton* button = loadButton(kTitledToggleLayout);
    ASSERT_NE(button, nullptr);
    SettingsItem* page = model_->itemById(14105);
    SettingsItem* title = model_->itemById(14106);
    ASSERT_NE(PopupMenuButton::captionOf(page), PopupMenuButton::captionOf(title)) << "the test needs two labels";
    EXPECT_EQ(button->binding()->boundItem(), page);
    ASSERT_NE(button->popup(), nullptr);
    EXPECT_EQ(button->popup()->item(), title);
    EXPECT_EQ(PopupMenuButton::captionOf(title), button->popup()->title() + "...");
}

// The popup layers answer that they are popup layers, the registry that it is not: a page asks its
// host, so that a popup on a layer keeps no history in the registry.
TEST_F(PagePopups, TheLayersAnswerThatTheyArePopupLayersAndTheRegistryThatItIsNot)
{
    EXPECT_FALSE(registry_->isPopupLayer());
    EXPECT_TRUE(screen_->popupFrame()->isPopupLayer());
    EXPECT_TRUE(first_->attachedWidget()->isPopupLayer());
    EXPECT_EQ(first_->host(), registry_);
    for (PopupDialog* toggle : {inMenu_, nested_, inGroup_})
        EXPECT_TRUE(toggle->host()->isPopupLayer());
}

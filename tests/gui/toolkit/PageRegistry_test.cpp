// The page registry's history over the built-in screen's pages: back and forward, a new page
// after going back, a page visited again, unknown addresses.

#include "ScreenFixture.h"

#include "gui/toolkit/ContentPage.h"
#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/SplitBox.h"
#include "gui/toolkit/TextLabel.h"
#include "params/EnumItem.h"
#include "params/Int64Item.h"
#include "params/ParamIds.h"

#include <functional>
#include <string>
#include <unordered_map>

// Reads the registry's URL map as it stands.
struct PageRegistryLayout {
    static const std::unordered_map<std::string, Page*>& urlMap(const PageRegistry& r) { return r.urlMap_; }
};

namespace {

class PageHistory : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        screen_ = loadBuiltInScreen();
        ASSERT_NE(screen_, nullptr);
        registry_ = &screen_->pageRegistry();
        for (const char* url : {"/rurez", "/processing", "/ioconfig"}) {
            pages_.push_back(registry_->pageByUrl(url));
            ASSERT_NE(pages_.back(), nullptr) << url;
        }
    }
    void TearDown() override
    {
        screen_.reset();
        ScreenFixture::TearDown();
    }
    // The history as page numbers 1..3 (0 for another page), and its index.
    std::string history() const
    {
        std::string s;
        for (Page* p : registry_->history()) {
            size_t n = 0;
            while (n < pages_.size() && pages_[n] != p)
                ++n;
            s += std::to_string(n < pages_.size() ? n + 1 : 0);
        }
        return s + "@" + std::to_string(registry_->historyIndex());
    }

    std::unique_ptr<Screen> screen_;
    PageRegistry* registry_ = nullptr;
    std::vector<Page*> pages_;
};

} // namespace

TEST_F(PageHistory, BackForwardAndRevisitsFollowTheHistoryRules)
{
    // Start from an empty history.
    while (!registry_->history().empty())
        registry_->removeFromHistory(registry_->history().front());
    struct Step {
        const char* action; // "1".."3" show the page, "<" back, ">" forward
        bool answer;
        const char* history;
        int current; // 1..3
    };
    const Step steps[] = {
        {"1", true, "1@0", 1},  {"2", true, "12@1", 2}, {"3", true, "123@2", 3}, {">", false, "123@2", 3},
        {"<", true, "123@1", 2}, {"<", true, "123@0", 1}, {"<", false, "123@0", 1},
        // A new page after going back drops what lay ahead.
        {"3", true, "13@1", 3},
        // A page visited again leaves its old place and everything before it.
        {"1", true, "31@1", 1}, {"<", true, "31@0", 3}, {">", true, "31@1", 1},
    };
    for (const Step& step : steps) {
        const std::string a = step.action;
        bool answer = false;
        if (a == "<")
            answer = registry_->goBack();
        else if (a == ">")
            answer = registry_->goForward();
        else
            answer = registry_->showPage(pages_[static_cast<size_t>(a[0] - '1')], true);
        EXPECT_EQ(answer, step.answer) << a;
        EXPECT_EQ(history(), step.history) << "after " << a;
        EXPECT_TRUE(registry_->isCurrentPage(pages_[static_cast<size_t>(step.current - 1)])) << "after " << a;
    }
}

TEST_F(PageHistory, AddressesOpenTheirPagesAndAnUnknownOneIsReported)
{
    EXPECT_TRUE(registry_->openUrl("/ioconfig"));
    EXPECT_TRUE(registry_->isCurrentPage(pages_[2]));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(registry_->openUrl("/nowhere"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "URL \"/nowhere\" should exist\n");
    EXPECT_TRUE(registry_->isCurrentPage(pages_[2])) << "the current page stays";
    EXPECT_FALSE(registry_->isUrlEnabled("/nowhere"));
    EXPECT_TRUE(registry_->isUrlEnabled("/rurez"));
}

TEST_F(PageHistory, APageIsShownByItsItemsIdentifierAndTheRequestIsKept)
{
    const auto idOf = [](const Page* p) { return p->item() != nullptr ? p->item()->id() : -1; };
    const int32_t second = idOf(pages_[1]);
    ASSERT_NE(second, -1);
    ASSERT_TRUE(registry_->showPage(pages_[0], true));

    // A page made without an item has no identifier, so -1 does not reach it either.
    Page* unbound = registry_->createPage(nullptr, "/unbound");
    ASSERT_NE(unbound, nullptr);
    unbound->contentBox().addChild(unbound->own(
        std::make_unique<TextLabel>(screen_->creationContext(), 2, std::string("row"), LABEL_PLAIN, true, 0, -1)));
    unbound->updateHidden(true);
    ASSERT_FALSE(unbound->hiddenApplied()) << "a page that could be shown";
    Page* const requestedBefore = registry_->requestedPage();
    EXPECT_FALSE(registry_->showPageById(-1)) << "no item has the identifier -1";
    EXPECT_EQ(registry_->requestedId(), -1);
    EXPECT_TRUE(registry_->isCurrentPage(pages_[0]));
    EXPECT_EQ(registry_->requestedPage(), requestedBefore);

    EXPECT_TRUE(registry_->showPageById(second));
    EXPECT_TRUE(registry_->isCurrentPage(pages_[1]));
    EXPECT_EQ(registry_->requestedPage(), pages_[1]);
    ASSERT_FALSE(registry_->history().empty());
    EXPECT_EQ(registry_->history().back(), pages_[1]);

    // Already current: true, and the history is left alone.
    const std::vector<Page*> before = registry_->history();
    EXPECT_TRUE(registry_->showPageById(second));
    EXPECT_EQ(registry_->history(), before);

    // An identifier no page has: false, the request is kept for a page registered later.
    EXPECT_FALSE(registry_->showPageById(99999));
    EXPECT_EQ(registry_->requestedId(), 99999);
    EXPECT_EQ(registry_->requestedPage(), pages_[1]) << "the last page found stays";
    EXPECT_TRUE(registry_->isCurrentPage(pages_[1]));
}

TEST_F(PageHistory, ThePageShownDecidesWhichGroupTheResetLoadAndSaveListsOfferFirst)
{
    auto* load = dynamic_cast<EnumItem*>(model_->itemById(ID_ENUMACTION_LOAD));
    auto* save = dynamic_cast<EnumItem*>(model_->itemById(ID_ENUMACTION_SAVE));
    auto* reset = dynamic_cast<EnumItem*>(model_->itemById(ID_ENUMACTION_RESET));
    SettingsItem* displayed = model_->itemById(PARAM_DISPLAY_DI_0);
    ASSERT_NE(load, nullptr);
    ASSERT_NE(save, nullptr);
    ASSERT_NE(reset, nullptr);
    ASSERT_NE(displayed, nullptr);
    Page* repair = registry_->pageByUrl("/repair");
    Page* configuration = registry_->pageByUrl("/sysconfig");
    ASSERT_NE(repair, nullptr);
    ASSERT_NE(configuration, nullptr);
    ASSERT_NE(repair->item(), nullptr);
    ASSERT_EQ(repair->item()->id(), ID_SUBLEVEL_TOP1);

    ASSERT_TRUE(registry_->showPageById(ID_SUBLEVEL_TOP1));
    ASSERT_TRUE(registry_->isCurrentPage(repair));
    EXPECT_EQ(model_->pageInView(), ID_SUBLEVEL_TOP1);
    EXPECT_EQ(displayed->currentValue(), ID_SUBLEVEL_TOP1) << "stored as the start page";
    for (EnumItem* list : {load, save, reset}) {
        ASSERT_GE(list->optionCount(), 1) << list->id();
        EXPECT_EQ(list->options()[0].value, ID_SUBLEVEL_TOP1) << list->id();
        EXPECT_EQ(list->options()[0].text, "All audio repair settings") << list->id();
    }

    // The configuration is saved and loaded through the lists, never reset through them.
    ASSERT_TRUE(registry_->showPage(configuration, true));
    EXPECT_EQ(model_->pageInView(), ID_SUBLEVEL_GLOBAL);
    EXPECT_EQ(save->options()[0].text, "All configuration settings");
    EXPECT_EQ(load->options()[0].text, "All configuration settings");
    EXPECT_EQ(reset->options()[0].text, "All audio settings");

    // The start page has no group of its own: the lists lose their first row.
    ASSERT_TRUE(registry_->showPage(pages_[0], true));
    EXPECT_EQ(load->options()[0].text, "All audio settings");
}

TEST_F(PageHistory, APageTheStartPageSettingRefusesLeavesItWhileTheListsStillFollowThePage)
{
    auto* displayed = dynamic_cast<Int64Item*>(model_->itemById(PARAM_DISPLAY_DI_0));
    auto* load = dynamic_cast<EnumItem*>(model_->itemById(ID_ENUMACTION_LOAD));
    ASSERT_NE(displayed, nullptr);
    ASSERT_NE(load, nullptr);
    ASSERT_TRUE(registry_->showPageById(ID_SUBLEVEL_GLOBAL));
    ASSERT_EQ(displayed->currentValue(), ID_SUBLEVEL_GLOBAL);
    // The repair page's identifier lies below the setting's range from now on.
    displayed->setMinimum(ID_SUBLEVEL_TOP1 + 1);
    ASSERT_LT(ID_SUBLEVEL_TOP1, ID_SUBLEVEL_GLOBAL);
    ASSERT_TRUE(registry_->showPageById(ID_SUBLEVEL_TOP1));
    EXPECT_EQ(model_->pageInView(), ID_SUBLEVEL_TOP1);
    EXPECT_EQ(displayed->currentValue(), ID_SUBLEVEL_GLOBAL) << "a refused identifier is not stored";
    EXPECT_EQ(load->options()[0].value, ID_SUBLEVEL_TOP1) << "the lists follow the page all the same";
}

// The page's activation is what the registry runs on a page it made current; here it is run
// directly, to ask for the store or not and to select the page already in view once more.
TEST_F(PageHistory, OnlyASelectionThatAsksStoresTheStartPageAndThePageInViewIsNotSelectedAgain)
{
    auto* displayed = dynamic_cast<Int64Item*>(model_->itemById(PARAM_DISPLAY_DI_0));
    Page* repair = registry_->pageByUrl("/repair");
    Page* configuration = registry_->pageByUrl("/sysconfig");
    ASSERT_NE(displayed, nullptr);
    ASSERT_NE(repair, nullptr);
    ASSERT_NE(configuration, nullptr);
    ASSERT_TRUE(registry_->showPageById(ID_SUBLEVEL_TOP1));
    ASSERT_EQ(displayed->currentValue(), ID_SUBLEVEL_TOP1);

    // The user keeps another start page meanwhile; selecting the page in view again keeps it.
    ASSERT_TRUE(displayed->setValue(ID_SUBLEVEL_GLOBAL));
    repair->activated(true);
    EXPECT_EQ(displayed->currentValue(), ID_SUBLEVEL_GLOBAL);

    // A selection that does not ask makes the page the one in view and leaves the setting.
    ASSERT_TRUE(displayed->setValue(ID_SUBLEVEL_TOP1));
    configuration->activated(false);
    EXPECT_EQ(model_->pageInView(), ID_SUBLEVEL_GLOBAL);
    EXPECT_EQ(displayed->currentValue(), ID_SUBLEVEL_TOP1);

    // One that asks stores it.
    repair->activated(true);
    EXPECT_EQ(model_->pageInView(), ID_SUBLEVEL_TOP1);
    configuration->activated(true);
    EXPECT_EQ(displayed->currentValue(), ID_SUBLEVEL_GLOBAL);
}

TEST_F(PageHistory, EachPageSwitchShowsTheNavigationColumnAgain)
{
    // The frame step hides the column by the navigation-hidden setting; a page switch brings it
    // back, by address, by identifier and through the history alike. A refused switch does not.
    SplitBox* column = screen_->verticalSplit();
    ASSERT_NE(column, nullptr);
    ASSERT_TRUE(registry_->showPage(pages_[0], true));
    ASSERT_NE(pages_[0]->item(), nullptr);
    const struct {
        const char* what;
        std::function<bool()> step;
        bool shown;
    } cases[] = {
        {"show a page", [&] { return registry_->showPage(pages_[1], true); }, true},
        {"the current page again (refused)", [&] { return registry_->showPage(pages_[1], true); }, false},
        {"open an address", [&] { return registry_->openUrl("/ioconfig"); }, true},
        {"go back", [&] { return registry_->goBack(); }, true},
        {"by identifier", [&] { return registry_->showPageById(pages_[0]->item()->id()); }, true},
    };
    for (const auto& c : cases) {
        screen_->showNavigation(false);
        ASSERT_TRUE(column->effectivelyHidden()) << c.what;
        ASSERT_TRUE(c.step()) << c.what;
        EXPECT_EQ(!column->effectivelyHidden(), c.shown) << c.what;
    }
}

TEST_F(PageHistory, APageThatAsksForTheRoomHidesTheNavigationColumnWhileItIsShown)
{
    // The registry builds its pages with the column shown; a page whose flag is set hides it when
    // it becomes current, by address, by identifier and through the history alike, and the next
    // page with the flag clear brings it back.
    SplitBox* column = screen_->verticalSplit();
    ASSERT_NE(column, nullptr);
    for (Page* page : registry_->pages())
        EXPECT_FALSE(page->navigationHidden) << page->url();
    ASSERT_TRUE(registry_->showPage(pages_[0], true));
    ASSERT_NE(pages_[1]->item(), nullptr);
    pages_[1]->navigationHidden = true;
    const struct {
        const char* what;
        std::function<bool()> step;
        bool shown;
    } cases[] = {
        {"show the page that hides it", [&] { return registry_->showPage(pages_[1], true); }, false},
        {"open the address of one that does not", [&] { return registry_->openUrl(pages_[2]->url()); }, true},
        {"go back to the one that hides it", [&] { return registry_->goBack(); }, false},
        {"forward again", [&] { return registry_->goForward(); }, true},
        {"by identifier", [&] { return registry_->showPageById(pages_[1]->item()->id()); }, false},
    };
    for (const auto& c : cases) {
        screen_->showNavigation(!c.shown);
        ASSERT_TRUE(c.step()) << c.what;
        EXPECT_EQ(!column->effectivelyHidden(), c.shown) << c.what;
    }
}

TEST_F(PageHistory, SwitchingToTheCurrentPageIsRefusedAndSwitchingToNoneLeavesNoPageShown)
{
    ASSERT_TRUE(registry_->showPage(pages_[0], true));
    EXPECT_FALSE(registry_->switchTo(pages_[0]));
    EXPECT_TRUE(registry_->isCurrentPage(pages_[0]));
    EXPECT_TRUE(registry_->switchTo(nullptr));
    EXPECT_EQ(registry_->currentPage(), nullptr);
    EXPECT_TRUE(pages_[0]->forcedHidden());
    EXPECT_FALSE(registry_->switchTo(nullptr)) << "no page is current already";
    EXPECT_TRUE(registry_->switchTo(pages_[1]));
    EXPECT_TRUE(registry_->isCurrentPage(pages_[1]));
    EXPECT_FALSE(pages_[1]->forcedHidden());
    // The showing step asked for no page answers that none is current.
    EXPECT_TRUE(registry_->showPage(nullptr, true));
    EXPECT_EQ(registry_->currentPage(), nullptr);
    EXPECT_TRUE(pages_[1]->forcedHidden());
}

TEST(PageRegistryRecord, TheUrlMapStartsEmptyWithEightBucketsAndALoadOfOne)
{
    PageRegistry registry {GuiContext {}};
    const auto& map = PageRegistryLayout::urlMap(registry);
    EXPECT_TRUE(map.empty());
    EXPECT_GE(map.bucket_count(), 8u);
    EXPECT_FLOAT_EQ(map.max_load_factor(), 1.0F);
    EXPECT_TRUE(registry.pages().empty());
}

TEST_F(PageHistory, ThePageListIsTheHostsOwnedListInRegistrationOrder)
{
    const std::vector<Page*> pages = registry_->pages();
    ASSERT_EQ(pages.size(), registry_->popups().size());
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages[i], registry_->popups()[i].get()) << i;
}

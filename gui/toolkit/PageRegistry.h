#pragma once

#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/PageHost.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class ContentPage;
class Page;
class PageNavigator;
class SettingsItem;

// The page area of the screen: shows the pages of the screen description one at a time, knows
// every page by its URL, keeps the history with back and forward (Alt+Left, Alt+Right, the
// pointer's extra buttons and the navigators' history buttons), remembers which page was asked
// for until it can be shown, and keeps the navigators' history buttons in step. Every page
// change goes through showPage. The registry owns the pages: its host's owned list is the page
// list, in registration order.
class PageRegistry : public PageHost {
public:
    explicit PageRegistry(const GuiContext& context);
    ~PageRegistry() override;

    // A page of the screen description under its full URL; registered at once.
    ContentPage* createPage(SettingsItem* item, const std::string& url);
    Page* createMeterPage(SettingsItem* item, const std::string& url);
    void addPage(PopupDialog* page) override;
    // Appends the page to the page list (which owns it from here), shows it when it is the
    // requested one, applies the home rule and maps its URL.
    void registerPage(std::unique_ptr<Page> page);

    // Shows the page (null closes the current one); records it in the history when asked.
    bool showPage(PopupDialog* page, bool recordHistory);
    bool showPage(PopupDialog* page) override { return showPage(page, true); }
    // Shows the page registered under the URL; an unknown URL is reported on standard error.
    bool openUrl(const std::string& url);
    bool isUrlEnabled(const std::string& url) const;
    // Requests the page of a settings item: shown now when registered, else when it registers.
    bool showPageById(int32_t id);
    // A listener's report that a page was shown or hidden; true tells it to refresh its mark.
    bool onPageVisibility(Page* page, bool shown);
    void addNavigator(PageNavigator* navigator);
    // A navigator that goes before the registry leaves its list.
    void removeNavigator(PageNavigator* navigator);
    // The screen goes away: from now on no page is shown, so that none of the pages going with
    // it becomes the page shown at the next start.
    void closeForTeardown() { closed_ = true; }
    bool goBack();
    bool goForward();
    void pushHistory(Page* page);
    void removeFromHistory(Page* page);
    void updateNavigatorButtons();
    void rememberActivePage(Page* page);
    bool isRequestSatisfied() const;

    Delegate* backDelegate() { return &backDelegate_; }
    Delegate* forwardDelegate() { return &forwardDelegate_; }
    // The page list in registration order (a copy of the pointers; the host's list owns them).
    std::vector<Page*> pages() const;
    const std::vector<Page*>& history() const { return history_; }
    int32_t historyIndex() const { return historyIndex_; }
    Page* homePage() const { return homePage_; }
    int32_t requestedId() const { return requestedId_; }
    Page* requestedPage() const { return requestedPage_; }
    Page* pageByUrl(const std::string& url) const;

    bool applyHidden(bool notify) override;

private:
    friend struct PageRegistryLayout;
    // Only registerPage puts pages into the page list.
    using PageHost::adopt;
    // The page at a position of the page list.
    Page* pageAt(size_t i) const;
    // Walks back through the history (without recording), dropping pages that cannot be shown;
    // true at the first page shown.
    bool walkBack();
    static int32_t pageId(const Page* page);

    MemberDelegate<PageRegistry> backDelegate_;
    MemberDelegate<PageRegistry> forwardDelegate_;
    // Keys compared byte by byte; 8 buckets and a maximum load factor of 1 from construction.
    std::unordered_map<std::string, Page*> urlMap_ {8};
    Page* homePage_ = nullptr;
    int32_t requestedId_ = -1;
    Page* requestedPage_ = nullptr;
    std::vector<Page*> history_;
    int32_t historyIndex_ = -1;
    std::vector<PageNavigator*> navigators_;
    bool closed_ = false;
};

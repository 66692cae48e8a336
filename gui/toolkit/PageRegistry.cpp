#include "gui/toolkit/PageRegistry.h"

#include "core/TerminalText.h"
#include "gui/toolkit/ContentPage.h"
#include "gui/toolkit/PageNavigator.h"
#include "gui/toolkit/Screen.h"
#include "params/ItemBinding.h"
#include "params/ItemHost.h"
#include "params/SettingsItem.h"

#include <algorithm>
#include <cstdio>

namespace {

// The account page, shown when the current page goes and nothing else can be.
constexpr int32_t kAccountPage = 13564;

} // namespace

// The registry shows its first page as soon as it has one, and asked for no page it shows none.
PageRegistry::PageRegistry(const GuiContext& context) : PageHost(context, SwitchPanel::Keep::First)
{
    backDelegate_.bind(this, &PageRegistry::goBack);
    forwardDelegate_.bind(this, &PageRegistry::goForward);
    subscribeMessage(EVENT_BACK, &backDelegate_);
    subscribeMessage(EVENT_FORWARD, &forwardDelegate_);
    urlMap_.max_load_factor(1.0F);
}

PageRegistry::~PageRegistry()
{
    // Navigators that go with the registry's own parts no longer reach it.
    for (PageNavigator* navigator : navigators_)
        navigator->forgetRegistry();
}

int32_t PageRegistry::pageId(const Page* page)
{
    const SettingsItem* item = page != nullptr ? page->item() : nullptr;
    return item != nullptr ? item->id() : -1;
}

ContentPage* PageRegistry::createPage(SettingsItem* item, const std::string& url)
{
    auto page = std::make_unique<ContentPage>(context_, item, this, url);
    ContentPage* p = page.get();
    p->placeInRegions();
    registerPage(std::move(page));
    return p;
}

Page* PageRegistry::createMeterPage(SettingsItem* item, const std::string& url)
{
    auto page = std::make_unique<Page>(context_, item, this, url);
    Page* p = page.get();
    p->placeInRegions();
    registerPage(std::move(page));
    return p;
}

void PageRegistry::addPage(PopupDialog* page)
{
    page->setFillMode(0);
    PageHost::addPage(page);
}

Page* PageRegistry::pageAt(size_t i) const
{
    // Only registerPage adds to the list, and only pages.
    return static_cast<Page*>(popups_[i].get());
}

std::vector<Page*> PageRegistry::pages() const
{
    std::vector<Page*> list;
    list.reserve(popups_.size());
    for (size_t i = 0; i < popups_.size(); ++i)
        list.push_back(pageAt(i));
    return list;
}

void PageRegistry::registerPage(std::unique_ptr<Page> owned)
{
    Page* page = owned.get();
    adopt(std::move(owned));
    if (requestedId_ != -1 && pageId(page) == requestedId_) {
        requestedPage_ = page;
        showPage(page, true);
    }
    if (homePage_ == nullptr || page->url() == "/")
        homePage_ = page;
    urlMap_[page->url()] = page;
    if (history_.capacity() < urlMap_.size())
        history_.reserve(urlMap_.size());
}

bool PageRegistry::showPage(PopupDialog* page, bool recordHistory)
{
    if (closed_)
        return false;
    Page* previous = static_cast<Page*>(currentPage());
    const bool accepted = switchTo(page);
    if (accepted && page != nullptr) {
        auto* p = static_cast<Page*>(page);
        if (previous != nullptr) {
            previous->notifyListeners(false);
            previous->sendMessage(EVENT_ESCAPE, nullptr);
        }
        p->activated(requestedId_ != -1);
        if (recordHistory)
            pushHistory(p);
        // The navigation column, where the screen has one, follows the page shown: back for every
        // page that leaves its flag clear (all pages as the registry builds them), hidden for one
        // that asks for the room.
        if (context_.screen != nullptr)
            context_.screen->showNavigation(!p->navigationHidden);
    }
    return isCurrentPage(page);
}

Page* PageRegistry::pageByUrl(const std::string& url) const
{
    auto it = urlMap_.find(url);
    return it != urlMap_.end() ? it->second : nullptr;
}

bool PageRegistry::openUrl(const std::string& url)
{
    Page* page = pageByUrl(url);
    if (page == nullptr) {
        std::fprintf(stderr, "URL \"%s\" should exist\n", terminalText(url).c_str());
        return false;
    }
    showPage(page, true);
    return isCurrentPage(page);
}

bool PageRegistry::isUrlEnabled(const std::string& url) const
{
    const Page* page = pageByUrl(url);
    return page != nullptr && !page->hiddenApplied() && !page->floating();
}

bool PageRegistry::showPageById(int32_t id)
{
    requestedId_ = id;
    for (size_t i = 0; i < popups_.size(); ++i) {
        Page* page = pageAt(i);
        // A page without an item has no identifier: -1 stands for none there and must not match.
        if (page->item() == nullptr || pageId(page) != id)
            continue;
        requestedPage_ = page;
        showPage(page, true);
        return isCurrentPage(page);
    }
    return false;
}

void PageRegistry::pushHistory(Page* page)
{
    if (historyIndex_ < static_cast<int32_t>(history_.size()) - 1)
        history_.resize(static_cast<size_t>(historyIndex_ + 1));
    // A page already in the history leaves it with every entry before it, as the registry's own
    // account of the history gives it step by step; the shorter accounts that only remove the
    // page's earlier entry do not define it.
    auto it = std::find(history_.begin(), history_.end(), page);
    if (it != history_.end())
        history_.erase(history_.begin(), it + 1);
    history_.push_back(page);
    historyIndex_ = static_cast<int32_t>(history_.size()) - 1;
    updateNavigatorButtons();
}

void PageRegistry::removeFromHistory(Page* page)
{
    auto it = std::find(history_.begin(), history_.end(), page);
    if (it == history_.end())
        return;
    const auto position = static_cast<int32_t>(it - history_.begin());
    history_.erase(it);
    if (historyIndex_ > position)
        --historyIndex_;
    updateNavigatorButtons();
}

void PageRegistry::updateNavigatorButtons()
{
    // After every change of the history: Back is inactive exactly when the index is 0 or less,
    // Forward when it is at or beyond the last entry (the empty history included). A page of the
    // history that cannot be shown now (floating) leaves its button active: the first press walks
    // past it, drops it from the history, and the button then takes the state of what is left.
    const bool backInactive = historyIndex_ <= 0;
    const bool forwardInactive = historyIndex_ >= static_cast<int32_t>(history_.size()) - 1;
    for (PageNavigator* nav : navigators_)
        nav->setHistoryButtonsInactive(backInactive, forwardInactive);
}

bool PageRegistry::walkBack()
{
    while (historyIndex_ > 0) {
        --historyIndex_;
        Page* page = history_[static_cast<size_t>(historyIndex_)];
        showPage(page, false);
        if (isCurrentPage(page)) {
            updateNavigatorButtons();
            return true;
        }
        ++historyIndex_;
        removeFromHistory(page);
    }
    return false;
}

bool PageRegistry::goBack()
{
    return walkBack();
}

bool PageRegistry::goForward()
{
    while (historyIndex_ < static_cast<int32_t>(history_.size()) - 1) {
        ++historyIndex_;
        Page* page = history_[static_cast<size_t>(historyIndex_)];
        showPage(page, false);
        if (isCurrentPage(page)) {
            updateNavigatorButtons();
            return true;
        }
        --historyIndex_;
        removeFromHistory(page);
    }
    return false;
}

bool PageRegistry::onPageVisibility(Page* page, bool shown)
{
    if (shown) {
        if (page == requestedPage_) {
            showPage(page, true);
            return false;
        }
        if (!isRequestSatisfied())
            return isCurrentPage(page);
        if (currentPage() == nullptr && page == homePage_) {
            showPage(page, true);
            return false;
        }
        return isCurrentPage(page);
    }
    if (!isCurrentPage(page))
        return false;
    if (walkBack())
        return isCurrentPage(page);
    showPage(homePage_, false);
    return true;
}

bool PageRegistry::isRequestSatisfied() const
{
    if (requestedId_ == -1)
        return true;
    const auto* current = static_cast<const Page*>(currentPage());
    if (current != nullptr && pageId(current) == requestedId_)
        return true;
    for (size_t i = 0; i < popups_.size(); ++i)
        if (const Page* page = pageAt(i); pageId(page) == requestedId_)
            return page->hiddenApplied() || page->floating();
    return true;
}

bool PageRegistry::applyHidden(bool notify)
{
    const bool before = hiddenApplied_;
    Widget::applyHidden(notify);
    // The current page may be on its way out: the screen lets its registry's pages go while it
    // still stands, and a page whose rows leave it re-lays this registry out from within its own
    // destructor, when it is no longer a page. Such a page is passed over.
    Page* current = dynamic_cast<Page*>(currentPage());
    if (current != nullptr && (current->hiddenApplied() || current->floating())) {
        bool found = walkBack();
        if (!found && homePage_ != nullptr)
            found = showPage(homePage_, true);
        ItemHost* model = context_.screen != nullptr ? context_.screen->model() : nullptr;
        if (!found && model != nullptr && model->itemById(kAccountPage) != nullptr) {
            requestedId_ = kAccountPage;
            for (size_t i = 0; i < popups_.size(); ++i)
                if (Page* page = pageAt(i); pageId(page) == kAccountPage) {
                    requestedPage_ = page;
                    found = showPage(page, true);
                    break;
                }
        }
        for (size_t i = 0; !found && i < popups_.size(); ++i)
            found = showPage(pageAt(i), true);
    }
    return hiddenApplied_ != before;
}

void PageRegistry::removeNavigator(PageNavigator* navigator)
{
    navigators_.erase(std::remove(navigators_.begin(), navigators_.end(), navigator), navigators_.end());
}

void PageRegistry::addNavigator(PageNavigator* navigator)
{
    navigator->addHistoryButtons();
    // The buttons take their states at the next change of the history (the first page shown).
    navigators_.push_back(navigator);
}

void PageRegistry::rememberActivePage(Page* page)
{
    const int32_t id = pageId(page);
    if (id < 0)
        return;
    if (requestedId_ == -1 || requestedPage_ != nullptr) {
        requestedPage_ = page;
        requestedId_ = id;
    }
}

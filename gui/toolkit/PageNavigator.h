#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/DelegateButton.h"
#include "gui/toolkit/NavigatorEntry.h"
#include "gui/toolkit/PageListener.h"
#include "gui/toolkit/PageTree.h"
#include "settings/WindowTexts.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class PageNavigator;
class PageRegistry;

// One level of a navigator: the level page, shown as a drop-down entry whose list is a tree of
// the pages that belong under it.
class NavigatorLevel {
public:
    // withCaption: the entry shows the page's title beside the icon; clear, the icon alone.
    NavigatorLevel(PageNavigator* navigator, Page* page, const GuiContext& context, const WidgetPlacement& placement,
                   bool withCaption, const std::string& caption, int32_t iconFace, int32_t iconCode);
    ~NavigatorLevel();

    // Event 4 of the entry: opens the level page.
    bool onEntryClick(HostWindow* window);

    Page* page;
    PageNavigator* navigator;
    PageTree tree;
    std::unique_ptr<NavigatorEntry> entry;
    MemberDelegate<NavigatorLevel> click;
};

// The navigation widget of the top bar: the pages placed in it as a row of levels, each a
// drop-down entry, and, on the left navigator, the back and forward buttons of the history with
// their hints "Previous page (Alt + Left)" and "Next page (Alt + Right)".
class PageNavigator : public BoxContainer, public PageListener {
public:
    PageNavigator(PageRegistry* registry, int32_t iconFace, Widget* popupLayer, bool registerHistory);
    ~PageNavigator() override;

    bool addPage(Page* page, Page* parent, int32_t icon, bool withCaption) override;
    bool addLevel(Page* page, Page* parent, int32_t icon, bool withCaption) override;
    bool visibilityChanged(Page* page, bool visible) override;
    void activeChanged(Page* page, bool active) override;
    // Makes the two history buttons (called once, by the registry).
    void addHistoryButtons();
    void setHistoryButtonsInactive(bool back, bool forward);
    bool onBackHover(HostWindow* window);
    bool onForwardHover(HostWindow* window);

    DelegateButton* backButton() { return back_.get(); }
    DelegateButton* forwardButton() { return forward_.get(); }
    const std::vector<std::unique_ptr<NavigatorLevel>>& levels() const { return levels_; }
    PageRegistry* registry() const { return registry_; }
    // The registry is going first: this navigator no longer reaches it.
    void forgetRegistry() { registry_ = nullptr; }

    static constexpr const char* kPreviousPageTooltip = "Previous page (Alt + Left)";
    static constexpr const char* kNextPageTooltip = "Next page (Alt + Right)";
    // The two tooltips as code points, made once at start-up and released at exit.
    static const std::vector<int32_t> previousPageTooltip;
    static const std::vector<int32_t> nextPageTooltip;

private:
    static constexpr std::size_t kNoLevel = static_cast<std::size_t>(-1);
    // The index of the level a page goes under when its parent is the given page: the first level
    // whose page it is, else the first level with a row for it (kNoLevel when none).
    std::size_t levelOf(Page* parent) const;
    // Adds the page as a row of the tree of level at and notes the first level with a row for it.
    bool addRow(std::size_t at, Page* page, Page* parent);
    void reportMissingParent(Page* page, Page* parent) const;
    bool onHistoryHover(HostWindow* window, ItemButton* button, const std::vector<int32_t>& tooltip);
    // The tooltip in the language in use: english when it keeps the English text, else the
    // translation decoded into translated.
    static const std::vector<int32_t>& shownTooltip(WindowText text, const std::vector<int32_t>& english,
                                                    std::vector<int32_t>& translated);

    PageRegistry* registry_;
    GuiContext context_;
    int32_t iconFace_;
    Widget* popupLayer_;
    std::unique_ptr<DelegateButton> back_;
    std::unique_ptr<DelegateButton> forward_;
    MemberDelegate<PageNavigator> backHover_;
    MemberDelegate<PageNavigator> forwardHover_;
    std::vector<std::unique_ptr<NavigatorLevel>> levels_;
    // By page: the index of the first level whose page it is, and of the first level with a row
    // for it, so that finding a page's level takes no walk over the levels.
    std::unordered_map<const Page*, std::size_t> levelPageIndex_;
    std::unordered_map<const Page*, std::size_t> rowLevelIndex_;
    FunctionDelegate inactiveClick_;
};

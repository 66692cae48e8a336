#pragma once

#include "gui/toolkit/PopupDialog.h"

#include <cstdint>
#include <string>
#include <vector>

class MeterBar;
class PageListener;
class PageRegistry;

// A page of the screen description, opened by its URL: a popup bound to its settings item
// (whose identifier identifies the page), hosted by the page registry. It tells its listeners
// (navigators, page trees) when it is shown or hidden and when it becomes or stops being the
// current page; a page hidden while in the history leaves the history first.
class Page : public PopupDialog {
public:
    // A page for the item on its registry (the popup's item form), opened by the URL.
    Page(const GuiContext& context, SettingsItem* item, PageHost* registry, const std::string& url);
    ~Page() override;

    const std::string& url() const { return url_; }
    // 0 the side tree, 1 the left navigator, 2 the right one (a pointer-sized code).
    intptr_t placement = 0;
    // The screen's navigation column is hidden while this page is current. The registry builds
    // its pages with it clear, so by default every page switch shows the column again.
    bool navigationHidden = false;
    // Adds a listener and reports the page's visibility to it at once; answers its report.
    bool addListener(PageListener* listener);
    const std::vector<PageListener*>& listeners() const { return listeners_; }
    void notifyListeners(bool active);
    // Called by the registry right after the page became current: closes a popup left open on
    // the page's own layer and makes the page the one in view; record: the registry has a
    // requested page (the page is then stored as the displayed one).
    virtual void activated(bool record);
    // A row of the meter page (with an optional title item).
    MeterBar* addMeterBar(SettingsItem* titleItem);

    bool applyHidden(bool notify) override;
    bool closeIfCurrent() override;
    // A page's title bar is its child just above its body (below a meter bar), not a row of the
    // content box: a page's title stays in view while its content scrolls (in the content box it
    // would scroll away and take the presses that drag the content).
    ItemTitleBar* createTitleBar(SettingsItem* titleItem) override;

protected:
    PageRegistry* registry() const;
    // Makes the page's item the model's page in view (nothing when it already is); with record
    // it is also stored as the displayed page.
    static void selectAsPageInView(SettingsItem* pageItem, bool record);

    std::string url_;
    std::vector<PageListener*> listeners_;
};

#pragma once

#include "gui/toolkit/PanelWidget.h"
#include "gui/toolkit/SwitchPanel.h"

#include <memory>
#include <vector>

class PopupDialog;
class Screen;

// The base of the page registry and of popup hosts: a switch panel (its main child) that shows
// one page or popup at a time, and the list of the pages it owns.
class PageHost : public PanelWidget {
public:
    explicit PageHost(Screen* screen);
    ~PageHost() override;

    // Shows the page (null: none); true when it is current afterwards.
    virtual bool showPage(PopupDialog* page) = 0;
    // Makes the page a child of the switch panel.
    virtual void addPage(PopupDialog* page);
    // Takes ownership of a page.
    void adopt(std::unique_ptr<PopupDialog> page);

    PopupDialog* currentPage() const;
    bool isCurrentPage(const PopupDialog* page) const;
    // Makes the page current; false when it is current already, or hidden or floating.
    bool switchTo(PopupDialog* page);
    SwitchPanel& switchPanel() { return pages_; }
    Screen* screen() const { return screen_; }
    const std::vector<std::unique_ptr<PopupDialog>>& ownedPages() const { return owned_; }

protected:
    Screen* screen_;
    SwitchPanel pages_;
    std::vector<std::unique_ptr<PopupDialog>> owned_;
};

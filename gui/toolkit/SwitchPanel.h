#pragma once

#include "gui/toolkit/PanelWidget.h"

#include <vector>

// Shows exactly one of its pages and takes the size of the page it shows (its main child): the
// first page added is shown, later ones are hidden; switching sends the previous page
// EVENT_ESCAPE and hides it. A locked panel keeps its page when asked
// to show none. The pages belong to the panel's owner.
class SwitchPanel : public PanelWidget {
public:
    SwitchPanel() : PanelWidget(true) {}

    void addChild(Widget* child) override;
    // Adds a page; answers its index.
    int32_t addPage(Widget* page);
    // Shows only the given child (null hides the current one unless the panel is locked).
    void setCurrent(Widget* child);
    // Shows the page of the index; false when out of range or already current.
    bool setCurrentIndex(int32_t index);
    Widget* current() const { return current_; }
    int32_t currentIndex() const { return currentIndex_; }
    const std::vector<Widget*>& pages() const { return pages_; }
    void setLocked(bool locked) { locked_ = locked; }
    bool locked() const { return locked_; }

    void setState(uint32_t mask1, uint32_t mask2, bool on) override;
    // A page that leaves is neither shown nor listed any more.
    void childLeft(Widget* child) override;

private:
    std::vector<Widget*> pages_;
    Widget* current_ = nullptr;
    int32_t currentIndex_ = 0;
    bool locked_ = false;
};

#include "gui/toolkit/SwitchPanel.h"

#include <algorithm>

void SwitchPanel::addChild(Widget* child)
{
    if (child == nullptr)
        return;
    // The child joins first, so the panel hears of it shown as it was given; then it is hidden
    // unless it is the first child of a panel that shows its first.
    Widget::addChild(child);
    if (main_ != nullptr || !showsFirst_) {
        child->forceHide();
        return;
    }
    child->unforceHide();
    setMainChild(child);
}

int32_t SwitchPanel::addPage(Widget* page)
{
    paged_ = true;
    addChild(page);
    pages_.push_back(page);
    return static_cast<int32_t>(pages_.size()) - 1;
}

void SwitchPanel::setCurrent(Widget* child)
{
    if (child == main_)
        return;
    if (child == nullptr && keepOne_)
        return;
    Widget* previous = main_;
    // The child that goes is no longer current when it hears it is dismissed: a popup that
    // closes itself on that message (a standalone popup's Escape) then leaves the switch alone.
    main_ = nullptr;
    if (previous != nullptr) {
        previous->sendMessage(EVENT_ESCAPE, nullptr);
        previous->forceHide();
    }
    if (child != nullptr)
        child->unforceHide();
    // The panel takes the size of the page it shows; with none its size and visibility follow
    // its children again.
    if (child != nullptr)
        setMainChild(child);
    else if (previous != nullptr)
        mainChildChanged();
    auto it = std::find(pages_.begin(), pages_.end(), child);
    if (it != pages_.end())
        currentIndex_ = static_cast<int32_t>(it - pages_.begin());
}

bool SwitchPanel::setCurrentIndex(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(pages_.size()) || index == currentIndex_)
        return false;
    currentIndex_ = index;
    setCurrent(pages_[static_cast<size_t>(index)]);
    return true;
}

void SwitchPanel::setState(uint32_t mask1, uint32_t mask2, bool on)
{
    for (Widget* page : pages_)
        page->setState(mask1, mask2, on);
    Widget::setState(mask1, mask2, on);
}

void SwitchPanel::arrangeChildren()
{
    // The plain form (the page registry's, a slider's, the preset list's) is as large as the child
    // it shows, as a composite that shows one child at a time is: its children are no pages, and
    // the largest-page rule below would give it 0 x 0 and leave the shown page no room.
    if (!paged_) {
        PanelWidget::arrangeChildren();
        return;
    }
    // Every page counts, the hidden ones too (by their drawable), so switching keeps the size;
    // with no page both sizes are 0 x 0.
    Size mn {0, 0}, mx {0, 0};
    for (const Widget* page : pages_) {
        const Size drawn = page->drawableSize();
        mn = Size {std::max({mn.width, page->measuredMinimum().width, drawn.width}),
                   std::max({mn.height, page->measuredMinimum().height, drawn.height})};
        mx = Size {std::max({mx.width, page->measuredPreferred().width, drawn.width}),
                   std::max({mx.height, page->measuredPreferred().height, drawn.height})};
    }
    boundsMinimum_ = mn;
    boundsPreferred_ = mx;
}

void SwitchPanel::childLeft(Widget* child)
{
    PanelWidget::childLeft(child);
    auto it = std::find(pages_.begin(), pages_.end(), child);
    if (it != pages_.end()) {
        const auto index = static_cast<int32_t>(it - pages_.begin());
        pages_.erase(it);
        if (currentIndex_ == index && main_ == nullptr)
            currentIndex_ = -1;
        else if (currentIndex_ > index)
            --currentIndex_;
    }
}

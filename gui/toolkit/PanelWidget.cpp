#include "gui/toolkit/PanelWidget.h"

#include <algorithm>

void PanelWidget::addChild(Widget* child, bool makeMain)
{
    Widget::addChild(child);
    if (makeMain)
        setMainChild(child);
}

void PanelWidget::setMainChild(Widget* child)
{
    if (child == main_)
        return;
    main_ = child;
    mainChildChanged();
}

void PanelWidget::mainChildChanged()
{
    updateHidden(true);
    propagateLayoutChange(this);
}

void PanelWidget::childLeft(Widget* child)
{
    if (child == main_)
        main_ = nullptr;
}

bool PanelWidget::isInvisible()
{
    if (main_ != nullptr && main_->hidden())
        return true;
    if (forcedHidden_ || hiddenApplied_)
        return true;
    return Widget::isInvisible();
}

void PanelWidget::arrangeChildren()
{
    if (main_ != nullptr) {
        boundsMinimum_ = main_->measuredMinimum();
        boundsPreferred_ = main_->measuredPreferred();
        return;
    }
    Size mn {0, 0}, pf {0, 0};
    for (const Widget* child : children_) {
        if (child->hidden() || child->freePlacement())
            continue;
        mn = Size {std::max(mn.width, child->measuredMinimum().width), std::max(mn.height, child->measuredMinimum().height)};
        pf = Size {std::max(pf.width, child->measuredPreferred().width),
                   std::max(pf.height, child->measuredPreferred().height)};
    }
    boundsMinimum_ = mn;
    boundsPreferred_ = pf;
}

void PanelWidget::layoutChildren(bool force)
{
    (void)force;
    const std::vector<Widget*> kids = children_;
    for (Widget* child : kids) {
        if (child->hidden())
            continue;
        // Every other child is given the whole content size; one that keeps its own size (size
        // policy 0, as a slider's last-loaded marker) is held at it by its own resize.
        if (!child->freePlacement()) {
            child->resize(contentSize_, false);
            continue;
        }
        // A freely placed child gets the room beyond its position (a negative position counts
        // as 0), at most what it prefers; what would still stand out is taken back by its
        // scroll offset, so that it stays inside the panel.
        const Point at = child->position();
        Size room {contentSize_.width - std::max(at.x, 0), contentSize_.height - std::max(at.y, 0)};
        const Size preferred = child->measuredPreferred();
        if (preferred.width > 0)
            room.width = std::min(room.width, preferred.width);
        if (preferred.height > 0)
            room.height = std::min(room.height, preferred.height);
        child->resize(Size {std::max(room.width, 0), std::max(room.height, 0)}, false);
        child->keepInside(contentSize_);
    }
}

#include "gui/toolkit/PanelWidget.h"

#include <algorithm>

void PanelWidget::addChild(Widget* child, bool makeMain)
{
    Widget::addChild(child);
    if (makeMain && child != main_) {
        main_ = child;
        updateHidden(false);
        propagateLayoutChange(this);
    }
}

bool PanelWidget::isInvisible()
{
    if (forcedHidden_ || hiddenApplied_)
        return true;
    if (main_ != nullptr && main_->hidden())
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
        if (child->hidden() || child->floating() || child->freePlacement())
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
        // Freely placed children (hints, popups on an overlay) keep their own size.
        if (child->freePlacement() || child->floating())
            child->resize(child->measuredPreferred(), false);
        else
            child->resize(contentSize_, false);
    }
}

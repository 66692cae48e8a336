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
        Point room {contentSize_.width, contentSize_.height};
        const bool overlay = child->freePlacement();
        const Point at = child->position();
        if (overlay) {
            // The room beyond the child's place (a negative position counts as 0) is clamped
            // against the child's limit point, its preferred size (0, unbounded, is the whole
            // room): the clamp writes back the room the child gets, its preferred size as far as
            // the panel holds it, and sets the scroll offset that moves back in what of it would
            // stand past the panel's right or bottom edge.
            room.x -= std::max(at.x, 0);
            room.y -= std::max(at.y, 0);
            const Size preferred = child->measuredPreferred();
            const Point limit {preferred.width > 0 ? preferred.width : contentSize_.width,
                               preferred.height > 0 ? preferred.height : contentSize_.height};
            child->clampScrollOffset(room, limit);
        }
        child->resize(Size {room.x, room.y}, false);
        if (!overlay)
            continue;
        // With the size the child took: the offset is clamped again with the room as limit, so
        // that it never moves the child before the panel's start. A child that took at least the
        // room (its resize gives it at least the room, at most its preferred size) keeps the
        // offset of the first clamp.
        // Mend of a fault: on an axis where the child's position is negative, the point also
        // counts the part of the room before the panel's start (room - position). Clamped from
        // the smaller of size and room less the offset, a child nearly as large as the panel
        // kept part of its negative position and stood cut off before the panel's start while
        // leaving as much room free at its end; so it stands at the panel's start.
        const Size got = child->size();
        const Point offset = child->scrollOffset();
        Point back {at.x < 0 ? room.x - at.x : std::min(got.width, room.x) - offset.x,
                    at.y < 0 ? room.y - at.y : std::min(got.height, room.y) - offset.y};
        child->clampScrollOffset(back, room);
    }
}

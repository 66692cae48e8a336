#include "gui/toolkit/SplitBox.h"

#include "gui/host/HostWindow.h"

#include <algorithm>

SplitBox::SplitBox(const GuiContext& context, int axis) : BoxContainer(axis), DragController(this, axis)
{
    attachToRegion(context.region(90));
}

SplitBox::~SplitBox() = default;

void SplitBox::addChild(Widget* child)
{
    if (children_.size() >= 2)
        return;
    BoxContainer::addChild(child);
}

bool SplitBox::countShownChildren()
{
    if (!Widget::countShownChildren())
        return false;
    const bool first = children_.size() > 0 && !children_[0]->hidden();
    const bool second = children_.size() > 1 && !children_[1]->hidden();
    if (!first && !second)
        sizedIndex_ = -1;
    else if (!first)
        sizedIndex_ = 1;
    else if (children_.size() == 1 || !second)
        sizedIndex_ = 0;
    else
        sizedIndex_ = packing_ == 1 ? 0 : 1;
    return true;
}

Widget* SplitBox::sizedChild() const
{
    return sizedIndex_ >= 0 && static_cast<size_t>(sizedIndex_) < children_.size() ? children_[static_cast<size_t>(sizedIndex_)]
                                                                                   : nullptr;
}

Widget* SplitBox::otherChild() const
{
    if (sizedIndex_ < 0 || children_.size() < 2)
        return nullptr;
    return children_[sizedIndex_ == 0 ? 1 : 0];
}

int32_t SplitBox::currentLength()
{
    Widget* s = sizedChild();
    return s != nullptr && !s->hidden() ? alongOf(s->size()) : 0;
}

int32_t SplitBox::minimumLength()
{
    Widget* s = sizedChild();
    return s != nullptr ? alongOf(s->measuredMinimum()) : 0;
}

int32_t SplitBox::maximumLength()
{
    Widget* s = sizedChild();
    return s != nullptr ? alongOf(s->measuredPreferred()) : 0;
}

int32_t SplitBox::otherLength()
{
    Widget* o = otherChild();
    return o != nullptr && !o->hidden() && shownChildCount_ == 2 ? alongOf(o->measuredMinimum()) : 0;
}

int32_t SplitBox::updateExtent()
{
    const int32_t available = availableLength();
    const int32_t range = std::min(maximumLength() - minimumLength(), available);
    if (pinned_) {
        extent_ = range;
    } else {
        extent_ = std::max(0, std::min(extent_, range));
        pinned_ = extent_ == range;
    }
    const float f = available > 0 ? static_cast<float>(available - extent_) / static_cast<float>(available) : 0.0f;
    DragController::position = sizedIndex_ == 0 ? 1.0f - f : f;
    return extent_;
}

void SplitBox::layoutChildren(bool force)
{
    (void)force;
    // A hidden box lays out nothing; the layout still ends with the divider's rectangle, as it
    // does in every case.
    if (hidden_) {
        updateHandle();
        return;
    }
    const int across = 1 - BoxContainer::axis_;
    auto acrossLength = [&](Widget* child) {
        const int32_t content = across == 0 ? contentSize_.width : contentSize_.height;
        const int32_t current = child->hidden() ? 0 : (across == 0 ? child->size().width : child->size().height);
        return (sizePolicy(across) >= 4 || content < current) ? content : current;
    };
    auto make = [&](int32_t alongValue, int32_t acrossValue) {
        return BoxContainer::axis_ == 0 ? Size {alongValue, acrossValue} : Size {acrossValue, alongValue};
    };
    if (shownChildCount_ == 1) {
        if (Widget* s = sizedChild())
            resizeChild(s, contentSize_);
    } else if (shownChildCount_ == 2) {
        Widget* s = sizedChild();
        Widget* o = otherChild();
        resizeChild(s, make(handlePosition(), acrossLength(s)));
        resizeChild(o, make(remainingLength(), acrossLength(o)));
    }
    updateHandle();
}

void SplitBox::updateHandle()
{
    if (shownChildCount_ < 2 || children_.size() < 2) {
        handleRect = Rect {};
        return;
    }
    const int32_t firstLength = children_[0]->hidden() ? 0 : alongOf(children_[0]->size());
    const int32_t gap = spacing();
    const Point o = contentOrigin_;
    const int32_t widen = region_ != nullptr ? region_->layoutParam() : 0;
    if (BoxContainer::axis_ == 0) {
        const int32_t start = o.x + firstLength;
        handleRect = Rect {std::max(absolutePosition_.x, start - widen),
                           std::min(absolutePosition_.x + size_.width, start + gap + widen), o.y, o.y + contentSize_.height};
    } else {
        const int32_t start = o.y + firstLength;
        handleRect = Rect {o.x, o.x + contentSize_.width, std::max(absolutePosition_.y, start - widen),
                           std::min(absolutePosition_.y + size_.height, start + gap + widen)};
    }
}

// The divider's rectangle is kept current and an update asked for. The account of the two hooks
// asks for it "when the box is interactive", a state no account gives a box (only an item button
// has one); the box asks every time, which costs a repaint at most.
bool SplitBox::spacingChanged()
{
    updateHandle();
    requestUpdate();
    return BoxContainer::spacingChanged();
}

void SplitBox::regionWidthChanged()
{
    updateHandle();
    requestUpdate();
}

void SplitBox::commitGeometry(bool notifyParent)
{
    BoxContainer::commitGeometry(notifyParent);
    updateHandle();
}

bool SplitBox::acceptsEvent(HostWindow* window)
{
    return tryCapturePointer(window) && window != nullptr && window->input().cursorOwner() == this;
}

bool SplitBox::updateHover(HostWindow* window)
{
    if (!handleRect.contains(InputState::process().pointerPosition))
        return false;
    return setCursorIfHovered(window, cursorShape());
}

void SplitBox::applyDrag()
{
    if (shownChildCount_ == 0)
        return;
    const int32_t cur = currentLength();
    const int32_t mn = minimumLength();
    const float f = sizedIndex_ == 0 ? DragController::position : 1.0f - DragController::position;
    const int32_t sign = sizedIndex_ == 0 ? 1 : -1;
    const int32_t available = availableLength();
    const int32_t limit = std::min(available, maximumLength() - mn);
    int32_t next = roundHalfAway(f * static_cast<float>(available)) + sign * accumulatedDrag;
    next = std::max(0, std::min(next, limit));
    if (mn + next == cur)
        return;
    extent_ = next;
    layoutLevel_ = 2;
    pinned_ = next == limit;
    resize(size_, false);
    accumulatedDrag -= sign * (currentLength() - cur);
}

void SplitBox::setDragging(bool dragging)
{
    for (Widget* child : children_)
        child->setState(8, 0, dragging);
}

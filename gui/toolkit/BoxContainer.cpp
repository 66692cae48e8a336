#include "gui/toolkit/BoxContainer.h"

#include <algorithm>
#include <cstdint>

namespace {

int32_t along(Size s, int axis)
{
    return axis == 0 ? s.width : s.height;
}

Size make(int axis, int32_t alongValue, int32_t acrossValue)
{
    return axis == 0 ? Size {alongValue, acrossValue} : Size {acrossValue, alongValue};
}

} // namespace

BoxContainer::BoxContainer(int axis) : axis_(static_cast<uint8_t>(axis & 1))
{
    // Invisible until its visibility is first computed.
    hidden_ = true;
}

void BoxContainer::setPacking(int32_t mode)
{
    if (mode == packing_)
        return;
    const bool equalInvolved = mode == 2 || packing_ == 2;
    packing_ = mode;
    if (equalInvolved)
        propagateLayoutChange(this);
}

int32_t BoxContainer::spacing() const
{
    if (region_ == nullptr)
        return 0;
    return along(region_->spacing(), axis_);
}

Size BoxContainer::decorationSize() const
{
    if (shownChildCount_ < 2)
        return Size {0, 0};
    return make(axis_, (shownChildCount_ - 1) * spacing(), 0);
}

bool BoxContainer::spacingChanged()
{
    if (shownChildCount_ < 2)
        return false;
    propagateLayoutChange(this);
    return true;
}

void BoxContainer::arrangeChildren()
{
    stretchCount_ = 0;
    fixedPreferredSum_ = 0;
    int32_t minSum = 0, prefSum = 0;
    Size maxMin {0, 0}, maxPref {0, 0};
    for (const Widget* child : children_) {
        if (child->hidden())
            continue;
        const Size mn = child->measuredMinimum();
        const Size pf = child->measuredPreferred();
        minSum += along(mn, axis_);
        prefSum += along(pf, axis_);
        maxMin = Size {std::max(maxMin.width, mn.width), std::max(maxMin.height, mn.height)};
        maxPref = Size {std::max(maxPref.width, pf.width), std::max(maxPref.height, pf.height)};
        if (child->sizePolicy(axis_) != 0)
            ++stretchCount_;
        else
            fixedPreferredSum_ += along(pf, axis_);
    }
    const int across = 1 - axis_;
    int32_t minAlong = minSum, prefAlong = prefSum;
    if (packing_ == 2) {
        minAlong = along(maxMin, axis_) * stretchCount_ + fixedPreferredSum_;
        prefAlong = along(maxPref, axis_) * stretchCount_ + fixedPreferredSum_;
    }
    reportedMinimum_ = make(axis_, minAlong, along(maxMin, across));
    reportedPreferred_ = make(axis_, prefAlong, along(maxPref, across));
    layoutMinimum_ = reportedMinimum_;
    layoutPreferred_ = reportedPreferred_;
}

int32_t BoxContainer::crossLength(const Widget* child, int32_t base) const
{
    const int across = 1 - axis_;
    const int32_t content = along(contentSize_, across);
    if (child->sizePolicy(across) != 0 || content < base)
        return content;
    return base;
}

void BoxContainer::resizeAlong(Widget* child, int32_t length, Size base)
{
    child->resize(make(axis_, length, crossLength(child, along(base, 1 - axis_))), false);
}

void BoxContainer::resizeChild(Widget* child, Size size)
{
    resizeAlong(child, along(size, axis_), size);
}

void BoxContainer::layoutChildren(bool force)
{
    (void)force;
    if (hidden_ || shownChildCount_ == 0)
        return;
    switch (packing_) {
    case 0: layoutProportional(); break;
    case 1: layoutSequential(true); break;
    case 2: layoutEqual(); break;
    case 3: layoutSequential(false); break;
    default: break;
    }
}

void BoxContainer::layoutSequential(bool forward)
{
    const int32_t length = along(contentSize_, axis_);
    const int32_t mn = along(layoutMinimum_, axis_);
    const int32_t pf = along(layoutPreferred_, axis_);
    int32_t flex = pf - mn;
    int32_t extra = length - mn;
    const int32_t surplus = std::max(0, length - pf);
    int32_t remMin = mn, remPref = pf;
    Widget* first = nullptr;
    int32_t firstLength = 0;
    const std::vector<Widget*> kids = children_;
    const size_t n = kids.size();
    for (size_t k = 0; k < n; ++k) {
        Widget* child = kids[forward ? k : n - 1 - k];
        if (child->hidden())
            continue;
        const int32_t cmin = along(child->measuredMinimum(), axis_);
        const int32_t cpref = along(child->measuredPreferred(), axis_);
        const bool stretchable = child->sizePolicy(axis_) != 0;
        int32_t len = cmin;
        if (first == nullptr && stretchable) {
            len = std::min(cpref + surplus, cmin + extra);
            first = child;
            firstLength = len;
        } else if (flex > 0) {
            if (!stretchable)
                len = cmin + std::min(cpref - cmin, extra);
            else
                // The product is taken in 64 bits: it passes the range of 32 once a content is
                // some 46,000 pixels long (a few hundred rows of a list). The quotient stays the
                // single-precision one of every other share, so that a box lays out the same
                // lengths however long its content.
                len = cmin
                      + roundHalfAway(static_cast<float>(int64_t {cpref - cmin} * int64_t {extra})
                                      / static_cast<float>(flex));
        }
        extra -= len - cmin;
        remMin -= cmin;
        remPref -= cpref;
        flex = remPref - remMin;
        resizeAlong(child, len, child->measuredMinimum());
    }
    if (first != nullptr)
        resizeAlong(first, firstLength + extra, first->measuredMinimum());
}

void BoxContainer::layoutEqual()
{
    const int32_t length = along(contentSize_, axis_);
    const int32_t stretch = stretchCount_;
    // The fixed children keep their preferred lengths whatever the room; a box too short for them
    // lets them run past its end, as the box's own minimum (their preferred sum) says it must.
    int32_t avail = length - fixedPreferredSum_;
    int32_t fixedLeft = fixedPreferredSum_;
    int32_t k = 0;
    Widget* last = nullptr;
    for (Widget* child : children_)
        if (!child->hidden())
            last = child;
    const std::vector<Widget*> kids = children_;
    for (Widget* child : kids) {
        if (child->hidden())
            continue;
        int32_t share = 0;
        if (child->sizePolicy(axis_) != 0) {
            ++k;
            share = k == stretch ? avail : roundHalfAway(static_cast<float>(avail) / static_cast<float>(stretch - k + 1));
            avail -= share;
        } else {
            share = along(child->measuredPreferred(), axis_);
            fixedLeft -= share;
        }
        if (child == last && stretch > 0)
            share += avail + fixedLeft;
        resizeAlong(child, share, child->size());
    }
}

void BoxContainer::layoutProportional()
{
    int32_t length = along(contentSize_, axis_);
    int32_t mn = along(layoutMinimum_, axis_);
    int32_t pf = along(layoutPreferred_, axis_);
    int32_t n = 0, ps = 0;
    for (const Widget* child : children_)
        if (!child->hidden() && child->sizePolicy(axis_) != 0) {
            ++n;
            ps += along(child->measuredPreferred(), axis_);
        }
    int32_t deficit = pf - length;
    int32_t shrink = pf - mn;
    bool growing = deficit <= 0;
    const std::vector<Widget*> kids = children_;
    for (Widget* child : kids) {
        if (child->hidden())
            continue;
        const int32_t cmin = along(child->measuredMinimum(), axis_);
        const int32_t cpref = along(child->measuredPreferred(), axis_);
        const bool stretchable = child->sizePolicy(axis_) != 0;
        int32_t len = cpref;
        if (stretchable || !growing) {
            float factor = 0.0f;
            if (stretchable && growing && ps != 0)
                factor = static_cast<float>(cpref) / static_cast<float>(ps);
            else if (shrink != 0)
                factor = static_cast<float>(cpref - cmin) / static_cast<float>(shrink);
            else if (n != 0)
                factor = 1.0f / static_cast<float>(n);
            len = cpref + roundHalfAway(static_cast<float>(-deficit) * factor);
            mn -= cmin;
            length -= len;
            pf -= cpref;
            if (stretchable) {
                ps -= cpref;
                --n;
            }
            deficit = pf - length;
            shrink = pf - mn;
            growing = deficit <= 0;
        }
        resizeAlong(child, len, child->measuredPreferred());
    }
}

void BoxContainer::placeChildren()
{
    int32_t offset = 0;
    const int32_t gap = spacing();
    const std::vector<Widget*> kids = children_;
    for (Widget* child : kids) {
        if (child->hidden())
            continue;
        child->setPosition(axis_ == 0 ? Point {offset, 0} : Point {0, offset});
        offset += along(child->size(), axis_) + gap;
    }
}

void BoxContainer::commitGeometry(bool notifyParent)
{
    if (shownChildCount_ >= 2 && (style_ == nullptr || style_->fillAlpha() != 0)) {
        // The box's own new rectangle; placing a box that is effectively hidden leaves that
        // rectangle empty, so its covered area is empty then as well.
        if (outerRect_ == coverRect_)
            return;
        coverRect_ = outerRect_;
        if (notifyParent && parent_ != nullptr)
            parent_->commitGeometry(true);
        return;
    }
    Widget::commitGeometry(notifyParent);
}

bool BoxContainer::isInvisible()
{
    if (shownFloatingChildCount_ == shownChildCount_)
        return true;
    if (forcedHidden_ || hiddenApplied_)
        return true;
    if (hasTransparentFill())
        return hasNothingToDraw();
    return false;
}

void BoxContainer::redrawAbove(ImageSurface& surface, Widget* child, const Rect& r)
{
    (void)child;
    if (damageLevel_ > 1 && damageRect_.containsRect(r))
        return;
    if (parent_ != nullptr)
        parent_->redrawAbove(surface, this, r);
}

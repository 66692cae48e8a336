#include "gui/host/LayoutRegion.h"

namespace {

int32_t& component(Size& s, int axis)
{
    return axis == 0 ? s.width : s.height;
}

} // namespace


void LayoutRegion::storeSize(Size size)
{
    sizeSet_ = true;
    if (size == size_)
        return;
    size_ = size;
    tell([&](RegionMember& m) { m.onSizeChanged(); });
}

void LayoutRegion::storePadding(const Insets& padding)
{
    paddingSet_ = true;
    if (padding == padding_)
        return;
    padding_ = padding;
    tell([&](RegionMember& m) { m.refresh(false); });
}

void LayoutRegion::storeMargins(const Insets& margins)
{
    marginsSet_ = true;
    if (margins == margins_)
        return;
    const bool frameChanged = margins_.allZero() != margins.allZero();
    margins_ = margins;
    tell([&](RegionMember& m) { m.refresh(frameChanged); });
}

void LayoutRegion::storeHint(Size hint)
{
    sizeHintSet_ = true;
    if (hint == sizeHint_)
        return;
    sizeHint_ = hint;
    tell([&](RegionMember& m) { m.propagateLayoutChange(); });
}

void LayoutRegion::storeSpacing(Size spacing)
{
    spacingSet_ = true;
    if (spacing == spacing_)
        return;
    spacing_ = spacing;
    tell([&](RegionMember& m) { m.requestLayout(); });
}

void LayoutRegion::setSize(Size size)
{
    storeSize(size);
}

void LayoutRegion::setSizeComponent(int axis, int32_t value)
{
    Size s = size_;
    component(s, axis) = value;
    storeSize(s);
}

void LayoutRegion::setPadding(const Insets& padding)
{
    storePadding(padding);
}

void LayoutRegion::setPaddingPair(int axis, int32_t first, int32_t second)
{
    Insets p = padding_;
    p.side(axis, 0) = first;
    p.side(axis, 1) = second;
    storePadding(p);
}

void LayoutRegion::setPaddingComponent(int axis, int side, int32_t value)
{
    Insets p = padding_;
    p.side(axis, side) = value;
    storePadding(p);
}

void LayoutRegion::setMargins(const Insets& margins)
{
    storeMargins(margins);
}

void LayoutRegion::setMarginComponent(int axis, int side, int32_t value)
{
    Insets m = margins_;
    m.side(axis, side) = value;
    storeMargins(m);
}

void LayoutRegion::setSizeHint(Size hint)
{
    storeHint(hint);
}

void LayoutRegion::setSizeHintComponent(int axis, int32_t value)
{
    Size h = sizeHint_;
    component(h, axis) = value;
    storeHint(h);
}

void LayoutRegion::setSpacing(Size spacing)
{
    storeSpacing(spacing);
}

void LayoutRegion::setUniformSpacing(int32_t value)
{
    storeSpacing(Size {value, value});
}

void LayoutRegion::setLayoutParam(int32_t value)
{
    layoutParamSet_ = true;
    if (value == layoutParam_)
        return;
    layoutParam_ = value;
    tell([&](RegionMember& m) { m.layoutParamChanged(); });
}

LayoutRegion& LayoutRegion::mergeFrom(const LayoutRegion& source)
{
    if (source.layoutParamSet_)
        setLayoutParam(source.layoutParam_);
    if (source.sizeSet_)
        storeSize(source.size_);
    if (source.paddingSet_)
        storePadding(source.padding_);
    if (source.marginsSet_)
        storeMargins(source.margins_);
    if (source.sizeHintSet_)
        storeHint(source.sizeHint_);
    if (source.spacingSet_)
        storeSpacing(source.spacing_);
    return *this;
}

Insets LayoutRegion::insets() const
{
    return Insets {padding_.left + margins_.left, padding_.right + margins_.right, padding_.top + margins_.top,
                   padding_.bottom + margins_.bottom};
}


#include "gui/toolkit/ScrollPanel.h"

#include "gui/host/HostWindow.h"
#include "gui/toolkit/ScrollState.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// Looks (screen numbering: the theme's record plus 3).
constexpr int32_t kViewportStyle = 104;
constexpr int32_t kScrollThumbStyle = 103;

int32_t along(Size s, int axis)
{
    return axis == 0 ? s.width : s.height;
}

int32_t along(Point p, int axis)
{
    return axis == 0 ? p.x : p.y;
}

} // namespace

ScrollPanel::ScrollPanel(const GuiContext& context, Widget* content, bool optionFlag)
    : content_(content), optionFlag_(optionFlag),
      viewport_(context.style(kViewportStyle)), horizontal_(context, 0, this), vertical_(context, 1, this),
      bars_ {&horizontal_, &vertical_}
{
    wheelDelegate_.bind(this, &ScrollPanel::handleWheel);
    dragStartDelegate_.bind(this, &ScrollPanel::beginContentDrag);
    dragMoveDelegate_.bind(this, &ScrollPanel::dragContent);
    dragEndDelegate_.bind(this, &ScrollPanel::endContentDrag);
    if (content_ != nullptr)
        addChild(content_);
    viewport_.forceHide();
    addChild(&viewport_);
    // A panel made for hidden content starts hidden with it.
    hidden_ = content_ != nullptr && content_->hidden();
    horizontal_.forceHide();
    addChild(&horizontal_);
    vertical_.forceHide();
    addChild(&vertical_);
    corner_.attachToRegion(context.region(RegionId::scrollBar));
    corner_.setStyle(context.style(kScrollThumbStyle));
    corner_.forceHide();
    addChild(&corner_);
    subscribeMessage(EVENT_SCROLL, &wheelDelegate_);
    subscribeMessage(EVENT_CONTENT_DRAG_START, &dragStartDelegate_);
    subscribeMessage(EVENT_CONTENT_DRAG_END, &dragEndDelegate_);
    subscribeMessage(EVENT_CONTENT_DRAG_MOVE, &dragMoveDelegate_);
}

ScrollPanel::~ScrollPanel()
{
    removeChild(&corner_);
    removeChild(&vertical_);
    removeChild(&horizontal_);
    removeChild(&viewport_);
}

void ScrollPanel::childLeft(Widget* child)
{
    if (child == content_)
        content_ = nullptr;
    if (child == target_)
        target_ = nullptr;
}

bool ScrollPanel::isInvisible()
{
    if (content_ != nullptr && content_->hidden())
        return true;
    if (forcedHidden() || hiddenApplied())
        return true;
    // A panel that paints nothing of its own (no fill, and no frame its region draws) is
    // collapsed while only floating children are shown in it.
    return hasTransparentFill() && hasNothingToDraw();
}

int32_t ScrollPanel::barThickness() const
{
    return region_ != nullptr ? std::max(region_->layoutParam(), 0) : 0;
}

int32_t ScrollPanel::overflow(int axis) const
{
    if (content_ == nullptr || content_->hidden())
        return 0;
    return along(content_->size(), axis) - along(content_->allocatedSize(), axis);
}

void ScrollPanel::arrangeChildren()
{
    if (content_ == nullptr || content_->hidden()) {
        minimum_ = maximum_ = Size {};
        return;
    }
    Size mn = content_->measuredMinimum();
    const Size hint = region_ != nullptr && region_->sizeHintSet() ? region_->sizeHint() : Size {kUnset, kUnset};
    int32_t* components[2] = {&mn.width, &mn.height};
    const int32_t caps[2] = {hint.width, hint.height};
    for (int axis = 0; axis < 2; ++axis) {
        if (caps[axis] >= 0)
            *components[axis] = std::min(*components[axis], caps[axis]);
    }
    minimum_ = mn;
    const Size pf = content_->measuredPreferred();
    maximum_ = Size {std::max(pf.width, mn.width), std::max(pf.height, mn.height)};
}

void ScrollPanel::applyLayout(LayoutRegion* region)
{
    viewport_.attachHostRegion(region);
    if (!viewportShown_) {
        viewportShown_ = true;
        viewport_.unforceHide();
    }
    const Insets before = baseMargins_;
    if (region != nullptr && region->spacingSet()) {
        const Size spacing = region->spacing();
        if (spacing.width != kUnset)
            baseMargins_.left = baseMargins_.right = spacing.width;
        if (spacing.height != kUnset)
            baseMargins_.top = baseMargins_.bottom = spacing.height;
    }
    if (!(baseMargins_ == before))
        applyScrollOffsets();
}

void ScrollPanel::layoutChildren(bool keepOffsets)
{
    if (hidden_)
        return;
    const Size inner = contentSize_;
    Size full {};
    if (content_ != nullptr && !content_->hidden()) {
        // The content takes the inner size, at least its minimum: what its minimum does not fit
        // in scrolls.
        content_->resize(inner, true);
        full = content_->allocatedSize();
        content_->assignSize(inner);
    }
    if (viewportShown_)
        viewport_.resize(inner, false);
    barShown_[0] = inner.width < full.width;
    barShown_[1] = inner.height < full.height;
    const int32_t t = barThickness();
    for (int axis = 0; axis < 2; ++axis) {
        ScrollBar& b = bar(axis);
        b.setForcedShown(barShown_[axis]);
        float ratio = 1.0f;
        if (barShown_[axis]) {
            const int32_t shorten = barShown_[1 - axis] ? t : 0;
            b.resize(axis == 0 ? Size {inner.width - shorten, t} : Size {t, inner.height - shorten}, false);
            const int32_t length = along(full, axis);
            ratio = length == 0 ? 1.0f : static_cast<float>(along(inner, axis)) / static_cast<float>(length);
        }
        b.setThumbRatio(ratio);
    }
    corner_.setForcedShown(barShown_[0] && barShown_[1]);
    corner_.resize(Size {t, t}, false);
    // A bar that no longer shows keeps its fraction (the offsets take 0 while it is hidden), so
    // content that overflows again comes back where it was scrolled to.
    // A widget kept in view decides where the content stands; it stays the target.
    if (target_ != nullptr)
        keepTargetInView();
    if (keepOffsets && (offset_[0] != 0 || offset_[1] != 0)) {
        // The distance scrolled stays in pixels (what the user looks at stays where it is); the
        // fractions follow the new overflow, clamped by the scroller when it shrank. After a
        // target was brought into view these are the fractions it was given, so it stays set.
        const int32_t kept[2] = {offset_[0], offset_[1]};
        for (int axis = 0; axis < 2; ++axis) {
            const int32_t d = overflow(axis);
            bar(axis).scroller().setFraction(d < 0 ? static_cast<float>(kept[axis]) / static_cast<float>(d) : 0.0f);
        }
    }
    // Also after the fractions were set: a fraction that did not change applies nothing, while
    // the overflow bands follow the new overflow (a band at an unscrolled end is as wide as the
    // content hidden beyond it, up to its base margin) and the content is aligned anew.
    applyScrollOffsets();
}

void ScrollPanel::placeChildren()
{
    const Size inner = contentSize_;
    const int32_t t = barThickness();
    // A bar stands inside the panel at the thickness it took: a region without a bar thickness
    // (a drop-down's list) leaves the bars at their own least thickness, and placed at the
    // region's thickness (0) such a bar would stand past the list's edge, cut off, so that a
    // list taller than the room it is given had no bar to reach its last rows with.
    const int32_t tx = barShown_[1] ? std::max(t, vertical_.size().width) : t;
    const int32_t ty = barShown_[0] ? std::max(t, horizontal_.size().height) : t;
    horizontal_.setPosition(Point {0, inner.height - ty});
    vertical_.setPosition(Point {inner.width - tx, 0});
    corner_.setPosition(Point {inner.width - tx, inner.height - ty});
}

void ScrollPanel::applyScrollOffsets()
{
    Insets m = baseMargins_;
    int32_t* leads[2] = {&m.left, &m.top};
    int32_t* trails[2] = {&m.right, &m.bottom};
    const int32_t before[2] = {offset_[0], offset_[1]};
    for (int axis = 0; axis < 2; ++axis) {
        const int32_t d = overflow(axis);
        const float f = barShown_[axis] ? bar(axis).fraction() : 0.0f;
        const int32_t offset = roundHalfAway(static_cast<float>(d) * f);
        if (content_ != nullptr)
            content_->setContentOffset(axis, offset);
        offset_[axis] = offset;
        *leads[axis] = std::min(*leads[axis], -offset);
        *trails[axis] = std::min(*trails[axis], offset - d);
    }
    if (content_ != nullptr)
        content_->alignContent();
    if (viewportShown_)
        viewport_.ownRegion().setMargins(m);
    // A scroll moves the content without a layout: whoever keeps track of where widgets stand
    // hears of it.
    if (offset_[0] != before[0] || offset_[1] != before[1])
        descendantsMoved();
}

void ScrollPanel::setScrollTarget(Widget* widget, int32_t mode)
{
    if (widget == target_ && mode == targetMode_)
        return;
    target_ = widget;
    targetMode_ = mode;
    markDirty(2);
    requestUpdate();
}

void ScrollPanel::keepTargetInView()
{
    Widget* target = target_;
    if (content_ == nullptr || content_->hidden())
        return;
    // Where the target stands as scrolled now: from the target up its parent chain, each
    // parent's region insets (left, top) and content offset and the child's position. These
    // hold while the panel is not shown (a popup laid out before it opens), when window places
    // are not kept; a widget that its own scroll offset keeps inside its parent counts at its
    // position. The walk
    // ends at the content, not at the panel: the last step (the panel's own insets and content
    // offset, the content's place in it) moves the content's visible start, from which the
    // offsets are measured, as much as the target, and counted it would leave the target cut off
    // by the panel's insets. The content's own content offset is where the scroll stands, so the
    // content as its own target stands there: its start comes to the visible start as a child's
    // would (a popup that expands or collapses all its rows keeps its start in view); counted
    // from 0 it would keep the scroll where it is, less a base margin at each layout.
    int32_t position[2] = {0, 0};
    if (target == content_) {
        position[0] = offset_[0];
        position[1] = offset_[1];
    }
    for (const Widget* w = target; w != content_; w = w->parent()) {
        const Widget* parent = w->parent();
        // A target outside the content is not the panel's to show.
        if (parent == nullptr)
            return;
        const Insets in = parent->regionInsets();
        position[0] += in.left + parent->contentOffset().x + w->position().x;
        position[1] += in.top + parent->contentOffset().y + w->position().y;
    }
    const Widget* parent = target->parent();
    const Insets parentInsets = parent != nullptr ? parent->regionInsets() : Insets {};
    const Size visible = target->hidden() ? Size {} : target->size();
    const int32_t size[2] = {visible.width + parentInsets.right, visible.height + parentInsets.bottom};
    const int32_t leadBase[2] = {baseMargins_.left, baseMargins_.top};
    const int32_t trailBase[2] = {baseMargins_.right, baseMargins_.bottom};
    float fractions[2] = {0.0f, 0.0f};
    for (int axis = 0; axis < 2; ++axis) {
        int32_t x = position[axis];
        int32_t length = size[axis];
        if (viewportShown_) {
            x -= leadBase[axis];
            length += leadBase[axis] + trailBase[axis];
        }
        const int32_t d = overflow(axis);
        if (d >= 0 || !barShown_[axis])
            continue;
        const int32_t c = offset_[axis];
        const int32_t start = -(x - c);
        int32_t o = start;
        if (targetMode_ == 1) {
            const int32_t end = along(content_->size(), axis) - length - (x - c);
            o = std::max(start, std::min(std::max(end, start), c));
        }
        fractions[axis] = static_cast<float>(o) / static_cast<float>(d);
    }
    for (int axis = 0; axis < 2; ++axis)
        bar(axis).scroller().setFraction(std::clamp(fractions[axis], 0.0f, 1.0f));
    // Setting a position counts as a user's scroll, which drops the target: it stays.
    target_ = target;
}

bool ScrollPanel::handleWheel(HostWindow* window)
{
    if (!isHoveredIn(window)) {
        ScrollState& scroll = ScrollState::process();
        for (Widget** owner : {&scroll.scrollOwnerX, &scroll.scrollOwnerY})
            if (*owner == &horizontal_ || *owner == &vertical_)
                *owner = nullptr;
        return false;
    }
    return takeWheel();
}

bool ScrollPanel::takeWheel()
{
    // A bar of no thickness (a region without one) scrolls all the same.
    for (int axis = 0; axis < 2; ++axis)
        if (barShown_[axis] && bar(axis).scroller().consumeWheel(axis))
            return true;
    return barShown_[0] && horizontal_.scroller().consumeWheel(1);
}

bool ScrollPanel::beginContentDrag(HostWindow* window)
{
    if (!tryCapturePointer(window))
        return false;
    dragPress_ = getPointerPosition();
    for (int axis = 0; axis < 2; ++axis) {
        const int32_t d = overflow(axis);
        dragStart_[axis] = barShown_[axis] && d < 0
                               ? static_cast<int32_t>(bar(axis).fraction() * static_cast<float>(-d) + 0.5f)
                               : 0;
    }
    return true;
}

bool ScrollPanel::dragContent(HostWindow* window)
{
    (void)window;
    if (dragPress_ == Point {kUnset, kUnset})
        return false;
    const Point p = getPointerPosition();
    for (int axis = 0; axis < 2; ++axis) {
        const int32_t d = overflow(axis);
        const int32_t g = dragStart_[axis] + along(dragPress_, axis) - along(p, axis);
        if (barShown_[axis] && d < 0)
            bar(axis).scroller().setFraction(static_cast<float>(g) / static_cast<float>(-d));
    }
    return true;
}

bool ScrollPanel::endContentDrag(HostWindow* window)
{
    (void)window;
    dragPress_ = Point {kUnset, kUnset};
    dragStart_[0] = dragStart_[1] = kUnset;
    return false;
}

void ScrollPanel::revealDescendant(Widget* w)
{
    if (w != nullptr && w != this && (w != target_ || targetMode_ != 1)) {
        target_ = w;
        targetMode_ = 1;
        markDirty(2);
        requestUpdate();
    }
    Widget::revealDescendant(w);
}

void ScrollPanel::forgetDescendant(Widget* w)
{
    if (target_ == w)
        target_ = nullptr;
    Widget::forgetDescendant(w);
}

void ScrollPanel::scrollToStart()
{
    horizontal_.scroller().setFraction(0.0f);
    vertical_.scroller().setFraction(0.0f);
}

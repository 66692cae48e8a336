#include "gui/toolkit/ScrollPanel.h"

#include "gui/toolkit/ScrollState.h"

#include <algorithm>
#include <cmath>

namespace {

// The least room a scrolled axis asks for: a few text lines, so the content can still be read.
constexpr int32_t kMinimumView = 48;

} // namespace

ScrollPanel::ScrollPanel(Widget* content, bool horizontal) : content_(content), horizontal_(horizontal)
{
    wheelDelegate_.bind(this, &ScrollPanel::onWheel);
    subscribeMessage(EVENT_SCROLL, &wheelDelegate_);
    if (content_ != nullptr)
        addChild(content_);
}

ScrollPanel::~ScrollPanel() = default;

bool ScrollPanel::isInvisible()
{
    if (content_ != nullptr && content_->hidden())
        return true;
    return Widget::isInvisible();
}

void ScrollPanel::arrangeChildren()
{
    if (content_ == nullptr || content_->hidden()) {
        minimum_ = preferred_ = Size {};
        return;
    }
    const Size mn = content_->measuredMinimum();
    preferred_ = content_->measuredPreferred();
    minimum_ = Size {horizontal_ ? std::min(mn.width, kMinimumView) : mn.width, std::min(mn.height, kMinimumView)};
}

Point ScrollPanel::limits() const
{
    if (content_ == nullptr)
        return Point {};
    return Point {std::max(0, content_->size().width - contentSize_.width),
                  std::max(0, content_->size().height - contentSize_.height)};
}

void ScrollPanel::layoutChildren(bool force)
{
    (void)force;
    if (content_ == nullptr || content_->hidden())
        return;
    const Size want = content_->measuredPreferred();
    const Size mn = content_->measuredMinimum();
    const Size given {horizontal_ ? std::max(contentSize_.width, mn.width) : contentSize_.width,
                      std::max(contentSize_.height, want.height)};
    content_->resize(given, false);
    const Point lim = limits();
    offset_ = Point {std::clamp(offset_.x, 0, lim.x), std::clamp(offset_.y, 0, lim.y)};
    if (revealTarget_ != nullptr) {
        Widget* target = revealTarget_;
        revealTarget_ = nullptr;
        revealDescendant(target);
    }
    content_->setPosition(Point {-offset_.x, -offset_.y});
}

bool ScrollPanel::scrollTo(Point offset)
{
    const Point lim = limits();
    const Point p {std::clamp(offset.x, 0, lim.x), std::clamp(offset.y, 0, lim.y)};
    if (p == offset_)
        return false;
    offset_ = p;
    if (content_ != nullptr)
        content_->setPosition(Point {-offset_.x, -offset_.y});
    return true;
}

bool ScrollPanel::onWheel(HostWindow* window)
{
    (void)window;
    if (content_ == nullptr || !isPointerInside())
        return false;
    ScrollState& scroll = ScrollState::process();
    bool took = false;
    const Point lim = limits();
    for (int axis = horizontal_ ? 0 : 1; axis < 2; ++axis) {
        const float amount = scroll.amount[axis];
        if (amount == 0.0f || (axis == 0 ? lim.x : lim.y) == 0)
            continue;
        if (scroll.owner[axis] != nullptr && scroll.owner[axis] != this)
            continue;
        scroll.owner[axis] = this;
        scroll.amount[axis] = 0.0f;
        // A forward turn (positive) moves the view up, towards the start.
        const auto step = static_cast<int32_t>(std::lround(amount * static_cast<float>(kNotchPixels)));
        Point target = offset_;
        if (axis == 0)
            target.x -= step;
        else
            target.y -= step;
        took = scrollTo(target) || took;
    }
    return took;
}

void ScrollPanel::revealDescendant(Widget* w)
{
    if (content_ != nullptr && w != nullptr && w != this && !effectivelyHidden_ && contentSize_ != Size {}) {
        // Scroll so that the widget's box lies inside the view.
        const Rect box = w->boxRect();
        const Point origin = contentOrigin_;
        Point target = offset_;
        const int32_t top = box.top - origin.y + offset_.y;
        const int32_t bottom = box.bottom - origin.y + offset_.y;
        if (bottom - target.y > contentSize_.height)
            target.y = bottom - contentSize_.height;
        if (top < target.y)
            target.y = top;
        if (horizontal_) {
            const int32_t left = box.left - origin.x + offset_.x;
            const int32_t right = box.right - origin.x + offset_.x;
            if (right - target.x > contentSize_.width)
                target.x = right - contentSize_.width;
            if (left < target.x)
                target.x = left;
        }
        scrollTo(target);
    } else if (w != nullptr && w != this) {
        revealTarget_ = w;
    }
    Widget::revealDescendant(w);
}

void ScrollPanel::forgetDescendant(Widget* w)
{
    if (revealTarget_ == w)
        revealTarget_ = nullptr;
    Widget::forgetDescendant(w);
}

#include "gui/controls/SliderTrack.h"

#include "gui/controls/SliderControl.h"
#include "gui/host/HostWindow.h"
#include "gui/host/ImageSurface.h"
#include "params/ItemValueScale.h"
#include "params/SettingsItem.h"

#include <algorithm>

SliderTrack* SliderTrack::s_active = nullptr;

namespace {

bool cursorHidden()
{
    return InputState::process().cursorHiddenForDrag;
}

} // namespace

SliderTrack::SliderTrack(ItemValueScale* value, SliderControl* owner)
    : Scroller(this, 0), value_(value), owner_(owner)
{
    fineDelegate_.bind(this, &SliderTrack::enterFineMode);
    leftDelegate_.bind(this, &SliderTrack::onLeft);
    rightDelegate_.bind(this, &SliderTrack::onRight);
    upDelegate_.bind(this, &SliderTrack::onUp);
    downDelegate_.bind(this, &SliderTrack::onDown);
    subscribeMessage(EVENT_RIGHT_PRESS, &fineDelegate_);
    subscribeMessage(EVENT_CTRL_DOWN, &fineDelegate_);
    subscribeMessage(EVENT_LONG_PRESS, &fineDelegate_);
    subscribeMessage(EVENT_ARROW_LEFT, &leftDelegate_);
    subscribeMessage(EVENT_ARROW_RIGHT, &rightDelegate_);
    subscribeMessage(EVENT_ARROW_UP, &upDelegate_);
    subscribeMessage(EVENT_ARROW_DOWN, &downDelegate_);
}

SliderTrack::~SliderTrack()
{
    if (s_active == this)
        s_active = nullptr;
}

SliderTrack* SliderTrack::activeTrack()
{
    return s_active;
}

void SliderTrack::setActiveTrack(SliderTrack* track)
{
    s_active = track;
}

bool SliderTrack::takesInput() const
{
    // A bar drawn dimmed (its item is not enabled) takes no input, as a disabled one does.
    SettingsItem* item = value_ != nullptr ? value_->part() : nullptr;
    return enabled_ && item != nullptr && item->isEditableInSlot(0) && item->effectiveEnabled();
}

int32_t SliderTrack::pointerMode()
{
    if (cursorHidden())
        return ItemValueScale::kFine;
    return InputState::process().shiftHeld ? ItemValueScale::kCoarse : ItemValueScale::kNormal;
}

// --- Scroller ---

bool SliderTrack::acceptsEvent(HostWindow* window)
{
    if (takesInput() && (isHoveredIn(window) || holdsCapture(window))) {
        s_active = this;
        tryCapturePointer(window);
        return true;
    }
    if (s_active == this)
        s_active = nullptr;
    return false;
}

bool SliderTrack::updateHover(HostWindow* window)
{
    const bool hovered = Scroller::updateHover(window);
    if (owner_ != nullptr)
        owner_->onTrackHover(hovered);
    return hovered;
}

void SliderTrack::updateHandle()
{
    const int32_t margin = region_ != nullptr && region_->layoutParamSet() ? region_->layoutParam() : 0;
    const int32_t end = contentOrigin_.x + barWidth_;
    handleRect = Rect {std::max(outerRect_.left, end - margin), std::min(outerRect_.right, end + margin),
                       outerRect_.top, outerRect_.bottom};
    if (handleRect.right <= handleRect.left)
        handleRect = Rect {};
}

void SliderTrack::applyDrag()
{
    int32_t mode = ItemValueScale::kNormal;
    if (cursorHidden()) {
        stopAtEnd();
        mode = ItemValueScale::kFine;
    } else if (InputState::process().shiftHeld) {
        mode = ItemValueScale::kCoarse;
    }
    if (takesInput())
        value_->setPosition(Scroller::position + pendingFraction, mode);
    // With the cursor hidden the pointer is put back where the drag began after every move:
    // the next move counts from there.
    const Point anchor = InputState::process().dragAnchor;
    if (cursorHidden() && anchor != kNoPoint)
        pressPoint = anchor;
}

void SliderTrack::setDragging(bool dragging)
{
    setState(8, 0, dragging);
}

void SliderTrack::thumbPressed()
{
    if (InputState::process().ctrlHeld)
        enterFineMode(hostWindow());
}

void SliderTrack::trackPressed()
{
    if (!InputState::process().ctrlHeld) {
        if (takesInput())
            value_->setPosition(pendingFraction, pointerMode());
    } else if (pressPoint != kNoPoint) {
        enterFineMode(hostWindow());
    }
}

void SliderTrack::applyWheel()
{
    if (takesInput())
        value_->step(pendingFraction, pointerMode());
}

bool SliderTrack::acceptsWheel(HostWindow* window)
{
    return s_active == this && window != nullptr && window->input().cursorOwner() == this && takesInput();
}

bool SliderTrack::enterFineMode(HostWindow* window)
{
    if (pressPoint == kNoPoint)
        return false;
    HostWindow* w = window != nullptr ? window : hostWindow();
    if (w != nullptr)
        w->input().setCursorHidden(true);
    setDragging(true);
    return true;
}

bool SliderTrack::onKey(int kind, HostWindow* window)
{
    if (!acceptsEvent(window))
        return false;
    return stepByKey(kind);
}

bool SliderTrack::stepByKey(int kind)
{
    if (!takesInput())
        return false;
    float amount = 1.0f;
    int32_t mode = ItemValueScale::kNormal;
    switch (kind) {
    case EVENT_ARROW_LEFT:
    case EVENT_ARROW_RIGHT:
        amount = kind == EVENT_ARROW_LEFT ? -1.0f : 1.0f;
        mode = InputState::process().ctrlHeld ? ItemValueScale::kFine : ItemValueScale::kNormal;
        break;
    default:
        amount = kind == EVENT_ARROW_DOWN ? -1.0f : 1.0f;
        mode = ItemValueScale::kCoarse;
        break;
    }
    pendingFraction = amount;
    value_->step(amount, mode);
    return true;
}

bool SliderTrack::stepUp()
{
    if (!takesInput())
        return true;
    pendingFraction = 1.0f;
    value_->step(1.0f, ItemValueScale::kFine);
    return true;
}

bool SliderTrack::stepDown()
{
    if (!takesInput())
        return true;
    pendingFraction = -1.0f;
    value_->step(-1.0f, ItemValueScale::kFine);
    return true;
}

// --- Widget ---

void SliderTrack::setEnabled(bool enabled)
{
    enabled_ = enabled;
    setState(16, 0, !enabled);
}

void SliderTrack::update()
{
    const float old = Scroller::position;
    setFraction(value_->normalizedValue(5));
    const float now = Scroller::position;
    pendingFraction = now - old;
    if (cursorHidden())
        accumulatedDrag = 0;
    else
        accumulatedDrag -= trackPixels(now - old);
}

void SliderTrack::childrenChanged()
{
    SettingsItem* item = value_ != nullptr ? value_->part() : nullptr;
    setState(2, 0, item != nullptr && !item->effectiveEnabled());
    setState(1, 0, takesInput() && pointerOver_);
}

void SliderTrack::regionWidthChanged()
{
    updateHandle();
    if (pointerOver_)
        requestUpdate();
}

void SliderTrack::commitGeometry(bool notifyParent)
{
    Widget::commitGeometry(notifyParent);
    updateHandle();
}

void SliderTrack::updateHoverState()
{
    pointerOver_ = isHoveredIn(hostWindow());
    setState(1, 0, takesInput() && pointerOver_);
}

void SliderTrack::layoutChildren(bool force)
{
    (void)force;
    barWidth_ = minimumLength() + updateExtent();
    barHeight_ = contentSize_.height;
    invalidateRect(outerRect_, 3);
    updateHandle();
}

void SliderTrack::draw(ImageSurface& surface)
{
    if (barWidth_ <= 0 || barHeight_ <= 0 || (borderColour_ >> 24) == 0)
        return;
    const Rect old = surface.clipTo(childClipRect_);
    if (!surface.clip().empty())
        surface.fillRectangle(contentOrigin_.x, contentOrigin_.y, barWidth_, barHeight_, borderColour_);
    surface.setClip(old);
}

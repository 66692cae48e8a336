#include "gui/controls/SliderScroller.h"

#include "gui/controls/SliderControl.h"
#include "gui/controls/SliderTrack.h"
#include "gui/host/HostWindow.h"
#include "params/ItemValueScale.h"

#include <algorithm>

namespace {

bool cursorHidden()
{
    return InputState::process().cursorHiddenForDrag;
}

} // namespace

SliderScroller::SliderScroller(SliderTrack* track, int axis) : Scroller(track, axis), track_(track) {}

int32_t SliderScroller::pointerMode()
{
    if (cursorHidden())
        return ItemValueScale::kFine;
    return InputState::process().shiftHeld ? ItemValueScale::kCoarse : ItemValueScale::kNormal;
}

bool SliderScroller::acceptsEvent(HostWindow* window)
{
    // A drag that leaves the bar keeps it: the bar stays the window's cursor owner until a
    // pointer move with no button held goes elsewhere.
    if (track_->takesInput() && track_->isHoveredIn(window)) {
        SliderTrack::setActiveTrack(track_);
        return true;
    }
    if (SliderTrack::activeTrack() == track_)
        SliderTrack::setActiveTrack(nullptr);
    return false;
}

bool SliderScroller::updateHover(HostWindow* window)
{
    const bool hovered = Scroller::updateHover(window);
    if (track_->owner_ != nullptr)
        track_->owner_->onTrackHover(hovered);
    return hovered;
}

void SliderScroller::updateHandle()
{
    const LayoutRegion* region = track_->region_;
    const int32_t margin = region != nullptr && region->layoutParamSet() ? region->layoutParam() : 0;
    const Rect& box = track_->outerRect_;
    const int32_t end = track_->contentOrigin_.x + track_->fillBar_.width();
    handleRect = Rect {std::max(box.left, end - margin), std::min(box.right, end + margin), box.top, box.bottom};
    if (handleRect.right <= handleRect.left)
        handleRect = Rect {};
}

void SliderScroller::applyDrag()
{
    int32_t mode = ItemValueScale::kNormal;
    if (cursorHidden()) {
        stopAtEnd();
        mode = ItemValueScale::kFine;
    } else if (InputState::process().shiftHeld) {
        mode = ItemValueScale::kCoarse;
    }
    if (track_->takesInput())
        track_->value_->setPosition(position + pendingFraction, mode);
}

void SliderScroller::setDragging(bool dragging)
{
    track_->setState(8, 0, dragging);
}

int32_t SliderScroller::currentLength()
{
    return track_->fillBar_.width();
}

void SliderScroller::thumbPressed()
{
    if (InputState::process().ctrlHeld)
        track_->enterFineMode(track_->hostWindow());
}

void SliderScroller::trackPressed()
{
    if (!InputState::process().ctrlHeld) {
        if (track_->takesInput())
            track_->value_->setPosition(pendingFraction, pointerMode());
    } else if (pressPoint != kNoPoint) {
        track_->enterFineMode(track_->hostWindow());
    }
}

void SliderScroller::applyWheel()
{
    if (track_->takesInput())
        track_->value_->step(pendingFraction, pointerMode());
}

bool SliderScroller::acceptsWheel(HostWindow* window)
{
    return SliderTrack::activeTrack() == track_ && window != nullptr && window->input().cursorOwner() == track_
           && track_->takesInput();
}

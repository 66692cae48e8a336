#include "gui/toolkit/ClickArea.h"

ClickArea::ClickArea(const GuiContext& context, int axis)
    : BoxContainer(axis), context_(context), press_(this, &ClickArea::onPress), move_(this, &ClickArea::applyCursor)
{
    subscribeMessage(EVENT_LEFT_PRESS, &press_);
    subscribeMessage(EVENT_POINTER_MOVE, &move_);
    setCursor(CURSOR_HAND);
}

ClickArea::~ClickArea()
{
    caption_.reset();
    press_.bind(nullptr, static_cast<MemberDelegate<ClickArea>::WithWindow>(nullptr));
    move_.bind(nullptr, static_cast<MemberDelegate<ClickArea>::WithWindow>(nullptr));
}

void ClickArea::setDimmed(bool controlDimmed, bool captionDimmed)
{
    if (controlDimmed != dimmed_) {
        dimmed_ = controlDimmed;
        setState(2, 0, dimmed_);
        setEnabled(enabled_);
    }
    if (caption_)
        caption_->setState(2, 0, captionDimmed);
}

bool ClickArea::onPress(HostWindow* window)
{
    if (!isPointerInside() || !tryCapturePointer(window))
        return false;
    return onClick(window);
}

void ClickArea::updateHoverState(HostWindow* window)
{
    pointerOver_ = isHoveredIn(window);
    const bool hover = pointerOver_ && isEnabled();
    setState(1, 0, hover);
    if (caption_)
        caption_->setState(1, 0, hover);
}

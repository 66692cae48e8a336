#include "gui/controls/SliderTrack.h"

#include "gui/controls/SliderControl.h"
#include "gui/host/ClipScope.h"
#include "gui/host/HostWindow.h"
#include "gui/host/ImageSurface.h"
#include "gui/toolkit/ScrollState.h"
#include "params/ItemValueScale.h"
#include "params/SettingsItem.h"

#include <algorithm>

namespace {

bool cursorHidden()
{
    return InputState::process().cursorHiddenForDrag;
}

} // namespace

SliderTrack::SliderTrack(const GuiContext& context, int axis, ItemValueScale* value, SliderControl* owner)
    : DisplayWidget(context, &fillBar_), scroller_(this, axis), owner_(owner),
      fillBar_(value != nullptr ? value->item() : nullptr), value_(value)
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
    // The widget base forgets the claim too; the track lets it go before it stops being one.
    Widget*& claim = ScrollState::process().cursorClaimWidget;
    if (claim == this)
        claim = nullptr;
}

SliderTrack* SliderTrack::activeTrack()
{
    // Only a track puts itself into the claim; any other widget that takes the cursor as the
    // hovered widget clears it.
    return static_cast<SliderTrack*>(ScrollState::process().cursorClaimWidget);
}

void SliderTrack::setActiveTrack(SliderTrack* track)
{
    ScrollState::process().cursorClaimWidget = track;
}

bool SliderTrack::takesInput() const
{
    // Beyond the enabled byte, two gates that mend named faults and stay although the slider's
    // own rule gates on the enabled byte alone: a bar drawn dimmed (its item is not enabled)
    // takes no click, key or wheel, as issue 69 item 1 asked after a dimmed control still
    // changed its setting when clicked (a control that looks switched off must not change the
    // sound on air); and a setting the GUI override file locks (not editable in slot 0) must
    // not change from the window at all (its lock, overrideEditable, which editability in a slot
    // leaves to the commit rule).
    SettingsItem* item = value_ != nullptr ? value_->item() : nullptr;
    return enabled_ && item != nullptr && item->isEditableInSlot(0) && item->overrideEditable()
        && item->effectiveEnabled();
}

bool SliderTrack::enterFineMode(HostWindow* window)
{
    if (scroller_.pressPoint == kNoPoint)
        return false;
    HostWindow* w = window != nullptr ? window : hostWindow();
    if (w != nullptr)
        w->input().setCursorHidden(true);
    scroller_.setDragging(true);
    return true;
}

bool SliderTrack::onKey(int kind, HostWindow* window)
{
    if (!scroller_.acceptsEvent(window) || !takesInput())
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
    scroller_.pendingFraction = amount;
    value_->step(amount, mode);
    return true;
}

bool SliderTrack::stepUp()
{
    if (!takesInput())
        return true;
    scroller_.pendingFraction = 1.0f;
    value_->step(1.0f, ItemValueScale::kFine);
    return true;
}

bool SliderTrack::stepDown()
{
    if (!takesInput())
        return true;
    scroller_.pendingFraction = -1.0f;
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
    const float old = scroller_.position;
    scroller_.setFraction(value_->normalizedValue(5));
    const float now = scroller_.position;
    scroller_.pendingFraction = now - old;
    if (cursorHidden())
        scroller_.accumulatedDrag = 0;
    else
        scroller_.accumulatedDrag -= scroller_.trackPixels(now - old);
}

void SliderTrack::childrenChanged()
{
    SettingsItem* item = value_ != nullptr ? value_->item() : nullptr;
    setState(2, 0, item != nullptr && !item->effectiveEnabled());
    // The hover look follows the enabled byte and the pointer alone, dimmed or not.
    setState(1, 0, enabled_ && pointerOver_);
}

void SliderTrack::regionWidthChanged()
{
    scroller_.updateHandle();
    if (pointerOver_)
        requestUpdate();
}

void SliderTrack::commitGeometry(bool notifyParent)
{
    // Not the display base's leaf rule: the track's cover follows the widget base like any
    // other control's.
    Widget::commitGeometry(notifyParent);
    scroller_.updateHandle();
}

void SliderTrack::updateHoverState(HostWindow* window)
{
    pointerOver_ = isHoveredIn(window);
    setState(1, 0, enabled_ && pointerOver_);
}

void SliderTrack::layoutChildren(bool force)
{
    (void)force;
    fillBar_.resize(Size {scroller_.minimumLength() + scroller_.updateExtent(), contentSize_.height});
    invalidateRect(outerRect_, 3);
    scroller_.updateHandle();
}

void SliderTrack::draw(ImageSurface& surface)
{
    // The track's style keeps the bar's colour in its content record (the border colour of the
    // widget), not in the text record the display base draws with; the alpha byte of the widget
    // replaces its alpha as the display base does.
    uint32_t colour = borderColour_;
    if (alphaOverride() != 255)
        colour = (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(alphaOverride()) << 24);
    const ClipScope clip(surface, childClipRect_);
    if (!clip.empty())
        fillBar_.drawAt(surface, contentOrigin_, colour);
}

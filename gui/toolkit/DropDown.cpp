#include "gui/toolkit/DropDown.h"

#include "gui/toolkit/Screen.h"

#include <cmath>

namespace {

// Whether one axis of the box is out of view: its start more than 5 pixels before the visible
// area, or less than a quarter of it visible.
bool outOfView(int32_t position, int32_t visibleStart, int32_t visibleEnd, int32_t size)
{
    if (position + 5 < visibleStart)
        return true;
    return visibleEnd - visibleStart < std::lround(static_cast<float>(size) * 0.25f);
}

// The keys an open list walks and picks with.
bool isListKey(int kind)
{
    return kind == EVENT_ARROW_UP || kind == EVENT_ARROW_DOWN || kind == EVENT_ARROW_LEFT || kind == EVENT_ARROW_RIGHT
           || kind == EVENT_ENTER || kind == EVENT_SPACE;
}

} // namespace

void DropDownPanel::resize(Size proposed, bool defer)
{
    if (hidden())
        return;
    const Size before = size_;
    BoxContainer::resize(proposed, defer);
    if (size_ != before && owner_->placement(0) == 1)
        owner_->placeList();
}

DropDown::DropDown(const GuiContext& context, int16_t styleCode, Widget* container, int32_t verticalPlacement,
                   uint8_t listParameter)
    : BoxContainer(0), styleCode_(styleCode), listParameter_(listParameter), context_(context), panel_(this),
      container_(container)
{
    // The panel has no colours of its own: opaque, it takes the box's fill (see
    // recomputeChildColours), so the open list has the background of its box.
    panelStyle_.setAlpha(1.0f);
    panelStyle_.setContentAlpha(1.0f);
    press_.bind(this, &DropDown::onPress);
    move_.bind(this, &DropDown::onPointerMove);
    panelPress_.bind(this, &DropDown::onPanelPress);
    panelMove_.bind(this, &DropDown::onPanelMove);
    listMove_.bind(this, &DropDown::onListPointerMove);
    dismiss_.bind(this, &DropDown::onDismiss);
    setStyle(context.style(styleCode == 0 ? kPlainBoxStyle : kFramedBoxStyle));
    subscribeMessage(EVENT_POINTER_MOVE, &move_);
    subscribeMessage(EVENT_LEFT_PRESS, &press_);
    subscribeMessage(EVENT_ESCAPE, &dismiss_);
    setCursor(CURSOR_HAND);
    if (verticalPlacement != 1) {
        vertical_ = verticalPlacement;
        placeList();
    }
    panel_.attachToRegion(&panelRegion_);
    panel_.setStyle(&panelStyle_);
    panel_.setFreePlacement(true);
    panel_.setSizePolicy(0, 0);
    panel_.forceHide();
    panel_.subscribeMessage(EVENT_LEFT_PRESS, &panelPress_);
    panel_.subscribeMessage(EVENT_POINTER_MOVE, &panelMove_);
    panel_.subscribeMessage(EVENT_ESCAPE, &dismiss_);
    panel_.setCursor(CURSOR_HAND);
    // A place without a popup layer of its own opens its lists on the screen's.
    if (container_ == nullptr && context.screen != nullptr)
        container_ = context.screen->popupOverlay();
    if (container_ != nullptr)
        container_->addChild(&panel_);
}

DropDown::~DropDown()
{
    // The panel lives in the container: take it (and the list in it) out before they go.
    if (panel_.parent() != nullptr)
        panel_.parent()->removeChild(&panel_);
    if (scroll_)
        panel_.removeChild(scroll_.get());
    scroll_.reset();
}

void DropDown::attachSource(std::unique_ptr<DropDownSource> source)
{
    source_ = std::move(source);
    Widget* list = source_->listWidget();
    scroll_ = std::make_unique<ScrollPanel>(context_, list, false);
    // The option sources' region, whatever region the box is in: tight padding and no size hint,
    // so the panel takes the height the placement leaves it and scrolls the rest.
    scroll_->attachToRegion(context_.region(RegionId::levelBar));
    panel_.addChild(scroll_.get());
    list->subscribeMessage(EVENT_POINTER_MOVE, &listMove_);
    propagateLayoutChange(this);
}

void DropDown::setOpen(bool open)
{
    if (open == open_)
        return;
    open_ = open;
    applyOpen();
}

void DropDown::applyOpen()
{
    setState(1, 0, (hovered_ && !inactive_) || open_);
    panel_.setForcedShown(open_);
    if (source_ == nullptr)
        return;
    if (!open_) {
        source_->setKeyboardFocusFlag(false, false, false);
        return;
    }
    source_->beforeOpen();
    // The refresh may have closed the list (its item went away).
    if (!open_)
        return;
    fitListWidth();
    placeList();
    if (!open_)
        return;
    if (source_->isEmpty()) {
        setOpen(false);
        return;
    }
    if (source_->hasValue())
        source_->focusCurrentValue();
}

void DropDown::listChanged()
{
    propagateLayoutChange(this);
    if (!open_ || source_ == nullptr)
        return;
    if (source_->isEmpty()) {
        setOpen(false);
        return;
    }
    fitListWidth();
    placeList();
    if (open_ && source_->hasValue())
        source_->focusCurrentValue();
}

void DropDown::setPlacement(int which, int32_t mode)
{
    int32_t& slot = which == 0 ? horizontal_ : vertical_;
    if (slot == mode)
        return;
    slot = mode;
    placeList();
}

void DropDown::placeList()
{
    if (!open_)
        return;
    const Rect visible = outerRect();
    const Point at = absolutePosition();
    const Size box = hidden() ? Size {0, 0} : size();
    if (outOfView(at.x, visible.left, visible.right, box.width) || outOfView(at.y, visible.top, visible.bottom, box.height)) {
        setOpen(false);
        return;
    }
    Point p = at;
    const Point pointer = InputState::process().pointerPosition;
    if (horizontal_ == 1)
        p.x -= (panel_.hidden() ? 0 : panel_.size().width) - box.width;
    else if (horizontal_ == 2)
        p.x = pointer.x;
    if (vertical_ == 1)
        p.y += box.height;
    else if (vertical_ == 2)
        p.y = pointer.y;
    const Point origin = panel_.parent() != nullptr ? panel_.parent()->contentOrigin() : Point {};
    panel_.setPosition(Point {p.x - origin.x, p.y - origin.y});
}

void DropDown::setInactive(bool inactive, bool second)
{
    // Issue 69 ("A control drawn disabled takes no click, no key and no wheel"), kept over a plain
    // dimmed look. A box drawn dimmed that still opened and picked would be a dead control that
    // acts. The operator could not tell a live control from a dead one, and would
    // change a setting the program shows as not in force. So an inactive box shows the arrow,
    // takes no press and no key, and an open list closes when its box becomes inactive.
    (void)second;
    inactive_ = inactive;
    setState(2, 0, inactive);
    setState(1, 0, (hovered_ && !inactive_) || open_);
    setCursor(inactive_ ? CURSOR_ARROW : CURSOR_HAND);
    panel_.setState(2, 0, inactive);
    if (scroll_)
        scroll_->setState(2, 0, inactive);
    if (inactive_)
        setOpen(false);
}

void DropDown::fitListWidth()
{
    panelRegion_.setSize(Size {size().width, 0});
}

bool DropDown::onPress(HostWindow* window)
{
    if (!tryCapturePointer(window))
        return false;
    // A dimmed box takes the press and does nothing with it: opening it would let a control drawn
    // dead change a setting that is not in force (see setInactive).
    if (inactive_ && !open_)
        return true;
    open_ = !open_;
    applyOpen();
    // The pointer gives no keyboard focus: only Tab does, so an ordinary click draws no focus
    // frame and leaves the keys to the widgets that take them.
    if (!open_)
        dispatchMessage(kActivate, window);
    return true;
}

bool DropDown::onFocusKey(int kind, HostWindow* window)
{
    if (open_) {
        if (kind == EVENT_ESCAPE) {
            setOpen(false);
            return true;
        }
        if (source_ == nullptr)
            return false;
        // The first key acts at once, from the current value's row (or the row the pointer
        // last focused).
        if (isListKey(kind) && !source_->keyboardFocus())
            source_->setKeyboardFocusFlag(true, false, true);
        return source_->focusKey(kind, window);
    }
    if (inactive_ || (kind != EVENT_ENTER && kind != EVENT_SPACE && kind != EVENT_ARROW_DOWN))
        return false;
    open_ = true;
    applyOpen();
    if (!open_) {
        dispatchMessage(kActivate, window);
        return true;
    }
    if (source_ != nullptr)
        source_->setKeyboardFocusFlag(true, false, true);
    return true;
}

bool DropDown::onPointerMove(HostWindow* window)
{
    if (!applyCursor(window))
        return false;
    if (source_ != nullptr)
        source_->setKeyboardFocusFlag(true, !source_->keyboardFocus(), false);
    return true;
}

bool DropDown::onPanelPress(HostWindow* window)
{
    const bool result = panel_.tryCapturePointer(window);
    // Mend of a list closed by a press on itself: the list hears the press before its panel and
    // takes the pointer capture for it, so the panel cannot take it. A press the list did not
    // take as a pick (between two rows) was then judged to lie outside and closed the list. A
    // capture the list holds counts as the panel's own; a press on another widget over the list
    // still closes it.
    const bool ours = result || (source_ != nullptr && source_->listWidget()->holdsCapture(window));
    if (isHoveredIn(window) || (ours && scroll_ && scroll_->isPointerInside()) || !open_)
        return result;
    setOpen(false);
    return result;
}

bool DropDown::onPanelMove(HostWindow* window)
{
    return panel_.applyCursor(window);
}

bool DropDown::onListPointerMove(HostWindow* window)
{
    if (source_ == nullptr)
        return false;
    if (source_->onListPointer(window))
        return true;
    if (panel_.tryCapturePointer(window))
        source_->setKeyboardFocusFlag(true, !source_->keyboardFocus(), false);
    else if (!(scroll_ && scroll_->tryCapturePointer(window)) && !isHoveredIn(window))
        source_->setKeyboardFocusFlag(false, false, false);
    return false;
}

void DropDown::onKeyFocusMovesOn()
{
    setOpen(false);
}

bool DropDown::onDismiss()
{
    if (!open_)
        return false;
    setOpen(false);
    return true;
}

void DropDown::resize(Size proposed, bool defer)
{
    if (hidden())
        return;
    const Size before = size_;
    BoxContainer::resize(proposed, defer);
    if (size_ != before)
        fitListWidth();
}

void DropDown::updateHoverState()
{
    hovered_ = isHoveredIn(s_window);
    pointerOver_ = hovered_;
    setState(1, 0, (hovered_ && !inactive_) || open_);
}

void DropDown::recomputeChildColours()
{
    BoxContainer::recomputeChildColours();
    panelStyle_.setColour(fillColour(), 0, 0, false);
}

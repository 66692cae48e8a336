#pragma once

#include "gui/host/LayoutRegion.h"
#include "gui/host/WidgetStyle.h"
#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/InputRouter.h"
#include "gui/toolkit/ScrollPanel.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <type_traits>

template <class Router>
class DropDown;

// The floating part of a drop-down: a column (a header, then the scroll panel with the list)
// that lives in the drop-down's container, hidden while the drop-down is closed. It never leaves
// the container: the container gives it no more room than it has (a longer list scrolls) and
// shifts it left or up to stay inside it. A right-aligned panel is placed again when its size
// changes, so that its right edge stays at the box's.
template <class Router>
class DropDownPanel : public BoxContainer {
public:
    explicit DropDownPanel(DropDown<Router>* owner) : BoxContainer(1), owner_(owner) {}
    void resize(Size proposed, bool defer) override;

private:
    DropDown<Router>* owner_;
};

// A box that opens a list of choices next to or over itself, over the type of its option source:
// the input router of the list widget it shows (an option list view's, a tree list of options',
// a tree list of pages'). The box holds no value: the router holds the current value, shows the
// rows and picks. The drop-down opens and closes the panel, places it, handles the pointer around
// the box and the panel, and keeps the panel at least as wide as the box. The drop-down does not
// own the router: the class that creates the list owns it and deletes it first.
//
// Placement: horizontally 0 the panel's left edge at the box's, 1 its right edge at the box's,
// 2 at the pointer; vertically 0 over the box, 1 below it, 2 at the pointer. A box scrolled out
// of view (its start more than 5 pixels before the visible area, or less than a quarter of it
// visible) closes the list. A press on the box toggles it; a press that leaves it closed (the
// list is empty, or the press closed it) sends the box's event 4 (activate). A press elsewhere
// closes it and goes on to its target; Escape (event 32) closes it. An inactive box (drawn dimmed:
// its item is not enabled) does not open, by the pointer or the keys, shows no hover look, and an
// open list closes when its box becomes inactive (a mend of a fault, see setInactive). GUI thread
// only.
template <class Router>
class DropDown : public BoxContainer {
public:
    static constexpr int kActivate = 4;
    // Looks of the box (screen numbering): plain and framed.
    static constexpr int kPlainBoxStyle = 22;
    static constexpr int kFramedBoxStyle = 24;

    // container: the widget that receives the panel (the popup layer of the place; null: the
    // screen's popup overlay). listParameter: a byte for the list the constructing class builds
    // (the tree-list form hands it to its option list; every drop-down passes 0). The factory's
    // options record is read by the control that builds the drop-down, which passes on the two
    // of its values the box uses (the container and the vertical placement), so the toolkit's
    // box needs no control-module record.
    DropDown(const GuiContext& context, int16_t styleCode, Widget* container, int32_t verticalPlacement,
             uint8_t listParameter);
    ~DropDown() override;

    // Attaches the list (once, by the constructing class): the list goes into a scroll panel
    // below any header of the panel.
    void setOptionSource(Router* router);
    Router* optionSource() const { return source_; }

    void setOpen(bool open);
    bool isOpen() const { return open_; }
    // which 0: horizontal placement, 1: vertical.
    void setPlacement(int which, int32_t mode);
    int32_t placement(int which) const { return which == 0 ? horizontal_ : vertical_; }
    // Positions the open panel; closes the list when the box went out of view.
    void placeList();
    virtual void setInactive(bool inactive, bool second);
    // The panel is at least as wide as the box.
    virtual void fitListWidth();
    // What an option list tells the box: the text of the current value (for the forms that show
    // it) or the same as code points (the placeholder the lists keep decoded), and the glyph room
    // the list's longest row needs. Three operations the box's forms add to its table after
    // fitListWidth: the option lists of the control module reach the caption of the form that
    // shows a value through them, without knowing that form (the base does nothing).
    virtual void showValueText(const std::string& text) { (void)text; }
    virtual void showValueCodePoints(const std::vector<int32_t>& text) { (void)text; }
    virtual void reserveValueGlyphs(int32_t count) { (void)count; }
    // The list's rows were rebuilt: an open list that is now empty closes, otherwise it is
    // measured and placed again and the current value's row takes the focus again.
    void listChanged();
    // Every shown row that can be chosen, with its value (lists of numbered values only; the
    // widget map lists an open drop-down's choices by it).
    template <class Visit>
    void forEachChoice(Visit&& visit) const;

    int16_t styleCode() const { return styleCode_; }
    uint8_t listParameter() const { return listParameter_; }
    const GuiContext& context() const { return *context_; }
    DropDownPanel<Router>& panel() { return panel_; }
    ScrollPanel* scrollPanel() const { return scroll_.get(); }
    Widget* container() const { return container_; }

    bool onPress(HostWindow* window);
    bool onPointerMove(HostWindow* window);
    bool onPanelPress(HostWindow* window);
    bool onPanelMove(HostWindow* window);
    bool onListPointerMove(HostWindow* window);
    bool onDismiss();
    // A list opened with the pointer takes the keys through its list's own handlers, as any
    // list does.

    void resize(Size proposed, bool defer) override;
    void updateHoverState(HostWindow* window) override;
    void recomputeChildColours() override;
    void onMoved() override { placeList(); }

protected:
    // Steps 2 and on of opening and closing, for setOpen and the press on the box.
    void applyOpen();
    // Focuses the row of the current value (a value without a row is entered with none and
    // focuses nothing) without showing the focus look unless the keyboard already had it.
    void focusCurrentValue();
    // The box's hover look (state bit 1): hovered (the widget's hover flag) or open. Mend of a
    // fault: an inactive box is not lit by the pointer, as it takes no press (see setInactive).
    bool hoverLook() const { return (pointerOver_ && !hasState(2)) || open_; }

    int16_t styleCode_;
    uint8_t listParameter_;
    // The widget-construction context (not owned): its fonts, styles and regions build the parts,
    // which all happens while the box and its option source are set up.
    const GuiContext* context_;
    int32_t horizontal_ = 0;
    int32_t vertical_ = 1;
    WidgetStyle panelStyle_;
    LayoutRegion panelRegion_;
    DropDownPanel<Router> panel_;
    std::unique_ptr<ScrollPanel> scroll_;
    Widget* container_;
    Router* source_ = nullptr;
    bool open_ = false;
    MemberDelegate<DropDown> press_;
    MemberDelegate<DropDown> move_;
    MemberDelegate<DropDown> panelPress_;
    MemberDelegate<DropDown> panelMove_;
    MemberDelegate<DropDown> listMove_;
    MemberDelegate<DropDown> dismiss_;

private:
    // Whether one axis of the box is out of view: its start more than 5 pixels before the visible
    // area, or less than a quarter of it visible.
    static bool outOfView(int32_t position, int32_t visibleStart, int32_t visibleEnd, int32_t size)
    {
        if (position + 5 < visibleStart)
            return true;
        return visibleEnd - visibleStart < std::lround(static_cast<float>(size) * 0.25f);
    }
};

template <class Router>
void DropDownPanel<Router>::resize(Size proposed, bool defer)
{
    if (hidden())
        return;
    const Size before = size_;
    BoxContainer::resize(proposed, defer);
    if (size_ != before && owner_->placement(0) == 1)
        owner_->placeList();
}

template <class Router>
DropDown<Router>::DropDown(const GuiContext& context, int16_t styleCode, Widget* container,
                           int32_t verticalPlacement, uint8_t listParameter)
    : BoxContainer(0), styleCode_(styleCode), listParameter_(listParameter), context_(&context), panel_(this),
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
    panel_.forceHide();
    panel_.subscribeMessage(EVENT_LEFT_PRESS, &panelPress_);
    panel_.subscribeMessage(EVENT_POINTER_MOVE, &panelMove_);
    panel_.subscribeMessage(EVENT_ESCAPE, &dismiss_);
    panel_.setCursor(CURSOR_HAND);
    // A place without a popup layer of its own opens its lists on the screen's.
    if (container_ == nullptr)
        container_ = context.popupOverlay();
    if (container_ != nullptr)
        container_->addChild(&panel_);
}

template <class Router>
DropDown<Router>::~DropDown()
{
    // The panel lives in the container: take it (and the list in it) out before they go.
    if (panel_.parent() != nullptr)
        panel_.parent()->removeChild(&panel_);
    if (scroll_)
        panel_.removeChild(scroll_.get());
    scroll_.reset();
}

template <class Router>
void DropDown<Router>::setOptionSource(Router* router)
{
    source_ = router;
    Widget* list = source_->listOwner();
    scroll_ = std::make_unique<ScrollPanel>(*context_, list, false);
    // The option sources' region, whatever region the box is in: tight padding and no size hint,
    // so the panel takes the height the placement leaves it and scrolls the rest.
    scroll_->attachToRegion(context_->region(RegionId::levelBar));
    panel_.addChild(scroll_.get());
    list->subscribeMessage(EVENT_POINTER_MOVE, &listMove_);
    propagateLayoutChange(this);
}

template <class Router>
void DropDown<Router>::setOpen(bool open)
{
    if (open == open_)
        return;
    open_ = open;
    applyOpen();
}

template <class Router>
void DropDown<Router>::applyOpen()
{
    setState(1, 0, hoverLook());
    panel_.setForcedShown(open_);
    if (source_ == nullptr)
        return;
    if (!open_) {
        source_->setKeyboardFocusFlag(false, false, false);
        return;
    }
    source_->onBeforeOpen();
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
        focusCurrentValue();
}

template <class Router>
void DropDown<Router>::focusCurrentValue()
{
    source_->setFocusItem(source_->currentValueRow(), false, true);
}

template <class Router>
void DropDown<Router>::listChanged()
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
        focusCurrentValue();
}

template <class Router>
template <class Visit>
void DropDown<Router>::forEachChoice(Visit&& visit) const
{
    if (source_ == nullptr)
        return;
    if constexpr (std::is_integral_v<typename Router::ValueType>) {
        for (auto* row : source_->rows())
            if (!row->effectivelyHidden() && source_->hasRowValue(row))
                visit(static_cast<int64_t>(source_->rowValue(row)), static_cast<Widget*>(row));
    } else {
        (void)visit;
    }
}

template <class Router>
void DropDown<Router>::setPlacement(int which, int32_t mode)
{
    int32_t& slot = which == 0 ? horizontal_ : vertical_;
    if (slot == mode)
        return;
    slot = mode;
    placeList();
}

template <class Router>
void DropDown<Router>::placeList()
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

template <class Router>
void DropDown<Router>::setInactive(bool inactive, bool second)
{
    // Mend of a fault: a box drawn dimmed that still opened and picked was a dead control that
    // acts. The operator could not tell it from a live one, and changed a setting the program
    // shows as not in force. So an inactive box (state bit 2 on the box is its inactive flag)
    // shows the arrow and no hover look, takes no press and no key, and an open list closes when
    // its box becomes inactive.
    (void)second;
    setState(2, 0, inactive);
    setState(1, 0, hoverLook());
    setCursor(inactive ? CURSOR_ARROW : CURSOR_HAND);
    panel_.setState(2, 0, inactive);
    if (scroll_)
        scroll_->setState(2, 0, inactive);
    if (inactive)
        setOpen(false);
}

template <class Router>
void DropDown<Router>::fitListWidth()
{
    panelRegion_.setSize(Size {size().width, 0});
}

template <class Router>
bool DropDown<Router>::onPress(HostWindow* window)
{
    if (!tryCapturePointer(window))
        return false;
    // Mend of a fault (see setInactive): a dimmed box takes the press and does nothing with it;
    // opening it would let a control drawn dead change a setting that is not in force.
    if (hasState(2) && !open_)
        return true;
    open_ = !open_;
    applyOpen();
    if (!open_)
        dispatchMessage(kActivate, window);
    return true;
}

template <class Router>
bool DropDown<Router>::onPointerMove(HostWindow* window)
{
    if (!applyCursor(window))
        return false;
    if (source_ != nullptr)
        source_->setKeyboardFocusFlag(true, !source_->keyboardFocus(), false);
    return true;
}

template <class Router>
bool DropDown<Router>::onPanelPress(HostWindow* window)
{
    const bool result = panel_.tryCapturePointer(window);
    // Mend of a list closed by a press on itself: the list hears the press before its panel and
    // takes the pointer capture for it, so the panel cannot take it. A press the list did not
    // take as a pick (between two rows) was then judged to lie outside and closed the list. A
    // capture the list holds counts as the panel's own; a press on another widget over the list
    // still closes it.
    const bool ours = result || (source_ != nullptr && source_->listOwner()->holdsCapture(window));
    if (isHoveredIn(window) || (ours && scroll_ && scroll_->isPointerInside()) || !open_)
        return result;
    setOpen(false);
    return result;
}

template <class Router>
bool DropDown<Router>::onPanelMove(HostWindow* window)
{
    return panel_.applyCursor(window);
}

template <class Router>
bool DropDown<Router>::onListPointerMove(HostWindow* window)
{
    if (source_ == nullptr)
        return false;
    if (source_->onPointerMove(window))
        return true;
    if (panel_.tryCapturePointer(window))
        source_->setKeyboardFocusFlag(true, !source_->keyboardFocus(), false);
    else if (!(scroll_ && scroll_->tryCapturePointer(window)) && !isHoveredIn(window))
        source_->setKeyboardFocusFlag(false, false, false);
    return false;
}

template <class Router>
bool DropDown<Router>::onDismiss()
{
    if (!open_)
        return false;
    setOpen(false);
    return true;
}

template <class Router>
void DropDown<Router>::resize(Size proposed, bool defer)
{
    if (hidden())
        return;
    const Size before = size_;
    BoxContainer::resize(proposed, defer);
    if (size_ != before)
        fitListWidth();
}

template <class Router>
void DropDown<Router>::updateHoverState(HostWindow* window)
{
    pointerOver_ = isHoveredIn(window);
    setState(1, 0, hoverLook());
}

template <class Router>
void DropDown<Router>::recomputeChildColours()
{
    BoxContainer::recomputeChildColours();
    panelStyle_.setColour(fillColour(), 0, 0, false);
}

#include "gui/toolkit/Widget.h"

#include "core/MessageChannel.h"
#include "core/StageGuard.h"
#include "gui/host/ClipScope.h"
#include "gui/host/HostWindow.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/PixelOps.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/ScrollState.h"
#include "gui/toolkit/TooltipPopup.h"
#include "params/ItemBinding.h"

#include <algorithm>
#include <iterator>

HostWindow* Widget::s_window = nullptr;

// What connects a widget to the value context menu: per key the action, text and condition.
struct Widget::TooltipHook {
    bool subscribed = false;
    MemberDelegate<Widget> delegate;
    TooltipPopup* menu = nullptr;
    std::array<Delegate*, 6> actions {};
    std::array<std::unique_ptr<Delegate>, 6> ownedActions;
    std::array<std::function<std::string()>, 6> texts;
    std::array<std::function<bool()>, 6> conditions;
};

namespace {

Point pointer()
{
    return getPointerPosition();
}

bool isPointerKind(int kind)
{
    return kind >= 0 && kind < 32 && ((Widget::kPointerKinds >> kind) & 1u) != 0;
}

// The parts of area that lie outside hole, which intersects it: the band above the hole, the
// ones to its left and right, the band below it (empty where the hole reaches area's edge).
void partsOutside(const Rect& area, const Rect& hole, Rect out[4])
{
    const int32_t midTop = std::max(area.top, hole.top);
    const int32_t midBottom = std::min(area.bottom, hole.bottom);
    out[0] = Rect {area.left, area.right, area.top, std::min(area.bottom, hole.top)};
    out[1] = Rect {area.left, std::min(area.right, hole.left), midTop, midBottom};
    out[2] = Rect {std::max(area.left, hole.right), area.right, midTop, midBottom};
    out[3] = Rect {area.left, area.right, std::max(area.top, hole.bottom), area.bottom};
}

InputTranslator* input(HostWindow* window)
{
    return window != nullptr ? &window->input() : nullptr;
}

uint32_t withAlpha(uint32_t colour, uint8_t alpha)
{
    return (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24);
}

} // namespace

Widget::Widget() = default;

Widget::~Widget()
{
    // Mend of a fault: an item binding that outlives its widget would call the destroyed widget
    // at its next refresh and at its own end (bindingGone); the binding forgets the widget here.
    if (binding_ != nullptr && binding_->widget() == this)
        binding_->forgetWidget();
    // Mend of a fault: a widget destroyed while it is the window's pointer target, cursor owner
    // or capture holder would be called by the next pointer event (its hover step, its capture
    // question); the window drops every role it holds.
    if (s_window != nullptr)
        s_window->input().forgetClient(this);
    // Mend of a fault: the scroll record keeps the widget that owns each scroll axis and the one
    // that claimed the cursor; the next wheel step or cursor change would follow a destroyed one.
    ScrollState::process().forget(this);
    // Mend of a fault: a widget destroyed while its parent still lists it leaves a dangling
    // pointer that the next layout, hit test or draw of the parent follows (composite widgets
    // destroy parts placed in their children's boxes, and pages go while their switch panel
    // lives); the widget leaves the child list and the parent drops what it kept of it.
    if (parent_ != nullptr) {
        // A widget is its parent's child once (removeChild takes it so too). From the back: the
        // children of a big box (a page tree, the pages) go last first, each found at once.
        auto& siblings = parent_->children_;
        const auto it = std::find(siblings.rbegin(), siblings.rend(), this);
        if (it != siblings.rend())
            siblings.erase(std::next(it).base());
        parent_->childLeft(this);
    }
    // Mend of a fault: a child that outlives its parent (a member of an object destroyed later,
    // or one only placed here) would take itself out of the destroyed parent's list by the step
    // above, or announce its detach to it when it is placed elsewhere; its parent link is cleared.
    for (Widget* child : children_)
        child->parent_ = nullptr;
    // What the base owns goes before it leaves its region and style: the handler record (its
    // delegates are not its own), then the tooltip hook.
    handlers_.reset();
    tooltipHook_.reset();
    if (region_ != nullptr)
        region_->removeWidget(this);
    if (style_ != nullptr)
        style_->removeWidget(this);
}

// --- Tree ---

void Widget::addChild(Widget* child)
{
    if (child == nullptr)
        return;
    children_.push_back(child);
    child->setParent(this);
    // Every addition tells the parent, also when re-parenting had nothing to do (the child was
    // ours already) and so said nothing.
    childrenChanged();
}

bool Widget::removeChild(Widget* child)
{
    // From the back: emptying a box of thousands of children takes them last first.
    auto it = std::find(children_.rbegin(), children_.rend(), child);
    if (it == children_.rend())
        return false;
    children_.erase(std::next(it).base());
    // Mend of a fault: a panel keeps its main child, a switch panel its page list and current
    // page, a scroll panel its content and scroll target apart from the child list; a child taken
    // out would stay measured, shown and switched to by them, and be followed after it is
    // destroyed. They drop it here, before the detach below re-measures them.
    childLeft(child);
    child->setParent(nullptr);
    return true;
}

void Widget::removeAllChildren()
{
    for (size_t i = children_.size(); i > 0; --i)
        if (i - 1 < children_.size())
            removeChild(children_[i - 1]);
}

bool Widget::bringToFront(Widget* widget, Widget* newParent, const std::vector<Widget*>* siblingOrder)
{
    if (newParent == nullptr || widget == nullptr)
        return false;
    Widget* old = widget->parent_;
    if (old == newParent) {
        const auto& kids = newParent->children_;
        if (!kids.empty() && kids.back() == widget)
            return true;
        if (siblingOrder != nullptr) {
            auto self = std::find(kids.begin(), kids.end(), widget);
            auto inOrder = std::find(siblingOrder->begin(), siblingOrder->end(), widget);
            bool allFollow = self != kids.end() && inOrder != siblingOrder->end();
            for (auto it = self; allFollow && ++it != kids.end();)
                allFollow = std::find(inOrder, siblingOrder->end(), *it) != siblingOrder->end();
            if (allFollow)
                return true;
        }
        newParent->removeChild(widget);
        newParent->addChild(widget);
        return true;
    }
    if (old != nullptr)
        old->removeChild(widget);
    newParent->addChild(widget);
    return true;
}

void Widget::setParent(Widget* newParent)
{
    // A parent that stays is no change of parent: the widget neither announces a detach nor
    // carries its masks again, and the parent hears of it from addChild, which tells it after
    // every addition.
    if (newParent == parent_)
        return;
    announceDetach();
    if (isPointerInside())
        requestUpdate();
    const uint64_t carried = (ownMask() | descendantMask_) & kWindowKinds;
    auto carry = [carried](Widget* from) {
        for (Widget* w = from; w != nullptr; w = w->parent_) {
            if ((w->descendantMask_ & carried) == carried)
                break;
            w->descendantMask_ |= carried;
        }
    };
    Widget* old = parent_;
    if (old != nullptr) {
        carry(old);
        if (!hidden_)
            remeasureAndPropagate(old);
    }
    parent_ = newParent;
    if (newParent != nullptr)
        carry(newParent);
    if (!attached_) {
        attached_ = true;
        announceRegionChange();
        if (onContentChanged()) {
            updateRects(paintedRect());
        } else {
            remeasureAndPropagate(this);
            refresh(!regionInsets().allZero());
        }
        const bool zeroAlpha = style_ != nullptr && (style_->fillAlpha() == 0 || style_->contentAlpha() == 0);
        if (zeroAlpha)
            updateHidden(true);
        const uint32_t fill = computeFill();
        if (fill != fillColour_) {
            fillColour_ = fill;
            invalidateRect(paintedRect(), 3);
            recomputeChildColours();
        }
        if (zeroAlpha)
            updateHidden(true);
        const uint32_t border = computeBorder();
        if (border != borderColour_) {
            borderColour_ = border;
            if (regionHasBorder())
                invalidateRect(paintedRect(), 3);
        }
        colourChanged(true);
    }
    if (newParent != nullptr) {
        if (!hidden_)
            remeasureAndPropagate(newParent);
        newParent->childrenChanged();
    }
    updateVisibility();
    if (effectivelyHidden_)
        return;
    takePlacementAndColours();
}

void Widget::takePlacementAndColours()
{
    updateAbsoluteRect();
    resolveChildColours();
    if (!effectivelyHidden_) {
        const uint32_t fill = computeFill();
        if (fill != fillColour_) {
            fillColour_ = fill;
            recomputeChildColours();
        }
        borderColour_ = computeBorder();
    }
}

// --- Messages ---

uint64_t Widget::ownMask() const
{
    return handlers_ ? handlers_->ownMask : 0;
}

bool Widget::subscribes(int kind) const
{
    return handlers_ && kind >= 0 && kind < kKindCount && handlers_->subscriptions.valueOr(static_cast<uint32_t>(kind), nullptr) != nullptr;
}

void Widget::subscribeMessage(int kind, Delegate* delegate)
{
    if (kind < 0 || kind >= kKindCount)
        return;
    if (!handlers_)
        handlers_ = std::make_unique<HandlerRecord>();
    handlers_->subscriptions[static_cast<uint32_t>(kind)] = delegate;
    const uint64_t bit = uint64_t {1} << kind;
    const bool wasSet = (handlers_->ownMask & bit) != 0;
    handlers_->ownMask |= bit;
    if (wasSet)
        return;
    for (Widget* w = parent_; w != nullptr; w = w->parent_) {
        if ((w->descendantMask_ & bit) != 0)
            break;
        w->descendantMask_ |= bit;
    }
}

bool Widget::invokeHandler(Delegate* delegate, HostWindow* window)
{
    // A handler that fails with an exception ends that handler only: it is reported under its
    // own stage, the message counts as not handled and the delivery goes on, so one faulty
    // widget never takes the window's event step (or the GUI) down with it. A hardware fault (a
    // bad pointer) is not caught here: on Linux it arrives as a signal, and going on after one in
    // the program's own code leaves its state undefined. The program leaves a fault behind only
    // where the cause lies outside it (the display connection's read); a handler's fault reaches
    // the process's crash handler, which reports it and restarts or ends the program.
    if (delegate == nullptr)
        return false;
    bool handled = false;
    run_stage(MessageChannel::process(), "Widget message handler", StageMark::Error,
              [&] { handled = delegate->invoke(window); });
    return handled;
}

void Widget::deliverHoverStep(int kind, HostWindow* window)
{
    InputTranslator* in = input(window);
    if (in == nullptr || in->pointerTarget() != nullptr || pointerTransparent_ || !isPointerKind(kind) || hidden_)
        return;
    const bool hit = (hasTransparentFill() || pointerTransparent_) ? hitTestChildren() : outerRect_.contains(pointer());
    if (hit)
        window->setHoveredWidget(this);
}

bool Widget::sendMessage(int kind, HostWindow* window)
{
    if (kind < 0 || kind >= kKindCount)
        return false;
    const uint64_t bit = uint64_t {1} << kind;
    const bool own = subscribes(kind);
    const bool below = (descendantMask_ & bit) != 0;
    if (!(own && !below)) {
        if (!below)
            return false;
        if (deliverDown(kind, window))
            return true;
    }
    deliverHoverStep(kind, window);
    if (own)
        return invokeHandler(handlers_->subscriptions.valueOr(static_cast<uint32_t>(kind), nullptr), window);
    return false;
}

bool Widget::deliverDown(int kind, HostWindow* window)
{
    const uint64_t bit = uint64_t {1} << kind;
    const bool pointerKind = isPointerKind(kind);
    InputTranslator* in = input(window);
    bool handled = false;
    // A handler may change the tree: walk a copy, and pass over a child that has left meanwhile.
    // The walk goes from the back, so a child that left or came behind the one told moves none
    // of those still to be told: each is found in its place at once, and only a change in front
    // of it makes the walk look for it (a big popup layer holds a drop-down list for every entry
    // of the top bar's navigators).
    const std::vector<Widget*> kids = children_;
    for (size_t i = kids.size(); i > 0; --i) {
        Widget* x = kids[i - 1];
        const bool inPlace = i - 1 < children_.size() && children_[i - 1] == x;
        if ((!inPlace && std::find(children_.begin(), children_.end(), x) == children_.end()) || x->hidden_)
            continue;
        const bool own = x->subscribes(kind);
        const bool below = (x->descendantMask_ & bit) != 0;
        bool result = false;
        if (own || below) {
            bool done = false;
            if (below && x->deliverDown(kind, window)) {
                result = true;
                handled = true;
                done = true;
                if (!pointerKind)
                    break;
            }
            if (!done) {
                x->deliverHoverStep(kind, window);
                result = own ? invokeHandler(x->handlers_->subscriptions.valueOr(static_cast<uint32_t>(kind), nullptr), window) : false;
                if (result)
                    handled = true;
                if (!pointerKind) {
                    if (result)
                        break;
                    continue;
                }
            }
        } else if (!pointerKind) {
            continue;
        }
        if (in != nullptr && (in->pointerTarget() == x || result))
            window->setHoveredWidget(this);
    }
    if (handled)
        return true;
    deliverHoverStep(kind, window);
    return false;
}

bool Widget::dispatchMessage(int kind, HostWindow* window)
{
    deliverHoverStep(kind, window);
    if (!subscribes(kind))
        return false;
    return invokeHandler(handlers_->subscriptions.valueOr(static_cast<uint32_t>(kind), nullptr), window);
}

bool Widget::deliverScroll(HostWindow* window, float x, float y, uint8_t source)
{
    ScrollState& scroll = ScrollState::process();
    scroll.storeWheel(x, y, source);
    const uint64_t bit = uint64_t {1} << EVENT_SCROLL;
    const bool own = subscribes(EVENT_SCROLL);
    const bool below = (descendantMask_ & bit) != 0;
    bool taken = false;
    bool toRoot = own && !below;
    if (below) {
        taken = deliverDown(EVENT_SCROLL, window);
        toRoot = !taken;
    }
    if (toRoot) {
        deliverHoverStep(EVENT_SCROLL, window);
        if (own)
            taken = invokeHandler(handlers_->subscriptions.valueOr(static_cast<uint32_t>(EVENT_SCROLL), nullptr), window);
    }
    // The gesture's start and the time of its last turn are noted once the turn was delivered:
    // while it travels, the scrollers see those of the turns before it.
    scroll.stampWheel(pointer(), scrollClockNs());
    return taken;
}

bool Widget::hitTestChildren() const
{
    const Point p = pointer();
    if (!pointerTransparent_)
        return coverRect_.contains(p);
    for (const Widget* child : children_) {
        const bool hit = (child->hasTransparentFill() || child->pointerTransparent_) ? child->hitTestChildren()
                                                                                  : child->outerRect_.contains(p);
        if (hit)
            return true;
    }
    return false;
}

bool Widget::isPointerInside() const
{
    if (hasTransparentFill() || pointerTransparent_)
        return hitTestChildren();
    return outerRect_.contains(pointer());
}

void Widget::setPointerTransparent(bool on)
{
    if (on == pointerTransparent_)
        return;
    pointerTransparent_ = on;
    if (isPointerInside())
        requestUpdate();
}

const GuiContext& Widget::creationContext() const
{
    static const GuiContext kNone {};
    return parent_ != nullptr ? parent_->creationContext() : kNone;
}

bool Widget::isHoveredIn(HostWindow* window) const
{
    InputTranslator* in = input(window);
    return in != nullptr && (in->pointerTarget() == this || in->cursorOwner() == this);
}

bool Widget::holdsCapture(HostWindow* window) const
{
    InputTranslator* in = input(window);
    return in != nullptr && in->captureHolder() == this;
}

bool Widget::tryCapturePointer(HostWindow* window)
{
    if (holdsCapture(window))
        return true;
    InputTranslator* in = input(window);
    if (in != nullptr && isHoveredIn(window) && in->captureHolder() == nullptr)
        return window->requestCapture(this);
    return false;
}

int32_t Widget::cursorShape() const
{
    return handlers_ ? handlers_->cursorShape : CURSOR_ARROW;
}

void Widget::setCursor(int32_t shape)
{
    if (!handlers_ || handlers_->cursorShape == shape)
        return;
    handlers_->cursorShape = shape;
    requestUpdate();
}

bool Widget::setCursorIfHovered(HostWindow* window, int32_t shape)
{
    InputTranslator* in = input(window);
    if (in != nullptr && in->pointerTarget() == this) {
        window->setCursorOwner(this);
        in->setCursorShape(shape);
        Widget*& claim = ScrollState::process().cursorClaimWidget;
        if (claim != this)
            claim = nullptr;
        pointerOver_ = true;
        return true;
    }
    pointerOver_ = false;
    return false;
}

bool Widget::applyCursor(HostWindow* window)
{
    return setCursorIfHovered(window, cursorShape());
}

void Widget::updateHoverState(HostWindow* window)
{
    pointerOver_ = isHoveredIn(window);
    setState(1, 0, pointerOver_);
}

void Widget::attachTooltip(Screen* screenRoot, int32_t key, Delegate* action, std::function<bool()> condition,
                           std::function<std::string()> textProvider, int32_t value)
{
    if (screenRoot == nullptr || key < 0 || key > 5)
        return;
    TooltipPopup* menu = &screenRoot->tooltipPopup();
    if (!tooltipHook_)
        tooltipHook_ = std::make_unique<TooltipHook>();
    TooltipHook& hook = *tooltipHook_;
    hook.menu = menu;
    if (!hook.subscribed) {
        hook.subscribed = true;
        hook.delegate.bind(this, &Widget::onTooltipPress);
        subscribeMessage(EVENT_RIGHT_PRESS, &hook.delegate);
    }
    menu->registerWidget(key, this, value);
    const auto k = static_cast<size_t>(key);
    hook.actions[k] = action;
    hook.texts[k] = std::move(textProvider);
    hook.conditions[k] = std::move(condition);
}

void Widget::attachTooltipAction(Screen* screenRoot, int32_t key, std::function<void()> action,
                                 std::function<bool()> condition, std::function<std::string()> textProvider,
                                 int32_t value)
{
    if (screenRoot == nullptr || key < 0 || key > 5)
        return;
    auto delegate = std::make_unique<CallbackDelegate>([action = std::move(action)](HostWindow*) {
        if (action)
            action();
        return true;
    });
    Delegate* d = delegate.get();
    attachTooltip(screenRoot, key, d, std::move(condition), std::move(textProvider), value);
    tooltipHook_->ownedActions[static_cast<size_t>(key)] = std::move(delegate);
}

bool Widget::onTooltipPress(HostWindow* window)
{
    if (!tooltipHook_ || tooltipHook_->menu == nullptr)
        return false;
    InputTranslator* in = input(window);
    const bool mine = holdsCapture(window)
                      || (isHoveredIn(window) && in != nullptr && in->captureHolder() == nullptr && window->requestCapture(this));
    if (!mine)
        return false;
    if (window != nullptr)
        window->showTooltipFor(this);
    else
        openTooltipAt(InputState::process().pointerPosition);
    return true;
}

void Widget::openTooltipAt(Point at)
{
    if (tooltipHook_ && tooltipHook_->menu != nullptr)
        tooltipHook_->menu->showFor(this, at);
}

Delegate* Widget::tooltipAction(int32_t key) const
{
    return tooltipHook_ && key >= 0 && key < 6 ? tooltipHook_->actions[static_cast<size_t>(key)] : nullptr;
}

std::string Widget::tooltipText(int32_t key) const
{
    if (!tooltipHook_ || key < 0 || key > 5 || !tooltipHook_->texts[static_cast<size_t>(key)])
        return {};
    return tooltipHook_->texts[static_cast<size_t>(key)]();
}

bool Widget::tooltipEnabled(int32_t key) const
{
    if (!tooltipHook_ || key < 0 || key > 5 || !tooltipHook_->conditions[static_cast<size_t>(key)])
        return true;
    return tooltipHook_->conditions[static_cast<size_t>(key)]();
}

// --- Geometry ---

Insets Widget::regionInsets() const
{
    return region_ != nullptr ? region_->insets() : Insets {};
}

bool Widget::regionHasBorder() const
{
    return region_ != nullptr && !region_->margins().allZero();
}

bool Widget::measure()
{
    if (hidden_) {
        measuredMinimum_ = Size {};
        measuredPreferred_ = Size {};
        return false;
    }
    const Insets in = regionInsets();
    const Size dec = decorationSize();
    const Size extra {in.left + in.right + dec.width, in.top + in.bottom + dec.height};
    const Size mn0 = minimumSize();
    Size mn {mn0.width + extra.width, mn0.height + extra.height};
    if (region_ != nullptr && region_->sizeSet()) {
        mn.width = std::max(mn.width, region_->size().width);
        mn.height = std::max(mn.height, region_->size().height);
    }
    const Size pf0 = preferredSize();
    Size pf {fixedSize_.width != kUnset ? fixedSize_.width : pf0.width + extra.width,
             fixedSize_.height != kUnset ? fixedSize_.height : pf0.height + extra.height};
    pf.width = std::max(pf.width, mn.width);
    pf.height = std::max(pf.height, mn.height);
    if (mn == measuredMinimum_ && pf == measuredPreferred_)
        return false;
    measuredMinimum_ = mn;
    measuredPreferred_ = pf;
    return true;
}

namespace {

bool remeasureStep(Widget* q)
{
    q->setLayoutLevel(std::max(q->layoutLevel(), 2));
    if (q->postponeRemeasure())
        return false;
    const bool countChanged = q->countShownChildren();
    q->arrangeChildren();
    bool changed = q->applyHidden(false);
    if (!changed && countChanged)
        changed = q->updateHidden(false);
    if (!changed)
        changed = q->measure();
    return changed;
}

} // namespace

void Widget::remeasureAndPropagate(Widget* q)
{
    if (q == nullptr)
        return;
    const bool changed = remeasureStep(q);
    Widget* p = q->parent_;
    if (p == nullptr)
        return;
    if (changed) {
        propagateLayoutChange(p);
    } else {
        p->layoutLevel_ = std::max(p->layoutLevel_, 1);
        if (p->parent_ != nullptr)
            p->parent_->markDirty(1);
    }
}

bool Widget::postponeRemeasure()
{
    if (layoutHolds_ == 0)
        return false;
    remeasurePending_ = true;
    return true;
}

void Widget::releaseLayout()
{
    if (layoutHolds_ == 0 || --layoutHolds_ != 0 || !remeasurePending_)
        return;
    remeasurePending_ = false;
    remeasureAndPropagate(this);
}

void Widget::propagateLayoutChange(Widget* w)
{
    while (w != nullptr) {
        const bool changed = remeasureStep(w);
        Widget* p = w->parent_;
        if (p == nullptr)
            return;
        if (!changed) {
            p->layoutLevel_ = std::max(p->layoutLevel_, 1);
            if (p->parent_ != nullptr)
                p->parent_->markDirty(1);
            return;
        }
        w = p;
    }
}

void Widget::markDirty(int32_t level)
{
    layoutLevel_ = std::max(layoutLevel_, level);
    for (Widget* a = parent_; a != nullptr; a = a->parent_)
        a->layoutLevel_ = std::max(a->layoutLevel_, 1);
}

bool Widget::sizeChanged()
{
    if (!measure() || parent_ == nullptr)
        return false;
    remeasureAndPropagate(parent_);
    return true;
}

void Widget::refresh(bool updateVisibility)
{
    if (updateVisibility)
        updateHidden(true);
    const bool handled = onSizeChanged();
    layoutLevel_ = std::max(layoutLevel_, 1);
    if (!handled && parent_ != nullptr)
        parent_->markDirty(1);
    updateRects(paintedRect());
}

bool Widget::setFixedSize(Size size)
{
    if (size == fixedSize_)
        return false;
    fixedSize_ = size;
    // The answer is the size-change step's own: false for a widget without a parent yet or whose
    // measure came out the same, even though the pair it keeps is the new one.
    return onSizeChanged();
}

bool Widget::setPreferredSize(Size size, bool relayout)
{
    if (size == preferredSizeSet_)
        return false;
    preferredSizeSet_ = size;
    if (relayout)
        sizeChanged();
    return true;
}

bool Widget::setSizePolicy(int32_t x, int32_t y)
{
    if (x == sizePolicy_[0] && y == sizePolicy_[1])
        return false;
    const bool zero = x == 0 || y == 0 || sizePolicy_[0] == 0 || sizePolicy_[1] == 0;
    sizePolicy_[0] = x;
    sizePolicy_[1] = y;
    layoutLevel_ = 2;
    if (parent_ == nullptr)
        return true;
    if (zero) {
        remeasureAndPropagate(parent_);
    } else {
        parent_->layoutLevel_ = std::max(parent_->layoutLevel_, 2);
        if (parent_->parent_ != nullptr)
            parent_->parent_->markDirty(1);
    }
    return true;
}

void Widget::setFloating(bool on)
{
    floating_ = on;
    if (parent_ != nullptr)
        remeasureAndPropagate(parent_);
}

void Widget::resize(Size proposed, bool defer)
{
    if (hidden_)
        return;
    Size a {std::max(measuredMinimum_.width, proposed.width), std::max(measuredMinimum_.height, proposed.height)};
    if (sizePolicy_[0] == 0)
        a.width = std::min(a.width, measuredPreferred_.width);
    if (sizePolicy_[1] == 0)
        a.height = std::min(a.height, measuredPreferred_.height);
    setAllocatedSize(a, defer);
    if (layoutLevel_ == 2) {
        layoutLevel_ = 0;
        layoutChildren(true);
    } else if (layoutLevel_ == 1) {
        layoutLevel_ = 0;
        const std::vector<Widget*> kids = children_;
        for (Widget* child : kids)
            if (child->layoutLevel_ != 0)
                child->resize(child->allocatedSize_, true);
    } else {
        return;
    }
    placeChildren();
    alignContent();
}

bool Widget::setAllocatedSize(Size size, bool defer)
{
    const bool allocationChanged = size != allocatedSize_;
    allocatedSize_ = size;
    const Insets in = regionInsets();
    const Size dec = decorationSize();
    const Size mx = maximumSize();
    const Size inner {size.width - in.left - in.right - dec.width, size.height - in.top - in.bottom - dec.height};
    const Size content {sizePolicy_[0] > 3 ? inner.width : std::min(inner.width, mx.width),
                        sizePolicy_[1] > 3 ? inner.height : std::min(inner.height, mx.height)};
    if (!defer && allocatedSize_ != size_) {
        size_ = allocatedSize_;
        updateAbsoluteRect();
    }
    if (content != contentSize_) {
        contentSize_ = content;
        layoutLevel_ = std::max(layoutLevel_, 2);
        updateRects(paintedRect());
        return true;
    }
    if (allocationChanged)
        layoutLevel_ = std::max(layoutLevel_, 1);
    return allocationChanged;
}

void Widget::assignSize(Size size)
{
    if (size == size_)
        return;
    size_ = size;
    updateAbsoluteRect();
}

void Widget::alignContent()
{
    const Insets in = regionInsets();
    const Size dec = decorationSize();
    const int32_t leftover[2] = {allocatedSize_.width - in.left - in.right - dec.width - contentSize_.width,
                                 allocatedSize_.height - in.top - in.bottom - dec.height - contentSize_.height};
    Point offset = contentOffset_;
    int32_t* current[2] = {&offset.x, &offset.y};
    for (int axis = 0; axis < 2; ++axis) {
        if (leftover[axis] < 0 || *current[axis] < 0)
            continue;
        const int32_t policy = sizePolicy_[axis];
        *current[axis] = policy == 2 ? leftover[axis]
                         : policy == 3 ? roundHalfAway(0.5f * static_cast<float>(leftover[axis]))
                                       : 0;
    }
    if (offset == contentOffset_)
        return;
    const Rect painted = paintedRect();
    contentOffset_ = offset;
    updateRects(painted);
}

void Widget::setContentOffset(int axis, int32_t value)
{
    int32_t& slot = axis == 0 ? contentOffset_.x : contentOffset_.y;
    if (slot == value)
        return;
    const Rect painted = paintedRect();
    slot = value;
    updateRects(painted);
}

void Widget::setPosition(Point p)
{
    if (p == position_)
        return;
    position_ = p;
    if (freePlacement_ && parent_ != nullptr) {
        // A freely placed widget (hint, legend, value menu) keeps the position it was given and
        // stays within its parent's area through its scroll offset.
        keepInside(parent_->contentSize_);
    } else if (scrolled_) {
        // A scrolled widget stays inside its parent: its scroll offset is clamped against the
        // room left beyond its position, with its own size as the limit.
        keepInside((parent_ != nullptr && !parent_->hidden_) ? parent_->size_ : Size {});
    }
    updateAbsoluteRect();
}

bool Widget::keepInside(Size area)
{
    Point room {area.width - position_.x, area.height - position_.y};
    return clampScrollOffset(room, Point {size_.width, size_.height});
}

bool Widget::clampScrollOffset(Point& requested, Point limit)
{
    const Point r0 = requested;
    requested.x = std::min(limit.x, r0.x + std::max(position_.x, 0));
    requested.y = std::min(limit.y, r0.y + std::max(position_.y, 0));
    const Point offset {std::max(std::min(position_.x, 0), requested.x - r0.x),
                        std::max(std::min(position_.y, 0), requested.y - r0.y)};
    if (offset == scrollOffset_)
        return false;
    scrollOffset_ = offset;
    updateAbsoluteRect();
    return true;
}

Rect Widget::paintedRect() const
{
    return hasTransparentFill() ? coverRect_ : outerRect_;
}

Rect Widget::boxRect() const
{
    return Rect {absolutePosition_.x, absolutePosition_.x + size_.width, absolutePosition_.y,
                 absolutePosition_.y + size_.height};
}

void Widget::updateAbsoluteRect()
{
    const Rect oldPainted = paintedRect();
    const Rect oldOuter = outerRect_;
    bool moved = false;
    if (effectivelyHidden_) {
        outerRect_ = Rect {};
    } else {
        Point abs = parent_ != nullptr ? Point {parent_->contentOrigin_.x + position_.x, parent_->contentOrigin_.y + position_.y}
                                       : position_;
        if (scrolled_ || freePlacement_) {
            abs.x -= scrollOffset_.x;
            abs.y -= scrollOffset_.y;
        }
        moved = abs != absolutePosition_;
        absolutePosition_ = abs;
        outerRect_ = Rect {abs.x, abs.x + size_.width, abs.y, abs.y + size_.height};
        if (parent_ != nullptr)
            outerRect_.intersect(parent_->childClipRect_);
    }
    if (sameArea(outerRect_, oldOuter) && !moved)
        return;
    const Point oldOrigin = contentOrigin_;
    const bool changed = updateRects(oldPainted);
    if (changed && outerRect_ == coverRect_) {
        invalidateRect(oldPainted, 3);
    } else {
        damageLevel_ = 0;
        damageRect_ = Rect {};
        invalidateRect(paintedRect(), 3);
        invalidateRect(oldPainted, 3);
    }
    if (moved)
        onMoved();
    // A moved content origin was told of by updateRects already.
    if (contentOrigin_ == oldOrigin)
        geometryChanged();
}

bool Widget::updateRects(const Rect& previousPainted)
{
    const Rect oldClip = childClipRect_;
    bool originMoved = false;
    if (effectivelyHidden_) {
        childClipRect_ = Rect {};
    } else {
        const Insets in = regionInsets();
        const Point origin {absolutePosition_.x + contentOffset_.x + in.left, absolutePosition_.y + contentOffset_.y + in.top};
        originMoved = origin != contentOrigin_;
        contentOrigin_ = origin;
        const Size dec = decorationSize();
        Rect content {origin.x, origin.x + dec.width + contentSize_.width, origin.y,
                      origin.y + dec.height + contentSize_.height};
        const int32_t x = absolutePosition_.x;
        const int32_t y = absolutePosition_.y;
        const Rect innerBox {x + in.left + std::max(contentOffset_.x, -in.left), x + allocatedSize_.width - in.right,
                             y + in.top + std::max(contentOffset_.y, -in.top), y + allocatedSize_.height - in.bottom};
        content.intersect(innerBox);
        content.intersect(outerRect_);
        if (content.empty())
            content = Rect {};
        childClipRect_ = content;
    }
    if (sameArea(childClipRect_, oldClip) && !originMoved)
        return false;
    const std::vector<Widget*> kids = children_;
    for (Widget* child : kids)
        child->updateAbsoluteRect();
    const Rect oldCover = coverRect_;
    commitGeometry(false);
    if ((paintedRect() != previousPainted || originMoved) && parent_ != nullptr)
        parent_->commitGeometry(true);
    if (!sameArea(coverRect_, oldCover))
        invalidateRect(oldCover, 3);
    if (originMoved) {
        // What the widget draws itself (a label's text) moved with its content origin, also
        // where its outer rectangle stayed: a re-centred text, a box cut off by a scrolled
        // view. Its old place and its new one are both within that rectangle.
        invalidateRect(outerRect_, 3);
        onContentMoved();
    }
    invalidateRect(coverRect_, 3);
    if (originMoved)
        geometryChanged();
    return true;
}

void Widget::refreshCoveredAreas()
{
    if (effectivelyHidden_)
        return;
    for (Widget* child : children_)
        child->refreshCoveredAreas();
    const Rect old = coverRect_;
    commitGeometry(false);
    if (!(coverRect_ == old)) {
        invalidateRect(old, 3);
        invalidateRect(coverRect_, 3);
    }
}

void Widget::commitGeometry(bool notifyParent)
{
    Rect cover {};
    if (!effectivelyHidden_) {
        for (const Widget* child : children_)
            cover.unite(child->paintedRect());
        cover.intersect(childClipRect_);
        if (cover.empty())
            cover = Rect {};
    }
    if (cover == coverRect_)
        return;
    coverRect_ = cover;
    if (notifyParent && parent_ != nullptr)
        parent_->commitGeometry(true);
}

bool Widget::countShownChildren()
{
    int32_t shown = 0;
    int32_t floating = 0;
    for (const Widget* child : children_) {
        if (child->hidden_)
            continue;
        ++shown;
        if (child->floating_)
            ++floating;
    }
    if (shown == shownChildCount_ && floating == shownFloatingChildCount_)
        return false;
    shownChildCount_ = shown;
    shownFloatingChildCount_ = floating;
    updateRects(paintedRect());
    return true;
}

void Widget::attachToRegion(LayoutRegion* region)
{
    // Joining the region the widget is already in leaves it first too: the widget moves to the
    // end of the member list and is measured again.
    if (region_ != nullptr)
        detachFromRegion();
    region_ = region;
    if (region_ == nullptr)
        return;
    region_->addWidget(this);
    announceRegionChange();
    if (onContentChanged()) {
        updateRects(paintedRect());
    } else {
        remeasureAndPropagate(this);
        refresh(regionHasBorder());
    }
}

void Widget::detachFromRegion()
{
    if (region_ == nullptr)
        return;
    const bool border = regionHasBorder();
    region_->removeWidget(this);
    region_ = nullptr;
    regionUnitChanged();
    announceRegionChange();
    if (onContentChanged()) {
        updateRects(paintedRect());
    } else {
        remeasureAndPropagate(this);
        refresh(border);
    }
}

void Widget::announceRegionChange()
{
    onRegionChanged();
    spacingChanged();
}

void Widget::reapplyRegion()
{
    announceRegionChange();
    if (onContentChanged()) {
        updateRects(paintedRect());
    } else {
        remeasureAndPropagate(this);
        refresh(!regionInsets().allZero());
    }
    recolour();
    colourChanged(true);
}

// --- Visibility ---

void Widget::setHidden(bool hidden)
{
    if (hidden == hideRequested_)
        return;
    hideRequested_ = hidden;
    applyHidden(true);
}

bool Widget::applyHidden(bool notify)
{
    const bool requested = isHideRequested();
    if (requested == hiddenApplied_)
        return false;
    hiddenApplied_ = requested;
    const bool changed = updateHidden(notify);
    if (!changed && notify && parent_ != nullptr)
        parent_->applyHidden(true);
    return true;
}

void Widget::forceHide()
{
    if (forcedHidden_)
        return;
    forcedHidden_ = true;
    updateHidden(true);
}

void Widget::unforceHide()
{
    if (!forcedHidden_)
        return;
    forcedHidden_ = false;
    updateHidden(true);
}

void Widget::setForcedShown(bool shown)
{
    if (shown)
        unforceHide();
    else
        forceHide();
}

bool Widget::isInvisible()
{
    if (forcedHidden_ || hiddenApplied_)
        return true;
    if (style_ == nullptr || style_->fillAlpha() != 0)
        return false;
    if (style_->contentAlpha() != 0 && regionHasBorder())
        return false;
    return hasNothingToDraw();
}

bool Widget::updateHidden(bool propagate)
{
    const bool invisible = isInvisible();
    if (invisible == hidden_)
        return false;
    const bool wasInside = isPointerInside();
    hidden_ = invisible;
    const bool wasEffectivelyHidden = effectivelyHidden_;
    measure();
    if (propagate && parent_ != nullptr)
        remeasureAndPropagate(parent_);
    updateVisibility();
    if (effectivelyHidden_ != wasEffectivelyHidden)
        takePlacementAndColours();
    if (wasInside || isPointerInside())
        requestUpdate();
    return true;
}

bool Widget::isEffectivelyHidden() const
{
    return hidden_ || parent_ == nullptr || parent_->effectivelyHidden_;
}

void Widget::updateVisibility()
{
    const bool e = isEffectivelyHidden();
    if (e == effectivelyHidden_)
        return;
    effectivelyHidden_ = e;
    const std::vector<Widget*> kids = children_;
    for (Widget* child : kids)
        child->updateVisibility();
    if (visibilityCounter_ != nullptr)
        visibilityCounter_->set(!e);
    // The item binding keeps the count of its item's shown widgets; this is where a widget's
    // shown state changes, so it is told here.
    if (binding_ != nullptr)
        binding_->setWidgetShown(!e);
}

// --- Colours ---

uint32_t Widget::backdropColour() const
{
    if (parent_ == nullptr)
        return 0;
    const Widget* w = parent_;
    while (w->parent_ != nullptr && (w->style_ == nullptr || w->style_->fillAlpha() == 0))
        w = w->parent_;
    return w->fillColour_;
}

uint32_t Widget::computeFill() const
{
    const uint32_t backdrop = backdropColour();
    if (style_ == nullptr)
        return backdrop | 0xFF000000u;
    return withAlpha(blendArgb(backdrop, style_->fill().resolve(stateBits_[0], stateBits_[1])), style_->fillAlpha());
}

uint32_t Widget::computeBorder() const
{
    const uint32_t backdrop = backdropColour();
    if (style_ == nullptr)
        return backdrop | 0xFF000000u;
    return withAlpha(blendArgb(backdrop, style_->content().resolve(stateBits_[0], stateBits_[1])),
                     style_->contentAlpha());
}

uint32_t Widget::textColour() const
{
    return style_ != nullptr ? style_->text().resolve(stateBits_[0], stateBits_[1]) : 0;
}

void Widget::recolour()
{
    const uint32_t fill = computeFill();
    if (fill != fillColour_) {
        fillColour_ = fill;
        invalidateRect(paintedRect(), 3);
        recomputeChildColours();
    }
    const uint32_t border = computeBorder();
    if (border != borderColour_) {
        borderColour_ = border;
        if (regionHasBorder())
            invalidateRect(paintedRect(), 3);
    }
}

void Widget::setState(uint32_t mask1, uint32_t mask2, bool on)
{
    const bool holds = (stateBits_[0] & mask1) == mask1 && (stateBits_[1] & mask2) == mask2;
    if (holds == on)
        return;
    stateBits_[0] ^= mask1;
    stateBits_[1] ^= mask2;
    recolour();
    colourChanged(true);
}

// The style the widget already has is left and taken again like any other: the widget is
// recoloured and told once more.
void Widget::setStyle(WidgetStyle* style)
{
    if (style_ != nullptr)
        clearStyle();
    if (style == nullptr)
        return;
    style_ = style;
    style_->addWidget(this);
    if (style_->fillAlpha() == 0 || style_->contentAlpha() == 0)
        updateHidden(true);
    recolour();
    colourChanged(true);
}

void Widget::clearStyle()
{
    if (style_ == nullptr)
        return;
    const bool zero = style_->fillAlpha() == 0 || style_->contentAlpha() == 0;
    style_->removeWidget(this);
    style_ = nullptr;
    if (zero)
        updateHidden(true);
    recolour();
    colourChanged(true);
}

// No colour-changed call follows the fill update nor the content update (updateContentColour,
// which recomputes the border colour): the widget's colour-changed operation recomputes the text
// colour, which neither changes, and it runs from the style's text setters and from setState,
// setStyle and clearStyle. Where a colour update is said to end with it, the widget's own colour
// rules, which define these updates, hold.
void Widget::updateFillColour(bool invalidate, bool updateHiddenFirst)
{
    if (updateHiddenFirst)
        updateHidden(true);
    const uint32_t fill = computeFill();
    if (fill == fillColour_)
        return;
    fillColour_ = fill;
    if (invalidate)
        invalidateRect(paintedRect(), 3);
    recomputeChildColours();
}

void Widget::updateBorderColour(bool invalidate, bool updateHiddenFirst)
{
    if (updateHiddenFirst)
        updateHidden(true);
    const uint32_t border = computeBorder();
    if (border == borderColour_)
        return;
    borderColour_ = border;
    if (invalidate && regionHasBorder())
        invalidateRect(paintedRect(), 3);
}

void Widget::recomputeChildColours()
{
    for (Widget* child : children_) {
        const uint32_t fill = child->computeFill();
        if (fill != child->fillColour_) {
            child->fillColour_ = fill;
            child->recomputeChildColours();
        }
        child->borderColour_ = child->computeBorder();
    }
}

void Widget::resolveChildColours()
{
    const std::vector<Widget*> kids = children_;
    for (Widget* child : kids) {
        if (child->hidden_)
            continue;
        child->updateAbsoluteRect();
        child->resolveChildColours();
        if (!child->effectivelyHidden_) {
            const uint32_t fill = child->computeFill();
            if (fill != child->fillColour_) {
                child->fillColour_ = fill;
                child->recomputeChildColours();
            }
            child->borderColour_ = child->computeBorder();
        }
    }
}

bool Widget::hasTransparentFill() const
{
    return style_ != nullptr && style_->fillAlpha() == 0 && (style_->contentAlpha() == 0 || !regionHasBorder());
}

bool Widget::paintsOwnArea() const
{
    if (style_ == nullptr || style_->fillAlpha() != 0)
        return true;
    if (style_->contentAlpha() != 0 && regionHasBorder())
        return true;
    // Mend of meter captions wiped by their own bar: a widget without fill still paints what it
    // draws itself (a label's text, an icon's glyph). A caption laid over a bar was taken for a
    // bare container and left out when the bar alone was drawn anew, so the bar's first new
    // paint covered it for good.
    const Size drawn = drawableSize();
    return drawn.width > 0 && drawn.height > 0;
}

bool Widget::isOpaque() const
{
    if (style_ == nullptr)
        return true;
    if (style_->fillAlpha() != 255)
        return false;
    return region_ == nullptr || !regionHasBorder() || style_->contentAlpha() == 255;
}

// --- Damage ---

void Widget::invalidateRect(const Rect& r, int mode)
{
    if (r.empty())
        return;
    addDamage(r, mode);
    if (parent_ == nullptr)
        return;
    int parentMode = 3;
    // The opaque test is paintsOverItsArea, which is isOpaque for every widget that fills the
    // whole of its area when drawn. Mend of a fault: a widget that counts as opaque but leaves
    // part of its area unpainted (a viewport, whose inside is never filled; a curve whose plot is
    // not shown) gave its parent level 1 only, and an earlier frame stayed on screen beneath it.
    if (mode == 1) {
        parentMode = 1;
    } else if (paintsOverItsArea()) {
        if (outerRect_.containsRect(r))
            parentMode = 1;
    } else {
        for (const Widget* child : children_)
            if (child->coversOpaque(r)) {
                parentMode = 1;
                break;
            }
    }
    parent_->invalidateRect(r, parentMode);
}

bool Widget::coversOpaque(const Rect& r) const
{
    // Mend of a fault: a hidden widget is not drawn, so it covers nothing; counted as covering,
    // it let its parent skip the redraw of what lies beneath it and left an earlier frame there.
    if (hidden_)
        return false;
    // paintsOverItsArea in place of isOpaque for the reason invalidateRect gives.
    if (paintsOverItsArea())
        return outerRect_.containsRect(r);
    for (const Widget* child : children_)
        if (child->coversOpaque(r))
            return true;
    return false;
}

void Widget::addDamage(const Rect& r, int mode)
{
    int level = std::max(damageLevel_, mode);
    if (hasTransparentFill())
        level = std::min(level, 2);
    damageLevel_ = level;
    Rect visible = paintedRect();
    if (parent_ != nullptr)
        visible.intersect(parent_->coverRect_);
    Rect area = r;
    if (visible.empty()) {
        damageRect_ = Rect {};
        area = Rect {};
    } else {
        damageRect_.intersect(visible);
        area.intersect(visible);
    }
    // Asked even when nothing of R is left: a widget with its own damage rule sees every request.
    addDamageRect(area);
    if (damageRect_.empty()) {
        damageRect_ = Rect {};
        damageLevel_ = mode == 1 ? 1 : 0;
    }
}

void Widget::addDamageRect(const Rect& r)
{
    if (damageLevel_ > 1)
        damageRect_.unite(r);
}

void Widget::collectDamage(ImageSurface& surface)
{
    if (damageLevel_ == 0)
        return;
    if (damageLevel_ >= 2 && !damageRect_.empty())
        surface.addDamage(Rect {damageRect_.left, damageRect_.right - 1, damageRect_.top, damageRect_.bottom - 1});
    for (Widget* child : children_)
        child->collectDamage(surface);
}

void Widget::drawDamage(ImageSurface& surface)
{
    if (damageLevel_ != 0) {
        const Rect r = damageRect_;
        const int level = damageLevel_;
        drawAt(surface, r, level, false);
        if (level > 1 && parent_ != nullptr)
            parent_->redrawAbove(surface, this, r);
    }
    damageLevel_ = 0;
    damageRect_ = Rect {};
}

void Widget::drawAt(ImageSurface& surface, const Rect& r, int level, bool full)
{
    // Every narrowing of the clip here is scoped: a draw that throws abandons the frame, and the
    // next one must start from the whole window again.
    if (level > 1) {
        const ClipScope clip(surface, r);
        if (level == 3) {
            fillBackground(surface);
            drawBackground(surface);
        }
        draw(surface);
    }
    if (shownChildCount_ == 0)
        return;
    const ClipScope clip(surface, coverRect_);
    if (clip.empty())
        return;
    const std::vector<Widget*> kids = children_;
    for (Widget* child : kids) {
        if (child->hidden_)
            continue;
        if (full) {
            // The child's own damage stays: it may lie outside R (a sibling drawn over part of a
            // stacked or floating widget), and the pass that reaches the child draws it there.
            Rect area = child->paintedRect();
            area.intersect(r);
            if (!area.empty())
                child->drawAt(surface, area, 3, true);
            continue;
        }
        if (level > 1 && r.intersects(child->paintedRect()))
            child->addDamage(r, 3);
        if (child->damageLevel_ != 0) {
            const Rect area = child->damageRect_;
            const int childLevel = child->damageLevel_;
            child->drawAt(surface, area, childLevel, false);
            if (childLevel > 1)
                redrawAbove(surface, child, area);
            child->damageLevel_ = 0;
            child->damageRect_ = Rect {};
        }
    }
}

void Widget::clearDamage()
{
    damageLevel_ = 0;
    damageRect_ = Rect {};
    for (Widget* child : children_)
        child->clearDamage();
}

void Widget::redrawAbove(ImageSurface& surface, Widget* child, const Rect& r)
{
    if (damageLevel_ > 1 && damageRect_.intersects(r)) {
        // Inside its own damage this widget is being drawn now: the children after this one
        // take that damage when the loop reaches them, and its parent redraws above it when it
        // is done. Drawing them here as well would draw them twice over content drawn once,
        // which a blended look (a scroll panel's overflow bands and bars) does not survive.
        if (damageRect_.containsRect(r))
            return;
        Rect parts[4];
        partsOutside(r, damageRect_, parts);
        for (const Rect& part : parts)
            if (!part.empty())
                redrawAbove(surface, child, part);
        return;
    }
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        for (++it; it != children_.end(); ++it)
            if ((*it)->drawOver(surface, r))
                break;
    }
    if (parent_ != nullptr)
        parent_->redrawAbove(surface, this, r);
}

bool Widget::drawOver(ImageSurface& surface, const Rect& r)
{
    // Mend of a fault: redrawAbove offers the area to every later sibling, hidden ones too; a
    // hidden widget that paints its own area was drawn there although it is not shown.
    if (hidden_)
        return false;
    Rect area = r;
    area.intersect(paintedRect());
    if (area.empty() || paintedRect().empty())
        return false;
    if (damageLevel_ > 1) {
        if (damageRect_.containsRect(area))
            return true;
        if (damageRect_.intersects(area)) {
            Rect parts[4];
            partsOutside(area, damageRect_, parts);
            bool all = true;
            for (const Rect& part : parts)
                if (!part.empty())
                    all = drawOver(surface, part) && all;
            return all;
        }
    }
    if (paintsOwnArea()) {
        drawAt(surface, area, 3, true);
        return false;
    }
    for (Widget* child : children_)
        if (child->drawOver(surface, area))
            return true;
    return false;
}

void Widget::fillBackground(ImageSurface& surface)
{
    if (style_ == nullptr || style_->fillAlpha() == 255)
        surface.fillClip(fillColour_);
    else if (style_->fillAlpha() != 0)
        surface.fillClipBlend(fillColour_);
}

void Widget::drawBackground(ImageSurface& surface)
{
    if (region_ == nullptr)
        return;
    const Insets m = region_->margins();
    if (m.allZero())
        return;
    const Rect box = boxRect();
    const Rect bands {m.left, m.right, m.top, m.bottom};
    const uint8_t alpha = style_ != nullptr ? style_->contentAlpha() : 255;
    if (alpha == 255)
        surface.fillFrame(box, bands, borderColour_);
    else if (alpha != 0)
        surface.fillFrameBlend(box, bands, borderColour_);
}

// --- Hooks ---

void Widget::requestUpdate()
{
    if (parent_ != nullptr)
        parent_->requestUpdate();
}

void Widget::descendantsMoved()
{
    if (parent_ != nullptr)
        parent_->descendantsMoved();
}

void Widget::revealDescendant(Widget* w)
{
    if (parent_ != nullptr)
        parent_->revealDescendant(w);
}

void Widget::forgetDescendant(Widget* w)
{
    if (parent_ != nullptr)
        parent_->forgetDescendant(w);
}

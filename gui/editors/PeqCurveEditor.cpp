#include "gui/editors/PeqCurveEditor.h"

#include "gui/editors/CurveCursor.h"
#include "gui/host/HostWindow.h"
#include "gui/host/LayoutRegion.h"
#include "gui/toolkit/Screen.h"
#include "params/ItemKinds.h"
#include "params/PeqCurveItem.h"

#include <algorithm>
#include <cmath>

namespace {

// Keys of the value context menu's reset entries.
constexpr int32_t kResetToFactory = 4;
constexpr int32_t kResetToLastLoaded = 3;

Point pointer()
{
    return getPointerPosition();
}

} // namespace

PeqCurveEditor::PeqCurveEditor(const GuiContext& context, SettingsItem* item)
    : DisplayWidget(context, &renderer_), graph_(context, item), renderer_(context.theme, context.regions, item),
      binding_(item, this, nullptr, &isPeqItem)
{
    resetFactoryDelegate_.bind(this, &PeqCurveEditor::resetToFactory);
    resetLoadedDelegate_.bind(this, &PeqCurveEditor::resetToLastLoaded);
    pressDelegate_.bind(this, &PeqCurveEditor::onPress);
    dragDelegate_.bind(this, &PeqCurveEditor::onDrag);
    releaseDelegate_.bind(this, &PeqCurveEditor::onRelease);
    cursorDelegate_.bind(this, &PeqCurveEditor::onPointerMove);
    attachToRegion(context.region(RegionId::curveEditor));
    subscribeMessage(EVENT_POINTER_MOVE, &cursorDelegate_);
    subscribeMessage(EVENT_LEFT_PRESS, &pressDelegate_);
    subscribeMessage(EVENT_LEFT_DRAG, &dragDelegate_);
    subscribeMessage(EVENT_LEFT_RELEASE, &releaseDelegate_);
    setCursor(CURSOR_CROSS);
    attachTooltip(context.screen, kResetToFactory, &resetFactoryDelegate_, nullptr, nullptr, 0);
    attachTooltip(context.screen, kResetToLastLoaded, &resetLoadedDelegate_, nullptr, nullptr, 0);
    if (context.screen != nullptr)
        context.screen->attachHelp(binding_, this);
    binding_.refresh();
}

PeqCurveEditor::~PeqCurveEditor()
{
    if (dragging() && hostWindow() != nullptr)
        hostWindow()->input().endCursorDrag(pressPoint_);
    // Then the members backwards: the binding, the renderer, the delegates, the graph.
}

PeqCurveItem* PeqCurveEditor::curveItem() const
{
    return dynamic_cast<PeqCurveItem*>(binding_.item());
}

PeqCurveEditor::Point2 PeqCurveEditor::pointAt(const PeqCurveItem& item, float fx, float fy)
{
    const int32_t count = item.pointCount();
    // The rounded index is held to the points in the wide type, so a pointer far outside the
    // widget (a drag may leave it) still lands on the nearer end point.
    const long rounded = std::lround(static_cast<float>(count) * fx);
    const int32_t index = static_cast<int32_t>(std::max(std::min(rounded, static_cast<long>(count) - 1), 0L));
    // The height is not held to the widget: a pointer above or below it writes a value beyond
    // the scale, which the curve and the read-out show at their edge.
    const float k = item.unipolar() ? 1.0f : 2.0f;
    const float value = -static_cast<float>(item.range()) * (fy * k - 1.0f);
    return Point2 {index, value};
}

void PeqCurveEditor::drawBetween(PeqCurveItem& item, Point2 from, Point2 to)
{
    if (from.index > to.index)
        std::swap(from, to);
    if (from.index >= 0 && to.index > from.index) {
        const float step = 1.0f / static_cast<float>(to.index - from.index);
        for (int32_t i = from.index; i < to.index; ++i) {
            const float t = static_cast<float>(i - from.index) * step;
            item.setPoint(i, from.value + (to.value - from.value) * t, true, true);
        }
    }
    item.setPoint(to.index, to.value, true, true);
}

PeqCurveEditor::Point2 PeqCurveEditor::pointUnderPointer() const
{
    // The pointer is read against the whole widget, its frame included.
    const Size s = effectivelyHidden() ? Size {0, 0} : size();
    const Point p = pointer();
    const Point origin = absolutePosition();
    // A widget without a size (hidden) puts every pointer at its top-left corner.
    const float fx = s.width > 0 ? static_cast<float>(p.x - origin.x) / static_cast<float>(s.width) : 0.0f;
    const float fy = s.height > 0 ? static_cast<float>(p.y - origin.y) / static_cast<float>(s.height) : 0.0f;
    return pointAt(*curveItem(), fx, fy);
}

bool PeqCurveEditor::onPress(HostWindow* window)
{
    PeqCurveItem* item = curveItem();
    // An item without points has none to set: such a press is not taken, as the point under the
    // pointer would be index 0 and lie outside the item's array.
    if (item == nullptr || item->pointCount() <= 0 || !renderer_.visible() || !item->isHighlightedInSlot(0)
        || !tryCapturePointer(window))
        return false;
    const Point2 p = pointUnderPointer();
    lastIndex_ = p.index;
    lastValue_ = p.value;
    item->setPoint(p.index, p.value, true, true);
    pressPoint_ = pointer();
    return true;
}

bool PeqCurveEditor::onDrag(HostWindow* window)
{
    (void)window;
    PeqCurveItem* item = curveItem();
    if (!dragging() || item == nullptr)
        return false;
    const Point2 from {lastIndex_, lastValue_};
    const Point2 to = pointUnderPointer();
    lastIndex_ = to.index;
    lastValue_ = to.value;
    drawBetween(*item, from, to);
    pressPoint_ = pointer();
    return true;
}

void PeqCurveEditor::endDrag(HostWindow* window)
{
    if (!dragging())
        return;
    if (window != nullptr)
        window->input().endCursorDrag(pressPoint_);
    pressPoint_ = kNoPoint;
    refreshReadout();
}

bool PeqCurveEditor::onRelease(HostWindow* window)
{
    endDrag(window);
    return false;
}

bool PeqCurveEditor::onPointerMove(HostWindow* window)
{
    return applyCursor(window);
}

bool PeqCurveEditor::resetToFactory()
{
    if (PeqCurveItem* item = curveItem())
        item->restoreByUser(1);
    return true;
}

bool PeqCurveEditor::resetToLastLoaded()
{
    if (PeqCurveItem* item = curveItem())
        item->restoreByUser(2);
    return true;
}

void PeqCurveEditor::refreshReadout()
{
    PeqCurveItem* item = curveItem();
    bool shown = false;
    // The read-out is offered only while the item has points to mark.
    if (item != nullptr && item->markerCount() > 0)
        shown = dragging() || (hasCursor_ && renderer_.visible() && isPointerInside());
    // The read-out stands at the widget's own position and spans its content's width.
    const Point origin = absolutePosition();
    const Size s = contentSize();
    const int32_t x = std::clamp(pointer().x, origin.x, origin.x + s.width);
    graph_.updatePointerReadout(shown, s, origin, x);
}

bool PeqCurveEditor::applyCursor(HostWindow* window)
{
    hasCursor_ = takeCursor(*this, window);
    refreshReadout();
    return hasCursor_;
}

void PeqCurveEditor::update()
{
    refreshReadout();
    DisplayWidget::update();
}

void PeqCurveEditor::childrenChanged()
{
    DisplayWidget::childrenChanged();
    refreshReadout();
}

bool PeqCurveEditor::onSizeChanged()
{
    // Twice the region's size, not once.
    return fixTwiceTheRegion() || DisplayWidget::onSizeChanged();
}

bool PeqCurveEditor::isItemActive() const
{
    const SettingsItem* item = renderer_.item();
    return item != nullptr && item->enabled();
}

void PeqCurveEditor::layoutChildren(bool force)
{
    DisplayWidget::layoutChildren(force);
    refreshReadout();
}

void PeqCurveEditor::updateVisibility()
{
    DisplayWidget::updateVisibility();
    if (effectivelyHidden())
        graph_.hideReadout();
}

void PeqCurveEditor::setEnabled(bool enabled)
{
    (void)enabled;
    endDrag(hostWindow());
    refreshReadout();
}

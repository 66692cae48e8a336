#include "gui/editors/CurveWidget.h"

#include "gui/displays/PlotRenderer.h"
#include "gui/editors/CurveEditor.h"
#include "gui/host/LayoutRegion.h"
#include "params/SettingsItem.h"

CurveWidget::CurveWidget(const GuiContext& context, PlotRenderer* plot, CurveEditor* graph)
    : DisplayWidget(context, plot), plot_(plot), graph_(graph)
{
}

void CurveWidget::update()
{
    refreshReadout();
    DisplayWidget::update();
}

void CurveWidget::childrenChanged()
{
    DisplayWidget::childrenChanged();
    refreshReadout();
}

bool CurveWidget::onSizeChanged()
{
    // Twice the region's size, not once.
    return fixTwiceTheRegion() || DisplayWidget::onSizeChanged();
}

void CurveWidget::layoutChildren(bool force)
{
    DisplayWidget::layoutChildren(force);
    refreshReadout();
}

void CurveWidget::updateVisibility()
{
    DisplayWidget::updateVisibility();
    if (effectivelyHidden())
        graph_->hideReadout();
}

bool CurveWidget::isItemActive() const
{
    const SettingsItem* item = plot_->item();
    return item != nullptr && item->enabled();
}

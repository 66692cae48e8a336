#include "gui/displays/PlotView.h"

#include "gui/displays/PlotRendererMakers.h"

PlotView::PlotView(const GuiContext& context, int kind, SettingsItem* item)
    : PlotView(context, PlotRendererMakers::process().make(kind, context, item))
{
}

PlotView::PlotView(const GuiContext& context, std::unique_ptr<PlotRenderer> plot)
    : DisplayWidget(context, plot.get()), plot_(std::move(plot))
{
}

PlotView::~PlotView() = default;

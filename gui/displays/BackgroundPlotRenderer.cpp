#include "gui/displays/BackgroundPlotRenderer.h"

bool BackgroundPlotRenderer::invalidate()
{
    const bool hasArea = PlotRenderer::invalidate();
    const bool fresh = resized();
    clearResized();
    return hasArea && fresh;
}

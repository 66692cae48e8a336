#include "gui/displays/BackgroundPlotRenderer.h"

bool BackgroundPlotRenderer::invalidate()
{
    const bool hasPixels = PlotRenderer::invalidate();
    const bool fresh = resized();
    clearResized();
    return hasPixels && fresh;
}

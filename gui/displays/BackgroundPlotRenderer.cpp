#include "gui/displays/BackgroundPlotRenderer.h"

bool BackgroundPlotRenderer::prepareFrame()
{
    const bool hasPixels = PlotRenderer::prepareFrame();
    const bool fresh = resized();
    clearResized();
    return hasPixels && fresh;
}

#pragma once

#include "gui/displays/PlotRenderer.h"

// The plot of a display kind whose renderer is not there: the plot background, drawn once after
// each size change and never again on its own.
class BackgroundPlotRenderer : public PlotRenderer {
public:
    using PlotRenderer::PlotRenderer;

    bool invalidate() override;

protected:
    void render() override { clearToBackground(); }
};

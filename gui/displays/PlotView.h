#pragma once

#include "gui/displays/DisplayWidget.h"
#include "gui/displays/PlotRenderer.h"
#include "gui/toolkit/KindItemBinding.h"

#include <memory>

// A display widget over the plot renderer that PlotRendererMakers gives for a display kind: the
// plot area of the waveform, DC-wave and composite-signal displays. It owns the renderer. (The
// goniometer, spectrum and RF displays hold their renderers themselves.)
class PlotView : public DisplayWidget {
public:
    PlotView(const GuiContext& context, int kind, SettingsItem* item);
    ~PlotView() override;

    PlotRenderer& plot() { return *plot_; }

private:
    PlotView(const GuiContext& context, std::unique_ptr<PlotRenderer> plot);

    std::unique_ptr<PlotRenderer> plot_;
};

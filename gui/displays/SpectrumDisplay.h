#pragma once

#include "gui/displays/DisplayWidget.h"
#include "gui/displays/SpectrumRenderer.h"
#include "gui/toolkit/KindItemBinding.h"
#include "gui/toolkit/PanelWidget.h"

// The spectrum display (TYPE_SPECTRUM): a panel around one spectrum plot, fixed at twice the
// scope region's size unit wide and one high; the panel takes the inactive look with its plot.
// It holds the plot's renderer, which its inner display widget draws: the view is built first and
// keeps the renderer's address, the renderer next, so the renderer goes before the view that draws
// it, and the binding, built last, goes first.
class SpectrumDisplay : public PanelWidget {
public:
    SpectrumDisplay(const GuiContext& context, SettingsItem* item);
    ~SpectrumDisplay() override;

    DisplayWidget& spectrumView() { return spectrumView_; }
    SpectrumRenderer& plot() { return renderer_; }

    void update() override { spectrumView_.update(); }
    void childrenChanged() override;
    void regionUnitChanged() override;

private:
    DisplayWidget spectrumView_;
    SpectrumRenderer renderer_;
    KindItemBinding binding_;
};

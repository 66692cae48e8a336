#pragma once

#include "gui/displays/PlotView.h"
#include "gui/toolkit/KindItemBinding.h"
#include "gui/toolkit/PanelWidget.h"

#include <memory>

// The spectrum display (TYPE_SPECTRUM): a panel around one spectrum plot, fixed at twice the
// scope region's size unit wide and one high; the panel takes the inactive look with its plot.
class SpectrumDisplay : public PanelWidget {
public:
    SpectrumDisplay(const GuiContext& context, SettingsItem* item);
    ~SpectrumDisplay() override;

    PlotView& spectrumView() { return spectrumView_; }

    void update() override { spectrumView_.update(); }
    void childrenChanged() override;
    void regionWidthChanged() override;

private:
    PlotView spectrumView_;
    std::unique_ptr<KindItemBinding> binding_;
};

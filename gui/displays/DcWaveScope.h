#pragma once

#include "gui/displays/PlotView.h"
#include "gui/toolkit/KindItemBinding.h"

#include <memory>

// The DC-waveform display (TYPE_DCWAVE): a plot in the scope region, fixed at twice the region's
// size unit wide and one high.
class DcWaveScope : public PlotView {
public:
    DcWaveScope(const GuiContext& context, SettingsItem* item);
    ~DcWaveScope() override;

    void regionWidthChanged() override;

private:
    std::unique_ptr<KindItemBinding> binding_;
};

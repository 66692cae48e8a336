#pragma once

#include "gui/displays/PlotView.h"
#include "gui/toolkit/KindItemBinding.h"

#include <memory>

// The composite-signal display (TYPE_MPX): a plot in the framed display region.
class MpxScope : public PlotView {
public:
    MpxScope(const GuiContext& context, SettingsItem* item);
    ~MpxScope() override;

private:
    std::unique_ptr<KindItemBinding> binding_;
};

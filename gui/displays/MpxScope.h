#pragma once

#include "gui/displays/KindItemBinding.h"
#include "gui/displays/PlotView.h"

#include <memory>

// The composite-signal display (TYPE_MPX): a plot in the framed display region.
class MpxScope : public PlotView {
public:
    MpxScope(const GuiContext& context, SettingsItem* item);
    ~MpxScope() override;

private:
    std::unique_ptr<KindItemBinding> binding_;
};

#pragma once

#include "gui/displays/PlotView.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/KindItemBinding.h"

#include <memory>

// The RF spectrum-mask display (TYPE_RF): a plot in the wide meter region; a right press runs
// the item's click hook (which does nothing in this edition) and is taken.
class RfDisplay : public PlotView {
public:
    RfDisplay(const GuiContext& context, SettingsItem* item);
    ~RfDisplay() override;

    bool onRightPress(HostWindow* window);

private:
    MemberDelegate<RfDisplay> rightPressHandler_;
    std::unique_ptr<KindItemBinding> binding_;
};

#pragma once

#include "gui/displays/DisplayWidget.h"
#include "gui/displays/RfRenderer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/KindItemBinding.h"

#include <memory>

// The RF spectrum-mask display (TYPE_RF): a display widget in the wide meter region that holds
// its renderer; a right press runs the item's click hook (which does nothing in this edition)
// and is taken.
class RfDisplay : public DisplayWidget {
public:
    RfDisplay(const GuiContext& context, SettingsItem* item);
    ~RfDisplay() override;

    RfRenderer& plot() { return renderer_; }

    bool onRightPress(HostWindow* window);

private:
    // Built after the base, which keeps its address as the widget's renderer, and destroyed
    // before it.
    RfRenderer renderer_;
    MemberDelegate<RfDisplay> rightPressHandler_;
    std::unique_ptr<KindItemBinding> binding_;
};

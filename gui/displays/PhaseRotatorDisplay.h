#pragma once

#include "gui/displays/PhaseRotatorRenderer.h"
#include "gui/displays/DisplayWidget.h"
#include "gui/toolkit/KindItemBinding.h"

#include <memory>

// The widget of the phase-rotator display (TYPE_PHASEROTATOR), in the tall meter region: a display
// widget that holds its renderer and is bound to its item; the drawing, the inactive look, the
// per-frame update and the sizing are the display widget's.
class PhaseRotatorDisplay : public DisplayWidget {
public:
    PhaseRotatorDisplay(const GuiContext& context, SettingsItem* item);
    ~PhaseRotatorDisplay() override;

    PhaseRotatorRenderer& plot() { return renderer_; }

private:
    PhaseRotatorRenderer renderer_;
    KindItemBinding binding_;
};

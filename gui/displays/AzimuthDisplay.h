#pragma once

#include "gui/displays/AzimuthRenderer.h"
#include "gui/displays/DisplayWidget.h"
#include "gui/toolkit/KindItemBinding.h"

#include <memory>

// The widget of the azimuth correction display (TYPE_AZIMUTH), in the azimuth region: a display
// widget that holds its renderer and is bound to its item; the drawing, the inactive look, the
// per-frame update and the sizing are the display widget's.
class AzimuthDisplay : public DisplayWidget {
public:
    AzimuthDisplay(const GuiContext& context, SettingsItem* item);
    ~AzimuthDisplay() override;

    AzimuthRenderer& plot() { return renderer_; }

private:
    AzimuthRenderer renderer_;
    KindItemBinding binding_;
};

#pragma once

#include "gui/displays/Bs412HistoryRenderer.h"
#include "gui/displays/DisplayWidget.h"
#include "gui/toolkit/KindItemBinding.h"

#include <memory>

// The widget of the BS.412 limiter's graph (TYPE_BS412), in the tall meter region: a display
// widget that holds its renderer and is bound to its item; the drawing, the inactive look, the
// per-frame update and the sizing are the display widget's.
class Bs412Display : public DisplayWidget {
public:
    Bs412Display(const GuiContext& context, SettingsItem* item);
    ~Bs412Display() override;

    Bs412HistoryRenderer& plot() { return renderer_; }

private:
    Bs412HistoryRenderer renderer_;
    KindItemBinding binding_;
};

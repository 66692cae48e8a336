#pragma once

#include "gui/displays/DisplayWidget.h"
#include "gui/displays/LevelBarLayer.h"

// The bar of a one-value meter panel: a display widget over a LevelBarLayer, in the read-out
// region. barMode 0 draws a horizontal bar, 1 a vertical one.
class DisplayOneBar : public DisplayWidget {
public:
    DisplayOneBar(const GuiContext& context, SettingsItem* item, uint8_t barMode);

    LevelBarLayer& layer() { return layer_; }
    int16_t index() const { return 2; }
    uint8_t barMode() const { return barMode_; }

private:
    LevelBarLayer layer_;
    uint8_t barMode_;
};

#pragma once

#include "gui/displays/DisplayWidget.h"
#include "gui/displays/ValueBarLayer.h"

// The bars of a two-channel meter panel: a display widget over a ValueBarLayer, in the read-out
// region, whose size unit sets the marker's thickness.
class DisplayTwoBar : public DisplayWidget {
public:
    // A bar keeps a thickness of its own where its region sets none (the status panel's rows).
    Size minimumSize() const override;
    DisplayTwoBar(const GuiContext& context, SettingsItem* item, uint8_t barMode, bool mono);

    ValueBarLayer& layer() { return layer_; }
    int16_t index() const { return 2; }
    uint8_t barMode() const { return barMode_; }

    // The region's size unit became the marker's thickness unit.
    void regionWidthChanged() override;

private:
    ValueBarLayer layer_;
    uint8_t barMode_;
};

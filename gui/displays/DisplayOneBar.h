#pragma once

#include "gui/displays/DisplayWidget.h"
#include "gui/displays/LevelBarLayer.h"

#include <memory>

class RegionSet;

// The bar of a one-value meter panel: a display widget over a LevelBarLayer, in the read-out
// region. barMode 0 draws a horizontal bar, 1 a vertical one. It hands its region's size unit to
// its layer, as the two-value bar does. The bar makes its layer and keeps it; the display base
// draws it.
class DisplayOneBar : public DisplayWidget {
public:
    // A bar keeps a thickness of its own where its region sets none (the status panel's rows).
    Size minimumSize() const override;
    DisplayOneBar(const GuiContext& context, SettingsItem* item, uint8_t barMode);
    ~DisplayOneBar() override;

    LevelBarLayer& layer() { return *layer_; }
    // 2 for a level bar.
    int16_t index() const { return index_; }
    uint8_t barMode() const { return barMode_; }

    // The region's size unit goes to the layer.
    void regionWidthChanged() override;

private:
    // The layer is made before the display base, which is handed its address.
    DisplayOneBar(const GuiContext& context, std::unique_ptr<LevelBarLayer> layer, uint8_t barMode);

    // The bar owns its layer here, not through the display base's pointer: the base's own account
    // keeps that pointer unowned and gives the ownership to the concrete display, which ends the
    // layer before the base (the bars' account, which has the base own it, agrees on that order).
    // First of the members, so that it goes last of them: nothing of the bar outlives its layer but
    // the display base, which no longer reads it then.
    std::unique_ptr<LevelBarLayer> layer_;
    // The bar's own thickness where its region sets none comes from the region set's measures.
    RegionSet* regions_;
    int16_t index_ = 2;
    uint8_t barMode_;
};

#pragma once

#include "gui/displays/DisplayWidget.h"
#include "gui/displays/ValueBarLayer.h"

#include <memory>

class RegionSet;

// The bars of a two-channel meter panel: a display widget over a ValueBarLayer, in the read-out
// region, whose size unit sets the marker's thickness. The bars make their layer and keep it; the
// display base draws it.
class DisplayTwoBar : public DisplayWidget {
public:
    // A bar keeps a thickness of its own where its region sets none (the status panel's rows).
    Size minimumSize() const override;
    DisplayTwoBar(const GuiContext& context, DualMeterItem* item, uint8_t barMode, bool mono);
    ~DisplayTwoBar() override;

    ValueBarLayer& layer() { return *layer_; }
    // 2 for a level bar.
    int16_t index() const { return index_; }
    uint8_t barMode() const { return barMode_; }

    // The region's size unit became the marker's thickness unit.
    void regionWidthChanged() override;

private:
    // The layer is made before the display base, which is handed its address.
    DisplayTwoBar(const GuiContext& context, std::unique_ptr<ValueBarLayer> layer, uint8_t barMode);

    // The bar owns its layer here, not through the display base's pointer: the base's own account
    // keeps that pointer unowned and gives the ownership to the concrete display, which ends the
    // layer before the base (the bars' account, which has the base own it, agrees on that order).
    // First of the members, so that it goes last of them: nothing of the bars outlives their layer
    // but the display base, which no longer reads it then.
    std::unique_ptr<ValueBarLayer> layer_;
    // The bar's own thickness where its region sets none comes from the region set's measures.
    RegionSet* regions_;
    int16_t index_ = 2;
    uint8_t barMode_;
};

#pragma once

#include "gui/displays/DisplayWidget.h"
#include "gui/displays/ValueBarLayer.h"

class RegionSet;

// The bars of a two-channel meter panel: a display widget over a ValueBarLayer, in the read-out
// region, whose size unit sets the marker's thickness. The layer is made with the bar and handed
// to the display base, which deletes it with the bar.
class DisplayTwoBar : public DisplayWidget {
public:
    // A bar keeps a thickness of its own where its region sets none (the status panel's rows).
    Size minimumSize() const override;
    DisplayTwoBar(const GuiContext& context, DualMeterItem* item, uint8_t barMode, bool mono);
    ~DisplayTwoBar() override;

    ValueBarLayer& layer() { return *static_cast<ValueBarLayer*>(renderer()); }
    // 2 for a level bar.
    int16_t index() const { return index_; }
    uint8_t barMode() const { return barMode_; }

    // The region's size unit became the marker's thickness unit.
    void regionWidthChanged() override;

private:
    // The bar's own thickness where its region sets none comes from the region set's measures.
    RegionSet* regions_;
    int16_t index_ = 2;
    uint8_t barMode_;
};

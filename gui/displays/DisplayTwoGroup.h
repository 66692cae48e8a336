#pragma once

#include "gui/displays/DbScale.h"
#include "gui/displays/DisplayTwoMeter.h"
#include "gui/toolkit/BoxContainer.h"

// The large form of a two-channel meter: its bars above the numbers of the paired dB scale item.
class DisplayTwoGroup : public BoxContainer {
public:
    // scaleItem: the paired TYPE_DISPLAYDBS item whose scale is labelled.
    DisplayTwoGroup(const GuiContext& context, DualMeterItem* item, SettingsItem* scaleItem, bool compact, bool mono);
    ~DisplayTwoGroup() override;

    DisplayTwoMeter& meter() { return meter_; }
    DbScale& scale() { return scale_; }

    bool compact() const { return compact_; }

private:
    bool compact_;
    DisplayTwoMeter meter_;
    DbScale scale_;
};

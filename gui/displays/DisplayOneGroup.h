#pragma once

#include "gui/displays/DisplayOneMeter.h"
#include "gui/displays/DisplayOneScale.h"
#include "gui/toolkit/BoxContainer.h"

// The large form of a one-value read-out: its meter panel above the numbers of its scale.
class DisplayOneGroup : public BoxContainer {
public:
    DisplayOneGroup(const GuiContext& context, SettingsItem* item, bool compact);
    ~DisplayOneGroup() override;

    DisplayOneMeter& meter() { return meter_; }
    DisplayOneScale& scale() { return scale_; }

    bool compact() const { return compact_; }

private:
    bool compact_;
    DisplayOneMeter meter_;
    DisplayOneScale scale_;
};

#include "gui/displays/DisplayTwoGroup.h"

#include "params/DualMeterItem.h"

DisplayTwoGroup::DisplayTwoGroup(const GuiContext& context, DualMeterItem* item, SettingsItem* scaleItem, bool compact,
                                 bool mono)
    : BoxContainer(1), compact_(compact), meter_(context, item, 0, compact, mono),
      scale_(context, scaleItem, item, 0, 2)
{
    attachToRegion(context.region(RegionId::meterPairWide));
    meter_.attachToRegion(context.region(RegionId::displayGroup));
    setPacking(1);
    addChild(&meter_);
    addChild(&scale_);
}

DisplayTwoGroup::~DisplayTwoGroup()
{
    removeChild(&scale_);
    removeChild(&meter_);
}

#include "gui/displays/DisplayTwoGroup.h"

DisplayTwoGroup::DisplayTwoGroup(const GuiContext& context, SettingsItem* item, SettingsItem* scaleItem, bool compact,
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

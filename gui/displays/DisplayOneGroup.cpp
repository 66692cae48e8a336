#include "gui/displays/DisplayOneGroup.h"

DisplayOneGroup::DisplayOneGroup(const GuiContext& context, SettingsItem* item, bool compact)
    : BoxContainer(1), compact_(compact), meter_(context, item, 0, compact), scale_(context, item, item, 0, 2)
{
    attachToRegion(context.region(RegionId::meterPairWide));
    meter_.attachToRegion(context.region(RegionId::displayGroup));
    setPacking(1);
    addChild(&meter_);
    addChild(&scale_);
}

DisplayOneGroup::~DisplayOneGroup()
{
    removeChild(&scale_);
    removeChild(&meter_);
}

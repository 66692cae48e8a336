#include "gui/displays/ResampleGroup.h"

ResampleGroup::ResampleGroup(const GuiContext& context, SettingsItem* item, int16_t index, bool compact)
    : BoxContainer(1), compact_(compact), meter_(context, item, index, compact), scale_(context, item, item, 0, index)
{
    attachToRegion(context.region(RegionId::meterPairWide));
    meter_.attachToRegion(context.region(RegionId::displayGroup));
    setPacking(1);
    addChild(&meter_);
    addChild(&scale_);
}

ResampleGroup::~ResampleGroup()
{
    removeChild(&scale_);
    removeChild(&meter_);
}

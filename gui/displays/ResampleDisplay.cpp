#include "gui/displays/ResampleDisplay.h"

ResampleDisplay::ResampleDisplay(const GuiContext& context, SettingsItem* item, bool compact)
    : BoxContainer(1), rate_(context, item, 0, compact), buffer_(context, item, 1, compact)
{
    attachToRegion(context.region(RegionId::gapSpaced));
    addChild(&rate_);
    addChild(&buffer_);
}

ResampleDisplay::~ResampleDisplay()
{
    removeChild(&buffer_);
    removeChild(&rate_);
}

#include "gui/displays/DisplayOneBar.h"

DisplayOneBar::DisplayOneBar(const GuiContext& context, SettingsItem* item, uint8_t barMode)
    : DisplayWidget(context, &layer_), layer_(context.theme, barMode, item), barMode_(barMode)
{
    attachToRegion(context.region(RegionId::readout));
}

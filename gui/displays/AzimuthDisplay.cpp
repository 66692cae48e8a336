#include "gui/displays/AzimuthDisplay.h"

#include "gui/toolkit/Screen.h"
#include "params/ItemKinds.h"

AzimuthDisplay::AzimuthDisplay(const GuiContext& context, SettingsItem* item)
    : DisplayWidget(context, &renderer_), renderer_(context.theme, context.regions, item),
      binding_(item, this, nullptr, &isAzimuthItem)
{
    attachToRegion(context.region(RegionId::azimuth));
    if (context.screen != nullptr)
        context.screen->attachHelp(binding_, this);
    binding_.refresh();
}

AzimuthDisplay::~AzimuthDisplay() = default;

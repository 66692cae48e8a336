#include "gui/displays/Bs412Display.h"

#include "gui/toolkit/Screen.h"
#include "params/ItemKinds.h"

Bs412Display::Bs412Display(const GuiContext& context, SettingsItem* item)
    : DisplayWidget(context, &renderer_), renderer_(context.theme, item),
      binding_(item, this, nullptr, &isBs412Item)
{
    attachToRegion(context.region(RegionId::meterPairTall));
    if (context.screen != nullptr)
        context.screen->attachHelp(binding_, this);
    binding_.refresh();
}

Bs412Display::~Bs412Display() = default;

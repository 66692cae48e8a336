#include "gui/displays/PhaseRotatorDisplay.h"

#include "gui/toolkit/Screen.h"
#include "params/ItemKinds.h"

PhaseRotatorDisplay::PhaseRotatorDisplay(const GuiContext& context, SettingsItem* item)
    : DisplayWidget(context, &renderer_), renderer_(context.theme, context.regions, item),
      binding_(item, this, nullptr, &isPhaseRotatorItem)
{
    attachToRegion(context.region(RegionId::meterPairTall));
    if (context.screen != nullptr)
        context.screen->attachHelp(binding_, this);
    binding_.refresh();
}

PhaseRotatorDisplay::~PhaseRotatorDisplay() = default;

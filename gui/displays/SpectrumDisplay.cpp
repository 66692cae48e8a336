#include "gui/displays/SpectrumDisplay.h"

#include "gui/host/LayoutRegion.h"
#include "gui/toolkit/Screen.h"
#include "params/ItemKinds.h"

SpectrumDisplay::SpectrumDisplay(const GuiContext& context, SettingsItem* item)
    : spectrumView_(context, &renderer_), renderer_(context.theme, item), binding_(item, this, nullptr, &isSpectrumItem)
{
    attachToRegion(context.region(RegionId::scope));
    addChild(&spectrumView_, true);
    // Joining a region does not tell the widget the region's size unit: without this a display
    // made after the unit was set would stay unsized until the unit changed again.
    regionUnitChanged();
    if (context.screen != nullptr)
        context.screen->attachHelp(binding_, this);
    binding_.refresh();
}

SpectrumDisplay::~SpectrumDisplay()
{
    removeChild(&spectrumView_);
}

void SpectrumDisplay::childrenChanged()
{
    spectrumView_.childrenChanged();
    setState(2, 0, !renderer_.visible());
}

void SpectrumDisplay::regionUnitChanged()
{
    if (region() == nullptr)
        return;
    const int32_t unit = region()->layoutParam();
    setFixedSize(Size {2 * unit, unit});
}

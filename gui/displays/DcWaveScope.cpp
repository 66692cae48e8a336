#include "gui/displays/DcWaveScope.h"

#include "gui/host/LayoutRegion.h"
#include "gui/toolkit/Screen.h"
#include "params/DcWaveItem.h"
#include "params/ItemKinds.h"

DcWaveScope::DcWaveScope(const GuiContext& context, DcWaveItem* item)
    : DisplayWidget(context, &renderer_), renderer_(context.theme, item), binding_(item, this, nullptr, &isDcWaveItem)
{
    attachToRegion(context.region(RegionId::scope));
    // Joining a region does not tell the widget the region's size unit: without this a display
    // made after the unit was set would stay unsized until the unit changed again.
    regionUnitChanged();
    if (context.screen != nullptr)
        context.screen->attachHelp(binding_, this);
    binding_.refresh();
}

DcWaveScope::~DcWaveScope() = default;

void DcWaveScope::regionUnitChanged()
{
    if (region() == nullptr)
        return;
    const int32_t unit = region()->layoutParam();
    setFixedSize(Size {2 * unit, unit});
}

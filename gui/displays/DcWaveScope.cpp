#include "gui/displays/DcWaveScope.h"

#include "gui/host/LayoutRegion.h"
#include "gui/toolkit/Screen.h"
#include "params/ItemKinds.h"
#include "params/WidgetKind.h"

DcWaveScope::DcWaveScope(const GuiContext& context, SettingsItem* item) : PlotView(context, TYPE_DCWAVE, item)
{
    binding_ = std::make_unique<KindItemBinding>(item, this, nullptr, &isDcWaveItem);
    attachToRegion(context.region(RegionId::scope));
    regionWidthChanged();
    if (context.screen != nullptr)
        context.screen->attachHelp(*binding_, this);
    binding_->refresh();
}

DcWaveScope::~DcWaveScope()
{
    binding_.reset();
}

void DcWaveScope::regionWidthChanged()
{
    if (region() == nullptr)
        return;
    const int32_t unit = region()->layoutParam();
    setFixedSize(Size {2 * unit, unit});
}

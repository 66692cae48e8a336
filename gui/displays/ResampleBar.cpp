#include "gui/displays/ResampleBar.h"

#include "gui/host/RegionSet.h"

#include "gui/displays/ReadoutBarLayerA.h"
#include "gui/displays/ReadoutBarLayerB.h"
#include "settings/ResampleItem.h"

std::unique_ptr<WidgetRenderer> ResampleBar::makeLayer(const GuiContext& context, SettingsItem* item, int16_t index)
{
    if (index == 0)
        return std::make_unique<ReadoutBarLayerA>(context.theme, item);
    if (index == 1)
        return std::make_unique<ReadoutBarLayerB>(context.theme, item);
    return nullptr;
}

ResampleBar::ResampleBar(const GuiContext& context, SettingsItem* item, int16_t index)
    : ResampleBar(context, makeLayer(context, item, index), index)
{
}

ResampleBar::ResampleBar(const GuiContext& context, std::unique_ptr<WidgetRenderer> layer, int16_t index)
    : DisplayWidget(context, layer.get()), layer_(std::move(layer)), regions_(context.regions), index_(index)
{
}

ResampleBar::~ResampleBar() = default;

bool ResampleBar::isItemActive() const
{
    if (renderer() == nullptr)
        return false;
    auto* resample = dynamic_cast<const ResampleItem*>(renderer()->item());
    if (resample == nullptr || !resample->enabled() || !resample->isResampling())
        return false;
    if (index_ == 0)
        return true;
    return DisplayWidget::isItemActive();
}

Size ResampleBar::minimumSize() const
{
    const int32_t unit = regions_ != nullptr ? regions_->measures().u7 : 0;
    return Size {unit, unit};
}

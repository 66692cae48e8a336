#include "gui/displays/DisplayOneBar.h"

#include "gui/host/LayoutRegion.h"
#include "gui/host/RegionSet.h"

DisplayOneBar::DisplayOneBar(const GuiContext& context, SettingsItem* item, uint8_t barMode)
    : DisplayOneBar(context, std::make_unique<LevelBarLayer>(context.theme, barMode, item), barMode)
{
}

DisplayOneBar::DisplayOneBar(const GuiContext& context, std::unique_ptr<LevelBarLayer> layer, uint8_t barMode)
    : DisplayWidget(context, layer.get()), layer_(std::move(layer)), regions_(context.regions), barMode_(barMode)
{
    attachToRegion(context.region(RegionId::readout));
    regionWidthChanged();
}

DisplayOneBar::~DisplayOneBar() = default;

void DisplayOneBar::regionWidthChanged()
{
    if (region() != nullptr)
        layer().setSizeUnit(region()->layoutParam());
}

Size DisplayOneBar::minimumSize() const
{
    const int32_t unit = regions_ != nullptr ? regions_->measures().u7 : 0;
    return Size {unit, unit};
}

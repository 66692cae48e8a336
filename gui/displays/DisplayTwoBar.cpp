#include "gui/displays/DisplayTwoBar.h"

#include "gui/host/RegionSet.h"

#include "gui/host/LayoutRegion.h"

DisplayTwoBar::DisplayTwoBar(const GuiContext& context, DualMeterItem* item, uint8_t barMode, bool mono)
    : DisplayTwoBar(context, std::make_unique<ValueBarLayer>(context.theme, barMode, item, mono), barMode)
{
}

DisplayTwoBar::DisplayTwoBar(const GuiContext& context, std::unique_ptr<ValueBarLayer> layer, uint8_t barMode)
    : DisplayWidget(context, layer.get()), layer_(std::move(layer)), regions_(context.regions), barMode_(barMode)
{
    attachToRegion(context.region(RegionId::readout));
    regionWidthChanged();
}

DisplayTwoBar::~DisplayTwoBar() = default;

void DisplayTwoBar::regionWidthChanged()
{
    if (region() != nullptr)
        layer().setLineWidth(region()->layoutParam());
}

Size DisplayTwoBar::minimumSize() const
{
    const int32_t unit = regions_ != nullptr ? regions_->measures().u7 : 0;
    return Size {unit, unit};
}

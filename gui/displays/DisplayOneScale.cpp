#include "gui/displays/DisplayOneScale.h"

#include "params/ItemKinds.h"
#include "params/MeterReadout.h"

namespace {

const LevelScale* readoutRange(SettingsItem* item)
{
    auto* readout = dynamic_cast<MeterReadout*>(item);
    return readout != nullptr ? &readout->scale() : nullptr;
}

} // namespace

DisplayOneScale::DisplayOneScale(const GuiContext& context, SettingsItem* item, SettingsItem* secondItem,
                                 uint8_t axis, int16_t styleValue)
    : DbScale(context, item, secondItem, axis, styleValue, readoutRange(item), &isDisplayOneItem),
      secondItem_(secondItem)
{
}

bool DisplayOneScale::isItemActive() const
{
    if (!DbScale::isItemActive())
        return false;
    auto* readout = dynamic_cast<const MeterReadout*>(secondItem_);
    return readout == nullptr || !readout->hasStatusText();
}

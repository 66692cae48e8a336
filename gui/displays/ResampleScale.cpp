#include "gui/displays/ResampleScale.h"

#include "params/ItemKinds.h"
#include "settings/ResampleItem.h"

ResampleScale::ResampleScale(const GuiContext& context, SettingsItem* item, SettingsItem* secondItem,
                             uint8_t axis, int16_t styleValue)
    : DbScale(context, item, secondItem, axis, styleValue,
              styleValue == 0 ? &LevelScale::resamplerFirst() : &LevelScale::resamplerSecond(), &isResampleItem)
{
}

bool ResampleScale::isItemActive() const
{
    auto* resample = dynamic_cast<const ResampleItem*>(renderer()->item());
    if (resample == nullptr || !resample->enabled() || !resample->isResampling())
        return false;
    if (static_cast<const ScaleLabelLayer*>(renderer())->styleValue() == 0)
        return !resample->isActive();
    return !(resample->disabledByBypass() && resample->bypassActive());
}

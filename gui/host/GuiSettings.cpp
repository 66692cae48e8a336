#include "gui/host/GuiSettings.h"

#include "params/Int64Item.h"
#include "params/ItemHost.h"
#include "params/NumericItem.h"
#include "params/SettingsItem.h"

bool GuiSettings::readFloat(int32_t id, FloatSetting& out) const
{
    if (model_ == nullptr)
        return false;
    NumericItem* item = model_->floatItemById(id);
    if (item == nullptr)
        return false;
    out.current = item->valueByKind(KIND_CURRENT);
    out.defaultValue = item->valueByKind(KIND_FACTORY_DEFAULT);
    out.minimum = item->rangeMin();
    out.maximum = item->rangeMax();
    return true;
}

bool GuiSettings::readInt(int32_t id, int64_t& out) const
{
    if (model_ == nullptr)
        return false;
    if (Int64Item* integer = model_->intItemById(id)) {
        out = integer->currentValue();
        return true;
    }
    if (NumericItem* numeric = model_->floatItemById(id)) {
        out = static_cast<int64_t>(numeric->valueByKind(KIND_CURRENT));
        return true;
    }
    // A choice or a switch answers its current value too.
    SettingsItem* item = model_->itemById(id);
    if (item == nullptr)
        return false;
    out = item->currentValue();
    return true;
}

bool GuiSettings::writeInt(int32_t id, int64_t value) const
{
    if (model_ == nullptr)
        return false;
    SettingsItem* item = model_->itemById(id);
    if (item == nullptr)
        return false;
    if (auto* numeric = dynamic_cast<NumericItem*>(item))
        return numeric->setValue(static_cast<float>(value));
    return item->setIntValue(value);
}

bool GuiSettings::writeFloat(int32_t id, float value) const
{
    if (model_ == nullptr)
        return false;
    NumericItem* item = model_->floatItemById(id);
    return item != nullptr && item->setValue(value);
}

bool GuiSettings::commitInt(int32_t id, int64_t value) const
{
    return model_ != nullptr && model_->setItemFromWindow(id, value);
}

void GuiSettings::updateParset() const
{
    if (model_ != nullptr)
        model_->updateParset();
}

bool GuiSettings::readPlausibleFloat(int32_t id, float& out) const
{
    FloatSetting s;
    if (!readFloat(id, s))
        return false;
    out = (s.current < 0.5f * s.minimum || s.current > 2.0f * s.maximum) ? s.defaultValue : s.current;
    return true;
}

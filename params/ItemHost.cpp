#include "params/ItemHost.h"

#include "params/Int64Item.h"
#include "params/NumericItem.h"
#include "params/TextValueItem.h"
#include "params/ValueItem.h"

Int64Item* ItemHost::intItemById(int32_t id)
{
    return dynamic_cast<Int64Item*>(itemById(id));
}

NumericItem* ItemHost::floatItemById(int32_t id)
{
    return dynamic_cast<NumericItem*>(itemById(id));
}

TextValueItem* ItemHost::listItemById(int32_t id)
{
    return dynamic_cast<TextValueItem*>(itemById(id));
}

const std::vector<SettingsItem*>& ItemHost::smallWarnings() const
{
    static const std::vector<SettingsItem*> none;
    return none;
}

const std::vector<SettingsItem*>& ItemHost::notices() const
{
    static const std::vector<SettingsItem*> none;
    return none;
}

namespace {

template <class T>
bool chooseFromWindow(SettingsItem* item, int64_t value)
{
    auto* valueItem = dynamic_cast<ValueItem<T>*>(item);
    return valueItem != nullptr && valueItem->activateChoice(static_cast<T>(value));
}

} // namespace

bool ItemHost::setItemFromWindow(int32_t id, int64_t value)
{
    SettingsItem* item = itemById(id);
    if (item == nullptr)
        return false;
    return chooseFromWindow<float>(item, value) || chooseFromWindow<bool>(item, value) || chooseFromWindow<long long>(item, value)
           || chooseFromWindow<int32_t>(item, value);
}

#include "gui/toolkit/KindItemBinding.h"

KindItemBinding::KindItemBinding(KindTest test, SettingsItem* item, BoundWidget* widget, SettingsItem* secondItem)
    : ItemBinding(item, widget, secondItem), test_(test)
{
}

SettingsItem* KindItemBinding::item() const
{
    SettingsItem* bound = boundItem();
    return test_ != nullptr && test_(nullptr, bound) ? bound : nullptr;
}

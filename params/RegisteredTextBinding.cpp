#include "params/RegisteredTextBinding.h"

#include "params/SettingsItem.h"
#include "params/TextValueItem.h"
#include "params/ValueItem.h"

RegisteredTextBinding::RegisteredTextBinding(TextValueItem* item, BoundWidget* widget, SettingsItem* secondItem)
    : ItemBinding(item, widget, secondItem), text_(item)
{
}

bool RegisteredTextBinding::registered() const
{
    if (text_ == nullptr || text_->model() == nullptr)
        return false;
    return text_->model()->itemById(text_->id()) == text_;
}

SettingsItem* RegisteredTextBinding::item() const
{
    return registered() ? text_ : nullptr;
}

TextValueItem* RegisteredTextBinding::textItem() const
{
    return registered() ? text_ : nullptr;
}

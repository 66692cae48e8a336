#include "params/TextItemBinding.h"

#include "params/SettingsItem.h"
#include "params/TextValueItem.h"
#include "params/ValueItem.h"

TextItemBinding::TextItemBinding(TextValueItem* item, BoundWidget* widget, SettingsItem* secondItem)
    : ItemBinding(item, widget, secondItem), text_(item)
{
}

bool TextItemBinding::registered() const
{
    if (text_ == nullptr || text_->model() == nullptr)
        return false;
    return text_->model()->itemById(text_->id()) == text_;
}

SettingsItem* TextItemBinding::item() const
{
    return registered() ? text_ : nullptr;
}

TextValueItem* TextItemBinding::textItem() const
{
    return registered() ? text_ : nullptr;
}

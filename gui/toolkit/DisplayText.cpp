#include "gui/toolkit/DisplayText.h"

#include "params/ItemBinding.h"
#include "params/SettingsItem.h"

#include <cstring>

DisplayText::DisplayText(const GuiContext& context, int32_t fontIndex, int32_t mode)
    : TextLabel(context, fontIndex, std::vector<int32_t> {}, mode, true, 0, -1)
{
}

DisplayText::~DisplayText()
{
    binding_.reset();
}

void DisplayText::bindItem(SettingsItem* item)
{
    if (binding_ || item == nullptr)
        return;
    item_ = item;
    binding_ = std::make_unique<ItemBinding>(item, this);
    binding_->refresh();
}

void DisplayText::update()
{
    if (item_ == nullptr)
        return;
    const char* caption = item_->labelPart(0, 0);
    setText(caption != nullptr ? std::string(caption) : std::string());
}

void DisplayText::childrenChanged()
{
    if (item_ != nullptr)
        setState(2, 0, !item_->effectiveEnabled());
}

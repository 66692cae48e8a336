#include "gui/editors/ItemWatch.h"

#include "params/ItemBinding.h"

ItemWatch::ItemWatch(SettingsItem* item, std::function<void()> onValue, std::function<void()> onState)
    : item_(item), onValue_(std::move(onValue)), onState_(std::move(onState))
{
    if (item_ != nullptr)
        binding_ = std::make_unique<ItemBinding>(item_, this);
}

ItemWatch::~ItemWatch()
{
    binding_.reset();
}

void ItemWatch::update()
{
    if (onValue_)
        onValue_();
}

void ItemWatch::childrenChanged()
{
    if (onState_)
        onState_();
}

#include "settings/PageContext.h"

#include "params/SettingsItem.h"
#include "params/TextValueItem.h"
#include "settings/ItemStates.h"
#include "settings/SettingsTree.h"

PageContext::PageContext(SettingsTree& tree, PageEnvironment& env, PagePass pass, WalkFrame& frame)
    : tree_(tree), env_(env), pass_(pass), frame_(frame)
{
}

int32_t PageContext::grantedLevel() const
{
    return frame_.grantedLevel;
}

const ShortItemLabels& PageContext::groupLabels() const
{
    return frame_.groupLabels;
}

SettingsItem* PageContext::find(int32_t id) const
{
    return tree_.itemById(id);
}

bool PageContext::on(int32_t id) const
{
    // A rule may name an item that this tree does not hold: it is not on.
    const SettingsItem* item = find(id);
    return item != nullptr && item->isEnabledAndOn();
}

bool PageContext::enabledOff(int32_t id) const
{
    return isEnabledAndOff(find(id));
}

int32_t PageContext::value(int32_t id) const
{
    return SettingsItem::currentInt(find(id));
}

float PageContext::floatValue(int32_t id) const
{
    return SettingsItem::currentFloat(find(id));
}

bool PageContext::takeForce(int32_t id) const
{
    SettingsItem* item = find(id);
    return item != nullptr && item->takeSlotFlag(SlotFlags::kForce) != 0;
}

void PageContext::setInt(int32_t id, int64_t v) const
{
    if (SettingsItem* item = find(id))
        item->setIntValue(v);
}

void PageContext::setText(int32_t id, const std::string& text) const
{
    if (auto* item = dynamic_cast<TextValueItem*>(find(id)))
        item->setValue(text);
}

void PageContext::visible(int32_t id, bool on) const
{
    if (SettingsItem* item = find(id))
        item->withVisible(on);
}

int32_t PageContext::itemValue() const
{
    return SettingsItem::currentInt(item_);
}

bool PageContext::takeItemForce() const
{
    return item_ != nullptr && item_->takeSlotFlag(SlotFlags::kForce) != 0;
}

void PageContext::itemVisible(bool on) const
{
    if (item_ != nullptr)
        item_->withVisible(on);
}

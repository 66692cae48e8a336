#include "params/SubLevelItem.h"

#include "params/WidgetKind.h"

SubLevelItem::SubLevelItem(ItemHost* owner, ItemData* textSlots, int32_t id, int32_t level, const char* groupTitle,
                           const LabelPair& groupLabels, const ItemLabels& labels)
    : SettingsItem(owner, textSlots, id, TYPE_SUBLEVEL, labels), isGroup_(groupTitle != nullptr),
      groupTitle_(groupTitle), sectionRecord_(groupLabels), nestingLevel_(level)
{
}

void SubLevelItem::applySlotFlags(int32_t requiredLevel, int32_t level, int32_t mask, const int32_t* viewMasks,
                                  const int32_t* activeMasks)
{
    SettingsItem::applySlotFlags(requiredLevel, level, mask, viewMasks, activeMasks);
    if (activeMasks == nullptr)
        return;
    controlEnabledIn_.setFromMasks(activeMasks, mask, [this](int n) { markControlChanged(n); });
}

bool SubLevelItem::isHighlightedInSlot(int slot) const
{
    return slot < 0 || controlEnabledIn_.get(slot) != 0;
}

void SubLevelItem::markControlChanged(int slot)
{
    controlChanged_.markBySlotRule(slot, true);
    queueUpdate();
}

uint8_t SubLevelItem::slotFlag(int32_t selector, int slot) const
{
    if (selector == 0)
        return controlEnabledIn_.get(slot);
    return SettingsItem::slotFlag(selector, slot);
}

#include "params/CopyItem.h"

#include "params/WidgetKind.h"

CopyItem::CopyItem(ItemHost* model, ItemData* itemData, int32_t id, uint8_t firstLayoutFlag, uint8_t secondLayoutFlag,
                   int32_t firstLayoutNumber, int32_t secondLayoutNumber, int32_t fourthLayoutNumber)
    : SettingsItem(model, itemData, id, TYPE_COPY, ItemLabels("|"))
{
    setLayoutFlag(0, firstLayoutFlag);
    setLayoutFlag(1, secondLayoutFlag);
    setDisplayWidth(firstLayoutNumber);
    setDisplayHeight(secondLayoutNumber);
    setFourthLayoutNumber(fourthLayoutNumber);
}

void CopyItem::applySlotFlags(int32_t requiredLevel, int32_t level, int32_t mask, const int32_t* viewMasks,
                              const int32_t* activeMasks)
{
    SettingsItem::applySlotFlags(requiredLevel, level, mask, viewMasks, activeMasks);
    if (activeMasks == nullptr)
        return;
    enabledIn_.setFromMasks(activeMasks, mask, [this](int i) {
        if (active_)
            markControlChanged(i);
    });
}

bool CopyItem::isHighlightedInSlot(int slot) const
{
    // The copy button's test is the button item's, on its own flags, as the copy item's account
    // gives it: that test also asks that the item takes input, which the GUI override file can
    // take away (a blocked copy button does nothing, as a blocked button does).
    return active_ && overrideEditable() && (slot < 0 || enabledIn_.get(slot) != 0);
}

SettingsItem* CopyItem::setHighlighted(bool on)
{
    if (on == active_)
        return this;
    active_ = on;
    markControlChanged(30);
    return this;
}

void CopyItem::markControlChanged(int slot)
{
    marks_.markBySlotRule(slot, true);
    queueUpdate();
}

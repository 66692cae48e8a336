#include "params/FloatArrayItem.h"

#include "params/LabelFormat.h"
#include "params/WidgetKind.h"

FloatArrayItem::FloatArrayItem(ItemHost* owner, ItemData* textSlots, int32_t id, int32_t widgetKind,
                               const SettingsKey& keys, const LabelPair& groupLabels, const LabelPair& extraLabels,
                               const ItemLabels& labels)
    : ValueItem<FloatTable*>(owner, textSlots, id, widgetKind, labels, keys, groupLabels, extraLabels)
{
    storeAll(&table_);
}

bool FloatArrayItem::setPoint(int32_t index, float value, bool notify, bool requestUpdate)
{
    if (index < 0 || index >= FloatTable::kSize)
        return false;
    const bool wasShown = isShownInSlot(-1);
    const bool wasVisible = effectiveVisible();
    FloatTable* t = current();
    if (t->values[index] == value)
        return false;
    ++t->changeCount;
    t->values[index] = value;
    if (notify) {
        markDirty(-1, true);
        updateEffectiveState(wasShown, wasVisible);
        if (requestUpdate && model() != nullptr)
            model()->setParsetUpdatePending();
    }
    return true;
}

char* FloatArrayItem::labelWithValue(int slot, int n, FloatTable* const& value)
{
    (void)value;
    if (n < 0 || n >= displayLabelCount())
        return nullptr;
    char* buf = textSlot(slot);
    LabelFormat::copy(buf, ItemData::kSlotSize, displayLabel(n), LabelPair::kTextSize - 1);
    return buf;
}

bool FloatArrayItem::kindMatches() const
{
    return widgetKind() == TYPE_PEQ;
}

FloatTable* FloatArrayItem::valueForText(int slot, const char* text)
{
    (void)slot;
    (void)text;
    return current();
}

FloatTable* FloatArrayItem::valueFromBarPosition(int slot, float position)
{
    (void)slot;
    (void)position;
    return current();
}

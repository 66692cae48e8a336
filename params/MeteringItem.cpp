#include "params/MeteringItem.h"

#include "params/StateWords.h"
#include "params/WidgetKind.h"

MeteringItem::MeteringItem(ItemHost* model, ItemData* itemData, int32_t id, int32_t range, int32_t firstScale,
                           int32_t secondScale, int32_t thirdScale, uint8_t barFlag)
    : SettingsItem(model, itemData, id, TYPE_DISPLAYDBS, ItemLabels("|")),
      scale_(LevelScale::make(1, range, firstScale, secondScale, thirdScale)), barFlag_(barFlag)
{
    setDisplayWidth(0);
    setLayoutValue(7);
}

char* MeteringItem::labelText(int slot, int n)
{
    // The caption has one label, label 0: every other number has no text. The read-out items'
    // descriptions differ on the numbers below 0 (one gives them the caption too); this follows
    // the one that gives the caption to label 0 alone, as the two-channel meter does, and no
    // caller asks a number below 0.
    if (n != 0)
        return nullptr;
    return writeSlot(slot, "Metering");
}

void MeteringItem::exportValue(StateWords& out)
{
    out.putInt32(scale_.labelKind);
    out.putInt32(scale_.span);
    out.putInt32(scale_.start);
    out.putInt32(scale_.labelStep);
    out.putInt32(scale_.valueA);
}

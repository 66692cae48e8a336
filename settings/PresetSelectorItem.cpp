#include "settings/PresetSelectorItem.h"

PresetSelectorItem::PresetSelectorItem(ItemHost* model, ItemData* itemData, const char* initialText)
    : PresetListItem(model, itemData, initialText)
{
    // The list-item base leaves the highlight flag off, as a text read-out's control never takes
    // input; the selector's control is live slot by slot, so a change of a slot's permission
    // marks it for that slot.
    controlEnabled_ = true;
}

#include "params/LinkItem.h"

#include "params/StateWords.h"
#include "params/WidgetKind.h"

LinkItem::LinkItem(ItemHost* owner, ItemData* textSlots, int32_t id, const char* target, bool upload,
                   const ItemLabels& labels)
    : SettingsItem(owner, textSlots, id, TYPE_LINK, labels), target_(target != nullptr ? target : ""), upload_(upload)
{
}

void LinkItem::exportValue(StateWords& out)
{
    // The whole target goes out, not cut to the texts' usual 8,192 characters; only a target
    // beyond what the 16-bit length word holds is cut there (the system's have 32 characters).
    out.putText(target_.c_str(), 0xFFFF);
    // The direction follows the target, one word: the reader of the entries learns from it
    // whether the address takes a preset in or gives one out.
    out.putByte(upload_ ? 1 : 0);
}

#include "params/LinkItem.h"

#include "params/StateWords.h"
#include "params/WidgetKind.h"

LinkItem::LinkItem(ItemHost* owner, ItemData* textSlots, int32_t id, const char* target, bool upload,
                   const ItemLabels& labels)
    : SettingsItem(owner, textSlots, id, TYPE_LINK, labels), target_(target != nullptr ? target : ""), upload_(upload)
{
}

void LinkItem::exportInfo(StateWords& out)
{
    // A length word has 16 bits: a longer target is cut there (the system's have 32 characters).
    out.putText(target_.c_str(), 0xFFFF);
    out.putByte(upload_ ? 1 : 0);
}

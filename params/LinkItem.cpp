#include "params/LinkItem.h"

#include "params/StateWords.h"
#include "params/WidgetKind.h"

LinkItem::LinkItem(ItemHost* owner, ItemData* textSlots, int32_t id, const char* target, uint8_t linkFlag,
                   const ItemLabels& labels)
    : SettingsItem(owner, textSlots, id, TYPE_LINK, labels), target_(target != nullptr ? target : ""),
      linkFlag_(linkFlag)
{
}

void LinkItem::exportValue(StateWords& out)
{
    // The whole target goes out, not cut to the texts' usual 8,192 characters.
    // Mend of a fault: a target beyond what the 16-bit length word holds is cut at 65,535 bytes.
    // Written whole after a length word of only n's low 16 bits, its words would be taken by a
    // reader for the entries after it, and every entry that follows would be misread. (The
    // system's targets have about 32 characters.)
    out.putText(target_.c_str(), 0xFFFF);
    // The flag follows the target, its byte as it was given, one word.
    out.putByte(linkFlag_);
}

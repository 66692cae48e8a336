#include "params/ErrorTextItem.h"

#include "params/StateWords.h"
#include "params/WidgetKind.h"

#include <cstring>

ErrorTextItem::ErrorTextItem(ItemHost* model, ItemData* itemData, int32_t id)
    : SettingsItem(model, itemData, id, TYPE_ZORVIKKOEKERROR, ItemLabels("|"))
{
}

void ErrorTextItem::addMessage(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return;
    for (ErrorTextEntry& e : entries_) {
        if (std::strncmp(e.text, text, ErrorTextEntry::kTextLength) == 0) {
            ++e.count;
            markDirty(-1, true);
            return;
        }
    }
    for (ErrorTextEntry& e : entries_) {
        if (e.count == 0) {
            e.count = 1;
            e.flags = 0;
            // A text of 256 characters fills the field without a terminator.
            std::memset(e.text, 0, sizeof e.text);
            std::memcpy(e.text, text, strnlen(text, ErrorTextEntry::kTextLength));
            markDirty(-1, true);
            return;
        }
    }
}

int32_t ErrorTextItem::handleCommand(ViewContext& requester, const int32_t* words, int32_t count, ViewContext& outcome)
{
    (void)requester;
    (void)outcome;
    if (words == nullptr)
        return 0;
    bool any = false;
    for (int32_t w = 1; w <= count; ++w) {
        const int32_t which = words[w];
        bool cleared = false;
        if (which == -1) {
            for (ErrorTextEntry& e : entries_)
                if (e.count != 0) {
                    e.count = 0;
                    cleared = true;
                }
        } else if (which >= 0 && which < kEntries && entries_[static_cast<std::size_t>(which)].count != 0) {
            entries_[static_cast<std::size_t>(which)].count = 0;
            cleared = true;
        }
        if (cleared) {
            markDirty(-1, true);
            any = true;
        }
    }
    return any ? 1 : 0;
}

void ErrorTextItem::exportState(ViewContext& view, ViewContext& exportContext, StateWords& out)
{
    // Written on every call: no change test, so neither context decides anything.
    (void)view;
    (void)exportContext;
    for (int i = 0; i < kEntries; ++i) {
        const ErrorTextEntry& e = entries_[static_cast<std::size_t>(i)];
        out.putWord(static_cast<uint32_t>(i));
        out.putWord(0);
        out.putInt32(e.count);
        if (e.count >= 1)
            out.putText(e.text, ErrorTextEntry::kTextLength);
    }
}

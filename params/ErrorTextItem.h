#pragma once

#include "params/ErrorTextEntry.h"
#include "params/SettingsItem.h"

#include <array>

// The list of distinct error and warning texts shown in this run (TYPE_ZORVIKKOEKERROR), each
// with a repeat count, for the error list of the GUI.
class ErrorTextItem : public SettingsItem {
public:
    // Number of entries.
    static constexpr int kEntries = 64;

    // An item with the label "|" and all entries free.
    ErrorTextItem(ItemHost* model, ItemData* itemData, int32_t id);

    // Counts a text: an entry with the same first 256 characters counts once more, else the
    // first free entry takes it; with no entry free the text is dropped. Empty texts are ignored.
    void addMessage(const char* text);
    // The entries and the selected entry (-1).
    const std::array<ErrorTextEntry, kEntries>& entries() const { return entries_; }
    int32_t selectedEntry() const { return selectedEntry_; }

    // Clears entries: each of words 1 .. count names an entry (0..63) or all (-1); the result
    // is 1 when any entry was cleared.
    int32_t handleCommand(ViewContext& requester, const int32_t* words, int32_t count, ViewContext& outcome) override;
    // Every entry, on every call: its number, a zero word, its count and, when used, its text.
    void exportState(ViewContext& view, ViewContext& exportContext, StateWords& out) override;

private:
    std::array<ErrorTextEntry, kEntries> entries_;
    int32_t selectedEntry_ = -1;
};

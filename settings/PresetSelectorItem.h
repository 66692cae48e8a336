#pragma once

#include "settings/PresetListItem.h"

#include <array>
#include <cstdint>

// The presets list as the presets page builds it (ID_ENUMACTION_PRESETPELRO, TYPE_PRESETS): the
// presets-list item with the selector's own fields and with its highlight flag switched on, so
// that its control takes the user's picks in every slot that shows the page.
class PresetSelectorItem : public PresetListItem {
public:
    // Builds the list with the catalogue's name text as its initial text (cut to 64 characters);
    // the selector's own fields start cleared.
    PresetSelectorItem(ItemHost* model, ItemData* itemData, const char* initialText);

    // The selector's own fields, as construction leaves them (all 0). Nothing in the program
    // writes them after construction: the list's state lives in the catalogue and in the
    // per-slot marks of the base.
    const std::array<uint64_t, 3>& wideWords() const { return wideWords_; }
    uint32_t word() const { return word_; }
    uint16_t halfWord() const { return halfWord_; }
    uint8_t byte() const { return byte_; }

private:
    std::array<uint64_t, 3> wideWords_{};
    uint32_t word_ = 0;
    uint16_t halfWord_ = 0;
    uint8_t byte_ = 0;
};

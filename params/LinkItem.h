#pragma once

#include "params/SettingsItem.h"

#include <cstdint>
#include <string>

// An address for moving a preset into or out of the system (widget kind TYPE_LINK): a target
// relative to the web interface ("upload/preset/10384/", "download/preset/10384/preset.kps")
// and its link flag (1 for the upload link that loads a preset in). It holds no value and is not
// saved; the target leaves the item only through its trait export.
class LinkItem : public SettingsItem {
public:
    // target is copied (null reads as empty); linkFlag is kept as given (0 to 255).
    // The page builder's form of a link row also carries an integer before the target; it has
    // no effect on the item, so the constructor does not take it.
    LinkItem(ItemHost* owner, ItemData* textSlots, int32_t id, const char* target, uint8_t linkFlag,
             const ItemLabels& labels);

    const std::string& target() const { return target_; }
    uint8_t linkFlag() const { return linkFlag_; }

    // Appends the target (length word, then two characters per word) and the link flag's byte as
    // one word.
    void exportValue(StateWords& out) override;

private:
    std::string target_;
    uint8_t linkFlag_;
};

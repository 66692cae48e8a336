#pragma once

#include "params/SettingsItem.h"

#include <cstdint>
#include <string>

// An address for moving a preset into or out of the system (widget kind TYPE_LINK): a target
// relative to the web interface ("upload/preset/10384/", "download/preset/10384/preset.kps")
// and whether it loads a preset in (upload) or saves one out. It holds no value and is not
// saved; the target leaves the item only through its trait export.
class LinkItem : public SettingsItem {
public:
    // target is copied (null reads as empty).
    LinkItem(ItemHost* owner, ItemData* textSlots, int32_t id, const char* target, bool upload,
             const ItemLabels& labels);

    const std::string& target() const { return target_; }
    bool upload() const { return upload_; }

    // Appends the target (length word, then two characters per word) and the upload flag.
    void exportValue(StateWords& out) override;

private:
    std::string target_;
    bool upload_;
};

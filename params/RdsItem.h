#pragma once

#include "params/SettingsItem.h"

#include <cstdint>

// The display item behind the RDS read-out (TYPE_RDS): a display mode and three texts. The
// read-out takes new texts only in mode 2. This edition encodes no RDS of its own, so the item has
// no texts: all three are null and the read-out shows its placeholders. The accessors stay
// virtual for an item that does carry texts.
class RdsItem : public SettingsItem {
public:
    // mode: the display mode, kept as given.
    RdsItem(ItemHost* model, ItemData* itemData, int32_t id, int32_t mode, const ItemLabels& labels);

    virtual int32_t displayMode() const { return mode_; }
    // The header, footer and body texts; null: none (in this edition always).
    virtual const char* headerText() const { return nullptr; }
    virtual const char* footerText() const { return nullptr; }
    virtual const char* bodyText() const { return nullptr; }

private:
    int32_t mode_;
};

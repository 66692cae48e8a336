#pragma once

#include "gui/displays/DbScale.h"

// The scale of a one-value meter group (TYPE_DISPLAYONE): the item's own meter scale. It counts
// as inactive while the meter shows a status text in place of a value.
class DisplayOneScale : public DbScale {
public:
    DisplayOneScale(const GuiContext& context, SettingsItem* item, SettingsItem* secondItem, uint8_t axis,
                    int16_t styleValue);

    bool isItemActive() const override;

private:
    SettingsItem* secondItem_;
};

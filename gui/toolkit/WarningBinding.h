#pragma once

#include "params/ItemBinding.h"

class WarningItem;

// The binding of the widgets that show a warning (the one-line warning and the warning notice):
// it answers only for warning items (TYPE_WARNING and TYPE_WARNINGMINI), so such a widget never
// reads another kind of item as a warning.
class WarningBinding : public ItemBinding {
public:
    WarningBinding(SettingsItem* item, BoundWidget* widget);

    // The bound item while it is a warning item, else null.
    SettingsItem* item() const override;
    // The bound warning itself under the same test, else null.
    WarningItem* warningItem() const;
};

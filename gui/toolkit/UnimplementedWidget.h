#pragma once

#include "gui/toolkit/TextLabel.h"

#include <memory>

class ItemBinding;
class SettingsItem;

// The placeholder of a settings item whose widget kind has no widget yet: the label
// "<Unimplemented widget #<identifier>: <caption>>" (the kind's name when the item has no
// caption), bound to the item so it shows and hides with it and greys out while it is disabled.
class UnimplementedWidget : public TextLabel {
public:
    UnimplementedWidget(const GuiContext& context, SettingsItem* item);
    ~UnimplementedWidget() override;

    // The placeholder text of an item.
    static std::string placeholderText(SettingsItem* item);
    SettingsItem* item() const { return item_; }
    void childrenChanged() override;

private:
    SettingsItem* item_;
    std::unique_ptr<ItemBinding> binding_;
};

// The name of a widget kind ("TYPE_BOOL" ...), "UNKNOWN" outside 0 .. 53.
const char* widgetKindName(int kind);

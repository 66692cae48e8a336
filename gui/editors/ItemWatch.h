#pragma once

#include "params/BoundWidget.h"

#include <functional>
#include <memory>

class ItemBinding;
class SettingsItem;

// Follows a settings item for a widget that must not take the item's visibility or enabled
// state as its own (a preset row follows the active-preset items): the item's
// value news run onValue, its enabled-state news run onState. It binds on construction and
// unbinds when it dies, so the item never calls a widget that is gone. GUI thread only.
class ItemWatch : public BoundWidget {
public:
    ItemWatch(SettingsItem* item, std::function<void()> onValue, std::function<void()> onState);
    ~ItemWatch() override;
    ItemWatch(const ItemWatch&) = delete;
    ItemWatch& operator=(const ItemWatch&) = delete;

    SettingsItem* item() const { return item_; }

    void setHidden(bool hidden) override { (void)hidden; }
    void setEnabled(bool enabled) override { (void)enabled; }
    void update() override;
    void childrenChanged() override;

private:
    SettingsItem* item_;
    std::function<void()> onValue_;
    std::function<void()> onState_;
    std::unique_ptr<ItemBinding> binding_;
};

#pragma once

#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/WidgetOptions.h"

#include <array>
#include <functional>
#include <memory>

class SettingsItem;
class Widget;

// Makes the widget of a settings item of one widget kind (null: no widget).
using WidgetMaker =
    std::function<std::unique_ptr<Widget>(const GuiContext& context, SettingsItem* item, WidgetPlacement& placement,
                                          WidgetOptions& options)>;

// The widget classes of the item kinds that the control and display modules provide: each module
// registers its makers at start; the screen's factory shows a placeholder for every kind that has
// none. GUI thread only (registration happens before the first screen is built).
class WidgetMakers {
public:
    static constexpr int kKindCount = 54;

    // The program's table.
    static WidgetMakers& process();

    void set(int kind, WidgetMaker maker);
    // The maker of a kind, or null.
    const WidgetMaker* find(int kind) const;
    void clear();

private:
    std::array<WidgetMaker, kKindCount> makers_;
};

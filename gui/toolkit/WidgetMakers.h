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
    // The "Don't show this warning again" box of a warning notice: the notice stands in this
    // module, the box is a check box of the control module, which registers its maker here (the
    // item is the warning, the options the glyphs of the box's two state icons). Null while none
    // is registered: the notice then has no such box.
    void setWarningOptOut(WidgetMaker maker);
    const WidgetMaker* warningOptOut() const;
    // Forgets every maker, the warning's box too.
    void clear();

private:
    std::array<WidgetMaker, kKindCount> makers_;
    WidgetMaker warningOptOut_;
};

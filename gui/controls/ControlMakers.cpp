#include "gui/controls/ControlMakers.h"

#include "gui/controls/CheckBoxControl.h"
#include "gui/controls/ToggleControl.h"
#include "gui/toolkit/WidgetMakers.h"
#include "params/PopupButtonItem.h"
#include "params/WidgetKind.h"

void registerControls(WidgetMakers& makers)
{
    makers.set(TYPE_BOOL, [](const GuiContext& context, SettingsItem* item, WidgetPlacement& placement,
                             WidgetOptions& options) -> std::unique_ptr<Widget> {
        auto* button = dynamic_cast<PopupButtonItem*>(item);
        const int32_t look = button != nullptr ? button->style() : 0;
        if (look == 2)
            return std::make_unique<ToggleControl>(context, item, placement);
        return std::make_unique<CheckBoxControl>(context, item, placement, options);
    });
}

#include "gui/controls/ControlMakers.h"

#include "gui/controls/CheckBoxControl.h"
#include "gui/controls/EnumActionButton.h"
#include "gui/controls/EnumDropDown.h"
#include "gui/controls/EnumListDropDown.h"
#include "gui/controls/ToggleControl.h"
#include "gui/toolkit/WidgetMakers.h"
#include "params/EnumItem.h"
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

    // Enumerated settings: a grouped list for the items shown as lists, the icon button in icon
    // mode, else the drop-down that shows the current option; actions get the caption button.
    makers.set(TYPE_ENUM, [](const GuiContext& context, SettingsItem* item, WidgetPlacement& placement,
                             WidgetOptions& options) -> std::unique_ptr<Widget> {
        auto* choice = dynamic_cast<EnumItem*>(item);
        if (choice != nullptr && choice->showAsList())
            return std::make_unique<EnumListDropDown>(context, item, placement);
        if (options.hasIcon != 0)
            return std::make_unique<EnumActionButton>(context, item, placement, options.iconFace, options.iconCode);
        return std::make_unique<EnumDropDown>(context, item, placement);
    });
    makers.set(TYPE_ENUMACTION, [](const GuiContext& context, SettingsItem* item, WidgetPlacement& placement,
                                   WidgetOptions& options) -> std::unique_ptr<Widget> {
        if (options.hasIcon != 0)
            return std::make_unique<EnumActionButton>(context, item, placement, options.iconFace, options.iconCode);
        return std::make_unique<EnumActionButton>(context, item, placement);
    });
    makers.set(TYPE_ENUMACTION2, [](const GuiContext& context, SettingsItem* item, WidgetPlacement& placement,
                                    WidgetOptions& options) -> std::unique_ptr<Widget> {
        (void)options;
        return std::make_unique<EnumDropDown>(context, item, placement);
    });
}

#pragma once

#include "gui/controls/OptionListView.h"
#include "gui/toolkit/EnumControlBase.h"
#include "gui/toolkit/WidgetOptions.h"

#include <memory>

class SettingsItem;

// The button of an enumerated action (the scope choosers of the presets page): a fixed face, the
// item's caption (the label up to its "|"), that opens the item's options below it. The face
// never changes with the value; a pick stores the value in the item, lets an action item run the
// chosen action, and closes. EnumIconButton is its icon form.
class EnumActionButton : public EnumControlBase<OptionListView::Router> {
public:
    EnumActionButton(const GuiContext& context, const WidgetPlacement& placement, SettingsItem* item);
    ~EnumActionButton() override;

protected:
    // Icon form, for EnumIconButton.
    EnumActionButton(const GuiContext& context, const WidgetPlacement& placement, SettingsItem* item, int32_t iconFace,
                     int32_t iconCode);

private:
    void attachList(const GuiContext& context, SettingsItem* item);

    std::unique_ptr<Widget> list_;
};

#pragma once

#include "gui/controls/OptionListView.h"
#include "gui/toolkit/EnumControlBase.h"
#include "gui/toolkit/WidgetOptions.h"

class SettingsItem;

// The button of an enumerated action (the scope choosers of the presets page) and of an
// enumerated setting shown in icon mode: a fixed face, the item's caption (the label up to its
// "|") or an icon, that opens the item's options below it. The face never changes with the
// value; a pick stores the value in the item, lets an action item run the chosen action, and
// closes. The button owns its option list and reaches it only through its option source.
class EnumActionButton : public EnumControlBase<OptionListView::Router> {
public:
    // Caption form: the item's short label, no icon.
    EnumActionButton(const GuiContext& context, const WidgetPlacement& placement, SettingsItem* item);
    // Icon form: the glyph iconCode of the font face iconFace (none for code point 0 or -1).
    EnumActionButton(const GuiContext& context, const WidgetPlacement& placement, SettingsItem* item, int32_t iconFace,
                     int32_t iconCode);
    // Deletes the option list, then the face.
    ~EnumActionButton() override;

private:
    void attachList(const GuiContext& context, SettingsItem* item);
};

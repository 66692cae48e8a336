#pragma once

#include "gui/controls/EnumChoiceList.h"

template <class OptionList>
class EnumDropDownOf;

// The option list of an enum drop-down: besides what every enum list does, it shows the current
// option's text in the drop-down's two value labels (the placeholder "-- nothing entered --"
// while that text is empty) and gives both labels the glyph room of its longest shown row.
class EnumDropDownList : public EnumChoiceList {
public:
    EnumDropDownList(const GuiContext& context, SettingsItem* item, EnumDropDownOf<EnumDropDownList>* owner,
                     SettingsItem* secondItem);

    void update() override;
    void onGlyphReserveChanged() override;

private:
    EnumDropDownOf<EnumDropDownList>* dropDown_;
};

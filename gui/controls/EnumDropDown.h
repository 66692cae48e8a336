#pragma once

#include "gui/controls/EnumDropDownList.h"
#include "gui/controls/EnumDropDownOf.h"

// The enum drop-down of TYPE_ENUM items shown neither as a grouped list nor as icons, and of
// every TYPE_ENUMACTION2 item: the box over the option list view of the item, which shows the
// current option's text in both value labels (the placeholder "-- nothing entered --" while
// that text is empty).
using EnumDropDown = EnumDropDownOf<EnumDropDownList>;
extern template class EnumDropDownOf<EnumDropDownList>;

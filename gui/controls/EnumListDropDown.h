#pragma once

#include "gui/controls/EnumDropDownOf.h"
#include "gui/controls/EnumOptionList.h"

// The enum drop-down of a setting whose options are shown as a grouped list (the sound-card
// device choices): the same box, header and behaviour as the enum drop-down, over a tree list
// of the options with their heading rows.
using EnumListDropDown = EnumDropDownOf<EnumOptionList>;
extern template class EnumDropDownOf<EnumOptionList>;

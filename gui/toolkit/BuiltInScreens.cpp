#include "gui/toolkit/BuiltInScreens.h"

// This program carries the text of its own edition's layout alone: the other five rows hold an
// empty text (what a layout holds is the layout maker's; we have none for those products), so the
// block is that one text, and the empty rows stand at its start and its end as the order of the
// rows puts them. A row with an empty text is a layout the program does not carry.
// What the layouts hold is the layout maker's choice, and the Rurez layout is this program's own:
// the Rurez page puts the encoder's server settings in two menus of its server section and the
// two data sets side by side, and carries no meter bar (the level meters stand on the pages of
// the inputs and outputs they measure).
const std::array<EmbeddedLayout, 6>& embeddedLayouts()
{
    // Built on the first call: the text's size is a constant of another source file.
    static const std::array<EmbeddedLayout, 6> table {{
        {"OBK_Front.json", 0, 0},
        {"ZoredUzuzori.json", 0, 0},
        {"Qe.json", 0, 0},
        {"Rurez.json", 0, kRurezScreenDescriptionSize},
        {"Darnu.json", kRurezScreenDescriptionSize, 0},
        {"Virivuzed.json", kRurezScreenDescriptionSize, 0},
    }};
    return table;
}

const char* embeddedLayoutBlock()
{
    return kRurezScreenDescription;
}

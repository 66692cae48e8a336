#pragma once

#include "gui/controls/TextEntryControl.h"
#include "gui/toolkit/BoxContainer.h"

class HexItem;

// The entry of a colour setting: the hexadecimal entry followed by a swatch that joins the
// theme's style for that colour, so its fill is the colour as the theme draws it and follows
// the setting whenever the theme takes it anew. A colour the theme has no style for gets a
// swatch without style and region.
class ColourHexEntry : public BoxContainer {
public:
    ColourHexEntry(const GuiContext& context, HexItem* item);
    ~ColourHexEntry() override;

    HexEntry& hexEntry() { return hex_; }
    Widget& swatch() { return swatch_; }

private:
    HexEntry hex_;
    Widget swatch_;
};

#pragma once

#include "gui/controls/TextEntryControl.h"
#include "gui/host/WidgetStyle.h"
#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/KindItemBinding.h"

class HexItem;

// The entry of a colour setting: the hexadecimal entry followed by a swatch filled with the
// colour the value stands for (opaque, 0xRRGGBB). The swatch follows every change of the value.
class ColourHexEntry : public BoxContainer {
public:
    ColourHexEntry(const GuiContext& context, HexItem* item);
    ~ColourHexEntry() override;

    HexEntry& hexEntry() { return hex_; }
    Widget& swatch() { return swatch_; }
    uint32_t swatchColour() const { return swatchColour_; }

    void update() override;

private:
    HexItem* item_;
    HexEntry hex_;
    Widget swatch_;
    WidgetStyle swatchStyle_;
    uint32_t swatchColour_ = 0;
    KindItemBinding binding_;
};

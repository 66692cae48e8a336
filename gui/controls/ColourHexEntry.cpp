#include "gui/controls/ColourHexEntry.h"

#include "params/HexItem.h"
#include "params/ItemKinds.h"

ColourHexEntry::ColourHexEntry(const GuiContext& context, HexItem* item)
    : BoxContainer(0), item_(item), hex_(context, item, true, true, nullptr), binding_(&isHexItem, item, this)
{
    attachToRegion(context.region(RegionId::gapSpaced));
    if (item->colourTarget() != nullptr) {
        swatch_.attachToRegion(context.region(RegionId::framedCell));
        swatch_.setStyle(&swatchStyle_);
    }
    setPacking(1);
    addChild(&hex_);
    addChild(&swatch_);
    binding_.refresh();
}

ColourHexEntry::~ColourHexEntry()
{
    removeAllChildren();
    // The swatch's style is a member declared after it and goes first: the swatch leaves it now.
    swatch_.clearStyle();
}

void ColourHexEntry::update()
{
    const uint32_t colour = 0xFF000000u | (static_cast<uint32_t>(item_->current()) & 0x00FFFFFFu);
    if (colour == swatchColour_)
        return;
    swatchColour_ = colour;
    swatchStyle_.setColour(colour, 0, 0, false);
}

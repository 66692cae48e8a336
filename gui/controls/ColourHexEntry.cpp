#include "gui/controls/ColourHexEntry.h"

#include "gui/host/ColourTheme.h"
#include "params/HexItem.h"

namespace {

// The theme's five colour settings (title bar, light accent, main accent, background, block)
// fill the theme's styles 6 to 10 in that order; the block's is the panel colour, the block
// laid over the background at its intensity.
constexpr int kFirstColourStyle = 6;
constexpr int kColourSettingCount = 5;

WidgetStyle* colourStyle(const GuiContext& context, const HexItem* item)
{
    if (context.theme == nullptr || item->colourTarget() == nullptr)
        return nullptr;
    for (int i = 0; i < kColourSettingCount; ++i)
        if (item->id() == ColourTheme::kSettingIds[i])
            return &context.theme->style(kFirstColourStyle + i);
    return nullptr;
}

} // namespace

ColourHexEntry::ColourHexEntry(const GuiContext& context, HexItem* item)
    : BoxContainer(0), hex_(context, item, true, true, nullptr)
{
    attachToRegion(context.region(RegionId::gapSpaced));
    if (WidgetStyle* style = colourStyle(context, item)) {
        swatch_.attachToRegion(context.region(RegionId::framedCell));
        swatch_.setStyle(style);
    }
    setPacking(1);
    addChild(&hex_);
    addChild(&swatch_);
}

ColourHexEntry::~ColourHexEntry()
{
    removeAllChildren();
}

#include "gui/toolkit/GuiContext.h"

#include "gui/host/ColourTheme.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/Screen.h"

LayoutRegion* GuiContext::region(int number) const
{
    if (regions == nullptr || number < 1 || number > RegionSet::kNumberedRegionCount)
        return nullptr;
    return &regions->region(static_cast<RegionId>(number - 1));
}

LayoutRegion* GuiContext::region(RegionId id) const
{
    return regions != nullptr ? &regions->region(id) : nullptr;
}

WidgetStyle* GuiContext::style(int number) const
{
    if (theme == nullptr)
        return nullptr;
    const int index = number == 0 ? 0 : number - 3;
    if (index < 0 || index >= ColourTheme::kStyleCount)
        return nullptr;
    return &theme->style(index);
}

WidgetStyle* GuiContext::themeStyle(WidgetStyle& (ColourTheme::*record)()) const
{
    return theme != nullptr ? &(theme->*record)() : nullptr;
}

FontFace* GuiContext::font(int index) const
{
    if (regions == nullptr || index < 0 || index >= RegionSet::kFaceCount)
        return nullptr;
    return regions->font(index);
}

Widget* GuiContext::popupOverlay() const
{
    return screen != nullptr ? screen->popupOverlay() : nullptr;
}

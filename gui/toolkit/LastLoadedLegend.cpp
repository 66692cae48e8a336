#include "gui/toolkit/LastLoadedLegend.h"

#include "settings/WindowTexts.h"

LastLoadedLegend::LastLoadedLegend(const GuiContext& context)
    : label_(context, 1, WindowTexts::text("Last loaded value"), LABEL_PLAIN, true, -1, -1)
{
    label_.setFreePlacement(true);
    label_.attachToRegion(context.region(47));
    label_.setStyle(context.style(GuiContext::kLegendStyle));
    label_.setPointerTransparent(true);
    label_.setSizePolicy(0, 0);
    label_.forceHide();
}

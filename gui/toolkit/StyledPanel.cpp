#include "gui/toolkit/StyledPanel.h"


StyledPanel::StyledPanel(LayoutRegion* region)
{
    attachToRegion(region);
    setPointerTransparent(true);
    setFloating(true);
}

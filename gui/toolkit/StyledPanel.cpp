#include "gui/toolkit/StyledPanel.h"

// Named at file level so that the unity build never puts this file in one group with a source
// that keeps a file-local panel of the same name.
class StyledPanel;

StyledPanel::StyledPanel(LayoutRegion* region)
{
    attachToRegion(region);
    setPointerTransparent(true);
    setFloating(true);
}

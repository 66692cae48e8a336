#include "gui/displays/ResampleDisplay.h"

ResampleDisplay::ResampleDisplay(const GuiContext& context, SettingsItem* item, bool compact)
    : BoxContainer(1), rate_(context, item, 0, compact), buffer_(context, item, 1, compact)
{
    // Region 2, the page content region, as the meter pieces' own layout gives the resampler
    // read-out; the factory's kind list names region 3 (the notice panels' region) for it, and
    // the display's own rule is the one followed.
    attachToRegion(context.region(RegionId::gapSpaced));
    addChild(&rate_);
    addChild(&buffer_);
}

ResampleDisplay::~ResampleDisplay()
{
    removeChild(&buffer_);
    removeChild(&rate_);
}

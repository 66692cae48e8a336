#include "gui/displays/DisplayTwoMeter.h"

#include "gui/displays/WidgetRenderer.h"
#include "gui/toolkit/Screen.h"
#include "params/DualMeterItem.h"
#include "params/ItemKinds.h"
#include "settings/ResampleItem.h"

namespace {

// The panel's region follows its bar mode: the wide pair's region, then the tall pair's and the
// ones after it; a bar mode past the region table gets none.
LayoutRegion* meterPanelRegion(const GuiContext& context, uint8_t barMode)
{
    const int id = static_cast<int>(RegionId::meterPairWide) + barMode;
    return id < static_cast<int>(RegionId::count) ? context.region(static_cast<RegionId>(id)) : nullptr;
}

constexpr int kMeterPanelStyle = 15;

} // namespace

DisplayTwoMeter::DisplayTwoMeter(const GuiContext& context, DualMeterItem* item, uint8_t barMode, bool compact,
                                 bool mono)
    : compact_(compact), display_(context, item, barMode, mono), binding_(item, this, nullptr, &isDisplayTwoItem)
{
    rightClickDelegate_.bind(this, &DisplayTwoMeter::onRightPress);
    addChild(&display_);
    setStyle(context.style(kMeterPanelStyle));
    if (compact_)
        attachToRegion(context.region(RegionId::meterStrip));
    else
        attachToRegion(meterPanelRegion(context, barMode));
    if (context.screen != nullptr)
        context.screen->attachHelp(binding_, this);
    binding_.refresh();
    subscribeMessage(EVENT_RIGHT_PRESS, &rightClickDelegate_);
}

DisplayTwoMeter::~DisplayTwoMeter()
{
    removeChild(&display_);
}

void DisplayTwoMeter::childrenChanged()
{
    display_.childrenChanged();
    setState(2, 0, !display_.renderer()->visible());
}

bool DisplayTwoMeter::onRightPress(HostWindow* window)
{
    if (!tryCapturePointer(window))
        return false;
    // The click hook is the resampler item's (its second read-out's); it runs only on such an
    // item: called on a two-channel meter's item it would treat that item as another type. It
    // does nothing in this edition.
    if (auto* resample = dynamic_cast<ResampleItem*>(binding_.boundItem()))
        resample->clickHookB(0);
    return true;
}

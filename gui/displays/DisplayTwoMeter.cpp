#include "gui/displays/DisplayTwoMeter.h"

#include "gui/displays/WidgetRenderer.h"
#include "gui/toolkit/Screen.h"
#include "params/ItemKinds.h"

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

DisplayTwoMeter::DisplayTwoMeter(const GuiContext& context, SettingsItem* item, uint8_t barMode, bool compact,
                                 bool mono)
    : compact_(compact), display_(context, item, barMode, mono)
{
    rightClickDelegate_.bind(this, &DisplayTwoMeter::onRightPress);
    binding_ = std::make_unique<KindItemBinding>(item, this, nullptr, &isDisplayTwoItem);
    addChild(&display_, true);
    setStyle(context.style(kMeterPanelStyle));
    if (compact_)
        attachToRegion(context.region(RegionId::meterStrip));
    else
        attachToRegion(meterPanelRegion(context, barMode));
    if (context.screen != nullptr)
        context.screen->attachHelp(*binding_, this);
    binding_->refresh();
    subscribeMessage(EVENT_RIGHT_PRESS, &rightClickDelegate_);
}

DisplayTwoMeter::~DisplayTwoMeter()
{
    binding_.reset();
    removeChild(&display_);
}

void DisplayTwoMeter::childrenChanged()
{
    display_.childrenChanged();
    setState(2, 0, !display_.renderer()->visible());
}

bool DisplayTwoMeter::onRightPress(HostWindow* window)
{
    // The item's click hook does nothing in this edition; the press is taken all the same.
    return tryCapturePointer(window);
}

#include "gui/displays/DisplayTwoMeter.h"

#include "gui/displays/WidgetRenderer.h"
#include "gui/toolkit/Screen.h"
#include "params/ItemKinds.h"

namespace {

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
        attachToRegion(context.region(barMode == 1 ? RegionId::meterPairTall : RegionId::meterPairWide));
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

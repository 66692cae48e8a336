#include "gui/displays/RfDisplay.h"

#include "gui/toolkit/Screen.h"
#include "params/ItemKinds.h"
#include "params/RfItem.h"

RfDisplay::RfDisplay(const GuiContext& context, SettingsItem* item)
    : DisplayWidget(context, &renderer_), rightPressHandler_(this, &RfDisplay::onRightPress),
      renderer_(context.theme, item), binding_(item, this, nullptr, &isRfItem)
{
    attachToRegion(context.region(RegionId::meterPairWide));
    subscribeMessage(EVENT_RIGHT_PRESS, &rightPressHandler_);
    if (context.screen != nullptr)
        context.screen->attachHelp(binding_, this);
    binding_.refresh();
}

RfDisplay::~RfDisplay() = default;

bool RfDisplay::onRightPress(HostWindow* window)
{
    if (!tryCapturePointer(window))
        return false;
    if (RfItem* rf = binding_.typedItem())
        rf->clickHook();
    return true;
}

#include "gui/displays/WaveScope.h"

#include "gui/host/LayoutRegion.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/ScrollState.h"
#include "params/ItemKinds.h"
#include "params/ScopeItem.h"
#include "params/WidgetKind.h"

#include <cmath>

WaveScope::WaveScope(const GuiContext& context, ScopeItem* item)
    : caption_(context, 0, std::string(), LABEL_PLAIN, true, -1, 23), scopeView_(context, &scopeLayer_),
      scopeLayer_(context.theme, context.regions, item), wheelHandler_(this, &WaveScope::onWheel),
      moveHandler_(this, &WaveScope::onMove), binding_(item, this, nullptr, &isScopeItem)
{
    attachToRegion(context.region(RegionId::scope));
    addChild(&scopeView_, true);
    caption_.attachToRegion(context.region(RegionId::scopeInset));
    caption_.setStyle(context.style(DisplayWidget::kCaptionStyle));
    caption_.setSizePolicy(0, 0);
    Widget::addChild(&caption_);
    subscribeMessage(EVENT_SCROLL, &wheelHandler_);
    subscribeMessage(EVENT_POINTER_MOVE, &moveHandler_);
    setCursor(CURSOR_CROSS);
    // Joining a region does not tell the widget the region's size unit: without this a scope made
    // after the unit was set would stay unsized until the unit changed again.
    regionUnitChanged();
    if (context.screen != nullptr)
        context.screen->attachHelp(binding_, this);
    binding_.refresh();
}

WaveScope::~WaveScope()
{
    removeChild(&caption_);
    removeChild(&scopeView_);
}

void WaveScope::update()
{
    SettingsItem* item = binding_.item();
    const char* value = item != nullptr ? item->valuePart(0, 0) : nullptr;
    caption_.setText(value != nullptr ? std::string(value) : std::string());
    scopeView_.update();
}

void WaveScope::childrenChanged()
{
    scopeView_.childrenChanged();
    const bool active = scopeLayer_.visible();
    // Through the widget's own setState, so the caption takes the inactive look with it.
    setState(2, 0, !active);
    auto* scope = dynamic_cast<ScopeItem*>(binding_.item());
    const SettingsItem* item = binding_.item();
    const bool bypassed = item != nullptr && item->disabledByBypass() && item->bypassActive();
    const bool off = !active || (scope != nullptr && scope->isEffectivelyOff()) || bypassed;
    caption_.setForcedShown(!off);
}

void WaveScope::regionUnitChanged()
{
    if (region() == nullptr)
        return;
    const int32_t unit = region()->layoutParam();
    setFixedSize(Size {2 * unit, unit});
}

void WaveScope::setState(uint32_t mask1, uint32_t mask2, bool on)
{
    caption_.setState(mask1, mask2, on);
    Widget::setState(mask1, mask2, on);
}

bool WaveScope::onWheel(HostWindow* window)
{
    if (!holdsCapture(window) && !tryCapturePointer(window))
        return false;
    ScrollState& wheel = ScrollState::process();
    const float amount = (wheel.scrollSource != 0 ? 1.0f : -1.0f) * wheel.scrollAmount[1];
    if (amount == 0.0f)
        return false;
    if (wheel.scrollOwnerY != nullptr && wheel.scrollOwnerY != this)
        return false;
    if (auto* scope = dynamic_cast<ScopeItem*>(binding_.item()))
        scope->zoomValue(std::exp(0.1f * amount));
    wheel.scrollOwnerY = this;
    wheel.scrollAmount[1] = 0.0f;
    return true;
}

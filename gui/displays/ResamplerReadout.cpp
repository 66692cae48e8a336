#include "gui/displays/ResamplerReadout.h"

#include "gui/displays/WidgetRenderer.h"
#include "gui/toolkit/Screen.h"
#include "params/ItemKinds.h"
#include "settings/ResampleItem.h"
#include "settings/WindowTexts.h"

#include <cstdio>

namespace {

constexpr int kMeterPanelStyle = 15;

} // namespace

ResamplerReadout::ResamplerReadout(const GuiContext& context, SettingsItem* item, int16_t index, bool compact)
    : compact_(compact), display_(context, item, index), binding_(item, this, nullptr, &isResampleItem)
{
    addChild(&display_);
    setStyle(context.style(kMeterPanelStyle));
    attachToRegion(context.region(compact_ ? RegionId::meterStrip : RegionId::meterPairWide));
    // The text line lies over the bar, across the whole panel.
    if (!compact_) {
        textBlock_ = std::make_unique<ValueTextBlock>(context, index == 0 ? WindowTexts::text("Resampling rate (turbo mode)")
                                                                           : WindowTexts::text("Buffer filling"));
        textBlock_->titleLabel().setSizePolicy(0, 3);
        textBlock_->valueLabel().setSizePolicy(1, 3);
        addChild(&textBlock_->textRow());
    }
    if (context.screen != nullptr)
        context.screen->attachHelp(binding_, this);
    binding_.refresh();
}

ResamplerReadout::~ResamplerReadout()
{
    // The text line first; then both delegates are reset and the binding, a member, goes right
    // after this body; then the bar with its layer (a member declared before them).
    if (textBlock_)
        removeChild(&textBlock_->textRow());
    textBlock_.reset();
    rightClickDelegate_ = MemberDelegate<ResamplerReadout>();
    secondDelegate_ = MemberDelegate<ResamplerReadout>();
    removeChild(&display_);
}

void ResamplerReadout::update()
{
    display_.update();
    if (!textBlock_)
        return;
    auto* resample = dynamic_cast<ResampleItem*>(binding_.item());
    if (resample == nullptr)
        return;
    char text[64];
    if (index() == 0) {
        const bool turbo = resample->isActive();
        const float ratio = resample->ratio();
        textBlock_->setTitle(turbo ? WindowTexts::text("Resample rate (turbo mode)") : WindowTexts::text("Resample rate"));
        const float deviation = (ratio - 1.0f) * 100.0f;
        std::snprintf(text, sizeof text, "%.4f%%", static_cast<double>(deviation));
        textBlock_->setValue(text);
        textBlock_->valueLabel().setSizePolicy(ratio >= 1.0f && !turbo ? 1 : 2, 3);
    } else if (index() == 1) {
        const float fill = resample->bufferFill() * 50.0f;
        std::snprintf(text, sizeof text, "%.0f%%", static_cast<double>(fill));
        textBlock_->setValue(text);
        textBlock_->valueLabel().setSizePolicy(fill >= 50.0f ? 1 : 2, 3);
    }
}

void ResamplerReadout::childrenChanged()
{
    display_.childrenChanged();
    const bool active = display_.renderer() != nullptr && display_.renderer()->visible();
    setState(2, 0, !active);
    if (textBlock_)
        textBlock_->textRow().setForcedShown(active);
}

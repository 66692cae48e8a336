#include "gui/editors/LatencyReadout.h"

#include "gui/toolkit/Screen.h"
#include "params/AsioBufferInfoItem.h"
#include "params/ItemBinding.h"
#include "params/ItemKinds.h"
#include "settings/WindowTexts.h"

#include <cstdio>
#include <string>

std::string LatencyReadout::granularityText(int32_t granularity)
{
    return WindowTexts::format("{} samples", {std::to_string(granularity)});
}

std::string LatencyReadout::latencyText(float secondsPerSample, int32_t processingSamples, float bufferingSamples)
{
    const float p = static_cast<float>(processingSamples);
    const float total = ((bufferingSamples + p) * secondsPerSample) * 1000.0f;
    const float processing = (p * secondsPerSample) * 1000.0f;
    const float buffering = (bufferingSamples * secondsPerSample) * 1000.0f;
    // The figures keep their one decimal; the words around them are in the language in use.
    const auto figure = [](float ms) {
        char text[64];
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(ms));
        return std::string(text);
    };
    return WindowTexts::format("{} ms ({} processing + {} buffering)",
                               {figure(total), figure(processing), figure(buffering)});
}

LatencyReadout::LatencyReadout(const GuiContext& context, SettingsItem* item)
    : BoxContainer(0), granularityTitle_(context, 2, WindowTexts::text("ASIO Granularity"), LABEL_ELIDED, true, 0, -1),
      granularityValue_(context, 2, std::string(), LABEL_PLAIN, true, 0, 10), granularityRow_(0),
      latencyTitle_(context, 2, WindowTexts::text("Latency"), LABEL_ELIDED, true, 0, -1),
      latencyValue_(context, 2, std::string(), LABEL_PLAIN, true, 0, 255), latencyRow_(0)
{
    WidgetStyle* text = context.style(GuiContext::kPanelTextStyle);
    WidgetStyle* value = context.style(kValueStyle);
    attachToRegion(context.region(RegionId::gapSpaced));
    setPacking(2);
    for (TextLabel* title : {&granularityTitle_, &latencyTitle_}) {
        title->attachToRegion(context.region(RegionId::entryText));
        title->setStyle(text);
        title->setSizePolicy(4, 3);
    }
    for (TextLabel* label : {&granularityValue_, &latencyValue_}) {
        label->attachToRegion(context.region(RegionId::controlInset));
        label->setStyle(value);
        label->setSizePolicy(4, 3);
    }
    granularityCell_.addChild(&granularityValue_, true);
    latencyCell_.addChild(&latencyValue_, true);
    for (BoxContainer* row : {&granularityRow_, &latencyRow_}) {
        row->attachToRegion(context.region(RegionId::entryControl));
        row->setStyle(context.style(kRowStyle));
    }
    granularityRow_.addChild(&granularityTitle_);
    granularityRow_.addChild(&granularityCell_);
    latencyRow_.addChild(&latencyTitle_);
    latencyRow_.addChild(&latencyCell_);
    addChild(&granularityRow_);
    addChild(&latencyRow_);
    binding_ = std::make_unique<ItemBinding>(item, this);
    if (context.screen != nullptr)
        context.screen->attachHelp(*binding_, this);
    binding_->refresh();
}

LatencyReadout::~LatencyReadout()
{
    binding_.reset();
    granularityRow_.removeAllChildren();
    latencyRow_.removeAllChildren();
    granularityCell_.removeAllChildren();
    latencyCell_.removeAllChildren();
    removeAllChildren();
}

SettingsItem* LatencyReadout::boundItem() const
{
    SettingsItem* item = binding_ ? binding_->boundItem() : nullptr;
    return isAsioBufferInfoItem(nullptr, item) ? item : nullptr;
}

void LatencyReadout::update()
{
    const auto* info = dynamic_cast<const AsioBufferInfoItem*>(boundItem());
    if (info == nullptr)
        return;
    granularityValue_.setText(granularityText(info->granularity()));
    latencyValue_.setText(latencyText(info->secondsPerSample(), info->processingLatency(), info->bufferingLatency()));
}

void LatencyReadout::childrenChanged()
{
    SettingsItem* item = boundItem();
    const bool inactive = item != nullptr && !item->effectiveEnabled();
    for (Widget* w : std::initializer_list<Widget*> {this, &granularityTitle_, &granularityValue_, &latencyTitle_,
                                                     &latencyValue_})
        w->setState(2, 0, inactive);
}

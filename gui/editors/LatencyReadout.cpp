#include "gui/editors/LatencyReadout.h"

#include "gui/toolkit/Screen.h"
#include "params/AsioBufferInfoItem.h"
#include "params/ItemBinding.h"
#include "params/ItemKinds.h"
#include "settings/WindowTexts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Copies a text into a buffer, cut to what the buffer holds with its terminator; a cut never
// splits a character (a translation's words may hold several bytes each).
void copyCut(char* buffer, size_t size, const std::string& text)
{
    size_t length = std::min(text.size(), size - 1);
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

} // namespace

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
      latencyValue_(context, 2, std::string(), LABEL_PLAIN, true, 0, 255), latencyRow_(0),
      binding_(item, this, nullptr, &isAsioBufferInfoItem)
{
    WidgetStyle* text = context.style(GuiContext::kPanelTextStyle);
    WidgetStyle* value = context.style(kValueStyle);
    WidgetStyle* row = context.style(kRowStyle);
    attachToRegion(context.region(RegionId::gapSpaced));
    setPacking(2);

    granularityTitle_.attachToRegion(context.region(RegionId::entryText));
    granularityTitle_.setStyle(text);
    granularityTitle_.setSizePolicy(4, 3);
    granularityRow_.addChild(&granularityTitle_);
    granularityRow_.attachToRegion(context.region(RegionId::entryControl));
    granularityRow_.setStyle(row);
    granularityValue_.attachToRegion(context.region(RegionId::controlInset));
    granularityValue_.setStyle(value);
    granularityValue_.setSizePolicy(4, 3);
    granularityCell_.addChild(&granularityValue_, true);
    granularityRow_.addChild(&granularityCell_);
    addChild(&granularityRow_);

    latencyTitle_.attachToRegion(context.region(RegionId::entryText));
    latencyTitle_.setStyle(text);
    latencyTitle_.setSizePolicy(4, 3);
    latencyRow_.addChild(&latencyTitle_);
    latencyValue_.attachToRegion(context.region(RegionId::controlInset));
    latencyValue_.setStyle(value);
    latencyValue_.setSizePolicy(4, 3);
    latencyCell_.addChild(&latencyValue_, true);
    latencyRow_.attachToRegion(context.region(RegionId::entryControl));
    latencyRow_.setStyle(row);
    latencyRow_.addChild(&latencyCell_);
    addChild(&latencyRow_);

    if (context.screen != nullptr)
        context.screen->attachHelp(binding_, this);
    binding_.refresh();
}

LatencyReadout::~LatencyReadout()
{
    granularityRow_.removeAllChildren();
    latencyRow_.removeAllChildren();
    granularityCell_.removeAllChildren();
    latencyCell_.removeAllChildren();
    removeAllChildren();
}

SettingsItem* LatencyReadout::boundItem() const
{
    return binding_.item();
}

void LatencyReadout::update()
{
    const auto* info = dynamic_cast<const AsioBufferInfoItem*>(boundItem());
    if (info == nullptr)
        return;
    copyCut(granularityText_, sizeof granularityText_, granularityText(info->granularity()));
    granularityValue_.setText(granularityText_);
    copyCut(latencyText_, sizeof latencyText_,
            latencyText(info->secondsPerSample(), info->processingLatency(), info->bufferingLatency()));
    latencyValue_.setText(latencyText_);
}

void LatencyReadout::childrenChanged()
{
    SettingsItem* item = boundItem();
    const bool inactive = item != nullptr && !item->effectiveEnabled();
    for (Widget* w : std::initializer_list<Widget*> {this, &granularityTitle_, &granularityValue_, &latencyTitle_,
                                                     &latencyValue_})
        w->setState(2, 0, inactive);
}

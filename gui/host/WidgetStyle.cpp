#include "gui/host/WidgetStyle.h"

#include "gui/host/PixelOps.h"

#include <algorithm>
#include <cmath>

namespace {

uint8_t alphaByte(float x)
{
    return static_cast<uint8_t>(std::max(std::min(x, 1.0f), 0.0f) * 255.0f);
}

float linear(uint32_t channel)
{
    float v = static_cast<float>(channel) * kInv255;
    if (v <= 0.04045f)
        return v * 0.07739938f;
    return std::pow((v + 0.055f) * 0.94786733f, 2.4f);
}

} // namespace

bool isLightColour(uint32_t c)
{
    float l = 0.2126f * linear((c >> 16) & 0xFF) + 0.7152f * linear((c >> 8) & 0xFF) + 0.0722f * linear(c & 0xFF);
    return l > 0.179f;
}

WidgetStyle::~WidgetStyle()
{
    // The widgets' list goes first (they are not told), then the colours' rule chains.
    members_.release();
    text_.clearRules();
    content_.clearRules();
    fill_.clearRules();
}

bool WidgetStyle::applyColour(StateColour& c, uint32_t colour, uint32_t firstMask, uint32_t secondMask, bool blend)
{
    if (firstMask == 0 && secondMask == 0)
        return c.setBase(colour);
    return c.addRule(firstMask, secondMask, colour, blend);
}

void WidgetStyle::setColour(uint32_t colour, uint32_t firstMask, uint32_t secondMask, bool blend)
{
    applyColour(fill_, colour, firstMask, secondMask, blend);
    tell([](StyleMember& m) { m.updateFillColour(true, false); });
}

void WidgetStyle::setContentColour(uint32_t colour, uint32_t firstMask, uint32_t secondMask, bool blend)
{
    applyColour(content_, colour, firstMask, secondMask, blend);
    tell([](StyleMember& m) { m.updateContentColour(true, false); });
}

void WidgetStyle::setTextColour(uint32_t colour, uint32_t firstMask, uint32_t secondMask, bool blend)
{
    applyColour(text_, colour, firstMask, secondMask, blend);
    tell([](StyleMember& m) { m.colourChanged(true); });
}

bool WidgetStyle::storeFillAlpha(uint8_t value)
{
    if (value == fillAlpha_)
        return false;
    const bool zeroCrossing = value == 0 || fillAlpha_ == 0;
    fillAlpha_ = value;
    tell([zeroCrossing](StyleMember& m) { m.updateFillColour(true, zeroCrossing); });
    return true;
}

bool WidgetStyle::storeContentAlpha(uint8_t value)
{
    if (value == contentAlpha_)
        return false;
    const bool zeroCrossing = value == 0 || contentAlpha_ == 0;
    contentAlpha_ = value;
    tell([zeroCrossing](StyleMember& m) { m.updateContentColour(true, zeroCrossing); });
    return true;
}

void WidgetStyle::setAlpha(float opacity)
{
    storeFillAlpha(alphaByte(opacity));
}

void WidgetStyle::setContentAlpha(float opacity)
{
    storeContentAlpha(alphaByte(opacity));
}

WidgetStyle& WidgetStyle::mergeFrom(const WidgetStyle& source)
{
    if (source.fillAlpha_ != 255)
        storeFillAlpha(source.fillAlpha_);
    if (source.contentAlpha_ != 255)
        storeContentAlpha(source.contentAlpha_);
    if (fill_.merge(source.fill_))
        tell([](StyleMember& m) { m.updateFillColour(true, false); });
    if (content_.merge(source.content_))
        tell([](StyleMember& m) { m.updateContentColour(true, false); });
    if (text_.merge(source.text_))
        tell([](StyleMember& m) { m.colourChanged(true); });
    return *this;
}

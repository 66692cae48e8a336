#include "gui/displays/BackgroundBrightness.h"

#include <cmath>

namespace {

float decoded(uint32_t byte)
{
    const float c = static_cast<float>(byte & 0xFFu) * 0.003921569f;
    if (c <= 0.04045f)
        return c * 0.07739938f;
    return std::pow((c + 0.055f) * 0.94786733f, 2.4f);
}

} // namespace

bool isBrightBackground(uint32_t colour)
{
    const float luminance =
        0.2126f * decoded(colour >> 16) + 0.7152f * decoded(colour >> 8) + 0.0722f * decoded(colour);
    return luminance > 0.179f;
}

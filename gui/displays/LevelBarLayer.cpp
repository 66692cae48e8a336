#include "gui/displays/LevelBarLayer.h"

#include "gui/displays/BarRects.h"
#include "gui/displays/ThemeEntries.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/PixelOps.h"
#include "params/LevelScale.h"
#include "params/MeterReadout.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The translucent white of the third value's bar.
constexpr uint32_t kThirdColour = 0x54FFFFFFu;

float clamp01(float v)
{
    return v > 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f);
}

} // namespace

namespace {

// The scale of a read-out item; null for another item.
const LevelScale* scaleOf(SettingsItem* item)
{
    const auto* readout = dynamic_cast<MeterReadout*>(item);
    return readout != nullptr ? &readout->scale() : nullptr;
}

} // namespace

LevelBarLayer::LevelBarLayer(const ColourTheme* theme, uint8_t orientation, SettingsItem* item)
    : WidgetRenderer(item), theme_(theme), orientation_(orientation),
      scale_(scaleOf(item)), readout_(dynamic_cast<MeterReadout*>(item))
{
    if (scale_ != nullptr) {
        reversed_ = scale_->span < 0;
        ticksOff_ = scale_->labelKind == 0;
    }
    anchorAtEnd_ = (reversed_ && orientation_ == 0) || (!reversed_ && orientation_ == 1);
    const uint8_t forward = anchorAtEnd_ ? 0 : 1;
    mainForward_ = forward;
    secondAxis_ = orientation_;
    secondForward_ = forward;
    thirdAxis_ = orientation_;
    thirdForward_ = forward;
    fourthAcrossAxis_ = orientation_ == 0 ? 1 : 0;
    fourthForward_ = 1;
    tickAxis_ = orientation_;
}

uint32_t LevelBarLayer::statusColour(int32_t code) const
{
    switch (code) {
    case 0: return themeColour(theme_, 135);
    case -1: return themeColour(theme_, 136);
    case -2: return themeColour(theme_, 137);
    case -3: return themeColour(theme_, 138);
    case -4: return themeColour(theme_, 139);
    case -5: return themeColour(theme_, 140);
    case -7: return themeColour(theme_, 141);
    case -8: return themeColour(theme_, 142);
    default: return themeColour(theme_, ThemeEntry::kBackground);
    }
}

void LevelBarLayer::paint(Point position)
{
    using BarRects::px;
    ImageSurface& context = *drawContext();
    const int axis = orientation_ == 1 ? 1 : 0;
    const int32_t length = axis == 1 ? height() : width();
    const int32_t breadth = axis == 1 ? width() : height();
    const uint32_t background = themeColour(theme_, ThemeEntry::kBackground);
    context.fillRectangle(position.x, position.y, width(), height(), background);
    if (readout_ == nullptr || length <= 0 || breadth <= 0)
        return;

    const uint8_t styleFlag = readout_->styleFlag();
    float main = 0.0f, second = 0.0f, third = 0.0f, fourth = 0.0f, marker = 0.0f;
    float held = 0.0f;
    readout_->read(0, main, second, third, fourth, marker, held);

    uint32_t bar = themeColour(theme_, ThemeEntry::kMeterBar);
    uint32_t secondColour = themeColour(theme_, ThemeEntry::kMeterPeak);
    const int32_t mode = readout_->currentMode();
    if (mode == -1) {
        // The status code truncated; a value outside -9 .. 1 takes code 1's (the default) colour,
        // as its own truncation would, with the conversion kept defined (see DisplayOneMeter).
        bar = statusColour(second > -9.0f && second < 1.0f ? static_cast<int32_t>(second) : 1);
        if (second == -3.0f)
            main = 1.0f;
    } else if (mode == 34) {
        bar = themeColour(theme_, main < 0.5f    ? ThemeEntry::kLoadLow
                                  : main < 0.8f ? ThemeEntry::kLoadMedium
                                                : ThemeEntry::kLoadHigh);
        secondColour = blendArgb(bar, 0x7F000000u);
    }
    if (styleFlag != 0)
        secondColour = blendArgb(background, (bar & 0x00FFFFFFu) | 0x99000000u);

    const bool showMain = main >= 0.0f;
    const bool showSecond = second >= 0.0f;
    float m = clamp01(main), s = clamp01(second), k = clamp01(marker);
    const float t3 = clamp01(third), t4 = clamp01(fourth);
    if (reversed_) {
        m = 1.0f - m;
        s = 1.0f - s;
        k = 1.0f - k;
    }
    const float l = static_cast<float>(length);

    if (showSecond && s > 0.0f && s > m)
        BarRects::fillAnchored(context, position, secondAxis_, secondForward_ == 0, length, breadth, px(s * l),
                               secondColour);
    if (showMain && m > 0.0f)
        BarRects::fillAnchored(context, position, axis, mainForward_ == 0, length, breadth, px(m * l), bar);
    if (showSecond && styleFlag != 0 && s > 0.0f) {
        const int32_t n2 = px(std::min(s, m) * l);
        BarRects::fill(context, position, secondAxis_, secondForward_ == 0 ? length - n2 : 0, n2, 0,
                       px(0.2f * static_cast<float>(breadth)), secondColour);
    }
    // The third value runs into the layer from the end opposite the bars' anchor: its base is the
    // far end of the axis when it runs forward.
    if (third >= 0.0f && t3 > 0.0f)
        BarRects::fillAnchored(context, position, thirdAxis_, thirdForward_ != 0, length, breadth, px(t3 * l),
                               kThirdColour);
    // The fourth value's cell sits at the full-scale end and extends across the bar from its
    // start (forward).
    if (fourth >= 0.0f && t4 > 0.0f) {
        const int32_t cell = px(0.1f * l);
        const int32_t across = px(t4 * static_cast<float>(breadth));
        BarRects::fill(context, position, axis, mainForward_ == 0 ? 0 : length - cell, cell,
                       fourthForward_ != 0 ? 0 : breadth - across, across, themeColour(theme_, ThemeEntry::kMeterStrip));
    }

    const int64_t divisions = scale_ != nullptr ? std::llabs(static_cast<int64_t>(scale_->span)) : 0;
    if (!ticksOff_ && divisions >= 2 && scale_->labelStep != 0) {
        const int32_t major = scale_->labelStep;
        const int32_t minor = scale_->valueA;
        const float spacing = l / static_cast<float>(divisions);
        for (int64_t i = 1; i < divisions; ++i) {
            int64_t v;
            if (axis == 0)
                v = scale_->span >= 0 ? scale_->start + i : int64_t {scale_->start} + scale_->span + i;
            else
                v = scale_->span >= 0 ? int64_t {scale_->start} + scale_->span - i : scale_->start - i;
            int entry = 0;
            if (v % major == 0)
                entry = ThemeEntry::kGridMajor;
            else if (minor != major && minor != 0 && v % minor == 0)
                entry = ThemeEntry::kGridMinor;
            if (entry == 0)
                continue;
            const int32_t p = std::min(px(static_cast<float>(i) * spacing), length - 1);
            BarRects::fill(context, position, tickAxis_, p, 1, 0, breadth, themeColour(theme_, entry));
        }
    }

    if (marker >= 0.0f && k > 0.0f) {
        const int32_t h = markerHalfSize_;
        int32_t p = px(std::max(0.0f, std::min(static_cast<float>(length - 2 * h), k * l - static_cast<float>(h))));
        if (anchorAtEnd_)
            p = length - p - 2 * h;
        BarRects::fill(context, position, axis, p, 2 * h, 0, breadth, themeColour(theme_, ThemeEntry::kMeterMarker));
    }
}

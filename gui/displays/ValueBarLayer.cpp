#include "gui/displays/ValueBarLayer.h"

#include "gui/displays/BarRects.h"
#include "gui/displays/ThemeEntries.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/PixelOps.h"
#include "params/DualMeterItem.h"
#include "params/ItemHost.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr uint32_t kOverlayColour = 0x54FFFFFFu;
constexpr int32_t kClipState = 16;
constexpr int32_t kAlertState = 28;

float clamp01(float v)
{
    return v > 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f);
}

} // namespace

ValueBarLayer::ValueBarLayer(const ColourTheme* theme, uint8_t orientation, DualMeterItem* item, bool mono)
    : WidgetRenderer(item), mono_(mono), reversed_(item->scale().span < 0), theme_(theme)
{
    const uint8_t along = orientation == 1 ? 1 : 0;
    fromFarEnd_ = reversed_ == (along == 0);
    noScale_ = item->scale().labelKind == 0;
    const uint8_t cross = along == 0 ? 1 : 0;
    for (BarElementLayout& layout : layouts_)
        layout = BarElementLayout {along, !fromFarEnd_, along, !fromFarEnd_, along, !fromFarEnd_, cross, true,
                                   &item->scale(), along};
}

DualMeterItem& ValueBarLayer::meter() const
{
    return *static_cast<DualMeterItem*>(item());
}

void ValueBarLayer::paint(Point position)
{
    ImageSurface& context = *drawContext();
    const uint32_t background = themeColour(theme_, ThemeEntry::kBackground);
    DualMeterItem& source = meter();
    const bool styleFlag = source.styleFlag() != 0;
    const bool centred = source.isSpecialMode();
    using P = DualMeterItem::ReadPair;
    DualMeterItem::SlotValues v {};
    source.read(0, &v[P::kLevel][0], &v[P::kLevel][1], &v[P::kPeak][0], &v[P::kPeak][1], &v[P::kOverlay][0],
                &v[P::kOverlay][1], &v[P::kStrip][0], &v[P::kStrip][1], &v[P::kMarker][0], &v[P::kMarker][1],
                &v[P::kSixth][0], &v[P::kSixth][1]);
    Channel ch[2];
    for (int c = 0; c < 2; ++c) {
        const std::size_t i = static_cast<std::size_t>(c);
        Channel& k = ch[c];
        k.hasLevel = v[P::kLevel][i] >= 0.0f;
        k.hasPeak = v[P::kPeak][i] >= 0.0f;
        k.hasOverlay = v[P::kOverlay][i] >= 0.0f;
        k.hasStrip = v[P::kStrip][i] >= 0.0f;
        k.hasMarker = v[P::kMarker][i] >= 0.0f;
        k.level = clamp01(v[P::kLevel][i]);
        k.peak = clamp01(v[P::kPeak][i]);
        k.overlay = clamp01(v[P::kOverlay][i]);
        k.strip = clamp01(v[P::kStrip][i]);
        k.marker = clamp01(v[P::kMarker][i]);
        if (reversed_) {
            k.level = 1.0f - k.level;
            k.peak = 1.0f - k.peak;
            k.marker = 1.0f - k.marker;
        }
    }
    const float rate = model() != nullptr ? model()->screenUpdateRate() : 60.0f;
    const float frame = (rate < 60.0f ? rate : 60.0f) * 0.016666668f;

    const int main = layouts_[0].levelAxis;
    const int cross = 1 - main;
    int32_t s[2] = {width(), height()};
    const int32_t gap = s[cross] > 0 ? 1 : s[cross];
    if (mono_) {
        Channel& a = ch[0];
        const Channel& b = ch[1];
        if (!centred) {
            a.level = (a.level + b.level) / 2.0f;
            a.peak = (a.peak + b.peak) / 2.0f;
        } else {
            const float l = (a.level + b.level) / 2.0f;
            const float p = (a.peak + b.peak) / 2.0f;
            if (std::fabs(p - 0.5f) > std::fabs(l - 0.5f)) {
                a.peak = p;
                a.level = 0.5f;
            } else {
                a.level = l;
                a.peak = 0.5f;
            }
        }
        a.overlay = (a.overlay + b.overlay) / 2.0f;
        a.strip = (a.strip + b.strip) / 2.0f;
        a.marker = (a.marker + b.marker) / 2.0f;
        a.state = source.heldValue(frame);
    } else {
        s[cross] /= 2;
        ch[0].state = source.heldValueA(frame);
        ch[1].state = source.heldValueB(frame);
    }
    // The item is read (values and hold states) before anything is drawn.
    context.fillRectangle(position.x, position.y, width(), height(), background);
    const Size size {s[0], s[1]};
    paintChannel(position, size, layouts_[0], ch[0], centred, styleFlag);
    if (mono_)
        return;
    const int32_t offset = s[cross] + gap;
    const Point second = cross == 0 ? Point {position.x + offset, position.y} : Point {position.x, position.y + offset};
    paintChannel(second, size, layouts_[1], ch[1], centred, styleFlag);
    BarRects::fill(context, position, main, 0, s[main], s[cross], gap, themeColour(theme_, ThemeEntry::kGridMajor));
}

void ValueBarLayer::paintChannel(Point origin, Size size, const BarElementLayout& layout, const Channel& c,
                                 bool centred, bool styleFlag)
{
    using BarRects::px;
    ImageSurface& context = *drawContext();
    const int main = layouts_[0].levelAxis;
    const int32_t along = main == 0 ? size.width : size.height;
    const int32_t across = main == 0 ? size.height : size.width;
    const float l = static_cast<float>(along);
    auto bar = [&](int axis, bool start, int32_t n, uint32_t colour) {
        BarRects::fill(context, origin, axis, start ? 0 : along - n, n, 0, across, colour);
    };
    const uint32_t background = themeColour(theme_, ThemeEntry::kBackground);
    const uint32_t barColour = c.state == kClipState    ? themeColour(theme_, ThemeEntry::kMeterClip)
                               : c.state == kAlertState ? themeColour(theme_, ThemeEntry::kMeterAlert)
                               : centred                ? background
                                                        : themeColour(theme_, ThemeEntry::kMeterBar);
    const uint32_t paleBar = (barColour & 0x00FFFFFFu) | 0x99000000u;

    if (c.hasPeak && c.peak > 0.0f && c.level < c.peak) {
        uint32_t colour;
        if (centred)
            colour = themeColour(theme_, c.level < 0.4999f ? ThemeEntry::kMeterBar : ThemeEntry::kMeterPeak);
        else
            colour = styleFlag ? paleBar : themeColour(theme_, ThemeEntry::kMeterPeak);
        bar(layout.peakAxis, layout.peakFromStart, px(c.peak * l), colour);
    }
    if (c.hasLevel && c.level > 0.0f)
        bar(layout.levelAxis, layout.levelFromStart, px(c.level * l), barColour);
    if (c.hasPeak && styleFlag && c.peak > 0.0f) {
        const int32_t n = px(std::min(c.peak, c.level) * l);
        BarRects::fill(context, origin, layout.peakAxis, layout.peakFromStart ? 0 : along - n, n, 0,
                       px(0.2f * static_cast<float>(across)), blendArgb(background, paleBar));
    }
    // The overlay runs from the bars' far end, except in the centred mode.
    if (c.hasOverlay && c.overlay > 0.0f)
        bar(layout.overlayAxis, centred ? layout.overlayFromStart : !layout.overlayFromStart, px(c.overlay * l),
            kOverlayColour);
    // The edge strip is a cell at the full-scale end that extends across the bar (its strip axis)
    // from the start.
    if (c.hasStrip && c.strip > 0.0f) {
        const int32_t m = px(0.1f * l);
        const int32_t n = px(c.strip * static_cast<float>(across));
        BarRects::fill(context, origin, main, layout.levelFromStart ? along - m : 0, m,
                       layout.stripFromStart ? 0 : across - n, n, themeColour(theme_, ThemeEntry::kMeterStrip));
    }
    const LevelScale& scale = *layout.scale;
    const int64_t n = std::llabs(static_cast<int64_t>(scale.span));
    if (!noScale_ && n > 1 && scale.labelStep != 0) {
        const float step = l / static_cast<float>(n);
        const int64_t d = main == 1 ? -1 : 1;
        const int64_t first = (main == 1) == (scale.span >= 0) ? int64_t {scale.start} + scale.span : scale.start;
        for (int64_t k = 1; k < n; ++k) {
            const int64_t v = first + d * k;
            int entry = 0;
            if (v % scale.labelStep == 0)
                entry = ThemeEntry::kGridMajor;
            else if (scale.valueA != scale.labelStep && scale.valueA != 0 && v % scale.valueA == 0)
                entry = ThemeEntry::kGridMinor;
            if (entry == 0)
                continue;
            const int32_t p = std::min(px(static_cast<float>(k) * step), along - 1);
            BarRects::fill(context, origin, layout.tickAxis, p, 1, 0, across, themeColour(theme_, entry));
        }
    }
    // A marker read as 0 is never drawn and one read as 1 always is, reversed or not.
    if (c.hasMarker && (reversed_ ? c.marker < 1.0f : c.marker > 0.0f)) {
        const int32_t t = 2 * lineWidth_;
        const float v = std::max(0.0f, std::min(static_cast<float>(along - t), l * c.marker - static_cast<float>(t) * 0.5f));
        int32_t start = px(v);
        if (fromFarEnd_)
            start = along - start;
        // Whatever lies before 0 or beyond the end along the axis is cut off.
        const int32_t from = std::max(start, 0);
        const int32_t to = std::min(start + t, along);
        if (to > from)
            BarRects::fill(context, origin, main, from, to - from, 0, across, themeColour(theme_, ThemeEntry::kMeterMarker));
    }
}

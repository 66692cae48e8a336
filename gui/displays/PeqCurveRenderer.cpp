#include "gui/displays/PeqCurveRenderer.h"

#include "gui/displays/CurveAxis.h"
#include "gui/displays/ThemeEntries.h"
#include "gui/host/PixelOps.h"
#include "params/PeqCurveItem.h"

#include <algorithm>

namespace {

constexpr int kStrongEntry = 121;
constexpr int kMediumEntry = 122;
constexpr int kFaintEntry = 123;


} // namespace

PeqCurveRenderer::PeqCurveRenderer(const ColourTheme* theme, const RegionSet* regions, SettingsItem* item,
                                   PlotBufferPool* pool)
    : PaletteLayer(theme, regions, item, pool)
{
}

float PeqCurveRenderer::valueToY(float height, float value, const PeqCurveItem& item)
{
    // Without a scale every value sits on the bottom row.
    if (item.range() <= 0)
        return std::max(height - 1.0f, 0.0f);
    float d = 1.0f - value / static_cast<float>(item.range());
    if (!item.unipolar())
        d *= 0.5f;
    return CurveAxis::clampToCanvas(d * height, height - 1.0f);
}

int32_t PeqCurveRenderer::render()
{
    clearToBackground();
    CurveAxis::drawFrequencyLines(canvas(), size(), theme());
    auto* item = dynamic_cast<PeqCurveItem*>(this->item());
    // An item without a scale shows the grid alone.
    if (item == nullptr || item->range() <= 0)
        return 0;
    drawLevelLines(*item);
    drawSetCurve(*item);
    drawEffectiveCurve(*item);
    return 0;
}

void PeqCurveRenderer::drawLevelLines(const PeqCurveItem& item)
{
    const int32_t w = width();
    const int32_t h = height();
    const int32_t range = item.range();
    const float r = 1.0f / static_cast<float>(range);
    const Rect clip {0, w, 0, h};
    const float rows = static_cast<float>(h - 1);
    // Rising i: unipolar lines stand for the value i (bottom up), bipolar ones for -i (top down).
    const int32_t first = item.unipolar() ? 1 : 1 - range;
    const int32_t last = range - 1;
    if (item.unipolar() && range <= 1)
        return;
    for (int32_t i = first; i <= last; ++i) {
        const float fi = static_cast<float>(i);
        const float position = item.unipolar() ? (1.0f - fi * r) * rows : (fi * r + 1.0f) * 0.5f * rows;
        const int32_t y = static_cast<int32_t>(position + 0.5f);
        if (y <= 1)
            continue;
        if (y >= h - 1)
            break;
        const int32_t every = item.unipolar() ? 5 : 6;
        const int entry = i == 0 ? kStrongEntry : (i % every == 0 ? kMediumEntry : kFaintEntry);
        fillRectBlend(canvas(), w, clip, Rect {0, w, y, y + 1}, themeColour(entry));
    }
}

void PeqCurveRenderer::drawSetCurve(const PeqCurveItem& item)
{
    const int32_t n = item.pointCount();
    if (n < 1)
        return;
    clearCoverage();
    const float w = static_cast<float>(width());
    const float h = static_cast<float>(height());
    const float step = n > 1 ? 1.0f / static_cast<float>(n - 1) : 0.0f;
    auto pointX = [&](int32_t k) {
        if (k == 0)
            return 0.0f;
        if (k >= n - 1)
            return w - 1.0f;
        return CurveAxis::clampToCanvas(static_cast<float>(k) * step * w, w - 1.0f);
    };
    float x0 = 0.0f;
    float y0 = valueToY(h, item.pointValue(0), item);
    if (n == 1) {
        CurveAxis::addSegment(coverageView(), x0, y0, w - 1.0f, y0, halfLineWidth());
    } else {
        for (int32_t k = 1; k < n; ++k) {
            const float x1 = pointX(k);
            const float y1 = valueToY(h, item.pointValue(k), item);
            CurveAxis::addSegment(coverageView(), x0, y0, x1, y1, halfLineWidth());
            x0 = x1;
            y0 = y1;
        }
    }
    compositeCoverage(kSetColour, 1.0f);
}

void PeqCurveRenderer::drawEffectiveCurve(PeqCurveItem& item)
{
    clearCoverage();
    const float rate = item.sampleRate();
    const int32_t n = item.updateCurve();
    if (n < 1) {
        compositeCoverage(kEffectiveColour, 1.0f);
        return;
    }
    const float* response = item.response();
    const float w = static_cast<float>(width());
    const float h = static_cast<float>(height());
    float x0 = 0.0f;
    float y0 = valueToY(h, response[0], item);
    if (n == 1) {
        CurveAxis::addSegment(coverageView(), x0, y0, w - 1.0f, y0, halfLineWidth());
    } else {
        const float df = rate * 0.5f / static_cast<float>(n - 1);
        for (int32_t k = 1; k < n; ++k) {
            float x1 = w - 1.0f;
            if (k < n - 1) {
                const float f = std::max(10.0f, static_cast<float>(k) * df);
                x1 = CurveAxis::clampToCanvas(CurveAxis::fraction(f) * w, w - 1.0f);
            }
            const float y1 = valueToY(h, response[k], item);
            CurveAxis::addSegment(coverageView(), x0, y0, x1, y1, halfLineWidth());
            x0 = x1;
            y0 = y1;
        }
    }
    compositeCoverage(kEffectiveColour, 1.0f);
}

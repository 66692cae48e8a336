#include "gui/displays/AzimuthRenderer.h"

#include "gui/displays/CurveAxis.h"
#include "gui/displays/ThemeEntries.h"
#include "gui/host/PixelOps.h"
#include "params/AzimuthItem.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCentreEntry = 121;
constexpr int kGridEntry = 122;
constexpr int kLineEntry = 126;
constexpr int kDotEntry = 127;
// History rows the display shows. This edition measures no azimuth, so the display keeps none and
// asks its item for no row, whatever the item holds.
constexpr int32_t kHistoryRows = 0;


} // namespace

AzimuthRenderer::AzimuthRenderer(const ColourTheme* theme, const RegionSet* regions, SettingsItem* item,
                                 PlotBufferPool* pool)
    : PaletteLayer(theme, regions, item, pool)
{
}

int32_t AzimuthRenderer::render()
{
    auto* item = dynamic_cast<AzimuthItem*>(this->item());
    const float scale = item != nullptr ? item->scale() : 0.0f;
    clearToBackground();
    const int32_t w = width();
    const int32_t h = height();
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const float cx = 0.5f * fw;
    const Rect clip {0, w, 0, h};
    const int32_t centre = static_cast<int32_t>(cx);
    fillRectBlend(canvas(), w, clip, Rect {centre, centre + 1, 0, h}, themeColour(kCentreEntry));
    // The whole units of the range, converted only where an int holds them: a range that is no
    // number or not above 10 has no grid, and an endless one stops after 100000 lines instead of
    // never (its lines all fall on the centre column). Each line lies within the half width, so
    // its offset fits an int too.
    const int32_t whole = !(scale > 10.0f) ? 0 : scale < 1.0e6f ? static_cast<int32_t>(scale) : 1000000;
    if (whole > 10 && w > 0) {
        const float unit = cx / scale;
        for (int32_t u = 10; u < whole; u += 10) {
            const int32_t d = static_cast<int32_t>(static_cast<float>(u) * unit + 0.5f);
            for (const int32_t x : {std::clamp(centre + d, 0, w - 1), std::clamp(centre - d, 0, w - 1)})
                fillRectBlend(canvas(), w, clip, Rect {x, x + 1, 0, h}, themeColour(kGridEntry));
        }
    }
    // The dots and the line take their two coverage passes also without rows: each pass clears
    // the coverage and lays it over the canvas, which then changes nothing.
    const int32_t rows = item != nullptr ? kHistoryRows : 0;
    const float rowStep = rows > 0 ? fh * (1.0f / static_cast<float>(rows)) : 0.0f;
    clearCoverage();
    const float g = halfLineWidth();
    for (int32_t i = 0; i < rows; ++i) {
        float v = 0.0f;
        if (!item->markAt(i, v) || !std::isfinite(v))
            continue;
        const float x = CurveAxis::clampToCanvas(v * cx + cx, fw - 1.0f);
        const float y = CurveAxis::clampToCanvas(static_cast<float>(i) * rowStep, fh - 1.0f);
        coverageView().addFlatSegment(coverageView().stride, coverageView().height, x - g, y, x + g, y, g);
    }
    compositeCoverage(themeColour(kDotEntry), 1.0f);
    clearCoverage();
    float xp = cx;
    float yp = 0.0f;
    for (int32_t i = 0; i < rows; ++i) {
        const float y = CurveAxis::clampToCanvas(static_cast<float>(i) * rowStep, fh - 1.0f);
        const float l = item->level(i);
        float x = xp;
        if (l > AzimuthItem::kNoCorrection && std::isfinite(l))
            x = CurveAxis::clampToCanvas(l * cx + cx, fw - 1.0f);
        if (i == 0)
            xp = x;
        CurveAxis::addSegment(coverageView(), xp, yp, x, y, g);
        xp = x;
        yp = y;
    }
    compositeCoverage(themeColour(kLineEntry), 1.0f);
    return 0;
}

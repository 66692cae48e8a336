#include "gui/displays/PhaseRotatorRenderer.h"

#include "gui/displays/CurveAxis.h"
#include "params/PhaseRotatorItem.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTraceEntry = 126;


} // namespace

PhaseRotatorRenderer::PhaseRotatorRenderer(const ColourTheme* theme, const RegionSet* regions, SettingsItem* item,
                                           PlotBufferPool* pool)
    : PaletteLayer(theme, regions, item, pool)
{
}

int32_t PhaseRotatorRenderer::render()
{
    auto* item = dynamic_cast<PhaseRotatorItem*>(this->item());
    int32_t count = 0;
    const float* values = item != nullptr ? item->series(count) : nullptr;
    if (values == nullptr)
        count = 0;
    const float w = static_cast<float>(width());
    const float h = static_cast<float>(height());
    clearToBackground();
    const float centre = 0.5f * w;
    clearCoverage();
    const float g = halfLineWidth();
    if (count >= 1) {
        const float step = h / static_cast<float>(count);
        const float gain = kMagnification * centre;
        float p = values[0];
        float xp = centre;
        for (int32_t i = 0; i < count; ++i) {
            float d = values[i] - p;
            if (d > 1.0f)
                d -= 2.0f;
            else if (d < -1.0f)
                d += 2.0f;
            // A value that is not a number keeps the trace where it was.
            float x = std::isfinite(d) ? CurveAxis::clampToCanvas(d * gain + centre, w - 1.0f) : xp;
            const float y = CurveAxis::clampToCanvas(h - static_cast<float>(i) * step, h - 1.0f);
            if (std::isfinite(values[i]))
                p = values[i];
            CoverageCanvas& c = coverageView();
            if (x - xp < 0.0f)
                c.addSteepSegment(c.height, c.stride, y - g, xp, y + g, x, g);
            else
                c.addFlatSegment(c.stride, c.height, std::min(xp, x) - g, y, std::max(xp, x) + g, y, g);
            xp = x;
        }
    }
    compositeCoverage(themeColour(kTraceEntry), 1.0f);
    return 0;
}

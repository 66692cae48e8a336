#include "gui/displays/CurveAxis.h"

#include "gui/displays/CoverageCanvas.h"
#include "gui/displays/ThemeEntries.h"
#include "gui/host/PixelOps.h"

#include <algorithm>
#include <cmath>

namespace CurveAxis {

namespace {

// Computed during static initialisation, before any display draws.
const float kLn24000 = std::log(24000.0f);

constexpr int kStrongEntry = 121;
constexpr int kMediumEntry = 122;
constexpr int kFaintEntry = 123;

} // namespace

float ln24000()
{
    return kLn24000;
}

float fraction(float frequency)
{
    if (frequency >= 24000.0f)
        return 1.0f;
    return (std::log(frequency) - kLn10) / (kLn24000 - kLn10);
}

float frequencyAt(float t)
{
    if (t >= 1.0f)
        return 24000.0f;
    return std::exp(kLn10 + t * (kLn24000 - kLn10));
}

void drawFrequencyLines(uint32_t* canvas, Size size, const ColourTheme* theme)
{
    if (canvas == nullptr || size.width <= 0 || size.height <= 0)
        return;
    const Rect clip {0, size.width, 0, size.height};
    const float w = static_cast<float>(size.width);
    for (int step = 10; step <= 10000; step *= 10) {
        const int start = step == 10 ? 10 : 2 * step;
        const int end = std::min(10 * step, 20000);
        for (int f = start; f <= end; f += step) {
            const int x = static_cast<int>(fraction(static_cast<float>(f)) * w + 0.5f);
            if (x <= 1)
                continue;
            if (x >= size.width - 1)
                break;
            const int entry = f == 10 * step ? kStrongEntry : (f == 5 * step ? kMediumEntry : kFaintEntry);
            fillRectBlend(canvas, size.width, clip, Rect {x, x + 1, 0, size.height}, themeColour(theme, entry));
        }
    }
}

void addSegment(CoverageCanvas& coverage, float x0, float y0, float x1, float y1, float halfWidth)
{
    if (std::fabs(y1 - y0) > x1 - x0)
        coverage.addSteepSegment(coverage.height, coverage.stride, y0, x0, y1, x1, halfWidth);
    else
        coverage.addFlatSegment(coverage.stride, coverage.height, x0, y0, x1, y1, halfWidth);
}

} // namespace CurveAxis

#include "gui/displays/MultibandCurveRenderer.h"

#include "gui/displays/BackgroundBrightness.h"
#include "gui/displays/CurveAxis.h"
#include "gui/displays/ThemeEntries.h"
#include "gui/host/PixelOps.h"
#include "params/MultibandCurveItem.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixels per natural-log unit of level, per pixel of height: 48 dB over the height.
constexpr float kLevelFactor = -0.18095604f;

} // namespace

MultibandCurveRenderer::MultibandCurveRenderer(const ColourTheme* theme, const RegionSet* regions,
                                               SettingsItem* item, PlotBufferPool* pool)
    : PaletteLayer(theme, regions, item, pool)
{
}

void MultibandCurveRenderer::compositeBufferOverCanvas(uint32_t* pixels, const uint32_t* buffer, Size size)
{
    if (pixels == nullptr || buffer == nullptr || size.width <= 0 || size.height <= 0)
        return;
    compositeImageOver(pixels, size.width, Rect {0, size.width, 0, size.height}, buffer, size, Point {0, 0});
}

uint32_t MultibandCurveRenderer::bandColour(int32_t band, bool flagged, bool dim, bool bright)
{
    const bool full = !dim || flagged;
    uint32_t base = full ? 255u : 96u;
    uint32_t contrast = 0u;
    if (bright) {
        base = 255u - base;
        contrast = 255u;
    }
    uint32_t channels[3] = {base, base, base};
    if (!flagged)
        channels[band % 3] = contrast;
    return (channels[0] << 16) | (channels[1] << 8) | channels[2];
}

void MultibandCurveRenderer::drawLevelLines()
{
    const int32_t w = width();
    const int32_t h = height();
    const Rect clip {0, w, 0, h};
    const float step = static_cast<float>(h) * 0.020833334f;
    for (int i = 1; i <= 47; ++i) {
        const int32_t y = static_cast<int32_t>(static_cast<float>(i) * step + 0.5f);
        if (y <= 1)
            continue;
        if (y >= h - 1)
            break;
        const int entry = i == 6 ? 121 : (i % 6 == 0 ? 122 : 123);
        fillRectBlend(canvas(), w, clip, Rect {0, w, y, y + 1}, themeColour(entry));
    }
}

inline void MultibandCurveRenderer::renderBody()
{
    clearToBackground();
    CurveAxis::drawFrequencyLines(canvas(), size(), theme());
    drawLevelLines();
    auto* item = dynamic_cast<MultibandCurveItem*>(this->item());
    if (item == nullptr)
        return;
    const int32_t n = item->countD();
    const float rate = item->sampleRate();
    const float ref = std::max(item->levelB(), 0.0001f);
    const float scale = 1.0f / ref;
    const bool dim = item->dimUnflaggedBands();
    const bool bright = isBrightBackground(themeColour(ThemeEntry::kBackground));
    const int passes = item->twoPasses() ? 2 : 1;
    const int32_t half = n / 2;
    const float df = half > 0 ? 0.5f * rate / static_cast<float>(half) : 0.0f;
    const float w = static_cast<float>(width());
    const float h = static_cast<float>(height());
    for (int pass = 0; pass < passes; ++pass) {
        for (int32_t j = 0; j < item->countC(); ++j) {
            // Every pass asks all three of the band, in this order; the factors count in pass 1 only.
            const float* a = item->seriesA(j);
            const float* b = item->seriesB(j);
            const bool marked = item->bandValue(j) != 0;
            // A band whose item holds no series of the length asked is left out rather than read
            // past its end (or through null).
            if (a == nullptr || (pass == 1 && b == nullptr))
                continue;
            const uint32_t colour = bandColour(j, marked, dim, bright);
            clearCoverage();
            auto pointY = [&](int32_t i) {
                const float v = a[i] * scale * (pass == 1 ? b[i] : 1.0f);
                return CurveAxis::clampToCanvas(std::log(std::max(0.0000001f, v)) * (kLevelFactor * h), h - 1.0f);
            };
            float x0 = 0.0f;
            float y0 = pointY(0);
            for (int32_t i = 1; i <= half; ++i) {
                float x1 = w - 1.0f;
                if (i < half)
                    x1 = CurveAxis::clampToCanvas(CurveAxis::fraction(std::max(10.0f, static_cast<float>(i) * df)) * w, w - 1.0f);
                const float y1 = pointY(i);
                CurveAxis::addSegment(coverageView(), x0, y0, x1, y1, halfLineWidth());
                x0 = x1;
                y0 = y1;
            }
            if (half == 0)
                CurveAxis::addSegment(coverageView(), 0.0f, y0, w - 1.0f, y0, halfLineWidth());
            // The coverage becomes the premultiplied band colour in place and the view closes;
            // the coloured buffer then goes over the whole canvas.
            const bool open = coverageView().pixels != nullptr;
            colourCoverage(colour, passes == 2 && pass == 0 ? 0.4f : 1.0f);
            if (open)
                compositeBufferOverCanvas(canvas(), reinterpret_cast<const uint32_t*>(coverage()), size());
        }
    }
}

int32_t MultibandCurveRenderer::render()
{
    renderAs(ProcessorBuild::current());
    return 0;
}

void MultibandCurveRenderer::renderAs(ProcessorBuild::Build build)
{
    if (build == ProcessorBuild::Build::Wide)
        renderWide();
    else
        renderBaseline();
}

// The two builds of the drawing. The build changes the instructions only: contraction stays off
// here as everywhere and the logarithms are the library's in both, so the two add the same
// coverage and composite the same pixels.
__attribute__((flatten)) void MultibandCurveRenderer::renderBaseline()
{
    renderBody();
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) void MultibandCurveRenderer::renderWide()
{
    renderBody();
}
#else
// No wide build on this processor family: the baseline stands in.
void MultibandCurveRenderer::renderWide()
{
    renderBaseline();
}
#endif

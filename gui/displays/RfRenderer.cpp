#include "gui/displays/RfRenderer.h"

#include "gui/host/PixelOps.h"
#include "params/RfItem.h"

#include <algorithm>
#include <cmath>

namespace {

void drawRun(uint32_t* canvas, int32_t w, int32_t h, int32_t column, int32_t a, int32_t b, uint32_t colour)
{
    const int32_t top = std::max(std::min(a, b), 0);
    const int32_t bottom = std::min(std::max(a, b), h - 1);
    for (int32_t y = top; y <= bottom; ++y)
        canvas[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(column)] = colour;
}

int32_t traceRow(float amplitude, float k)
{
    // A level that is not a number counts as the floor; rows far below the canvas stay far below.
    if (!(amplitude >= 0.0001f))
        amplitude = 0.0001f;
    const float rows = -std::trunc(std::log(amplitude) * k);
    if (!(rows > 0.0f))
        return 0;
    return rows < 1.0e6f ? static_cast<int32_t>(rows) : 1000000;
}

} // namespace

RfRenderer::RfRenderer(const ColourTheme* theme, SettingsItem* item, PlotBufferPool* pool)
    : PlotRenderer(theme, item, pool)
{
}

float RfRenderer::maskDepth(float offsetKHz)
{
    const float x = std::fabs(offsetKHz);
    if (x <= 74.0f)
        return 0.0f;
    if (x <= 107.5f)
        return (x - 74.0f) * 0.44776118f;
    if (x <= 124.0f)
        return 15.0f + (x - 107.5f) * 0.90909094f;
    return 30.0f + (std::min(x, 152.5f) - 124.0f) * 0.3508772f;
}

bool RfRenderer::invalidate()
{
    // The base starts the frame (and claims a canvas the pool could not supply before); its
    // answer about the canvas is not this display's: new data or a size change is news even
    // while there is nothing to draw into, so that the render consumes the data.
    PlotRenderer::invalidate();
    bool fresh = false;
    auto* item = dynamic_cast<RfItem*>(this->item());
    const float* a = item != nullptr ? item->seriesA() : nullptr;
    if (a != nullptr) {
        const int32_t z = item->centreIndex();
        for (int32_t b = -item->halfBins(); b <= item->halfBins() && !fresh; ++b)
            fresh = !(a[z + b] == 0.0f);
    }
    if (!fresh && !resized()) {
        markRendered();
        return false;
    }
    clearResized();
    return true;
}

int32_t RfRenderer::render()
{
    return renderAs(ProcessorBuild::current());
}

int32_t RfRenderer::renderAs(ProcessorBuild::Build build)
{
    clearToBackground();
    drawMaskAndGrid();
    if (build == ProcessorBuild::Build::Wide)
        renderWide();
    else
        renderBaseline();
    return 0;
}

void RfRenderer::renderBaseline()
{
    drawTraces<false>();
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) void RfRenderer::renderWide()
{
    drawTraces<true>();
}
#else
// No wide build on this processor family: the baseline stands in.
void RfRenderer::renderWide()
{
    renderBaseline();
}
#endif

void RfRenderer::drawMaskAndGrid()
{
    const int32_t w = width();
    const int32_t h = height();
    // A canvas with a side of 0 has no pixel to paint (and no column to step over).
    if (w <= 0 || h <= 0)
        return;
    const Rect clip {0, w, 0, h};
    const float step = 340.0f / static_cast<float>(w);
    const float depthScale = static_cast<float>(h) * 0.02f;
    for (int32_t i = 0; i <= w; ++i) {
        const float x = static_cast<float>(i) * step - 170.0f;
        const int32_t bottom = static_cast<int32_t>(std::floor(maskDepth(x) * depthScale + 0.5f));
        fillRect(canvas(), w, clip, Rect {i, i + 1, 0, bottom}, kMaskColour);
    }
    for (int32_t k = 0; k <= 10; ++k) {
        const int32_t x = k * w / 10;
        fillRect(canvas(), w, clip, Rect {x, x + 1, 0, h}, kGridColour);
    }
    for (int32_t m = 0; m <= 10; ++m) {
        const int32_t y = m * 5 * h / 50;
        fillRect(canvas(), w, clip, Rect {0, w, y, y + 1}, kGridColour);
    }
}

template <bool Fused>
void RfRenderer::drawTraces()
{
    auto* item = dynamic_cast<RfItem*>(this->item());
    if (item == nullptr)
        return;
    float* a = item->seriesA();
    const float* b = item->seriesB();
    // An item without both series has nothing to draw and nothing to consume.
    if (a == nullptr || b == nullptr)
        return;
    const int32_t w = width();
    const int32_t h = height();
    const int32_t n = item->halfBins();
    const int32_t z = item->centreIndex();
    // The bins across the width come from the item on every render rather than once for the
    // process: an item's layout is fixed only until a producer sets its series, and a span kept
    // from the first render (0 bins while no series exists) would then stack every column on
    // bin 0. With the layout unchanged both give the same span.
    const float span = 136.0f * static_cast<float>(item->spanFactor());
    const float k = static_cast<float>(h) * 0.17371778f;
    const float inverseW = w > 0 ? 1.0f / static_cast<float>(w) : 0.0f;
    bool first = true;
    int32_t pa = 0;
    int32_t pb = 0;
    for (int32_t i = 0; i < w && h > 0; ++i) {
        const float g = (static_cast<float>(i) * inverseW - 0.5f) * span;
        const int32_t j = static_cast<int32_t>(std::floor(g));
        const float t = g - static_cast<float>(j);
        if (j < -n || j > n)
            continue;
        const int32_t j1 = std::min(j + 1, n);
        float bv;
        float av;
        if constexpr (Fused) {
            bv = std::fma(t, b[z + j1] - b[z + j], b[z + j]);
            av = std::fma(t, a[z + j1] - a[z + j], a[z + j]);
        } else {
            bv = b[z + j] * (1.0f - t) + b[z + j1] * t;
            av = a[z + j] * (1.0f - t) + a[z + j1] * t;
        }
        const int32_t yb = traceRow(bv, k);
        const int32_t ya = traceRow(av, k);
        if (first) {
            pb = yb;
            pa = ya;
            first = false;
        }
        drawRun(canvas(), w, h, i, yb, pb, kSecondTraceColour);
        drawRun(canvas(), w, h, i, ya, pa, kFirstTraceColour);
        pb = yb;
        pa = ya;
    }
    std::fill(a + (z - n), a + (z + n + 1), 0.0f);
}

#include "gui/displays/GoniometerRenderer.h"

#include "gui/host/ImageSurface.h"
#include "gui/host/PixelOps.h"
#include "params/GoniometerScopeItem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace {

// Floor and ceiling by truncation, as 32-bit integers (the values are inside +-400001).
inline int32_t floorOf(float v)
{
    auto t = static_cast<int32_t>(v);
    return static_cast<float>(t) > v ? t - 1 : t;
}

// The processor's reciprocal square-root estimate (about 12 bits); elsewhere the exact value
// stands in for it, which the refinement that follows keeps as it is up to rounding.
inline float reciprocalSqrtEstimate(float v)
{
#if defined(__x86_64__) || defined(__i386__)
    return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(v)));
#else
    return 1.0f / std::sqrt(v);
#endif
}

inline int32_t ceilOf(float v)
{
    auto t = static_cast<int32_t>(v);
    return static_cast<float>(t) < v ? t + 1 : t;
}

// A plot coordinate: inside +-400000 clamped to 0 .. limit, else (and when not a number) the
// centre.
inline float plotCoordinate(float v, float limit, float centre)
{
    if (!(v > -400000.0f && v < 400000.0f))
        return centre;
    return std::max(0.0f, std::min(limit, v));
}

float linearised(uint32_t byte)
{
    const float c = static_cast<float>(byte) * 0.003921568859368563f;
    if (c <= 0.04045f)
        return c * 0.07739938f;
    return std::pow((c + 0.055f) * 0.94786733f, 2.4f);
}

} // namespace

GoniometerRenderer::GoniometerRenderer(const ColourTheme* theme, const RegionSet* regions, GoniometerScopeItem* item,
                                       PlotBufferPool* pool)
    : PaletteLayer(theme, regions, item, pool), source_(item != nullptr ? &item->pairSource(0) : nullptr)
{
}

GoniometerScopeItem* GoniometerRenderer::scope() const
{
    // Bound at construction to the goniometer item, and never to another.
    return static_cast<GoniometerScopeItem*>(item());
}

GoniometerRenderer::~GoniometerRenderer() = default;

bool GoniometerRenderer::invalidate()
{
    PlotRenderer::invalidate();
    if (source_ == nullptr) {
        startIndex_ = 0;
        markRendered();
        return false;
    }
    startIndex_ = source_->firstVisibleIndex(width(), scope()->isShortWindow());
    if (resized()) {
        clearResized();
        source_->resetPending = true;
    }
    // A window the capture cannot hold yet is not read; the picture stands.
    if (source_->sampleCount <= 0 || scope()->readDeferred(0)) {
        markRendered();
        return false;
    }
    return true;
}

void GoniometerRenderer::resize(Size size)
{
    if (size.width < 0 || size.height < 0)
        return;
    if (size == this->size() && !claimPending())
        return;
    if (GoniometerScopeItem* item = scope()) {
        const int64_t bytes = (static_cast<int64_t>(size.width) + 5) * (static_cast<int64_t>(size.height) + 1);
        if (bytes <= INT32_MAX)
            item->ensureCapacity(0, static_cast<int32_t>(bytes));
    }
    PaletteLayer::resize(size);
}

void GoniometerRenderer::plotPairs(const float* a, const float* b, int32_t start, int32_t count, bool shortWindow)
{
    const bool fullRedraw = source_ != nullptr && source_->resetPending;
    clearCoverage();
    addDots(a, b, start, count);
    // A longer window shows the pairs new since the last frame: the picture starts from the
    // background, so the trace is not lost to a reset after it.
    if (!fullRedraw && !shortWindow)
        clearToBackground();
    colourTrace();
    applyPersistence(shortWindow);
    drawGraticule();
}

void GoniometerRenderer::addDots(const float* a, const float* b, int32_t start, int32_t count)
{
    CoverageCanvas& cover = coverageView();
    const int32_t w = width();
    const int32_t h = height();
    const float hw = halfLineWidth();
    if (cover.pixels == nullptr || w <= 0 || h <= 0)
        return;
    const auto fw = static_cast<float>(w);
    const auto fh = static_cast<float>(h);
    const float sx = fw * 1.52587890625e-05f;
    const float sy = fh * 1.52587890625e-05f;
    const float cx = fw * 0.5f;
    const float cy = fh * 0.5f;
    const float xmax = fw - 1.0f;
    const float ymax = fh - 1.0f;
    for (int32_t i = std::max(start, 0); i < count; ++i) {
        const float x = plotCoordinate(a[i] * sx + cx, xmax, cx);
        const float y = plotCoordinate(cy - b[i] * sy, ymax, cy);
        const float x0 = x - hw;
        const float x1 = x + hw;
        const float span = x1 - x0;
        if (!(span != 0.0f))
            continue;
        // hw with the sign of the span, up to rounding: the span times its reciprocal magnitude,
        // taken from the processor's reciprocal square-root estimate of span x span refined by
        // one Newton-Raphson step. The estimate's last bits differ between processor makes, so
        // the coverage may differ there in its last bits too.
        const float square = span * span;
        const float r0 = reciprocalSqrtEstimate(square);
        const float r = -0.5f * r0 * (square * r0 * r0 - 3.0f);
        const float s = hw * span * r;
        const float k = 1.0f / s;
        const int32_t f0 = floorOf(x0);
        const int32_t c0 = ceilOf(x0);
        const int32_t f1 = floorOf(x1);
        const bool x0Whole = static_cast<float>(f0) == x0;
        const bool x1Whole = static_cast<float>(f1) == x1;
        if (!x0Whole && f0 >= 0 && f0 < w) {
            const float overlap = f0 == f1 ? span : (1.0f - x0) + static_cast<float>(f0);
            cover.addVerticalSpan(h, f0, y, y, overlap * k, s);
        }
        if (!x1Whole && f1 < w && f1 >= 0 && (x0Whole || f0 != f1))
            cover.addVerticalSpan(h, f1, y, y, (x1 - static_cast<float>(f1)) * k, s);
        const int32_t last = std::min(f1, w);
        for (int32_t c = std::max(c0, 0); c < last; ++c)
            cover.addVerticalSpan(h, c, y, y, k, s);
    }
}

void GoniometerRenderer::colourTrace()
{
    CoverageCanvas& cover = coverageView();
    float* cells = cover.pixels;
    const size_t n = static_cast<size_t>(std::max(cover.height, 0)) * static_cast<size_t>(std::max(cover.stride, 0));
    const uint32_t trace = themeColour(kTraceEntry);
    // Every cell becomes its trace pixel in place: the buffer then holds this frame's trace image.
    for (size_t i = 0; i < n && cells != nullptr; ++i) {
        float v = cells[i];
        // At most 1, then at least 0; a value that is not a number ends as 0.
        v = 1.0f < v ? 1.0f : v;
        v = 0.0f < v ? v : 0.0f;
        const uint32_t pixel = scaleArgbAlpha(trace, static_cast<uint32_t>(v * 255.0f));
        std::memcpy(&cells[i], &pixel, sizeof pixel);
    }
    cover = CoverageCanvas {};
    // The image over the whole canvas: covered pixels take the trace, uncovered ones keep theirs.
    if (cells != nullptr)
        compositeFullImageOver(canvas(), reinterpret_cast<const uint32_t*>(cells), size());
}

void GoniometerRenderer::applyPersistence(bool shortWindow)
{
    // A full redraw started from the background: its trace stands at full strength.
    if (source_ != nullptr && source_->resetPending)
        return;
    if (shortWindow)
        fadeTowardBackground();
    // A longer window's picture was reset before its trace was laid over it (plotPairs), so it
    // keeps nothing to fade.
}

void GoniometerRenderer::fadeTowardBackground()
{
    uint32_t* pixels = canvas();
    if (pixels == nullptr)
        return;
    const uint32_t veil = scaleArgbAlpha(themeColour(kBackgroundEntry), 76);
    const size_t n = static_cast<size_t>(width()) * static_cast<size_t>(height());
    for (size_t i = 0; i < n; ++i)
        blendPixelOver(&pixels[i], veil);
}

void GoniometerRenderer::drawGraticule()
{
    uint32_t* pixels = canvas();
    const int32_t w = width();
    const int32_t h = height();
    if (pixels == nullptr || w <= 0 || h <= 0)
        return;
    const uint32_t background = themeColour(kBackgroundEntry);
    const float luminance = 0.2126f * linearised((background >> 16) & 0xFF)
                            + 0.7152f * linearised((background >> 8) & 0xFF) + 0.0722f * linearised(background & 0xFF);
    const bool light = luminance > 0.179f;
    const uint32_t grey = light ? 170 : 85;
    const uint32_t diagonal = 153;
    auto mark = [&](int32_t x, int32_t y, uint32_t level) {
        if (x < 0 || x >= w || y < 0 || y >= h)
            return;
        uint32_t& p = pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
        uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t byte = (p >> shift) & 0xFFu;
            out |= (light ? std::min(byte, level) : std::max(byte, level)) << shift;
        }
        p = out;
    };
    // A truncated position, or -1 (off the canvas) when it is not a finite number in range.
    auto position = [](float v) { return v > -1.0f && v < 2147483520.0f ? static_cast<int32_t>(v) : -1; };
    const float slope = (static_cast<float>(h) - 1.0f) / (static_cast<float>(w) - 1.0f);
    const float inverse = 1.0f / slope;
    const int32_t cy = position(0.5f * static_cast<float>(h) + 0.5f);
    const int32_t cx = position(0.5f * static_cast<float>(w) + 0.5f);
    for (int32_t x = 0; x < w; ++x) {
        mark(x, cy, grey);
        const int32_t r = position(static_cast<float>(x) * slope + 0.5f);
        mark(x, r, grey);
        mark(w - 1 - x, r, diagonal);
    }
    for (int32_t y = 0; y < h; ++y) {
        mark(cx, y, grey);
        const int32_t c = position(static_cast<float>(y) * inverse + 0.5f);
        mark(c, y, grey);
        if (c >= 0)
            mark(c, h - 1 - y, diagonal);
    }
}

int32_t GoniometerRenderer::render()
{
    return renderAs(ProcessorBuild::current());
}

int32_t GoniometerRenderer::renderAs(ProcessorBuild::Build build)
{
    if (build == ProcessorBuild::Build::Wide)
        renderWide();
    else
        renderBaseline();
    return 0;
}

// The two builds of the render. The build changes the instructions only: contraction stays off
// here as everywhere, so the wide build forms the positions, the refinement of the half width and
// the sums with the same separate products and sums as the baseline, the reciprocal square-root
// estimate is the same instruction in both, and the two leave the same picture.
__attribute__((flatten)) void GoniometerRenderer::renderBaseline()
{
    renderBody();
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"), flatten)) void GoniometerRenderer::renderWide()
{
    renderBody();
}
#else
// No wide build on this processor family: the baseline stands in.
void GoniometerRenderer::renderWide()
{
    renderBaseline();
}
#endif

void GoniometerRenderer::renderBody()
{
    if (source_ == nullptr)
        return;
    const bool fullRedraw = source_->resetPending;
    if (fullRedraw) {
        startIndex_ = 0;
        clearToBackground();
    }
    ImageSurface* context = drawContext();
    // A window without pairs still runs the pass: the picture gets its graticule.
    const int32_t count = std::max(source_->sampleCount, 0);
    if (context != nullptr) {
        if (context->reserveFloats(count, true)) {
            float* a = context->floatsA();
            float* b = context->floatsB();
            // Before the first frame's start the index is -1: the read and the dots start at 0.
            const int32_t start = std::max(startIndex_, 0);
            scope()->readSamplePairs(0, a, b, count, start);
            // Asked once; the persistence step below uses the answer.
            const bool shortWindow = scope()->isShortWindow();
            plotPairs(a, b, start, count, shortWindow);
        }
        context->releaseFloats();
    }
    startIndex_ = 0;
    source_->resetPending = false;
}

#include "gui/displays/MpxRenderer.h"

#include <new>

#include "gui/displays/PersistenceDecayTable.h"
#include "gui/host/DrawingTables.h"
#include "gui/host/ImageSurface.h"
#include "params/ItemHost.h"
#include "params/MpxItem.h"
#include "params/ValueMath.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr float kEmptyTop = 10000000.0f;
constexpr float kEmptyBottom = -10000000.0f;

// The glow a band byte asks for: 1.5 x the byte, at most 207 (from 138 on).
inline uint8_t bandGlow(uint8_t band)
{
    const uint32_t m = std::min<uint32_t>(band, 138);
    return static_cast<uint8_t>(m + (m >> 1));
}

// The row of a position: truncated toward zero to a 32-bit integer, then held to the plane (at
// most the last row first, then at least row 0), so a position of the last row or more gives the
// last row and one below row 0 gives row 0. A position the integer range cannot hold (2^31 or
// more, below -2^31) or one that is not a number becomes the most negative integer and so row 0,
// not the last row, as the account of the coverage spans gives it (the account of the column
// runs says only truncate and clamp, and names no value outside the range); the range is tested
// before the conversion, which C++ leaves undefined outside it.
inline int32_t clampRow(float value, int32_t height)
{
    int32_t row = INT32_MIN;
    if (value >= -2147483648.0f && value < 2147483648.0f)
        row = static_cast<int32_t>(value);
    if (row >= height - 1)
        row = height - 1;
    if (row < 0)
        row = 0;
    return row;
}

inline void sort4(int32_t* v)
{
    auto exchange = [v](int a, int b) {
        if (v[b] < v[a])
            std::swap(v[a], v[b]);
    };
    exchange(0, 1);
    exchange(2, 3);
    exchange(0, 2);
    exchange(1, 3);
    exchange(1, 2);
}

} // namespace

MpxRenderer::MpxRenderer(const ColourTheme* theme, MpxItem* item, PlotBufferPool* pool)
    : PlotRenderer(theme, item, pool), samples_(&item->plotSource(0))
{
}

MpxRenderer::~MpxRenderer() = default;

MpxItem* MpxRenderer::mpxItem() const
{
    // Bound at construction to the composite-signal item, and never to another.
    return static_cast<MpxItem*>(item());
}

bool MpxRenderer::claimBuffers(Size size)
{
    const int64_t bytes = (static_cast<int64_t>(size.width) + 5) * (static_cast<int64_t>(size.height) + 1);
    mpxItem()->ensureCapacity(0, bytes <= INT32_MAX ? static_cast<int32_t>(bytes) : 0);
    return PlotRenderer::claimBuffers(size);
}

bool MpxRenderer::invalidate()
{
    const bool first = resized();
    PlotRenderer::invalidate();
    clearResized();
    if (first)
        return true;
    if (samples_->sampleCount <= 0) {
        markRendered();
        return false;
    }
    return true;
}

float MpxRenderer::rowPosition(const float* spectrum, int32_t w, const ImageSurface& tables, float rowScale)
{
    float level = (spectrum[w] + spectrum[w + 1]) + spectrum[w + 2];
    level *= 0.5f;
    // Negative, not a number or beyond 2^32: silence, not full scale.
    if (!(level >= 0.0f) || level > 4294967296.0f)
        level = 0.0f;
    const float a = level * 9.090909e-9f;
    const float q = std::sqrt(std::max(1e-7f, a));
    const float u = std::min(1.0f, q) * 128.0f;
    const auto i = static_cast<int32_t>(u);
    const float f = u - static_cast<float>(i);
    const float oneLess = 1.0f - f;
    const float upper = tables.tableValue(i + 1) * f;
    const float lower = tables.tableValue(i) * oneLess;
    const float sum = lower + upper;
    return -sum * rowScale;
}

void MpxRenderer::clearPlanes(int32_t width, int32_t height, uint8_t* glow, uint8_t* band)
{
    if (width < 1)
        return;
    const size_t stride = static_cast<size_t>(width) + 5;
    for (int32_t r = 0; r < height; ++r) {
        std::memset(glow + static_cast<size_t>(r) * stride, 0, static_cast<size_t>(width));
        std::memset(band + static_cast<size_t>(r) * stride, 0, static_cast<size_t>(width));
    }
}

int32_t MpxRenderer::buildColumnEnvelope(const float* spectrum, int32_t points, float xScale, int32_t height,
                                         const ImageSurface& tables, RowSpan* spans, int32_t spanCapacity)
{
    const auto columns = static_cast<int32_t>(static_cast<float>(points) * xScale + 0.5f);
    if (spanCapacity < 5)
        return 0;
    for (int k = 0; k < 5; ++k)
        spans[k] = RowSpan {kEmptyTop, kEmptyBottom};
    if (columns <= 0 || static_cast<int64_t>(columns) * 4 + 8 > spanCapacity)
        return 0;
    const float rowScale = static_cast<float>(height - 1);
    const float step = 1.0f / (4.0f * xScale);
    const int32_t quarters = 4 * columns;
    for (int32_t j = 0; j < quarters; ++j) {
        const auto first = static_cast<int32_t>(static_cast<float>(j) * step + 0.5f);
        const int32_t last = std::min(static_cast<int32_t>(static_cast<float>(j + 1) * step + 0.5f), points);
        float lo = kEmptyTop;
        float hi = kEmptyBottom;
        for (int32_t w = std::min(first, last); w <= last; ++w) {
            const float y = rowPosition(spectrum, w, tables, rowScale);
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
        for (int32_t k = j; k < j + 3; ++k) {
            spans[k].low = std::min(spans[k].low, lo);
            spans[k].high = std::max(spans[k].high, hi);
        }
        spans[j + 3] = RowSpan {lo, hi};
    }
    return columns;
}

void MpxRenderer::paintBandImage(int32_t width, int32_t height, int32_t columns, const RowSpan* spans, uint8_t* band)
{
    // Without rows every boundary clamps to row 0, which a plane of height 0 still has (its
    // single row), so each column gets 207 there. A negative height leaves the plane no row at
    // all: writing row 0 would write outside it, so then nothing is written.
    if (columns <= 0 || height < 0)
        return;
    const size_t stride = static_cast<size_t>(width) + 5;
    const int32_t count = std::min(columns, width);
    for (int32_t c = 0; c < count; ++c) {
        int32_t tops[4];
        int32_t bottoms[4];
        for (int k = 0; k < 4; ++k) {
            tops[k] = clampRow(spans[4 * c + k].low, height);
            bottoms[k] = clampRow(spans[4 * c + k].high, height);
        }
        sort4(tops);
        sort4(bottoms);
        uint8_t* column = band + c;
        // Each run paints its own rows, which with the highest low at or above the lowest high
        // are those of one moving write position. A high beyond the integer range or not a number
        // lands on row 0 and can put the lowest high above the highest low: then the fourth run is
        // empty and every other run still paints only rows between 0 and the last row, where a
        // moving position would carry on from the highest low and could pass the plane's end.
        auto run = [&](int32_t from, int32_t to, uint8_t value) {
            for (int32_t r = from; r <= to; ++r)
                column[static_cast<size_t>(r) * stride] = value;
        };
        run(tops[0], tops[1] - 1, 52);
        run(tops[1], tops[2] - 1, 104);
        run(tops[2], tops[3] - 1, 156);
        run(tops[3], bottoms[0], 207);
        run(bottoms[0] + 1, bottoms[1], 156);
        run(bottoms[1] + 1, bottoms[2], 104);
        run(bottoms[2] + 1, bottoms[3], 52);
    }
}

bool MpxRenderer::colourPersistence(int32_t width, int32_t height, uint8_t* band, uint8_t* glow, uint32_t* pixels,
                                    MpxItem& item, const ImageSurface& tables)
{
    const uint32_t* fade = tables.paletteAFade();
    const uint32_t* tint = tables.levelTable();
    const bool drawable = width > 0 && height > 0;
    const size_t stride = static_cast<size_t>(width) + 5;
    if (drawable) {
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t b = band[x];
            band[x] = 0;
            const uint8_t g = std::max(glow[x], bandGlow(b));
            glow[x] = g;
            pixels[x] = (tint[b] + fade[g]) | 0xFF000000u;
        }
    }
    const bool persistent = item.isShortWindow();
    if (!drawable)
        return persistent;
    for (int32_t r = 0; r + 1 < height; ++r) {
        uint8_t* __restrict above = glow + static_cast<size_t>(r) * stride;
        uint8_t* __restrict here = above + stride;
        uint8_t* __restrict hits = band + static_cast<size_t>(r + 1) * stride;
        uint32_t* __restrict row = pixels + static_cast<size_t>(r + 1) * static_cast<size_t>(width);
        // Row r + 1 takes row r's levels of this pass before row r is lowered or cleared.
        if (persistent) {
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t p = above[x];
                above[x] = persistenceDecayTable[p];
                const uint8_t b = hits[x];
                hits[x] = 0;
                const uint8_t g = std::max(std::max(p, here[x]), bandGlow(b));
                here[x] = g;
                row[x] = (tint[b] + fade[g]) | 0xFF000000u;
            }
        } else {
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t b = hits[x];
                const uint8_t g = std::max(std::max(above[x], here[x]), bandGlow(b));
                here[x] = g;
                row[x] = (tint[b] + fade[g]) | 0xFF000000u;
            }
            std::memset(above, 0, static_cast<size_t>(width));
            std::memset(hits, 0, static_cast<size_t>(width));
        }
    }
    return persistent;
}

void MpxRenderer::retireLastRow(int32_t width, int32_t height, uint8_t* glow, bool persistent)
{
    if (width < 1 || height < 1)
        return;
    uint8_t* last = glow + static_cast<size_t>(height - 1) * (static_cast<size_t>(width) + 5);
    for (int32_t x = 0; x < width; ++x)
        last[x] = persistent ? persistenceDecayTable[last[x]] : 0;
}

void MpxRenderer::drawGridLines(int32_t width, int32_t height, uint32_t* pixels)
{
    if (width <= 0 || height <= 0)
        return;
    for (int k = 1; k <= 8; ++k) {
        float t = static_cast<float>(k) * 0.11111111f;
        t = std::max(std::min(t, 1.0f), 0.0f);
        const auto row = static_cast<int32_t>(t * static_cast<float>(height - 1) + 0.5f);
        uint32_t* line = pixels + static_cast<size_t>(row) * static_cast<size_t>(width);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t out = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8)
                out |= std::max((line[x] >> shift) & 0xFFu, 64u) << shift;
            line[x] = out;
        }
    }
}

int32_t MpxRenderer::render()
{
    ImageSurface* context = drawContext();
    // Mend of a fault: the pass reads the draw context's level and palette tables, which a
    // context gets once the window has built them; without them there is nothing to draw with.
    if (context == nullptr || !context->hasTables())
        return 0;
    // Every reservation of the float buffers, also a refused one, is matched by one release on
    // every way out of the pass, the out-of-memory exception of a span growth included.
    struct FloatsHeld {
        ImageSurface& context;
        ~FloatsHeld() { context.releaseFloats(); }
    };
    const int32_t count = samples_->sampleCount;
    const bool reserved = context->reserveFloats(count, false);
    const FloatsHeld held {*context};
    if (!reserved)
        return 0;
    float* spectrum = context->floatsA();
    // The window ends the model's display delay of slot 0 before the newest sample, as it is
    // now: the record's offset is only renewed on a due frame, and the pass runs on every frame.
    const float delay = model() != nullptr ? model()->refreshValue() : 0.0f;
    if (!mpxItem()->readSamples(0, delay, spectrum, count)) {
        // Without a capture there is no spectrum to show: the picture stays and no pass is due.
        samples_->sampleCount = 0;
        return 0;
    }
    // The points shown: the position of the window's last sample, truncated (0.5 + count x the
    // item's step, at most about count / 2). A position below the integer range, or one that is
    // not a number, is held to the range's end or taken as 0: either way nothing is drawn.
    const int32_t points = ValueMath::truncInt32(mpxItem()->samplePosition(count));
    samples_->sampleCount = points;
    if (points >= 1) {
        try {
            renderPass();
        } catch (const std::bad_alloc&) {
            // The span array could not grow for this width: the pass is lost and the canvas
            // keeps its last picture; the planes were emptied, so the next pass draws afresh.
        }
    }
    return 0;
}

void MpxRenderer::renderPass()
{
    ImageSurface* context = drawContext();
    MpxItem& item = *mpxItem();
    const int32_t w = width();
    const int32_t h = height();
    uint8_t* glow = item.bufferA(0);
    uint8_t* band = item.bufferB(0);
    const int32_t points = samples_->sampleCount;
    const float xScale = static_cast<float>(w) / static_cast<float>(std::max(points, 1));
    // Mend of a fault: planes shorter than the canvas asks for (the item could not grow them at
    // the last resize) would be written past their end; such a pass leaves the picture as it is.
    // The planes are needed only for a canvas with columns; one without (also before the first
    // resize, when the planes do not exist yet) still has its pass: the persistence is asked and
    // the first spans are emptied, but no plane byte and no pixel is written. A canvas with
    // columns but no rows has its band written into row 0 of the band plane, its single row,
    // though no pixel is coloured.
    const int64_t planeBytes = (static_cast<int64_t>(w) + 5) * (static_cast<int64_t>(h) + 1);
    const bool planesNeeded = w >= 1;
    if (w < 0 || h < 0 || (planesNeeded && (glow == nullptr || band == nullptr || item.bufferCapacity(0) < planeBytes)))
        return;
    if (!item.isShortWindow())
        clearPlanes(w, h, glow, band);
    const auto columnCount = static_cast<int32_t>(static_cast<float>(points) * xScale + 0.5f);
    // A span array that cannot grow ends the pass with the allocator's exception, which render
    // catches: the canvas keeps its last picture.
    context->reserveSpans(0, columnCount, false);
    RowSpan* spans = context->spansA();
    const float* spectrum = context->floatsA();
    const int32_t columns =
        buildColumnEnvelope(spectrum, points, xScale, h, *context, spans, context->spanCapacity());
    paintBandImage(w, h, columns, spans, band);
    const bool persistent = colourPersistence(w, h, band, glow, canvas(), item, *context);
    retireLastRow(w, h, glow, persistent);
    drawGridLines(w, h, canvas());
}

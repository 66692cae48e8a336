#include "gui/displays/ScopeRenderer.h"

#include "gui/displays/PersistenceDecayTable.h"
#include "gui/host/DrawingTables.h"
#include "gui/host/ImageSurface.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>
#include <limits>
#include <optional>

namespace {

constexpr float kRowLimit = 400000.0f;

// A real converted to an integer toward zero, as the frame's arithmetic takes every position,
// column and row: a value outside the 32-bit range, or one that is not a number, gives -2^31
// (the processor's own conversion), where a plain cast would be undefined.
inline int32_t truncated(float v)
{
    if (!(v >= -2147483648.0f && v < 2147483648.0f))
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Row of a value, truncated toward zero. A value that is not a number, or whose row lies outside
// the 32-bit range (an infinite sample, or one many orders beyond full scale), takes the row
// -2^31; the limits then put it on row 0.
inline int32_t rawRow(float centreRow, float rowScale, float v)
{
    return truncated(centreRow - v * rowScale);
}

// The low 32 bits of a sum of 32-bit integers, as the processor's 32-bit arithmetic leaves them
// (an overflow of an int32_t sum in C++ would be undefined instead): with a margin of -2^31,
// twice the margin is 0.
inline int32_t wrapped(int64_t v)
{
    return static_cast<int32_t>(v);
}

// The row of the value 0: margin + (usableHeight - 1) / 2, the division toward zero.
inline float centreRowOf(int32_t margin, int32_t usableHeight)
{
    return static_cast<float>(wrapped(int64_t {margin} + wrapped(int64_t {usableHeight} - 1) / 2));
}

inline void sort4(int32_t (&v)[4])
{
    auto cx = [&](int a, int b) {
        if (v[b] < v[a])
            std::swap(v[a], v[b]);
    };
    cx(0, 1);
    cx(2, 3);
    cx(0, 2);
    cx(1, 3);
    cx(1, 2);
}

inline uint32_t blend(uint32_t a, uint32_t b, uint32_t t)
{
    return (a * (255 - t) + b * t) >> 8;
}

inline uint32_t channel(uint32_t colour, int shift)
{
    return (colour >> shift) & 0xFFu;
}

// The smallest and largest of samples first..last into mn and mx, samples that are not numbers
// left out. Eight independent lanes let the compiler use vector minima and maxima; the extremes
// do not depend on the order in which the samples are met.
inline void extremes(const float* s, int32_t first, int32_t last, float& mn, float& mx)
{
    constexpr int kLanes = 8;
    int32_t i = first;
    if (last - first + 1 >= 2 * kLanes) {
        float lo[kLanes];
        float hi[kLanes];
        for (int k = 0; k < kLanes; ++k) {
            lo[k] = mn;
            hi[k] = mx;
        }
        for (; i + kLanes - 1 <= last; i += kLanes) {
            for (int k = 0; k < kLanes; ++k) {
                const float v = s[i + k];
                lo[k] = v < lo[k] ? v : lo[k];
                hi[k] = hi[k] < v ? v : hi[k];
            }
        }
        for (int k = 0; k < kLanes; ++k) {
            mn = lo[k] < mn ? lo[k] : mn;
            mx = mx < hi[k] ? hi[k] : mx;
        }
    }
    for (; i <= last; ++i) {
        const float v = s[i];
        mn = v < mn ? v : mn;
        mx = mx < v ? v : mx;
    }
}

// One pair into one span array at quarter j: entries j .. j + 4 widen, entry j + 5 starts anew.
// The entry's value comes first: a comparison that fails because either value is not a number
// takes the new extreme (std::min and std::max would keep the entry's instead).
inline void mergePair(SpanEntry* spans, uint32_t j, SpanEntry pair)
{
    for (uint32_t e = j; e < j + 5; ++e) {
        spans[e].low = spans[e].low < pair.low ? spans[e].low : pair.low;
        spans[e].high = spans[e].high > pair.high ? spans[e].high : pair.high;
    }
    spans[j + 5] = pair;
}

} // namespace

void ScopeRenderer::mergeSpanWindow(const ScopeFrame& f, uint32_t j, const QuarterExtremes& extremes,
                                    const Span& negativeSpan, const Span& nonNegativeSpan)
{
    if (f.secondChannel) {
        mergePair(f.spansB, j, negativeSpan);
        mergePair(f.spansC, j, nonNegativeSpan);
    }
    mergePair(f.spansA, j, {extremes.low, extremes.high});
}

ScopeRenderer::Geometry ScopeRenderer::geometry(int32_t width, int32_t height, int32_t sampleCount,
                                                int32_t startSample, float marginArgument)
{
    Geometry g;
    g.pixelsPerSample = static_cast<float>(width) / static_cast<float>(std::max(sampleCount, 1));
    // Any margin, negative or -2^31 (an argument beyond the 32-bit range or not a number) among
    // them, only moves the rows: every step holds the rows it writes to the bitmap.
    g.margin = truncated(marginArgument + 0.5f);
    g.usableHeight = wrapped(int64_t {height} - 2 * int64_t {g.margin});
    g.rowScale = static_cast<float>(wrapped(int64_t {g.usableHeight} - 1)) / 65536.0f;
    g.centreRow = centreRowOf(g.margin, g.usableHeight);
    // Rounded in the very form of the first redrawn column, so that scrollEdge - 4 equals it.
    // The conversion's -2^31 plus 4 does not overflow.
    g.scrollEdge = std::min(truncated(static_cast<float>(startSample) * g.pixelsPerSample + 0.5f) + 4, width);
    return g;
}

namespace {

// The frame's scales in the form the column and trace steps take them.
ScopeRenderer::Geometry scalesOf(const ScopeFrame& f)
{
    ScopeRenderer::Geometry g;
    g.pixelsPerSample = f.pixelsPerSample;
    g.margin = f.margin;
    g.usableHeight = f.usableHeight;
    g.rowScale = f.rowScale;
    g.centreRow = f.centreRow;
    g.scrollEdge = f.scrollEdge;
    return g;
}


void scopeFrameBody(ScopeFrame& f)
{
    using R = ScopeRenderer;
    const bool tables = f.scratch != nullptr && f.scratch->hasTables();
    // A plot without columns still runs the envelope's set-up, which primes its span entries; one
    // without rows runs every step as well (they write no byte of it: the scroll, the column
    // steps and the colouring go over its rows only, and the trace leaves it alone).
    // A negative width has no picture to write. Mend of a fault: a frame without its first bitmap,
    // its samples or its drawing tables would write or read through a null pointer; it draws
    // nothing, sets its start sample to 0 and leaves every bitmap byte as it was instead.
    if (f.width < 0 || f.bitmapA == nullptr || f.samples == nullptr || !tables) {
        if (tables)
            R::buildTraceRamps(*f.scratch, f.background, f.traceColour);
        f.startSample = 0;
        return;
    }
    R::prologue(f);
    R::scrollBitmap(f);
    // A window of fewer than one sample counts as one sample for the scales and the scroll: the
    // prologue holds its start sample at 0, so the scroll clears the stale picture (unless the
    // window is short), and the frame is coloured with nothing drawn on it.
    if (f.sampleCount < 1) {
        R::buildTraceRamps(*f.scratch, f.background, f.traceColour);
        if (f.canvas != nullptr) {
            R::colour(f, f.shortWindow);
            R::drawReferenceLines(f.canvas, f.width, f.height, f.marginArgument);
        }
        return;
    }
    const int32_t n = f.width;
    const int32_t h = f.height;
    const bool dense = R::prepareDensePass(f);
    const R::Geometry g = scalesOf(f);
    if (dense) {
        R::quarterColumnLoop(f);
        R::drawMainSpans(f.bitmapA, f.scratch->spansA(), n, h, g, f.firstColumn, f.endColumn);
        if (f.secondChannel)
            R::drawGatedSpans(f.bitmapB, f.scratch->spansB(), f.scratch->spansC(), n, h, g, f.firstColumn,
                              f.endColumn);
    } else {
        R::drawLineTrace(f, g, f.anchorX, f.anchorRow);
    }

    // The tables are built once the columns are drawn: a frame whose drawing fails (its span
    // arrays cannot grow) leaves the other plots that share them the last frame's colours.
    R::buildTraceRamps(*f.scratch, f.background, f.traceColour);
    if (!f.shortWindow && f.startSample != 0) {
        // The seam lies at the first column of the cleared strip, scrollEdge - 4.
        R::restoreEdgeColumns(f.bitmapA, n, h, f.scrollEdge - 4);
        if (f.secondChannel)
            R::restoreEdgeColumns(f.bitmapB, n, h, f.scrollEdge - 4);
    }
    if (f.canvas != nullptr) {
        R::colour(f, f.shortWindow);
        R::drawReferenceLines(f.canvas, n, h, f.marginArgument);
    }
}


// The frame with every step it calls compiled into it, once per build. The build changes the
// instructions only: contraction stays off here as everywhere, so the wide build rounds each
// product before the sum that follows, and a value on a row boundary lands on the same row in
// both.
__attribute__((flatten)) void scopeFrameBaseline(ScopeFrame& f)
{
    scopeFrameBody(f);
}

__attribute__((target("avx2,fma"), flatten)) void scopeFrameWide(ScopeFrame& f)
{
    scopeFrameBody(f);
}

} // namespace

ScopeRenderer::Build ScopeRenderer::buildFor(bool avx2, bool fma)
{
    return avx2 && fma ? Build::Wide : Build::Baseline;
}

ScopeRenderer::Build ScopeRenderer::processorBuild()
{
    // The run time's feature word counts AVX2 and FMA only where the system saves the wide
    // registers.
    return buildFor(__builtin_cpu_supports("avx2") != 0, __builtin_cpu_supports("fma") != 0);
}

void ScopeRenderer::render(ScopeFrame& f)
{
    render(f, processorBuild());
}

void ScopeRenderer::render(ScopeFrame& f, Build build)
{
    if (build == Build::Wide)
        scopeFrameWide(f);
    else
        scopeFrameBaseline(f);
}

void ScopeRenderer::prologue(ScopeFrame& f)
{
    f.secondChannel = f.secondChannel && f.bitmapB != nullptr && f.gate != nullptr;
    // A first drawn sample at the count (nothing new) still scrolls the kept picture; only one
    // outside 0 .. count draws everything anew.
    if (f.startSample < 0 || f.startSample > f.sampleCount)
        f.startSample = 0;
    const Geometry g = geometry(f.width, f.height, f.sampleCount, f.startSample, f.marginArgument);
    f.stride = f.width + 5;
    f.pixelsPerSample = g.pixelsPerSample;
    f.scrollEdge = g.scrollEdge;
    f.margin = g.margin;
    f.rowScale = g.rowScale;
    f.usableHeight = g.usableHeight;
}

bool ScopeRenderer::prepareDensePass(ScopeFrame& f)
{
    f.lastRow = f.height - 1;
    f.centreRow = centreRowOf(f.margin, f.usableHeight);
    const int32_t start = std::max(f.startSample - 1, 0);
    f.anchorX = static_cast<float>(start) * f.pixelsPerSample;
    const float y = f.centreRow - f.samples[start] * f.rowScale;
    f.anchorRow = y > -kRowLimit && y < kRowLimit ? std::max(0.0f, std::min(static_cast<float>(f.lastRow), y))
                                                   : static_cast<float>(f.height + 1) * 0.5f;
    // Shifting an int by 32 or more is undefined in C++; the trace reads the gates through the
    // shift as well, so the low five bits are taken in every frame, not only on the dense path.
    f.gateShift &= 31;
    if (!(f.pixelsPerSample < 0.25f))
        return false;
    f.firstColumn = truncated(static_cast<float>(f.startSample) * f.pixelsPerSample + 0.5f);
    // The rounded position of the end of the window, not held to the width: the span arrays and
    // the quarter-column loop take it as it is. It is the width for every plot narrower than 2^21
    // columns; beyond that it can be one more, and the column steps, which draw only columns
    // below the width, then leave the bytes after each row's picture alone.
    f.endColumn = truncated(static_cast<float>(f.sampleCount) * f.pixelsPerSample + 0.5f);
    ScopeRenderer::reserveQuarterSpans(f);
    return true;
}

void ScopeRenderer::scrollBitmap(ScopeFrame& f)
{
    const int32_t n = f.width;
    const int32_t h = f.height;
    // The columns kept: those before the four drawn anew at the scroll edge.
    const int32_t kept = f.scrollEdge - 4;
    // No column is kept, whatever the state: nothing of the old picture is read back later.
    if (f.scrollEdge == 0)
        f.startSample = 0;
    // The picture persists: the new trace is drawn over its faded self.
    if (f.shortWindow)
        return;
    // A scroll needs at least one kept column's room: a narrower frame draws everything anew.
    if (f.startSample != 0 && kept < 0)
        f.startSample = 0;
    if (f.startSample == 0) {
        clearColumns(f.bitmapA, n, h);
        if (f.secondChannel)
            clearColumns(f.bitmapB, n, h);
    } else {
        scroll(f.bitmapA, n, h, kept);
        if (f.secondChannel)
            scroll(f.bitmapB, n, h, kept);
    }
}

void ScopeRenderer::clearColumns(uint8_t* bitmap, int32_t width, int32_t height)
{
    const int32_t stride = width + 5;
    for (int32_t r = 0; r < height; ++r)
        std::memset(bitmap + static_cast<std::ptrdiff_t>(r) * stride, 0, static_cast<std::size_t>(width));
}

void ScopeRenderer::scroll(uint8_t* bitmap, int32_t width, int32_t height, int32_t keptColumns)
{
    const int32_t n = width;
    const int32_t k = keptColumns;
    if (n < 4 || k < 0 || k > n - 4) {
        clearColumns(bitmap, std::max(n, 0), height);
        return;
    }
    const int32_t stride = n + 5;
    for (int32_t r = 0; r < height; ++r) {
        uint8_t* row = bitmap + static_cast<std::ptrdiff_t>(r) * stride;
        std::memcpy(row + n + 1, row + n - 3, 3);
        // The source lies at least one column right of its destination: a forward move.
        if (k > 0)
            std::memmove(row, row + (n - k - 3), static_cast<std::size_t>(k));
        std::memset(row + k, 0, static_cast<std::size_t>(n - k));
    }
}

void ScopeRenderer::stampKernel(uint8_t* bitmap, int32_t width, int32_t height, const uint8_t* kernel, float x, float y)
{
    // Positions stay inside the picture (a coordinate a rounding step below 0 falls in column or
    // row 0); the kernel may reach the spill column and the spill row, never the save area.
    int32_t ix = x > 0.0f ? static_cast<int32_t>(x) : 0;
    int32_t iy = y > 0.0f ? static_cast<int32_t>(y) : 0;
    ix = std::min(ix, width - 1);
    iy = std::min(iy, height - 1);
    const int32_t c = static_cast<int32_t>((x - std::floor(x)) * 8.0f) & 7;
    const int32_t r = static_cast<int32_t>((y - std::floor(y)) * 8.0f) & 7;
    const uint8_t* e = kernel + 32 * r + 4 * c;
    const int32_t stride = width + 5;
    uint8_t* p = bitmap + static_cast<std::ptrdiff_t>(iy) * stride + ix;
    p[0] = std::max(p[0], e[0]);
    p[1] = std::max(p[1], e[1]);
    p[stride] = std::max(p[stride], e[2]);
    p[stride + 1] = std::max(p[stride + 1], e[3]);
}

void ScopeRenderer::drawLineTrace(const ScopeFrame& f, const Geometry& g, float startX, float startY)
{
    const int32_t n = f.width;
    const int32_t h = f.height;
    const uint8_t* kernel = f.scratch != nullptr ? f.scratch->byteTable() : nullptr;
    // Mend of a fault: a plot without rows has nowhere to put a point; its held row would be
    // -1, and the kernel would write the row before the bitmap and the one after the spare row.
    if (f.startSample >= f.sampleCount || kernel == nullptr || h <= 0)
        return;
    const float pps = g.pixelsPerSample;
    const float middle = static_cast<float>(h - 1) * 0.5f;
    const float bottom = static_cast<float>(h - 1);
    float px = startX;
    float py = startY;
    bool previousGated = false;
    for (int32_t j = f.startSample; j < f.sampleCount; ++j) {
        const float x = static_cast<float>(j) * pps;
        const float v = g.centreRow - f.samples[j] * g.rowScale;
        const float y = v > -kRowLimit && v < kRowLimit ? std::max(0.0f, std::min(bottom, v)) : middle;
        const bool gated = f.secondChannel && f.gate[j >> f.gateShift] != 0.0f;
        const float dy = y - py;
        const float s = std::max(pps, std::fabs(dy));
        if (j > 0 && s > 1.0f) {
            // The reciprocal of the step count is formed once per sample and both steps are made
            // from it, as the line mode's own rule (and the zoomed-in trace's) has it, rather than
            // the two quotients a general account of the trace writes: a step may then fall a
            // rounding step short of a whole pixel, and the points add up to the sample only up
            // to float error; the stamp keeps every block in the bitmap.
            const auto steps = static_cast<int32_t>(s);
            const float r = 1.0f / s;
            const float sx = r * pps;
            const float sy = dy * r;
            if (gated && previousGated) {
                for (int32_t k = 0; k < steps; ++k) {
                    px += sx;
                    py += sy;
                    stampKernel(f.bitmapA, n, h, kernel, px, py);
                    stampKernel(f.bitmapB, n, h, kernel, px, py);
                }
            } else {
                for (int32_t k = 0; k < steps; ++k) {
                    px += sx;
                    py += sy;
                    stampKernel(f.bitmapA, n, h, kernel, px, py);
                }
            }
        }
        stampKernel(f.bitmapA, n, h, kernel, x, y);
        if (gated)
            stampKernel(f.bitmapB, n, h, kernel, x, y);
        px = x;
        py = y;
        previousGated = gated;
    }
}

ScopeRenderer::QuarterExtremes ScopeRenderer::quarterExtremes(const ScopeFrame& f, int32_t k)
{
    const float s = f.samplesPerQuarter;
    QuarterExtremes e {};
    e.firstSample = static_cast<int32_t>(static_cast<float>(k) * s + 0.5f);
    e.lastSample = std::min(static_cast<int32_t>(static_cast<float>(k + 1) * s + 0.5f), f.sampleCount - 1);
    e.low = kEmptyMin;
    e.high = kEmptyMax;
    extremes(f.samples, e.firstSample, e.lastSample, e.low, e.high);
    return e;
}

// A first column past the end column (which the set-up never gives) would point beyond the
// arrays: no pointers then.
void ScopeRenderer::reserveQuarterSpans(ScopeFrame& f)
{
    f.scratch->reserveSpans(f.firstColumn, f.endColumn, f.secondChannel);
    f.samplesPerQuarter = 1.0f / (4.0f * f.pixelsPerSample);
    const bool inRange = f.firstColumn >= 0 && f.firstColumn <= f.endColumn;
    const std::ptrdiff_t first = inRange ? 4 * static_cast<std::ptrdiff_t>(f.firstColumn) : 0;
    f.spansA = inRange ? f.scratch->spansA() + first : nullptr;
    f.spansB = inRange ? f.scratch->spansB() + first : nullptr;
    f.spansC = inRange ? f.scratch->spansC() + first : nullptr;
}

void ScopeRenderer::quarterColumnLoop(const ScopeFrame& f)
{
    if (f.firstColumn >= f.endColumn || f.firstColumn < 0)
        return;
    const GatedSpans ungated {{kEmptyMin, kEmptyMax}, {kEmptyMin, kEmptyMax}};
    for (int32_t q = 4 * f.firstColumn; q < 4 * f.endColumn; ++q) {
        const QuarterExtremes e = quarterExtremes(f, q);
        const GatedSpans g = f.secondChannel ? gatedExtremes(f, e.firstSample, e.lastSample) : ungated;
        mergeSpanWindow(f, static_cast<uint32_t>(q - 4 * f.firstColumn), e, g.negativeSpan, g.nonNegativeSpan);
    }
}

namespace {

// One gated sample into its sign's group. A sample that is not a number widens neither group.
inline void joinGated(ScopeRenderer::GatedSpans& g, float v)
{
    if (v < 0.0f) {
        g.negativeSpan.low = std::min(g.negativeSpan.low, v);
        g.negativeSpan.high = std::max(g.negativeSpan.high, v);
    } else if (v >= 0.0f) {
        g.nonNegativeSpan.low = std::min(g.nonNegativeSpan.low, v);
        g.nonNegativeSpan.high = std::max(g.nonNegativeSpan.high, v);
    }
}

} // namespace

// Groups of four samples, one lane each: the four gates are gathered first, and a group whose
// gates are all closed is passed over without loading its samples, which is where a mostly
// closed gate saves its time. Each lane keeps extremes of its own, so that the four lanes do not
// wait on one another's comparisons; they join at the end. The extremes do not depend on the
// order in which the samples are met, with one exception: a zero extreme of the non-negative
// group is the first gated zero of the range, 0.0 or -0.0, in the plain sample-by-sample loop,
// and that zero is looked up again so that every result is bit for bit the plain loop's. A range
// shorter than one group, and the tail of a longer one, take the plain loop.
ScopeRenderer::GatedSpans ScopeRenderer::gatedExtremes(const ScopeFrame& f, int32_t firstSample, int32_t lastSample)
{
    constexpr int32_t kLanes = 4;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GatedSpans g {{kEmptyMin, kEmptyMax}, {kEmptyMin, kEmptyMax}};
    int32_t i = firstSample;
    if (lastSample - firstSample + 1 >= kLanes) {
        float negLow[kLanes], negHigh[kLanes], posLow[kLanes], posHigh[kLanes];
        for (int32_t k = 0; k < kLanes; ++k) {
            negLow[k] = posLow[k] = kEmptyMin;
            negHigh[k] = posHigh[k] = kEmptyMax;
        }
        for (; i <= lastSample - (kLanes - 1); i += kLanes) {
            // A NaN gate is not zero: it opens its lane. One gate serves 2^gateShift samples, so
            // most groups lie within one gate, which then decides for all four lanes.
            bool open[kLanes];
            const int32_t firstGate = i >> f.gateShift;
            if (firstGate == (i + kLanes - 1) >> f.gateShift) {
                if (f.gate[firstGate] == 0.0f)
                    continue;
                for (int32_t k = 0; k < kLanes; ++k)
                    open[k] = true;
            } else {
                bool anyOpen = false;
                for (int32_t k = 0; k < kLanes; ++k) {
                    open[k] = f.gate[(i + k) >> f.gateShift] != 0.0f;
                    anyOpen = anyOpen || open[k];
                }
                if (!anyOpen)
                    continue;
            }
            for (int32_t k = 0; k < kLanes; ++k) {
                // A closed lane takes a non-number, which joins neither group.
                const float v = open[k] ? f.samples[i + k] : nan;
                const bool negative = v < 0.0f;
                const bool nonNegative = v >= 0.0f;
                negLow[k] = negative && v < negLow[k] ? v : negLow[k];
                negHigh[k] = negative && v > negHigh[k] ? v : negHigh[k];
                posLow[k] = nonNegative && v < posLow[k] ? v : posLow[k];
                posHigh[k] = nonNegative && v > posHigh[k] ? v : posHigh[k];
            }
        }
        for (int32_t k = 0; k < kLanes; ++k) {
            g.negativeSpan.low = std::min(g.negativeSpan.low, negLow[k]);
            g.negativeSpan.high = std::max(g.negativeSpan.high, negHigh[k]);
            g.nonNegativeSpan.low = std::min(g.nonNegativeSpan.low, posLow[k]);
            g.nonNegativeSpan.high = std::max(g.nonNegativeSpan.high, posHigh[k]);
        }
    }
    for (; i <= lastSample; ++i)
        if (f.gate[i >> f.gateShift] != 0.0f)
            joinGated(g, f.samples[i]);
    // Only the non-negative group holds zeros; its high is zero only when its low is.
    if (g.nonNegativeSpan.low == 0.0f) {
        for (int32_t j = firstSample; j <= lastSample; ++j) {
            if (f.gate[j >> f.gateShift] != 0.0f && f.samples[j] == 0.0f) {
                g.nonNegativeSpan.low = f.samples[j];
                if (g.nonNegativeSpan.high == 0.0f)
                    g.nonNegativeSpan.high = f.samples[j];
                break;
            }
        }
    }
    return g;
}

void ScopeRenderer::drawMainSpans(uint8_t* bitmap, const Span* spans, int32_t width, int32_t height,
                                  const Geometry& g, int32_t startColumn, int32_t endColumn)
{
    fillColumns(bitmap, spans, width, height, g, startColumn, endColumn);
}

// The full-coverage band is empty when its boundaries are out of order (B3 > B4, which the
// column fill never passes on); the lower bands then follow on from B3, and nothing is written
// below row height - 1.
void ScopeRenderer::fillGradedColumn(uint8_t* bitmap, int32_t width, int32_t height, int32_t column,
                                     const ColumnBoundaries& b)
{
    const std::ptrdiff_t stride = width + 5;
    uint8_t* cells = bitmap + column;
    int32_t row = b.top[0];
    auto band = [&](bool written, int32_t length, uint8_t value) {
        if (!written)
            return;
        const int32_t end = std::min(row + length, height);
        for (int32_t r = row; r < end; ++r)
            cells[r * stride] = value;
        row += length;
    };
    const auto& t = b.top;
    const auto& d = b.bottom;
    band(t[0] < t[1], t[1] - t[0], kCoverage[0]);
    band(t[1] < t[2], t[2] - t[1], kCoverage[1]);
    band(t[2] < t[3], t[3] - t[2], kCoverage[2]);
    band(t[3] <= d[0], d[0] - t[3] + 1, kCoverage[3]);
    band(d[0] < d[1], d[1] - d[0], kCoverage[2]);
    band(d[1] < d[2], d[2] - d[1], kCoverage[1]);
    band(d[2] < d[3], d[3] - d[2], kCoverage[0]);
}

// The main trace's bands are drawn straight from the boundaries where the spans share a row
// (B3 <= B4 + 1) and where the four bottoms are equal: the lower bands are then empty and the
// upper ones run from the first top to the row above the last, one after the other, inside the
// bitmap. That holds for the all-empty column too (tops on the last row, bottoms on row 0), whose
// bands write nothing, and for a column of empty entries beside one whose samples lie above the
// plot: its tops run from row 0 to the last row, and so do its bands.
// This is the band shading's own account of the main plane, which applies no rule of its own
// before the bands (its spans share a row); spans that only touch (B3 = B4 + 1) are drawn as
// they stand. The rasteriser's shorter account caps the last top at the first bottom in every
// column, which would give such a column's first bottom row full coverage instead.
void ScopeRenderer::fillCoverageRuns(uint8_t* bitmap, int32_t width, int32_t height, int32_t column,
                                     const ColumnBoundaries& b)
{
    // Spans apart that hold no row of an empty entry or an unorderable low (no top on the last
    // row after the first, no bottom on row 0 before the last) are drawn straight as well, as the
    // band shading has every main-plane column: only the rows that no sample gives are repaired.
    const int32_t lastRow = std::max(height - 1, 0);
    const bool rowsOfNoSample = b.top[1] == lastRow || b.top[2] == lastRow || b.top[3] == lastRow
        || b.bottom[0] == 0 || b.bottom[1] == 0 || b.bottom[2] == 0;
    if (b.top[3] <= b.bottom[0] + 1 || b.bottom[0] == b.bottom[3] || !rowsOfNoSample)
        fillGradedColumn(bitmap, width, height, column, b);
    else
        fillApartColumn(bitmap, width, height, column, b);
}

// A column whose spans share no row (B3 > B4 + 1) comes only from entries that are empty beside
// others that are not, or from lows that land on row 0 without lying above the plot (not a
// number, or an infinite low). Its bands drawn straight would no longer follow one another, the
// lower ones could run past the bitmap's last row, and they would be drawn from rows no sample
// reaches: an empty entry's high sits on the last row, its low on row 0. So the empty entries'
// rows (tops on the last row, bottoms on row 0) take the rows of the others, the tops are capped
// by the first bottom so the bands stay in order, and a column whose tops all lie below its
// lowest low (lows that have no row) is left alone.
void ScopeRenderer::fillApartColumn(uint8_t* bitmap, int32_t width, int32_t height, int32_t column,
                                    const ColumnBoundaries& b)
{
    // The all-empty column is one of these; its bands would write nothing either.
    if (b.top[0] > b.bottom[3])
        return;
    const int32_t lastRow = std::max(height - 1, 0);
    ColumnBoundaries r = b;
    auto& t = r.top;
    auto& d = r.bottom;
    for (int k = 1; k < 4; ++k)
        if (t[k] == lastRow)
            t[k] = t[k - 1];
    for (int k = 2; k >= 0; --k)
        if (d[k] == 0)
            d[k] = d[k + 1];
    t[3] = std::min(t[3], d[0]);
    for (int k = 2; k >= 0; --k)
        t[k] = std::min(t[k], t[k + 1]);
    fillGradedColumn(bitmap, width, height, column, r);
}

int32_t ScopeRenderer::integerRow(float centreRow, float rowScale, float v)
{
    return rawRow(centreRow, rowScale, v);
}

int32_t ScopeRenderer::rowOfValue(float centreRow, float rowScale, int32_t lastRow, float v)
{
    int32_t r = rawRow(centreRow, rowScale, v);
    if (r >= lastRow)
        r = lastRow;
    if (r < 0)
        r = 0;
    return r;
}

ScopeRenderer::ColumnBoundaries ScopeRenderer::columnBoundaries(const Span* entries, float centreRow, float rowScale,
                                                                int32_t lastRow)
{
    int32_t t[4];
    int32_t b[4];
    for (int k = 0; k < 4; ++k) {
        t[k] = rowOfValue(centreRow, rowScale, lastRow, entries[k].high);
        b[k] = rowOfValue(centreRow, rowScale, lastRow, entries[k].low);
    }
    sort4(t);
    sort4(b);
    return ColumnBoundaries {{t[0], t[1], t[2], t[3]}, {b[0], b[1], b[2], b[3]}};
}

std::optional<ScopeRenderer::ColumnBoundaries> ScopeRenderer::gatedColumnBounds(const Span* entries, float centreRow,
                                                                                float rowScale, int32_t height,
                                                                                int32_t emptyMaxRow,
                                                                                int32_t emptyMinRow)
{
    // The rows stay unheld until the end: an empty entry is known by its rows, which lie far
    // outside the bitmap, and the skip and the substitution must see them as they are.
    int32_t x[4];
    int32_t y[4];
    for (int k = 0; k < 4; ++k) {
        x[k] = rawRow(centreRow, rowScale, entries[k].high);
        y[k] = rawRow(centreRow, rowScale, entries[k].low);
    }
    sort4(x);
    sort4(y);
    // No gated sample of this sign anywhere in the column.
    if (x[0] > y[3])
        return std::nullopt;
    // An empty entry repeats the innermost rows of the filled ones, so it adds no extent.
    if (x[1] == emptyMaxRow)
        x[1] = x[0];
    if (x[2] == emptyMaxRow)
        x[2] = x[1];
    if (x[3] == emptyMaxRow)
        x[3] = x[2];
    if (y[2] == emptyMinRow)
        y[2] = y[3];
    if (y[1] == emptyMinRow)
        y[1] = y[2];
    if (y[0] == emptyMinRow)
        y[0] = y[1];
    // Spans that do not overlap would leave the bands out of order; the tops give way to the
    // first bottom.
    x[3] = std::min(x[3], y[0]);
    x[2] = std::min(x[2], x[3]);
    x[1] = std::min(x[1], x[2]);
    x[0] = std::min(x[0], x[1]);
    const auto held = [height](int32_t r) {
        if (r > height - 1)
            r = height - 1;
        if (r < 0)
            r = 0;
        return r;
    };
    return ColumnBoundaries {{held(x[0]), held(x[1]), held(x[2]), held(x[3])},
                             {held(y[0]), held(y[1]), held(y[2]), held(y[3])}};
}

void ScopeRenderer::drawGatedSpans(uint8_t* bitmap, const Span* negative, const Span* nonNegative, int32_t width,
                                   int32_t height, const Geometry& g, int32_t startColumn, int32_t endColumn)
{
    // The rows an empty entry's extremes give, with the very arithmetic of the entries' rows.
    const int32_t emptyMaxRow = rawRow(g.centreRow, g.rowScale, kEmptyMax);
    const int32_t emptyMinRow = rawRow(g.centreRow, g.rowScale, kEmptyMin);
    for (const Span* spans : {negative, nonNegative}) {
        // Only the picture's columns, as for the main envelope.
        for (int32_t x = std::max(startColumn, 0); x < std::min(endColumn, width); ++x) {
            const std::optional<ColumnBoundaries> b =
                gatedColumnBounds(spans + 4 * x, g.centreRow, g.rowScale, height, emptyMaxRow, emptyMinRow);
            if (b)
                fillGradedColumn(bitmap, width, height, x, *b);
        }
    }
}

void ScopeRenderer::fillColumns(uint8_t* bitmap, const Span* spans, int32_t width, int32_t height,
                                const Geometry& g, int32_t startColumn, int32_t endColumn)
{
    const int32_t lastRow = height - 1;
    // Mend of a fault: the end column, the rounded end of the window, can lie past the width on
    // a plot of 2^21 columns or more; its columns there would be the bytes after the row's
    // picture (the saved columns and the next row), so the envelope draws the picture's only.
    for (int32_t x = std::max(startColumn, 0); x < std::min(endColumn, width); ++x)
        fillCoverageRuns(bitmap, width, height, x, columnBoundaries(spans + 4 * x, g.centreRow, g.rowScale, lastRow));
}

void ScopeRenderer::buildTraceRamps(ImageSurface& tables, uint32_t background, uint32_t traceColour)
{
    uint32_t* paletteA = tables.paletteA();
    uint32_t* paletteAFade = tables.paletteAFade();
    uint32_t* paletteBFade = tables.paletteBFade();
    uint32_t* levelTable = tables.levelTable();
    const uint32_t r1 = channel(background, 16);
    const uint32_t g1 = channel(background, 8);
    const uint32_t b1 = channel(background, 0);
    const uint32_t r2 = channel(traceColour, 16);
    const uint32_t g2 = channel(traceColour, 8);
    const uint32_t b2 = channel(traceColour, 0);
    const bool dark = r1 + g1 + b1 <= 386;
    for (uint32_t i = 0; i < 256; ++i) {
        const uint32_t t = std::min<uint32_t>(255, (255 * i) / 207);
        const uint32_t r = blend(r1, r2, t);
        const uint32_t g = blend(g1, g2, t);
        const uint32_t b = blend(b1, b2, t);
        const uint32_t rgb = (r << 16) | (g << 8) | b;
        paletteA[i] = 0xFF000000u | rgb;
        paletteAFade[i] = (t << 24) | rgb;
        paletteBFade[i] = (t << 24) | (blend(r1, channel(kGatedColour, 16), t) << 16)
                                 | (blend(g1, channel(kGatedColour, 8), t) << 8) | blend(b1, channel(kGatedColour, 0), t);
        uint32_t level = 0;
        if (dark) {
            // Added to paletteAFade channel by channel it gives the background's blend towards white.
            level = ((blend(r1, 255, t) - r) << 16) | ((blend(g1, 255, t) - g) << 8) | (blend(b1, 255, t) - b);
        }
        levelTable[i] = level;
    }
}

void ScopeRenderer::restoreEdgeColumns(uint8_t* bitmap, int32_t width, int32_t height, int32_t keptColumns)
{
    const int32_t n = width;
    const int32_t k = keptColumns;
    if (n < 4 || k < 0 || k > n - 3)
        return;
    const int32_t stride = n + 5;
    for (int32_t r = 0; r < height; ++r) {
        uint8_t* row = bitmap + static_cast<std::ptrdiff_t>(r) * stride;
        row[k] = row[n + 1];
        row[k + 1] = row[n + 2];
        row[k + 2] = static_cast<uint8_t>((row[k + 2] >> 1) + (row[n + 3] >> 1));
    }
}

void ScopeRenderer::colour(const ScopeFrame& f, bool fade)
{
    const int32_t n = f.width;
    const int32_t h = f.height;
    const int32_t stride = n + 5;
    const ImageSurface& tables = *f.scratch;
    const uint32_t* paletteA = tables.paletteA();
    const uint32_t* paletteAFade = tables.paletteAFade();
    const uint32_t* paletteBFade = tables.paletteBFade();
    const uint8_t* faded = persistenceDecayTable;
    for (int32_t r = 0; r < h; ++r) {
        uint8_t* a = f.bitmapA + static_cast<std::ptrdiff_t>(r) * stride;
        uint32_t* out = f.canvas + static_cast<std::ptrdiff_t>(r) * n;
        if (f.secondChannel) {
            uint8_t* b = f.bitmapB + static_cast<std::ptrdiff_t>(r) * stride;
            if (fade) {
                for (int32_t c = 0; c < n; ++c) {
                    out[c] = std::max(paletteAFade[a[c]], paletteBFade[b[c]]) | 0xFF000000u;
                    a[c] = faded[a[c]];
                    b[c] = faded[b[c]];
                }
            } else {
                for (int32_t c = 0; c < n; ++c)
                    out[c] = std::max(paletteAFade[a[c]], paletteBFade[b[c]]) | 0xFF000000u;
            }
        } else if (fade) {
            for (int32_t c = 0; c < n; ++c) {
                out[c] = paletteA[a[c]];
                a[c] = faded[a[c]];
            }
        } else {
            for (int32_t c = 0; c < n; ++c)
                out[c] = paletteA[a[c]];
        }
    }
}

std::array<int32_t, 3> ScopeRenderer::referenceRows(int32_t height, float marginArgument)
{
    const float m = marginArgument + 0.5f;
    // A row that falls outside the canvas (a margin far below 0, or none at all) comes out as a
    // negative row, which the drawing leaves out, as it does the bottom row below the canvas.
    const int32_t top = m > -1.0e9f && m < 1.0e9f ? static_cast<int32_t>(m) : -1;
    const float bottomRow = (0.5f - marginArgument) + static_cast<float>(height - 2);
    const int32_t bottom = bottomRow > -1.0e9f && bottomRow < 1.0e9f ? static_cast<int32_t>(bottomRow) : -1;
    const auto middle = static_cast<int32_t>(static_cast<float>(height - 2) * 0.5f + 0.5f);
    return {top, bottom, middle};
}

void ScopeRenderer::drawReferenceLines(uint32_t* canvas, int32_t width, int32_t height, float marginArgument)
{
    if (width - 1 <= 0 || height <= 0)
        return;
    for (const int32_t row : referenceRows(height, marginArgument)) {
        // A row outside a very low canvas is left out rather than written past it.
        if (row < 0 || row >= height)
            continue;
        uint32_t* p = canvas + static_cast<std::ptrdiff_t>(row) * width;
        for (int32_t x = 0; x < width - 1; ++x) {
            uint32_t c = p[x];
            uint32_t out = 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8)
                out |= std::max<uint32_t>(channel(c, shift), 0x55u) << shift;
            p[x] = out;
        }
    }
}

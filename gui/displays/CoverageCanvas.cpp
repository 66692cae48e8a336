#include "gui/displays/CoverageCanvas.h"

#include "gui/host/PixelOps.h"

#include <cmath>
#include <utility>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

// 1 / sqrt(s) for a line's length: the processor's fast estimate, refined by one Newton-Raphson
// step, which is cheaper than a square root and a division for every segment of every stroke.
inline float reciprocalLength(float s)
{
#if defined(__SSE__)
    const float r = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(s)));
#else
    const float r = 1.0f / std::sqrt(s);
#endif
    return -0.5f * r * (s * r * r - 3.0f);
}

// The ink of the trapezoid profile between the offsets a and b (0 <= a <= b <= travel + pen):
// the full length less what the rising ramp (over the first travel) and the falling ramp (from
// the pen's length on) take away. k = 1 / (2 x travel), 0 for a pen that stands still.
inline float profileArea(float a, float b, float travel, float pen, float k)
{
    float area = b - a;
    if (travel > a) {
        const float m = travel - b > 0.0f ? travel - b : 0.0f;
        area -= ((travel - a) * (travel - a) - m * m) * k;
    }
    if (b > pen) {
        const float m = a - pen > 0.0f ? a - pen : 0.0f;
        area -= ((b - pen) * (b - pen) - m * m) * k;
    }
    return area;
}

// One span along a line of cells: cell i is cells[i x step], i in 0 .. count - 1.
void addSpan(float* cells, int64_t step, int32_t count, float p0, float p1, float weight, float halfWidth)
{
    if (cells == nullptr || count <= 0)
        return;
    const float lo = p0 < p1 ? p0 : p1;
    const float hi = p0 < p1 ? p1 : p0;
    const float travel = hi - lo;
    const float pen = halfWidth + halfWidth;
    const float k = travel != 0.0f ? 1.0f / (travel + travel) : 0.0f;
    const float bottom = lo - halfWidth;
    const float top = hi + halfWidth;
    // Nothing of the span lies on the line of cells (this also refuses positions that are not
    // numbers), so no index below is ever formed from an out-of-range value.
    if (!(top > 0.0f) || !(bottom < static_cast<float>(count)) || !std::isfinite(bottom) || !std::isfinite(top))
        return;
    const float length = top - bottom;
    const float firstF = std::floor(bottom);
    const float lastF = std::floor(top);
    const bool bottomWhole = firstF == bottom;
    const bool topWhole = lastF == top;
    const float countF = static_cast<float>(count);
    auto add = [&](int32_t i, float a, float b) { cells[i * step] += profileArea(a, b, travel, pen, k) * weight; };

    if (!bottomWhole && firstF >= 0.0f && firstF < countF) {
        const float b = firstF == lastF ? length : (firstF + 1.0f) - bottom;
        add(static_cast<int32_t>(firstF), 0.0f, b);
    }
    if (!topWhole && (bottomWhole || firstF != lastF) && lastF >= 0.0f && lastF < countF)
        add(static_cast<int32_t>(lastF), lastF - bottom, length);
    // Whole cells from ceil(bottom) up to the last one before floor(top), inside 0 .. count - 1.
    const float fromF = std::ceil(bottom) > 0.0f ? std::ceil(bottom) : 0.0f;
    const float toF = lastF < countF ? lastF : countF;
    for (int32_t i = static_cast<int32_t>(fromF); static_cast<float>(i) < toF; ++i) {
        const float a = static_cast<float>(i) - bottom;
        add(i, a, static_cast<float>(i + 1) - bottom);
    }
}

// The walk of a segment along its axis u (columns for the walk by columns), the other
// coordinate v following; each piece in one cell of u becomes a span across in that cell.
template <class Span>
void walkSegment(float u0, float v0, float u1, float v1, float halfWidth, int32_t uCount, Span span)
{
    if (u0 > u1) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    const float du = u1 - u0;
    if (!(du > 0.0f) || !std::isfinite(du) || !std::isfinite(v0) || !std::isfinite(v1))
        return;
    const float dv = v1 - v0;
    const float slope = dv / du;
    const float base = v0 - u0 * slope;
    const float across = halfWidth * du * reciprocalLength(du * du + dv * dv);
    if (!(across > 0.0f))
        return;
    const float unit = 1.0f / across;
    // The segment's v at u.
    auto v = [&](float u) { return base + u * slope; };
    auto piece = [&](float cell, float va, float vb, float weight) {
        if (cell >= 0.0f && cell < static_cast<float>(uCount))
            span(static_cast<int32_t>(cell), va, vb, weight, across);
    };
    const float firstCell = std::floor(u0);
    const float lastCell = std::floor(u1);
    const bool u0Whole = firstCell == u0;
    const bool u1Whole = lastCell == u1;
    // The first partial cell's span runs along the line's course to the line's v at the cell's far
    // edge, also when the segment ends inside that cell; its weight is the segment's own share of
    // the cell (first + 1 - u0, or du when it ends there), so the ink it adds stays the segment's
    // 2 x du while the stretch it is spread over is the one the line takes across the whole cell.
    // This is the walk as the curve displays' line account gives it (flat and steep segments, the
    // first partial cell to the far edge). The account of the same walk as lines walked by columns
    // and by rows ends a segment that lies inside one cell at its own end instead (from (2.25, 3.5)
    // to (2.75, 4.0): 1 - sqrt2 / 8 in row 3 and sqrt2 / 8 in row 4); both give the cell the
    // segment's 2 x du, and the displays draw with this one.
    if (!u0Whole)
        piece(firstCell, v0, v(firstCell + 1.0f), (firstCell == lastCell ? du : firstCell + 1.0f - u0) * unit);
    if (!u1Whole && (u0Whole || firstCell != lastCell))
        piece(lastCell, v(lastCell), v1, (u1 - lastCell) * unit);
    const float fromF = std::ceil(u0) > 0.0f ? std::ceil(u0) : 0.0f;
    const float uCountF = static_cast<float>(uCount);
    const float toF = lastCell < uCountF ? lastCell : uCountF;
    for (int32_t c = static_cast<int32_t>(fromF); static_cast<float>(c) < toF; ++c)
        piece(static_cast<float>(c), v(static_cast<float>(c)), v(static_cast<float>(c + 1)), unit);
}

} // namespace

void CoverageCanvas::addVerticalSpan(int32_t count, int32_t column, float from, float to, float weight,
                                     float halfWidth)
{
    if (column < 0 || column >= stride)
        return;
    const int32_t rows = count < height ? count : height;
    addSpan(pixels != nullptr ? pixels + column : nullptr, stride, rows, from, to, weight, halfWidth);
}

void CoverageCanvas::addHorizontalSpan(int32_t count, int32_t row, float from, float to, float weight,
                                       float halfWidth)
{
    if (row < 0 || row >= height)
        return;
    const int32_t columns = count < stride ? count : stride;
    addSpan(pixels != nullptr ? pixels + static_cast<int64_t>(row) * stride : nullptr, 1, columns, from, to, weight,
            halfWidth);
}

void CoverageCanvas::addFlatSegment(int32_t columnCount, int32_t rowCount, float x0, float y0, float x1, float y1,
                                    float halfWidth)
{
    walkSegment(x0, y0, x1, y1, halfWidth, columnCount,
                [&](int32_t column, float ya, float yb, float weight, float across) {
                    addVerticalSpan(rowCount, column, ya, yb, weight, across);
                });
}

void CoverageCanvas::addSteepSegment(int32_t rowCount, int32_t columnCount, float y0, float x0, float y1, float x1,
                                     float halfWidth)
{
    walkSegment(y0, x0, y1, x1, halfWidth, rowCount,
                [&](int32_t row, float xa, float xb, float weight, float across) {
                    addHorizontalSpan(columnCount, row, xa, xb, weight, across);
                });
}

void compositeFullImageOver(uint32_t* canvas, const uint32_t* layer, Size size)
{
    if (canvas == nullptr || layer == nullptr || size.width <= 0 || size.height <= 0)
        return;
    compositeImageOver(canvas, size.width, Rect {0, size.width, 0, size.height}, layer, size, Point {0, 0});
}

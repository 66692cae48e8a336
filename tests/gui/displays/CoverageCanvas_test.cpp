// Anti-aliased spans and lines on a coverage canvas: the worked numbers of the span profile and
// of the two segment walks, and that nothing is ever written outside the canvas.

#include "gui/displays/CoverageCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A canvas of w x h floats inside a guard band that must stay untouched.
struct Canvas {
    static constexpr int kGuard = 64;
    int w, h;
    std::vector<float> storage;
    CoverageCanvas view;

    Canvas(int width, int height) : w(width), h(height), storage(static_cast<size_t>(width * height + 2 * kGuard), 0.0f)
    {
        view = CoverageCanvas {.pixels = storage.data() + kGuard, .stride = w, .height = h};
    }
    float at(int column, int row) const { return storage[static_cast<size_t>(kGuard + row * w + column)]; }
    float total() const
    {
        float sum = 0.0f;
        for (int i = 0; i < w * h; ++i)
            sum += storage[static_cast<size_t>(kGuard + i)];
        return sum;
    }
    bool guardsClean() const
    {
        for (int i = 0; i < kGuard; ++i)
            if (storage[static_cast<size_t>(i)] != 0.0f || storage[storage.size() - 1 - static_cast<size_t>(i)] != 0.0f)
                return false;
        return true;
    }
};

} // namespace

TEST(CoverageCanvas, SpanProfileGivesTheWorkedRowValues)
{
    struct Case {
        float from, to, halfWidth;
        int count;
        std::vector<std::pair<int, float>> cells; // every other cell stays 0
    };
    const Case cases[] = {
        {2.0f, 4.0f, 0.5f, 10, {{1, 1.0f / 16}, {2, 7.0f / 16}, {3, 7.0f / 16}, {4, 1.0f / 16}}},
        {4.0f, 2.0f, 0.5f, 10, {{1, 1.0f / 16}, {2, 7.0f / 16}, {3, 7.0f / 16}, {4, 1.0f / 16}}},
        {3.0f, 3.0f, 0.5f, 10, {{2, 0.5f}, {3, 0.5f}}},
        {2.5f, 6.5f, 0.5f, 16, {{2, 0.125f}, {3, 0.25f}, {4, 0.25f}, {5, 0.25f}, {6, 0.125f}}},
        {6.5f, 2.5f, 0.5f, 16, {{2, 0.125f}, {3, 0.25f}, {4, 0.25f}, {5, 0.25f}, {6, 0.125f}}},
        {5.3f, 12.7f, 0.5f, 16,
         {{4, 0.0027027f}, {5, 0.0918919f}, {6, 0.1351351f}, {7, 0.1351351f}, {8, 0.1351351f}, {9, 0.1351351f},
          {10, 0.1351351f}, {11, 0.1351351f}, {12, 0.0918919f}, {13, 0.0027027f}}},
        {1.5f, 3.5f, 1.0f, 16, {{0, 0.0625f}, {1, 0.5f}, {2, 0.875f}, {3, 0.5f}, {4, 0.0625f}}},
        {5.3f, 5.3f, 0.5f, 16, {{4, 0.2f}, {5, 0.8f}}},
        // A pen of half width 1.5 from 0 to 2 reaches -1.5 .. 3.5: the cells before 0 are skipped,
        // cell 0 gets the profile from s = 1.5 to 2.5.
        {0.0f, 2.0f, 1.5f, 16, {{0, 15.0f / 16}, {1, 15.0f / 16}, {2, 0.5f}, {3, 1.0f / 16}}},
        {5.3f, 5.5f, 0.1f, 16, {{5, 0.2f}}},
        // Cut at the start and at the end: the cells inside get what an unbounded row would give.
        {-4.3f, 6.2f, 0.5f, 16,
         {{0, 0.0952381f}, {1, 0.0952381f}, {2, 0.0952381f}, {3, 0.0952381f}, {4, 0.0952381f}, {5, 0.0909524f},
          {6, 0.0233333f}}},
        {37.2f, 45.0f, 0.5f, 40, {{36, 0.0057692f}, {37, 0.0967949f}, {38, 0.1282051f}, {39, 0.1282051f}}},
        // Wholly outside, or no cells at all: nothing.
        {-9.0f, -0.7f, 0.5f, 16, {}},
        {3.0f, 5.0f, 0.5f, 0, {}},
    };
    for (const Case& c : cases) {
        for (int vertical = 0; vertical < 2; ++vertical) {
            // One column of a tall canvas, or one row of a wide one; the line next to it stays 0.
            Canvas canvas(vertical ? 3 : 48, vertical ? 48 : 3);
            if (vertical)
                canvas.view.addVerticalSpan(c.count, 1, c.from, c.to, 1.0f, c.halfWidth);
            else
                canvas.view.addHorizontalSpan(c.count, 1, c.from, c.to, 1.0f, c.halfWidth);
            for (int i = 0; i < 48; ++i) {
                float want = 0.0f;
                for (const auto& [cell, value] : c.cells)
                    if (cell == i)
                        want = value;
                const float got = vertical ? canvas.at(1, i) : canvas.at(i, 1);
                EXPECT_NEAR(got, want, 2e-6f) << c.from << ".." << c.to << " hw " << c.halfWidth << " cell " << i
                                               << (vertical ? " (column)" : " (row)");
            }
            EXPECT_EQ(canvas.total(), [&] {
                float sum = 0.0f;
                for (int i = 0; i < 48; ++i)
                    sum += vertical ? canvas.at(1, i) : canvas.at(i, 1);
                return sum;
            }()) << "only the addressed line changes";
        }
    }
}

TEST(CoverageCanvas, SpansAddUpAndScaleWithTheirWeight)
{
    Canvas canvas(1, 20);
    canvas.view.addVerticalSpan(20, 0, 2.0f, 4.0f, 3.0f, 0.5f);
    canvas.view.addVerticalSpan(20, 0, 3.0f, 3.0f, 1.0f, 0.5f);
    EXPECT_NEAR(canvas.at(0, 2), 3.0f * 7.0f / 16 + 0.5f, 1e-6f);
    EXPECT_NEAR(canvas.at(0, 3), 3.0f * 7.0f / 16 + 0.5f, 1e-6f);
    EXPECT_NEAR(canvas.total(), 3.0f * 1.0f + 1.0f, 1e-5f) << "each span adds 2 x halfWidth x weight";
}

TEST(CoverageCanvas, LinesWalkedByColumnsAndRowsGiveTheWorkedValues)
{
    const float r2 = std::sqrt(2.0f);
    // Horizontal line through the middle of row 5: 2.0 in each of columns 0 .. 3.
    Canvas flat(8, 10);
    flat.view.addFlatSegment(8, 10, 0.0f, 5.5f, 4.0f, 5.5f, 0.5f);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 10; ++y)
            EXPECT_NEAR(flat.at(x, y), x < 4 && y == 5 ? 2.0f : 0.0f, 1e-5f) << x << "," << y;

    // The diagonal (0, 0) - (4, 4): row c of column c gets 2 - sqrt2/4, its neighbours sqrt2/8;
    // column 0 loses its share of row -1, column 4 gets nothing.
    Canvas diagonal(6, 6);
    diagonal.view.addFlatSegment(6, 6, 0.0f, 0.0f, 4.0f, 4.0f, 0.5f);
    for (int c = 1; c <= 3; ++c) {
        EXPECT_NEAR(diagonal.at(c, c), 2.0f - r2 / 4, 1e-5f) << c;
        EXPECT_NEAR(diagonal.at(c, c - 1), r2 / 8, 1e-5f) << c;
        EXPECT_NEAR(diagonal.at(c, c + 1), r2 / 8, 1e-5f) << c;
    }
    EXPECT_NEAR(diagonal.at(0, 0), 2.0f - r2 / 4, 1e-5f);
    EXPECT_NEAR(diagonal.at(0, 1), r2 / 8, 1e-5f);
    for (int y = 0; y < 6; ++y)
        EXPECT_EQ(diagonal.at(4, y), 0.0f);

    // A piece inside one column, given either way round: its span runs from the line's y at the
    // piece's start, 3.5, on to the line's y at the column's far edge, 4.25 (not to the piece's own
    // end at 4.0), with the weight of the piece's own length, 0.5 / g, g = sqrt2 / 4, so the
    // column gets 1 in all. Row 3 holds s = 0 .. 0.5 + g of the profile (travel 0.75, pen 2g):
    // 0.5 + g less the rising ramp's 0.75 / 2 and the falling ramp's (0.5 - g)^2 / 1.5.
    const float g = r2 / 4;
    const float row3 = r2 * (0.5f + g - 0.375f - (0.5f - g) * (0.5f - g) / 1.5f);
    for (int reversed = 0; reversed < 2; ++reversed) {
        Canvas piece(4, 8);
        if (reversed)
            piece.view.addFlatSegment(4, 8, 2.75f, 4.0f, 2.25f, 3.5f, 0.5f);
        else
            piece.view.addFlatSegment(4, 8, 2.25f, 3.5f, 2.75f, 4.0f, 0.5f);
        EXPECT_NEAR(piece.at(2, 3), row3, 1e-5f) << reversed;
        EXPECT_NEAR(piece.at(2, 4), 1.0f - row3, 1e-5f) << reversed;
        EXPECT_NEAR(piece.total(), 1.0f, 1e-5f);
    }

    // A steep piece inside row 2, from (3.0, 2.2) to (3.3, 2.8): one span from x = 3.0 to the
    // segment's x at the row's lower edge, x = 3.4 (not to the piece's own end at 3.3), with half
    // width w = 1 / sqrt5 and weight 0.6 x sqrt5; column 2 takes its stretch of w less the rising
    // ramp's 0.4 / 2: 0.332 there and 0.868 in column 3, and nothing reaches column 4.
    const float w = 1.0f / std::sqrt(5.0f);
    const float column2 = (w - 0.2f) * 0.6f * std::sqrt(5.0f);
    Canvas steep(8, 10);
    steep.view.addSteepSegment(10, 8, 2.2f, 3.0f, 2.8f, 3.3f, 0.5f);
    EXPECT_NEAR(steep.at(2, 2), 0.332f, 5e-4f);
    EXPECT_NEAR(steep.at(3, 2), 0.868f, 5e-4f);
    EXPECT_NEAR(steep.at(2, 2), column2, 1e-5f);
    EXPECT_NEAR(steep.at(3, 2), 1.2f - column2, 1e-5f);
    EXPECT_EQ(steep.at(4, 2), 0.0f);
    EXPECT_NEAR(steep.total(), 1.2f, 1e-5f);

    // Vertical lines from y = 1 to y = 5 (whole ends: rows 1 to 4 only): through the middle of
    // column 3 they put 2.0 there, on the edge x = 3 1.0 into columns 2 and 3; drawn twice, twice
    // that.
    const struct {
        float x;
        int times;
        float column2, column3;
    } verticals[] = {{3.5f, 1, 0.0f, 2.0f}, {3.0f, 1, 1.0f, 1.0f}, {3.0f, 2, 2.0f, 2.0f}};
    for (const auto& c : verticals) {
        Canvas vertical(6, 7);
        for (int i = 0; i < c.times; ++i)
            vertical.view.addSteepSegment(7, 6, 1.0f, c.x, 5.0f, c.x, 0.5f);
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 7; ++y) {
                const float inRow = y >= 1 && y <= 4 ? (x == 2 ? c.column2 : x == 3 ? c.column3 : 0.0f) : 0.0f;
                EXPECT_NEAR(vertical.at(x, y), inRow, 1e-5f) << c.x << " x" << c.times << ": " << x << "," << y;
            }
    }

    // The row walk is the column walk with x and y exchanged.
    Canvas byRows(10, 8);
    byRows.view.addSteepSegment(8, 10, 0.0f, 5.5f, 4.0f, 5.5f, 0.5f);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_NEAR(byRows.at(x, y), y < 4 && x == 5 ? 2.0f : 0.0f, 1e-5f) << x << "," << y;
}

TEST(CoverageCanvas, SegmentsWithoutExtentOrOutsideTheCanvasWriteNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        bool byColumns;
        float a0, b0, a1, b1, halfWidth;
    };
    const Case cases[] = {
        {"no width along columns", true, 3.0f, 1.0f, 3.0f, 5.0f, 0.5f},
        {"no height along rows", false, 2.0f, 1.0f, 2.0f, 5.0f, 0.5f},
        {"left of column 0", true, -8.0f, 2.0f, -1.0f, 4.0f, 0.5f},
        {"above row 0", true, 1.0f, -6.0f, 5.0f, -0.6f, 0.5f},
        {"far away", true, 1e30f, 1e30f, 3e30f, -2e30f, 0.5f},
        {"not a number", true, nan, 1.0f, 4.0f, 2.0f, 0.5f},
        {"infinite", false, 1.0f, -inf, 4.0f, inf, 0.5f},
        {"a pen that is not a number", true, 0.0f, 1.0f, 4.0f, 2.0f, nan},
    };
    for (const Case& c : cases) {
        Canvas canvas(8, 8);
        if (c.byColumns)
            canvas.view.addFlatSegment(8, 8, c.a0, c.b0, c.a1, c.b1, c.halfWidth);
        else
            canvas.view.addSteepSegment(8, 8, c.a0, c.b0, c.a1, c.b1, c.halfWidth);
        EXPECT_EQ(canvas.total(), 0.0f) << c.what;
        EXPECT_TRUE(canvas.guardsClean()) << c.what;
    }
    // Spans on a column or row outside the canvas, or with more cells than the canvas has.
    Canvas canvas(4, 4);
    canvas.view.addVerticalSpan(4, 4, 0.0f, 3.0f, 1.0f, 0.5f);
    canvas.view.addVerticalSpan(4, -1, 0.0f, 3.0f, 1.0f, 0.5f);
    canvas.view.addHorizontalSpan(4, 9, 0.0f, 3.0f, 1.0f, 0.5f);
    canvas.view.addVerticalSpan(1000, 0, -100.0f, 900.0f, 1.0f, 0.5f);
    canvas.view.addHorizontalSpan(1000, 3, -100.0f, 900.0f, 1.0f, 0.5f);
    EXPECT_TRUE(canvas.guardsClean());
}

TEST(CoverageCanvas, CompositingTheFullLayerKeepsTransparentPixelsAndCoversWithOpaqueOnes)
{
    std::vector<uint32_t> canvas {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};
    const std::vector<uint32_t> layer {0u, 0xFF000000u, 0x80402010u, 0u};
    compositeFullImageOver(canvas.data(), layer.data(), Size {2, 2});
    EXPECT_EQ(canvas[0], 0xFF102030u);
    EXPECT_EQ(canvas[1], 0xFF000000u);
    // 0x80 alpha: source + destination x 128 / 256 per channel (A 80+7F, R 40+38, G 20+40, B 10+48).
    EXPECT_EQ(canvas[2], 0xFF786058u);
    EXPECT_EQ(canvas[3], 0xFFA0B0C0u);
}

#if defined(__SSE__)
#include <xmmintrin.h>

TEST(CoverageCanvas, ALinesHalfExtentComesFromTheRefinedReciprocalSquareRoot)
{
    // The walk by columns from (0, 0) to (3, 1): each whole column is one span from v(c) to
    // v(c + 1) with the half extent w = h x dx / L and the weight 1 / w, where 1 / L is the fast
    // estimate of 1 / sqrt(dx^2 + dy^2) after one Newton-Raphson step. A square root and a
    // division give another last bit for this line.
    const float dx = 3.0f, dy = 1.0f, h = 1.0f;
    const float s = dx * dx + dy * dy;
    const float r = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(s)));
    const float across = h * dx * (-0.5f * r * (s * r * r - 3.0f));
    ASSERT_NE(across, h * dx / std::sqrt(s)) << "the line must tell the two ways apart";
    const float slope = dy / dx;

    Canvas line(4, 6);
    line.view.addFlatSegment(4, 6, 0.0f, 0.0f, dx, dy, h);
    Canvas spans(4, 6);
    for (int c = 0; c < 3; ++c)
        spans.view.addVerticalSpan(6, c, slope * static_cast<float>(c), slope * static_cast<float>(c + 1),
                                   1.0f / across, across);
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 6; ++row)
            EXPECT_EQ(line.at(c, row), spans.at(c, row)) << c << "," << row;
}
#endif

// The waveform scope's picture-making: frame scales, the scroll and its seam, the trace kernel,
// the quarter-column envelope and its coverage runs, the gated second bitmap, the colour tables,
// the persistence fade, the colouring and the reference rows, and whole frames at their limits.

#include "gui/displays/PersistenceDecayTable.h"
#include "gui/displays/ScopeRenderer.h"
#include "gui/host/DrawingTables.h"
#include "gui/host/ImageSurface.h"
#include "platform/AlignedAlloc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

// The dense pass's span part and quarter-column loop over the given columns at the given scale,
// as the renderer's set-up runs them.
void accumulateQuarterSpans(ScopeFrame& frame, int32_t startColumn, int32_t endColumn, float pixelsPerSample)
{
    frame.firstColumn = startColumn;
    frame.endColumn = endColumn;
    frame.pixelsPerSample = pixelsPerSample;
    ScopeRenderer::reserveQuarterSpans(frame);
    ScopeRenderer::quarterColumnLoop(frame);
}

using Geometry = ScopeRenderer::Geometry;
using Span = ScopeRenderer::Span;

// A bitmap of the scope's layout with every byte holding a known value.
struct Bitmap {
    Bitmap(int32_t w, int32_t h, uint8_t fill = 0) : width(w), height(h), bytes((w + 5) * (h + 1), fill) {}
    uint8_t& at(int32_t column, int32_t row) { return bytes[static_cast<size_t>(row * (width + 5) + column)]; }
    int32_t width;
    int32_t height;
    std::vector<uint8_t> bytes;
};


// Rows straight from values: row = -value (centre 0, one row per unit).
Geometry unitRows()
{
    Geometry g;
    g.centreRow = 0.0f;
    g.rowScale = 1.0f;
    return g;
}

// One sign's pass of the gated trace over a one-column bitmap of 64 rows: the spans of the
// other sign are all empty, and a column whose entries are all empty is left alone.
void gatedPass(uint8_t* bitmap, const Span* spans)
{
    const Span empty {ScopeRenderer::kEmptyMin, ScopeRenderer::kEmptyMax};
    const Span none[4] = {empty, empty, empty, empty};
    ScopeRenderer::drawGatedSpans(bitmap, spans, none, 1, 64, unitRows(), 0, 1);
}

TEST(ScopeFrame, ScalesFollowHeightMarginAndWindow)
{
    struct Case {
        int32_t width, height, count, first;
        float margin;
        int32_t expMargin, usable;
        float rowScale, centre;
        int32_t edge;
    } cases[] = {
        {100, 100, 1000, 0, 12.5f, 13, 74, 73.0f / 65536.0f, 49.0f, 4},
        {100, 100, 1000, 0, 4.0f, 4, 92, 91.0f / 65536.0f, 49.0f, 4},
        {100, 101, 1000, 0, 4.0f, 4, 93, 92.0f / 65536.0f, 50.0f, 4},
        // No usable rows: the scale turns negative and the centre is the margin.
        {100, 0, 1000, 0, 0.0f, 0, 0, -1.0f / 65536.0f, 0.0f, 4},
        // 604 x 0.1 = 60.4: 60 kept columns, the edge 4 further; 986 x 0.1 = 98.6 gives an edge
        // of 103, capped at the width.
        {100, 100, 1000, 604, 4.0f, 4, 92, 91.0f / 65536.0f, 49.0f, 64},
        {100, 100, 1000, 986, 4.0f, 4, 92, 91.0f / 65536.0f, 49.0f, 100},
        // A margin below 0 is rounded toward zero like any other: -9.5 gives -9.
        {100, 100, 1000, 0, -10.0f, -9, 118, 117.0f / 65536.0f, 49.0f, 4},
        // An argument whose rounding an integer cannot hold, or that is not a number, gives the
        // margin -2^31; twice that wraps to 0, and the centre lies 2^31 rows above the plot.
        {100, 100, 1000, 0, 3.0e9f, INT32_MIN, 100, 99.0f / 65536.0f, -2147483648.0f, 4},
        {100, 100, 1000, 0, std::numeric_limits<float>::quiet_NaN(), INT32_MIN, 100, 99.0f / 65536.0f,
         -2147483648.0f, 4},
    };
    for (const Case& c : cases) {
        const Geometry g = ScopeRenderer::geometry(c.width, c.height, c.count, c.first, c.margin);
        EXPECT_EQ(g.margin, c.expMargin) << c.height << " " << c.margin;
        EXPECT_EQ(g.usableHeight, c.usable);
        EXPECT_EQ(g.rowScale, c.rowScale);
        EXPECT_EQ(g.centreRow, c.centre);
        EXPECT_EQ(g.scrollEdge, c.edge) << c.first;
    }
    // 400 samples on 100 columns is the last trace; 401 draw the envelope.
    EXPECT_EQ(ScopeRenderer::geometry(100, 100, 400, 0, 4).pixelsPerSample, 0.25f);
    EXPECT_LT(ScopeRenderer::geometry(100, 100, 401, 0, 4).pixelsPerSample, 0.25f);
    EXPECT_EQ(ScopeRenderer::geometry(100, 100, 1, 0, 4).pixelsPerSample, 100.0f);
    EXPECT_EQ(ScopeRenderer::geometry(100, 100, 0, 0, 4).pixelsPerSample, 100.0f);
}

TEST(ScopeFrame, ScrollMovesKeptColumnsSavesTheLastThreeAndClearsTheRest)
{
    // A row of 15 bytes 0..14 on a width of 10 keeping 2 columns.
    Bitmap small(10, 1);
    for (int c = 0; c < 15; ++c)
        small.at(c, 0) = static_cast<uint8_t>(c);
    ScopeRenderer::scroll(small.bytes.data(), 10, 1, 2);
    const std::vector<uint8_t> expected {5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 10, 7, 8, 9, 14};
    EXPECT_EQ(std::vector<uint8_t>(small.bytes.begin(), small.bytes.begin() + 15), expected);
    EXPECT_EQ(small.bytes[15], 0) << "the spill row is not touched";

    struct Case {
        int32_t kept;
        int32_t firstSource;
    } cases[] = {{60, 37}, {96, 1}, {1, 96}, {0, 0}};
    for (const Case& c : cases) {
        Bitmap b(100, 2);
        for (int r = 0; r <= 2; ++r)
            for (int col = 0; col < 105; ++col)
                b.at(col, r) = static_cast<uint8_t>(col + 1);
        ScopeRenderer::scroll(b.bytes.data(), 100, 2, c.kept);
        for (int r = 0; r < 2; ++r) {
            for (int col = 0; col < c.kept; ++col)
                ASSERT_EQ(b.at(col, r), c.firstSource + col + 1) << c.kept << " col " << col;
            for (int col = c.kept; col < 100; ++col)
                ASSERT_EQ(b.at(col, r), 0) << c.kept << " col " << col;
            EXPECT_EQ(b.at(100, r), 101) << "spill column";
            EXPECT_EQ(b.at(101, r), 98);
            EXPECT_EQ(b.at(102, r), 99);
            EXPECT_EQ(b.at(103, r), 100);
            EXPECT_EQ(b.at(104, r), 105);
        }
        EXPECT_EQ(b.at(50, 2), 51) << "spill row";
    }
}

TEST(ScopeFrame, SeamRepairPutsTheSavedColumnsBackAndHalvesTheThird)
{
    // Width 10, column c holding c. Four kept columns move through overlapping ranges.
    Bitmap overlap(10, 1);
    for (int c = 0; c < 15; ++c)
        overlap.at(c, 0) = static_cast<uint8_t>(c);
    ScopeRenderer::scroll(overlap.bytes.data(), 10, 1, 4);
    EXPECT_EQ(std::vector<uint8_t>(overlap.bytes.begin(), overlap.bytes.begin() + 14),
              (std::vector<uint8_t> {3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 10, 7, 8, 9}));
    // Three kept columns; the drawing then sets column 3 to 50 and column 5 to 100, and the
    // write-back leaves 7, 8 and the blend 54 in columns 3 .. 5.
    Bitmap seam(10, 1);
    for (int c = 0; c < 15; ++c)
        seam.at(c, 0) = static_cast<uint8_t>(c);
    ScopeRenderer::scroll(seam.bytes.data(), 10, 1, 3);
    EXPECT_EQ(std::vector<uint8_t>(seam.bytes.begin(), seam.bytes.begin() + 10),
              (std::vector<uint8_t> {4, 5, 6, 0, 0, 0, 0, 0, 0, 0}));
    seam.at(3, 0) = 50;
    seam.at(5, 0) = 100;
    ScopeRenderer::restoreEdgeColumns(seam.bytes.data(), 10, 1, 3);
    EXPECT_EQ(std::vector<uint8_t>(seam.bytes.begin(), seam.bytes.begin() + 7),
              (std::vector<uint8_t> {4, 5, 6, 7, 8, 54, 0}));

    Bitmap b(100, 1);
    b.at(101, 0) = 11;
    b.at(102, 0) = 12;
    b.at(103, 0) = 255;
    b.at(1, 0) = 1;
    b.at(2, 0) = 2;
    b.at(3, 0) = 255;
    b.at(4, 0) = 77;
    ScopeRenderer::restoreEdgeColumns(b.bytes.data(), 100, 1, 1);
    EXPECT_EQ(b.at(1, 0), 11);
    EXPECT_EQ(b.at(2, 0), 12);
    EXPECT_EQ(b.at(3, 0), 254) << "each half drops its remainder";
    EXPECT_EQ(b.at(4, 0), 77);
}

TEST(ScopeTrace, KernelSplatsByMaximumAtSubPixelPositions)
{
    const ImageSurface t;
    const uint8_t* kernel = t.byteTable();
    struct Case {
        float x, y;
        uint8_t a, b, c, d;  // (ix, iy), (ix + 1, iy), (ix, iy + 1), (ix + 1, iy + 1)
    } cases[] = {
        {10.0f, 20.0f, 207, 0, 0, 0},
        {10.5f, 20.0f, 188, 188, 0, 0},
        {10.125f, 20.125f, 207, 29, 29, 4},
        {10.375f, 20.375f, 177, 106, 106, 63},
        {10.5f, 20.5f, 158, 158, 158, 158},
        {10.25f, 20.75f, 64, 21, 193, 64},
    };
    for (const Case& c : cases) {
        Bitmap b(40, 30);
        ScopeRenderer::stampKernel(b.bytes.data(), 40, 30, kernel, c.x, c.y);
        EXPECT_EQ(b.at(10, 20), c.a) << c.x << "," << c.y;
        EXPECT_EQ(b.at(11, 20), c.b);
        EXPECT_EQ(b.at(10, 21), c.c);
        EXPECT_EQ(b.at(11, 21), c.d);
        EXPECT_EQ(std::accumulate(b.bytes.begin(), b.bytes.end(), 0), c.a + c.b + c.c + c.d);
    }
    // A brighter pixel keeps its value.
    Bitmap b(40, 30);
    b.at(10, 20) = 250;
    ScopeRenderer::stampKernel(b.bytes.data(), 40, 30, kernel, 10.5f, 20.5f);
    EXPECT_EQ(b.at(10, 20), 250);
    EXPECT_EQ(b.at(11, 21), 158);
}

// A frame over the test's own buffers.
struct FrameFixture {
    FrameFixture(int32_t w, int32_t h, std::vector<float> s, float margin = 4.0f)
        : a(w, h), b(w, h), samples(std::move(s)), gates(samples.size() + 1, 0.0f),
          canvas(static_cast<size_t>(w * h), 0)
    {
        frame.width = w;
        frame.height = h;
        frame.bitmapA = a.bytes.data();
        frame.bitmapB = b.bytes.data();
        frame.samples = samples.data();
        frame.gate = gates.data();
        frame.sampleCount = static_cast<int32_t>(samples.size());
        frame.marginArgument = margin;
        frame.canvas = canvas.data();
        frame.scratch = &surface;
    }
    Geometry geometry() const
    {
        return ScopeRenderer::geometry(frame.width, frame.height, frame.sampleCount, frame.startSample,
                                       frame.marginArgument);
    }
    Bitmap a;
    Bitmap b;
    std::vector<float> samples;
    std::vector<float> gates;
    std::vector<uint32_t> canvas;
    // The draw context: its drawing tables and span arrays.
    ImageSurface surface;
    ScopeFrame frame;
};

TEST(ScopeTrace, SamplesAreJoinedStepByStepAndGatedPartsGoToTheSecondBitmap)
{
    // 50 samples on 100 columns: two columns per sample. A height of 101 with a margin of 18
    // gives row = 50 - v / 1024.
    std::vector<float> s(50, 0.0f);
    s[5] = 50.0f * 1024.0f;  // row 0
    s[6] = 40.0f * 1024.0f;  // row 10
    FrameFixture f(100, 101, s, 18.0f);
    f.gates[6] = 1.0f;
    f.frame.secondChannel = true;
    const Geometry g = f.geometry();
    ScopeRenderer::drawLineTrace(f.frame, g, 0.0f, 50.0f);
    // From (10, 0) to (12, 10): ten steps of (0.2, 1.0), then the sample's own point.
    EXPECT_EQ(f.a.at(10, 0), 207);
    EXPECT_EQ(f.a.at(12, 10), 207);
    for (int row = 1; row < 10; ++row)
        EXPECT_GT(f.a.at(10, row) + f.a.at(11, row) + f.a.at(12, row), 0) << row;
    // Sample 6 is gated but sample 5 is not: its point only, not the line into it.
    EXPECT_EQ(f.b.at(12, 10), 207);
    int bSum = std::accumulate(f.b.bytes.begin(), f.b.bytes.end(), 0);
    EXPECT_EQ(bSum, 207) << "the line into the first gated sample stays in the first bitmap";

    // A sample that is not a number lies on the middle row (49.5 for a height of 100), reached
    // in two steps from the start point (2, 49).
    std::vector<float> n(4, 0.0f);
    n[2] = std::numeric_limits<float>::quiet_NaN();
    FrameFixture nan(8, 100, n);
    nan.frame.startSample = 2;
    ScopeRenderer::drawLineTrace(nan.frame, nan.geometry(), 2.0f, 49.0f);
    EXPECT_EQ(nan.a.at(3, 49), 207);
    EXPECT_EQ(nan.a.at(4, 49), 188);
    EXPECT_EQ(nan.a.at(4, 50), 188);
}

TEST(ScopeTrace, LineStepsComeFromTheReciprocalOfTheStepCount)
{
    // One pixel per sample, row = -value: from (0, 0) to (1, 102.1) the line takes 102 steps of
    // 102.1 x (1 / 102.1) = 0.99999994 rows, so step k ends a rounding step short of row k, in
    // the last eighth of row k - 1: the first step lights row 0 by an eighth (30) and row 1 fully,
    // the last one reaches row 102, and the sample itself, on row 102's first eighth, leaves
    // row 103 dark. Steps each divided by the step count would land on the rows' top edges and
    // leave row 0 dark.
    FrameFixture f(10, 120, {0.0f, -102.1f});
    f.frame.startSample = 1;
    Geometry g = unitRows();
    g.pixelsPerSample = 1.0f;
    ScopeRenderer::drawLineTrace(f.frame, g, 0.0f, 0.0f);
    EXPECT_EQ(f.a.at(0, 0), 30) << "the first step, 1 / 102.1 columns in, just above row 1";
    EXPECT_EQ(f.a.at(1, 0), 0);
    EXPECT_EQ(f.a.at(0, 1), 207);
    for (int row = 0; row <= 102; ++row)
        EXPECT_GT(f.a.at(0, row) + f.a.at(1, row), 0) << row;
    EXPECT_EQ(f.a.at(0, 103) + f.a.at(1, 103), 0);

    // A whole frame: 64 columns, 200 rows, three samples 21.33 columns apart. The 60th step of
    // the line from the second sample down to the third, made from the step count's reciprocal,
    // ends just short of column 34 (33.99998, 88.76): 28 in column 33 and 201 in column 34 on
    // row 89, where steps each divided by the step count would end just past it (34.00002) and
    // leave column 33 dark.
    FrameFixture w(64, 200, {2966.0f, 25154.0f, -11035.0f}, 8.0f);
    ScopeRenderer::render(w.frame);
    EXPECT_EQ(w.a.at(33, 89), 28);
    EXPECT_EQ(w.a.at(34, 89), 201);
}

TEST(ScopeTrace, FirstDrawnSampleAtTheEndLeavesTheBitmapsAlone)
{
    FrameFixture f(10, 10, std::vector<float>(4, 0.0f));
    f.frame.startSample = 4;
    ScopeRenderer::drawLineTrace(f.frame, f.geometry(), 0.0f, 0.0f);
    EXPECT_EQ(std::accumulate(f.a.bytes.begin(), f.a.bytes.end(), 0), 0);
}

// A quarter column takes the samples nearest to its two edges, both included, so neighbours
// share one; the upper edge is cut to the last sample, and a quarter past the end is empty.
// Samples that are not numbers are left out of the extremes.
TEST(ScopeEnvelope, AQuarterColumnsRangeRunsFromTheSampleNearestEachEdge)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 12 samples at 2.5 per quarter; sample i holds i - 6, samples 8 and 9 are not numbers.
    std::vector<float> samples(12);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i) - 6.0f;
    samples[8] = samples[9] = nan;
    FrameFixture f(10, 10, samples);
    f.frame.samplesPerQuarter = 2.5f;
    const struct {
        int32_t k, first, last;
        float low, high;
    } cases[] = {
        {0, 0, 3, -6.0f, -3.0f},
        {1, 3, 5, -3.0f, -1.0f},
        {2, 5, 8, -1.0f, 1.0f},
        {3, 8, 10, 4.0f, 4.0f},
        {4, 10, 11, 4.0f, 5.0f},  // the upper edge (13) is cut to the last sample
        {5, 13, 11, ScopeRenderer::kEmptyMin, ScopeRenderer::kEmptyMax},
    };
    for (const auto& c : cases) {
        const ScopeRenderer::QuarterExtremes e = ScopeRenderer::quarterExtremes(f.frame, c.k);
        EXPECT_EQ(e.firstSample, c.first) << c.k;
        EXPECT_EQ(e.lastSample, c.last) << c.k;
        EXPECT_EQ(e.low, c.low) << c.k;
        EXPECT_EQ(e.high, c.high) << c.k;
    }
    // A range of non-numbers only gives the empty pair, as an empty range does.
    f.samples[10] = f.samples[11] = nan;
    const ScopeRenderer::QuarterExtremes e = ScopeRenderer::quarterExtremes(f.frame, 4);
    EXPECT_EQ(e.low, ScopeRenderer::kEmptyMin);
    EXPECT_EQ(e.high, ScopeRenderer::kEmptyMax);
}

// The gated samples of a quarter's range split by sign: the gate decides by zero or not zero
// (-0.0 closes, a NaN gate opens), one gate entry serves 2^shift samples, and 0.0 and -0.0
// samples belong to the non-negative group.
TEST(ScopeEnvelope, GatedExtremesSplitTheOpenSamplesOfARangeBySign)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float e0 = ScopeRenderer::kEmptyMin;
    const float e1 = ScopeRenderer::kEmptyMax;
    const struct Case {
        const char* what;
        std::vector<float> samples;
        std::vector<float> gates;
        int32_t shift, first, last;
        Span negative, nonNegative;
    } cases[] = {
        {"all open", {-5, 3, -1, 7}, {1, 1, 1, 1}, 0, 0, 3, {-5, -1}, {3, 7}},
        {"the 7 closed", {-5, 3, -1, 7}, {1, 1, 1, 0}, 0, 0, 3, {-5, -1}, {3, 3}},
        {"closed extremes left out", {-9, 3, -1, 9}, {0, 1, 1, 0}, 0, 0, 3, {-1, -1}, {3, 3}},
        {"all closed, -0.0 among them", {-5, 3, -1, 7}, {0, -0.0f, 0, -0.0f}, 0, 0, 3, {e0, e1}, {e0, e1}},
        {"a NaN gate opens", {-5, 3}, {nan, 0}, 0, 0, 1, {-5, -5}, {e0, e1}},
        {"signed zeros are non-negative", {-0.0f, 0.0f}, {1, 1}, 0, 0, 1, {e0, e1}, {0, 0}},
        {"one sample", {-5, 3, -1, 7}, {1, 1, 1, 1}, 0, 2, 2, {-1, -1}, {e0, e1}},
        // Shift 3: gate 0 serves samples 0..7 (closed), gate 1 samples 8..15 (open).
        {"one gate per eight samples", {-1, -2, -3, -4, -5, -6, -7, -8, 4, -9}, {0, 1}, 3, 6, 9, {-9, -9}, {4, 4}},
        {"beyond the empty pair", {-2e7f, 2e7f}, {1, 1}, 0, 0, 1, {-2e7f, e1}, {e0, 2e7f}},
    };
    for (const Case& c : cases) {
        ScopeFrame frame;
        frame.samples = c.samples.data();
        frame.gate = c.gates.data();
        frame.sampleCount = static_cast<int32_t>(c.samples.size());
        frame.gateShift = c.shift;
        frame.secondChannel = true;
        const ScopeRenderer::GatedSpans g = ScopeRenderer::gatedExtremes(frame, c.first, c.last);
        EXPECT_EQ(g.negativeSpan.low, c.negative.low) << c.what;
        EXPECT_EQ(g.negativeSpan.high, c.negative.high) << c.what;
        EXPECT_EQ(g.nonNegativeSpan.low, c.nonNegative.low) << c.what;
        EXPECT_EQ(g.nonNegativeSpan.high, c.nonNegative.high) << c.what;
    }
    // An empty range reads neither array.
    ScopeFrame none;
    const ScopeRenderer::GatedSpans g = ScopeRenderer::gatedExtremes(none, 1, 0);
    EXPECT_EQ(g.negativeSpan.low, e0);
    EXPECT_EQ(g.negativeSpan.high, e1);
    EXPECT_EQ(g.nonNegativeSpan.low, e0);
    EXPECT_EQ(g.nonNegativeSpan.high, e1);
}

// The gated split over ranges long enough for its groups of samples gives, for every gate
// pattern and range, bit for bit what a plain sample-by-sample pass gives (the sign of a zero
// extreme included): closed groups passed over, open lanes taken in order, the tail one by one.
TEST(ScopeEnvelope, GatedExtremesOfLongRangesAreThoseOfThePlainPass)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto plain = [](const ScopeFrame& f, int32_t first, int32_t last) {
        ScopeRenderer::GatedSpans g {{ScopeRenderer::kEmptyMin, ScopeRenderer::kEmptyMax},
                                     {ScopeRenderer::kEmptyMin, ScopeRenderer::kEmptyMax}};
        for (int32_t i = first; i <= last; ++i) {
            const float v = f.samples[i];
            if (f.gate[i >> f.gateShift] == 0.0f || std::isnan(v))
                continue;
            Span& s = v < 0.0f ? g.negativeSpan : g.nonNegativeSpan;
            s.low = v < s.low ? v : s.low;
            s.high = v > s.high ? v : s.high;
        }
        return g;
    };
    const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    // Samples: a ramp through zero with signed zeros and a NaN among them.
    std::vector<float> samples(64);
    for (int32_t i = 0; i < 64; ++i)
        samples[static_cast<size_t>(i)] = static_cast<float>((i * 37) % 23 - 11);
    samples[5] = -0.0f;
    samples[9] = 0.0f;
    samples[14] = -0.0f;
    samples[30] = nan;
    const struct Case {
        const char* what;
        int32_t shift;
        std::function<float(int32_t)> gate;
    } cases[] = {
        {"all closed", 0, [](int32_t) { return 0.0f; }},
        {"all closed by -0.0", 0, [](int32_t) { return -0.0f; }},
        {"all open", 0, [](int32_t) { return 1.0f; }},
        {"every other open", 0, [](int32_t j) { return j % 2 == 0 ? 1.0f : 0.0f; }},
        {"one lane of each group open", 0, [](int32_t j) { return j % 4 == 3 ? 0.5f : 0.0f; }},
        {"NaN gates open", 0, [nan](int32_t j) { return j % 3 == 0 ? nan : 0.0f; }},
        {"runs of eight by the shift", 3, [](int32_t j) { return j % 2 == 0 ? 0.0f : 1.0f; }},
        {"groups of four by the shift", 2, [nan](int32_t j) { return j % 3 == 0 ? 0.0f : (j % 3 == 1 ? nan : 1.0f); }},
        {"runs of two by the shift", 1, [nan](int32_t j) { return j % 5 == 0 ? nan : (j % 3 == 0 ? -0.0f : 2.0f); }},
    };
    // Ranges of lengths 4 .. 64, aligned and not, multiples of four and not.
    const int32_t ranges[][2] = {{0, 3}, {0, 63}, {1, 8}, {2, 12}, {3, 33}, {5, 14}, {7, 62}, {13, 29}, {9, 9}, {4, 6}};
    for (const Case& c : cases) {
        std::vector<float> gates(64);
        for (int32_t j = 0; j < 64; ++j)
            gates[static_cast<size_t>(j)] = c.gate(j);
        ScopeFrame frame;
        frame.samples = samples.data();
        frame.gate = gates.data();
        frame.sampleCount = 64;
        frame.gateShift = c.shift;
        frame.secondChannel = true;
        for (const auto& r : ranges) {
            const ScopeRenderer::GatedSpans want = plain(frame, r[0], r[1]);
            const ScopeRenderer::GatedSpans got = ScopeRenderer::gatedExtremes(frame, r[0], r[1]);
            const std::string where = std::string(c.what) + " " + std::to_string(r[0]) + ".." + std::to_string(r[1]);
            EXPECT_EQ(bits(got.negativeSpan.low), bits(want.negativeSpan.low)) << where;
            EXPECT_EQ(bits(got.negativeSpan.high), bits(want.negativeSpan.high)) << where;
            EXPECT_EQ(bits(got.nonNegativeSpan.low), bits(want.nonNegativeSpan.low)) << where;
            EXPECT_EQ(bits(got.nonNegativeSpan.high), bits(want.nonNegativeSpan.high)) << where;
        }
    }
}

TEST(ScopeEnvelope, QuartersShareTheirBoundarySamplesAndWidenOverSixQuarters)
{
    // 1000 samples on 100 columns: 2.5 samples per quarter; sample i holds the value i.
    std::vector<float> s(1000);
    std::iota(s.begin(), s.end(), 0.0f);
    FrameFixture f(100, 100, s);
    accumulateQuarterSpans(f.frame, 0, 100, 0.1f);
    struct Entry {
        int e;
        float min, max;
    } entries[] = {
        {0, 0, 3}, {1, 0, 5}, {2, 0, 8}, {3, 0, 10}, {5, 0, 15}, {6, 3, 18}, {399, 985, 999},
    };
    for (const Entry& e : entries) {
        EXPECT_EQ(f.surface.spansA()[e.e].low, e.min) << e.e;
        EXPECT_EQ(f.surface.spansA()[e.e].high, e.max) << e.e;
    }
    // 1.25 samples per quarter: quarters 0 .. 4 end on samples 1, 3, 4, 5 and 6.
    FrameFixture fine(10, 100, std::vector<float>(s.begin(), s.begin() + 50));
    accumulateQuarterSpans(fine.frame, 0, 10, 0.2f);
    const float ends[] = {1, 3, 4, 5, 6};
    for (int e = 0; e < 5; ++e) {
        EXPECT_EQ(fine.surface.spansA()[e].low, 0.0f) << e;
        EXPECT_EQ(fine.surface.spansA()[e].high, ends[e]) << e;
    }
    // The five entries from the start column are emptied before the quarters widen them.
    accumulateQuarterSpans(f.frame, 50, 50, 0.1f);
    EXPECT_EQ(f.surface.spansA()[200].low, ScopeRenderer::kEmptyMin);
    EXPECT_EQ(f.surface.spansA()[204].high, ScopeRenderer::kEmptyMax);
}

TEST(ScopeEnvelope, TheSpanWindowTakesANonNumberPairAndLetsANewPairReplaceIt)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Span empty {ScopeRenderer::kEmptyMin, ScopeRenderer::kEmptyMax};
    Span spans[8] = {empty, empty, empty, empty, empty, empty, empty, empty};
    auto isNan = [](float v) { return std::isnan(v); };
    // A frame without gate whose range starts at entry 0: the step writes spansA alone.
    ScopeFrame frame;
    frame.spansA = spans;
    auto merge = [&](uint32_t j, float low, float high) {
        ScopeRenderer::mergeSpanWindow(frame, j, {0, 0, low, high}, empty, empty);
    };

    // A pair that is not a number widens entries 0 .. 4 into non-numbers and starts entry 5.
    merge(0, nan, nan);
    for (int e = 0; e <= 5; ++e) {
        EXPECT_TRUE(isNan(spans[e].low)) << e;
        EXPECT_TRUE(isNan(spans[e].high)) << e;
    }
    // The next pair replaces the non-numbers of entries 1 .. 5; entry 0, which no later quarter
    // reaches, keeps them.
    merge(1, -1.0f, 2.0f);
    EXPECT_TRUE(isNan(spans[0].low));
    EXPECT_TRUE(isNan(spans[0].high));
    for (int e = 1; e <= 6; ++e) {
        EXPECT_EQ(spans[e].low, -1.0f) << e;
        EXPECT_EQ(spans[e].high, 2.0f) << e;
    }
    // Numbers widen as ever, and a non-number in one field passes in that field only.
    merge(2, -3.0f, 1.0f);
    merge(2, 5.0f, nan);
    EXPECT_EQ(spans[2].low, -3.0f);
    EXPECT_TRUE(isNan(spans[2].high));
    EXPECT_EQ(spans[7].low, 5.0f);
    EXPECT_TRUE(isNan(spans[7].high));
    // The empty pair leaves numbers alone but replaces a non-number with its own extreme.
    merge(1, empty.low, empty.high);
    EXPECT_EQ(spans[1].low, -1.0f);
    EXPECT_EQ(spans[1].high, 2.0f);
    EXPECT_EQ(spans[2].low, -3.0f);
    EXPECT_EQ(spans[2].high, ScopeRenderer::kEmptyMax);
}

TEST(ScopeEnvelope, TheSpanWindowStepWritesSixEntriesOfEachArrayFromTheFramesPointers)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Span empty {ScopeRenderer::kEmptyMin, ScopeRenderer::kEmptyMax};
    const Span fill {-1.0f, 1.0f};
    auto same = [](float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
    // Twelve entries per array with the frame's pointers at entry 2; step j = 3 owns entries
    // 5 .. 10 and must leave 0 .. 4 and 11 alone.
    constexpr uint32_t kJ = 3;
    constexpr int kOffset = 2;
    struct Expect {
        bool written;
        Span window;  // entries j .. j + 4
        Span fresh;   // entry j + 5
    };
    struct Case {
        const char* name;
        bool gated;
        Span plain, negative, nonNegative;
        Expect a, b, c;
    };
    const Case cases[] = {
        {"ungated: spansA alone", false, {-5.0f, 0.5f}, {-7.0f, -2.0f}, {0.0f, 9.0f},
         {true, {-5.0f, 1.0f}, {-5.0f, 0.5f}}, {false, {}, {}}, {false, {}, {}}},
        {"gated: all three", true, {-5.0f, 0.5f}, {-7.0f, -2.0f}, {0.0f, 9.0f},
         {true, {-5.0f, 1.0f}, {-5.0f, 0.5f}}, {true, {-7.0f, 1.0f}, {-7.0f, -2.0f}},
         {true, {-1.0f, 9.0f}, {0.0f, 9.0f}}},
        {"gated, a non-number high among the others", true, {-0.5f, 3.0f}, empty, {0.0f, nan},
         {true, {-1.0f, 3.0f}, {-0.5f, 3.0f}}, {true, fill, empty}, {true, {-1.0f, nan}, {0.0f, nan}}},
    };
    for (const Case& k : cases) {
        Span arrays[3][12];
        for (auto& array : arrays)
            std::fill(std::begin(array), std::end(array), fill);
        ScopeFrame frame;
        frame.secondChannel = k.gated;
        frame.spansA = arrays[0] + kOffset;
        frame.spansB = arrays[1] + kOffset;
        frame.spansC = arrays[2] + kOffset;
        ScopeRenderer::mergeSpanWindow(frame, kJ, {0, 0, k.plain.low, k.plain.high}, k.negative, k.nonNegative);
        const Expect* expect[3] = {&k.a, &k.b, &k.c};
        for (int a = 0; a < 3; ++a) {
            for (int e = 0; e < 12; ++e) {
                const int rel = e - kOffset - static_cast<int>(kJ);
                Span want = fill;
                if (expect[a]->written && rel >= 0 && rel <= 5)
                    want = rel < 5 ? expect[a]->window : expect[a]->fresh;
                EXPECT_TRUE(same(arrays[a][e].low, want.low)) << k.name << ", array " << a << ", entry " << e;
                EXPECT_TRUE(same(arrays[a][e].high, want.high)) << k.name << ", array " << a << ", entry " << e;
            }
        }
    }

    // The order of the merges shows where the arrays are one: the last pair merged owns the
    // fresh entry. negativeSpan goes in before nonNegativeSpan, and the plain pair comes last.
    const Span plain {-5.0f, 0.5f};
    const Span negative {-7.0f, -2.0f};
    const Span nonNegative {0.0f, 9.0f};
    Span shared[6];
    Span own[6];
    std::fill(std::begin(shared), std::end(shared), fill);
    std::fill(std::begin(own), std::end(own), fill);
    ScopeFrame frame;
    frame.secondChannel = true;
    frame.spansA = own;
    frame.spansB = shared;
    frame.spansC = shared;
    ScopeRenderer::mergeSpanWindow(frame, 0, {0, 0, plain.low, plain.high}, negative, nonNegative);
    EXPECT_EQ(shared[5].low, nonNegative.low);
    EXPECT_EQ(shared[5].high, nonNegative.high);
    EXPECT_EQ(shared[4].low, -7.0f);
    EXPECT_EQ(shared[4].high, 9.0f);
    std::fill(std::begin(shared), std::end(shared), fill);
    frame.spansA = shared;
    ScopeRenderer::mergeSpanWindow(frame, 0, {0, 0, plain.low, plain.high}, negative, nonNegative);
    EXPECT_EQ(shared[5].low, plain.low);
    EXPECT_EQ(shared[5].high, plain.high);
    EXPECT_EQ(shared[0].low, -7.0f);
    EXPECT_EQ(shared[0].high, 9.0f);
}

TEST(ScopeEnvelope, TheFramesSpanPointersStartAtItsFirstRedrawnColumn)
{
    std::vector<float> s(1000);
    std::iota(s.begin(), s.end(), 0.0f);
    // Gated or not, the pointers are set; the step's entry 0 is then entry 4 x startColumn.
    for (const bool gated : {false, true}) {
        FrameFixture f(100, 100, s);
        f.frame.secondChannel = gated;
        accumulateQuarterSpans(f.frame, 30, 100, 0.1f);
        EXPECT_EQ(f.frame.spansA, f.surface.spansA() + 120) << gated;
        EXPECT_EQ(f.frame.spansB, f.surface.spansB() + 120) << gated;
        EXPECT_EQ(f.frame.spansC, f.surface.spansC() + 120) << gated;
        // Quarter 120 ends on sample 300 (2.5 samples a quarter), and its window entry is the
        // frame's entry 0.
        EXPECT_EQ(f.frame.spansA[0].low, 300.0f) << gated;
        EXPECT_EQ(f.frame.spansA[0].high, 303.0f) << gated;
    }
}

// The set-up after the scroll: in every frame the last row, the zero row and the trace's start
// point, and the gate shift's low five bits; on the dense path (below a quarter pixel a sample)
// also the redrawn columns, the quarter step and the span pointers at the first redrawn column,
// whose five entries start empty.
TEST(ScopeEnvelope, TheDenseSetUpPlacesTheStartPointAndPrimesTheRedrawnColumnsSpans)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct Case {
        int32_t count, start;
        float startPointSample;
        bool dense;
        float anchorX, anchorRow;
    } cases[] = {
        // 1000 samples on 100 columns, 0.1 pixels a sample: the start point is sample 599.
        {1000, 600, 0.0f, true, 59.9f, 49.0f},
        // 400 samples: exactly a quarter pixel, the trace. 16384 lies 22.75 rows above row 49.
        {400, 300, 16384.0f, false, 74.75f, 26.25f},
        // A row that is not a number starts at half of height + 1.
        {400, 300, nan, false, 74.75f, 50.5f},
        // Start 1 starts at sample 0, as start 0 does; a row far above the plot is held to row 0.
        {400, 1, 2.0e6f, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        FrameFixture f(100, 100, std::vector<float>(static_cast<size_t>(c.count), 1.0f));
        f.samples[static_cast<size_t>(std::max(c.start - 1, 0))] = c.startPointSample;
        f.frame.startSample = c.start;
        f.frame.gateShift = 33;
        ScopeRenderer::prologue(f.frame);
        EXPECT_EQ(ScopeRenderer::prepareDensePass(f.frame), c.dense) << c.count << " from " << c.start;
        EXPECT_EQ(f.frame.lastRow, 99);
        EXPECT_EQ(f.frame.centreRow, 49.0f);
        EXPECT_FLOAT_EQ(f.frame.anchorX, c.anchorX) << c.count << " from " << c.start;
        EXPECT_FLOAT_EQ(f.frame.anchorRow, c.anchorRow) << c.count << " from " << c.start;
        EXPECT_EQ(f.frame.gateShift, 1) << "the trace reads the gates too";
        if (!c.dense) {
            EXPECT_EQ(f.frame.spansA, nullptr) << "the trace reserves no span arrays";
            continue;
        }
        EXPECT_EQ(f.frame.firstColumn, 60);
        EXPECT_EQ(f.frame.endColumn, 100);
        EXPECT_EQ(f.frame.samplesPerQuarter, 2.5f);
        EXPECT_EQ(f.surface.spanCapacity(), 408);
        EXPECT_EQ(f.frame.spansA, f.surface.spansA() + 240);
        EXPECT_EQ(f.frame.spansB, f.surface.spansB() + 240);
        EXPECT_EQ(f.frame.spansC, f.surface.spansC() + 240);
        for (int e = 0; e < 5; ++e) {
            EXPECT_EQ(f.frame.spansA[e].low, ScopeRenderer::kEmptyMin) << e;
            EXPECT_EQ(f.frame.spansA[e].high, ScopeRenderer::kEmptyMax) << e;
        }
    }
}

TEST(ScopeEnvelope, TheEndColumnIsTheWindowsRoundedEndNotHeldToTheWidth)
{
    // A set-up handed a scale that puts the window's end past the plot (100 samples at 0.2 pixels
    // on 10 columns end at 20.5): the end column is 20 and the span arrays are had for it, while
    // the column steps still draw only the 10 columns of each row.
    FrameFixture f(10, 20, std::vector<float>(100, 0.0f));
    ScopeRenderer::prologue(f.frame);
    f.frame.pixelsPerSample = 0.2f;
    ASSERT_TRUE(ScopeRenderer::prepareDensePass(f.frame));
    EXPECT_EQ(f.frame.firstColumn, 0);
    EXPECT_EQ(f.frame.endColumn, 20);
    EXPECT_EQ(f.surface.spanCapacity(), 88);
    ScopeRenderer::quarterColumnLoop(f.frame);
    ScopeRenderer::drawMainSpans(f.a.bytes.data(), f.surface.spansA(), 10, 20, f.geometry(), f.frame.firstColumn,
                                 f.frame.endColumn);
    // A margin of 4 puts the value 0 on row 9.
    for (int32_t col = 0; col < 10; ++col)
        EXPECT_EQ(f.a.at(col, 9), 207) << col;
    for (int32_t col = 10; col < 15; ++col)
        EXPECT_EQ(f.a.at(col, 9), 0) << col;
}

TEST(ScopeEnvelope, SpanArraysThatCannotAllGrowStayAsTheyWere)
{
    std::vector<float> s(1000);
    std::iota(s.begin(), s.end(), 0.0f);
    // Two scopes of one window: the span arrays are the window's.
    FrameFixture narrow(10, 100, std::vector<float>(s.begin(), s.begin() + 100));
    FrameFixture wide(100, 100, s);
    wide.frame.scratch = &narrow.surface;
    ImageSurface& r = narrow.surface;
    accumulateQuarterSpans(narrow.frame, 0, 10, 0.1f);
    EXPECT_EQ(r.spanCapacity(), 48);
    const ScopeRenderer::Span* kept[] = {r.spansA(), r.spansB(), r.spansC()};

    // Growing for a wider frame: the first array is had, the second is not.
    for (long failing : {0L, 1L, 2L}) {
        testing::internal::CaptureStderr();
        fail_aligned_allocation_after(failing);
        EXPECT_THROW(accumulateQuarterSpans(wide.frame, 0, 100, 0.1f), std::bad_alloc) << failing;
        fail_aligned_allocation_after(-1);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Memory allocation of size 3264 failed.\n"),
                  std::string::npos);
        EXPECT_EQ(r.spansA(), kept[0]) << "the arrays and their size stay on record together";
        EXPECT_EQ(r.spansB(), kept[1]);
        EXPECT_EQ(r.spansC(), kept[2]);
        EXPECT_EQ(r.spanCapacity(), 48);
    }
    // The narrow frame still draws from the arrays it had; a later wide frame grows them all.
    accumulateQuarterSpans(narrow.frame, 0, 10, 0.1f);
    EXPECT_EQ(r.spansA()[39].high, 99);
    accumulateQuarterSpans(wide.frame, 0, 100, 0.1f);
    EXPECT_EQ(r.spanCapacity(), 408);
    ASSERT_NE(r.spansC(), nullptr);
    EXPECT_EQ(r.spansA()[399].high, 999);
}

TEST(ScopeEnvelope, GatedSamplesSplitBySignAndSkipUngated)
{
    std::vector<float> s {-5, 3, 0, -0.0f, 7, -9, 2, 1, 4, 4};
    FrameFixture f(1, 100, s);
    // Gates per pair of samples: pairs 0, 1 and 3 gated (a NaN gate counts as gated).
    f.frame.gateShift = 1;
    f.gates = {1, std::numeric_limits<float>::quiet_NaN(), 0, 1, 0};
    f.frame.gate = f.gates.data();
    f.frame.secondChannel = true;
    ImageSurface& r = f.surface;
    // One column of ten samples: quarters of 2.5 samples.
    accumulateQuarterSpans(f.frame, 0, 1, 0.1f);
    // Entry 3 spans quarters 0..3: samples 0..9.
    EXPECT_EQ(r.spansA()[3].low, -9);
    EXPECT_EQ(r.spansA()[3].high, 7);
    EXPECT_EQ(r.spansB()[3].low, -5) << "negative gated: -5 only (-9 is in an ungated pair)";
    EXPECT_EQ(r.spansB()[3].high, -5);
    EXPECT_EQ(r.spansC()[3].low, -0.0f) << "zero, also negative zero, is non-negative";
    EXPECT_EQ(r.spansC()[3].high, 3);
}

TEST(ScopeEnvelope, CoverageRunsCountTheQuarterSpansOfEachRow)
{
    Bitmap b(2, 64);
    // Tops 10, 12, 12, 20 and bottoms 20, 25, 25, 30 (row = -value).
    const Span spans[8] = {{-20, -10}, {-25, -12}, {-25, -12}, {-30, -20},
                           // All far above the plot: one 207 in row 0.
                           {1e6f, 2e6f}, {1e6f, 2e6f}, {1e6f, 2e6f}, {1e6f, 2e6f}};
    ScopeRenderer::drawMainSpans(b.bytes.data(), spans, 2, 64, unitRows(), 0, 2);
    for (int row = 0; row < 64; ++row) {
        uint8_t expected = 0;
        if (row >= 10 && row <= 11)
            expected = 52;
        else if (row >= 12 && row <= 19)
            expected = 156;
        else if (row == 20)
            expected = 207;
        else if (row >= 21 && row <= 25)
            expected = 156;
        else if (row >= 26 && row <= 30)
            expected = 52;
        EXPECT_EQ(b.at(0, row), expected) << row;
        EXPECT_EQ(b.at(1, row), row == 0 ? 207 : 0) << row;
    }
    EXPECT_EQ(b.at(0, 64), 0) << "the spill row is never written";

    // A row between -1 and 0 is row 0; 5.9 is row 5.
    Bitmap c(1, 64);
    const Span edge[4] = {{-5.9f, 0.7f}, {-5.9f, 0.7f}, {-5.9f, 0.7f}, {-5.9f, 0.7f}};
    ScopeRenderer::drawMainSpans(c.bytes.data(), edge, 1, 64, unitRows(), 0, 1);
    for (int row = 0; row < 64; ++row)
        EXPECT_EQ(c.at(0, row), row <= 5 ? 207 : 0) << row;
}

TEST(ScopeEnvelope, RowsBeyondTheIntegerRangeLandOnRowZero)
{
    // A column whose four spans all hold one value draws a single 207 on that value's row, in
    // either bitmap. A row that an integer cannot hold (or no number at all) is row 0, not the
    // nearest edge: far below the plot within range is the last row, beyond the range row 0.
    const float inf = std::numeric_limits<float>::infinity();
    const Span empty {ScopeRenderer::kEmptyMin, ScopeRenderer::kEmptyMax};
    struct Case {
        float value;
        int row;
    } cases[] = {
        {-1.0e9f, 63}, {-1.0e12f, 0}, {-inf, 0}, {inf, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {-30.0f, 30},
    };
    for (const Case& c : cases) {
        const Span v {c.value, c.value};
        const Span all[4] = {v, v, v, v};
        const Span one[4] = {empty, v, empty, empty};
        Bitmap a(1, 64);
        Bitmap b(1, 64);
        ScopeRenderer::drawMainSpans(a.bytes.data(), all, 1, 64, unitRows(), 0, 1);
        gatedPass(b.bytes.data(), one);
        for (int row = 0; row <= 64; ++row) {
            EXPECT_EQ(a.at(0, row), row == c.row ? 207 : 0) << c.value << " row " << row;
            EXPECT_EQ(b.at(0, row), row == c.row ? 207 : 0) << c.value << " gated, row " << row;
        }
    }
}

TEST(ScopeEnvelope, GatedRunsTakeEmptyEntriesFromTheirNeighbours)
{
    const Span empty {ScopeRenderer::kEmptyMin, ScopeRenderer::kEmptyMax};
    struct Case {
        const char* name;
        Span spans[4];
        std::vector<std::pair<int, uint8_t>> rows;  // first row of a run and its byte, up to the next
        int end;                                    // one past the last row written
    } cases[] = {
        {"all empty", {empty, empty, empty, empty}, {}, 0},
        {"one entry", {empty, {-20, -10}, empty, empty}, {{10, 207}}, 21},
        {"single sample", {{-7, -7}, empty, empty, empty}, {{7, 207}}, 8},
        {"overlapping", {{-20, -10}, {-30, -15}, empty, empty}, {{10, 52}, {15, 207}, {21, 52}}, 31},
        {"apart", {{-12, -10}, {-30, -20}, empty, empty}, {{10, 52}, {12, 207}, {13, 52}}, 31},
        {"beyond the edges", {{-1000, 1000}, empty, empty, empty}, {{0, 207}}, 64},
        {"one apart, three together", {{-10, 0}, {-30, -20}, {-30, -20}, {-30, -20}}, {{0, 52}, {10, 207}, {11, 156}},
         31},
    };
    for (const Case& c : cases) {
        Bitmap b(1, 64, 9);
        gatedPass(b.bytes.data(), c.spans);
        for (int row = 0; row < 64; ++row) {
            uint8_t expected = 9;
            for (const auto& run : c.rows)
                if (row >= run.first && row < c.end)
                    expected = run.second;
            EXPECT_EQ(b.at(0, row), expected) << c.name << " row " << row;
        }
    }
}

// A gated column keeps its rows unheld until its tops are capped: the skip and the empty
// entries' substitution see the rows as converted, and only the boundaries are held to the
// bitmap. Each case is one column drawn in the second pass, the first pass's spans all empty.
TEST(ScopeEnvelope, GatedColumnsSkipSubstituteAndCapBeforeTheyAreHeld)
{
    using Bounds = ScopeRenderer::ColumnBoundaries;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Span empty {ScopeRenderer::kEmptyMin, ScopeRenderer::kEmptyMax};
    auto rows = [](int top, int bottom) { return Span {-static_cast<float>(bottom), -static_cast<float>(top)}; };
    struct Run {
        int from, to;  // inclusive
        uint8_t level;
    };
    struct Case {
        const char* name;
        int32_t height;
        float centreRow, rowScale;
        Span spans[4];
        std::optional<Bounds> bounds;  // nothing: the column is skipped
        std::vector<Run> runs;
    } cases[] = {
        {"all empty", 64, 0, 1, {empty, empty, empty, empty}, std::nullopt, {}},
        {"one entry beside three empty", 64, 0, 1, {empty, empty, rows(5, 9), empty},
         Bounds {{5, 5, 5, 5}, {9, 9, 9, 9}}, {{5, 9, 207}}},
        {"all above row 0", 64, 0, 1, {rows(-9, -4), rows(-3, -2), empty, empty}, Bounds {}, {{0, 0, 207}}},
        {"all below the last row", 64, 0, 1, {rows(70, 80), rows(66, 90), empty, empty},
         Bounds {{63, 63, 63, 63}, {63, 63, 63, 63}}, {{63, 63, 207}}},
        // Both rows of the non-number entry are -2^31: not skipped, and the cap pulls the tops
        // and the first bottom to row 0.
        {"not a number beside three", 64, 0, 1, {Span {nan, nan}, rows(10, 20), rows(10, 20), rows(10, 20)},
         Bounds {{0, 0, 0, 0}, {0, 20, 20, 20}}, {{0, 0, 207}, {1, 20, 156}}},
        // Without a row scale every row is the centre row, an empty entry's too: nothing is skipped.
        {"no row scale, all empty", 64, 5, 0, {empty, empty, empty, empty}, Bounds {{5, 5, 5, 5}, {5, 5, 5, 5}},
         {{5, 5, 207}}},
        {"no row scale, one row", 1, 0, 0, {empty, empty, empty, empty}, Bounds {}, {{0, 0, 207}}},
        // One row with a positive scale: the empty entries' rows lie far off the bitmap, so the
        // column is still skipped though every held row would be row 0.
        {"one row, all empty", 1, 0, 1, {empty, empty, empty, empty}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        Geometry g;
        g.centreRow = c.centreRow;
        g.rowScale = c.rowScale;
        const int32_t emptyMaxRow = ScopeRenderer::integerRow(c.centreRow, c.rowScale, ScopeRenderer::kEmptyMax);
        const int32_t emptyMinRow = ScopeRenderer::integerRow(c.centreRow, c.rowScale, ScopeRenderer::kEmptyMin);
        EXPECT_EQ(ScopeRenderer::gatedColumnBounds(c.spans, c.centreRow, c.rowScale, c.height, emptyMaxRow,
                                                   emptyMinRow),
                  c.bounds)
            << c.name;
        const Span none[4] = {empty, empty, empty, empty};
        Bitmap b(1, c.height, 9);
        ScopeRenderer::drawGatedSpans(b.bytes.data(), none, c.spans, 1, c.height, g, 0, 1);
        for (int row = 0; row <= c.height; ++row) {
            uint8_t expected = 9;
            for (const Run& r : c.runs)
                if (row >= r.from && row <= r.to)
                    expected = r.level;
            EXPECT_EQ(b.at(0, row), expected) << c.name << " row " << row;
        }
    }
}

TEST(ScopeEnvelope, WorkedColumnsGiveTheirGradedRuns)
{
    // Each quarter span as its top and bottom row; rows outside the runs keep their byte.
    struct Run {
        int from, to;  // inclusive
        uint8_t level;
    };
    struct Case {
        const char* name;
        bool gated;
        int rows[4][2];  // (top, bottom) per entry; top -1 for an empty entry
        std::vector<Run> runs;
    } cases[] = {
        {"nested", false, {{10, 20}, {12, 18}, {14, 16}, {15, 15}},
         {{10, 11, 52}, {12, 13, 104}, {14, 14, 156}, {15, 15, 207}, {16, 16, 156}, {17, 18, 104}, {19, 20, 52}}},
        {"staggered", false, {{10, 16}, {12, 18}, {14, 20}, {15, 22}},
         {{10, 11, 52}, {12, 13, 104}, {14, 14, 156}, {15, 16, 207}, {17, 18, 156}, {19, 20, 104}, {21, 22, 52}}},
        // The last top lies one row past the first bottom: the bands still follow one another,
        // the full band is empty and the two bands of three spans meet.
        {"one row apart", false, {{5, 20}, {8, 16}, {10, 14}, {12, 11}},
         {{5, 7, 52}, {8, 9, 104}, {10, 14, 156}, {15, 16, 104}, {17, 20, 52}}},
        {"wide core", false, {{10, 36}, {12, 34}, {14, 32}, {16, 30}},
         {{10, 11, 52}, {12, 13, 104}, {14, 15, 156}, {16, 30, 207}, {31, 32, 156}, {33, 34, 104}, {35, 36, 52}}},
        {"unsorted entries", false, {{12, 25}, {10, 20}, {15, 22}, {12, 25}},
         {{10, 11, 52}, {12, 14, 156}, {15, 20, 207}, {21, 22, 156}, {23, 25, 104}}},
        {"one row each", false, {{10, 18}, {12, 19}, {13, 21}, {15, 22}},
         {{10, 11, 52}, {12, 12, 104}, {13, 14, 156}, {15, 18, 207}, {19, 19, 156}, {20, 21, 104}, {22, 22, 52}}},
        // Tops more than a row past the bottoms, with no row of an empty entry or of a sample
        // that has no row: the bands straight from the boundaries, as the band shading has it.
        {"tops past the bottoms", false, {{10, 10}, {10, 10}, {10, 20}, {20, 20}}, {{10, 19, 156}, {20, 29, 104}}},
        // Spans that share no row: a bottom on row 0 is taken for an empty entry's and gives way
        // to the next, and the tops are capped by the first bottom left.
        {"pushed past the last row", false, {{0, 0}, {0, 10}, {0, 20}, {60, 63}},
         {{0, 9, 156}, {10, 10, 207}, {11, 20, 104}, {21, 63, 52}}},
        {"empty middle bands", false, {{4, 9}, {6, 12}, {6, 12}, {9, 14}},
         {{4, 5, 52}, {6, 8, 156}, {9, 9, 207}, {10, 12, 156}, {13, 14, 52}}},
        {"single rows", false, {{5, 6}, {6, 6}, {6, 6}, {6, 6}}, {{5, 5, 52}, {6, 6, 207}}},
        {"gated, overlapping", true, {{10, 20}, {12, 22}, {11, 25}, {14, 18}},
         {{10, 10, 52}, {11, 11, 104}, {12, 13, 156}, {14, 18, 207}, {19, 20, 156}, {21, 22, 104}, {23, 25, 52}}},
        {"gated, two apart", true, {{2, 3}, {8, 9}, {-1, 0}, {-1, 0}}, {{2, 2, 52}, {3, 3, 207}, {4, 9, 52}}},
        {"gated, two pairs apart", true, {{2, 3}, {2, 3}, {8, 9}, {8, 9}}, {{2, 2, 104}, {3, 3, 207}, {4, 9, 104}}},
        {"gated, one above three", true, {{0, 10}, {20, 30}, {20, 30}, {20, 30}},
         {{0, 9, 52}, {10, 10, 207}, {11, 30, 156}}},
    };
    for (const Case& c : cases) {
        Span spans[4];
        for (int k = 0; k < 4; ++k) {
            spans[k] = c.rows[k][0] < 0 ? Span {ScopeRenderer::kEmptyMin, ScopeRenderer::kEmptyMax}
                                        : Span {-static_cast<float>(c.rows[k][1]), -static_cast<float>(c.rows[k][0])};
        }
        Bitmap b(1, 64, 9);
        if (c.gated)
            gatedPass(b.bytes.data(), spans);
        else
            ScopeRenderer::drawMainSpans(b.bytes.data(), spans, 1, 64, unitRows(), 0, 1);
        for (int row = 0; row <= 64; ++row) {
            uint8_t expected = 9;
            for (const Run& r : c.runs)
                if (row >= r.from && row <= r.to)
                    expected = r.level;
            EXPECT_EQ(b.at(0, row), expected) << c.name << " row " << row;
        }
    }
}

TEST(ScopeEnvelope, AMainColumnBesideNonNumbersDrawsTheBandsOfItsRows)
{
    // Four columns of sixteen samples, the first 24 not numbers and the rest 0 (row 19). Column
    // 1's first entry gathers only non-numbers and is empty; its other three reach sample 24.
    // The empty entry's bottom on row 0 gives way: one 207 on the zero row, not a streak to the
    // last row.
    std::vector<float> s(64, 0.0f);
    std::fill(s.begin(), s.begin() + 24, std::numeric_limits<float>::quiet_NaN());
    FrameFixture f(4, 40, s, 4.0f);
    ScopeRenderer::render(f.frame);
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row <= 40; ++row)
            EXPECT_EQ(f.a.at(col, row), col >= 1 && row == 19 ? 207 : 0) << "col " << col << " row " << row;

    // Quarter k gathers samples 4k .. 4k + 4: the first three quarters only non-numbers, the
    // fourth only a value far above full scale (row -454), the rest 0 (row 19). Column 0's first
    // three entries are empty and its last holds only the far value: its four bottoms are all on
    // row 0 and its tops on rows 0, 39, 39, 39, so its one band runs as its tops give it, 52 from
    // row 0 down to row 38. Column 1's four entries reach from the far value to 0; column 2's
    // first two do.
    std::vector<float> far(64, 0.0f);
    std::fill(far.begin(), far.begin() + 13, std::numeric_limits<float>::quiet_NaN());
    std::fill(far.begin() + 13, far.begin() + 17, 1.0e6f);
    FrameFixture g(4, 40, far, 4.0f);
    ScopeRenderer::render(g.frame);
    for (int row = 0; row <= 40; ++row) {
        EXPECT_EQ(g.a.at(0, row), row < 39 ? 52 : 0) << "col 0 row " << row;
        EXPECT_EQ(g.a.at(1, row), row <= 19 ? 207 : 0) << "col 1 row " << row;
        EXPECT_EQ(g.a.at(2, row), row < 19 ? 104 : row == 19 ? 207 : 0) << "col 2 row " << row;
        EXPECT_EQ(g.a.at(3, row), row == 19 ? 207 : 0) << "col 3 row " << row;
    }

    // Entries straight from rows (row = -value): a low whose row an int32 cannot hold lands on
    // row 0, so four such lows beside tops on the plot give the tops' bands alone; an empty entry
    // beside unequal bottoms takes the others' rows.
    const float inf = std::numeric_limits<float>::infinity();
    const Span empty {ScopeRenderer::kEmptyMin, ScopeRenderer::kEmptyMax};
    struct Case {
        const char* name;
        Span spans[4];
        std::vector<std::pair<int, uint8_t>> rows;  // row and byte; every other row keeps 9
    } cases[] = {
        // Lows at minus infinity and tops far above the plot all land on row 0, where the four
        // spans meet.
        {"infinite lows, tops far above", {{-inf, 1e6f}, {-inf, 1e6f}, {-inf, 1e6f}, {-inf, 1e6f}}, {{0, 207}}},
        // Lows at minus infinity beside tops 2, 4, 4, 6 on the plot: 52 on rows 2 and 3, 156 on
        // rows 4 and 5, and the lower bands empty.
        {"infinite lows, tops on the plot", {{-inf, -2}, {-inf, -4}, {-inf, -4}, {-inf, -6}},
         {{2, 52}, {3, 52}, {4, 156}, {5, 156}}},
        {"one empty beside three", {empty, {-20, -20}, {-20, -20}, {-20, -20}}, {{20, 207}}},
    };
    for (const Case& c : cases) {
        Bitmap b(1, 64, 9);
        ScopeRenderer::drawMainSpans(b.bytes.data(), c.spans, 1, 64, unitRows(), 0, 1);
        for (int row = 0; row <= 64; ++row) {
            uint8_t expected = 9;
            for (const auto& r : c.rows)
                if (r.first == row)
                    expected = r.second;
            EXPECT_EQ(b.at(0, row), expected) << c.name << " row " << row;
        }
    }
}

TEST(ScopeEnvelope, AGradedColumnStoresItsSevenBandsFromItsBoundaries)
{
    using Bounds = ScopeRenderer::ColumnBoundaries;
    struct Run {
        int from, to; // inclusive
        uint8_t level;
    };
    struct Case {
        const char* name;
        Bounds bounds;
        std::vector<Run> runs;
    } cases[] = {
        {"all on one row", {{7, 7, 7, 7}, {7, 7, 7, 7}}, {{7, 7, 207}}},
        {"every band", {{10, 12, 13, 15}, {18, 19, 21, 22}},
         {{10, 11, 52}, {12, 12, 104}, {13, 14, 156}, {15, 18, 207}, {19, 19, 156}, {20, 21, 104}, {22, 22, 52}}},
        {"two empty bands", {{4, 6, 6, 9}, {9, 12, 12, 14}},
         {{4, 5, 52}, {6, 8, 156}, {9, 9, 207}, {10, 12, 156}, {13, 14, 52}}},
        {"bands of one row", {{5, 6, 6, 6}, {6, 6, 6, 6}}, {{5, 5, 52}, {6, 6, 207}}},
        {"full band inverted", {{10, 10, 10, 20}, {10, 10, 20, 20}}, {{10, 19, 156}, {20, 29, 104}}},
        // Inverted by far: the lower bands would run past the last row and stop there.
        {"inverted past the last row", {{0, 0, 0, 60}, {0, 0, 10, 10}}, {{0, 59, 156}, {60, 63, 104}}},
    };
    for (const Case& c : cases) {
        // A column beside others, over bytes that hold more than any level: the stores replace them.
        Bitmap b(3, 64, 255);
        ScopeRenderer::fillGradedColumn(b.bytes.data(), 3, 64, 1, c.bounds);
        for (int row = 0; row <= 64; ++row) {
            uint8_t expected = 255;
            for (const Run& r : c.runs)
                if (row >= r.from && row <= r.to)
                    expected = r.level;
            EXPECT_EQ(b.at(1, row), expected) << c.name << " row " << row;
            EXPECT_EQ(b.at(0, row), 255) << c.name << " row " << row;
            EXPECT_EQ(b.at(2, row), 255) << c.name << " row " << row;
        }
        for (int k = 3; k < 8; ++k)
            EXPECT_EQ(b.at(k, 63), 255) << c.name << ": the end of a row is never written";
    }
}

// A value's row is truncated toward zero, then held to the last row and after that to row 0;
// values with no row of their own (not a number, or beyond the 32-bit range) land on row 0.
TEST(ScopeEnvelope, TheRowOfAValueIsTruncatedAndHeldToTheBitmap)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float centreRow, rowScale;
        int32_t lastRow;
        float v;
        int32_t row;
    } cases[] = {
        {10.99f, 1.0f, 63, 0.0f, 10},  {-0.5f, 1.0f, 63, 0.0f, 0},  {0.0f, 1.0f, 63, -63.0f, 63},
        {0.0f, 1.0f, 63, -70.5f, 63},  {0.0f, 1.0f, 63, -inf, 0},   {0.0f, 1.0f, 63, inf, 0},
        {0.0f, 1.0f, 63, nan, 0},      {0.0f, 1.0f, 63, -3.0e9f, 0}, {30.0f, 1.0f, 0, 5.0f, 0},
        {30.0f, 1.0f, -1, 5.0f, 0},    {30.0f, 1.0f, -1, 50.0f, 0}, {32.0f, 16.0f, 63, 0.5f, 24},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScopeRenderer::rowOfValue(c.centreRow, c.rowScale, c.lastRow, c.v), c.row)
            << c.centreRow << " - " << c.rowScale << " x " << c.v << ", last row " << c.lastRow;
}

// The boundaries of a column are its eight rows held to the bitmap and sorted in two groups, the
// tops by themselves and the bottoms by themselves: nothing is replaced, capped or skipped.
TEST(ScopeEnvelope, TheColumnBoundariesAreTheHeldRowsSortedInTwoGroups)
{
    using Bounds = ScopeRenderer::ColumnBoundaries;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Span empty {ScopeRenderer::kEmptyMin, ScopeRenderer::kEmptyMax};
    // Rows from values: row = -value, one row per unit.
    auto rows = [](int top, int bottom) { return Span {-static_cast<float>(bottom), -static_cast<float>(top)}; };
    struct Case {
        const char* name;
        int32_t lastRow;
        Span entries[4];
        Bounds bounds;
    } cases[] = {
        {"all empty", 63, {empty, empty, empty, empty}, {{63, 63, 63, 63}, {0, 0, 0, 0}}},
        {"all empty, one row", 0, {empty, empty, empty, empty}, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"no rows", -1, {rows(10, 20), rows(10, 20), empty, empty}, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"four equal", 63, {rows(40, 60), rows(40, 60), rows(40, 60), rows(40, 60)}, {{40, 40, 40, 40}, {60, 60, 60, 60}}},
        {"nested", 63, {rows(15, 15), rows(10, 20), rows(14, 16), rows(12, 18)}, {{10, 12, 14, 15}, {15, 16, 18, 20}}},
        {"staggered", 63, {rows(14, 20), rows(10, 16), rows(15, 22), rows(12, 18)}, {{10, 12, 14, 15}, {16, 18, 20, 22}}},
        {"one entry", 63, {empty, rows(10, 30), empty, empty}, {{10, 63, 63, 63}, {0, 0, 0, 30}}},
        {"above row 0", 63, {rows(-20, -5), rows(-9, -3), empty, empty}, {{0, 0, 63, 63}, {0, 0, 0, 0}}},
        {"below the last row", 63, {rows(70, 90), empty, empty, empty}, {{63, 63, 63, 63}, {0, 0, 0, 63}}},
        // Equal tops stay equal, and the bottoms are sorted by themselves.
        {"not a number", 63, {Span {nan, nan}, rows(10, 20), rows(10, 20), rows(10, 20)}, {{0, 10, 10, 10}, {0, 20, 20, 20}}},
        {"infinite lows", 63, {{-inf, -2}, {-inf, -6}, {-inf, -4}, {-inf, -4}}, {{2, 4, 4, 6}, {0, 0, 0, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScopeRenderer::columnBoundaries(c.entries, 0.0f, 1.0f, c.lastRow), c.bounds) << c.name;
    // With no row scale every row is the centre row, the empty entries' too.
    const Span none[4] = {empty, empty, empty, empty};
    EXPECT_EQ(ScopeRenderer::columnBoundaries(none, 30.0f, 0.0f, 63), (Bounds {{30, 30, 30, 30}, {30, 30, 30, 30}}));
    // The unclamped row of an empty entry's extremes lies far outside the bitmap.
    EXPECT_EQ(ScopeRenderer::integerRow(0.0f, 1.0f, ScopeRenderer::kEmptyMax), 10'000'000);
    EXPECT_EQ(ScopeRenderer::integerRow(0.0f, 1.0f, ScopeRenderer::kEmptyMin), -10'000'000);
}

// The fill draws the bands straight from boundaries whose spans share a row (B3 <= B4 + 1), whose
// four bottoms are equal (the all-empty column among them) or which hold no row of an empty
// entry or of a low without a row; any other column whose spans share no row loses the rows of
// its empty entries and has its tops capped by its first bottom, or is left alone when its tops
// all lie below its lowest low.
TEST(ScopeEnvelope, TheCoverageFillDrawsTheBandsAndOrdersAColumnWhoseSpansShareNoRow)
{
    using Bounds = ScopeRenderer::ColumnBoundaries;
    struct Run {
        int from, to; // inclusive
        uint8_t level;
    };
    struct Case {
        const char* name;
        int32_t height;
        Bounds bounds;
        std::vector<Run> runs;
    } cases[] = {
        {"nested", 64, {{10, 12, 14, 15}, {15, 16, 18, 20}},
         {{10, 11, 52}, {12, 13, 104}, {14, 14, 156}, {15, 15, 207}, {16, 16, 156}, {17, 18, 104}, {19, 20, 52}}},
        {"staggered", 64, {{10, 12, 14, 15}, {16, 18, 20, 22}},
         {{10, 11, 52}, {12, 13, 104}, {14, 14, 156}, {15, 16, 207}, {17, 18, 156}, {19, 20, 104}, {21, 22, 52}}},
        {"all on one row", 64, {{30, 30, 30, 30}, {30, 30, 30, 30}}, {{30, 30, 207}}},
        {"one row apart", 64, {{5, 8, 10, 12}, {11, 14, 16, 20}},
         {{5, 7, 52}, {8, 9, 104}, {10, 14, 156}, {15, 16, 104}, {17, 20, 52}}},
        {"all empty", 64, {{63, 63, 63, 63}, {0, 0, 0, 0}}, {}},
        {"height 1", 1, {{0, 0, 0, 0}, {0, 0, 0, 0}}, {{0, 0, 207}}},
        {"one entry", 64, {{10, 63, 63, 63}, {0, 0, 0, 30}}, {{10, 30, 207}}},
        // Spans apart without a row of an empty entry or of a low that has no row: straight.
        {"one above three", 64, {{0, 20, 20, 20}, {10, 30, 30, 30}}, {{0, 19, 52}, {20, 39, 156}}},
        {"three above one", 64, {{10, 10, 10, 20}, {10, 10, 20, 20}}, {{10, 19, 156}, {20, 29, 104}}},
        {"not a number", 64, {{0, 10, 10, 10}, {0, 20, 20, 20}}, {{0, 9, 52}, {10, 20, 207}}},
        // Four equal bottoms: the upper bands straight from the tops, the lower ones empty.
        {"infinite lows", 64, {{2, 4, 4, 6}, {0, 0, 0, 0}}, {{2, 3, 52}, {4, 5, 156}}},
        {"above the plot beside empty entries", 64, {{0, 0, 63, 63}, {0, 0, 0, 0}}, {{0, 62, 104}}},
        {"equal bottoms to the last row", 64, {{20, 40, 50, 63}, {5, 5, 5, 5}},
         {{20, 39, 52}, {40, 49, 104}, {50, 62, 156}}},
    };
    for (const Case& c : cases) {
        // A column beside others, over bytes that hold more than any level: the stores replace them.
        Bitmap b(3, c.height, 255);
        ScopeRenderer::fillCoverageRuns(b.bytes.data(), 3, c.height, 1, c.bounds);
        for (int row = 0; row <= c.height; ++row) {
            uint8_t expected = 255;
            for (const Run& r : c.runs)
                if (row >= r.from && row <= r.to)
                    expected = r.level;
            EXPECT_EQ(b.at(1, row), expected) << c.name << " row " << row;
            EXPECT_EQ(b.at(0, row), 255) << c.name << " row " << row;
            EXPECT_EQ(b.at(2, row), 255) << c.name << " row " << row;
        }
    }
}

TEST(ScopeEnvelope, TheGatedSpansDrawBelowZeroFirstAndAtOrAboveItOverThem)
{
    const Span empty {ScopeRenderer::kEmptyMin, ScopeRenderer::kEmptyMax};
    Geometry g = unitRows();
    g.centreRow = 32.0f;
    // Column 0: just below zero (one entry) and zero (one entry) meet on the centre row; column 1
    // has nothing below zero and a run above; column 2 is outside the drawn range.
    const Span below[12] = {empty, {-0.5f, -0.5f}, empty, empty, empty, empty, empty, empty,
                            {-5.0f, -1.0f}, empty, empty, empty};
    const Span above[12] = {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {2.0f, 6.0f}, empty, empty, empty,
                            {1.0f, 1.0f}, empty, empty, empty};
    struct Case {
        const char* name;
        int32_t start, end;
    } cases[] = {{"columns 0 and 1", 0, 2}, {"an empty range", 2, 2}, {"a range backwards", 2, 0}};
    for (const Case& c : cases) {
        Bitmap b(3, 64, 9);
        ScopeRenderer::drawGatedSpans(b.bytes.data(), below, above, 3, 64, g, c.start, c.end);
        const bool drawn = c.start < c.end;
        for (int row = 0; row < 64; ++row) {
            EXPECT_EQ(b.at(0, row), drawn && row == 32 ? 207 : 9) << c.name << " row " << row
                                                                  << ": the second pass stands on the centre row";
            EXPECT_EQ(b.at(1, row), drawn && row >= 26 && row <= 30 ? 207 : 9) << c.name << " row " << row;
            EXPECT_EQ(b.at(2, row), 9) << c.name << " row " << row;
        }
    }
}

TEST(ScopeColours, TablesBlendTheBackgroundTowardsTheTraceAndTheGatedColour)
{
    struct Case {
        uint32_t background;
        int index;
        uint32_t a, aFade, bFade, level;
    } cases[] = {
        {0x000000, 0, 0xFF000000, 0x00000000, 0x00000000, 0x00000000},
        {0x000000, 52, 0xFF00343F, 0x4000343F, 0x403F1000, 0x003F0B00},
        {0x000000, 100, 0xFF00647A, 0x7B00647A, 0x7B7A1E00, 0x007A1600},
        {0x000000, 104, 0xFF00697F, 0x8000697F, 0x807F2000, 0x007F1600},
        {0x000000, 207, 0xFF00D1FE, 0xFF00D1FE, 0xFFFE3F00, 0x00FE2D00},
        {0x000000, 255, 0xFF00D1FE, 0xFF00D1FE, 0xFFFE3F00, 0x00FE2D00},
        {0x202020, 0, 0xFF1F1F1F, 0x001F1F1F, 0x001F1F1F, 0x00000000},
        {0x202020, 156, 0xFF07A5C7, 0xC007A5C7, 0xC0C73707, 0x00C02200},
        {0xFFFFFF, 0, 0xFFFEFEFE, 0x00FEFEFE, 0x00FEFEFE, 0x00000000},
        {0xFFFFFF, 104, 0xFF7EE7FE, 0x807EE7FE, 0x80FE9E7E, 0x00000000},
        {0xFFFFFF, 230, 0xFF00D1FE, 0xFF00D1FE, 0xFFFE3F00, 0x00000000},
    };
    ImageSurface t;
    for (const Case& c : cases) {
        // The background's alpha plays no part.
        ScopeRenderer::buildTraceRamps(t, 0x12000000u | c.background, 0xFF00D2FFu);
        EXPECT_EQ(t.paletteA()[c.index], c.a) << std::hex << c.background << " " << std::dec << c.index;
        EXPECT_EQ(t.paletteAFade()[c.index], c.aFade);
        EXPECT_EQ(t.paletteBFade()[c.index], c.bFade);
        EXPECT_EQ(t.levelTable()[c.index], c.level);
    }
    // Other trace colours (pure green, pure blue) follow the same blends.
    struct Other {
        uint32_t background, trace;
        int index;
        uint32_t a, aFade, bFade, level;
    } others[] = {
        {0x000000, 0x00FF00, 52, 0xFF003F00, 0x40003F00, 0x403F1000, 0x003F003F},
        {0x000000, 0x00FF00, 207, 0xFF00FE00, 0xFF00FE00, 0xFFFE3F00, 0x00FE00FE},
        {0x000000, 0x00FF00, 104, 0xFF007F00, 0x80007F00, 0x807F2000, 0x007F007F},
        {0x808080, 0x00FF00, 0, 0xFF7F7F7F, 0x007F7F7F, 0x007F7F7F, 0x00000000},
        {0x808080, 0x00FF00, 104, 0xFF3FBF3F, 0x803FBF3F, 0x80BF5F3F, 0x00800080},
        {0x818181, 0x00FF00, 104, 0xFF3FBF3F, 0x803FBF3F, 0x80BF5F3F, 0x00000000},
        {0xFFFFFF, 0x0000FF, 207, 0xFF0000FE, 0xFF0000FE, 0xFFFE3F00, 0x00000000},
    };
    for (const Other& c : others) {
        ScopeRenderer::buildTraceRamps(t, 0xFF000000u | c.background, 0xFF000000u | c.trace);
        EXPECT_EQ(t.paletteA()[c.index], c.a) << std::hex << c.background << "/" << c.trace << " " << std::dec << c.index;
        EXPECT_EQ(t.paletteAFade()[c.index], c.aFade);
        EXPECT_EQ(t.paletteBFade()[c.index], c.bFade);
        EXPECT_EQ(t.levelTable()[c.index], c.level);
    }
    // The ramp's steps: drawn levels give alphas 64, 128, 192, 255.
    const int levels[] = {0, 1, 5, 52, 104, 156, 206, 207, 208, 255};
    const uint32_t ramps[] = {0, 1, 6, 64, 128, 192, 253, 255, 255, 255};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(t.paletteAFade()[levels[i]] >> 24, ramps[i]) << levels[i];
    // A channel sum of 386 is dark (a level table), 387 light (none).
    ScopeRenderer::buildTraceRamps(t, 0xFF828080u, 0xFF00D2FFu);
    EXPECT_NE(t.levelTable()[100], 0u);
    ScopeRenderer::buildTraceRamps(t, 0xFF828180u, 0xFF00D2FFu);
    EXPECT_EQ(t.levelTable()[100], 0u);
}

TEST(ScopeColours, TheTablesFollowAFramesBackgroundOnceItsColumnsAreDrawn)
{
    // Tables first built for black; then a frame on white. 1000 samples on 100 columns draw the
    // envelope, whose span arrays must grow; a frame without rows draws nothing at all.
    struct Case {
        int32_t height;
        bool spansFail;
        uint32_t entry0;
    } cases[] = {
        // The drawing throws before the colours' turn: the tables keep the last frame's colours.
        {100, true, 0xFF000000u},
        // Drawn, or nothing to draw: the tables are the new frame's.
        {100, false, 0xFFFEFEFEu},
        {0, false, 0xFFFEFEFEu},
    };
    for (const Case& c : cases) {
        FrameFixture f(100, c.height, std::vector<float>(1000, 0.0f));
        ScopeRenderer::buildTraceRamps(f.surface, 0xFF000000u, 0xFF00D2FFu);
        f.frame.background = 0xFFFFFFFFu;
        if (c.spansFail) {
            testing::internal::CaptureStderr();
            fail_aligned_allocation_after(0);
            EXPECT_THROW(ScopeRenderer::render(f.frame), std::bad_alloc);
            fail_aligned_allocation_after(-1);
            testing::internal::GetCapturedStderr();
        } else {
            ScopeRenderer::render(f.frame);
        }
        EXPECT_EQ(f.surface.paletteA()[0], c.entry0) << c.height << " " << c.spansFail;
        EXPECT_EQ(f.surface.levelTable()[100], c.entry0 == 0xFF000000u ? 0x007A1600u : 0u);
    }
}

TEST(ScopeColours, PersistenceFadeNeverRisesAndEmptiesAFullTraceIn38Frames)
{
    const uint8_t* fade = persistenceDecayTable;
    for (int i = 1; i < 255; ++i) {
        EXPECT_LT(fade[static_cast<size_t>(i)], i) << i;
        EXPECT_LE(fade[static_cast<size_t>(i - 1)], fade[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(fade[0], 0);
    EXPECT_EQ(fade[198], 120);
    EXPECT_EQ(fade[254], 120);
    EXPECT_EQ(fade[255], 0);
    EXPECT_EQ(fade[52], 48);
    EXPECT_EQ(fade[104], 84);
    EXPECT_EQ(fade[156], 112);
    std::vector<int> trail;
    int v = 207;
    int frames = 0;
    while (v != 0) {
        v = fade[static_cast<size_t>(v)];
        trail.push_back(v);
        ++frames;
    }
    EXPECT_EQ(std::vector<int>(trail.begin(), trail.begin() + 5), (std::vector<int> {120, 94, 77, 66, 59}));
    EXPECT_EQ(frames, 38);
    // The frames each drawn level lasts.
    auto framesToEmpty = [&](int level) {
        int n = 0;
        for (; level != 0; ++n)
            level = fade[static_cast<size_t>(level)];
        return n;
    };
    EXPECT_EQ(framesToEmpty(156), 38);
    EXPECT_EQ(framesToEmpty(104), 37);
    EXPECT_EQ(framesToEmpty(52), 32);
}

TEST(ScopeColours, ColouringPicksTheBrighterBitmapAndFadesShortWindows)
{
    FrameFixture f(4, 2, std::vector<float>(4, 0.0f));
    ScopeRenderer::buildTraceRamps(f.surface, 0xFF000000u, 0xFF00D2FFu);
    // One bitmap, short window: the colour of the byte as it stood, then the faded byte.
    f.a.at(0, 0) = 207;
    f.a.at(1, 0) = 1;
    f.a.at(2, 0) = 255;
    ScopeRenderer::colour(f.frame, true);
    EXPECT_EQ(f.canvas[0], f.surface.paletteA()[207]);
    EXPECT_EQ(f.canvas[1], f.surface.paletteA()[1]);
    EXPECT_EQ(f.a.at(0, 0), 120);
    EXPECT_EQ(f.a.at(1, 0), 0);
    EXPECT_EQ(f.a.at(2, 0), 0);

    // Two bitmaps: equal levels let the gated red win; an empty second bitmap gives the first's
    // colour made opaque.
    f.frame.secondChannel = true;
    f.a.at(0, 1) = 207;
    f.b.at(0, 1) = 207;
    f.a.at(1, 1) = 52;
    ScopeRenderer::colour(f.frame, false);
    EXPECT_EQ(f.canvas[4], 0xFFFE3F00u);
    EXPECT_EQ(f.canvas[5], f.surface.paletteAFade()[52] | 0xFF000000u);
    EXPECT_EQ(f.canvas[6] >> 24, 0xFFu);
    EXPECT_EQ(f.a.at(0, 1), 207) << "no fade outside the short window";
}

TEST(ScopeColours, ReferenceRowsSitNearTheMarginsAndOnTheZeroRow)
{
    struct Case {
        int32_t height;
        float margin;
        std::array<int32_t, 3> rows;
    } cases[] = {
        {100, 12.5f, {13, 86, 49}},
        {100, 4.0f, {4, 94, 49}},
        {101, 4.04f, {4, 95, 50}},
        {64, 8.0f, {8, 54, 31}},
    };
    // A margin far below 0 puts the top row above the canvas, where it is left out.
    EXPECT_EQ(ScopeRenderer::referenceRows(100, -3.0f)[0], -2);
    for (const Case& c : cases) {
        EXPECT_EQ(ScopeRenderer::referenceRows(c.height, c.margin), c.rows) << c.height;
        const Geometry g = ScopeRenderer::geometry(10, c.height, 100, 0, c.margin);
        EXPECT_EQ(static_cast<float>(c.rows[2]), g.centreRow) << "the middle row is the zero row";
    }
    std::vector<uint32_t> canvas(3 * 64, 0x00102030u);
    canvas[8 * 3 + 0] = 0x80A0B0C0u;
    canvas[8 * 3 + 1] = 0xFFFF0000u;
    ScopeRenderer::drawReferenceLines(canvas.data(), 3, 64, 8.0f);
    EXPECT_EQ(canvas[8 * 3 + 0], 0xFFA0B0C0u);
    EXPECT_EQ(canvas[8 * 3 + 1], 0xFFFF5555u);
    EXPECT_EQ(canvas[8 * 3 + 2], 0x00102030u) << "the last column is left alone";
    EXPECT_EQ(canvas[54 * 3 + 0], 0xFF555555u);
    EXPECT_EQ(canvas[31 * 3 + 1], 0xFF555555u);
    EXPECT_EQ(canvas[30 * 3 + 0], 0x00102030u);
    // A single column draws no line.
    std::vector<uint32_t> narrow(64, 0u);
    ScopeRenderer::drawReferenceLines(narrow.data(), 1, 64, 8.0f);
    EXPECT_EQ(std::accumulate(narrow.begin(), narrow.end(), 0u), 0u);
}

TEST(ScopeFrames, AConstantSignalDrawsOneFullRowPerColumnOnEitherPath)
{
    for (const int32_t count : {400, 1000}) {
        FrameFixture f(100, 100, std::vector<float>(static_cast<size_t>(count), 0.0f));
        ScopeRenderer::render(f.frame);
        for (int col = 0; col < 100; ++col) {
            EXPECT_EQ(f.a.at(col, 49), 207) << count << " col " << col;
            EXPECT_EQ(f.a.at(col, 40), 0);
        }
        // The zero row is also a reference row: red comes up to 0x55.
        EXPECT_EQ(f.canvas[49 * 100 + 50], f.surface.paletteA()[207] | 0x00550000u);
        // The background row 10 carries no trace.
        EXPECT_EQ(f.canvas[10 * 100 + 50], f.surface.paletteA()[0]);
    }
}

TEST(ScopeFrames, AScrollKeepsThePictureAndDrawsOnlyTheNewColumns)
{
    // 1000 samples on 100 columns: a first frame of 0, then 100 new samples of +16384.
    std::vector<float> s(1000, 0.0f);
    FrameFixture f(100, 100, s);
    ScopeRenderer::render(f.frame);
    for (size_t i = 900; i < 1000; ++i)
        f.samples[i] = 16384.0f;
    // The item would count 100 new samples: 900 pending, less three columns' worth (30).
    f.frame.startSample = 870;
    ScopeRenderer::render(f.frame);
    const Geometry g = f.geometry();
    EXPECT_EQ(g.scrollEdge, 91);
    const int highRow = static_cast<int>(49.0f - 16384.0f * g.rowScale);
    for (int col = 0; col < 87; ++col)
        EXPECT_EQ(f.a.at(col, 49), 207) << col;
    for (int col = 92; col < 100; ++col) {
        EXPECT_EQ(f.a.at(col, highRow), 207) << col;
        EXPECT_EQ(f.a.at(col, 49), 0) << col;
    }
}

TEST(ScopeFrames, EmptyOrDegenerateInputNeverWritesOutsideTheBitmaps)
{
    struct Case {
        int32_t width, height, count, first;
        bool shortWindow, second;
    } cases[] = {
        {0, 10, 100, 5, false, false}, {1, 10, 100, 50, false, true},   {3, 10, 100, 99, false, false},
        {4, 10, 100, 99, false, true}, {5, 10, 100, 99, false, true},   {10, 0, 100, 5, false, false},
        {10, 1, 100, 5, true, true},   {10, 10, 1, 0, false, false},    {10, 10, 100, 100, false, false},
        {10, 10, 100, -3, false, true}, {2000, 3, 7'680'000, 7'000'000, false, true},
    };
    for (const Case& c : cases) {
        std::vector<float> s(static_cast<size_t>(c.count), 1e30f);
        s[0] = std::numeric_limits<float>::quiet_NaN();
        s.back() = -std::numeric_limits<float>::infinity();
        FrameFixture f(c.width, c.height, std::move(s));
        std::fill(f.gates.begin(), f.gates.end(), 1.0f);
        f.frame.startSample = c.first;
        f.frame.shortWindow = c.shortWindow;
        f.frame.secondChannel = c.second;
        ScopeRenderer::render(f.frame);
        ScopeRenderer::render(f.frame);
        // The unused last byte of each row stays as it was; anything past the buffers the
        // address checker of the sanitizer build catches.
        for (int32_t row = 0; row <= c.height; ++row)
            ASSERT_EQ(f.a.at(c.width + 4, row), 0) << c.width << "x" << c.height << " row " << row;
    }
    // No samples, no tables or no bitmap: nothing is drawn.
    FrameFixture f(10, 10, {});
    ScopeRenderer::render(f.frame);
    f.frame.samples = nullptr;
    f.frame.sampleCount = 5;
    ScopeRenderer::render(f.frame);
    EXPECT_EQ(std::accumulate(f.a.bytes.begin(), f.a.bytes.end(), 0), 0);
    EXPECT_EQ(f.frame.startSample, 0);
}

TEST(ScopeFrames, AWindowBelowOneSampleClearsTheStalePicture)
{
    // A window of fewer than one sample counts as one: the start sample goes to 0 and the scroll
    // clears the visible columns of rows 0 .. height - 1 of each bitmap of the mode, leaving the
    // spare bytes and the spill row as they were.
    struct Case {
        int32_t count, first;
        bool second;
    } cases[] = {{0, 0, false}, {0, 3, true}, {-5, -1, true}};
    const int32_t w = 10;
    const int32_t h = 6;
    for (const Case& c : cases) {
        FrameFixture f(w, h, std::vector<float>(4, 1000.0f));
        std::fill(f.a.bytes.begin(), f.a.bytes.end(), uint8_t {9});
        std::fill(f.b.bytes.begin(), f.b.bytes.end(), uint8_t {9});
        f.frame.sampleCount = c.count;
        f.frame.startSample = c.first;
        f.frame.secondChannel = c.second;
        ScopeRenderer::render(f.frame);
        EXPECT_EQ(f.frame.startSample, 0) << c.count;
        for (int32_t row = 0; row <= h; ++row) {
            for (int32_t col = 0; col < w + 5; ++col) {
                const uint8_t stale = row == h || col >= w ? 9 : 0;
                ASSERT_EQ(f.a.at(col, row), stale) << c.count << " " << col << "," << row;
                ASSERT_EQ(f.b.at(col, row), c.second ? stale : 9) << c.count << " " << col << "," << row;
            }
        }
    }
}

TEST(ScopeFrames, TheStartSampleIsZeroedOnlyWhenNoColumnIsKept)
{
    // A plot without columns keeps none (the scroll edge is 0): the start sample goes to 0, also
    // in short-window state. A plot without rows keeps its columns and so its start sample, and
    // no byte of either bitmap changes.
    struct Case {
        int32_t width, height;
        bool shortWindow;
        int32_t expected;
    } cases[] = {
        {0, 10, true, 0}, {0, 10, false, 0}, {0, 0, false, 0}, {10, 0, false, 5}, {10, 0, true, 5},
    };
    for (const Case& c : cases) {
        FrameFixture f(c.width, c.height, std::vector<float>(100, 1000.0f));
        std::fill(f.a.bytes.begin(), f.a.bytes.end(), uint8_t {9});
        std::fill(f.b.bytes.begin(), f.b.bytes.end(), uint8_t {9});
        std::fill(f.gates.begin(), f.gates.end(), 1.0f);
        f.frame.secondChannel = true;
        f.frame.shortWindow = c.shortWindow;
        f.frame.startSample = 5;
        ScopeRenderer::render(f.frame);
        EXPECT_EQ(f.frame.startSample, c.expected) << c.width << "x" << c.height << " short " << c.shortWindow;
        if (c.height == 0) {
            EXPECT_EQ(std::count(f.a.bytes.begin(), f.a.bytes.end(), 9), static_cast<long>(f.a.bytes.size()));
            EXPECT_EQ(std::count(f.b.bytes.begin(), f.b.bytes.end(), 9), static_cast<long>(f.b.bytes.size()));
        }
    }
}

TEST(ScopeFrames, AFrameStartingAtTheEndScrollsByOneColumn)
{
    // Twenty columns, row 0 holding 1 .. 20, and nothing new to draw (the first drawn sample is
    // the count): the picture moves left by one column, the saved columns go back at the seam
    // and the third of them is halved with the empty column it lands on. The same in both
    // drawing modes (two and five samples a column).
    for (const int32_t count : {40, 100}) {
        FrameFixture f(20, 10, std::vector<float>(static_cast<size_t>(count), 0.0f));
        for (int32_t col = 0; col < 20; ++col)
            f.a.at(col, 0) = static_cast<uint8_t>(col + 1);
        f.frame.startSample = count;
        ScopeRenderer::render(f.frame);
        std::vector<uint8_t> row0;
        for (int32_t col = 0; col < 20; ++col)
            row0.push_back(f.a.at(col, 0));
        std::vector<uint8_t> expected;
        for (uint8_t v = 2; v <= 19; ++v)
            expected.push_back(v);
        expected.push_back(10);
        expected.push_back(0);
        EXPECT_EQ(row0, expected) << count << " samples";
    }
}

TEST(ScopeFrames, TheGateShiftCountsItsLowFiveBits)
{
    // 40 samples on 10 columns (the trace): the first 20 samples gated, one gate per two.
    struct Case {
        int32_t shift, taken;
    } cases[] = {{1, 1}, {33, 1}, {-31, 1}, {32, 0}};
    for (const Case& c : cases) {
        FrameFixture f(10, 100, std::vector<float>(40, 0.0f));
        for (size_t g = 0; g < f.gates.size(); ++g)
            f.gates[g] = g < 10 ? 1.0f : 0.0f;
        f.frame.secondChannel = true;
        f.frame.gateShift = c.shift;
        ScopeRenderer::render(f.frame);
        EXPECT_EQ(f.frame.gateShift, c.taken) << c.shift;
        // Samples 0 .. 19 lie on columns 0 .. 4 (four a column): with one gate per two samples
        // those are gated; with one gate per sample samples 0 .. 9 (columns 0 .. 2) only.
        EXPECT_NE(f.b.at(c.taken == 1 ? 4 : 2, 49), 0) << c.shift;
        EXPECT_EQ(f.b.at(c.taken == 1 ? 7 : 4, 49), 0) << c.shift;
    }
}

TEST(ScopeFrames, APlotWithoutColumnsStillPrimesItsSpans)
{
    // Width 0: no pixel per sample, so the envelope's set-up runs and empties entries 0 .. 4.
    FrameFixture f(0, 10, std::vector<float>(10, 1.0f));
    ScopeRenderer::render(f.frame);
    ASSERT_NE(f.surface.spansA(), nullptr);
    EXPECT_EQ(f.surface.spanCapacity(), 8);
    for (int e = 0; e < 5; ++e) {
        EXPECT_EQ(f.surface.spansA()[e].low, ScopeRenderer::kEmptyMin) << e;
        EXPECT_EQ(f.surface.spansA()[e].high, ScopeRenderer::kEmptyMax) << e;
    }
}

TEST(ScopeFrames, APlotWithoutRowsStillSetsItsPlacementAndPrimesItsSpans)
{
    // Ten columns and no rows. 100 samples take the envelope (a tenth of a pixel a sample); from
    // sample 99 its first redrawn column is the end column 10, so no loop overwrites the primed
    // entries 40 .. 44. 20 samples from sample 5 take the trace (half a pixel a sample). The start
    // point, the sample before the first one, is here not a number.
    const struct Case {
        int32_t count, start;
        bool dense;
        float anchorX;
    } cases[] = {{100, 99, true, 9.8f}, {20, 5, false, 2.0f}};
    for (const Case& c : cases) {
        FrameFixture f(10, 0, std::vector<float>(static_cast<size_t>(c.count), 1000.0f));
        f.samples[static_cast<size_t>(c.start - 1)] = std::numeric_limits<float>::quiet_NaN();
        f.frame.startSample = c.start;
        ScopeRenderer::render(f.frame);
        EXPECT_EQ(f.frame.lastRow, -1) << c.count;
        EXPECT_EQ(f.frame.centreRow, 0.0f) << c.count;
        EXPECT_FLOAT_EQ(f.frame.anchorX, c.anchorX) << c.count;
        EXPECT_EQ(f.frame.anchorRow, 0.5f) << "half of height + 1";
        EXPECT_EQ(std::accumulate(f.a.bytes.begin(), f.a.bytes.end(), 0), 0) << "no row to draw into";
        if (!c.dense) {
            EXPECT_EQ(f.surface.spanCapacity(), 0) << "the trace reserves no span arrays";
            continue;
        }
        EXPECT_EQ(f.frame.firstColumn, 10);
        EXPECT_EQ(f.frame.endColumn, 10);
        ASSERT_EQ(f.surface.spanCapacity(), 48);
        for (int e = 40; e < 45; ++e) {
            EXPECT_EQ(f.surface.spansA()[e].low, ScopeRenderer::kEmptyMin) << e;
            EXPECT_EQ(f.surface.spansA()[e].high, ScopeRenderer::kEmptyMax) << e;
        }
    }
}

TEST(ScopeFrames, AMarginTheIntegersCannotHoldHoldsTheEnvelopeToTheTopRow)
{
    // A margin argument beyond the 32-bit range, or not a number, gives the margin -2^31: the
    // zero row lies 2^31 rows above the plot, a constant 0 is held to row 0, and nothing is
    // written past the picture.
    for (const float margin : {std::numeric_limits<float>::quiet_NaN(), 3.0e9f, -3.0e9f}) {
        FrameFixture f(100, 100, std::vector<float>(1000, 0.0f), margin);
        ScopeRenderer::render(f.frame);
        EXPECT_EQ(f.frame.margin, INT32_MIN) << margin;
        for (int32_t col = 0; col < 100; ++col) {
            ASSERT_EQ(f.a.at(col, 0), 207) << margin << " col " << col;
            ASSERT_EQ(f.a.at(col, 49), 0) << margin << " col " << col;
        }
        for (int32_t row = 0; row <= 100; ++row)
            for (int32_t col = 100; col < 105; ++col)
                ASSERT_EQ(f.a.at(col, row), 0) << margin << " row " << row << " col " << col;
    }
}

} // namespace

namespace {

// The wide build of the frame needs both of its instruction sets; either missing leaves the
// baseline build.
TEST(ScopeBuilds, TheWideBuildIsTakenOnlyWithAvx2AndFma)
{
    using Build = ScopeRenderer::Build;
    const struct {
        bool avx2, fma;
        Build build;
    } cases[] = {
        {false, false, Build::Baseline},
        {true, false, Build::Baseline},
        {false, true, Build::Baseline},
        {true, true, Build::Wide},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScopeRenderer::buildFor(c.avx2, c.fma), c.build) << c.avx2 << c.fma;
}

// Both builds draw the same bytes and pixels: a trace, a dense envelope with a gated channel and
// samples on row boundaries, a scroll over the kept picture and a short window's fade.
TEST(ScopeBuilds, BothBuildsDrawTheSamePicture)
{
    if (ScopeRenderer::processorBuild() != ScopeRenderer::Build::Wide)
        GTEST_SKIP() << "this processor runs the baseline build only";
    struct Case {
        int32_t width, height, count, first;
        bool gated, shortWindow;
    } cases[] = {
        {64, 200, 40, 0, true, false},   {100, 101, 1000, 0, true, false}, {100, 100, 1000, 870, true, false},
        {37, 57, 5000, 0, false, true},  {3, 9, 100, 50, true, false},
    };
    for (const Case& c : cases) {
        std::vector<float> s(static_cast<size_t>(c.count));
        for (size_t i = 0; i < s.size(); ++i) {
            // Whole multiples of 1024 fall on row boundaries of the 101-row plot (row = 50 - v / 1024).
            const float k = static_cast<float>(static_cast<int32_t>(i % 97) - 48);
            s[i] = i % 3 == 0 ? k * 1024.0f : 30000.0f * std::sin(0.05f * static_cast<float>(i));
        }
        FrameFixture baseline(c.width, c.height, s, static_cast<float>(c.height) / 8.0f);
        FrameFixture wide(c.width, c.height, s, static_cast<float>(c.height) / 8.0f);
        for (FrameFixture* f : {&baseline, &wide}) {
            for (size_t g = 0; g < f->gates.size(); ++g)
                f->gates[g] = g % 5 < 2 ? 1.0f : 0.0f;
            f->frame.secondChannel = c.gated;
            f->frame.shortWindow = c.shortWindow;
        }
        for (int frameCount = 0; frameCount < 2; ++frameCount) {
            baseline.frame.startSample = frameCount == 0 ? 0 : c.first;
            wide.frame.startSample = baseline.frame.startSample;
            ScopeRenderer::render(baseline.frame, ScopeRenderer::Build::Baseline);
            ScopeRenderer::render(wide.frame, ScopeRenderer::Build::Wide);
            EXPECT_EQ(wide.a.bytes, baseline.a.bytes) << c.width << "x" << c.height << " frame " << frameCount;
            EXPECT_EQ(wide.b.bytes, baseline.b.bytes) << c.width << "x" << c.height << " frame " << frameCount;
            EXPECT_EQ(wide.canvas, baseline.canvas) << c.width << "x" << c.height << " frame " << frameCount;
        }
    }
}

} // namespace

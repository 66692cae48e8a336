// The DC-wave display: the stamp table, the trace plotter (points, segments, flagged stretches,
// marker dots, values off the canvas), the render pass (geometry, colouring, guide rows, reset)
// and the renderer's frame protocol.

#include "gui/displays/DcWaveRenderer.h"
#include "params/DcWaveItem.h"
#include "platform/AlignedAlloc.h"
#include "tests/gui/displays/DcWaveGolden.h"
#include "tests/gui/displays/ScopeFixtures.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

class DcWaveTest : public ScopeFixture {
protected:
    struct Planes {
        int32_t width, height;
        std::vector<uint8_t> trace, flags, markers;
        Planes(int32_t w, int32_t h)
            : width(w), height(h), trace(size(w, h)), flags(size(w, h)), markers(size(w, h))
        {
        }
        static size_t size(int32_t w, int32_t h) { return static_cast<size_t>(w + 5) * static_cast<size_t>(h + 1); }
        uint8_t traceAt(int32_t x, int32_t r) const { return trace[index(x, r)]; }
        uint8_t flagAt(int32_t x, int32_t r) const { return flags[index(x, r)]; }
        uint8_t markerAt(int32_t x, int32_t r) const { return markers[index(x, r)]; }
        size_t index(int32_t x, int32_t r) const { return static_cast<size_t>(r) * static_cast<size_t>(width + 5) + x; }
    };

    // A plotter run in which a sample value is its row (centre 0, scale -1).
    void plot(Planes& p, const std::vector<float>& samples, const std::vector<float>& flags, float xStep,
              int32_t startIndex = 0, const float* markerA = nullptr, const float* markerB = nullptr)
    {
        DcWaveRenderer::TraceInput in;
        in.samples = samples.data();
        in.flags = flags.data();
        in.sampleCount = static_cast<int32_t>(samples.size());
        in.startIndex = startIndex;
        in.xStep = xStep;
        in.centre = 0.0f;
        in.scale = -1.0f;
        in.tracePlane = p.trace.data();
        in.flagPlane = p.flags.data();
        in.markerPlane = markerA != nullptr ? p.markers.data() : nullptr;
        in.markerA = markerA;
        in.markerB = markerB;
        in.stamps = &tables().dotWeights[0][0][0];
        DcWaveRenderer::plotTrace(in, p.width, p.height);
    }
};

} // namespace

TEST_F(DcWaveTest, StampTableHoldsTheCoverageOfEachSubPosition)
{
    struct Case {
        int sy, sx;
        std::array<int, 4> bytes;
    };
    const Case cases[] = {
        {0, 0, {207, 0, 0, 0}},      {0, 4, {188, 188, 0, 0}},    {1, 1, {207, 29, 29, 4}},
        {3, 3, {177, 106, 106, 63}}, {4, 4, {158, 158, 158, 158}}, {5, 2, {111, 37, 185, 61}},
        {7, 7, {4, 29, 29, 207}},
    };
    for (const Case& c : cases)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(tables().dotWeights[c.sy][c.sx][k], c.bytes[static_cast<size_t>(k)]) << c.sy << "," << c.sx;
}

TEST_F(DcWaveTest, PointsAndSegmentsStampTheirSubPixelCoverage)
{
    {
        // Point (10.3, 20.7): entry (5, 2) around pixel (10, 20), at least (the segment to it also
        // stamps there).
        Planes p(40, 30);
        plot(p, {20.7f, 20.7f}, {0, 0}, 10.3f, 1);
        EXPECT_GE(p.traceAt(10, 20), 111);
        EXPECT_GE(p.traceAt(11, 20), 37);
        EXPECT_GE(p.traceAt(10, 21), 185);
        EXPECT_GE(p.traceAt(11, 21), 61);
        // The segment from sample 0 leads there, but sample 0's own point is not stamped.
        EXPECT_EQ(p.traceAt(0, 21), 0);
        EXPECT_GT(p.traceAt(5, 20), 0);
    }
    {
        // 400 samples on 200 columns, flat: only the points, each in its row, none below.
        Planes p(200, 30);
        std::vector<float> flat(400, 10.0f);
        plot(p, flat, std::vector<float>(400, 0.0f), 0.5f);
        for (int32_t x = 0; x < 200; ++x) {
            EXPECT_EQ(p.traceAt(x, 10), 207) << x;
            EXPECT_EQ(p.traceAt(x, 11), 0) << x;
            EXPECT_EQ(p.traceAt(x, 9), 0) << x;
        }
        EXPECT_EQ(p.traceAt(200, 10), 188); // the right half of the last point, in the spare column
    }
    {
        // A jump of ten rows: ten sub-step stamps one row apart, the last one at the sample.
        Planes p(20, 30);
        plot(p, {10.0f, 20.0f}, {0, 0}, 0.5f);
        for (int32_t r = 11; r <= 20; ++r)
            EXPECT_GT(p.traceAt(0, r), 0) << r;
        EXPECT_EQ(p.traceAt(0, 22), 0);
    }
    {
        // A window that starts at or past its end draws nothing.
        Planes p(20, 10);
        plot(p, {1.0f, 2.0f}, {1, 1}, 1.0f, 2);
        for (uint8_t b : p.trace)
            EXPECT_EQ(b, 0);
    }
}

TEST_F(DcWaveTest, FlagPlaneTakesFlaggedPointsAndTheSegmentsBetweenThem)
{
    Planes p(30, 30);
    plot(p, {5.0f, 15.0f, 5.0f, 15.0f}, {0.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f}, 4.0f);
    // Points 1 and 2 (a NaN flag counts as set) and the segment between them.
    EXPECT_EQ(p.flagAt(4, 15), 207);
    EXPECT_EQ(p.flagAt(8, 5), 207);
    EXPECT_GT(p.flagAt(6, 10), 0);
    // Not the segments 0 - 1 and 2 - 3, which the trace plane has.
    EXPECT_EQ(p.flagAt(2, 10), 0);
    EXPECT_GT(p.traceAt(2, 10), 0);
    EXPECT_EQ(p.flagAt(10, 10), 0);
    EXPECT_GT(p.traceAt(10, 10), 0);
    EXPECT_EQ(p.flagAt(0, 5), 0);
    // The flag plane never exceeds the trace plane, and no byte exceeds 207.
    for (size_t i = 0; i < p.trace.size(); ++i) {
        EXPECT_LE(p.flags[i], p.trace[i]);
        EXPECT_LE(p.trace[i], 207);
    }
}

TEST_F(DcWaveTest, ValuesOffTheCanvasGoToTheMiddleRowOrTheEdges)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float off : {inf, -inf, nan, 400000.0f, -400000.0f}) {
        Planes p(10, 30);
        plot(p, {off}, {0}, 1.0f);
        // Row (30 - 1) / 2 = 14.5: half in row 14, half in row 15.
        EXPECT_EQ(p.traceAt(0, 14), 188) << off;
        EXPECT_EQ(p.traceAt(0, 15), 188) << off;
    }
    {
        // Inside +-400000 a value is clamped to the rows.
        Planes p(10, 30);
        plot(p, {399999.0f}, {0}, 1.0f);
        EXPECT_EQ(p.traceAt(0, 29), 207);
    }
}

TEST_F(DcWaveTest, MarkerDotsUseExactWeightsAndClampToTheEdgeRows)
{
    Planes p(10, 30);
    // Sample 1 at x = 0.25; its first marker at row 5.5, the other markers far off the canvas.
    const float markerA[2] = {1e9f, 5.5f};
    const float markerB[2] = {-1e9f, 1e9f};
    plot(p, {20.0f, 20.0f}, {0, 0}, 0.25f, 0, markerA, markerB);
    EXPECT_EQ(p.markerAt(0, 5), 175);
    EXPECT_EQ(p.markerAt(1, 5), 58);
    EXPECT_EQ(p.markerAt(0, 6), 175);
    EXPECT_EQ(p.markerAt(1, 6), 58);
    // Huge values sit on the top or bottom row, never on the middle row.
    EXPECT_EQ(p.markerAt(0, 0), 207);
    EXPECT_GT(p.markerAt(0, 29), 0);
    EXPECT_EQ(p.markerAt(0, 14), 0);
    // A marker that is not a number draws no dot.
    Planes q(10, 30);
    const float nanMarker[1] = {std::numeric_limits<float>::quiet_NaN()};
    plot(q, {20.0f}, {0}, 1.0f, 0, nanMarker, nanMarker);
    for (uint8_t b : q.markers)
        EXPECT_EQ(b, 0);
}

namespace {

// A DC-wave item over a recorded window: a slow wave with a step, a flagged stretch, a level
// series with its peak at 70, and two marker traces.
class DcWaveRenderTest : public DcWaveTest {
protected:
    static constexpr int32_t kLength = 160;
    std::vector<float> levels = std::vector<float>(kLength, 0.0f);
    std::vector<float> samples = std::vector<float>(kLength, 0.0f);
    std::vector<float> flags = std::vector<float>(kLength, 0.0f);
    std::vector<float> markerA = std::vector<float>(kLength, 0.0f);
    std::vector<float> markerB = std::vector<float>(kLength, 0.0f);
    int32_t length = kLength;

    DcWaveRenderTest()
    {
        for (int32_t i = 0; i < kLength; ++i) {
            const auto t = static_cast<float>(i);
            samples[static_cast<size_t>(i)] = 20000.0f * std::sin(t * 0.15f) + (i > 70 ? 8000.0f : 0.0f);
            flags[static_cast<size_t>(i)] = i >= 60 && i < 75 ? 1.0f : 0.0f;
            levels[static_cast<size_t>(i)] = -static_cast<float>(std::abs(i - 70));
            markerA[static_cast<size_t>(i)] = 24000.0f;
            markerB[static_cast<size_t>(i)] = -24000.0f + 200.0f * t;
        }
    }
    void attach(DcWaveItem& item)
    {
        item.setSeries(levels.data(), samples.data(), flags.data(), markerA.data(), markerB.data(), &length);
    }
    void frame(DcWaveItem& item, DcWaveRenderer& plot, ImageSurface& onto)
    {
        item.tick(0.0f);
        plot.invalidate();
        plot.drawAt(onto, Point {0, 0}, 0);
    }
};

} // namespace

TEST_F(DcWaveRenderTest, PassDrawsTheWindowPixelExact)
{
    for (bool markers : {false, true}) {
        DcWaveItem item(&host, data.get(), 1, markers, false);
        attach(item);
        // A series shorter than the longest window: the window is the whole series.
        length = 104;
        DcWaveRenderer plot(&theme, &item, &pool);
        plot.resize(Size {32, 20});
        frame(item, plot, surface);
        if (markers)
            expectGolden("kDcWaveMarkers", plot.canvas(), 32, 20, kDcWaveMarkers, std::size(kDcWaveMarkers));
        else
            expectGolden("kDcWavePlain", plot.canvas(), 32, 20, kDcWavePlain, std::size(kDcWavePlain));
    }
}

TEST_F(DcWaveRenderTest, GeometryMarginsAndGuideRows)
{
    // A single sample at x = 0 leaves the columns from 2 on empty: only the guide rows show. The
    // item's own flag or the display setting of the instance widens the margins.
    struct Case {
        bool itemFlag, setting;
    } cases[] = {{false, false}, {true, false}, {false, true}};
    for (const Case& c : cases) {
        const bool wide = c.itemFlag || c.setting;
        host.detailed = c.setting;
        DcWaveItem item(&host, data.get(), 1, false, c.itemFlag);
        length = 1;
        attach(item);
        DcWaveRenderer plot(&theme, &item, &pool);
        plot.resize(Size {8, 100});
        frame(item, plot, surface);
        const int32_t margin = wide ? 12 : 4;
        const int32_t bottom = wide ? 87 : 95;
        for (int32_t y = 0; y < 100; ++y) {
            uint32_t expected = 0xFF000000u;
            if (y == margin || y == bottom)
                expected = 0xFF202020u;
            if (y == 49)
                expected = 0xFF404040u;
            EXPECT_EQ(plot.canvas()[static_cast<size_t>(y) * 8 + 5], expected)
                << c.itemFlag << c.setting << " row " << y;
        }
        // The single sample lies on the centre row 49, at the left edge (its x step is the width).
        EXPECT_NE(plot.canvas()[49 * 8], 0xFF404040u);
    }
}

TEST_F(DcWaveRenderTest, AnEmptyWindowStillShowsTheGuideRows)
{
    // The window's floats as an earlier display left them; the item has no series yet.
    ASSERT_TRUE(surface.reserveFloats(16, true));
    surface.releaseFloats();
    DcWaveItem item(&host, data.get(), 1, false, false);
    DcWaveRenderer plot(&theme, &item, &pool);
    plot.resize(Size {8, 100});
    ASSERT_EQ(item.plotSource(0).sampleCount, 0);
    // The first paint after the size change renders, with nothing to plot.
    plot.drawAt(surface, Point {0, 0}, 0);
    for (int32_t y = 0; y < 100; ++y) {
        uint32_t expected = 0xFF000000u;
        if (y == 4 || y == 95)
            expected = 0xFF202020u;
        if (y == 49)
            expected = 0xFF404040u;
        EXPECT_EQ(plot.canvas()[static_cast<size_t>(y) * 8 + 5], expected) << " row " << y;
    }
}

TEST_F(DcWaveRenderTest, MarkerPixelsTakeTheRampAndFlagRed)
{
    const DrawingTables& t = tables();
    DcWaveItem item(&host, data.get(), 1, true, false);
    // Every sample and both markers at one value: the marker plane reaches the trace level.
    length = 20;
    std::fill(samples.begin(), samples.end(), 0.0f);
    std::fill(markerA.begin(), markerA.end(), 30000.0f);
    std::fill(markerB.begin(), markerB.end(), 30000.0f);
    attach(item);
    DcWaveRenderer plot(&theme, &item, &pool);
    plot.resize(Size {20, 40});
    frame(item, plot, surface);
    // Margin 1, scale 37 x 2^-16, centre row 19: a marker at 30000 lies on row 19 - 16.94 = 2.06.
    const uint32_t ramp = t.rampColours[207];
    EXPECT_EQ(argbOf(plot.canvas()[2 * 20 + 5]), (Argb {255, (ramp >> 16) & 0xFF, (ramp >> 8) & 0xFF, ramp & 0xFF}));
    EXPECT_EQ(argbOf(plot.canvas()[2 * 20 + 5]), (Argb {255, 0, 128, 0}));
}

TEST_F(DcWaveRenderTest, ResetWithAFailedReservationLeavesThePlainBackground)
{
    DcWaveItem item(&host, data.get(), 1, false, false);
    attach(item);
    DcWaveRenderer plot(&theme, &item, &pool);
    plot.resize(Size {16, 12});
    frame(item, plot, surface);
    ASSERT_NE(plot.canvas()[5 * 16 + 3], background());
    plot.resize(Size {16, 13});
    ImageSurface fresh;
    fresh.resize(Size {16, 16});
    item.tick(0.0f);
    ASSERT_TRUE(plot.invalidate());
    EXPECT_TRUE(item.plotSource(0).resetPending);
    fail_aligned_allocation_after(0);
    plot.drawAt(fresh, Point {0, 0}, 0);
    fail_aligned_allocation_after(-1);
    for (int32_t i = 0; i < 16 * 13; ++i)
        ASSERT_EQ(plot.canvas()[i], background()) << i;
    EXPECT_FALSE(item.plotSource(0).resetPending);
    EXPECT_EQ(plot.startIndex(), 0);
}

TEST_F(DcWaveRenderTest, FrameProtocolAndPlaneSizes)
{
    DcWaveItem item(&host, data.get(), 1, true, false);
    DcWaveRenderer plot(&theme, &item, &pool);
    EXPECT_EQ(plot.startIndex(), -1);
    EXPECT_EQ(plot.canvas(), nullptr);
    EXPECT_TRUE(plot.resized());
    for (int k = 0; k < 512; ++k)
        ASSERT_EQ(plot.markerTrace(0)[k] + plot.markerTrace(1)[k], 0.0f);
    // No window yet: the first prepare asks for a fresh start but has nothing to draw.
    EXPECT_FALSE(plot.invalidate());
    EXPECT_TRUE(item.plotSource(0).resetPending);
    EXPECT_EQ(plot.startIndex(), 0);
    EXPECT_TRUE(plot.rendered());

    plot.resize(Size {300, 100});
    EXPECT_EQ(item.capacity(0), 305 * 101);
    ASSERT_NE(item.bufferC(0), nullptr);
    EXPECT_EQ(plot.canvas()[29999], background());
    item.bufferA(0)[3] = 7;
    plot.resize(Size {300, 100});
    plot.resize(Size {-1, 100});
    EXPECT_EQ(item.bufferA(0)[3], 7);

    attach(item);
    item.tick(0.0f);
    EXPECT_EQ(item.plotSource(0).sampleCount, kLength);
    EXPECT_TRUE(plot.invalidate());
    plot.drawAt(surface, Point {0, 0}, 0);
    EXPECT_FALSE(item.plotSource(0).resetPending);
    EXPECT_TRUE(plot.invalidate());
    EXPECT_FALSE(item.plotSource(0).resetPending);
    // A window longer than 512 is cut there.
    length = kLength;
    std::vector<float> longSeries(600, 0.0f);
    int32_t longLength = 600;
    item.setSeries(longSeries.data(), longSeries.data(), longSeries.data(), longSeries.data(), longSeries.data(),
                   &longLength);
    item.tick(0.0f);
    EXPECT_EQ(item.plotSource(0).sampleCount, 512);
}

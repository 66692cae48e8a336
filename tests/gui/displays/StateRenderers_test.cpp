// The spectrum, RF, BS.412, azimuth and phase-rotator pictures: their worked geometry, what an
// item of this edition (with no data) draws, and a golden picture of each from a small fixture.

#include "gui/displays/AzimuthRenderer.h"
#include "gui/displays/BackgroundBrightness.h"
#include "gui/displays/Bs412HistoryRenderer.h"
#include "gui/displays/PhaseRotatorRenderer.h"
#include "gui/displays/RfRenderer.h"
#include "gui/displays/SpectrumRenderer.h"
#include "gui/host/PixelOps.h"
#include "params/AzimuthItem.h"
#include "params/Bs412HistoryItem.h"
#include "params/PhaseRotatorItem.h"
#include "params/RfItem.h"
#include "params/SpectrumItem.h"
#include "tests/gui/displays/RendererFixture.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

namespace {

class StateRenderersTest : public RendererFixture {
protected:
    bool allBackground(const PlotRenderer& plot) const
    {
        return count(plot, background()) == static_cast<size_t>(plot.width()) * static_cast<size_t>(plot.height());
    }
    uint32_t blended(int e) const
    {
        uint32_t p = background();
        fillBoundsBlend(&p, 1, 0, 1, 0, 1, entry(e));
        return p;
    }
};

} // namespace

// --- Spectrum ---

TEST(SpectrumRamp, IntensityColours)
{
    const struct {
        float v;
        uint32_t colour;
    } cases[] = {
        {0.0f, 0xFF000000u},
        {std::pow(255.0f / 1024.0f, 4.0f) * 1.0001f, 0xFF7F3FFFu},
        {std::pow(510.0f / 1024.0f, 4.0f) * 1.0001f, 0xFFFF7FFFu},
        {1.0f, 0xFFFFFFFFu},
        {-1.0f, 0xFF000000u},
        {std::nanf(""), 0xFF000000u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpectrumRenderer::rampColour(c.v), c.colour) << c.v;
    EXPECT_EQ(SpectrumRenderer::rampColour(100000.0f * 0.00001f), 0xFFFFFFFFu) << "the default gain's white";
}

TEST_F(StateRenderersTest, SpectrumWithoutASourceKeepsTheBackground)
{
    SpectrumItem item(&host, data.get(), 4, ItemLabels("Spectrum|"));
    SpectrumRenderer plot(&theme, &item, &pool);
    paint(plot, Size {80, 20});
    paint(plot, Size {80, 20});
    EXPECT_TRUE(allBackground(plot));
}

TEST_F(StateRenderersTest, SpectrumScrollsByTheWidthOfANewFrame)
{
    const struct {
        int width;
        int columnsPerFrame;
    } cases[] = {{63, 1}, {126, 2}};
    for (const auto& c : cases) {
        SpectrumItem item(&host, data.get(), 4, ItemLabels("Spectrum|"));
        SpectrumRenderer plot(&theme, &item, &pool);
        paint(plot, Size {c.width, 4});
        item.pushFrame({100000.0f});
        paint(plot, Size {c.width, 4});
        EXPECT_NE(pixel(plot, c.width - 1, 2), 0xFF000000u) << c.width;
        EXPECT_EQ(pixel(plot, c.width - 1 - c.columnsPerFrame, 2), 0xFF000000u) << c.width;
        if (c.columnsPerFrame == 1) {
            EXPECT_EQ(pixel(plot, c.width - 1, 2), 0xFFFFFFFFu) << "one pixel per frame, uninterpolated";
        }
        std::vector<uint32_t> before(plot.canvas(), plot.canvas() + c.width);
        item.pushFrame({0.0f});
        paint(plot, Size {c.width, 4});
        for (int x = 0; x + c.columnsPerFrame < c.width; ++x)
            ASSERT_EQ(pixel(plot, x, 0), before[static_cast<size_t>(x + c.columnsPerFrame)]) << c.width << " x " << x;
    }
}

TEST_F(StateRenderersTest, SpectrumCarriesFractionalScrollsAndACountOfZeroFillsEveryRow)
{
    SpectrumItem item(&host, data.get(), 4, ItemLabels("Spectrum|"));
    SpectrumRenderer plot(&theme, &item, &pool);
    paint(plot, Size {100, 3});
    item.pushFrame({5.0f});
    paint(plot, Size {100, 3});
    EXPECT_NEAR(plot.scrollRemainder(), 100.0f / 63.0f - 2.0f, 1e-5f) << "100 / 63 pixels per frame";
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(plot.historyAt(row, 63), 5.0f) << "a one-value frame gives every row values[0]";
    // No new frame and no change of size or gain: nothing moves.
    std::vector<uint32_t> before(plot.canvas(), plot.canvas() + 300);
    paint(plot, Size {100, 3});
    EXPECT_TRUE(std::equal(before.begin(), before.end(), plot.canvas()));
}

TEST_F(StateRenderersTest, SpectrumBringsItsItemUpToDateWithTheModelsRefreshValue)
{
    struct RecordingItem : SpectrumItem {
        using SpectrumItem::SpectrumItem;
        std::vector<std::pair<int, float>> refreshes;
        void refreshSlot(int slot, float timeOffset) override { refreshes.emplace_back(slot, timeOffset); }
    };
    host.refresh = 0.25f;
    RecordingItem item(&host, data.get(), 4, ItemLabels("Spectrum|"));
    SpectrumRenderer plot(&theme, &item, &pool);
    paint(plot, Size {63, 4});
    ASSERT_EQ(item.refreshes.size(), 1u) << "one refresh per render";
    EXPECT_EQ(item.refreshes[0].first, 0);
    EXPECT_EQ(item.refreshes[0].second, 0.25f) << "the model's value for the local screen";
}

TEST_F(StateRenderersTest, SpectrumRowsSumTheirShareOfTheFrame)
{
    SpectrumItem item(&host, data.get(), 4, ItemLabels("Spectrum|"));
    SpectrumRenderer plot(&theme, &item, &pool);
    paint(plot, Size {63, 2});
    // Count 4 over 2 rows: s = 2; row 0 (the top) sums d(0) .. d(2) from the end of the array.
    item.pushFrame({1.0f, 2.0f, 4.0f, 8.0f, 16.0f});
    paint(plot, Size {63, 2});
    EXPECT_EQ(plot.historyAt(0, 63), 16.0f + 8.0f + 4.0f);
    EXPECT_EQ(plot.historyAt(1, 63), 4.0f + 2.0f + 1.0f) << "a value on the row boundary counts in both rows";
}

TEST_F(StateRenderersTest, SpectrumGoldenPicture)
{
    SpectrumItem item(&host, data.get(), 4, ItemLabels("Spectrum|"));
    SpectrumRenderer plot(&theme, &item, &pool);
    paint(plot, Size {90, 24});
    for (int f = 0; f < 40; ++f) {
        std::vector<float> frame(48);
        for (size_t k = 0; k < frame.size(); ++k)
            frame[k] = 4000.0f * (1.0f + std::sin(0.3f * static_cast<float>(f) + 0.2f * static_cast<float>(k)));
        item.pushFrame(frame);
        if (f % 3 == 0)
            paint(plot, Size {90, 24});
    }
    paint(plot, Size {90, 24});
    EXPECT_EQ(fingerprint(plot, "spectrum"), 13773143672243063764ull);
}

// --- RF ---

TEST(RfMask, DepthAtTheMaskCorners)
{
    const struct {
        float offset, depth;
    } cases[] = {{0.0f, 0.0f},     {-74.0f, 0.0f},   {75.0f, 0.4477612f}, {-107.5f, 15.0f},
                 {108.0f, 15.454545f}, {124.0f, 30.0f},  {-125.0f, 30.35088f}, {152.5f, 40.0f},
                 {170.0f, 40.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(RfRenderer::maskDepth(c.offset), c.depth, 1e-3f) << c.offset;
}

TEST_F(StateRenderersTest, RfMaskAndGridOf340By100)
{
    RfItem item(&host, data.get(), 5, ItemLabels("RF|"));
    RfRenderer plot(&theme, &item, &pool);
    EXPECT_TRUE(paint(plot, Size {340, 100})) << "after a resize the picture is drawn once";
    // The mask of a column reaches from row 0 down through rows-1; the grid rows 0, 10, ... lie
    // over it.
    auto maskRows = [&](int x) { return rowsOf(plot, x, RfRenderer::kMaskColour).size(); };
    auto expectedRows = [](int rows) { return static_cast<size_t>(rows - (rows + 9) / 10); };
    const struct {
        int column, rows;
    } cases[] = {{120, 0}, {96, 0}, {244, 0}, {95, 1}, {62, 31}, {45, 61}, {18, 80}, {1, 80}, {278, 31}};
    for (const auto& c : cases)
        EXPECT_EQ(maskRows(c.column), expectedRows(c.rows)) << c.column;
    for (int x = 0; x < 340; x += 34)
        EXPECT_EQ(pixel(plot, x, 95), RfRenderer::kGridColour) << x;
    for (int y = 0; y < 100; y += 10)
        EXPECT_EQ(pixel(plot, 200, y), RfRenderer::kGridColour) << y;
    EXPECT_NE(pixel(plot, 339, 95), RfRenderer::kGridColour) << "the eleventh line lies outside";
    EXPECT_FALSE(paint(plot, Size {340, 100})) << "no series: nothing new after the first picture";
}

TEST_F(StateRenderersTest, RfTracesConsumeTheFirstSeries)
{
    RfItem item(&host, data.get(), 5, ItemLabels("RF|"));
    // K = 1: 136 bins across 136 columns, one bin per column; bins -70 .. 70.
    std::vector<float> a(141, 0.0f), b(141, 0.0f);
    for (int bin = -70; bin <= 70; ++bin) {
        a[static_cast<size_t>(70 + bin)] = bin < 0 ? 0.1f : 0.01f;
        b[static_cast<size_t>(70 + bin)] = 2.0f;
    }
    ASSERT_TRUE(item.setSeries(1, 70, 70, a, b));
    RfRenderer plot(&theme, &item, &pool);
    EXPECT_TRUE(paint(plot, Size {136, 100}));
    EXPECT_EQ(pixel(plot, 30, 40), RfRenderer::kFirstTraceColour) << "0.1 (20 dB down) on row 40";
    EXPECT_EQ(pixel(plot, 100, 80), RfRenderer::kFirstTraceColour) << "0.01 (40 dB down) on row 80";
    EXPECT_EQ(pixel(plot, 100, 0), RfRenderer::kSecondTraceColour) << "2.0 lies on row 0";
    // The step from row 40 to row 80 is one vertical run in the column of the newer level.
    EXPECT_EQ(rowsOf(plot, 68, RfRenderer::kFirstTraceColour).size(), 41u);
    for (float v : std::vector<float>(item.seriesA(), item.seriesA() + 141))
        ASSERT_EQ(v, 0.0f) << "the first series is consumed";
    EXPECT_FALSE(paint(plot, Size {136, 100}));
    item.seriesA()[3] = std::nanf("");
    EXPECT_TRUE(paint(plot, Size {136, 100})) << "a value that is not a number counts as new";
    // It is drawn as the floor, below the canvas: only the second series shows, on row 0.
    EXPECT_TRUE(rowsOf(plot, 1, RfRenderer::kFirstTraceColour).empty());
    EXPECT_EQ(fingerprint(plot, "rf"), 18077124293266540483ull);
}

// Both builds draw the traces of the same series, the wide one forming each interpolation as one
// fused step: the two may differ in the last bits, which moves a trace by a row at most.
TEST_F(StateRenderersTest, RfBothBuildsDrawTheSameTracesAndAnswerZero)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "the wide build does not run on this processor";
    RfItem item(&host, data.get(), 5, ItemLabels("RF|"));
    const ProcessorBuild::Build builds[] = {ProcessorBuild::Build::Baseline, ProcessorBuild::Build::Wide};
    std::vector<uint32_t> canvases[2];
    for (int j = 0; j < 2; ++j) {
        std::vector<float> a(141, 0.0f), b(141, 0.0f);
        for (int bin = -70; bin <= 70; ++bin) {
            a[static_cast<size_t>(70 + bin)] = std::pow(10.0f, -0.015f * static_cast<float>(bin + 70));
            b[static_cast<size_t>(70 + bin)] = 0.5f;
        }
        ASSERT_TRUE(item.setSeries(1, 70, 70, a, b));
        RfRenderer plot(&theme, &item, &pool);
        ASSERT_TRUE(paint(plot, Size {272, 100}));
        ASSERT_TRUE(item.setSeries(1, 70, 70, a, b));
        EXPECT_EQ(plot.renderAs(builds[j]), 0);
        canvases[j].assign(plot.canvas(), plot.canvas() + 272 * 100);
        for (float v : std::vector<float>(item.seriesA(), item.seriesA() + 141))
            ASSERT_EQ(v, 0.0f) << "the first series is consumed";
    }
    EXPECT_NE(std::count(canvases[0].begin(), canvases[0].end(), RfRenderer::kFirstTraceColour), 0);
    // Column by column, the lowest row of the first trace lies within one row in both pictures.
    for (int x = 0; x < 272; ++x) {
        int lowest[2] = {-1, -1};
        for (int j = 0; j < 2; ++j)
            for (int y = 0; y < 100; ++y)
                if (canvases[j][static_cast<size_t>(y * 272 + x)] == RfRenderer::kFirstTraceColour)
                    lowest[j] = y;
        ASSERT_NE(lowest[0], -1) << x;
        EXPECT_LE(std::abs(lowest[0] - lowest[1]), 1) << x;
    }
}

// The news test reads only the first series' window and the size mark, not the canvas: an RF
// display with nothing to draw into still reports new data and still consumes it when painted.
TEST_F(StateRenderersTest, RfWithoutACanvasStillReportsAndConsumesNewData)
{
    const Size sizes[] = {{0, 0}, {136, 0}, {0, 100}};
    for (const Size size : sizes) {
        RfItem item(&host, data.get(), 5, ItemLabels("RF|"));
        ASSERT_TRUE(item.setSeries(1, 2, 2, {0.0f, 0.0f, 0.5f, 0.0f, 0.0f}, std::vector<float>(5, 1.0f)));
        RfRenderer plot(&theme, &item, &pool);
        EXPECT_TRUE(paint(plot, size)) << size.width << " x " << size.height;
        EXPECT_EQ(item.seriesA()[2], 0.0f) << size.width << " x " << size.height << ": consumed";
        EXPECT_FALSE(paint(plot, size)) << size.width << " x " << size.height << ": nothing new";
        item.seriesA()[0] = 0.25f;
        EXPECT_TRUE(paint(plot, size)) << size.width << " x " << size.height << ": new data";
        EXPECT_EQ(item.seriesA()[0], 0.0f) << size.width << " x " << size.height << ": consumed again";
    }
}

// --- BS.412 ---

TEST(BackgroundBrightness, Threshold)
{
    EXPECT_FALSE(isBrightBackground(0xff757575u));
    EXPECT_TRUE(isBrightBackground(0xff767676u));
    EXPECT_FALSE(isBrightBackground(0xff000000u));
    EXPECT_TRUE(isBrightBackground(0xffffffffu));
}

TEST(Bs412Scale, PixelsPerDbAndRows)
{
    EXPECT_EQ(Bs412HistoryRenderer::pixelsPerDb(100, 10.0f), 10);
    EXPECT_EQ(Bs412HistoryRenderer::pixelsPerDb(100, 0.0f), 1);
    EXPECT_EQ(Bs412HistoryRenderer::pixelsPerDb(100, -3.0f), 1);
    EXPECT_EQ(Bs412HistoryRenderer::pixelsPerDb(100, std::nanf("")), 1);
    const struct {
        float value;
        int row;
    } cases[] = {{1.0f, 5}, {0.5f, 65}, {0.1f, 99}, {10.0f, 0}, {INFINITY, 0}, {1e-30f, 99}};
    for (const auto& c : cases)
        EXPECT_EQ(Bs412HistoryRenderer::levelRow(c.value, 10, 100), c.row) << c.value;
}

TEST_F(StateRenderersTest, Bs412ThisEditionsItemLeavesTheBackgroundWhateverItsPlot)
{
    for (Bs412HistoryItem::Plot p : {Bs412HistoryItem::Plot {}, Bs412HistoryItem::Plot {false, true, 0, -1.0f},
                                     Bs412HistoryItem::Plot {false, false, 3, 5.0f}}) {
        Bs412HistoryItem item(&host, data.get(), 6, ItemLabels("BS.412|"), p);
        Bs412HistoryRenderer plot(&theme, &item, &pool);
        paint(plot, Size {40, 20});
        EXPECT_TRUE(allBackground(plot));
    }
}

TEST_F(StateRenderersTest, Bs412BarPlotAndItsGrid)
{
    Bs412HistoryItem item(&host, data.get(), 6, ItemLabels("BS.412|"), Bs412HistoryItem::Plot {false, true, 1, 10.0f});
    std::array<std::vector<float>, Bs412HistoryItem::kSeriesCount> series;
    for (auto& s : series)
        s.assign(4, 0.0f);
    // Entry i sits at ring position -i: entries 1.0, 0.0, -1.0 and 0.5, newest first.
    series[Bs412HistoryItem::kBarValues] = {1.0f, 0.5f, -1.0f, 0.0f};
    ASSERT_TRUE(item.setHistory(series, 0));
    Bs412HistoryRenderer plot(&theme, &item, &pool);
    paint(plot, Size {9, 16});
    // n = 4 entries over columns 8, 6, 4, 2; dark background: bars 0xffc0c0c0, grid raised to 85.
    ASSERT_FALSE(isBrightBackground(background()));
    const uint32_t bar = 0xffc0c0c0u;
    EXPECT_EQ(rowsOf(plot, 8, bar).front(), 1) << "1.0 reaches row h";
    EXPECT_EQ(rowsOf(plot, 6, bar), std::vector<int> {15}) << "0 sets only the bottom row";
    EXPECT_TRUE(rowsOf(plot, 4, bar).empty()) << "a negative value draws nothing";
    EXPECT_EQ(rowsOf(plot, 2, bar).front(), 9);
    EXPECT_EQ(pixel(plot, 0, 1), 0xff808080u) << "reference row at level 128";
    for (int y : {2, 4, 14})
        EXPECT_EQ(pixel(plot, 0, y), 0xff555555u) << y;
    EXPECT_EQ(pixel(plot, 0, 3), background());
}

TEST_F(StateRenderersTest, Bs412LevelPlotGoldenPicture)
{
    Bs412HistoryItem item(&host, data.get(), 6, ItemLabels("BS.412|"), Bs412HistoryItem::Plot {true, false, 10, 10.0f});
    std::array<std::vector<float>, Bs412HistoryItem::kSeriesCount> series;
    const int length = 50;
    for (auto& s : series)
        s.resize(length);
    for (int i = 0; i < length; ++i) {
        const float t = static_cast<float>(i);
        series[Bs412HistoryItem::kThresholdAdjust][i] = 0.8f + 0.1f * std::sin(0.2f * t);
        series[Bs412HistoryItem::kDeEsserTop][i] = 0.95f;
        series[Bs412HistoryItem::kDeEsserBottom][i] = i % 7 == 0 ? 2.0f : 0.85f;
        series[Bs412HistoryItem::kDeBasserTop][i] = 0.7f;
        series[Bs412HistoryItem::kDeBasserBottom][i] = 0.6f;
        series[Bs412HistoryItem::kCompressorDropTop][i] = 1.0f;
        series[Bs412HistoryItem::kCompressorDropBottom][i] = 0.75f + 0.2f * std::cos(0.3f * t);
        series[Bs412HistoryItem::kSlowVolume][i] = 0.9f;
        series[Bs412HistoryItem::kOutputLevel][i] = i < 3 ? 0.0f : 0.97f + 0.02f * std::sin(t);
    }
    ASSERT_TRUE(item.setHistory(series, 7));
    Bs412HistoryRenderer plot(&theme, &item, &pool);
    paint(plot, Size {120, 100});
    // o = 10, u = 5: the reference row at level 128, then every 10 rows at 85 on a dark background.
    EXPECT_EQ(pixel(plot, 0, 5), 0xff808080u);
    EXPECT_EQ(pixel(plot, 0, 15) & 0xFFu, 0x55u);
    EXPECT_EQ(fingerprint(plot, "bs412-level"), 457529593740662769ull);
}

// --- Azimuth ---

TEST_F(StateRenderersTest, AzimuthThisEditionsItemDrawsTheCentreLineAlone)
{
    AzimuthItem item(&host, data.get(), 7, ItemLabels("Azimuth|"));
    AzimuthRenderer plot(&theme, nullptr, &item, &pool);
    paint(plot, Size {200, 50});
    EXPECT_EQ(rowsOf(plot, 100, blended(121)).size(), 50u);
    EXPECT_EQ(count(plot, background()), 199u * 50u);
}

TEST_F(StateRenderersTest, AzimuthGridFromTheScaleAndNoHistoryRows)
{
    AzimuthItem item(&host, data.get(), 7, ItemLabels("Azimuth|"));
    std::vector<AzimuthItem::Row> rows(10);
    rows[0] = {true, -1.0f, AzimuthItem::kNoCorrection};
    rows[5] = {true, 1.0f, 0.5f};
    rows[9] = {true, 0.0f, AzimuthItem::kNoCorrection};
    item.setHistory(rows, 90.0f);
    AzimuthRenderer plot(&theme, nullptr, &item, &pool);
    paint(plot, Size {200, 100});
    for (int d : {11, 22, 33, 44, 56, 67, 78, 89}) {
        EXPECT_EQ(pixel(plot, 100 + d, 2), blended(122)) << d;
        EXPECT_EQ(pixel(plot, 100 - d, 2), blended(122)) << -d;
    }
    // The display shows no history rows in this edition: rows the item holds are not asked for.
    EXPECT_EQ(pixel(plot, 0, 0), background()) << "no mark of -1 on column 0";
    EXPECT_EQ(pixel(plot, 199, 50), background()) << "no mark of +1 on the last column";
    AzimuthItem empty(&host, data.get(), 8, ItemLabels("Azimuth|"));
    empty.setHistory({}, 90.0f);
    AzimuthRenderer grid(&theme, nullptr, &empty, &pool);
    paint(grid, Size {200, 100});
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(pixel(plot, x, y), pixel(grid, x, y)) << x << "," << y;
}

// A range that is no number, below 11 or negative gives no grid: the picture of range 0. An
// endless range draws its grid lines on the centre column alone.
TEST_F(StateRenderersTest, AzimuthRangeWithoutGrid)
{
    AzimuthItem zero(&host, data.get(), 7, ItemLabels("Azimuth|"));
    AzimuthRenderer reference(&theme, nullptr, &zero, &pool);
    paint(reference, Size {200, 50});
    const float inf = std::numeric_limits<float>::infinity();
    for (const float range : {std::nanf(""), -inf, -1.0e30f, -20.0f, 10.0f, 10.9f}) {
        AzimuthItem item(&host, data.get(), 8, ItemLabels("Azimuth|"));
        item.setHistory({}, range);
        AzimuthRenderer plot(&theme, nullptr, &item, &pool);
        paint(plot, Size {200, 50});
        size_t differing = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 200; ++x)
                differing += pixel(plot, x, y) != pixel(reference, x, y) ? 1u : 0u;
        EXPECT_EQ(differing, 0u) << "range " << range;
    }
    AzimuthItem endless(&host, data.get(), 9, ItemLabels("Azimuth|"));
    endless.setHistory({}, inf);
    AzimuthRenderer plot(&theme, nullptr, &endless, &pool);
    paint(plot, Size {200, 50});
    EXPECT_EQ(count(plot, background()), 199u * 50u) << "every grid line of an endless range is at the centre";
}

// --- Phase rotator ---

TEST_F(StateRenderersTest, PhaseRotatorWithoutSeriesIsBackground)
{
    PhaseRotatorItem item(&host, data.get(), 8, ItemLabels("Phase|"));
    PhaseRotatorRenderer plot(&theme, nullptr, &item, &pool);
    paint(plot, Size {60, 30});
    EXPECT_TRUE(allBackground(plot));
}

TEST_F(StateRenderersTest, PhaseRotatorStepsLeftAndRight)
{
    PhaseRotatorItem item(&host, data.get(), 8, ItemLabels("Phase|"));
    item.setSeries({0.0f, -0.02f});
    PhaseRotatorRenderer plot(&theme, nullptr, &item, &pool);
    paint(plot, Size {200, 100});
    const uint32_t trace = entry(126) | 0xFF000000u;
    // The first value: a bar from 99.5 to 100.5 at y = 99, half on columns 99 and 100.
    EXPECT_NE(pixel(plot, 99, 99), background());
    EXPECT_NE(pixel(plot, 100, 99), background());
    EXPECT_EQ(pixel(plot, 101, 99), background());
    // The step left to x = 78 at y = 50: rows 49 and 50 between x 78 and 100, spread thin.
    EXPECT_NE(pixel(plot, 95, 49), background());
    EXPECT_NE(pixel(plot, 80, 50), background());
    EXPECT_NE(pixel(plot, 95, 49), trace) << "a step to the left is spread over its rows";
    EXPECT_EQ(pixel(plot, 95, 52), background());

    item.setSeries({0.0f, 0.05f, -0.95f + 0.05f, 0.95f});
    paint(plot, Size {200, 100});
    plot.invalidate();
    plot.drawAt(surface, Point {0, 0}, 0);
    EXPECT_EQ(fingerprint(plot, "phase-rotator"), 305980213900188471ull);
}

// The equaliser and multiband curve pictures: the shared log-frequency grid, the level lines of
// both scales, the set values and the effective response of the equaliser, the band curves, and a
// golden picture of each from a small fixture.

#include "dsp/chain/EqResponseCurve.h"
#include "gui/displays/CurveAxis.h"
#include "gui/displays/MultibandCurveRenderer.h"
#include "gui/displays/PeqCurveRenderer.h"
#include "gui/editors/EqCurveSource.h"
#include "gui/host/PixelOps.h"
#include "params/MultibandCurveItem.h"
#include "params/PeqCurveItem.h"
#include "tests/gui/displays/RendererFixture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

class CurveRenderersTest : public RendererFixture {
protected:
    std::unique_ptr<PeqCurveItem> peqItem(PeqCurveItem::Scale scale, ResponseCurveSource* source = nullptr)
    {
        return std::make_unique<PeqCurveItem>(&host, data.get(), 565, SettingsKey(), LabelPair(), LabelPair(),
                                              ItemLabels("EQ|"), scale, source);
    }
    // Columns of row 0 whose pixel differs from the background, with the theme entry whose blend
    // gives it.
    std::map<int, int> gridColumns(const PlotRenderer& plot, int row)
    {
        std::map<int, int> columns;
        for (int x = 0; x < plot.width(); ++x) {
            const uint32_t p = pixel(plot, x, row);
            for (int e : {121, 122, 123}) {
                uint32_t blended = background();
                fillBoundsBlend(&blended, 1, 0, 1, 0, 1, entry(e));
                if (p == blended && p != background()) {
                    columns[x] = e;
                    break;
                }
            }
        }
        return columns;
    }
    std::map<int, int> gridRows(const PlotRenderer& plot, int column)
    {
        std::map<int, int> rows;
        for (int y = 0; y < plot.height(); ++y) {
            const uint32_t p = pixel(plot, column, y);
            for (int e : {121, 122, 123}) {
                uint32_t blended = background();
                fillBoundsBlend(&blended, 1, 0, 1, 0, 1, entry(e));
                if (p == blended && p != background()) {
                    rows[y] = e;
                    break;
                }
            }
        }
        return rows;
    }
};

} // namespace

// One pass draws each band from its magnitudes alone, at full strength; with two passes the
// first draws them faded and the second again with the factors applied.
TEST_F(CurveRenderersTest, MultibandTwoPassesDrawTheBandsFadedAndThenWithTheirFactors)
{
    const float down24 = std::pow(10.0f, -24.0f / 20.0f);
    for (const bool twoPasses : {false, true}) {
        MultibandCurveItem item(&host, data.get(), 2, ItemLabels("Bands|"));
        std::vector<MultibandCurveItem::Band> bands(1);
        bands[0].seriesA.assign(9, 0.5f);
        bands[0].seriesB.assign(9, down24);
        bands[0].flag = 1;
        item.setBands(bands, MultibandCurveItem::Analysis {.countD = 16, .sampleRate = 48000.0f, .levelB = 0.5f,
                                                           .twoPasses = twoPasses});
        MultibandCurveRenderer plot(&theme, nullptr, &item, &pool);
        paint(plot, Size {120, 96});
        for (int x : {0, 60, 118}) {
            const uint32_t top = pixel(plot, x, 0) & 0x00FFFFFFu;
            const uint32_t factored = pixel(plot, x, 48) & 0x00FFFFFFu;
            if (twoPasses) {
                EXPECT_NE(top, 0x00FFFFFFu) << "the first pass is faded, x " << x;
                EXPECT_NE(top, background() & 0x00FFFFFFu) << "the first pass is drawn, x " << x;
                EXPECT_EQ(factored, 0x00FFFFFFu) << "the second pass takes the factors, x " << x;
            } else {
                EXPECT_EQ(top, 0x00FFFFFFu) << "one pass at full strength, x " << x;
                EXPECT_NE(factored, 0x00FFFFFFu) << "one pass leaves the factors out, x " << x;
            }
        }
    }
}

TEST(CurveAxis, LogFrequencyFractions)
{
    EXPECT_FLOAT_EQ(CurveAxis::ln24000(), 10.085809f);
    const struct {
        float frequency;
        float fraction;
    } cases[] = {{10.0f, 0.0f}, {489.9f, 0.5f}, {24000.0f, 1.0f}, {96000.0f, 1.0f}, {100.0f, 0.2958413f}};
    for (const auto& c : cases)
        EXPECT_NEAR(CurveAxis::fraction(c.frequency), c.fraction, 1e-4f) << c.frequency;
    EXPECT_NEAR(CurveAxis::frequencyAt(0.5f), 489.9f, 0.1f);
    EXPECT_EQ(CurveAxis::frequencyAt(1.0f), 24000.0f);
}

TEST_F(CurveRenderersTest, FrequencyGridOf400PixelsAndTheNarrowEdge)
{
    PeqCurveRenderer plot(&theme, nullptr, nullptr, &pool);
    paint(plot, Size {400, 50});
    const std::map<int, int> expected = {
        {36, 123}, {56, 123}, {71, 123}, {83, 122}, {92, 123}, {100, 123}, {107, 123}, {113, 123}, {118, 121},
        {154, 123}, {175, 123}, {190, 123}, {201, 122}, {210, 123}, {218, 123}, {225, 123}, {231, 123}, {237, 121},
        {272, 123}, {293, 123}, {308, 123}, {319, 122}, {329, 123}, {337, 123}, {344, 123}, {350, 123}, {355, 121},
        {391, 123}};
    EXPECT_EQ(gridColumns(plot, 0), expected);

    PeqCurveRenderer narrow(&theme, nullptr, nullptr, &pool);
    paint(narrow, Size {100, 10});
    EXPECT_EQ(gridColumns(narrow, 0).count(98), 1u) << "20 kHz at x = 98 is drawn on a canvas 100 wide";
    EXPECT_EQ(gridColumns(narrow, 0).count(0), 0u) << "10 Hz is never drawn";
}

TEST_F(CurveRenderersTest, PeqLevelLinesOfBothScales)
{
    const struct {
        bool unipolar;
        int32_t range;
        int height;
        std::map<int, int> rows;
    } cases[] = {
        {false, 12, 201, {{8, 123}, {17, 123}, {25, 123}, {33, 123}, {42, 123}, {50, 122}, {58, 123}, {67, 123},
                          {75, 123}, {83, 123}, {92, 123}, {100, 121}, {108, 123}, {117, 123}, {125, 123}, {133, 123},
                          {142, 123}, {150, 122}, {158, 123}, {167, 123}, {175, 123}, {183, 123}, {192, 123}}},
        {true, 10, 101, {{90, 123}, {80, 123}, {70, 123}, {60, 123}, {50, 122}, {40, 123}, {30, 123}, {20, 123},
                         {10, 123}}},
        {true, 1, 101, {}},
        {false, 1, 101, {{50, 121}}},
    };
    for (const auto& c : cases) {
        auto item = peqItem(PeqCurveItem::Scale {.pointCount = 1, .unipolar = c.unipolar, .range = c.range});
        // Column 3 (the last) has no frequency line; the set curve (all 0) lies on the zero row.
        PeqCurveRenderer plot(&theme, nullptr, item.get(), &pool);
        paint(plot, Size {4, c.height});
        std::map<int, int> rows = gridRows(plot, 3);
        const float zeroRow = c.unipolar ? static_cast<float>(c.height - 1) : 0.5f * static_cast<float>(c.height);
        rows.erase(static_cast<int>(zeroRow));
        rows.erase(static_cast<int>(zeroRow) - 1);
        std::map<int, int> expected = c.rows;
        expected.erase(static_cast<int>(zeroRow));
        expected.erase(static_cast<int>(zeroRow) - 1);
        EXPECT_EQ(rows, expected) << "unipolar " << c.unipolar << " range " << c.range;
    }
}

TEST_F(CurveRenderersTest, PeqValueHeightsAreClampedToTheArea)
{
    auto bipolar = peqItem(PeqCurveItem::Scale {.range = 12});
    auto unipolar = peqItem(PeqCurveItem::Scale {.unipolar = true, .range = 12});
    const struct {
        const PeqCurveItem* item;
        float value;
        float y;
    } cases[] = {{bipolar.get(), 12.0f, 0.0f},  {bipolar.get(), 0.0f, 50.0f},  {bipolar.get(), -12.0f, 99.0f},
                 {bipolar.get(), 24.0f, 0.0f},  {bipolar.get(), -24.0f, 99.0f}, {unipolar.get(), 12.0f, 0.0f},
                 {unipolar.get(), 6.0f, 50.0f}, {unipolar.get(), 0.0f, 99.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(PeqCurveRenderer::valueToY(100.0f, c.value, *c.item), c.y) << c.value;
}

TEST_F(CurveRenderersTest, PeqSetValuesAreALineAcrossTheWidthAndTheResponseIsSkippedWithoutAnEqualiser)
{
    auto item = peqItem(PeqCurveItem::Scale {.pointCount = 1, .range = 12});
    item->setPoint(0, 6.0f, false, false);
    PeqCurveRenderer plot(&theme, nullptr, item.get(), &pool);
    paint(plot, Size {60, 40});
    // +6 of 12 on a bipolar area of 40 rows: y = 10 on the edge of rows 9 and 10, each of which
    // gets a full pen's worth; the line ends square at x = 59.
    for (int x : {0, 30, 58}) {
        EXPECT_EQ(pixel(plot, x, 9), 0xFF408030u) << x;
        EXPECT_EQ(pixel(plot, x, 10), 0xFF408030u) << x;
    }
    EXPECT_EQ(pixel(plot, 59, 9), background()) << "the last column lies past the segment's end";
    EXPECT_EQ(item->responseCount(), 0);
}

TEST_F(CurveRenderersTest, PeqWithoutValuesOrScaleDrawsTheGridAlone)
{
    PeqCurveRenderer grid(&theme, nullptr, nullptr, &pool);
    paint(grid, Size {60, 40});
    const std::vector<uint32_t> gridOnly(grid.canvas(), grid.canvas() + 2400);
    for (PeqCurveItem::Scale scale : {PeqCurveItem::Scale {.pointCount = 8, .range = 0},
                                      PeqCurveItem::Scale {.pointCount = 8, .range = -3},
                                      PeqCurveItem::Scale {.pointCount = 0, .unipolar = true, .range = 1}}) {
        auto item = peqItem(scale);
        item->setPoint(0, 5.0f, false, false);
        PeqCurveRenderer plot(&theme, nullptr, item.get(), &pool);
        paint(plot, Size {60, 40});
        EXPECT_TRUE(std::equal(gridOnly.begin(), gridOnly.end(), plot.canvas()))
            << scale.pointCount << " " << scale.range;
        EXPECT_EQ(PeqCurveRenderer::valueToY(40.0f, 5.0f, *item), scale.range <= 0 ? 39.0f : 0.0f);
    }
}

TEST_F(CurveRenderersTest, PeqGoldenPictureWithAnEqualiserResponse)
{
    EqResponseCurve curve;
    curve.ownBands.on = 1;
    curve.ownBands.gainDb[0] = 9.0f;
    curve.ownBands.frequencyHz[0] = 120.0f;
    curve.ownBands.gainDb[1] = -6.0f;
    curve.ownBands.frequencyHz[1] = 3000.0f;
    curve.ownBands.q[1] = 2.0f;
    EqCurveSource source(&curve);
    auto item = peqItem(PeqCurveItem::Scale {.pointCount = 16, .range = 12}, &source);
    for (int i = 0; i < 16; ++i)
        item->setPoint(i, 8.0f * std::sin(0.5f * static_cast<float>(i)), false, false);
    PeqCurveRenderer plot(&theme, nullptr, item.get(), &pool);
    paint(plot, Size {160, 80});
    EXPECT_EQ(item->responseCount(), 2048);
    EXPECT_GT(count(plot, 0xFF00FFFFu), 0u) << "fully covered cells of the response are opaque cyan";
    // The coverage buffer is left holding the last curve's layer: the response's cells coloured
    // in place, the fully covered ones opaque cyan like the canvas pixels they were laid over.
    const auto* layer = reinterpret_cast<const uint32_t*>(plot.coverage());
    ASSERT_NE(layer, nullptr);
    const uint32_t* pixels = plot.canvas();
    EXPECT_EQ(std::count(layer, layer + 160 * 80, 0xFF00FFFFu), std::count(pixels, pixels + 160 * 80, 0xFF00FFFFu));
    EXPECT_EQ(fingerprint(plot, "peq-curve"), 5211089446863614690ull);
    paint(plot, Size {160, 80});
    EXPECT_EQ(fingerprint(plot, "peq-curve"), 5211089446863614690ull);
}

TEST_F(CurveRenderersTest, MultibandGridOnlyForThisEditionsItem)
{
    MultibandCurveItem item(&host, data.get(), 2, ItemLabels("Bands|"));
    MultibandCurveRenderer plot(&theme, nullptr, &item, &pool);
    paint(plot, Size {4, 96});
    std::map<int, int> expected;
    for (int i = 1; i <= 47; ++i)
        expected[2 * i] = i == 6 ? 121 : (i % 6 == 0 ? 122 : 123);
    EXPECT_EQ(gridRows(plot, 3), expected);
}

TEST_F(CurveRenderersTest, MultibandBandColours)
{
    const struct {
        int32_t band;
        bool flagged, dim, bright;
        uint32_t colour;
    } cases[] = {
        {0, false, false, false, 0x00FFFF}, {1, false, false, false, 0xFF00FF}, {2, false, false, false, 0xFFFF00},
        {0, false, false, true, 0xFF0000},  {1, false, false, true, 0x00FF00},  {2, false, false, true, 0x0000FF},
        {0, false, true, false, 0x006060},  {1, false, true, false, 0x600060},  {2, false, true, false, 0x606000},
        {4, true, true, false, 0xFFFFFF},   {4, true, false, true, 0x000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MultibandCurveRenderer::bandColour(c.band, c.flagged, c.dim, c.bright), c.colour) << c.band;
}

TEST_F(CurveRenderersTest, MultibandBandsAtTheReferenceAndAt24DbDown)
{
    MultibandCurveItem item(&host, data.get(), 2, ItemLabels("Bands|"));
    std::vector<MultibandCurveItem::Band> bands(2);
    bands[0].seriesA.assign(9, 0.5f);
    bands[1].seriesA.assign(9, 0.5f * std::pow(10.0f, -24.0f / 20.0f));
    bands[0].flag = 1;
    bands[1].flag = 1;
    // Missing band series are left out, never read.
    bands.push_back(MultibandCurveItem::Band {});
    item.setBands(bands, MultibandCurveItem::Analysis {.countD = 16, .sampleRate = 48000.0f, .levelB = 0.5f});
    MultibandCurveRenderer plot(&theme, nullptr, &item, &pool);
    paint(plot, Size {120, 96});
    for (int x : {0, 60, 118}) {
        EXPECT_EQ(pixel(plot, x, 0) & 0x00FFFFFFu, 0x00FFFFFFu) << "the reference lies on the top row, x " << x;
        EXPECT_EQ(pixel(plot, x, 48) & 0x00FFFFFFu, 0x00FFFFFFu) << "-24 dB at half the height, x " << x;
    }
    EXPECT_EQ(fingerprint(plot, "multiband-curve"), 5338052725712085848ull);
    // Every band starts from a zeroed coverage: the next frame draws the same picture.
    paint(plot, Size {120, 96});
    EXPECT_EQ(fingerprint(plot, "multiband-curve"), 5338052725712085848ull);
}

// The drawing exists in a baseline build and one for processors with AVX2 and FMA; both give the
// same picture of bands of every colour rule, over both passes, with steep and flat segments.
TEST_F(CurveRenderersTest, MultibandBothBuildsDrawTheSamePicture)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "the wide build does not run on this processor";
    MultibandCurveItem item(&host, data.get(), 2, ItemLabels("Bands|"));
    std::vector<MultibandCurveItem::Band> bands(4);
    for (size_t j = 0; j < bands.size(); ++j) {
        for (int i = 0; i <= 32; ++i) {
            bands[j].seriesA.push_back(0.5f * std::pow(10.0f, -static_cast<float>((i * 7 + 11 * j) % 50) / 20.0f));
            bands[j].seriesB.push_back(i % 3 == 0 ? 1.0f : 0.3f + 0.01f * static_cast<float>(i));
        }
        bands[j].flag = j == 3 ? 1 : 0;
    }
    item.setBands(bands, MultibandCurveItem::Analysis {.countD = 64, .sampleRate = 48000.0f, .levelB = 0.5f,
                                                       .twoPasses = true, .dimUnflaggedBands = true});
    MultibandCurveRenderer plot(&theme, nullptr, &item, &pool);
    paint(plot, Size {157, 93});
    const size_t n = 157u * 93u;
    plot.renderAs(ProcessorBuild::Build::Baseline);
    const std::vector<uint32_t> baseline(plot.canvas(), plot.canvas() + n);
    plot.renderAs(ProcessorBuild::Build::Wide);
    const std::vector<uint32_t> wide(plot.canvas(), plot.canvas() + n);
    EXPECT_NE(std::count(baseline.begin(), baseline.end(), background()), static_cast<std::ptrdiff_t>(n))
        << "the bands are drawn";
    EXPECT_EQ(baseline, wide);
}

// Each band's coverage is coloured in place: after the render the coverage buffer holds the last
// band's premultiplied layer (opaque white on the band's cells, transparent elsewhere), the one
// that was laid over the whole canvas.
TEST_F(CurveRenderersTest, MultibandBandsAreColouredInTheCoverageAndLaidOverTheWholeCanvas)
{
    MultibandCurveItem item(&host, data.get(), 2, ItemLabels("Bands|"));
    std::vector<MultibandCurveItem::Band> bands(2);
    bands[0].seriesA.assign(9, 0.5f);
    bands[1].seriesA.assign(9, 0.5f * std::pow(10.0f, -24.0f / 20.0f));
    bands[0].flag = 1;
    bands[1].flag = 1;
    item.setBands(bands, MultibandCurveItem::Analysis {.countD = 16, .sampleRate = 48000.0f, .levelB = 0.5f});
    MultibandCurveRenderer plot(&theme, nullptr, &item, &pool);
    paint(plot, Size {120, 96});
    const auto* layer = reinterpret_cast<const uint32_t*>(plot.coverage());
    ASSERT_NE(layer, nullptr);
    for (int x : {0, 60, 118}) {
        EXPECT_EQ(layer[48 * 120 + x], scaleArgbAlpha(0x00FFFFFFu, 255)) << "the last band's line, x " << x;
        EXPECT_EQ(layer[0 * 120 + x], 0u) << "the first band is not in the last band's layer, x " << x;
        EXPECT_EQ(layer[90 * 120 + x], 0u) << "off the line, x " << x;
        EXPECT_EQ(pixel(plot, x, 0) & 0x00FFFFFFu, 0x00FFFFFFu) << x;
    }
    EXPECT_EQ(plot.coverageView().pixels, nullptr) << "the view closes with the colouring";
}

// The buffer goes over the whole canvas at the origin, source over: a transparent pixel leaves
// the canvas, an opaque one replaces it, a half-transparent one mixes; no canvas, no buffer or no
// area writes nothing.
TEST(MultibandCurveRendererComposite, TheBufferIsLaidOverTheWholeCanvasAtTheOrigin)
{
    std::vector<uint32_t> canvas(3 * 2, 0xFF204060u);
    const std::vector<uint32_t> buffer {0u, 0xFF000000u, 0xFFFFFFFFu, scaleArgbAlpha(0x00FFFFFFu, 128), 0u, 0u};
    MultibandCurveRenderer::compositeBufferOverCanvas(canvas.data(), buffer.data(), Size {3, 2});
    EXPECT_EQ(canvas[0], 0xFF204060u);
    EXPECT_EQ(canvas[1], 0xFF000000u);
    EXPECT_EQ(canvas[2], 0xFFFFFFFFu);
    EXPECT_NE(canvas[3], 0xFF204060u);
    EXPECT_NE(canvas[3], 0xFFFFFFFFu);
    EXPECT_EQ(canvas[4], 0xFF204060u);
    EXPECT_EQ(canvas[5], 0xFF204060u);
    std::vector<uint32_t> untouched(6, 0xFF204060u);
    MultibandCurveRenderer::compositeBufferOverCanvas(untouched.data(), nullptr, Size {3, 2});
    MultibandCurveRenderer::compositeBufferOverCanvas(untouched.data(), buffer.data(), Size {0, 2});
    MultibandCurveRenderer::compositeBufferOverCanvas(nullptr, buffer.data(), Size {3, 2});
    EXPECT_EQ(untouched, std::vector<uint32_t>(6, 0xFF204060u));
}

// Fewer than two analysis values: each band is one level line across the whole width, at the
// level of its first value.
TEST_F(CurveRenderersTest, MultibandBandOfOneValueIsALineAcrossTheWidth)
{
    const struct {
        int32_t countD;
        float value;
        int32_t row;
    } cases[] = {{1, 0.5f, 0}, {0, 0.5f, 0}, {1, 0.5f * std::pow(10.0f, -24.0f / 20.0f), 48}};
    for (const auto& c : cases) {
        MultibandCurveItem item(&host, data.get(), 2, ItemLabels("Bands|"));
        std::vector<MultibandCurveItem::Band> bands(1);
        bands[0].seriesA.assign(1, c.value);
        bands[0].flag = 1;
        item.setBands(bands, MultibandCurveItem::Analysis {.countD = c.countD, .sampleRate = 48000.0f, .levelB = 0.5f});
        MultibandCurveRenderer plot(&theme, nullptr, &item, &pool);
        paint(plot, Size {120, 96});
        for (int x : {0, 60, 118})
            EXPECT_EQ(pixel(plot, x, c.row) & 0x00FFFFFFu, 0x00FFFFFFu) << "countD " << c.countD << ", x " << x;
    }
}

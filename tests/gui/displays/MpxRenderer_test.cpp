// The composite-signal display: level rows of the spectrum, the quarter-column envelope, the
// graded bands, the glow fill with persistence, the grid rows and the render pass as a whole.

#include "gui/displays/MpxRenderer.h"
#include "gui/displays/PersistenceDecayTable.h"
#include "params/MpxItem.h"
#include "platform/AlignedAlloc.h"
#include "platform/RealFft.h"
#include "tests/gui/displays/MpxGolden.h"
#include "tests/gui/displays/ScopeFixtures.h"
#include "tests/params/TestCaptureRing.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <set>

namespace {

using RowSpan = MpxRenderer::RowSpan;

class MpxTest : public ScopeFixture {
protected:
    float rowOf(float s0, float s1, float s2, float rowScale)
    {
        const float s[3] = {s0, s1, s2};
        return MpxRenderer::rowPosition(s, 0, surface, rowScale);
    }
};

// A band plane of width w and height h, every byte preset so that untouched bytes show.
struct Plane {
    int32_t width, height;
    std::vector<uint8_t> bytes;
    Plane(int32_t w, int32_t h, uint8_t fill = 0)
        : width(w), height(h), bytes(static_cast<size_t>(w + 5) * static_cast<size_t>(h + 1), fill)
    {
    }
    uint8_t& at(int32_t x, int32_t r) { return bytes[static_cast<size_t>(r) * static_cast<size_t>(width + 5) + x]; }
};

} // namespace

TEST_F(MpxTest, RowPositionFollowsTheLevelScale)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float s0, s1, s2, expected;
    };
    // Height 101 (100 rows of scale).
    const Case tall[] = {
        {0, 0, 0, 174.37268f},
        {0, 110000000.0f, 110000000.0f, 0.0f},
        {0, 2200000.0f, 0, 44.454178f},
        {0, 22000.0f, 0, 89.90763f},
        {1000, 1000, 1000, 138.01477f},
        // A smoothed value above 2^32 counts as silence; exactly 2^32 is full scale.
        {10000000000.0f, 0, 0, 174.37268f},
        {8589934592.0f, 0, 0, 0.0f},
        {nan, 0, 0, 174.37268f},
        {-5000.0f, 0, 0, 174.37268f},
    };
    for (const Case& c : tall)
        EXPECT_NEAR(rowOf(c.s0, c.s1, c.s2, 100.0f), c.expected, 2e-4f) << c.s0 << " " << c.s1 << " " << c.s2;

    // Height 91, by smoothed value (half the three-value sum).
    const std::pair<float, float> ninety[] = {
        {1.1e8f, 0.0f}, {3.4785e7f, 10.000f}, {1.1e7f, 20.001f}, {1.1e6f, 40.009f},
        {1.1e5f, 60.021f}, {5739.0f, 90.001f}, {1000.0f, 130.780f}, {11.0f, 156.935f},
    };
    for (const auto& [value, row] : ninety)
        EXPECT_NEAR(rowOf(0.0f, 2.0f * value, 0.0f, 90.0f), row, 2e-3f) << value;

    // A height of 1 puts everything on row 0.
    EXPECT_EQ(rowOf(0, 1000, 0, 0.0f), 0.0f);
}

TEST_F(MpxTest, VerticalScaleIsNinetyDecibelsOfValueAndFortyFiveOfItsSquareRoot)
{
    const float rows = 900.0f;
    // A factor of sqrt(10) in the smoothed value is one ninth of the height (10 dB of value,
    // 5 dB of amplitude).
    const float full = 1.1e8f;
    for (int k = 1; k <= 4; ++k) {
        const float value = full / std::pow(std::sqrt(10.0f), static_cast<float>(k));
        EXPECT_NEAR(rowOf(0, 2.0f * value, 0, rows), k * rows / 9.0f, 0.1f) << k;
    }
    // 45 dB of value below full scale sits near half the height.
    EXPECT_NEAR(rowOf(0, 2.0f * full * std::pow(10.0f, -45.0f / 20.0f), 0, rows), 0.5003f * rows, 0.05f);
    // The last row is reached at an amplitude of 0.0072231 (-42.83 dB), not at -45 dB: below the
    // first table step the curve runs straight toward the floor.
    const float amplitude = 0.0072231f;
    EXPECT_NEAR(20.0f * std::log10(amplitude), -42.83f, 0.005f);
    EXPECT_NEAR(rowOf(0, 2.0f * amplitude * amplitude * full, 0, 100.0f), 100.0f, 0.01f);
    EXPECT_GT(rowOf(0, 2.0f * std::pow(10.0f, -45.0f / 10.0f) * full, 0, 100.0f), 100.5f);
}

TEST_F(MpxTest, EnvelopeQuarterColumnsReadTheirPositionRanges)
{
    // Distinct magnitudes, so every position has a row of its own.
    std::vector<float> spectrum(64, 0.0f);
    for (size_t i = 1; i < 40; ++i)
        spectrum[i] = 3.0e3f * static_cast<float>(i * i);
    const int32_t height = 101;
    auto rowAt = [&](int32_t w) { return MpxRenderer::rowPosition(spectrum.data(), w, surface, 100.0f); };
    struct Case {
        int32_t width, points;
        std::vector<std::pair<int32_t, int32_t>> ranges;
    };
    const Case cases[] = {
        {4, 10, {{0, 1}, {1, 1}, {1, 2}, {2, 3}, {3, 3}, {3, 4}, {4, 4}, {4, 5}, {5, 6}, {6, 6}, {6, 7}, {7, 8},
                 {8, 8}, {8, 9}, {9, 9}, {9, 10}}},
        {4, 1, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1},
                {1, 1}, {1, 1}, {1, 1}, {1, 1}}},
        {1, 8, {{0, 2}, {2, 4}, {4, 6}, {6, 8}}},
        {2, 8, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}}},
        {4, 2, {{0, 0}, {0, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 2},
                {2, 2}, {2, 2}, {2, 2}, {2, 2}}},
    };
    for (const Case& c : cases) {
        std::vector<RowSpan> spans(4 * static_cast<size_t>(c.width) + 8, RowSpan {-5.0f, 5.0f});
        const float xScale = static_cast<float>(c.width) / static_cast<float>(c.points);
        const int32_t columns = MpxRenderer::buildColumnEnvelope(spectrum.data(), c.points, xScale, height, surface,
                                                                 spans.data(), static_cast<int32_t>(spans.size()));
        ASSERT_EQ(columns, c.width);
        // Entry e holds the union of quarter columns max(0, e - 3) .. e.
        const auto quarters = static_cast<int32_t>(c.ranges.size());
        for (int32_t e = 0; e < quarters; ++e) {
            float lo = 1e7f, hi = -1e7f;
            for (int32_t q = std::max(0, e - 3); q <= e; ++q)
                for (int32_t w = c.ranges[static_cast<size_t>(q)].first; w <= c.ranges[static_cast<size_t>(q)].second;
                     ++w) {
                    lo = std::min(lo, rowAt(w));
                    hi = std::max(hi, rowAt(w));
                }
            EXPECT_EQ(spans[static_cast<size_t>(e)].low, lo) << c.width << "x" << c.points << " entry " << e;
            EXPECT_EQ(spans[static_cast<size_t>(e)].high, hi) << c.width << "x" << c.points << " entry " << e;
        }
    }
}

TEST_F(MpxTest, EnvelopeOfNoColumnsOnlyEmptiesTheFirstEntries)
{
    std::vector<float> spectrum(8, 0.0f);
    std::vector<RowSpan> spans(8, RowSpan {1.0f, 2.0f});
    EXPECT_EQ(MpxRenderer::buildColumnEnvelope(spectrum.data(), 4, 0.0f, 10, surface, spans.data(), 8), 0);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(spans[static_cast<size_t>(k)].low, 1e7f);
    EXPECT_EQ(spans[5].low, 1.0f);
    // Too short a span array builds nothing rather than writing past it.
    EXPECT_EQ(MpxRenderer::buildColumnEnvelope(spectrum.data(), 4, 1.0f, 10, surface, spans.data(), 8), 0);
}

TEST(MpxBands, ColumnRunsGradeRowsByTheSpansThatReachThem)
{
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        int32_t height;
        RowSpan spans[4];
        std::vector<std::pair<int32_t, uint8_t>> rows; // row and expected byte, for the written rows
    };
    auto fill = [](std::initializer_list<std::tuple<int32_t, int32_t, uint8_t>> runs) {
        std::vector<std::pair<int32_t, uint8_t>> out;
        for (auto [from, to, v] : runs)
            for (int32_t r = from; r <= to; ++r)
                out.emplace_back(r, v);
        return out;
    };
    const Case cases[] = {
        {"fractional", 21, {{2.9f, 9.9f}, {3.0f, 10.0f}, {3.7f, 12.5f}, {5.2f, 20.0f}},
         fill({{2, 2, 52}, {3, 4, 156}, {5, 9, 207}, {10, 10, 156}, {11, 12, 104}, {13, 20, 52}})},
        {"unpaired", 31, {{0, 5}, {4, 30}, {1, 6}, {2, 7}},
         fill({{0, 0, 52}, {1, 1, 104}, {2, 3, 156}, {4, 5, 207}, {6, 6, 156}, {7, 7, 104}, {8, 30, 52}})},
        {"staggered", 40, {{0, 20}, {5, 25}, {10, 30}, {15, 35}},
         fill({{0, 4, 52}, {5, 9, 104}, {10, 14, 156}, {15, 20, 207}, {21, 25, 156}, {26, 30, 104}, {31, 35, 52}})},
        {"shared tops", 31, {{10, 20}, {12, 20}, {12, 20}, {12, 30}}, fill({{10, 11, 52}, {12, 20, 207}, {21, 30, 52}})},
        {"empty outer runs", 13, {{2, 7}, {2, 7}, {5, 9}, {7, 12}},
         fill({{2, 4, 104}, {5, 6, 156}, {7, 7, 207}, {8, 9, 104}, {10, 12, 52}})},
        {"equal bounds", 10, {{2, 5}, {2, 5}, {2, 8}, {2, 8}}, fill({{2, 5, 207}, {6, 8, 104}})},
        {"identical", 20, {{3.5f, 9.9f}, {3.5f, 9.9f}, {3.5f, 9.9f}, {3.5f, 9.9f}}, fill({{3, 9, 207}})},
        {"beyond the last row", 12, {{11, 30}, {15, 40}, {11.5f, 12}, {20, 21}}, fill({{11, 11, 207}})},
        {"above the top", 12, {{-3, 0.9f}, {-0.5f, 0.2f}, {0, 0}, {-7, -1}}, fill({{0, 0, 207}})},
        {"whole height", 11, {{-3, 500}, {-3, 500}, {-3, 500}, {-3, 500}}, fill({{0, 10, 207}})},
        {"one row", 1, {{0, 5}, {2, 9}, {0, 0}, {-1, 3}}, fill({{0, 0, 207}})},
        {"no rows", 0, {{0, 5}, {2, 9}, {0, 0}, {-1, 3}}, fill({{0, 0, 207}})},
        // Every position of the last row or more that the 32-bit range holds gives the last row;
        // past the range, below it, or not a number, a position gives row 0.
        {"past the integer range", 10, {{3e9f, 3e9f}, {3e9f, 3e9f}, {3e9f, 3e9f}, {3e9f, 3e9f}},
         fill({{0, 0, 207}})},
        {"at the range's end", 10,
         {{2147483648.0f, 2147483648.0f}, {2147483648.0f, 2147483648.0f}, {2147483648.0f, 2147483648.0f},
          {2147483648.0f, 2147483648.0f}},
         fill({{0, 0, 207}})},
        {"just inside the range", 10, {{0, 2147483520.0f}, {0, 2147483520.0f}, {0, 2147483520.0f}, {0, 2147483520.0f}},
         fill({{0, 9, 207}})},
        {"across the integer range", 10, {{-3e9f, 3e9f}, {-3e9f, 3e9f}, {-3e9f, 3e9f}, {-3e9f, 3e9f}},
         fill({{0, 0, 207}})},
        // Highs on row 0 below lows further down: the fourth run is empty and the others paint
        // their own rows, none past the plane.
        {"highs past the range below the lows", 10, {{3, 3e9f}, {4, kNan}, {4, 6}, {8, 9}},
         fill({{1, 6, 104}, {7, 9, 52}})},
        {"before the integer range", 10, {{-3e9f, -3e9f}, {-3e9f, -3e9f}, {-3e9f, -3e9f}, {-3e9f, -3e9f}},
         fill({{0, 0, 207}})},
        {"not a number", 10, {{kNan, kNan}, {kNan, kNan}, {kNan, kNan}, {kNan, kNan}}, fill({{0, 0, 207}})},
    };
    for (const Case& c : cases) {
        // Two columns: the same spans in column 1, in the reverse order (the order does not matter).
        Plane band(2, c.height, 0x11);
        RowSpan spans[8];
        for (int k = 0; k < 4; ++k) {
            spans[k] = c.spans[k];
            spans[7 - k] = c.spans[k];
        }
        MpxRenderer::paintBandImage(2, c.height, 2, spans, band.bytes.data());
        for (int32_t column = 0; column < 2; ++column) {
            std::vector<uint8_t> expected(static_cast<size_t>(c.height) + 1, 0x11);
            for (auto [r, v] : c.rows)
                expected[static_cast<size_t>(r)] = v;
            for (int32_t r = 0; r <= c.height; ++r)
                EXPECT_EQ(band.at(column, r), expected[static_cast<size_t>(r)])
                    << c.name << " column " << column << " row " << r;
        }
        for (int32_t r = 0; r <= c.height; ++r)
            for (int32_t x = 2; x < 7; ++x)
                EXPECT_EQ(band.at(x, r), 0x11) << c.name << ": spare byte written";
    }
}

TEST(MpxBands, NoColumnsOrANegativeHeightPaintNothing)
{
    Plane band(3, 5, 0x22);
    const RowSpan spans[4] = {{0, 4}, {0, 4}, {0, 4}, {0, 4}};
    MpxRenderer::paintBandImage(3, 5, 0, spans, band.bytes.data());
    EXPECT_TRUE(std::all_of(band.bytes.begin(), band.bytes.end(), [](uint8_t b) { return b == 0x22; }));
    // A plane of a negative height has no row 0 to write.
    MpxRenderer::paintBandImage(3, -1, 1, spans, band.bytes.data());
    EXPECT_TRUE(std::all_of(band.bytes.begin(), band.bytes.end(), [](uint8_t b) { return b == 0x22; }));
}

TEST(MpxPlanes, ClearingEmptiesOnlyThePictureAreaOfBothPlanes)
{
    const std::pair<int32_t, int32_t> sizes[] = {{3, 2}, {1, 1}, {0, 2}, {3, 0}};
    for (const auto& [w, h] : sizes) {
        Plane persistence(w, h, 0x33), intensity(w, h, 0x44);
        MpxRenderer::clearPlanes(w, h, persistence.bytes.data(), intensity.bytes.data());
        for (int32_t r = 0; r <= h; ++r)
            for (int32_t x = 0; x < w + 5; ++x) {
                const bool picture = r < h && x < w;
                EXPECT_EQ(persistence.at(x, r), picture ? 0 : 0x33) << w << "x" << h << ": " << x << "," << r;
                EXPECT_EQ(intensity.at(x, r), picture ? 0 : 0x44) << w << "x" << h << ": " << x << "," << r;
            }
    }
    // A canvas without columns (before the first resize the planes do not exist) clears nothing
    // and touches no plane, whatever its height.
    MpxRenderer::clearPlanes(0, 4, nullptr, nullptr);
}

TEST(MpxPersistence, DecayTableMatchesItsRangesAndFadesWithinThirtyEightPasses)
{
    // The table by ranges: indices from..to fall by d (or to a fixed level).
    struct Range {
        int from, to, drop, level;
    };
    const Range ranges[] = {
        {0, 1, -1, 0}, {2, 20, 1, 0}, {21, 34, 2, 0}, {35, 47, 3, 0}, {48, 53, 4, 0}, {54, 58, 5, 0},
        {59, 62, 6, 0}, {63, 66, 7, 0}, {67, 70, 8, 0}, {71, 74, 9, 0}, {75, 76, 10, 0}, {77, 79, 11, 0},
        {80, 82, 12, 0}, {83, 84, 13, 0}, {85, 86, 14, 0}, {87, 88, 15, 0}, {89, 92, 16, 0}, {93, 95, 17, 0},
        {96, 98, 18, 0}, {99, 101, 19, 0}, {102, 104, 20, 0}, {105, 107, 21, 0}, {108, 110, 22, 0},
        {111, 113, 23, 0}, {114, 116, 24, 0}, {117, 119, 25, 0}, {120, 123, 26, 0}, {124, 126, 27, 0},
        {127, 128, 28, 0}, {129, 130, 29, 0}, {131, 133, 30, 0}, {134, 136, 31, 0}, {137, 138, 32, 0},
        {139, 140, 33, 0}, {141, 142, -1, 107}, {143, 144, -1, 108}, {145, 147, -1, 109}, {148, 150, -1, 110},
        {151, 154, -1, 111}, {155, 160, -1, 112}, {161, 164, -1, 113}, {165, 169, -1, 114}, {170, 174, -1, 115},
        {175, 179, -1, 116}, {180, 184, -1, 117}, {185, 190, -1, 118}, {191, 197, -1, 119}, {198, 254, -1, 120},
        {255, 255, -1, 0},
    };
    for (const Range& r : ranges)
        for (int i = r.from; i <= r.to; ++i)
            EXPECT_EQ(persistenceDecayTable[i], r.drop >= 0 ? i - r.drop : r.level) << i;

    const int trail[] = {207, 120, 94, 77, 66, 59, 53, 49, 45, 42, 39, 36, 33, 31, 29, 27, 25, 23, 21, 19, 18, 17};
    for (size_t k = 0; k + 1 < std::size(trail); ++k)
        EXPECT_EQ(persistenceDecayTable[trail[k]], trail[k + 1]);
    // Passes until a level shown once is gone (the pass that showed it counted).
    auto passesToZero = [](int level) {
        int passes = 0;
        for (; level != 0; ++passes)
            level = persistenceDecayTable[level];
        return passes;
    };
    EXPECT_EQ(passesToZero(207), 38);
    EXPECT_EQ(passesToZero(156), 38);
    EXPECT_EQ(passesToZero(78), 35);
    EXPECT_EQ(passesToZero(52), 32);
}

TEST_F(MpxTest, ColourPersistenceFillsEachColumnDownFromItsHighestLevel)
{
    const DrawingTables& t = tables();
    auto pixel = [&](uint8_t band, uint8_t glow) { return argbOf((t.paletteAComplement[band] + t.paletteAFade[glow]) | 0xFF000000u); };
    // Band colours over their glow levels.
    EXPECT_EQ(pixel(52, 78), (Argb {255, 64, 79, 96}));
    EXPECT_EQ(pixel(104, 156), (Argb {255, 170, 170, 192}));
    EXPECT_EQ(pixel(156, 207), (Argb {255, 146, 229, 255}));
    EXPECT_EQ(pixel(0, 156), (Argb {255, 46, 153, 192}));
    EXPECT_EQ(pixel(200, 207), (Argb {255, 247, 232, 255}));
    EXPECT_EQ(pixel(0, 120), (Argb {255, 17, 112, 148}));

    for (bool persistent : {true, false}) {
        MpxItem item(&host, data.get(), 1, 1024, 20000, persistent);
        const int32_t w = 3, h = 8;
        Plane glow(w, h), band(w, h);
        std::vector<uint32_t> pixels(static_cast<size_t>(w * h), 0);
        band.at(0, 3) = 207; // one hit
        band.at(1, 2) = 207; // a hit above a weaker one
        band.at(1, 5) = 52;
        glow.at(2, 0) = 120; // a stored glow above its band
        band.at(2, 0) = 52;
        const bool kept =
            MpxRenderer::colourPersistence(w, h, band.bytes.data(), glow.bytes.data(), pixels.data(), item, surface);
        EXPECT_EQ(kept, persistent);
        EXPECT_EQ(glow.at(0, h - 1), 207) << "the last row keeps this frame's level for its own step";
        MpxRenderer::retireLastRow(w, h, glow.bytes.data(), kept);
        auto at = [&](int32_t x, int32_t y) { return argbOf(pixels[static_cast<size_t>(y * w + x)]); };
        for (int32_t y = 0; y < 3; ++y)
            EXPECT_EQ(at(0, y), (Argb {255, 0, 0, 0})) << y;
        EXPECT_EQ(at(0, 3), (Argb {255, 255, 232, 255}));
        for (int32_t y = 4; y < h; ++y)
            EXPECT_EQ(at(0, y), (Argb {255, 0, 210, 255})) << y;
        EXPECT_EQ(at(1, 5), argbOf((t.paletteAComplement[52] + t.paletteAFade[207]) | 0xFF000000u));
        EXPECT_EQ(at(2, 0), argbOf((t.paletteAComplement[52] + t.paletteAFade[120]) | 0xFF000000u));
        for (int32_t y = 0; y < h; ++y) {
            EXPECT_EQ(glow.at(0, y), persistent && y >= 3 ? 120 : 0) << y;
            EXPECT_EQ(glow.at(2, y), persistent ? 94 : 0) << y;
            for (int32_t x = 0; x < w; ++x)
                EXPECT_EQ(band.at(x, y), 0) << x << "," << y;
        }
        if (!persistent)
            continue;
        // The next pass without hits shows the faded glow and fades it again.
        MpxRenderer::colourPersistence(w, h, band.bytes.data(), glow.bytes.data(), pixels.data(), item, surface);
        MpxRenderer::retireLastRow(w, h, glow.bytes.data(), true);
        for (int32_t y = 3; y < h; ++y) {
            EXPECT_EQ(at(0, y), (Argb {255, 17, 112, 148})) << y;
            EXPECT_EQ(glow.at(0, y), 94) << y;
        }
    }
}

TEST_F(MpxTest, ColourPersistenceCarriesTheGlowBeforeFadingTheRowAbove)
{
    MpxItem item(&host, data.get(), 1, 1024, 20000, true);
    Plane glow(1, 2), band(1, 2);
    std::vector<uint32_t> pixels(2, 0);
    glow.at(0, 0) = 100;
    MpxRenderer::retireLastRow(1, 2, glow.bytes.data(),
                               MpxRenderer::colourPersistence(1, 2, band.bytes.data(), glow.bytes.data(), pixels.data(),
                                                              item, surface));
    const uint32_t expected = tables().paletteAFade[100] | 0xFF000000u;
    EXPECT_EQ(pixels[0], expected);
    EXPECT_EQ(pixels[1], expected);
    EXPECT_EQ(glow.at(0, 0), 81);
    EXPECT_EQ(glow.at(0, 1), 81);

    // One row: coloured, keeping this frame's levels, then faded in place by the last row's own
    // step; spare bytes untouched.
    Plane single(2, 1, 0);
    Plane singleBand(2, 1, 0);
    single.at(0, 0) = 207;
    single.at(2, 0) = 0x77;
    std::vector<uint32_t> row(2, 0);
    ASSERT_TRUE(
        MpxRenderer::colourPersistence(2, 1, singleBand.bytes.data(), single.bytes.data(), row.data(), item, surface));
    EXPECT_EQ(single.at(0, 0), 207);
    MpxRenderer::retireLastRow(2, 1, single.bytes.data(), true);
    EXPECT_EQ(single.at(0, 0), 120);
    EXPECT_EQ(single.at(2, 0), 0x77);
    // Without columns or rows the step touches nothing.
    MpxRenderer::retireLastRow(0, 1, single.bytes.data(), true);
    MpxRenderer::retireLastRow(2, 0, single.bytes.data(), true);
    EXPECT_EQ(single.at(0, 0), 120);
}

TEST(MpxGrid, RowsLieAtNinthsOfTheHeight)
{
    const std::pair<int32_t, std::set<int32_t>> cases[] = {
        {1, {0}},
        {2, {0, 1}},
        {10, {1, 2, 3, 4, 5, 6, 7, 8}},
        {100, {11, 22, 33, 44, 55, 66, 77, 88}},
        {101, {11, 22, 33, 44, 56, 67, 78, 89}},
        {128, {14, 28, 42, 56, 71, 85, 99, 113}},
        {256, {28, 57, 85, 113, 142, 170, 198, 227}},
    };
    for (const auto& [height, rows] : cases) {
        const int32_t width = 3;
        std::vector<uint32_t> pixels(static_cast<size_t>(width * height), 0);
        MpxRenderer::drawGridLines(width, height, pixels.data());
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                EXPECT_EQ(pixels[static_cast<size_t>(y * width + x)], rows.count(y) != 0 ? 0xFF404040u : 0u)
                    << height << ": " << x << "," << y;
    }
    const std::pair<Argb, Argb> lifts[] = {
        {{255, 63, 200, 10}, {255, 64, 200, 64}},
        {{0, 16, 32, 48}, {255, 64, 64, 64}},
        {{128, 255, 128, 0}, {255, 255, 128, 64}},
        {{255, 128, 128, 128}, {255, 128, 128, 128}},
    };
    for (const auto& [in, out] : lifts) {
        uint32_t one = wordOf(in);
        MpxRenderer::drawGridLines(1, 1, &one);
        EXPECT_EQ(argbOf(one), out);
    }
}

namespace {

// A composite-signal item over a recorded series: a 1 kHz-spaced comb of three tones of falling
// level at 48 kHz, plus a constant, in a ring of 8192 samples. The transform set-ups are the
// process-wide ones the program makes at start.
class MpxRenderTest : public MpxTest {
protected:
    void SetUp() override { ASSERT_TRUE(RealFft::acquireTables().ok()); }
    void TearDown() override { RealFft::releaseTables(); }

    static constexpr int32_t kRing = 8192;
    std::vector<float> ring = std::vector<float>(kRing);
    int32_t written = kRing;

    MpxRenderTest()
    {
        constexpr double kPi = 3.14159265358979323846;
        for (int32_t i = 0; i < kRing; ++i) {
            const double t = i / 48000.0;
            ring[static_cast<size_t>(i)] = static_cast<float>(20000.0 * std::sin(2 * kPi * 3000.0 * t)
                                                              + 2000.0 * std::sin(2 * kPi * 9000.0 * t)
                                                              + 200.0 * std::sin(2 * kPi * 15000.0 * t) + 50.0);
        }
    }
    // The capture ring the items read: the series as it stands, with the view at written.
    TestCaptureRing capture {std::vector<float>(kRing, 0.0f), 48000.0f};
    void sync()
    {
        capture.load(ring);
        capture.viewAt(written);
    }
    // One frame after a window of new samples: the item's tick, the renderer's prepare and a
    // draw. The series repeats every 16 samples, so the window read keeps its phase.
    static constexpr int32_t kFrameAdvance = 1025;
    bool frame(MpxItem& item, MpxRenderer& plot)
    {
        written += kFrameAdvance;
        sync();
        item.tick(0.0f);
        const bool due = plot.invalidate();
        plot.drawAt(surface, Point {0, 0}, 0);
        return due;
    }
};

} // namespace

TEST_F(MpxRenderTest, PassDrawsTheSpectrumPixelExact)
{
    for (bool persistent : {false, true}) {
        sync();
        MpxItem item(&host, data.get(), 1, 1024, 24000, persistent, &capture);
        MpxRenderer plot(&theme, &item, &pool);
        plot.resize(Size {24, 16});
        EXPECT_TRUE(frame(item, plot));
        // The pass stored the points it showed.
        EXPECT_EQ(item.plotSource(0).sampleCount, 512);
        if (!persistent) {
            expectGolden("kMpxFresh", plot.canvas(), 24, 16, kMpxFresh, std::size(kMpxFresh));
            continue;
        }
        // A second pass on a silent series: the first picture faded once.
        std::fill(ring.begin(), ring.end(), 0.0f);
        EXPECT_TRUE(frame(item, plot));
        expectGolden("kMpxFaded", plot.canvas(), 24, 16, kMpxFaded, std::size(kMpxFaded));
    }
}

TEST_F(MpxRenderTest, FrameProtocolAndEarlyEnds)
{
    MpxItem item(&host, data.get(), 1, 1024, 24000, false);
    MpxRenderer plot(&theme, &item, &pool);
    plot.resize(Size {12, 6});
    // The first frame after a size change is due even without samples; the pass then draws
    // nothing (no capture) and leaves no count behind.
    EXPECT_TRUE(plot.invalidate());
    plot.drawAt(surface, Point {0, 0}, 0);
    EXPECT_EQ(plot.canvas()[0], background());
    EXPECT_FALSE(plot.invalidate());
    EXPECT_TRUE(plot.rendered());

    // An upper frequency of 0 shows no points: the count becomes 0 and nothing is drawn.
    sync();
    MpxItem silent(&host, data.get(), 2, 1024, 0, false, &capture);
    MpxRenderer quiet(&theme, &silent, &pool);
    quiet.resize(Size {12, 6});
    EXPECT_TRUE(frame(silent, quiet));
    EXPECT_EQ(silent.plotSource(0).sampleCount, 0);
    EXPECT_EQ(quiet.canvas()[0], background());
    EXPECT_FALSE(quiet.invalidate());
}

// The pass shows the item's position of the window's sample count, truncated, as its points and
// keeps that count; a count below 1 draws nothing. A position below the integer range is held to
// its end, and one that is not a number counts as 0.
TEST_F(MpxRenderTest, ThePointsShownAreTheTruncatedPositionOfTheWindowsCount)
{
    const struct {
        float scale;
        int32_t points;
    } cases[] = {{24000.0f, 512}, {12000.0f, 256}, {0.0f, 0}, {-100.0f, -1}, {-1.0e12f, INT32_MIN},
                 {std::nanf(""), 0}};
    for (const auto& c : cases) {
        sync();
        MpxItem item(&host, data.get(), 1, 1024, c.scale, false, &capture);
        MpxRenderer plot(&theme, &item, &pool);
        plot.resize(Size {12, 6});
        EXPECT_TRUE(frame(item, plot)) << c.scale;
        EXPECT_EQ(item.plotSource(0).sampleCount, c.points) << c.scale;
        EXPECT_EQ(plot.canvas()[5 * 12] != background(), c.points >= 1) << c.scale;
    }
}

TEST_F(MpxRenderTest, FailedScratchReservationKeepsPictureAndCount)
{
    sync();
    MpxItem item(&host, data.get(), 1, 1024, 24000, false, &capture);
    MpxRenderer plot(&theme, &item, &pool);
    plot.resize(Size {12, 6});
    ImageSurface fresh;
    fresh.resize(Size {16, 16});
    item.tick(0.0f);
    ASSERT_TRUE(plot.invalidate());
    fail_aligned_allocation_after(0);
    plot.drawAt(fresh, Point {0, 0}, 0);
    fail_aligned_allocation_after(-1);
    EXPECT_EQ(item.plotSource(0).sampleCount, 1024);
    EXPECT_EQ(plot.canvas()[0], background());
    // The next frame draws.
    plot.invalidate();
    plot.drawAt(fresh, Point {0, 0}, 0);
    EXPECT_EQ(item.plotSource(0).sampleCount, 512);
    EXPECT_NE(plot.canvas()[5 * 12], background());
}

TEST_F(MpxRenderTest, TheSpansAreTheWindowsAndAFailedGrowthLeavesThePass)
{
    sync();
    MpxItem item(&host, data.get(), 1, 1024, 24000, false, &capture);
    MpxRenderer plot(&theme, &item, &pool);
    plot.resize(Size {24, 16});
    EXPECT_TRUE(frame(item, plot));
    EXPECT_EQ(surface.spanCapacity(), 4 * 24 + 8);

    // Twice as wide: the window's span arrays must grow, and cannot. The pass is dropped (the
    // allocator's exception does not leave the renderer, which would end the program), and the
    // canvas keeps its picture.
    plot.resize(Size {48, 16});
    written += kFrameAdvance;
    sync();
    item.tick(0.0f);
    ASSERT_TRUE(plot.invalidate());
    testing::internal::CaptureStderr();
    fail_aligned_allocation_after(0);
    EXPECT_NO_THROW(plot.drawAt(surface, Point {0, 0}, 0));
    fail_aligned_allocation_after(-1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(surface.spanCapacity(), 4 * 24 + 8);
    for (int32_t i = 0; i < 48 * 16; ++i)
        ASSERT_EQ(plot.canvas()[i], background()) << i;
    // A later pass grows them and draws.
    EXPECT_TRUE(frame(item, plot));
    EXPECT_EQ(surface.spanCapacity(), 4 * 48 + 8);
    EXPECT_NE(plot.canvas()[15 * 48], background());
}

// The window ends the model's display delay before the newest sample as the delay is at the
// pass, not as it was at the last frame that renewed the slot's record.
TEST_F(MpxRenderTest, TheSpectrumIsReadAtTheModelsDelayOfThePass)
{
    // A series that does not repeat, so that every delay gives a window of its own.
    uint32_t noise = 12345;
    for (float& v : ring) {
        noise = noise * 1664525u + 1013904223u;
        v = static_cast<float>(static_cast<int32_t>(noise >> 8) - (1 << 23));
    }
    sync();
    MpxItem item(&host, data.get(), 1, 1024, 24000, false, &capture);
    MpxRenderer plot(&theme, &item, &pool);
    plot.resize(Size {24, 16});
    ASSERT_TRUE(frame(item, plot));
    // Not a due frame (no new samples): the record keeps the offset of the last one.
    host.refresh = 0.05f;
    item.tick(host.refresh);
    ASSERT_EQ(item.plotSource(0).timeOffset, 0.0f);
    // The pass reads as many samples as the last one showed points.
    const int32_t count = item.plotSource(0).sampleCount;
    ASSERT_EQ(count, 512);
    ASSERT_TRUE(plot.invalidate());
    plot.drawAt(surface, Point {0, 0}, 0);

    const auto n = static_cast<size_t>(count / 2 + 4);
    std::vector<float> atDelay(static_cast<size_t>(count) + 4);
    std::vector<float> atRecord(static_cast<size_t>(count) + 4);
    ASSERT_TRUE(item.readSamples(0, 0.05f, atDelay.data(), count));
    ASSERT_TRUE(item.readSamples(0, 0.0f, atRecord.data(), count));
    ASSERT_NE(std::vector<float>(atDelay.begin(), atDelay.begin() + n),
              std::vector<float>(atRecord.begin(), atRecord.begin() + n));
    const float* read = surface.floatsA();
    for (size_t j = 0; j < n; ++j)
        ASSERT_EQ(read[j], atDelay[j]) << j;
}

// Before the first resize there are no planes and no canvas; the pass still runs, empties the
// first spans and writes nothing else.
TEST_F(MpxRenderTest, APassBeforeTheFirstResizeStillEmptiesTheFirstSpans)
{
    sync();
    MpxItem item(&host, data.get(), 1, 1024, 24000, false, &capture);
    MpxRenderer plot(&theme, &item, &pool);
    MpxRenderer::RowSpan* left = surface.reserveSpans(0, 4, false);
    for (int k = 0; k < 5; ++k)
        left[k] = MpxRenderer::RowSpan {3.0f, 4.0f};
    frame(item, plot);
    EXPECT_EQ(item.bufferA(0), nullptr);
    EXPECT_EQ(plot.canvas(), nullptr);
    EXPECT_EQ(item.plotSource(0).sampleCount, 512);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(surface.spansA()[k].low, 1e7f) << k;
        EXPECT_EQ(surface.spansA()[k].high, -1e7f) << k;
    }
}

TEST_F(MpxRenderTest, PassUsesOnlyThePictureAreaOfThePlanes)
{
    for (bool persistent : {false, true}) {
        sync();
        MpxItem item(&host, data.get(), 1, 1024, 24000, persistent, &capture);
        MpxRenderer plot(&theme, &item, &pool);
        plot.resize(Size {4, 3});
        const int32_t bytes = (4 + 5) * (3 + 1);
        ASSERT_GE(item.bufferCapacity(0), bytes);
        std::fill(item.bufferA(0), item.bufferA(0) + bytes, 0x5A);
        std::fill(item.bufferB(0), item.bufferB(0) + bytes, 0x5A);
        frame(item, plot);
        for (int32_t i = 0; i < bytes; ++i) {
            const bool picture = i % 9 < 4 && i / 9 < 3;
            if (picture) {
                EXPECT_EQ(item.bufferB(0)[i], 0) << i;
                if (!persistent) {
                    EXPECT_EQ(item.bufferA(0)[i], 0) << i;
                }
            } else {
                EXPECT_EQ(item.bufferA(0)[i], 0x5A) << i;
                EXPECT_EQ(item.bufferB(0)[i], 0x5A) << i;
            }
        }
    }
}

TEST_F(MpxRenderTest, APassWithoutRowsMarksOnlyRowZeroOfTheBandPlane)
{
    sync();
    MpxItem item(&host, data.get(), 1, 1024, 24000, false, &capture);
    MpxRenderer plot(&theme, &item, &pool);
    // Shrunk to no rows, the renderer keeps its canvas and still runs its passes: the band lands
    // on row 0, the planes' single row, and no pixel is coloured.
    plot.resize(Size {4, 3});
    frame(item, plot);
    plot.resize(Size {4, 0});
    const int32_t bytes = item.bufferCapacity(0);
    ASSERT_GE(bytes, 4 + 5);
    std::fill(item.bufferA(0), item.bufferA(0) + bytes, 0x5A);
    std::fill(item.bufferB(0), item.bufferB(0) + bytes, 0x5A);
    ASSERT_TRUE(frame(item, plot));
    for (int32_t i = 0; i < bytes; ++i) {
        EXPECT_EQ(item.bufferB(0)[i], i < 4 ? 207 : 0x5A) << i;
        EXPECT_EQ(item.bufferA(0)[i], 0x5A) << i;
    }
}

// A rowless canvas whose planes keep the byte length, and the bytes, of a canvas with rows: the
// pass writes 207 into the row's 25 columns and leaves its spare bytes and the glow plane be.
TEST_F(MpxRenderTest, APassWithoutRowsOnPlanesOfTheSameByteLengthWritesOnlyTheColumnsOfRowZero)
{
    sync();
    MpxItem item(&host, data.get(), 1, 1024, 24000, true, &capture);
    MpxRenderer plot(&theme, &item, &pool);
    plot.resize(Size {1, 4});
    frame(item, plot);
    // 25 x 0 and 1 x 4 both give planes of 30 bytes, so neither resize clears them.
    plot.resize(Size {25, 0});
    ASSERT_EQ(item.bufferCapacity(0), 30);
    const std::vector<uint8_t> glowBefore(item.bufferA(0), item.bufferA(0) + 30);
    const std::vector<uint8_t> bandBefore(item.bufferB(0), item.bufferB(0) + 30);
    ASSERT_TRUE(frame(item, plot));
    for (int32_t i = 0; i < 30; ++i) {
        EXPECT_EQ(item.bufferB(0)[i], i < 25 ? 207 : bandBefore[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(item.bufferA(0)[i], glowBefore[static_cast<size_t>(i)]) << i;
    }
}

TEST_F(MpxRenderTest, APassWithoutColumnsStillRunsAndEmptiesTheFirstSpans)
{
    sync();
    MpxItem item(&host, data.get(), 1, 1024, 24000, false, &capture);
    MpxRenderer plot(&theme, &item, &pool);
    plot.resize(Size {4, 3});
    frame(item, plot);
    // Shrunk to no columns: the pass still takes its points and empties the first spans, which
    // another display left behind; the planes have no cell of the picture to touch.
    plot.resize(Size {0, 3});
    const int32_t bytes = item.bufferCapacity(0);
    ASSERT_GE(bytes, 5 * 4);
    std::fill(item.bufferA(0), item.bufferA(0) + bytes, 0x5A);
    std::fill(item.bufferB(0), item.bufferB(0) + bytes, 0x5A);
    ASSERT_GE(surface.spanCapacity(), 5);
    for (int k = 0; k < 5; ++k)
        surface.spansA()[k] = MpxRenderer::RowSpan {3.0f, 4.0f};
    ASSERT_TRUE(frame(item, plot));
    EXPECT_EQ(item.plotSource(0).sampleCount, 512);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(surface.spansA()[k].low, 1e7f) << k;
        EXPECT_EQ(surface.spansA()[k].high, -1e7f) << k;
    }
    for (int32_t i = 0; i < bytes; ++i) {
        EXPECT_EQ(item.bufferA(0)[i], 0x5A) << i;
        EXPECT_EQ(item.bufferB(0)[i], 0x5A) << i;
    }
}

TEST_F(MpxRenderTest, ResizeSizesThePlanesWithTheCanvas)
{
    MpxItem item(&host, data.get(), 1, 1024, 24000, true);
    MpxRenderer plot(&theme, &item, &pool);
    plot.resize(Size {300, 100});
    EXPECT_EQ(item.bufferCapacity(0), 305 * 101);
    item.bufferA(0)[7] = 9;
    plot.resize(Size {300, 100});
    EXPECT_EQ(item.bufferA(0)[7], 9);
    plot.resize(Size {-1, 100});
    EXPECT_EQ(item.bufferA(0)[7], 9);
    plot.resize(Size {200, 100});
    EXPECT_EQ(item.bufferA(0)[7], 0);
    EXPECT_EQ(plot.canvas()[0], background());
    // Hidden and shown again: a new canvas of the same size, due at the next frame.
    plot.setActive(false);
    EXPECT_EQ(plot.canvas(), nullptr);
    plot.setActive(true);
    ASSERT_NE(plot.canvas(), nullptr);
    EXPECT_EQ(plot.size(), (Size {200, 100}));
    EXPECT_TRUE(plot.invalidate());
}

// A plot of zero area holds its place in the pool without pixels: showing it again claims
// nothing new, so the next frame is not due when no samples came.
TEST_F(MpxRenderTest, ShowingAHeldPlotOfZeroAreaClaimsNothingAgain)
{
    MpxItem item(&host, data.get(), 1, 1024, 24000, false);
    MpxRenderer plot(&theme, &item, &pool);
    plot.resize(Size {0, 10});
    ASSERT_EQ(plot.canvas(), nullptr);
    EXPECT_TRUE(plot.invalidate()) << "the size change is due once";
    item.plotSource(0).sampleCount = 0;
    plot.setActive(true);
    EXPECT_FALSE(plot.invalidate()) << "no new size, no samples: nothing to do";
}

// The goniometer: dots of the sample pairs in the coverage canvas, the trace colour over the kept
// picture, the fade of a short window, the graticule and its grey levels, the frame protocol.

#include "core/CaptureRing.h"
#include "gui/displays/GoniometerRenderer.h"
#include "params/GoniometerScopeItem.h"
#include "params/WidgetKind.h"
#include "platform/AlignedAlloc.h"
#include "tests/gui/displays/GoniometerGolden.h"
#include "tests/gui/displays/ScopeFixtures.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <set>

namespace {

// A goniometer item that feeds the goniometer from two recorded channels in place of its
// captures: the newest pairs are the last count entries of the series.
class FakePairItem : public GoniometerScopeItem {
public:
    FakePairItem(ItemHost* host, ItemData* data) : GoniometerScopeItem(host, data, 1, {.window = 0.2f}) {}
    std::vector<float> left, right;
    bool shortWindow = false;
    int reads = 0;
    PlotSource source;

    PlotSource& pairSource(int slot) override
    {
        (void)slot;
        return source;
    }
    bool isShortWindow() const override { return shortWindow; }
    void readSamplePairs(int slot, float* a, float* b, int32_t count, int32_t start) override
    {
        (void)slot;
        ++reads;
        const auto n = static_cast<int32_t>(left.size());
        for (int32_t j = std::max(start - 1, 0); j < count; ++j) {
            const int32_t i = n - count + j;
            a[j] = i >= 0 ? left[static_cast<size_t>(i)] : 0.0f;
            b[j] = i >= 0 ? right[static_cast<size_t>(i)] : 0.0f;
        }
    }
    void setPairs(std::vector<std::pair<float, float>> pairs)
    {
        left.clear();
        right.clear();
        for (auto [l, r] : pairs) {
            left.push_back(l);
            right.push_back(r);
        }
        source.sampleCount = static_cast<int32_t>(pairs.size());
    }
};

class GoniometerTest : public ScopeFixture {
protected:
    FakePairItem item {&host, data.get()};

    void useBackground(uint32_t rgb)
    {
        theme.backgroundColour = rgb;
        theme.applySettings(nullptr);
    }
    // Sample values that put a dot's centre at (x, y) of a size x size canvas.
    static std::pair<float, float> at(float x, float y, int32_t size)
    {
        const float half = static_cast<float>(size) * 0.5f;
        const float perUnit = 65536.0f / static_cast<float>(size);
        return {(x - half) * perUnit, (half - y) * perUnit};
    }
    // The coverage of one plotting of pairs on a size x size canvas.
    std::vector<float> coverageOf(GoniometerRenderer& plot, const std::vector<std::pair<float, float>>& pairs,
                                  int32_t start = 0)
    {
        std::vector<float> a, b;
        for (auto [l, r] : pairs) {
            a.push_back(l);
            b.push_back(r);
        }
        plot.clearCoverage();
        plot.addDots(a.data(), b.data(), start, static_cast<int32_t>(pairs.size()));
        const float* c = plot.coverage();
        return std::vector<float>(c, c + static_cast<size_t>(plot.width()) * static_cast<size_t>(plot.height()));
    }
    // The 32 bits of coverage cell i (after the colouring: its trace pixel).
    static uint32_t wordAt(const GoniometerRenderer& plot, size_t i)
    {
        uint32_t word = 0;
        std::memcpy(&word, plot.coverage() + i, sizeof word);
        return word;
    }
    void frame(GoniometerRenderer& plot)
    {
        plot.invalidate();
        plot.drawAt(surface, Point {0, 0}, 0);
    }
};

} // namespace

TEST_F(GoniometerTest, DotsAreSquaresOfTheDrawingScaleAddedUp)
{
    GoniometerRenderer plot(&theme, nullptr, &item, &pool);
    plot.resize(Size {64, 64});
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> pairs;
        std::vector<std::tuple<int32_t, int32_t, float>> cells; // all non-zero cells
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"pixel centre", {at(10.5f, 20.5f, 64)}, {{10, 20, 2.0f}}},
        {"pixel corner", {at(10.0f, 20.0f, 64)}, {{9, 19, 0.5f}, {10, 19, 0.5f}, {9, 20, 0.5f}, {10, 20, 0.5f}}},
        {"zero pair on an even canvas", {{0.0f, 0.0f}}, {{31, 31, 0.5f}, {32, 31, 0.5f}, {31, 32, 0.5f}, {32, 32, 0.5f}}},
        {"beyond the top left", {{-40000.0f, 40000.0f}}, {{0, 0, 0.5f}}},
        {"beyond the bottom right", {{40000.0f, -40000.0f}}, {{62, 62, 0.5f}, {63, 62, 0.5f}, {62, 63, 0.5f}, {63, 63, 0.5f}}},
        // Off the plotting range, or not a number: that coordinate (only) goes to the centre.
        {"far right", {{400000.0f * 1024.0f, at(0.0f, 20.5f, 64).second}}, {{31, 20, 1.0f}, {32, 20, 1.0f}}},
        {"undefined", {{nan, at(0.0f, 20.5f, 64).second}}, {{31, 20, 1.0f}, {32, 20, 1.0f}}},
        {"equal pairs add up", std::vector<std::pair<float, float>>(100, at(5.5f, 5.5f, 64)), {{5, 5, 200.0f}}},
    };
    for (const Case& c : cases) {
        const std::vector<float> cover = coverageOf(plot, c.pairs);
        std::vector<float> expected(cover.size(), 0.0f);
        for (auto [x, y, v] : c.cells)
            expected[static_cast<size_t>(y * 64 + x)] = v;
        for (size_t i = 0; i < cover.size(); ++i)
            ASSERT_NEAR(cover[i], expected[i], 1e-4f) << c.name << ": cell " << i % 64 << "," << i / 64;
    }
    // A first pair at or past the end plots nothing.
    const std::vector<float> none = coverageOf(plot, {at(3.5f, 3.5f, 64)}, 1);
    EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](float v) { return v == 0.0f; }));
}

TEST_F(GoniometerTest, TraceColourAndTheFadeOfAShortWindow)
{
    GoniometerRenderer plot(&theme, nullptr, &item, &pool);
    plot.resize(Size {64, 64});
    EXPECT_EQ(traceColour(), 0xFF00D2FFu);
    // Coverage 1 and 0.5 in the trace colour; 0 leaves the pixel.
    plot.clearCoverage();
    plot.coverageView().pixels[0] = 1.0f;
    plot.coverageView().pixels[1] = 0.5f;
    plot.coverageView().pixels[2] = -3.0f;
    std::vector<uint32_t> before(plot.canvas(), plot.canvas() + 3);
    plot.colourCoverage(traceColour(), 1.0f);
    const auto* image = reinterpret_cast<const uint32_t*>(plot.coverage());
    EXPECT_EQ(image[0], 0xFF00D2FFu);
    EXPECT_EQ(argbOf(image[1]), (Argb {127, 0, 105, 127}));
    EXPECT_EQ(image[2], 0u);

    // A fully covered pixel, full redraw and then a short-window frame, on black.
    item.setPairs({at(10.5f, 20.5f, 64), at(10.5f, 32.5f, 64)});
    frame(plot);
    EXPECT_EQ(plot.canvas()[20 * 64 + 10], 0xFF00D2FFu);
    item.shortWindow = true;
    frame(plot);
    EXPECT_EQ(argbOf(plot.canvas()[20 * 64 + 10]), (Argb {255, 0, 147, 179}));
    // The same on the centre row (32): red raised to the dark grid level.
    EXPECT_EQ(argbOf(plot.canvas()[32 * 64 + 10]), (Argb {255, 85, 147, 179}));

    struct Fade {
        uint32_t background, pixel;
        std::vector<uint32_t> greys;
    };
    const Fade fades[] = {
        {0x000000, 0xFFFFFFFF, {179}},
        {0xFFFFFF, 0xFF000000, {76, 129, 166, 192, 211, 224, 233, 239, 244, 247, 249, 251, 252, 253, 253, 253}},
        {0x202020, 0xFF202020, {31, 30, 30}},
    };
    for (const Fade& f : fades) {
        useBackground(f.background);
        plot.canvas()[0] = f.pixel;
        for (uint32_t grey : f.greys) {
            plot.fadeTowardBackground();
            EXPECT_EQ(argbOf(plot.canvas()[0]), (Argb {255, grey, grey, grey})) << std::hex << f.background;
        }
    }
}

TEST_F(GoniometerTest, TheTraceIsColouredThenThePictureKeptAsTheFrameAsks)
{
    GoniometerRenderer plot(&theme, nullptr, &item, &pool);
    plot.resize(Size {40, 40});
    // The trace: every cell becomes its trace pixel in place (a fully covered one the trace
    // colour itself, an uncovered one transparent), and that image goes over the canvas.
    const auto [a, b] = at(10.5f, 5.5f, 40);
    plot.clearCoverage();
    plot.addDots(&a, &b, 0, 1);
    plot.colourTrace();
    EXPECT_EQ(plot.canvas()[5 * 40 + 10], 0xFF00D2FFu);
    EXPECT_EQ(wordAt(plot, 5 * 40 + 10), 0xFF00D2FFu);
    EXPECT_EQ(wordAt(plot, 5 * 40 + 12), 0u);
    EXPECT_EQ(plot.coverageView().pixels, nullptr);
    // Each cell's word: the coverage at most 1, then at least 0 (not a number ends as 0), times
    // 255 truncated, is the alpha of the trace colour.
    struct Cell {
        float coverage;
        uint32_t word;
    };
    const Cell cells[] = {{1.0f, 0xFF00D2FFu}, {7.5f, 0xFF00D2FFu}, {0.5f, 0x7F00697Fu},
                          {0.0f, 0u},          {-3.0f, 0u},        {std::numeric_limits<float>::quiet_NaN(), 0u}};
    plot.clearCoverage();
    for (size_t i = 0; i < std::size(cells); ++i)
        plot.coverageView().pixels[i] = cells[i].coverage;
    plot.colourTrace();
    for (size_t i = 0; i < std::size(cells); ++i)
        EXPECT_EQ(wordAt(plot, i), cells[i].word) << cells[i].coverage;

    // The persistence, by the window the last render found (black background).
    struct Case {
        const char* name;
        bool shortWindow, fullRedraw;
        uint32_t after;
    };
    const Case cases[] = {
        {"short window", true, false, 0xFFB3B3B3u},
        {"short window, full redraw", true, true, 0xFFFFFFFFu},
        {"longer window", false, false, 0xFFFFFFFFu},
        {"longer window, full redraw", false, true, 0xFFFFFFFFu},
    };
    item.setPairs({at(30.5f, 30.5f, 40)});
    for (const Case& c : cases) {
        item.shortWindow = c.shortWindow;
        frame(plot);
        item.source.resetPending = c.fullRedraw;
        plot.canvas()[3 * 40 + 30] = 0xFFFFFFFFu;
        plot.applyPersistence(item.shortWindow);
        EXPECT_EQ(plot.canvas()[3 * 40 + 30], c.after) << c.name;
    }
}

TEST_F(GoniometerTest, GraticuleLevelsFollowTheBackgroundLuminance)
{
    struct Case {
        uint32_t background;
        bool light;
    };
    const Case cases[] = {{0x757575, false}, {0x767676, true}, {0x0000FF, false}, {0xFF0000, true},
                          {0x00FF00, true},  {0x000000, false}, {0xFFFFFF, true}};
    for (const Case& c : cases) {
        useBackground(c.background);
        GoniometerRenderer plot(&theme, nullptr, &item, &pool);
        plot.resize(Size {9, 9});
        // A pixel far from the background's side: white on a dark one, black on a light one.
        const uint32_t probe = c.light ? 0xFF000000u : 0xFFFFFFFFu;
        // The centre row, away from the diagonals and the centre column.
        plot.canvas()[5 * 9 + 1] = c.light ? 0xFFFFFFFFu : 0xFF000000u;
        plot.canvas()[0 * 9 + 8] = c.light ? 0xFFFFFFFFu : 0xFF000000u; // counter-diagonal
        plot.drawGraticule();
        const uint32_t grid = c.light ? 170 : 85;
        EXPECT_EQ(argbOf(plot.canvas()[5 * 9 + 1]), (Argb {255, grid, grid, grid})) << std::hex << c.background;
        EXPECT_EQ(argbOf(plot.canvas()[0 * 9 + 8]), (Argb {255, 153, 153, 153})) << std::hex << c.background;
        (void)probe;
    }
}

TEST_F(GoniometerTest, GraticuleGeometry)
{
    struct Case {
        int32_t width, height;
        int32_t centreRow, centreColumn;
    };
    const Case cases[] = {{200, 100, 50, 100}, {101, 101, 51, 51}, {8, 8, 4, 4}, {1, 1, 1, 1}, {1, 5, 3, 1}};
    for (const Case& c : cases) {
        GoniometerRenderer plot(&theme, nullptr, &item, &pool);
        plot.resize(Size {c.width, c.height});
        plot.drawGraticule();
        std::set<std::pair<int32_t, int32_t>> grey, diagonal;
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                const uint32_t p = plot.canvas()[y * c.width + x];
                if (p == 0xFF555555u)
                    grey.insert({x, y});
                else if (p == 0xFF999999u)
                    diagonal.insert({x, y});
                else
                    ASSERT_EQ(p, background()) << x << "," << y;
            }
        for (int32_t x = 0; x < c.width && c.centreRow < c.height; ++x)
            EXPECT_TRUE(grey.count({x, c.centreRow}) + diagonal.count({x, c.centreRow}) == 1) << x;
        for (int32_t y = 0; y < c.height && c.centreColumn < c.width; ++y)
            EXPECT_TRUE(grey.count({c.centreColumn, y}) + diagonal.count({c.centreColumn, y}) == 1) << y;
        if (c.width == c.height && c.width > 1) {
            // Square: the diagonals are exactly (i, i) and (w - 1 - i, i); the crossing takes 153.
            for (int32_t i = 0; i < c.width; ++i) {
                EXPECT_TRUE(grey.count({i, i}) + diagonal.count({i, i}) == 1) << i;
                EXPECT_EQ(diagonal.count({c.width - 1 - i, i}), 1u) << i;
            }
        }
    }
}

TEST_F(GoniometerTest, FrameProtocolAndFullRedraws)
{
    GoniometerRenderer plot(&theme, nullptr, &item, &pool);
    EXPECT_EQ(plot.startIndex(), -1);
    plot.resize(Size {-1, 100});
    EXPECT_EQ(plot.canvas(), nullptr);
    plot.resize(Size {200, 100});
    ASSERT_NE(plot.coverage(), nullptr);
    EXPECT_EQ(plot.canvas()[19999], background());

    // No pairs: nothing to draw, and paints only copy.
    EXPECT_FALSE(plot.invalidate());
    EXPECT_TRUE(plot.rendered());
    EXPECT_TRUE(item.source.resetPending);
    plot.drawAt(surface, Point {0, 0}, 0);
    EXPECT_EQ(item.reads, 0);

    // The first frame with pairs is a full redraw of every pair, whatever the new count says.
    std::vector<std::pair<float, float>> pairs(4800, {0.0f, 0.0f});
    pairs[0] = {20000.0f, -5000.0f};
    item.setPairs(pairs);
    item.source.newSampleCount = 800;
    EXPECT_TRUE(plot.invalidate());
    EXPECT_EQ(plot.startIndex(), 4000 - 72);
    plot.drawAt(surface, Point {0, 0}, 0);
    plot.drawAt(surface, Point {0, 0}, 0);
    EXPECT_EQ(item.reads, 1);
    EXPECT_EQ(plot.startIndex(), 0);
    EXPECT_FALSE(item.source.resetPending);
    // Pair 0 lies at (161.0, 57.6): drawn, though before the first new pair.
    EXPECT_NE(plot.canvas()[57 * 200 + 161], background());

    // A longer window then shows only the pairs since the last frame.
    EXPECT_TRUE(plot.invalidate());
    plot.drawAt(surface, Point {0, 0}, 0);
    EXPECT_EQ(plot.canvas()[57 * 200 + 161], background());

    // Hidden and shown: new buffers at the same size, and the next render is a full redraw.
    plot.setActive(false);
    EXPECT_EQ(plot.coverage(), nullptr);
    plot.setActive(true);
    EXPECT_EQ(plot.size(), (Size {200, 100}));
    EXPECT_TRUE(plot.invalidate());
    EXPECT_TRUE(item.source.resetPending);
    EXPECT_EQ(plot.startIndex(), 3928);
    plot.drawAt(surface, Point {0, 0}, 0);
    EXPECT_NE(plot.canvas()[57 * 200 + 161], background());
}

TEST_F(GoniometerTest, AnIdleDisplayStillGetsItsGraticuleAfterASizeChange)
{
    // The window's floats as an earlier display left them; the item holds no pairs.
    ASSERT_TRUE(surface.reserveFloats(16, true));
    surface.releaseFloats();
    GoniometerRenderer plot(&theme, nullptr, &item, &pool);
    plot.resize(Size {40, 40});
    // The first paint after the size change renders: no dots, but the centre row on black.
    plot.drawAt(surface, Point {0, 0}, 0);
    EXPECT_EQ(argbOf(plot.canvas()[20 * 40 + 5]), (Argb {255, 85, 85, 85}));
    EXPECT_EQ(plot.canvas()[3 * 40 + 30], background());
}

TEST_F(GoniometerTest, PlottingPairsIsTheWholeDrawingPass)
{
    GoniometerRenderer plot(&theme, nullptr, &item, &pool);
    plot.resize(Size {40, 40});
    const auto [a, b] = at(10.5f, 5.5f, 40);
    item.source.resetPending = true;
    plot.plotPairs(&a, &b, 0, 1, item.shortWindow);
    // The dot lands in the trace colour itself, and the graticule is drawn over the picture.
    EXPECT_EQ(plot.canvas()[5 * 40 + 10], 0xFF00D2FFu);
    EXPECT_EQ(argbOf(plot.canvas()[20 * 40 + 5]), (Argb {255, 85, 85, 85}));
    // It does not end the full redraw, and it leaves the frame's trace image in the coverage.
    EXPECT_TRUE(item.source.resetPending);
    EXPECT_EQ(wordAt(plot, 5 * 40 + 10), 0xFF00D2FFu);
    // The next pass clears the coverage first, whatever the buffer holds: with no dot to add it
    // lays nothing (30, 10 lies on no graticule line).
    const_cast<float*>(plot.coverage())[10 * 40 + 30] = 1.0f;
    plot.plotPairs(&a, &b, 1, 1, item.shortWindow);
    EXPECT_EQ(plot.canvas()[10 * 40 + 30], background());
}

TEST_F(GoniometerTest, BothBuildsLeaveTheSamePictureAndAnswerZero)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "the wide build does not run on this processor";
    std::vector<std::pair<float, float>> pairs;
    for (int i = 0; i < 900; ++i) {
        const double t = i * 0.0111;
        pairs.emplace_back(static_cast<float>(30000.0 * std::sin(5.0 * t)), static_cast<float>(21000.0 * std::cos(3.0 * t)));
    }
    item.setPairs(pairs);
    GoniometerRenderer plot(&theme, nullptr, &item, &pool);
    plot.resize(Size {57, 43});
    frame(plot);
    const size_t n = 57u * 43u;
    std::vector<uint32_t> pictures[2];
    const ProcessorBuild::Build builds[] = {ProcessorBuild::Build::Baseline, ProcessorBuild::Build::Wide};
    for (int j = 0; j < 2; ++j) {
        item.source.resetPending = true;
        EXPECT_EQ(plot.renderAs(builds[j]), 0);
        pictures[j].assign(plot.canvas(), plot.canvas() + n);
    }
    EXPECT_NE(std::count(pictures[0].begin(), pictures[0].end(), 0xFF00D2FFu), 0) << "the trace is drawn";
    EXPECT_EQ(pictures[0], pictures[1]);
}

TEST_F(GoniometerTest, AGoniometerItemFeedsItsPairsAndGetsItsPlanesSized)
{
    CaptureRing ring {1000};
    ring.setRingRate(48000.0f);
    GoniometerScopeItem scope(&host, data.get(), 12001, {.capture = &ring, .window = 0.2f});
    GoniometerRenderer plot(&theme, nullptr, &scope, &pool);
    plot.resize(Size {200, 100});
    EXPECT_EQ(scope.bufferCapacity(0), 101 * 205);
    scope.plotSource(0).sampleCount = 10;
    EXPECT_TRUE(plot.invalidate()) << "the item's window holds pairs";
    // A window its ring cannot hold yet keeps its length but is not read.
    scope.refreshSlot(0, 0.0f);
    EXPECT_EQ(scope.plotSource(0).sampleCount, 9600);
    EXPECT_FALSE(plot.invalidate());
}

TEST_F(GoniometerTest, FailedReservationDuringAFullRedrawLeavesTheBackground)
{
    GoniometerRenderer plot(&theme, nullptr, &item, &pool);
    plot.resize(Size {32, 32});
    item.setPairs({{1000.0f, 1000.0f}});
    frame(plot);
    plot.resize(Size {32, 30});
    ImageSurface fresh;
    fresh.resize(Size {8, 8});
    ASSERT_TRUE(plot.invalidate());
    fail_aligned_allocation_after(0);
    plot.drawAt(fresh, Point {0, 0}, 0);
    fail_aligned_allocation_after(-1);
    for (int32_t i = 0; i < 32 * 30; ++i)
        ASSERT_EQ(plot.canvas()[i], background()) << i;
    EXPECT_FALSE(item.source.resetPending);
    EXPECT_EQ(plot.startIndex(), 0);
    EXPECT_EQ(item.reads, 1);
}

TEST(PlotSourceFirstVisible, StartsAtTheNewPairsLessThreePixels)
{
    struct Case {
        int32_t count, fresh, width;
        bool shortWindow;
        int32_t first;
    };
    const Case cases[] = {
        {4800, 800, 200, false, 3928}, {4800, 800, 200, true, 0}, {4800, 800, 0, false, 0},
        {4800, 800, 1, false, 0},      {4800, -1, 200, false, 0}, {4800, 4800, 200, false, 0},
        {100, 10, 1000, false, 90},    {100, 99, 200, false, 0},
    };
    for (const Case& c : cases) {
        PlotSource s;
        s.sampleCount = c.count;
        s.newSampleCount = c.fresh;
        EXPECT_EQ(s.firstVisibleIndex(c.width, c.shortWindow), c.first) << c.count << " " << c.fresh << " " << c.width;
    }
}

TEST_F(GoniometerTest, PicturesArePixelExact)
{
    GoniometerRenderer plot(&theme, nullptr, &item, &pool);
    plot.resize(Size {40, 40});
    // A Lissajous figure of 600 pairs, then the same window again as a short window (faded).
    std::vector<std::pair<float, float>> pairs;
    for (int i = 0; i < 600; ++i) {
        const double t = i * 0.0125;
        pairs.emplace_back(static_cast<float>(24000.0 * std::sin(3.0 * t)), static_cast<float>(18000.0 * std::cos(2.0 * t)));
    }
    item.setPairs(pairs);
    frame(plot);
    expectGolden("kGonioFull", plot.canvas(), 40, 40, kGonioFull, std::size(kGonioFull));
    item.shortWindow = true;
    frame(plot);
    expectGolden("kGonioShort", plot.canvas(), 40, 40, kGonioShort, std::size(kGonioShort));
}

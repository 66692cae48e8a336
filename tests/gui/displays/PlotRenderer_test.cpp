// Plot renderers on pooled canvases and the coverage layer: the canvas life cycle (claimed while
// shown, given back while hidden), rendering at most once per frame, the background fill, the
// colouring of coverage, and a canvas that cannot be had.

#include "gui/displays/PaletteLayer.h"
#include "gui/displays/PlotRenderer.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/PlotBufferPool.h"
#include "params/SettingsItem.h"
#include "params/WidgetKind.h"
#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

class CountingPlot : public PlotRenderer {
public:
    using PlotRenderer::PlotRenderer;
    int renders = 0;

protected:
    int32_t render() override
    {
        ++renders;
        canvas()[0] = 0xFF123456u;
        return 0;
    }
};

class CoveragePlot : public PaletteLayer {
public:
    using PaletteLayer::PaletteLayer;

protected:
    int32_t render() override { return 0; }
};

class PlotRendererTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    SettingsItem item {&host, data.get(), 2612, TYPE_WAVE, ItemLabels("Scope|")};
    ColourTheme theme;
    PlotBufferPool pool;
    ImageSurface surface;

    uint32_t background() const { return theme.colour(PlotRenderer::kBackgroundEntry - 116); }
    static bool allEqual(const uint32_t* p, size_t n, uint32_t v)
    {
        for (size_t i = 0; i < n; ++i)
            if (p[i] != v)
                return false;
        return true;
    }
    size_t inUse()
    {
        size_t n = 0;
        for (const PlotBufferPool::EntryView& e : pool.entries())
            n += e.inUse ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(PlotRendererTest, ResizeClaimsACanvasClearedToTheBackgroundAndIgnoresNoChange)
{
    CountingPlot plot(&theme, &item, &pool);
    EXPECT_EQ(plot.canvas(), nullptr);
    EXPECT_EQ(plot.poolSlot(), -1);
    plot.resize(Size {30, 20});
    ASSERT_NE(plot.canvas(), nullptr);
    EXPECT_TRUE(allEqual(plot.canvas(), 600, background()));
    EXPECT_TRUE(plot.resized());

    const uint32_t* canvas = plot.canvas();
    plot.canvas()[5] = 1;
    for (Size s : {Size {30, 20}, Size {-1, 20}, Size {30, -4}}) {
        plot.resize(s);
        EXPECT_EQ(plot.canvas(), canvas) << s.width << "x" << s.height;
        EXPECT_EQ(plot.size(), (Size {30, 20}));
        EXPECT_EQ(plot.canvas()[5], 1u) << "nothing cleared";
    }
    EXPECT_EQ(inUse(), 1u);
}

TEST_F(PlotRendererTest, HidingGivesTheCanvasBackOnceAndShowingClaimsItAgainAtTheKeptSize)
{
    CountingPlot plot(&theme, &item, &pool);
    plot.resize(Size {300, 100});
    plot.setActive(true); // holds a canvas: nothing happens
    EXPECT_EQ(inUse(), 1u);
    plot.setActive(false);
    EXPECT_EQ(plot.canvas(), nullptr);
    EXPECT_EQ(plot.poolSlot(), -1);
    EXPECT_EQ(inUse(), 0u);
    plot.setActive(false);
    EXPECT_EQ(inUse(), 0u);
    EXPECT_EQ(plot.size(), (Size {300, 100})) << "the size stays for the next claim";

    plot.setActive(true);
    ASSERT_NE(plot.canvas(), nullptr);
    EXPECT_EQ(plot.size(), (Size {300, 100}));
    EXPECT_TRUE(plot.resized());
    EXPECT_TRUE(allEqual(plot.canvas(), 30000, background()));
    EXPECT_EQ(inUse(), 1u);
}

TEST_F(PlotRendererTest, AHiddenPlotWithAnAreaStillAsksForARedrawEachFrame)
{
    CountingPlot plot(&theme, &item, &pool);
    plot.resize(Size {300, 100});
    plot.setActive(false);
    ASSERT_EQ(plot.canvas(), nullptr);
    EXPECT_TRUE(plot.invalidate()) << "the answer follows the kept size, not the canvas";
    EXPECT_EQ(plot.canvas(), nullptr) << "a hidden plot claims nothing";
}

TEST_F(PlotRendererTest, ShowingAgainAfterAReleaseThatTimedOutClaimsAFreshCanvas)
{
    CountingPlot plot(&theme, &item, &pool);
    plot.resize(Size {300, 100});
    pool.setWaitsTimeOut(true);
    plot.setActive(false);
    pool.setWaitsTimeOut(false);
    EXPECT_EQ(plot.canvas(), nullptr);
    EXPECT_NE(plot.poolSlot(), -1) << "the pool kept the entry";

    plot.setActive(true);
    plot.invalidate();
    ASSERT_NE(plot.canvas(), nullptr);
    EXPECT_EQ(plot.size(), (Size {300, 100}));
    EXPECT_TRUE(plot.resized());
    EXPECT_TRUE(allEqual(plot.canvas(), 30000, background()));
    EXPECT_EQ(inUse(), 1u) << "the old entry was given back by the new claim";
}

TEST_F(PlotRendererTest, ItRendersAtMostOncePerFrameAndCopiesTheCanvasOut)
{
    surface.resize(Size {64, 64});
    CountingPlot plot(&theme, &item, &pool);
    plot.resize(Size {10, 10});
    ASSERT_TRUE(plot.invalidate());
    plot.drawAt(surface, Point {5, 7}, 0);
    plot.drawAt(surface, Point {5, 7}, 0);
    EXPECT_EQ(plot.renders, 1);
    EXPECT_EQ(surface.pixels()[7 * 64 + 5], 0xFF123456u);
    EXPECT_EQ(surface.pixels()[8 * 64 + 6], background());
    EXPECT_EQ(surface.pixels()[7 * 64 + 15], 0u) << "nothing beyond the canvas";
    plot.invalidate();
    plot.drawAt(surface, Point {5, 7}, 0);
    EXPECT_EQ(plot.renders, 2);

    // An inactive plot is not painted; a plot of width 0 has nothing to draw.
    plot.setVisible(false);
    plot.invalidate();
    plot.drawAt(surface, Point {5, 7}, 0);
    EXPECT_EQ(plot.renders, 2);
    CountingPlot empty(&theme, &item, &pool);
    empty.resize(Size {0, 40});
    EXPECT_FALSE(empty.invalidate());
}

TEST_F(PlotRendererTest, ACanvasThatCannotBeHadIsReportedAndNothingIsDrawn)
{
    PlotBufferPool small(4000);
    surface.resize(Size {64, 64});
    CountingPlot plot(&theme, &item, &small);
    testing::internal::CaptureStderr();
    plot.resize(Size {40, 40}); // 6400 bytes
    EXPECT_EQ(plot.canvas(), nullptr);
    // The frame still asks for a redraw of a plot with an area; the paint has nothing to draw.
    EXPECT_TRUE(plot.invalidate()) << "the claim is tried again and fails again";
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "Memory allocation of size 6400 failed.\n") << "said once, not every frame";
    plot.drawAt(surface, Point {0, 0}, 0);
    EXPECT_EQ(plot.renders, 0);
    EXPECT_EQ(surface.pixels()[0], 0u);
    // A size that fits is claimed as usual.
    plot.resize(Size {20, 20});
    ASSERT_NE(plot.canvas(), nullptr);
    EXPECT_TRUE(plot.invalidate());
}

TEST_F(PlotRendererTest, CoverageIsColouredWithAnAlphaRampAndLaidOverTheCanvas)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float coverage, gain;
        uint32_t pixel;
    };
    const Case cases[] = {
        {0.5f, 1.0f, 0x7F7F0000u}, {2.0f, 1.0f, 0xFFFF0000u}, {-1.0f, 1.0f, 0u},
        {nan, 1.0f, 0u},           {0.25f, 2.0f, 0x7F7F0000u}, {1.0f, 0.0f, 0u},
    };
    CoveragePlot layer(&theme, nullptr, &item, &pool);
    layer.resize(Size {static_cast<int32_t>(std::size(cases)), 1});
    layer.clearCoverage();
    for (size_t i = 0; i < std::size(cases); ++i) {
        layer.clearCoverage();
        layer.coverageView().pixels[i] = cases[i].coverage;
        layer.colourCoverage(0xFFFF0000u, cases[i].gain);
        uint32_t pixel;
        std::memcpy(&pixel, layer.coverage() + i, sizeof pixel);
        EXPECT_EQ(pixel, cases[i].pixel) << cases[i].coverage << " x " << cases[i].gain;
        EXPECT_EQ(layer.coverageView().pixels, nullptr) << "the accumulation is closed";
    }

    // Painting composites the coloured coverage over the canvas; empty coverage leaves it.
    layer.clearCoverage();
    EXPECT_EQ(layer.halfLineWidth(), 0.5f);
    layer.coverageView().pixels[1] = 1.0f;
    layer.compositeCoverage(0xFF00FF00u, 1.0f);
    EXPECT_EQ(layer.canvas()[0], background());
    EXPECT_EQ(layer.canvas()[1], 0xFF00FF00u);
}

TEST_F(PlotRendererTest, TheCoverageLayerClaimsAndGivesBackBothBuffersTogether)
{
    CoveragePlot layer(&theme, nullptr, &item, &pool);
    layer.resize(Size {50, 20});
    EXPECT_EQ(inUse(), 2u);
    ASSERT_NE(layer.coverage(), nullptr);
    const size_t entries = pool.entries().size();
    layer.resize(Size {50, 20});
    EXPECT_EQ(pool.entries().size(), entries) << "the same size claims nothing";
    layer.setActive(false);
    EXPECT_EQ(inUse(), 0u);
    EXPECT_EQ(layer.coverage(), nullptr);
    EXPECT_EQ(layer.coverageSlot(), -1);
    layer.setActive(true);
    EXPECT_EQ(inUse(), 2u);
    EXPECT_TRUE(allEqual(layer.canvas(), 1000, background()));
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(layer.coverage()[i], 0.0f);
}

// The coverage layer's resize is its own operation in the resize slot: it claims the coverage
// (zero-filled) and then runs the plot's resize; a layer whose buffers the pool cannot serve
// holds neither and claims both again at the next frame.
TEST_F(PlotRendererTest, TheCoverageLayerResizesThroughItsOwnOperation)
{
    EXPECT_TRUE((std::is_same_v<decltype(&PaletteLayer::resize), void (PaletteLayer::*)(Size)>))
        << "the layer overrides resize itself";

    PlotBufferPool small(4000);
    CoveragePlot layer(&theme, nullptr, &item, &small);
    testing::internal::CaptureStderr();
    layer.resize(Size {40, 40}); // 6400 bytes a buffer
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(layer.coverage(), nullptr);
    EXPECT_EQ(layer.canvas(), nullptr);
    EXPECT_TRUE(layer.resized());
    EXPECT_TRUE(layer.invalidate()) << "the claim is tried again and fails again";
    EXPECT_EQ(layer.canvas(), nullptr);

    layer.resize(Size {20, 20});
    ASSERT_NE(layer.coverage(), nullptr);
    ASSERT_NE(layer.canvas(), nullptr);
    EXPECT_TRUE(allEqual(layer.canvas(), 400, background()));
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(layer.coverage()[i], 0.0f);
}

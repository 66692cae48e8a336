// The waveform scope's plot layer over a scope item and the window's draw context: the frame's
// ending in every case (the reset request consumed, the colour tables following the theme), and a
// frame whose span arrays cannot grow, which is skipped without ending the program.

#include "core/CaptureRing.h"
#include "gui/displays/ScopeLayer.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/DrawingTables.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/PlotBufferPool.h"
#include "params/ScopeItem.h"
#include "params/WidgetKind.h"
#include "platform/AlignedAlloc.h"
#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ScopeLayerTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    // No capture: the layer draws the samples the draw context's floats hold.
    ScopeItem item {&host, data.get(), 12000, TYPE_WAVE, nullptr, nullptr, nullptr, 0, 0.5f, 0, 0, SettingsKey(),
                    LabelPair(), LabelPair()};
    ColourTheme theme;
    RegionSet regions;
    PlotBufferPool pool;
    ImageSurface surface;

    ScopeLayerTest()
    {
        surface.resize(Size {128, 64});
        // The window's floats, as an earlier display left them: a flat trace at 0.
        EXPECT_TRUE(surface.reserveFloats(1000, false));
        std::fill(surface.floatsA(), surface.floatsA() + 1000, 0.0f);
        surface.releaseFloats();
    }
    uint32_t background() const { return theme.colour(ScopeRenderer::kBackgroundEntry - 116) | 0xFF000000u; }
    void frame(ScopeLayer& layer)
    {
        layer.invalidate();
        layer.drawAt(surface, Point {0, 0}, 0);
    }
};

TEST_F(ScopeLayerTest, TheLayerDrawsFromItsItemsFirstPlotSource)
{
    ScopeLayer layer(&theme, &regions, &item);
    EXPECT_EQ(&layer.plotSource(), &item.plotSource(0));
    EXPECT_EQ(layer.startSample(), -1);
}

TEST_F(ScopeLayerTest, AFrameWithoutSamplesStillConsumesTheResetAndFollowsTheTheme)
{
    ScopeLayer layer(&theme, &regions, &item, &pool);
    layer.resize(Size {40, 30});
    PlotSource& source = item.plotSource(0);
    source.sampleCount = 0;
    source.resetPending = true;
    DrawingTables& tables = *surface.tables();
    tables.paletteA[0] = 0x12345678u;
    // The first paint after a size change renders without a prepare.
    layer.drawAt(surface, Point {0, 0}, 0);
    EXPECT_FALSE(source.resetPending);
    EXPECT_EQ(layer.startSample(), 0);
    EXPECT_EQ(tables.paletteA[0], background()) << "the colour tables are rebuilt from the theme";
    EXPECT_EQ(layer.canvas()[0], background()) << "the reset cleared the canvas";
}

TEST_F(ScopeLayerTest, ThePrepareAsksForARedrawWheneverTheWindowHoldsSamples)
{
    // The answer follows the window length alone: a plot without pixels still runs its render
    // (which writes none) and consumes the size change's reset request; an empty window keeps
    // the old canvas and the request for a later frame.
    const struct {
        Size size;
        int32_t samples;
        bool redraw;
    } cases[] = {
        {{40, 30}, 100, true}, {{0, 50}, 100, true}, {{40, 0}, 100, true}, {{0, 0}, 1, true},
        {{40, 30}, 0, false},  {{0, 50}, 0, false},
    };
    for (const auto& c : cases) {
        ScopeLayer layer(&theme, &regions, &item, &pool);
        PlotSource& source = item.plotSource(0);
        source.sampleCount = c.samples;
        layer.resize(c.size);
        layer.drawAt(surface, Point {0, 0}, 0);
        EXPECT_EQ(layer.invalidate(), c.redraw) << c.size.width << " x " << c.size.height << ", " << c.samples;
        EXPECT_NO_THROW(layer.drawAt(surface, Point {0, 0}, 0));
        EXPECT_EQ(source.resetPending, !c.redraw) << c.size.width << " x " << c.size.height << ", " << c.samples;
    }
}

// A size change (or showing a hidden scope) marks the plot resized; the next prepare takes the
// mark down and turns it into one reset request, which the render consumes.
TEST_F(ScopeLayerTest, ASizeChangeBecomesOneResetRequestAtTheNextPrepare)
{
    ScopeLayer layer(&theme, &regions, &item, &pool);
    PlotSource& source = item.plotSource(0);
    source.sampleCount = 100;
    layer.resize(Size {40, 30});
    EXPECT_TRUE(layer.resized());
    EXPECT_TRUE(layer.invalidate());
    EXPECT_FALSE(layer.resized());
    EXPECT_TRUE(source.resetPending);
    layer.drawAt(surface, Point {0, 0}, 0);
    EXPECT_FALSE(source.resetPending);

    layer.invalidate();
    EXPECT_FALSE(source.resetPending) << "a frame without a size change asks for no reset";

    layer.setActive(false);
    layer.setActive(true);
    EXPECT_TRUE(layer.resized());
    layer.invalidate();
    EXPECT_FALSE(layer.resized());
    EXPECT_TRUE(source.resetPending) << "showing the scope again redraws it whole";
}

// A window longer than the capture ring holds yet keeps its length in the plot source, but the
// layer neither reads nor redraws it: the old canvas stands until the ring has grown.
TEST_F(ScopeLayerTest, AWindowTheRingCannotHoldYetKeepsItsLengthAndIsNotRead)
{
    CaptureRing ring {1000};
    ring.setRingRate(48000.0f);
    ScopeItem scope {&host, data.get(), 12000, TYPE_WAVE, &ring, nullptr, nullptr, 0, 0.5f, 0, 0, SettingsKey(),
                     LabelPair(), LabelPair()};
    ScopeLayer layer(&theme, &regions, &scope, &pool);
    layer.resize(Size {40, 30});
    layer.drawAt(surface, Point {0, 0}, 0);
    scope.refreshSlot(0, 0.0f);
    EXPECT_EQ(scope.plotSource(0).sampleCount, 24000);
    EXPECT_FALSE(layer.invalidate());
    EXPECT_TRUE(layer.rendered());
}

TEST_F(ScopeLayerTest, AFrameWhoseSpansCannotGrowIsSkippedAndTheNextDrawsAfresh)
{
    ScopeLayer layer(&theme, &regions, &item, &pool);
    PlotSource& source = item.plotSource(0);
    source.sampleCount = 1000;
    layer.resize(Size {10, 30});
    frame(layer);
    EXPECT_EQ(surface.spanCapacity(), 48);

    // Ten times as wide: the window's span arrays must grow, and cannot.
    layer.resize(Size {100, 30});
    layer.invalidate();
    testing::internal::CaptureStderr();
    fail_aligned_allocation_after(0);
    EXPECT_NO_THROW(layer.drawAt(surface, Point {0, 0}, 0));
    fail_aligned_allocation_after(-1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Memory allocation of size 3264 failed."),
              std::string::npos);
    EXPECT_EQ(surface.spanCapacity(), 48);
    EXPECT_FALSE(source.resetPending);

    // The next frame starts over and draws the trace on the centre row (14 of 30).
    layer.invalidate();
    EXPECT_TRUE(source.resetPending);
    layer.drawAt(surface, Point {0, 0}, 0);
    EXPECT_EQ(surface.spanCapacity(), 408);
    const uint8_t* bitmap = item.bufferA(0);
    for (int col = 0; col < 100; ++col)
        ASSERT_EQ(bitmap[14 * 105 + col], 207) << col;
}

} // namespace

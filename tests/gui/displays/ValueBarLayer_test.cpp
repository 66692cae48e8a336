// The bars of a two-channel meter: bar lengths, the two-bar split with its dividing line, mono,
// the centred mode, hold colours and the counting of the hold timers, ticks and the marker.

#include "gui/displays/ValueBarLayer.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/ImageSurface.h"
#include "params/DualMeterItem.h"
#include "params/MeterHistory.h"
#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class RateHost : public FakeItemHost {
public:
    float rate = 60.0f;
    float screenUpdateRate() const override { return rate; }
};

class ValueBarLayerTest : public ::testing::Test {
protected:
    RateHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    ColourTheme theme;
    ImageSurface surface;
    MeterHistory a, b;

    uint32_t entry(int n) const { return theme.colour(n - 116); }
    static uint32_t over(uint32_t pixel, uint32_t colour)
    {
        ImageSurface one;
        one.resize(Size {1, 1});
        one.setClip(Rect {0, 1, 0, 1});
        one.fillClip(pixel);
        one.fillRectangle(0, 0, 1, 1, colour);
        return one.pixels()[0];
    }
    // A meter on a percentage scale (its values pass unmapped); range 1 draws no ticks.
    std::unique_ptr<DualMeterItem> meter(int32_t range = 1, int32_t mode = 4, int32_t start = 0)
    {
        return std::make_unique<DualMeterItem>(&host, data.get(), 10301, 2, range, start, 6, 1, &a, &b, 0, 1, mode,
                                               "IN ", 4);
    }
    // One reading per channel: level, peak, overlay, strip; the marker of both.
    void feed(DualMeterItem& m, float level1, float peak1, float level2, float peak2, float marker1 = -1.0f,
              float marker2 = -1.0f)
    {
        for (auto [h, level, peak, marker] : {std::tuple {&a, level1, peak1, marker1}, std::tuple {&b, level2, peak2, marker2}}) {
            // No time base: the newest entry is read.
            h->append(level, peak, -1.0f, -1.0f, -1.0f);
            h->setLevelHint(marker, 0);
        }
        m.refreshSlot(0, 0.0f);
    }
    void paint(ValueBarLayer& layer, Size size)
    {
        surface.resize(Size {size.width + 4, size.height + 4});
        surface.setClip(Rect {0, surface.width(), 0, surface.height()});
        surface.fillClip(0);
        // The owning widget clips the context to the layer.
        surface.setClip(Rect {0, size.width, 0, size.height});
        layer.resize(size);
        layer.drawAt(surface, Point {0, 0}, 0);
    }
    uint32_t at(int x, int y) const { return surface.pixels()[static_cast<size_t>(y * surface.width() + x)]; }
    std::string run(bool alongX, int fixed, int length, uint32_t colour) const
    {
        int first = -1, last = -1;
        for (int p = 0; p < length; ++p)
            if ((alongX ? at(p, fixed) : at(fixed, p)) == colour) {
                first = first < 0 ? p : first;
                last = p;
            }
        return first < 0 ? "none" : std::to_string(first) + ".." + std::to_string(last);
    }
};

} // namespace

TEST_F(ValueBarLayerTest, LevelAndPeakBarsFollowTheValues)
{
    struct Case {
        const char* what;
        float level, peak;
        const char* levelRun, *peakRun;
    };
    const Case cases[] = {
        {"half on 101 pixels", 0.5f, -1.0f, "0..50", "none"},
        {"zero", 0.0f, -1.0f, "none", "none"},
        {"beyond full scale", 1.3f, -1.0f, "0..100", "none"},
        {"peak beyond the level", 0.25f, 0.75f, "0..24", "25..75"},
        {"peak equal to the level", 0.5f, 0.5f, "0..50", "none"},
        {"peak below the level", 0.5f, 0.25f, "0..50", "none"},
        {"no value yet", -1.0f, -1.0f, "none", "none"},
    };
    for (const Case& c : cases) {
        // Mono: the means of the two channels, here alike.
        auto solo = meter();
        feed(*solo, c.level, c.peak, c.level, c.peak);
        ValueBarLayer both(&theme, 0, solo.get(), true);
        paint(both, Size {101, 10});
        EXPECT_EQ(run(true, 5, 101, entry(126)), c.levelRun) << c.what;
        EXPECT_EQ(run(true, 5, 101, entry(127)), c.peakRun) << c.what;
    }
}

TEST_F(ValueBarLayerTest, TwoBarsShareTheCrossSizeWithALineBetweenThem)
{
    auto m = meter();
    feed(*m, 1.0f, -1.0f, 1.0f, -1.0f);
    ValueBarLayer layer(&theme, 0, m.get(), false);
    paint(layer, Size {40, 11});
    EXPECT_EQ(run(false, 20, 11, entry(126)), "0..10");
    // Channel 1 covers rows 0 .. 4, the line row 5, channel 2 rows 6 .. 10.
    for (int y = 0; y < 11; ++y)
        EXPECT_EQ(at(20, y), y == 5 ? over(entry(119), entry(117)) : entry(126)) << y;
    // Ten rows: channel 2 covers rows 6 .. 10, its last row lies outside the layer.
    paint(layer, Size {40, 10});
    EXPECT_EQ(at(20, 9), entry(126));
    EXPECT_EQ(at(20, 10), 0u) << "nothing drawn outside the layer";
}

TEST_F(ValueBarLayerTest, AVerticalMeterGrowsFromTheBottomWithItsTicksCountingDownwards)
{
    // The input and output meters' scale: 30 divisions from -30, majors every 6.
    auto m = meter(30, 4, -30);
    feed(*m, 0.5f, -1.0f, 0.5f, -1.0f);
    ValueBarLayer layer(&theme, 1, m.get(), true);
    paint(layer, Size {10, 300});
    EXPECT_EQ(at(5, 149), entry(119));
    EXPECT_EQ(at(5, 150), over(entry(126), entry(116))) << "the bar's first row, under the -15 tick";
    EXPECT_EQ(at(5, 151), entry(126));
    EXPECT_EQ(at(5, 299), entry(126));
    // Majors at -6 (row 60), -12, -18, -24 (row 240); the tick nearest the top stands for -1.
    for (int y : {60, 120, 180, 240})
        EXPECT_EQ(at(0, y), over(y < 150 ? entry(119) : entry(126), entry(117))) << y;
    EXPECT_EQ(at(0, 10), over(entry(119), entry(116)));
}

TEST_F(ValueBarLayerTest, TheMarkerIsTwiceTheLineWidthAndRunsFromTheBarsOrigin)
{
    struct Case {
        uint8_t orientation;
        float marker;
        const char* run;
        int32_t lineWidth = 1;
    };
    // A line width of 0 (a layout that gives the marker no thickness) draws no marker.
    const Case cases[] = {{0, 0.5f, "49..50"}, {1, 0.5f, "51..52"}, {0, 0.0f, "none"}, {0, 1.0f, "98..99"},
                          {0, 0.5f, "48..51", 2},  {0, 0.5f, "none", 0}};
    for (const Case& c : cases) {
        auto m = meter();
        feed(*m, -1.0f, -1.0f, -1.0f, -1.0f, c.marker, c.marker);
        ValueBarLayer layer(&theme, c.orientation, m.get(), true);
        layer.setLineWidth(c.lineWidth);
        EXPECT_EQ(layer.lineWidth(), c.lineWidth);
        const bool vertical = c.orientation == 1;
        paint(layer, vertical ? Size {10, 100} : Size {100, 10});
        EXPECT_EQ(run(!vertical, 5, 100, over(entry(119), entry(125))), c.run)
            << int {c.orientation} << " " << c.marker << " width " << c.lineWidth;
    }
}

TEST_F(ValueBarLayerTest, HoldStatesColourTheirChannelAndEachPaintCountsTheHoldDown)
{
    auto m = meter();
    m->setLimits(1, 16);
    // Channel 2 clips: its hold timer starts at 30 s.
    feed(*m, 0.5f, -1.0f, 1.0f, -1.0f);
    ASSERT_FLOAT_EQ(m->holdTimerB(), 30.0f);
    ValueBarLayer layer(&theme, 0, m.get(), false);
    paint(layer, Size {100, 11});
    EXPECT_EQ(at(10, 2), entry(126)) << "channel 1 keeps its colour";
    EXPECT_EQ(at(10, 8), entry(138)) << "channel 2 shows its clip";
    const struct {
        float rate, step;
    } rates[] = {{60.0f, 1.0f}, {30.0f, 2.0f}, {120.0f, 1.0f}};
    for (const auto& r : rates) {
        host.rate = r.rate;
        const float before = m->holdTimerB();
        paint(layer, Size {100, 11});
        EXPECT_NEAR(before - m->holdTimerB(), r.step, 1e-4f) << r.rate;
    }
    // An inactive layer neither paints nor counts.
    layer.setVisible(false);
    const float held = m->holdTimerB();
    paint(layer, Size {100, 11});
    EXPECT_EQ(m->holdTimerB(), held);
    EXPECT_EQ(at(10, 8), 0u);
}

TEST_F(ValueBarLayerTest, TheCentredModeShowsOnlyTheDeviationBetweenLevelAndPeak)
{
    auto m = meter(1, 27);
    feed(*m, 0.3f, 0.5f, 0.3f, 0.5f);
    ValueBarLayer layer(&theme, 0, m.get(), true);
    paint(layer, Size {100, 10});
    EXPECT_EQ(run(true, 5, 100, entry(126)), "30..49");
    EXPECT_EQ(at(10, 5), entry(119)) << "the level bar in the background colour";
    EXPECT_EQ(at(60, 5), entry(119));
}

TEST_F(ValueBarLayerTest, AScaleWithoutAStepDrawsNoTicks)
{
    DualMeterItem m(&host, data.get(), 10301, 2, 30, -30, 0, 1, &a, &b, 0, 1, 4, "IN ", 4);
    ValueBarLayer layer(&theme, 0, &m, true);
    paint(layer, Size {300, 10});
    for (int x = 0; x < 300; ++x)
        ASSERT_EQ(at(x, 5), entry(119)) << x;
}

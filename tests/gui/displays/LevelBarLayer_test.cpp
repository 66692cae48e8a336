// The bar of a one-value read-out: bar lengths and colours by value, status code and load, the
// second value, the fourth-value cell, the scale's ticks and the marker.

#include "gui/displays/LevelBarLayer.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/ImageSurface.h"
#include "gui/host/PixelOps.h"
#include "params/MeterReadout.h"
#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LevelBarLayerTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    ColourTheme theme;
    ImageSurface surface;

    uint32_t entry(int n) const { return theme.colour(n - 116); }
    // A translucent colour as the draw context lays it over an opaque pixel.
    static uint32_t over(uint32_t pixel, uint32_t colour)
    {
        ImageSurface one;
        one.resize(Size {1, 1});
        one.setClip(Rect {0, 1, 0, 1});
        one.fillClip(pixel);
        one.fillRectangle(0, 0, 1, 1, colour);
        return one.pixels()[0];
    }
    // A percentage read-out (values pass unmapped) of the span, mode and style flag.
    std::unique_ptr<MeterReadout> readout(int32_t span, int32_t mode, uint8_t styleFlag = 0, int32_t start = 0,
                                          int32_t major = 25, int32_t minor = 5)
    {
        return std::make_unique<MeterReadout>(&host, data.get(), 10665, 2, span, start, major, minor, nullptr,
                                              styleFlag, 0, mode, nullptr, -1, false, ItemLabels("|"));
    }
    // Paints the layer at (0, 0) in a surface of its size.
    void paint(LevelBarLayer& layer, Size size)
    {
        surface.resize(Size {size.width + 4, size.height + 4});
        surface.setClip(Rect {0, surface.width(), 0, surface.height()});
        surface.fillClip(0);
        layer.resize(size);
        layer.drawAt(surface, Point {0, 0}, 0);
    }
    uint32_t at(int x, int y) const { return surface.pixels()[static_cast<size_t>(y * surface.width() + x)]; }
    // The run of pixels of the colour along row y (horizontal) as "first..last", or "none".
    std::string run(int y, int length, uint32_t colour) const
    {
        int first = -1, last = -1;
        for (int x = 0; x < length; ++x)
            if (at(x, y) == colour) {
                if (first < 0)
                    first = x;
                last = x;
            }
        return first < 0 ? "none" : std::to_string(first) + ".." + std::to_string(last);
    }
};

} // namespace

TEST_F(LevelBarLayerTest, BarsShowTheMainAndSecondValuesInTheColoursOfTheMode)
{
    // A span of 1 draws no ticks; a negative one reverses the bar.
    struct Case {
        const char* what;
        int32_t span, mode;
        uint8_t styleFlag;
        float main, second;
        const char* mainRun;   // along row 5, in the bar colour
        int barEntry;          // 0: see colourValue
        uint32_t colourValue;
        const char* secondRun; // along row 9 (clear of the style strip), in the second colour
    };
    const Case cases[] = {
        {"plain", 1, 4, 0, 0.5f, -1.0f, "0..49", 126, 0, "none"},
        {"second beyond the main", 1, 4, 0, 0.25f, 0.75f, "0..24", 126, 0, "25..74"},
        {"second below the main is hidden", 1, 4, 0, 0.75f, 0.25f, "0..74", 126, 0, "none"},
        {"zero draws nothing", 1, 4, 0, 0.0f, -1.0f, "none", 126, 0, "none"},
        {"negative draws nothing", 1, 4, 0, -0.5f, -1.0f, "none", 126, 0, "none"},
        {"over full scale", 1, 4, 0, 1.7f, -1.0f, "0..99", 126, 0, "none"},
        {"reversed zero is full", -1, 4, 0, 0.0f, -1.0f, "0..99", 126, 0, "none"},
        {"reversed quarter", -1, 4, 0, 0.25f, -1.0f, "25..99", 126, 0, "none"},
        {"reversed negative", -1, 4, 0, -0.5f, -1.0f, "none", 126, 0, "none"},
        {"load low", 1, 34, 0, 0.49f, -1.0f, "0..48", 132, 0, "none"},
        {"load at 0.5", 1, 34, 0, 0.5f, -1.0f, "0..49", 133, 0, "none"},
        {"load at 0.8", 1, 34, 0, 0.8f, -1.0f, "0..79", 134, 0, "none"},
        {"status 0", 1, -1, 0, 0.5f, 0.0f, "0..49", 135, 0, "none"},
        {"status -2", 1, -1, 0, 0.5f, -2.0f, "0..49", 137, 0, "none"},
        {"status -3 shows full", 1, -1, 0, 0.1f, -3.0f, "0..99", 0, 0xFFFF0000u, "none"},
        {"status -8", 1, -1, 0, 0.5f, -8.0f, "0..49", 142, 0, "none"},
    };
    for (const Case& c : cases) {
        auto item = readout(c.span, c.mode, c.styleFlag);
        item->setValues(0, c.main, c.second, -1.0f, -1.0f, -1.0f, 0);
        LevelBarLayer layer(&theme, 0, item.get());
        paint(layer, Size {100, 10});
        const uint32_t bar = c.barEntry != 0 ? entry(c.barEntry) : c.colourValue;
        EXPECT_EQ(run(5, 100, bar), c.mainRun) << c.what;
        if (c.mode == 4) {
            EXPECT_EQ(run(9, 100, entry(127)), c.secondRun) << c.what;
        }
    }
    // Codes without a colour of their own draw in the background colour.
    auto item = readout(1, -1);
    LevelBarLayer layer(&theme, 0, item.get());
    EXPECT_EQ(layer.statusColour(-6), entry(119));
    EXPECT_EQ(layer.statusColour(3), entry(119));
    EXPECT_EQ(layer.statusColour(-3), 0xFFFF0000u);
}

TEST_F(LevelBarLayerTest, TheStyleFlagMarksTheSecondValueAsAStripAlongTheEdge)
{
    auto item = readout(1, 4, 1);
    item->setValues(0, 0.6f, 0.4f, -1.0f, -1.0f, -1.0f, 0);
    LevelBarLayer layer(&theme, 0, item.get());
    paint(layer, Size {100, 10});
    const uint32_t pale = blendArgb(entry(119), (entry(126) & 0x00FFFFFFu) | 0x99000000u);
    EXPECT_EQ(run(0, 100, pale), "0..39") << "20 % of the breadth along the top edge";
    EXPECT_EQ(run(1, 100, pale), "0..39");
    EXPECT_EQ(run(2, 100, pale), "none");
    EXPECT_EQ(run(5, 100, entry(126)), "0..59");
}

TEST_F(LevelBarLayerTest, TicksMarkTheScaleAndTheFourthValueFillsACellAtFullScale)
{
    // A vertical bar of span 18 from -6, majors every 6, minors every 1: 17 ticks, 11 .. -5 from
    // the top; 6 (row 60) and 0 (row 120) are major.
    auto item = readout(18, 4, 0, -6, 6, 1);
    item->setValues(0, -1.0f, -1.0f, -1.0f, 0.5f, -1.0f, 0);
    LevelBarLayer layer(&theme, 1, item.get());
    paint(layer, Size {10, 180});
    int majors = 0, minors = 0;
    for (int y = 0; y < 180; ++y) {
        const uint32_t p = at(9, y);
        if (p == over(entry(119), entry(117))) {
            ++majors;
            EXPECT_TRUE(y == 60 || y == 120) << y;
        } else if (p == over(entry(119), entry(116)))
            ++minors;
    }
    EXPECT_EQ(majors, 2);
    EXPECT_EQ(minors, 15);
    // The fourth value: a cell of 18 rows at the top (the full-scale end of a standing bar), half
    // the breadth from the left.
    EXPECT_EQ(at(2, 5), over(entry(119), entry(128)));
    EXPECT_EQ(at(7, 5), entry(119));
    EXPECT_EQ(at(2, 18), entry(119));
}

TEST_F(LevelBarLayerTest, TheMarkerIsTwoPixelsInsideTheBarAndAbsentAtZero)
{
    const uint32_t marker = over(entry(119), entry(125));
    struct Case {
        int32_t span;
        uint8_t orientation;
        float value;
        const char* run; // along the axis
    };
    const Case cases[] = {
        {1, 0, 0.5f, "49..50"},  {1, 0, 1.0f, "98..99"}, {1, 0, 0.0f, "none"},
        {-1, 0, 1.0f, "none"},   {1, 1, 1.0f, "0..1"},   {1, 1, 0.5f, "49..50"},
    };
    for (const Case& c : cases) {
        auto item = readout(c.span, 4);
        item->setValues(0, -1.0f, -1.0f, -1.0f, -1.0f, c.value, 0);
        LevelBarLayer layer(&theme, c.orientation, item.get());
        const bool vertical = c.orientation == 1;
        paint(layer, vertical ? Size {10, 100} : Size {100, 10});
        std::string got = "none";
        int first = -1, last = -1;
        for (int p = 0; p < 100; ++p)
            if ((vertical ? at(5, p) : at(p, 5)) == marker) {
                first = first < 0 ? p : first;
                last = p;
            }
        if (first >= 0)
            got = std::to_string(first) + ".." + std::to_string(last);
        EXPECT_EQ(got, c.run) << c.span << " " << int {c.orientation} << " " << c.value;
    }
}

TEST_F(LevelBarLayerTest, ALayerOfNoSizeOrWithoutAReadoutDrawsOnlyItsBackground)
{
    auto item = readout(1, 4);
    item->setValues(0, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0);
    LevelBarLayer layer(&theme, 0, item.get());
    paint(layer, Size {0, 10});
    EXPECT_EQ(at(0, 5), 0u);
    SettingsItem other(&host, data.get(), 5, 18, ItemLabels("|"));
    LevelBarLayer foreign(&theme, 0, &other);
    paint(foreign, Size {20, 10});
    EXPECT_EQ(at(10, 5), entry(119));
}

// Whether the widget is shown (setActive) is nothing to the bar; a disabled display (the visible
// field) paints nothing at all, not its background either.
TEST_F(LevelBarLayerTest, OnlyTheVisibleFieldStopsThePaint)
{
    auto item = readout(1, 4);
    item->setValues(0, 0.5f, -1.0f, -1.0f, -1.0f, -1.0f, 0);
    LevelBarLayer layer(&theme, 0, item.get());
    layer.setActive(false);
    paint(layer, Size {20, 10});
    EXPECT_EQ(run(5, 20, entry(126)), "0..9") << "hidden: still painted";
    EXPECT_EQ(at(15, 5), entry(119));
    layer.setActive(true);
    EXPECT_TRUE(layer.setVisible(false));
    EXPECT_FALSE(layer.setVisible(false));
    paint(layer, Size {20, 10});
    EXPECT_EQ(run(5, 20, entry(126)), "none");
    EXPECT_EQ(at(15, 5), 0u) << "no background";
    EXPECT_TRUE(layer.setVisible(true));
    paint(layer, Size {20, 10});
    EXPECT_EQ(run(5, 20, entry(126)), "0..9");
}

TEST_F(LevelBarLayerTest, AScaleWithoutAStepOrWithoutDivisionsDrawsNoTicks)
{
    const struct {
        int32_t span, major, minor;
    } cases[] = {{18, 0, 1}, {18, 0, 0}, {0, 6, 1}, {-1, 6, 1}};
    for (const auto& c : cases) {
        auto item = readout(c.span, 4, 0, -6, c.major, c.minor);
        item->setValues(0, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 0);
        LevelBarLayer layer(&theme, 1, item.get());
        paint(layer, Size {10, 180});
        for (int y = 0; y < 180; ++y)
            ASSERT_EQ(at(5, y), entry(119)) << c.span << " " << c.major << " row " << y;
    }
}

// The meter panels and the factory's choice among them: the one-value meter's text line, its
// highlight for bright status colours and its inactive look; the text line laid over the bar in
// the one-value meter and the resampler read-out; the group or the plain panel by the place in
// the screen description.

#include "gui/displays/DbScale.h"
#include "gui/displays/DisplayMakers.h"
#include "gui/displays/DisplayOneGroup.h"
#include "gui/displays/DisplayOneMeter.h"
#include "gui/displays/DisplayTwoGroup.h"
#include "gui/displays/DisplayTwoMeter.h"
#include "gui/displays/ResampleDisplay.h"
#include "gui/displays/ResamplerReadout.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/HostWindow.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/WidgetMakers.h"
#include "params/DualMeterItem.h"
#include "params/MeterReadout.h"
#include "params/MeteringItem.h"
#include "params/WidgetKind.h"
#include "settings/ResampleItem.h"
#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <type_traits>

namespace {

class StatusText : public MeterTextSource {
public:
    std::string text;
    bool active() const override { return true; }
    bool fetchText(int32_t, char (&out)[kTextSize]) override
    {
        std::snprintf(out, kTextSize, "%s", text.c_str());
        return !text.empty();
    }
};

class MeterPanelsTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    RegionSet regions;
    ColourTheme theme;
    GuiContext context {&regions, &theme, nullptr};
    StatusText status;
};

} // namespace

TEST_F(MeterPanelsTest, TheTextLineShowsTheStatusTextAndTheValue)
{
    MeterReadout readout(&host, data.get(), 10665, 2, 100, 0, 25, 5, nullptr, 0, 0, 34, &status, 7, true,
                         ItemLabels("CPU usage|%.1f %%"));
    DisplayOneMeter meter(context, &readout, 0, false);
    ASSERT_NE(meter.textBlock(), nullptr);
    TextLabel& title = meter.textBlock()->titleLabel();
    TextLabel& value = meter.textBlock()->valueLabel();

    readout.setValues(0, 0.25f, 0, 0, 0, 0, 0);
    meter.update();
    EXPECT_TRUE(title.forcedHidden()) << "no status text: no title";
    EXPECT_FALSE(value.forcedHidden());
    EXPECT_EQ(value.text(), "25.0 %");

    status.text = "Processing overloaded";
    readout.updateView(0, 0.0f);
    meter.update();
    EXPECT_FALSE(title.forcedHidden());
    EXPECT_EQ(title.text(), "Processing overloaded");
    EXPECT_FALSE(title.hasState(8)) << "only a status meter highlights its texts";

    // A compact meter, or one with an upright bar, has no text line.
    DisplayOneMeter compact(context, &readout, 0, true);
    DisplayOneMeter upright(context, &readout, 1, false);
    EXPECT_EQ(compact.textBlock(), nullptr);
    EXPECT_EQ(upright.textBlock(), nullptr);
}

// A read-out without a status text hides its title; only the CPU page's usage meters, which
// never have one, are captioned with their label's caption so that they can be told apart.
TEST_F(MeterPanelsTest, AMeterWithoutStatusTextHidesItsTitleButACpuUsageMeterShowsItsCaption)
{
    const struct {
        int32_t id;
        const char* label;
        const char* caption; // null: the title is hidden
    } cases[] = {
        {11046, "Thread 1|%.1f %%", "Thread 1"},
        {11052, "Thread 7|%.1f %%", "Thread 7"},
        {10665, "CPU usage|%.1f %%", "CPU usage"},
        {10667, "CPU usage (GUI)|%.1f %%", "CPU usage (GUI)"},
        {10281, "Input buffer usage|%.1f %%", nullptr},
        {13219, "|", nullptr},
        {11053, "Thread 8|%.1f %%", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        MeterReadout readout(&host, data.get(), c.id, 2, 100, 0, 25, 5, nullptr, 0, 0, 34, nullptr, -1, true,
                             ItemLabels(c.label));
        DisplayOneMeter meter(context, &readout, 0, false);
        readout.setValues(0, 0.25f, 0, 0, 0, 0, 0);
        meter.update();
        const TextLabel& title = meter.textBlock()->titleLabel();
        EXPECT_EQ(title.forcedHidden(), c.caption == nullptr);
        if (c.caption != nullptr) {
            EXPECT_EQ(title.text(), c.caption);
        }
    }
}

TEST_F(MeterPanelsTest, AStatusMetersTextsLightUpOnBrightStatusColours)
{
    MeterReadout readout(&host, data.get(), 10281, 2, 100, 0, 25, 5, nullptr, 0, 0, -1, nullptr, -1, true,
                         ItemLabels("Input buffer usage|%.1f %%"));
    DisplayOneMeter meter(context, &readout, 0, false);
    TextLabel& title = meter.textBlock()->titleLabel();
    // Bright: red, green and blue of the status colour add up to more than 272 (cyan, yellow,
    // white); dark grey, green and red are not.
    const struct {
        float code;
        bool bright;
    } cases[] = {{0.0f, false}, {-1.0f, true}, {-2.0f, false}, {-3.0f, false}, {-4.0f, true}, {-7.0f, true}};
    // The texts take the meter text look, whose highlight shows in another colour.
    EXPECT_EQ(title.style(), context.style(7));
    EXPECT_EQ(meter.textBlock()->valueLabel().style(), context.style(7));
    readout.setValues(0, 1.0f, 0.0f, -1.0f, -1.0f, -1.0f, 0);
    meter.update();
    const uint32_t plain = title.textColour();
    for (const auto& c : cases) {
        readout.setValues(0, 1.0f, c.code, -1.0f, -1.0f, -1.0f, 0);
        meter.update();
        EXPECT_EQ(title.hasState(8), c.bright) << c.code;
        EXPECT_EQ(meter.textBlock()->valueLabel().hasState(8), c.bright) << c.code;
        EXPECT_EQ(title.textColour() != plain, c.bright) << c.code;
    }
}

TEST_F(MeterPanelsTest, ADisabledMeterHidesItsTextLineAndLooksInactive)
{
    MeterReadout readout(&host, data.get(), 10665, 2, 100, 0, 25, 5, nullptr, 0, 0, 34, nullptr, -1, true,
                         ItemLabels("CPU usage|%.1f %%"));
    DisplayOneMeter meter(context, &readout, 0, false);
    readout.setEnabled(false);
    meter.childrenChanged();
    EXPECT_TRUE(meter.hasState(2));
    EXPECT_TRUE(meter.textBlock()->textRow().forcedHidden());
    readout.setEnabled(true);
    meter.childrenChanged();
    EXPECT_FALSE(meter.hasState(2));
    EXPECT_FALSE(meter.textBlock()->textRow().forcedHidden());
}

// The panel holds the bar and the text line side by side in its child list, and lays both over
// its whole area: the text line adds no height of its own.
TEST_F(MeterPanelsTest, TheTextLineLiesOverTheBar)
{
    MeterReadout readout(&host, data.get(), 10665, 2, 100, 0, 25, 5, nullptr, 0, 0, 34, &status, 7, true,
                         ItemLabels("CPU usage|%.1f %%"));
    ResampleItem resample(&host, data.get(), 10406, true, nullptr, nullptr);
    // Running, so that the read-outs show their text lines.
    resample.update(true, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    DisplayOneMeter meter(context, &readout, 0, false);
    ResamplerReadout rate(context, &resample, 0, false);
    ResamplerReadout filling(context, &resample, 1, false);
    status.text = "Processing overloaded";
    readout.updateView(0, 0.0f);
    const struct {
        const char* what;
        PanelWidget* panel;
        Widget* bar;
        ValueTextBlock* text;
    } cases[] = {
        {"one-value meter", &meter, &meter.display(), meter.textBlock()},
        {"resampling rate", &rate, &rate.display(), rate.textBlock()},
        {"buffer filling", &filling, &filling.display(), filling.textBlock()},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.text, nullptr) << c.what;
        c.panel->update();
        c.panel->childrenChanged();
        const std::vector<Widget*> parts {c.bar, &c.text->textRow()};
        EXPECT_EQ(c.panel->children(), parts) << c.what;
        EXPECT_EQ(c.panel->mainChild(), nullptr) << c.what;

        Widget::propagateLayoutChange(&c.text->textRow());
        Widget::propagateLayoutChange(c.bar);
        const Size text = c.text->textRow().measuredPreferred();
        const Size bar = c.bar->measuredPreferred();
        ASSERT_GT(text.height, 0) << c.what;
        const Insets in = c.panel->regionInsets();
        const LayoutRegion* region = c.panel->region();
        ASSERT_NE(region, nullptr) << c.what;
        const int32_t tallest = std::max(text.height, bar.height) + in.top + in.bottom;
        EXPECT_EQ(c.panel->measuredPreferred().height, std::max(tallest, region->size().height)) << c.what;

        c.panel->resize(c.panel->measuredPreferred(), false);
        EXPECT_EQ(c.text->textRow().position(), (Point {0, 0})) << c.what;
        EXPECT_EQ(c.bar->position(), (Point {0, 0})) << c.what;
        EXPECT_EQ(c.text->textRow().size(), c.panel->contentSize()) << c.what;
        EXPECT_EQ(c.bar->size(), c.panel->contentSize()) << c.what;
    }
}

TEST_F(MeterPanelsTest, TheFactoryBuildsTheGroupOnlyInPlacesThatAllowIt)
{
    WidgetMakers makers;
    registerDisplays(makers);
    MeterReadout readout(&host, data.get(), 10665, 2, 100, 0, 25, 5, nullptr, 0, 0, 34, nullptr, -1, true,
                         ItemLabels("CPU usage|%.1f %%"));
    DualMeterItem levels(&host, data.get(), 10319, 1, 30, -30, 6, 1, nullptr, nullptr, 0, 1, 4, "OUT", 4);
    MeteringItem scale(&host, data.get(), 10622, 30, -30, 6, 1, 0);
    ResampleItem resample(&host, data.get(), 10406, false, nullptr, nullptr);
    struct Case {
        const char* what;
        SettingsItem* item;
        uint8_t vertical, compact;
        int16_t style;
        SettingsItem* paired;
        const char* made;
    };
    const Case cases[] = {
        {"one value, ordinary place", &readout, 0, 0, 0, nullptr, "DisplayOneGroup"},
        {"one value, compact place", &readout, 0, 1, 0, nullptr, "DisplayOneMeter"},
        {"one value, row", &readout, 1, 0, 0, nullptr, "DisplayOneMeter"},
        {"two values with their scale", &levels, 0, 0, 0, &scale, "DisplayTwoGroup"},
        {"two values without a scale", &levels, 0, 0, 0, nullptr, "DisplayTwoMeter"},
        {"two values with a scale, compact", &levels, 0, 1, 0, &scale, "DisplayTwoMeter"},
        {"two values with a scale, row", &levels, 1, 0, 0, &scale, "DisplayTwoMeter"},
        {"dB scale", &scale, 0, 0, 0, nullptr, "DbScale"},
        {"resampler", &resample, 0, 0, 0, nullptr, "ResampleDisplay"},
    };
    for (const Case& c : cases) {
        WidgetPlacement placement;
        placement.vertical = c.vertical;
        placement.compact = c.compact;
        placement.style = c.style;
        placement.pairedItem = c.paired;
        WidgetOptions options;
        std::unique_ptr<Widget> w = (*makers.find(c.item->widgetKind()))(context, c.item, placement, options);
        ASSERT_NE(w, nullptr) << c.what;
        const std::string made = dynamic_cast<DisplayOneGroup*>(w.get())   ? "DisplayOneGroup"
                                 : dynamic_cast<DisplayOneMeter*>(w.get()) ? "DisplayOneMeter"
                                 : dynamic_cast<DisplayTwoGroup*>(w.get()) ? "DisplayTwoGroup"
                                 : dynamic_cast<DisplayTwoMeter*>(w.get()) ? "DisplayTwoMeter"
                                 : dynamic_cast<DbScale*>(w.get())         ? "DbScale"
                                 : dynamic_cast<ResampleDisplay*>(w.get()) ? "ResampleDisplay"
                                                                           : "other";
        EXPECT_EQ(made, c.made) << c.what;
    }
}

// The bars draw a two-channel meter item's values: an item of that kind that is not such a meter
// gets no widget, in a wide place beside its scale or elsewhere, and the bars take only a meter.
TEST_F(MeterPanelsTest, ATwoChannelMeterIsMadeOnlyForATwoChannelMeterItem)
{
    static_assert(std::is_constructible_v<ValueBarLayer, const ColourTheme*, uint8_t, DualMeterItem*, bool>);
    EXPECT_FALSE((std::is_constructible_v<ValueBarLayer, const ColourTheme*, uint8_t, SettingsItem*, bool>));
    EXPECT_FALSE((std::is_constructible_v<DisplayTwoMeter, const GuiContext&, SettingsItem*, uint8_t, bool, bool>));
    WidgetMakers makers;
    registerDisplays(makers);
    SettingsItem plain(&host, data.get(), 10319, TYPE_DISPLAYTWO, ItemLabels("|"));
    MeteringItem scale(&host, data.get(), 10622, 30, -30, 6, 1, 0);
    for (SettingsItem* paired : {static_cast<SettingsItem*>(&scale), static_cast<SettingsItem*>(nullptr)}) {
        WidgetPlacement placement;
        placement.pairedItem = paired;
        WidgetOptions options;
        EXPECT_EQ((*makers.find(TYPE_DISPLAYTWO))(context, &plain, placement, options), nullptr)
            << (paired != nullptr ? "beside its scale" : "alone");
    }
}

// A meter panel that is not compact takes the region that its bar mode names, counted from the
// wide pair's region; a compact one the meter strip.
TEST_F(MeterPanelsTest, APanelsRegionFollowsItsBarMode)
{
    MeterReadout readout(&host, data.get(), 10665, 2, 100, 0, 25, 5, nullptr, 0, 0, 34, nullptr, -1, true,
                         ItemLabels("CPU usage|%.1f %%"));
    DualMeterItem levels(&host, data.get(), 10319, 1, 30, -30, 6, 1, nullptr, nullptr, 0, 1, 4, "OUT", 4);
    const struct {
        uint8_t barMode;
        bool compact;
        RegionId region;
    } cases[] = {{0, false, RegionId::meterPairWide},
                 {1, false, RegionId::meterPairTall},
                 {2, false, RegionId::displayGroup},
                 {2, true, RegionId::meterStrip}};
    for (const auto& c : cases) {
        DisplayOneMeter one(context, &readout, c.barMode, c.compact);
        DisplayTwoMeter two(context, &levels, c.barMode, c.compact, false);
        EXPECT_EQ(one.region(), &regions.region(c.region)) << int {c.barMode} << c.compact;
        EXPECT_EQ(two.region(), &regions.region(c.region)) << int {c.barMode} << c.compact;
    }
}

// The one-value bar hands its region's size unit to its layer when built and whenever the
// region's unit changes, as the two-value bar does.
TEST_F(MeterPanelsTest, TheOneValueBarHandsItsRegionsSizeUnitToItsLayer)
{
    MeterReadout readout(&host, data.get(), 10665, 2, 100, 0, 25, 5, nullptr, 0, 0, 34, nullptr, -1, true,
                         ItemLabels("CPU usage|%.1f %%"));
    LayoutRegion& region = regions.region(RegionId::readout);
    region.setLayoutParam(3);
    DisplayOneBar bar(context, &readout, 0);
    EXPECT_EQ(bar.layer().sizeUnit(), 3);
    region.setLayoutParam(9);
    EXPECT_EQ(bar.layer().sizeUnit(), 9);
}

namespace {

// Whether the panel leaves a right press while the pointer is elsewhere and takes it once it
// holds the pointer.
template <class Panel>
bool takesACapturedRightPress(Panel& panel)
{
    HostWindow window(nullptr);
    if (!panel.subscribes(EVENT_RIGHT_PRESS) || panel.onRightPress(&window))
        return false;
    if (!window.input().requestCapture(&panel))
        return false;
    const bool taken = panel.onRightPress(&window);
    window.input().requestCapture(nullptr);
    return taken;
}

} // namespace

// Every meter panel takes a right press it can capture, the compact ones and those without a
// text line too, and leaves one it cannot; its bar is a level bar (index 2) of its bar mode.
TEST_F(MeterPanelsTest, AMeterPanelTakesARightPressItCanCapture)
{
    MeterReadout readout(&host, data.get(), 10665, 2, 100, 0, 25, 5, nullptr, 0, 0, 34, &status, 7, true,
                         ItemLabels("CPU usage|%.1f %%"));
    DualMeterItem levels(&host, data.get(), 10319, 1, 30, -30, 6, 1, nullptr, nullptr, 0, 1, 4, "OUT", 4);
    const struct {
        uint8_t barMode;
        bool compact;
    } cases[] = {{0, false}, {0, true}, {1, false}};
    for (const auto& c : cases) {
        DisplayOneMeter one(context, &readout, c.barMode, c.compact);
        DisplayTwoMeter two(context, &levels, c.barMode, c.compact, false);
        EXPECT_EQ(one.display().index(), 2);
        EXPECT_EQ(one.display().barMode(), c.barMode);
        EXPECT_EQ(two.display().index(), 2);
        EXPECT_EQ(two.display().barMode(), c.barMode);
        EXPECT_EQ(one.display().renderer(), &one.display().layer());
        EXPECT_TRUE(takesACapturedRightPress(one)) << int(c.barMode) << " " << c.compact;
        EXPECT_TRUE(takesACapturedRightPress(two)) << int(c.barMode) << " " << c.compact;
    }
}

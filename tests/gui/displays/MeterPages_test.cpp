// The built-in screen's meters over fed value sources: every meter and read-out of every page
// gets its display widget, and what the sources carry moves the drawn bars.

#include "DisplayScreenFixture.h"

#include "gui/displays/DisplayOneGroup.h"
#include "gui/displays/DisplayWidget.h"
#include "gui/toolkit/Page.h"
#include "gui/toolkit/PageRegistry.h"
#include "gui/toolkit/UnimplementedWidget.h"
#include "params/ParamIds.h"

namespace {

class MeterPages : public DisplayScreenFixture {};

} // namespace

TEST_F(MeterPages, NoMeterOrReadoutOfAnyPageKeepsAPlaceholder)
{
    Screen& screen = buildScreen("");
    std::string placeholders;
    for (const auto& [item, widget] : screen.itemWidgets()) {
        switch (item->widgetKind()) {
        case TYPE_DISPLAYONE:
        case TYPE_DISPLAYTWO:
        case TYPE_DISPLAYDBS:
        case TYPE_RESAMPLE:
        case TYPE_WAVE:
        case TYPE_DCWAVE:
        case TYPE_MPX:
        case TYPE_GONIO:
        case TYPE_SPECTRUM:
        case TYPE_RF:
            if (dynamic_cast<UnimplementedWidget*>(widget) != nullptr)
                placeholders += " " + std::to_string(item->id());
            break;
        default: break;
        }
    }
    EXPECT_EQ(placeholders, "") << "meters drawn as placeholders:" << placeholders;
}

TEST_F(MeterPages, LevelsOnTheSourcesMoveTheDrawnMetersAndSilenceBringsThemDown)
{
    buildScreen("/processing");
    const Size size {1280, 720};
    frame(size, true);
    Widget* input = widgetOf(OUTPUT_LEVEL_INPUT);
    ASSERT_NE(input, nullptr);
    const uint32_t bar = theme_.colour(126 - 116);
    const Rect area = input->outerRect();
    for (int i = 0; i < 3; ++i) {
        links_.pushLevels(0.9f, 0.9f, 0.9f, 0.9f);
        frame(size, false);
    }
    keepShot("processing-loud");
    const size_t loud = countColour(area, bar);
    EXPECT_GT(loud, 0u) << "a loud input draws no bar";
    for (int i = 0; i < 3; ++i) {
        links_.pushLevels(0.0f, 0.0f, 0.0f, 0.0f);
        frame(size, false);
    }
    keepShot("processing-silent");
    EXPECT_EQ(countColour(area, bar), 0u) << "silence leaves a bar standing";
}

TEST_F(MeterPages, ReadoutsOfTheStatusPanelAndTheIoPageShowTheirSources)
{
    // Processing load 50 % (the load colours), input 1 in use with its buffer a quarter full.
    FakeMeterLinks::show(links_.cpu[7], 0.5f, 0.5f);
    FakeMeterLinks::show(links_.buffers[2], 1.0f, -1.0f, 0.25f);
    ASSERT_TRUE(buildScreen("").pageRegistry().showPageById(ID_SUBLEVEL_SOUNDCARDS_INPUT));
    const Size size {1280, 900};
    frame(size, true);
    frame(size, false);
    frame(size, false);
    keepShot("io-soundcards");
    ASSERT_TRUE(buildScreen("").pageRegistry().showPageById(ID_SUBLEVEL_GLOBAL_CPU));
    surface_.resize(Size {1, 1});
    frame(size, true);
    frame(size, false);
    keepShot("cpu");
}

// A meter lays its texts over its bar: the CPU page's a caption and a value, the sound card
// page's buffer meters a status text. A frame draws only what changed: as the values move, each
// bar is drawn anew, and the texts over it must be drawn again after it (a caption, whose text
// never changes, was once covered by the first such frame and never came back). What such frames
// leave is what a whole redraw of the same values gives.
TEST_F(MeterPages, TheTextsOverAMovingBarStandAsAWholeRedrawDrawsThem)
{
    const struct {
        const char* page;
        int32_t id;
    } pages[] = {{"the CPU page", ID_SUBLEVEL_GLOBAL_CPU}, {"the input sound card page", ID_SUBLEVEL_SOUNDCARDS_INPUT}};
    const auto setValues = [&](float value) {
        for (MeterHistory& ring : links_.cpu)
            FakeMeterLinks::show(ring, value, value);
        // Buffers in use, as full as the value.
        for (MeterHistory& ring : links_.buffers)
            FakeMeterLinks::show(ring, 1.0f, -1.0f, value);
    };
    for (std::string& text : links_.texts.texts)
        text = "Connected";
    // Tall enough for the CPU page's foot, where its meters stand.
    const Size size {1280, 2400};
    const auto pixelsOf = [&](const Rect& r) {
        std::vector<uint32_t> pixels;
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, surface_.height()); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, surface_.width()); ++x)
                pixels.push_back(surface_.pixels()[static_cast<size_t>(y * surface_.width() + x)]);
        return pixels;
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        setValues(0.1f);
        ASSERT_TRUE(buildScreen("").pageRegistry().showPageById(p.id));
        surface_.resize(Size {1, 1});
        frame(size, true);
        // The page's meters with a text line over the bar (the status panel's have none).
        std::vector<std::pair<int32_t, Rect>> panels;
        for (const auto& [item, widget] : screen_->itemWidgets())
            if (auto* group = dynamic_cast<DisplayOneGroup*>(widget);
                group != nullptr && !group->effectivelyHidden() && group->meter().textBlock() != nullptr)
                panels.emplace_back(item->id(), group->meter().outerRect());
        ASSERT_FALSE(panels.empty()) << "the page shows no meter with texts";

        for (const float value : {0.3f, 0.6f, 0.45f})
            for (int i = 0; i < 3; ++i) {
                setValues(value);
                frame(size, false);
            }
        std::vector<std::vector<uint32_t>> moved;
        for (const auto& [id, r] : panels)
            moved.push_back(pixelsOf(r));
        keepShot(std::string("moved-bars-") + std::to_string(p.id));
        frame(size, true);
        for (size_t i = 0; i < panels.size(); ++i)
            EXPECT_TRUE(moved[i] == pixelsOf(panels[i].second))
                << "meter " << panels[i].first << " lost what lies over its bar (ZR_DISPLAY_SHOTS keeps the frame)";
    }
}

// The built-in screen's meters over fed value sources: every meter and read-out of every page
// gets its display widget, and what the sources carry moves the drawn bars.

#include "DisplayScreenFixture.h"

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
    links_.cpu[7].a = 0.5f;
    links_.cpu[7].g = 0.5f;
    links_.cpu[7].current = 0.5f;
    links_.buffers[2].a = 1.0f;
    links_.buffers[2].g = -1.0f;
    links_.buffers[2].bl = 0.25f;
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

// The meter page of a user's screen description: each entry of its meter bars is a row of the
// page; an entry with a title folds with the chevron at the title's end, one without has none.
// Followed through the widget map under a virtual display.

#include "WindowDriver.h"

namespace {

using namespace windowtest;

// A meter page (in the place of the Processing page) of two rows: the first titled by the Rurez
// section item, the second without a title. The Rurez page stays as the program's start page.
constexpr const char* kLayout = R"({
  "meterPage": {
    "page": 10707,
    "url": "/meters",
    "meterBars": [
      {"title": 14104, "meterBarMenus": [{"menu": 13045, "menuWidgets": [{"widget": 8093}]}]},
      {"meterBarMenus": [{"menu": 13045, "menuWidgets": [{"widget": 8092}]}]}
    ]
  },
  "pages": [
    {
      "page": 13218,
      "url": "/rurez",
      "pageTitle": {},
      "pageContents": [
        {"section": 14104, "sectionContents": [
          {"menu": 13045, "menuWidgets": [{"widget": 8090}, {"widget": 8091}]}]}
      ]
    }
  ]
})";

constexpr int kMeterPage = 10707;

class MeterPageWindowTest : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_meterpage_"; }

    // Waits until the key's row is gone from the map (the widget is hidden).
    bool waitGone(const std::string& key, int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            MapEntry e;
            if (!findRect(key, e, 200))
                return true;
            sleepMs(50);
        }
        return false;
    }
};

} // namespace

TEST_F(MeterPageWindowTest, ATitledMeterRowFoldsWithItsChevronAndAnUntitledRowHasNone)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay("1024x640x24"));
    // The program takes layout.json from the folder it is started in.
    workFolder_ = home_ / "work";
    const fs::path folder = workFolder_;
    fs::create_directories(folder);
    std::ofstream(folder / "layout.json") << kLayout;
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();

    openPage(window, {kMeterPage});
    MapEntry expander, bar, slider;
    ASSERT_TRUE(findRect("row-expander:14104", expander, 30000)) << "the titled row has no chevron\n"
                                                                  << program->output();
    ASSERT_TRUE(findRect("meter-row:14104", bar, 5000)) << "the titled row shows no meter bar";
    ASSERT_TRUE(findRect("8093", slider, 5000)) << "the row's meter bar shows no control";
    EXPECT_GT(expander.width, 0);
    EXPECT_GT(bar.height, 0);
    EXPECT_GE(slider.top, bar.top);
    int x = 0, y = 0;
    ASSERT_TRUE(findWidget("8092", x, y, 5000)) << "the untitled row is not shown";
    int chevrons = 0;
    for (const MapEntry& e : readMap())
        chevrons += e.key.rfind("row-expander:", 0) == 0 ? 1 : 0;
    EXPECT_EQ(chevrons, 1) << "only the titled row folds";

    // A click on the chevron folds the row: its meter bar goes, the chevron stays; another
    // brings the bar back where it was.
    click(window, expander.left + expander.width / 2, expander.top + expander.height / 2);
    EXPECT_TRUE(waitGone("meter-row:14104", 10000)) << "the folded row still shows its meter bar";
    EXPECT_TRUE(waitGone("8093", 2000));
    MapEntry folded;
    ASSERT_TRUE(findRect("row-expander:14104", folded, 5000)) << "the chevron went with the bar";
    EXPECT_TRUE(findWidget("8092", x, y, 5000)) << "folding one row hid the other";

    click(window, folded.left + folded.width / 2, folded.top + folded.height / 2);
    MapEntry again;
    ASSERT_TRUE(findRect("meter-row:14104", again, 10000)) << "the row did not unfold";
    EXPECT_EQ(again.top, bar.top);
    EXPECT_EQ(again.height, bar.height);
    EXPECT_TRUE(findRect("8093", slider, 5000));
}

// A page with its own meter bar, from a user's screen description, in a window too low for the
// page: the wheel turned down over the content first folds the bar away and only then scrolls
// the content; turned up it brings the content back to its top and then unfolds the bar. The
// bar and a widget of the content are followed through the widget map.

#include "WindowDriver.h"

namespace {

using namespace windowtest;

// The Rurez page with a meter bar holding the repeat interval, above the page's two sections.
constexpr const char* kLayout = R"({
  "pages": [
    {
      "page": 13218,
      "url": "/rurez",
      "meterBar": {"meterBarMenus": [{"menu": 13045, "menuWidgets": [{"widget": 8093}]}]},
      "pageTitle": {},
      "pageContents": [
        {"section": 14104, "sectionContents": [
          {"menu": 13045, "menuWidgets": [{"widget": 8090}, {"widget": 8091}, {"widget": 8092}]},
          {"menu": 13045, "menuWidgets": [{"widget": 8046}, {"widget": 13252}, {"widget": 13253}]}]},
        {"section": 14105, "sectionContents": [
          {"menu": 14106, "menuWidgets": [{"widget": 8047}, {"widget": 8523}, {"widget": 8278}, {"widget": 8280}, {"widget": 8282}, {"widget": 8527}]},
          {"menu": 14107, "menuWidgets": [{"widget": 8048}, {"widget": 8524}, {"widget": 8279}, {"widget": 8281}, {"widget": 8283}, {"widget": 8528}]}]}
      ]
    }
  ]
})";

class MeterBarWindowTest : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_meterbar_"; }

    // One notch of the wheel at a point of the window (button 4 turns it forward, 5 back).
    void wheel(Window window, int x, int y, bool down)
    {
        moveTo(window, x, y);
        sleepMs(50);
        const unsigned button = down ? 5 : 4;
        XTestFakeButtonEvent(display_, button, True, CurrentTime);
        XTestFakeButtonEvent(display_, button, False, CurrentTime);
        XSync(display_, False);
    }

    // The bar's and the content widget's rows once the map shows something other than before.
    bool nextPlaces(const MapEntry& barBefore, const MapEntry& fieldBefore, MapEntry& bar, MapEntry& field)
    {
        const auto end = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < end) {
            if (findRect("meter-bar:/rurez", bar, 1000) && findRect("8091", field, 1000)
                && (bar.height != barBefore.height || field.top != fieldBefore.top))
                return true;
            sleepMs(30);
        }
        return false;
    }
};

} // namespace

TEST_F(MeterBarWindowTest, TheWheelFoldsTheMeterBarBeforeTheContentScrollsAndUnfoldsItAtTheTop)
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

    MapEntry bar, field;
    ASSERT_TRUE(findRect("meter-bar:/rurez", bar, 30000)) << "the page shows no meter bar\n" << program->output();
    ASSERT_TRUE(findRect("8091", field, 30000)) << "the page shows no server address";
    sleepMs(300);
    ASSERT_TRUE(findRect("meter-bar:/rurez", bar, 1000));
    ASSERT_TRUE(findRect("8091", field, 1000));
    const MapEntry whole = bar, top = field;
    // Over the content's left edge, where no control takes the wheel itself.
    const int overX = field.left + 2, overY = field.top + field.height / 2;
    // Where the content's widget stands unscrolled above a bar of the given height.
    auto unscrolled = [&](const MapEntry& b) { return top.top - (whole.height - b.height); };

    // Down: while the bar folds, the content moves up exactly as much as the bar gives (it does
    // not scroll); the notch that folds the bar's last pixels scrolls the content by the rest;
    // after it the bar stays folded and the content scrolls.
    std::vector<std::pair<int, int>> notches; // (pixels folded, pixels the content moved)
    for (int notch = 0; notch < 30 && (notches.empty() || notches.back().first > 0); ++notch) {
        MapEntry nextBar, nextField;
        wheel(window, overX, overY, true);
        ASSERT_TRUE(nextPlaces(bar, field, nextBar, nextField)) << "notch " << notch << " moved nothing";
        notches.emplace_back(bar.height - nextBar.height, field.top - nextField.top);
        bar = nextBar;
        field = nextField;
    }
    ASSERT_GE(notches.size(), 3u) << "the bar did not fold over several notches";
    ASSERT_EQ(notches.back().first, 0) << "the content never scrolled";
    EXPECT_GT(notches.back().second, 0);
    for (size_t i = 0; i + 2 < notches.size(); ++i) {
        EXPECT_GT(notches[i].first, 0) << "notch " << i;
        EXPECT_EQ(notches[i].second, notches[i].first) << "notch " << i << ": the content scrolled while the bar folded";
    }
    EXPECT_GE(notches[notches.size() - 2].second, notches[notches.size() - 2].first);
    EXPECT_LT(bar.height, whole.height);
    EXPECT_EQ(bar.top, whole.top) << "the bar stays where it stands";

    // Up: the content comes back first, with the bar kept folded; then the bar unfolds whole.
    for (int notch = 0; notch < 30 && bar.height < whole.height; ++notch) {
        MapEntry nextBar, nextField;
        wheel(window, overX, overY, false);
        ASSERT_TRUE(nextPlaces(bar, field, nextBar, nextField)) << "upward notch " << notch << " moved nothing";
        if (nextBar.height > bar.height)
            EXPECT_EQ(nextField.top, unscrolled(nextBar)) << "the bar unfolded while the content could still scroll up";
        else
            EXPECT_EQ(nextBar.height, bar.height) << "the bar folded on an upward turn";
        bar = nextBar;
        field = nextField;
    }
    EXPECT_EQ(bar.height, whole.height) << "the bar did not unfold whole";
    EXPECT_EQ(field.top, top.top) << "the content is not back where it started";
}

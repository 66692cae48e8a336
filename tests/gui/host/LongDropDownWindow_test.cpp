// A drop-down whose list is taller than the room below it, through the real window: the
// language list with 41 language files beside the program opens inside the window with a
// scroll bar, and its last row is reached by dragging that bar.

#include "WindowDriver.h"

#include <cstdio>

namespace {

using namespace windowtest;

constexpr int kConfigurationPage = 10178;
constexpr int kLanguageList = 2607;
constexpr int kLanguageFiles = 41;
// The languages built into the program, which the list offers before the files.
constexpr int kBuiltInLanguages = 11;

class LongDropDownWindowTest : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_long_dropdown_"; }

    // The map's entry of a key as the program last wrote it (width 0 when it is not there).
    MapEntry entryOf(const std::string& key)
    {
        for (const MapEntry& e : readMap())
            if (e.key == key)
                return e;
        return {};
    }
    // Presses the left button at one point, moves to another in steps and releases there.
    void dragVertically(Window window, int x, int y0, int y1)
    {
        moveTo(window, x, y0);
        sleepMs(100);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XSync(display_, False);
        sleepMs(100);
        for (int i = 1; i <= 10; ++i) {
            moveTo(window, x, y0 + (y1 - y0) * i / 10);
            sleepMs(40);
        }
        sleepMs(100);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
    }
};

} // namespace

TEST_F(LongDropDownWindowTest, ATallListOpensInsideTheWindowWithAScrollBarThatReachesItsLastRow)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    const fs::path programFolder = home_ / "program";
    fs::create_directories(programFolder);
    fs::copy_file(kProgram, programFolder / "zorvikrurez");
    for (int i = 0; i < kLanguageFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Language%02d.kpw", i);
        std::ofstream(programFolder / name, std::ios::binary) << "Language=Taal\r\n";
    }
    Child program({(programFolder / "zorvikrurez").string()}, programEnvironment(home_, screen_->name().c_str()));
    ASSERT_TRUE(program.waitForOutput("is running with its window", kStartMs)) << program.output();
    Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program.output();
    const XWindowAttributes frame = geometry(window);

    openPage(window, {kConfigurationPage});
    MapEntry box;
    ASSERT_TRUE(findRect(std::to_string(kLanguageList), box, 30000)) << "no language list";
    sleepMs(300);
    click(window, box.left + 30, box.top + box.height / 2);
    const std::string key = std::to_string(kLanguageList);
    MapEntry list, bar;
    ASSERT_TRUE(findRect("optionlist:" + key, list, 30000)) << "the list did not open\n" << widgetMap();

    // The list stays inside the window and shows a scroll bar inside itself.
    EXPECT_GE(list.top, 0);
    EXPECT_LE(list.top + list.height, frame.height) << "the list runs past the window's bottom";
    ASSERT_TRUE(findRect("optionbar:" + key, bar, 5000)) << "the long list has no scroll bar\n" << widgetMap();
    EXPECT_GE(bar.left, list.left);
    EXPECT_LE(bar.left + bar.width, list.left + list.width) << "the bar stands outside the list";
    EXPECT_GE(bar.top, list.top);
    EXPECT_LE(bar.top + bar.height, list.top + list.height) << "the bar stands outside the list";

    // The last row is out of view at first; the bar dragged to its end brings it in, inside the
    // list and the window.
    const std::string last = "option:" + key + ":" + std::to_string(kBuiltInLanguages + kLanguageFiles) + ":Language"
                             + std::to_string(kLanguageFiles - 1);
    MapEntry row = entryOf(last);
    EXPECT_TRUE(row.width == 0 || row.top + row.height > list.top + list.height) << "the last row was in view at once";
    // On a heavily loaded machine the drag made of synthetic events has been seen to leave the
    // list where it was (not reproduced otherwise): it is then made again, as long as the first
    // row still stands at the top, so the bar's handle is still at its start.
    const auto outOfView = [&] { return row.width == 0 || row.top + row.height > list.top + list.height; };
    const std::string first = "option:" + key + ":0:Standard_(English)";
    const int firstTop = entryOf(first).top;
    for (int attempt = 0; attempt < 3 && outOfView(); ++attempt) {
        if (attempt > 0 && entryOf(first).top != firstTop)
            break;
        dragVertically(window, bar.left + bar.width / 2, bar.top + 4, bar.top + bar.height + 40);
        const auto end = Clock::now() + std::chrono::seconds(10);
        for (row = entryOf(last); outOfView() && Clock::now() < end; row = entryOf(last))
            sleepMs(50);
    }
    EXPECT_GT(row.height, 0) << "the last row never came into view\n" << widgetMap();
    EXPECT_GE(row.top, list.top);
    EXPECT_LE(row.top + row.height, list.top + list.height) << "the last row stands below the list";
    EXPECT_LE(row.top + row.height, frame.height) << "the last row stands below the window";

    ASSERT_TRUE(closeWithAnswer(window, 3));
    EXPECT_EQ(program.waitExit(kStartMs), 0) << program.output();
}

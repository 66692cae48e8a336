// The equaliser curve editor through a real window: a page with the editor over a fixture item
// takes a pointer drag across the curve, and the item's points under the drag change to the
// pointer's height (the upper quarter: +6 of a range of 12). A screenshot of the page is kept
// under the build folder (gui-test/curve-editor.png).

#include "tests/gui/host/WindowDriver.h"

#include <regex>

namespace {

using namespace windowtest;

const std::string kPageProgram = std::string(ZR_BINARY_DIR) + "/zr_curve_editor_page";

class CurveEditorWindowTest : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_curve_window_"; }
};

// The values of the last "points" report: index -> value.
std::map<int, float> lastPoints(const std::string& output)
{
    std::map<int, float> points;
    const size_t at = output.rfind("points ");
    if (at == std::string::npos)
        return points;
    std::istringstream line(output.substr(at, output.find('\n', at) - at));
    std::string word;
    line >> word >> word;
    while (line >> word) {
        const size_t eq = word.find('=');
        points[std::stoi(word.substr(0, eq))] = std::stof(word.substr(eq + 1));
    }
    return points;
}

} // namespace

TEST_F(CurveEditorWindowTest, APointerDragDrawsTheItemsPoints)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    Child page({kPageProgram}, programEnvironment(home_, screen_->name().c_str()));
    ASSERT_TRUE(page.waitForOutput("curve page is running", kStartMs)) << page.output();
    Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << page.output();
    ASSERT_TRUE(page.waitForOutput("points 0", kStartMs)) << page.output();

    MapEntry editor;
    ASSERT_TRUE(findRect("9003", editor, kStartMs)) << "no curve editor on the page";
    EXPECT_EQ(editor.kind, "PeqCurveEditor");
    const fs::path artefacts = fs::path(ZR_BINARY_DIR) / "gui-test";
    fs::create_directories(artefacts);
    // Across the middle half of the curve at a quarter of its height.
    const int y = editor.top + editor.height / 4;
    drag(window, editor.left + editor.width / 4, y, editor.left + 3 * editor.width / 4);
    ASSERT_TRUE(page.waitForOutput("=6.", 20000)) << page.output();
    sleepMs(500);
    const std::map<int, float> points = lastPoints(page.output());
    ASSERT_FALSE(points.empty()) << page.output();
    // 64 points: the drag covers about points 16 .. 48, each set to about +6 dB.
    EXPECT_GE(points.size(), 25u);
    for (const auto& [index, value] : points) {
        EXPECT_GE(index, 14);
        EXPECT_LE(index, 50);
        EXPECT_NEAR(value, 6.0f, 0.6f) << index;
    }
    moveTo(window, editor.left + editor.width / 2, editor.top + editor.height / 2);
    sleepMs(600);
    Capture shot = capture(window);
    EXPECT_TRUE(writePng((artefacts / "curve-editor.png").string(), shot.pixels, shot.width, shot.height));
    ::kill(page.pid(), SIGTERM);
    EXPECT_EQ(page.waitExit(kStartMs), 0) << page.output();
}

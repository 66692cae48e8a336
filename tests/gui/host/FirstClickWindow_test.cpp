// The first click after the pointer rested on the page tree's empty part acts where it lands, in
// the real window at 640 x 480 (the tree's rows folded leave most of its column empty): after
// "Cancel" on the close question, which stands over that part, and after a plain move there, one
// click on About opens it, and the page tree's row keeps its look.

#include "WindowDriver.h"

#include <functional>

namespace {

using namespace windowtest;

constexpr int kAboutButton = 10375;
constexpr int kProcessingRow = 10707;

class FirstClickWindowTest : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_first_click_"; }

    // The pixels of a widget once they have stayed the same over a few frames.
    std::vector<uint32_t> look(Window window, const std::string& key)
    {
        const auto once = [&] {
            std::vector<uint32_t> pixels;
            MapEntry e;
            if (!findRect(key, e, 5000))
                return pixels;
            const Capture c = capture(window);
            for (int y = std::max(e.top, 0); y < std::min(e.top + e.height, c.height); ++y)
                for (int x = std::max(e.left, 0); x < std::min(e.left + e.width, c.width); ++x)
                    pixels.push_back(c.pixels[static_cast<size_t>(y * c.width + x)]);
            return pixels;
        };
        std::vector<uint32_t> last = once();
        const auto end = Clock::now() + std::chrono::seconds(20);
        for (int same = 0; same < 3 && Clock::now() < end;) {
            sleepMs(300);
            std::vector<uint32_t> now = once();
            same = now == last ? same + 1 : 0;
            last = std::move(now);
        }
        return last;
    }
};

} // namespace

TEST_F(FirstClickWindowTest, AfterThePointerRestedOnThePageTreeTheFirstClickOnAboutOpensIt)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay("640x480x24"));
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    const Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
    const std::string row = "page:" + std::to_string(kProcessingRow);
    MapEntry tree;
    ASSERT_TRUE(findRect(row, tree, 30000)) << widgetMap();

    const struct {
        const char* what;
        std::function<void()> rest;
    } cases[] = {
        {"\"Cancel\" on the close question",
         [&] {
             ASSERT_TRUE(closeWithAnswer(window, 2)) << "no close question";
             ASSERT_TRUE(gone("answer:13286:2", 30000)) << widgetMap();
         }},
        {"a move onto the tree's empty part",
         [&] {
             moveTo(window, tree.left + tree.width / 2, geometry(window).height * 3 / 5);
             sleepMs(500);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        moveTo(window, geometry(window).width / 2, geometry(window).height / 2);
        const std::vector<uint32_t> rowBefore = look(window, row);
        ASSERT_NO_FATAL_FAILURE(c.rest());
        int x = 0, y = 0;
        ASSERT_TRUE(settledWidget(std::to_string(kAboutButton), x, y, 30000)) << widgetMap();
        click(window, x, y);
        EXPECT_TRUE(shown("about:profile", 10000)) << "the first click on About did nothing\n" << widgetMap();
        // Whatever opened goes again; the tree's row looks as before.
        pressKey(XK_Escape);
        ASSERT_TRUE(gone("about:profile", 30000)) << widgetMap();
        moveTo(window, geometry(window).width / 2, geometry(window).height / 2);
        EXPECT_EQ(look(window, row), rowBefore) << "the page tree's row changed its look";
    }

    ASSERT_TRUE(closeWithAnswer(window, 3));
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}

// The hint that answers a refused text, in the real program's window under a virtual X server:
// the first hint of a run stands above the control it answers (not in the window's corner), and
// it goes once the pointer has left the control.

#include "WindowDriver.h"

namespace {

using namespace windowtest;

constexpr int kRurezPage = 13218;
constexpr int kHostEntry = 8091;
const std::string kRefusal = "hint:Target_server_IP/name_takes_at_most_64_characters.";

class RefusalHintWindow : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_refusal_hint_"; }

    void key(KeySym symbol)
    {
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XSync(display_, False);
        sleepMs(20);
    }
};

} // namespace

TEST_F(RefusalHintWindow, FirstHintStandsAtItsControlAndGoesWhenThePointerLeaves)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    const Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);

    ASSERT_NO_FATAL_FAILURE(openPage(window, {kRurezPage}));
    MapEntry entry;
    ASSERT_TRUE(findRect(std::to_string(kHostEntry), entry, 30000)) << widgetMap();
    // The field stands right of the label: a click there starts typing.
    const int x = entry.left + entry.width * 3 / 4, y = entry.top + entry.height / 2;
    click(window, x, y);
    sleepMs(300);
    key(XK_End);
    for (int i = 0; i < 70; ++i)
        key(XK_a);
    key(XK_Return);

    MapEntry hint;
    ASSERT_TRUE(findRect(kRefusal, hint, 30000)) << "no refusal\n" << widgetMap();
    EXPECT_NEAR(hint.left, entry.left, 40) << "the hint is not at its control";
    EXPECT_LE(hint.top + hint.height, entry.top + 4) << "the hint is not above its control";
    EXPECT_GE(hint.top + hint.height, entry.top - 40) << "the hint is far above its control";

    // Gone once the pointer has left the control, through the empty page beside it and out of
    // the window.
    moveTo(window, entry.left + entry.width + 100, y);
    sleepMs(100);
    moveTo(window, entry.left + entry.width + 100, geometry(window).height + 30);
    EXPECT_TRUE(gone(kRefusal, 10000)) << "the hint stays after the pointer left\n" << widgetMap();
}

// The hint that answers a refused text, in the real program's window under a virtual X server:
// the first hint of a run stands above the control it answers (not in the window's corner), and
// it goes once the pointer has left the control. On the dynamics page a value typed through the
// value menu and the post amplifier's limit ticked above 0 dB are refused with a hint that says
// why and goes after its time, wherever the pointer rests; the limit's refusal comes wherever on
// the switch the click lands, on its box or on its caption.

#include "WindowDriver.h"

namespace {

using namespace windowtest;

constexpr int kRurezPage = 13218;
constexpr int kHostEntry = 8091;
constexpr int kProcessingPage = 10707;
constexpr int kDynamicsPage = 14108;
constexpr int kPostAmp = 7;
constexpr int kPostAmpLimit = 540;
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

    // Right-clicks a control, chooses "Type a value", types the text and applies it.
    void typeThroughMenu(Window window, int id, const std::string& text)
    {
        MapEntry control;
        ASSERT_TRUE(findRect(std::to_string(id), control, 30000)) << widgetMap();
        rightClick(window, control.left + control.width / 2, control.top + control.height / 2);
        ASSERT_TRUE(clickWidget(window, "menu:0")) << "no \"Type a value\"\n" << widgetMap();
        // The menu is gone once the choice was taken: the value is being typed from then on.
        ASSERT_TRUE(gone("menu", 30000)) << widgetMap();
        typeText(text);
        key(XK_Return);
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

TEST_F(RefusalHintWindow, ADynamicsRefusalSaysWhyAndGoesAfterItsTimeWhereverThePointerRests)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    const Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
    ASSERT_NO_FATAL_FAILURE(openPage(window, {kProcessingPage, kDynamicsPage}));
    MapEntry limit;
    ASSERT_TRUE(findRect(std::to_string(kPostAmpLimit), limit, 30000)) << widgetMap();
    const auto tickLimit = [&] { click(window, limit.left + 21, limit.top + limit.height / 2); };

    const struct {
        const char* what;
        std::function<void()> act;
        std::string hint;
    } refusals[] = {
        // The limit is on: the post amplifier goes no higher than 0 dB.
        {"a typed value", [&] { typeThroughMenu(window, kPostAmp, "6"); },
         "hint:Post_amplifier_takes_values_from_-100_dB_to_0_dB."},
        // Off, the post amplifier set to +3 dB, and ticked again: the limit stays off.
        {"the limit above 0 dB",
         [&] {
             tickLimit();
             sleepMs(300);
             typeThroughMenu(window, kPostAmp, "3");
             sleepMs(500);
             tickLimit();
         },
         "hint:Post_amplifier_is_at_+3.0_dB,_above_0_dB:_\"Don't_allow_above_0_dB\"_can_be_switched_on_once_it_is_at_0_dB_"
         "or_below."},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        r.act();
        EXPECT_TRUE(shown(r.hint, 30000)) << widgetMap();
        // Nothing moves: the hint goes by itself.
        EXPECT_TRUE(gone(r.hint, 30000)) << "the hint stays\n" << widgetMap();
    }

    ASSERT_TRUE(closeWithAnswer(window, 3));
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
    EXPECT_EQ(settingsValue("Common", "Post amplifier - Limit at 0 dB"), "0") << "the refused tick left the limit on";
}

TEST_F(RefusalHintWindow, TheLimitsRefusalComesWhereverOnTheSwitchTheClickLands)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    const Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
    ASSERT_NO_FATAL_FAILURE(openPage(window, {kProcessingPage, kDynamicsPage}));
    int x = 0, y = 0;
    ASSERT_TRUE(settledWidget(std::to_string(kPostAmpLimit), x, y, 30000)) << widgetMap();
    MapEntry limit;
    ASSERT_TRUE(findRect(std::to_string(kPostAmpLimit), limit, 30000)) << widgetMap();
    // Off, and the post amplifier above 0 dB: every tick of the limit is refused.
    click(window, limit.left + 21, y);
    sleepMs(300);
    ASSERT_NO_FATAL_FAILURE(typeThroughMenu(window, kPostAmp, "3"));
    sleepMs(500);
    const std::string refusal = "hint:Post_amplifier_is_at_+3.0_dB,_above_0_dB:_\"Don't_allow_above_0_dB\"_can_be_switched_"
                                "on_once_it_is_at_0_dB_or_below.";

    const struct {
        const char* where;
        int x;
    } clicks[] = {
        {"its box", limit.left + 21},
        {"its caption", limit.left + limit.width / 2},
        {"the caption's far end", limit.left + limit.width - 10},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.where);
        click(window, c.x, y);
        EXPECT_TRUE(shown(refusal, 30000)) << "the click said nothing\n" << widgetMap();
        // Off the control, the hint goes at once.
        moveTo(window, limit.left + limit.width / 2, limit.top + limit.height * 3);
        EXPECT_TRUE(gone(refusal, 30000)) << widgetMap();
    }

    ASSERT_TRUE(closeWithAnswer(window, 3));
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
    EXPECT_EQ(settingsValue("Common", "Post amplifier - Limit at 0 dB"), "0") << "a refused tick left the limit on";
}

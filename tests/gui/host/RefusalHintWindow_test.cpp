// The hint that answers a refusal, in the real program's window under a virtual X server: it
// stands beside the control it speaks of, never over that control or the row above it (the first
// hint of a run included), stays its time wherever the pointer goes after the click, and the
// message line says the refusal too. On the dynamics page a value typed through the value menu
// above 0 dB is refused naming the limit's switch, and the limit ticked with the post amplifier
// above 0 dB is refused wherever on the switch the click lands, on its box or on its caption.

#include "WindowDriver.h"

namespace {

using namespace windowtest;

constexpr int kRurezPage = 13218;
constexpr int kHostEntry = 8091;
constexpr int kProcessingPage = 10707;
constexpr int kDynamicsPage = 14108;
constexpr int kPostAmp = 7;
constexpr int kPostAmpLimit = 540;
const std::string kHostRefusal = "Target_server_IP/name_takes_at_most_64_characters.";
const std::string kTypedRefusal =
    "Post_amplifier_takes_values_from_-100_dB_to_0_dB_while_\"Don't_allow_above_0_dB\"_is_on.";
const std::string kLimitRefusal = "Post_amplifier_is_at_+3.0_dB,_above_0_dB:_\"Don't_allow_above_0_dB\"_can_be_switched_"
                                  "on_once_it_is_at_0_dB_or_below.";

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
        int x = 0, y = 0;
        ASSERT_TRUE(settledWidget(std::to_string(id), x, y, 30000)) << widgetMap();
        rightClick(window, x, y);
        ASSERT_TRUE(clickWidget(window, "menu:0")) << "no \"Type a value\"\n" << widgetMap();
        // The menu is gone once the choice was taken: the value is being typed from then on.
        ASSERT_TRUE(gone("menu", 30000)) << widgetMap();
        typeText(text);
        key(XK_Return);
    }

    static bool overlap(const MapEntry& a, const MapEntry& b)
    {
        return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height
               && b.top < a.top + a.height;
    }

    // The refusal shows in the hint and on the message line, the hint beside the control it
    // answers, on its row, and over none of the controls; it is still there a second after the
    // pointer went (through the empty page beside the control and out of the window), and goes
    // after its time.
    void expectRefusal(Window window, const std::string& text, int besideId, const std::vector<int>& controls)
    {
        MapEntry hint;
        ASSERT_TRUE(findRect("hint:" + text, hint, 30000)) << "no refusal\n" << widgetMap();
        for (int i = 0; i < 300 && messageLine() != text; ++i)
            sleepMs(100);
        EXPECT_EQ(messageLine(), text) << "the refusal is not on the message line";
        // The message line moved the page down: the hint went with its control.
        sleepMs(300);
        ASSERT_TRUE(findRect("hint:" + text, hint, 5000)) << widgetMap();
        MapEntry spoken;
        ASSERT_TRUE(findRect(std::to_string(besideId), spoken, 5000)) << widgetMap();
        EXPECT_TRUE(hint.top < spoken.top + spoken.height && spoken.top < hint.top + hint.height)
            << "the hint is not on its control's row\n" << widgetMap();
        for (const int id : controls) {
            MapEntry control;
            ASSERT_TRUE(findRect(std::to_string(id), control, 5000)) << widgetMap();
            EXPECT_FALSE(overlap(hint, control)) << "the hint stands over " << id << "\n" << widgetMap();
        }
        moveTo(window, spoken.left + spoken.width + 100, spoken.top + spoken.height / 2);
        sleepMs(100);
        moveTo(window, spoken.left + spoken.width + 100, geometry(window).height + 30);
        sleepMs(1000);
        EXPECT_TRUE(shown("hint:" + text, 0)) << "the hint went with the pointer\n" << widgetMap();
        EXPECT_TRUE(gone("hint:" + text, 30000)) << "the hint stays\n" << widgetMap();
    }
};

} // namespace

TEST_F(RefusalHintWindow, TheFirstRefusalStandsBesideItsControlAndStaysItsTime)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    const Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);

    ASSERT_NO_FATAL_FAILURE(openPage(window, {kRurezPage}));
    int x = 0, y = 0;
    ASSERT_TRUE(settledWidget(std::to_string(kHostEntry), x, y, 30000)) << widgetMap();
    MapEntry entry;
    ASSERT_TRUE(findRect(std::to_string(kHostEntry), entry, 5000));
    // The field stands right of the label: a click there starts typing.
    click(window, entry.left + entry.width * 3 / 4, y);
    sleepMs(300);
    key(XK_End);
    for (int i = 0; i < 70; ++i)
        key(XK_a);
    key(XK_Return);
    ASSERT_NO_FATAL_FAILURE(expectRefusal(window, kHostRefusal, kHostEntry, {kHostEntry}));
}

TEST_F(RefusalHintWindow, ADynamicsRefusalSaysWhyBesideItsControlsAndStaysItsTime)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    const Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
    ASSERT_NO_FATAL_FAILURE(openPage(window, {kProcessingPage, kDynamicsPage}));
    // A notice that comes or goes moves the page: the switch is looked up before each click.
    const auto tickLimit = [&] {
        int x = 0, y = 0;
        ASSERT_TRUE(settledWidget(std::to_string(kPostAmpLimit), x, y, 30000)) << widgetMap();
        MapEntry limit;
        ASSERT_TRUE(findRect(std::to_string(kPostAmpLimit), limit, 5000));
        click(window, limit.left + 21, y);
    };

    const struct {
        const char* what;
        std::function<void()> act;
        std::string refusal;
        int besideId;
    } refusals[] = {
        // The limit is on: the post amplifier goes no higher than 0 dB, and the switch says so.
        {"a typed value", [&] { typeThroughMenu(window, kPostAmp, "6"); }, kTypedRefusal, kPostAmp},
        // Off, the post amplifier set to +3 dB, and ticked again: the limit stays off.
        {"the limit above 0 dB",
         [&] {
             tickLimit();
             sleepMs(300);
             typeThroughMenu(window, kPostAmp, "3");
             sleepMs(500);
             tickLimit();
         },
         kLimitRefusal, kPostAmpLimit},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        r.act();
        ASSERT_NO_FATAL_FAILURE(expectRefusal(window, r.refusal, r.besideId, {kPostAmp, kPostAmpLimit}));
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
    // A notice that comes or goes moves the page: the switch is looked up before each click.
    const auto clickLimit = [&](int fromLeft, int fromRight) {
        int x = 0, y = 0;
        ASSERT_TRUE(settledWidget(std::to_string(kPostAmpLimit), x, y, 30000)) << widgetMap();
        MapEntry limit;
        ASSERT_TRUE(findRect(std::to_string(kPostAmpLimit), limit, 5000));
        click(window, fromLeft >= 0 ? limit.left + fromLeft : limit.left + limit.width - fromRight, y);
    };
    // Off, and the post amplifier above 0 dB: every tick of the limit is refused.
    ASSERT_NO_FATAL_FAILURE(clickLimit(21, 0));
    sleepMs(300);
    ASSERT_NO_FATAL_FAILURE(typeThroughMenu(window, kPostAmp, "3"));
    sleepMs(500);

    const struct {
        const char* where;
        int fromLeft, fromRight;
    } clicks[] = {
        {"its box", 21, 0},
        {"its caption", 200, 0},
        {"the caption's far end", -1, 10},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.where);
        // Each click's own answer: the message line is cleared before it.
        closeMessageLine(window, false);
        ASSERT_NO_FATAL_FAILURE(clickLimit(c.fromLeft, c.fromRight));
        EXPECT_TRUE(shown("hint:" + kLimitRefusal, 30000)) << "the click said nothing\n" << widgetMap();
        for (int i = 0; i < 300 && messageLine() != kLimitRefusal; ++i)
            sleepMs(100);
        EXPECT_EQ(messageLine(), kLimitRefusal) << "the click's refusal is not on the message line";
    }

    ASSERT_TRUE(closeWithAnswer(window, 3));
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
    EXPECT_EQ(settingsValue("Common", "Post amplifier - Limit at 0 dB"), "0") << "a refused tick left the limit on";
}

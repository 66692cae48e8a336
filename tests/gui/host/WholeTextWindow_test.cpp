// Texts shown whole through the real window under a virtual X server: every answer of the close
// question shows its whole caption inside the box (the answers that do not fit one line go on in
// the next), and a value its field shows cut shows whole in the hint, drawn on the screen, while
// the pointer rests on the field.

#include "WindowDriver.h"

namespace {

using namespace windowtest;

constexpr int kRurezPage = 13218;
constexpr int kHostEntry = 8091;
constexpr int kCloseQuestion = 13286;

class WholeTextWindow : public WindowTestBase {
protected:
    const char* homePrefix() const override { return "zr_whole_text_"; }

    // The hint's line of the map, once one shows ("" key: none within the time).
    MapEntry hintWithin(int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            for (const MapEntry& e : readMap())
                if (e.key.rfind("hint:", 0) == 0)
                    return e;
            if (Clock::now() >= end)
                return {};
            sleepMs(50);
        }
    }
    static bool inside(const MapEntry& inner, const MapEntry& outer)
    {
        return inner.left >= outer.left && inner.top >= outer.top && inner.left + inner.width <= outer.left + outer.width
               && inner.top + inner.height <= outer.top + outer.height;
    }
    static bool overlap(const MapEntry& a, const MapEntry& b)
    {
        return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;
    }
    // Asks the window to close, as a window manager does.
    void requestClose(Window window)
    {
        Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
        Atom deleteWindow = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        XEvent close {};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = protocols;
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(deleteWindow);
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &close);
        XSync(display_, False);
    }
    // Gives the host field a name longer than it has room for; the field's place.
    MapEntry typeLongHostName(Window window)
    {
        MapEntry field;
        EXPECT_TRUE(findRect(std::to_string(kHostEntry), field, 30000)) << widgetMap();
        click(window, field.left + field.width * 3 / 4, field.top + field.height / 2);
        sleepMs(300);
        pressKey(XK_End);
        for (int i = 0; i < 12; ++i)
            pressKey(XK_BackSpace);
        typeText("studio encoder in the east wing");
        pressKey(XK_Return);
        sleepMs(500);
        return field;
    }
    // The pixels of a rectangle of the window.
    std::vector<uint32_t> pixelsOf(Window window, const MapEntry& r)
    {
        const Capture c = capture(window);
        std::vector<uint32_t> out;
        for (int y = std::max(r.top, 0); y < std::min(r.top + r.height, c.height); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.left + r.width, c.width); ++x)
                out.push_back(c.pixels[static_cast<size_t>(y * c.width + x)]);
        return out;
    }
};

} // namespace

TEST_F(WholeTextWindow, TheCloseQuestionsAnswersAndACutValueShowTheirWholeText)
{
    ASSERT_NO_FATAL_FAILURE(openDisplay());
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    const Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);

    // A host name longer than its field has room for.
    ASSERT_NO_FATAL_FAILURE(openPage(window, {kRurezPage}));
    const MapEntry field = typeLongHostName(window);
    ASSERT_GT(field.width, 0);
    const int x = field.left + field.width * 3 / 4, y = field.top + field.height / 2;
    // Off the field and back onto it: the hint shows the whole name, and the screen shows it.
    moveTo(window, field.left + field.width + 100, geometry(window).height - 5);
    ASSERT_TRUE(hintWithin(0).key.empty()) << widgetMap();
    sleepMs(500);
    moveTo(window, x, y);
    sleepMs(100);
    moveTo(window, x + 2, y);
    const MapEntry hint = hintWithin(30000);
    EXPECT_EQ(hint.key, "hint:studio_encoder_in_the_east_wing") << widgetMap();
    if (!hint.key.empty()) {
        // What the hint covers now against the same place with the hint gone.
        sleepMs(500);
        const std::vector<uint32_t> withHint = pixelsOf(window, hint);
        moveTo(window, field.left + field.width + 100, geometry(window).height - 5);
        EXPECT_TRUE(gone(hint.key, 30000)) << "the hint stays once the pointer left the field";
        sleepMs(500);
        EXPECT_NE(pixelsOf(window, hint), withHint) << "the hint was not drawn";
    }

    // The close question: its five answers, each whole, inside the box and clear of the others.
    requestClose(window);
    const std::string question = std::to_string(kCloseQuestion);
    MapEntry box;
    ASSERT_TRUE(findRect(question, box, 30000)) << "the close question did not show\n" << widgetMap();
    ASSERT_TRUE(shown("answer:" + question + ":8", 30000)) << widgetMap();
    std::vector<MapEntry> answers;
    for (const MapEntry& e : readMap())
        if (e.key.rfind("answer:" + question + ":", 0) == 0)
            answers.push_back(e);
    ASSERT_EQ(answers.size(), 5u) << widgetMap();
    for (size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE(answers[i].key);
        EXPECT_TRUE(inside(answers[i], box)) << widgetMap();
        for (size_t j = i + 1; j < answers.size(); ++j)
            EXPECT_FALSE(overlap(answers[i], answers[j])) << answers[j].key;
        // A caption cut short would show whole in the hint over its button.
        moveTo(window, answers[i].left + answers[i].width / 2, answers[i].top + answers[i].height / 2);
        sleepMs(400);
        EXPECT_TRUE(hintWithin(0).key.empty()) << "the answer's caption is cut: " << hintWithin(0).key;
    }
    click(window, answers[1].left + answers[1].width / 2, answers[1].top + answers[1].height / 2);
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}

TEST_F(WholeTextWindow, TheWholeTextHintGoesWhenTheCloseQuestionOpensOverItsField)
{
    // A small screen: the question stands over the field.
    ASSERT_NO_FATAL_FAILURE(openDisplay("640x480x24"));
    std::unique_ptr<Child> program = startProgram(screen_->name());
    ASSERT_TRUE(program->waitForOutput("is running with its window", kStartMs)) << program->output();
    const Window window = findWindow(kStartMs);
    ASSERT_NE(window, 0u) << program->output();
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
    ASSERT_NO_FATAL_FAILURE(openPage(window, {kRurezPage}));
    const MapEntry field = typeLongHostName(window);
    ASSERT_GT(field.width, 0);
    const int x = field.left + field.width * 3 / 4, y = field.top + field.height / 2;
    moveTo(window, 5, geometry(window).height - 5);
    sleepMs(500);
    moveTo(window, x, y);
    sleepMs(100);
    moveTo(window, x + 2, y);
    const std::string hint = "hint:studio_encoder_in_the_east_wing";
    ASSERT_TRUE(shown(hint, 30000)) << widgetMap();

    // The question opens with the pointer on the field: the hint goes, and stays away while the
    // pointer moves over the question.
    requestClose(window);
    ASSERT_TRUE(shown("answer:" + std::to_string(kCloseQuestion) + ":2", 30000)) << widgetMap();
    EXPECT_TRUE(gone(hint, 10000)) << "the hint stands over the question\n" << widgetMap();
    moveTo(window, x + 4, y + 1);
    sleepMs(300);
    moveTo(window, x + 6, y);
    sleepMs(500);
    EXPECT_FALSE(shown(hint, 0)) << "the hint came back over the question\n" << widgetMap();

    ASSERT_TRUE(closeWithAnswer(window, 3));
    EXPECT_EQ(program->waitExit(kStartMs), 0) << program->output();
}

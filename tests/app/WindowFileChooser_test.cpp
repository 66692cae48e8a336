// The modal thread's questions to the window: the window takes each question once and its answer
// reaches the waiting thread; once closed, a waiting question and every later one are cancelled.

#include "app/WindowFileChooser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct Asked {
    bool chosen = false;
    std::string path;
};

// Asks on a thread of its own, as the modal thread does.
std::future<Asked> ask(WindowFileChooser& chooser, bool save)
{
    return std::async(std::launch::async, [&chooser, save] {
        Asked a;
        a.path = "untouched";
        a.chosen = save ? chooser.chooseSaveFile("F|*.x||", ".x", a.path) : chooser.chooseOpenFile("F|*.x||", ".x", a.path);
        return a;
    });
}

// The window's frames: waits until a question is there to take (generously: the asking thread
// may start late on a loaded machine).
bool takeWithin(WindowFileChooser& chooser, WindowFileChooser::Question& q)
{
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < end) {
        if (chooser.takeQuestion(q))
            return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

} // namespace

TEST(WindowFileChooser, TheWindowsAnswerReachesTheAskingThread)
{
    std::atomic<int> wakes {0};
    WindowFileChooser chooser([&wakes] { ++wakes; });
    const struct {
        bool save;
        bool chosen;
        const char* path;
    } cases[] = {{true, true, "/tmp/a.x"}, {false, true, "/tmp/b.x"}, {true, false, ""}, {false, false, ""}};
    for (const auto& c : cases) {
        std::future<Asked> asked = ask(chooser, c.save);
        WindowFileChooser::Question q;
        ASSERT_TRUE(takeWithin(chooser, q));
        EXPECT_EQ(q.save, c.save);
        EXPECT_EQ(q.filter, "F|*.x||");
        EXPECT_EQ(q.defaultExtension, ".x");
        EXPECT_FALSE(chooser.takeQuestion(q)) << "a question is taken once";
        chooser.answer(c.chosen, c.path);
        const Asked a = asked.get();
        EXPECT_EQ(a.chosen, c.chosen);
        EXPECT_EQ(a.path, c.chosen ? std::string(c.path) : std::string("untouched")) << "a cancel leaves the path";
    }
    EXPECT_EQ(wakes.load(), 4) << "each question wakes the window once";
    chooser.answer(true, "/tmp/late.x");
    WindowFileChooser::Question q;
    EXPECT_FALSE(chooser.takeQuestion(q)) << "an answer to no question is dropped";
}

TEST(WindowFileChooser, CloseCancelsTheWaitingQuestionAndEveryLaterOne)
{
    WindowFileChooser chooser;
    std::future<Asked> waiting = ask(chooser, true);
    WindowFileChooser::Question q;
    ASSERT_TRUE(takeWithin(chooser, q)) << "the dialog is open";
    chooser.close();
    EXPECT_FALSE(waiting.get().chosen);
    // The dialog's late answer changes nothing; later questions end at once.
    chooser.answer(true, "/tmp/late.x");
    const Asked later = ask(chooser, false).get();
    EXPECT_FALSE(later.chosen);
    EXPECT_EQ(later.path, "untouched");
    EXPECT_FALSE(chooser.takeQuestion(q));
}

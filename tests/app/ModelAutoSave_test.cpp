#include "app/ModelAutoSave.h"

#include "core/MessageChannel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <stdexcept>
#include <vector>

namespace {

// A wait on a fake clock: changes arrive at given times; a wait ends early at the next change
// (a signal) or after its time-out. It also stands in for the Model's side: the pending flag
// and the signal that Model::signalGui writes.
class FakeClockWait : public AutoSaveWait {
public:
    int64_t nowMs = 0;
    std::deque<int64_t> changesAt;
    std::atomic<bool> pending{false};
    // The event the autosave would wait on without this wait.
    Event unused;
    bool signalled = false;

    void signalGui(bool isPending)
    {
        pending.store(isPending);
        signal();
    }

    bool waitForSignal(int timeoutMs) override
    {
        if (signalled) {
            signalled = false;
            return true;
        }
        if (!changesAt.empty() && changesAt.front() < nowMs + timeoutMs) {
            nowMs = changesAt.front();
            changesAt.pop_front();
            // The change marks the settings dirty and signals; its signal ends this wait.
            signalGui(true);
            signalled = false;
            return true;
        }
        nowMs += timeoutMs;
        return false;
    }
    void signal() override { signalled = true; }
};

} // namespace

TEST(ModelAutoSave, SavesAfterSixtyQuietSeconds)
{
    FakeClockWait wait;
    std::vector<int64_t> saves;
    ModelAutoSave autosave([&] { saves.push_back(wait.nowMs); return true; }, wait.unused, wait.pending, &wait);

    EXPECT_FALSE(autosave.waitOnce()) << "nothing changed, nothing saved";
    EXPECT_EQ(wait.nowMs, 60000);

    wait.changesAt = {70000, 100000, 150000};
    while (saves.empty())
        autosave.waitOnce();
    EXPECT_EQ(saves, std::vector<int64_t>{210000}) << "every change restarts the quiet minute";
    EXPECT_FALSE(wait.pending);
    EXPECT_FALSE(autosave.waitOnce());
    EXPECT_EQ(saves.size(), 1u);
}

TEST(ModelAutoSave, ASaveElsewhereCancelsThePendingSave)
{
    FakeClockWait wait;
    int saves = 0;
    ModelAutoSave autosave([&] { ++saves; return true; }, wait.unused, wait.pending, &wait);
    wait.signalGui(true);
    wait.signalGui(false);
    EXPECT_FALSE(autosave.waitOnce());
    EXPECT_FALSE(autosave.waitOnce());
    EXPECT_EQ(saves, 0);
}

TEST(ModelAutoSave, StopEndsTheThreadWithoutSaving)
{
    int saves = 0;
    Event event;
    std::atomic<bool> pending{false};
    ModelAutoSave autosave([&] { ++saves; return true; }, event, pending);
    ASSERT_TRUE(autosave.startThread());
    pending.store(true);
    event.set();
    autosave.stop();
    EXPECT_FALSE(autosave.isRunning());
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(pending);
}

TEST(ModelAutoSave, ASaveThatThrowsIsReportedAndTheNextChangeIsSavedAgain)
{
    MessageSnapshot earlier;
    MessageChannel::process().take(earlier);
    FakeClockWait wait;
    int attempts = 0;
    ModelAutoSave autosave(
        [&]() -> bool {
            if (++attempts == 1)
                throw std::runtime_error("disk gone");
            return true;
        },
        wait.unused, wait.pending, &wait);

    wait.signalGui(true);
    EXPECT_FALSE(autosave.waitOnce()) << "the change restarts the quiet minute";
    bool saved = true;
    EXPECT_NO_THROW(saved = autosave.waitOnce());
    EXPECT_FALSE(saved);
    EXPECT_EQ(attempts, 1);
    MessageSnapshot report;
    ASSERT_TRUE(MessageChannel::process().take(report));
    EXPECT_EQ(report.kind, MessageChannel::KIND_ERROR);
    EXPECT_TRUE(report.errorFlag);
    EXPECT_EQ(report.text.rfind("Model AutoSave\n", 0), 0u) << report.text;
    EXPECT_EQ(report.text.find("disk gone"), std::string::npos) << report.text;

    wait.signalGui(true);
    EXPECT_FALSE(autosave.waitOnce());
    EXPECT_TRUE(autosave.waitOnce());
    EXPECT_EQ(attempts, 2);
}

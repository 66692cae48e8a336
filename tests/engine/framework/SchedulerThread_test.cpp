#include "engine/framework/SchedulerThread.h"
#include "core/MessageChannel.h"
#include "settings/Scheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

struct Load {
    std::string path;
    int32_t group;
};

class FakeSchedulerHost : public SchedulerHost {
public:
    bool polling = false;
    std::string pollPath;
    bool pollAll = false;
    Scheduler table;
    bool loadResult = true;
    bool throwOnLoad = false;
    // Why a scheduled load fails while loadResult is false.
    std::string failure = "it does not exist";

    bool pollEnabled() override { return polling; }
    std::string pollFilePath() override { return pollPath; }
    bool pollIncludesConfiguration() override { return pollAll; }
    Scheduler* schedule() override { return &table; }
    bool loadSettingsFile(const std::string& path, int32_t group) override
    {
        {
            std::lock_guard<std::mutex> guard(mutex);
            loads.push_back({path, group});
        }
        changed.notify_all();
        if (throwOnLoad)
            throw std::runtime_error("load failed hard");
        return loadResult;
    }
    bool loadScheduledFile(const std::string& path, int32_t group, std::string& why) override
    {
        const bool loaded = loadSettingsFile(path, group);
        why = loaded ? std::string() : failure;
        return loaded;
    }
    void noteScheduledLoad(int32_t row, bool loaded) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        notes.emplace_back(row, loaded);
    }

    std::size_t loadCount()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return loads.size();
    }
    bool waitForLoads(std::size_t n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return loads.size() >= n; });
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Load> loads;
    std::vector<std::pair<int32_t, bool>> notes;
};

class FakeClock : public SchedulerClock {
public:
    int32_t now = 0;
    std::map<std::string, int64_t> files;
    int queries = 0;

    int32_t timeOfWeekNow() override { return now; }
    bool fileModificationTime(const std::string& path, int64_t& seconds) override
    {
        ++queries;
        const auto it = files.find(path);
        if (it == files.end())
            return false;
        seconds = it->second;
        return true;
    }
};

class SchedulerCycle : public ::testing::Test {
protected:
    FakeSchedulerHost host;
    FakeClock clock;
    SchedulerThread thread;

    void SetUp() override { thread.attach(host, clock); }

    std::vector<std::string> loadedPaths()
    {
        std::vector<std::string> paths;
        for (const Load& l : host.loads)
            paths.push_back(l.path);
        return paths;
    }
};

} // namespace

TEST_F(SchedulerCycle, PolledFileLoadsWhenItsTimeChanges)
{
    host.polling = true;
    thread.runCycle();
    EXPECT_EQ(clock.queries, 0) << "an empty path is never queried";

    host.pollPath = "/p/live.kps";
    thread.runCycle();
    EXPECT_EQ(thread.lastPolledTime(), -1) << "a missing file leaves the time unknown";
    EXPECT_TRUE(host.loads.empty());

    clock.files["/p/live.kps"] = 1000;
    thread.runCycle();
    thread.runCycle();
    ASSERT_EQ(host.loads.size(), 1u);
    EXPECT_EQ(host.loads[0].group, SchedulerThread::kGroupAudioFm);

    clock.files["/p/live.kps"] = 900;
    host.pollAll = true;
    thread.runCycle();
    ASSERT_EQ(host.loads.size(), 2u) << "any change counts, also to an older time";
    EXPECT_EQ(host.loads[1].group, SchedulerThread::kGroupWholeConfiguration);

    clock.files.erase("/p/live.kps");
    thread.runCycle();
    clock.files["/p/live.kps"] = 900;
    thread.runCycle();
    EXPECT_EQ(host.loads.size(), 3u) << "a file that comes back with its old time loads again";

    host.loadResult = false;
    clock.files["/p/live.kps"] = 901;
    thread.runCycle();
    thread.runCycle();
    EXPECT_EQ(host.loads.size(), 4u) << "a failed load is not retried until the time changes";
}

TEST_F(SchedulerCycle, ScheduleLoadsTheRowInForceOnce)
{
    host.table.setEnabled(true);
    host.table.setRowTime(0, "mon 06:00");
    host.table.setRowFile(0, "/p/morning.kps");
    host.table.setRowTime(1, "sun 22:00");
    host.table.setRowFile(1, "/p/night.kps");
    host.table.setRowTime(2, "tue 06:00");
    host.table.setRowFile(2, "/p/morning.kps");
    host.table.rebuildTable();

    clock.now = timeOfWeekSeconds(1, 0, 30, 0);
    thread.runCycle();
    EXPECT_EQ(loadedPaths(), (std::vector<std::string>{"/p/night.kps"})) << "before the week's first event";
    EXPECT_EQ(host.table.currentRow(), 1);
    EXPECT_EQ(host.table.lastLoadedRow(), 1);
    EXPECT_TRUE(host.table.lastLoadResult());

    clock.now = timeOfWeekSeconds(1, 6, 0, 0);
    thread.runCycle();
    EXPECT_EQ(host.loads.size(), 1u) << "at the event's own second it is not yet in force";
    clock.now = timeOfWeekSeconds(1, 6, 0, 1);
    host.loadResult = false;
    thread.runCycle();
    clock.now = timeOfWeekSeconds(2, 7, 0, 0);
    thread.runCycle();
    EXPECT_EQ(loadedPaths(), (std::vector<std::string>{"/p/night.kps", "/p/morning.kps"}))
        << "consecutive rows with the same file load it once";
    EXPECT_EQ(host.table.currentRow(), 2);
    EXPECT_EQ(host.table.lastLoadedRow(), 0);
    EXPECT_FALSE(host.table.lastLoadResult());
    EXPECT_EQ(host.loads[1].group, SchedulerThread::kGroupAudioFm);
}

TEST_F(SchedulerCycle, TestFlagForcesItsRowAndEmptyFileNamesGoToTheLoader)
{
    host.table.setEnabled(true);
    host.table.setLoadAll(true);
    host.table.setRowFile(4, "/p/four.kps");
    host.table.setRowTest(4, true);
    host.table.rebuildTable();
    thread.runCycle();
    ASSERT_EQ(host.loads.size(), 1u) << "a test flag forces its row without any time text";
    EXPECT_EQ(host.loads[0].path, "/p/four.kps");
    EXPECT_EQ(host.loads[0].group, SchedulerThread::kGroupWholeConfiguration);

    host.table.setRowTest(6, true);
    host.table.rebuildTable();
    host.loadResult = false;
    thread.runCycle();
    EXPECT_EQ(loadedPaths(), (std::vector<std::string>{"/p/four.kps", ""}))
        << "the highest test row wins and its empty file name goes to the loader";
    EXPECT_EQ(host.table.currentRow(), 6);
    EXPECT_EQ(host.table.lastLoadedRow(), 6);
    EXPECT_FALSE(host.table.lastLoadResult());
    thread.runCycle();
    EXPECT_EQ(loadedPaths(), (std::vector<std::string>{"/p/four.kps", ""}))
        << "the file handed to the loader last is not handed over again";
}

// A scheduled file that cannot be loaded is said once, with its row's time and file, and no row
// counts as in force until a load succeeds.
TEST_F(SchedulerCycle, AFailedScheduledLoadIsReportedAndItsRowIsNotInForce)
{
    MessageChannel& channel = MessageChannel::process();
    channel.clearPending();
    host.table.setEnabled(true);
    host.table.setRowTime(0, "mon 06:00");
    host.table.setRowFile(0, "/p/missing.kps");
    host.table.setRowTime(1, "mon 07:00");
    host.table.setRowFile(1, "/p/good.kps");
    host.table.rebuildTable();

    host.loadResult = false;
    clock.now = timeOfWeekSeconds(1, 6, 30, 0);
    thread.runCycle();
    EXPECT_EQ(host.table.currentRow(), 0);
    EXPECT_EQ(host.table.rowInForce(), -1) << "the row whose file failed is not in force";
    MessageSnapshot message;
    ASSERT_TRUE(channel.take(message));
    EXPECT_EQ(message.kind, MessageChannel::KIND_MESSAGE);
    EXPECT_EQ(message.text,
              "The settings file scheduled for \"mon 06:00\" could not be loaded because it does not exist: "
              "\"/p/missing.kps\".");
    thread.runCycle();
    EXPECT_EQ(channel.kind(), MessageChannel::KIND_NONE) << "said once";

    host.loadResult = true;
    clock.now = timeOfWeekSeconds(1, 7, 30, 0);
    thread.runCycle();
    EXPECT_EQ(host.table.rowInForce(), 1);
    EXPECT_EQ(channel.kind(), MessageChannel::KIND_NONE) << "a load that works is no news";
    // Every scheduled load reaches the host with its row and result (the instance keeps them).
    EXPECT_EQ(host.notes, (std::vector<std::pair<int32_t, bool>>{{0, false}, {1, true}}));
}

TEST_F(SchedulerCycle, NoUsableRowMeansNoCurrentRow)
{
    host.table.setEnabled(true);
    host.table.setRowTime(0, "fri");
    host.table.setRowFile(0, "/p/x.kps");
    host.table.rebuildTable();
    host.table.setCurrentRow(3);
    thread.runCycle();
    EXPECT_EQ(host.table.currentRow(), -1);
    EXPECT_TRUE(host.loads.empty());

    host.table.setEnabled(false);
    host.table.setRowTime(0, "fri 1");
    host.table.rebuildTable();
    thread.runCycle();
    EXPECT_TRUE(host.loads.empty()) << "a disabled schedule loads nothing";
}

TEST(SchedulerThreadLifecycle, StartsWhileEnabledStopsWhenDisabledAndKeepsItsMemory)
{
    FakeSchedulerHost host;
    FakeClock clock;
    clock.files["/p/live.kps"] = 5;
    host.pollPath = "/p/live.kps";
    SchedulerThread thread;
    thread.attach(host, clock);

    thread.update();
    EXPECT_FALSE(thread.runningFlag()) << "nothing enabled, nothing started";

    host.polling = true;
    thread.update();
    EXPECT_TRUE(thread.runningFlag());
    ASSERT_TRUE(host.waitForLoads(1));

    host.polling = false;
    thread.update();
    EXPECT_FALSE(thread.runningFlag()) << "disabling asks the thread to end at once";
    // The per-block step never joins: the thread ends on its own.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (thread.threadAlive() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(thread.threadAlive());
    EXPECT_EQ(thread.lastPolledTime(), 5);

    host.polling = true;
    thread.update();
    EXPECT_TRUE(thread.runningFlag()) << "an ended thread is joined and a new one started";
    thread.stop();
    EXPECT_FALSE(thread.isRunning());
    EXPECT_EQ(host.loadCount(), 1u) << "a restarted thread does not reload an unchanged file";
}

// A stop ends the wait of the cycle under way, and that cycle still runs to its end: the polled
// file that changed is loaded before the thread ends.
TEST(SchedulerThreadLifecycle, AStopDuringTheWaitStillRunsTheCycleItEnds)
{
    FakeSchedulerHost host;
    FakeClock clock;
    clock.files["/p/live.kps"] = 5;
    host.pollPath = "/p/live.kps";
    host.polling = true;
    SchedulerThread thread;
    thread.attach(host, clock);
    thread.update();
    ASSERT_TRUE(thread.runningFlag());
    thread.stop();
    EXPECT_FALSE(thread.threadAlive());
    ASSERT_EQ(host.loadCount(), 1u) << "the cycle whose wait the stop ended loaded the file";
    EXPECT_EQ(thread.lastPolledTime(), 5);
}

TEST(SchedulerThreadLifecycle, DisablingDuringALongLoadDoesNotWaitForIt)
{
    // A load that holds on (the settings lock can be busy for seconds) must not hold up the
    // per-block step that switches the thread off.
    class SlowHost : public FakeSchedulerHost {
    public:
        std::mutex gate;
        bool loadSettingsFile(const std::string& path, int32_t group) override
        {
            FakeSchedulerHost::loadSettingsFile(path, group);
            std::lock_guard<std::mutex> hold(gate);
            return true;
        }
    } host;
    FakeClock clock;
    clock.files["/p/live.kps"] = 5;
    host.pollPath = "/p/live.kps";
    host.polling = true;
    SchedulerThread thread;
    thread.attach(host, clock);
    std::unique_lock<std::mutex> holdLoad(host.gate);
    thread.update();
    ASSERT_TRUE(host.waitForLoads(1));

    host.polling = false;
    thread.update();
    EXPECT_FALSE(thread.runningFlag());
    EXPECT_TRUE(thread.threadAlive()) << "the load is still under way and nothing waited for it";
    host.polling = true;
    thread.update();
    EXPECT_TRUE(thread.threadAlive());
    EXPECT_FALSE(thread.runningFlag()) << "no second thread while the first still runs";

    holdLoad.unlock();
    thread.stop();
    EXPECT_FALSE(thread.threadAlive());
    EXPECT_EQ(host.loadCount(), 1u);
}

TEST(SchedulerThreadLifecycle, AFaultEndsTheThreadUntilAStop)
{
    FakeSchedulerHost host;
    FakeClock clock;
    clock.files["/p/live.kps"] = 5;
    host.pollPath = "/p/live.kps";
    host.polling = true;
    host.throwOnLoad = true;
    SchedulerThread thread;
    thread.attach(host, clock);
    testing::internal::CaptureStderr();
    thread.update();
    ASSERT_TRUE(host.waitForLoads(1));
    thread.update();
    EXPECT_TRUE(thread.runningFlag()) << "the flag stays set after the fault";
    thread.stop();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Scheduler thread"), std::string::npos) << err;
    EXPECT_FALSE(thread.runningFlag());

    host.throwOnLoad = false;
    clock.files["/p/live.kps"] = 6;
    thread.update();
    EXPECT_TRUE(host.waitForLoads(2));
    thread.stop();
}

// A row whose file failed and then loads (its name mended) says so, which takes the failure off
// the window's notice line.
TEST_F(SchedulerCycle, ARowThatLoadsAfterItsFailureSaysSo)
{
    MessageChannel& channel = MessageChannel::process();
    channel.clearPending();
    host.table.setEnabled(true);
    host.table.setRowTime(0, "mon 06:00");
    host.table.setRowFile(0, "/p/mornign.kps");
    host.table.rebuildTable();
    clock.now = timeOfWeekSeconds(1, 6, 30, 0);

    host.loadResult = false;
    thread.runCycle();
    MessageSnapshot message;
    ASSERT_TRUE(channel.take(message));
    EXPECT_EQ(message.kind, MessageChannel::KIND_MESSAGE);

    host.loadResult = true;
    host.table.setRowFile(0, "/p/morning.kps");
    host.table.rebuildTable();
    thread.runCycle();
    ASSERT_EQ(host.loads.size(), 2u);
    EXPECT_EQ(host.table.rowInForce(), 0);
    ASSERT_TRUE(channel.take(message));
    EXPECT_EQ(message.kind, MessageChannel::KIND_NOTICE);
    EXPECT_EQ(message.text, "The settings file scheduled for \"mon 06:00\" was loaded: \"/p/morning.kps\".");

    host.table.setRowFile(0, "/p/evening.kps");
    host.table.rebuildTable();
    thread.runCycle();
    EXPECT_EQ(host.loads.size(), 3u);
    EXPECT_EQ(channel.kind(), MessageChannel::KIND_NONE) << "a load after a load is no news";
}

#include "settings/ModalActionThread.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

class FakeChooser : public FileChooser {
public:
    std::string answer = "/tmp/chosen.rurez";
    bool cancel = false;
    int throws = 0; // 1: a library error, 2: a value that is no std::exception
    std::vector<std::string> asked;

    bool chooseOpenFile(const std::string& filter, const std::string& ext, std::string& path) override
    {
        return pick("open " + filter + " " + ext, path);
    }
    bool chooseSaveFile(const std::string& filter, const std::string& ext, std::string& path) override
    {
        return pick("save " + filter + " " + ext, path);
    }

private:
    bool pick(const std::string& what, std::string& path)
    {
        asked.push_back(what);
        if (throws == 1)
            throw std::runtime_error("no display");
        if (throws == 2)
            throw 7;
        if (cancel)
            return false;
        path = answer;
        return true;
    }
};

class FakeModalHost : public ModalActionHost {
public:
    bool result = true;
    bool selectionCleared = false;
    std::vector<std::string> calls;
    std::vector<std::string> warnings;
    bool hasShownPreset = true;

    bool importPresetFile(const std::string& path) override { return record("import " + path); }
    bool exportCurrentSettings(const std::string& path, std::string& reason) override
    {
        if (!record("export current " + path))
            reason = "Permission denied";
        return result;
    }
    bool exportShownPreset(const std::string& path, std::string& reason) override
    {
        record("export preset " + path);
        if (!hasShownPreset)
            reason = "no preset is shown";
        else if (!result)
            reason = "Permission denied";
        return hasShownPreset && result;
    }
    void clearGroupSelection0() override { selectionCleared = true; }
    void postWarning(const std::string& text) override { warnings.push_back(text); }
    void postPressAnswer(const std::string& text) override { answers.push_back(text); }
    std::vector<std::string> answers;
    bool guiThreadPlacement(CpuPlacement& out) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (!placementKnown)
            return false;
        out = placement;
        return true;
    }
    // What guiThreadPlacement answers; none until placementKnown.
    bool placementKnown = false;
    CpuPlacement placement;

private:
    bool record(const std::string& call)
    {
        std::lock_guard<std::mutex> guard(mutex);
        calls.push_back(call);
        return result;
    }

public:
    std::mutex mutex;
};

// The placement calls made on the modal thread, and that thread's identity.
class PlacementRecorder : public ThreadPlacementApi {
public:
    void setAffinityMask(const ThreadHandle& thread, uint32_t mask) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        masks.push_back(mask);
        placedTids.push_back(thread.tid);
        callerPlacedItself = callerPlacedItself && thread.tid == ThreadHandle::current().tid;
    }
    void setIdealProcessor(const ThreadHandle&, int32_t) override {}
    std::vector<uint32_t> taken()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return masks;
    }
    std::mutex mutex;
    std::vector<uint32_t> masks;
    std::vector<int> placedTids;
    bool callerPlacedItself = true;
};

// Waits (generously) until the host has seen `count` operations.
void waitForCalls(FakeModalHost& host, std::size_t count)
{
    for (int i = 0; i < 2000; ++i) {
        {
            std::lock_guard<std::mutex> guard(host.mutex);
            if (host.calls.size() >= count)
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

struct Outcome {
    std::vector<std::string> calls;
    std::string err;
    bool cleared;
    // What the message channel was told.
    std::vector<std::string> told;
    // The press answers the window was given.
    std::vector<std::string> answered;
};

Outcome runOne(int32_t action, FakeModalHost& host, FakeChooser& chooser)
{
    ModalActionThread thread(host, chooser);
    testing::internal::CaptureStderr();
    thread.runAction(action);
    return {host.calls, testing::internal::GetCapturedStderr(), host.selectionCleared, host.warnings, host.answers};
}

} // namespace

// An export answers its press in the window with where its file went, or which file could not be
// written and why (the fixed line then follows on standard error), and the message channel is
// told nothing. An import tells the user itself.
TEST(ModalActions, EachActionRunsItsOperationAndReportsItsOutcome)
{
    const std::string notCurrent = "The current settings could not be exported to /tmp/chosen.rurez: Permission denied.";
    const std::string notPreset = "The preset could not be exported to /tmp/chosen.rurez: Permission denied.";
    const std::string noPreset = "The preset could not be exported to /tmp/chosen.rurez: no preset is shown.";
    const struct {
        int32_t action;
        bool result;
        bool shownPreset;
        const char* call;
        std::string err;
        bool clears;
        const char* dialog;
        std::string answer;
    } cases[] = {
        {ModalActionThread::kImportPreset, true, true, "import /tmp/chosen.rurez", "", false, "open", ""},
        {ModalActionThread::kImportPreset, false, true, "import /tmp/chosen.rurez", "Did not create preset\n", false,
         "open", ""},
        {ModalActionThread::kExportCurrent, true, true, "export current /tmp/chosen.rurez", "", true, "save",
         "The current settings were exported to /tmp/chosen.rurez."},
        {ModalActionThread::kExportCurrent, false, true, "export current /tmp/chosen.rurez",
         "Did not export current settings\n", true, "save", notCurrent},
        {ModalActionThread::kExportPreset, true, true, "export preset /tmp/chosen.rurez", "", true, "save",
         "The preset was exported to /tmp/chosen.rurez."},
        {ModalActionThread::kExportPreset, false, true, "export preset /tmp/chosen.rurez", "Did not export preset\n",
         true, "save", notPreset},
        {ModalActionThread::kExportPreset, true, false, "export preset /tmp/chosen.rurez", "Did not export preset\n",
         true, "save", noPreset},
    };
    for (const auto& c : cases) {
        FakeModalHost host;
        host.result = c.result;
        host.hasShownPreset = c.shownPreset;
        FakeChooser chooser;
        const Outcome o = runOne(c.action, host, chooser);
        EXPECT_EQ(o.calls, std::vector<std::string>{c.call});
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(o.cleared, c.clears);
        EXPECT_EQ(o.answered, c.answer.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.answer})
            << c.call;
        EXPECT_EQ(o.told, std::vector<std::string>{}) << c.call;
        ASSERT_EQ(chooser.asked.size(), 1u);
        EXPECT_EQ(chooser.asked[0], std::string(c.dialog) + " Zorvik Rurez Settings files (*.rurez)|*.rurez|| .rurez");
    }
}

TEST(ModalActions, CancelAndDialogFaultsWriteNothingAndKeepTheSelection)
{
    for (int throws : {0, 1, 2}) {
        for (int32_t action : {ModalActionThread::kImportPreset, ModalActionThread::kExportCurrent, ModalActionThread::kExportPreset}) {
            FakeModalHost host;
            FakeChooser chooser;
            chooser.cancel = throws == 0;
            chooser.throws = throws;
            const Outcome o = runOne(action, host, chooser);
            EXPECT_TRUE(o.calls.empty());
            EXPECT_EQ(o.err, "");
            EXPECT_FALSE(o.cleared);
        }
    }
}

TEST(ModalActions, OverlongPathsAndUnknownActions)
{
    FakeChooser chooser;
    chooser.answer = "/" + std::string(400, 'p');
    for (int32_t action : {ModalActionThread::kExportCurrent, ModalActionThread::kImportPreset}) {
        FakeModalHost host;
        const Outcome o = runOne(action, host, chooser);
        EXPECT_TRUE(o.calls.empty()) << "an overlong path is refused, not cut";
        // The window answers the press with the reason; the fixed line follows on standard error.
        ASSERT_EQ(o.answered.size(), 1u);
        EXPECT_NE(o.answered[0].find(": the path is longer than 384 characters."), std::string::npos) << o.answered[0];
        EXPECT_EQ(o.err, action == ModalActionThread::kImportPreset ? "Did not create preset\n"
                                                                    : "Did not export current settings\n");
        EXPECT_TRUE(o.told.empty()) << "the message channel is told nothing";
    }

    FakeModalHost other;
    const Outcome o = runOne(12345, other, chooser);
    EXPECT_EQ(o.err, "Unknown modal action\n");
    EXPECT_TRUE(o.calls.empty());
}

TEST(ModalActions, OneRequestQueuesAndASecondIsRefused)
{
    FakeModalHost host;
    FakeChooser chooser;
    ModalActionThread thread(host, chooser);
    EXPECT_TRUE(thread.request(ModalActionThread::kImportPreset));
    EXPECT_FALSE(thread.request(ModalActionThread::kExportCurrent));
    EXPECT_EQ(host.warnings, std::vector<std::string>{"Please close the current modal dialog first"});
    EXPECT_EQ(thread.pendingAction(), ModalActionThread::kImportPreset);
    thread.runPending();
    EXPECT_EQ(thread.pendingAction(), -1);
    EXPECT_EQ(host.calls, std::vector<std::string>{"import /tmp/chosen.rurez"});
    EXPECT_TRUE(thread.request(ModalActionThread::kExportCurrent));
}

TEST(ModalActions, TheThreadRunsQueuedActionsAndStops)
{
    FakeModalHost host;
    FakeChooser chooser;
    ModalActionThread thread(host, chooser);
    ASSERT_TRUE(thread.startThread());
    EXPECT_TRUE(thread.request(ModalActionThread::kImportPreset));
    for (int i = 0; i < 2000; ++i) {
        {
            std::lock_guard<std::mutex> guard(host.mutex);
            if (!host.calls.empty())
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    thread.stop();
    EXPECT_FALSE(thread.isRunning());
    std::lock_guard<std::mutex> guard(host.mutex);
    EXPECT_EQ(host.calls, std::vector<std::string>{"import /tmp/chosen.rurez"});
}

// An owner that lets the thread go without stopping it first does not wait for ever: the thread
// asleep between actions is woken and ends with the object.
TEST(ModalActions, AThreadLeftRunningEndsWithItsObject)
{
    FakeModalHost host;
    FakeChooser chooser;
    auto thread = std::make_unique<ModalActionThread>(host, chooser);
    ASSERT_TRUE(thread->startThread());
    ASSERT_TRUE(thread->isRunning());
    thread.reset();
    std::lock_guard<std::mutex> guard(host.mutex);
    EXPECT_TRUE(host.calls.empty());
}

// A join through the thread base is the modal thread's own: it wakes the thread asleep between
// actions, so the join ends.
TEST(ModalActions, AJoinThroughTheThreadBaseWakesTheThread)
{
    FakeModalHost host;
    FakeChooser chooser;
    ModalActionThread thread(host, chooser);
    ASSERT_TRUE(thread.startThread());
    WorkerThread& base = thread;
    base.join();
    EXPECT_FALSE(thread.isRunning());
}

// The modal thread is one of the GUI threads: before each action it takes their CPU placement,
// only when the placement changed, and places itself (not the thread that asked).
TEST(ModalActions, TheThreadFollowsTheGuiThreadsPlacementBeforeEachAction)
{
    FakeModalHost host;
    FakeChooser chooser;
    PlacementRecorder api;
    ModalActionThread thread(host, chooser, api);
    ASSERT_TRUE(thread.startThread());

    // No placement to read: the thread runs where it is.
    EXPECT_TRUE(thread.request(ModalActionThread::kImportPreset));
    waitForCalls(host, 1);
    EXPECT_TRUE(api.taken().empty());

    {
        std::lock_guard<std::mutex> guard(host.mutex);
        host.placementKnown = true;
        host.placement = CpuPlacement{.core = 0, .mask = 0xFFFFFFFF, .forced = true};
    }
    EXPECT_TRUE(thread.request(ModalActionThread::kImportPreset));
    waitForCalls(host, 2);
    EXPECT_EQ(api.taken(), std::vector<uint32_t>{1u});

    // The same placement again is not applied again; a new one is.
    EXPECT_TRUE(thread.request(ModalActionThread::kImportPreset));
    waitForCalls(host, 3);
    EXPECT_EQ(api.taken(), std::vector<uint32_t>{1u});
    {
        std::lock_guard<std::mutex> guard(host.mutex);
        host.placement = CpuPlacement{.core = 1, .mask = 0xFFFFFFFF, .forced = true};
    }
    EXPECT_TRUE(thread.request(ModalActionThread::kImportPreset));
    waitForCalls(host, 4);
    thread.stop();
    EXPECT_EQ(api.taken(), (std::vector<uint32_t>{1u, 2u}));
    EXPECT_TRUE(api.callerPlacedItself) << "the thread that applies the placement is the one placed";
    for (int tid : api.placedTids)
        EXPECT_NE(tid, ThreadHandle::current().tid) << "the modal thread is placed, not the one that asked";
}

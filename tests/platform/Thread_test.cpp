#include "platform/CSimpleThread.h"
#include "platform/CSimpleThreadHandler.h"
#include "platform/PerfCounter.h"
#include "platform/ThreadReporting.h"
#include "platform/WorkerThread.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
// Collects what the thread classes report while a test runs.
struct Reports {
    static std::vector<std::string>& warnings()
    {
        static std::vector<std::string> list;
        return list;
    }
    static std::vector<std::string>& faults()
    {
        static std::vector<std::string> list;
        return list;
    }
    static int& errors()
    {
        static int count = 0;
        return count;
    }
    Reports()
    {
        warnings().clear();
        faults().clear();
        errors() = 0;
        ThreadReportHooks hooks;
        hooks.postWarning = [](const char* text) { warnings().push_back(text); };
        hooks.reportStageFault = [](const char* stage, const char* what) {
            faults().push_back(std::string(stage) + ": " + what);
        };
        hooks.markError = [] { ++errors(); };
        setThreadReportHooks(hooks);
    }
    ~Reports() { setThreadReportHooks(ThreadReportHooks{}); }
};

// A worker that loops on its wake event until stopped, as the named threads do.
class LoopingWorker : public WorkerThread {
public:
    LoopingWorker() : WorkerThread("Looping worker thread name") {}
    ~LoopingWorker() override { stop(); }
    void run() override
    {
        while (!stopRequested()) {
            ++passes;
            firstPass.set();
            wake.wait(1000);
        }
    }
    void stop()
    {
        requestStop();
        wake.set();
        join();
    }
    void closeHandle() override
    {
        ++closes;
        WorkerThread::closeHandle();
    }
    Event wake;
    Event firstPass{Event::Reset::Manual, false};
    std::atomic<int> passes{0};
    int closes = 0;
};

class ThrowingWorker : public WorkerThread {
public:
    ThrowingWorker() : WorkerThread("Throwing thread") {}
    ~ThrowingWorker() override { join(); }
    void run() override { throw std::runtime_error("bad block"); }
    void errorHook() override
    {
        hooked = true;
        WorkerThread::errorHook();
    }
    std::atomic<bool> hooked{false};
};

// A worker whose body ends only when released, to test the short joins.
class GatedWorker : public WorkerThread {
public:
    GatedWorker() : WorkerThread("Gated") {}
    ~GatedWorker() override
    {
        gate.set();
        join();
    }
    void run() override { gate.wait(); }
    Event gate{Event::Reset::Manual, false};
};

int niceOf(const ThreadHandle& handle)
{
    return getpriority(PRIO_PROCESS, static_cast<id_t>(handle.tid));
}
}  // namespace

TEST(WorkerThread, ConstructedStoppedAndNotRunning)
{
    LoopingWorker worker;
    EXPECT_TRUE(worker.stopRequested());
    EXPECT_FALSE(worker.isRunning());
    EXPECT_FALSE(worker.hasHandle());
}

TEST(WorkerThread, StartClearsStopFlagAndStopJoinsAndCloses)
{
    LoopingWorker worker;
    ASSERT_TRUE(worker.start());
    EXPECT_FALSE(worker.stopRequested());
    EXPECT_TRUE(worker.isRunning());
    EXPECT_FALSE(worker.start());  // one thread per object
    EXPECT_TRUE(worker.firstPass.wait(5000));
    worker.stop();
    EXPECT_FALSE(worker.isRunning());
    EXPECT_FALSE(worker.hasHandle());
    EXPECT_EQ(worker.closes, 1);
    EXPECT_GE(worker.passes.load(), 1);
}

TEST(WorkerThread, JoinOfANeverStartedObjectStillCloses)
{
    LoopingWorker worker;
    worker.join();
    EXPECT_EQ(worker.closes, 1);
    EXPECT_FALSE(worker.isRunning());
}

TEST(WorkerThread, ThreadIsNamedCutTo15Characters)
{
    LoopingWorker worker;
    ASSERT_TRUE(worker.start());
    char name[32] = {};
    pthread_getname_np(static_cast<pthread_t>(worker.handle().native), name, sizeof name);
    EXPECT_STREQ(name, "Looping worker ");
}

TEST(WorkerThread, ExceptionIsReportedUnderTheThreadNameThenErrorHook)
{
    Reports reports;
    ThrowingWorker worker;
    ASSERT_TRUE(worker.start());
    worker.join();
    EXPECT_TRUE(worker.hooked.load());
    ASSERT_EQ(Reports::faults().size(), 1u);
    EXPECT_EQ(Reports::faults()[0], "Throwing thread: bad block");
    EXPECT_EQ(Reports::errors(), 1);
}

TEST(WorkerThread, JoinMode1_EndedThreadPostsNothing)
{
    Reports reports;
    GatedWorker worker;
    worker.setJoinMode(1);
    ASSERT_TRUE(worker.start());
    worker.gate.set();
    Sleep(50);
    worker.join();
    EXPECT_TRUE(Reports::warnings().empty());
    EXPECT_FALSE(worker.hasHandle());
}

TEST(WorkerThread, JoinMode1_ThreadStillRunningPostsTheWarning)
{
    Reports reports;
    GatedWorker worker;
    worker.setJoinMode(1);
    ASSERT_TRUE(worker.start());
    CSimpleThread releaser;  // ends the body only after the two short waits
    releaser.start([&] {
        Sleep(100);
        worker.gate.set();
    });
    worker.join();
    ASSERT_EQ(Reports::warnings().size(), 1u);
    EXPECT_EQ(Reports::warnings()[0],
              "Thread didn't close in the normal way - could be caused because it's called from a DLL unload routine");
    // No thread is left running on the object.
    EXPECT_FALSE(worker.hasHandle());
    EXPECT_FALSE(worker.isRunning());
}

TEST(ThreadPriority, Win32ScaleMapsToLinuxScheduling)
{
    const struct {
        int priority;
        bool valid;
        int policy;
        int nice;
    } cases[] = {
        {THREAD_PRIORITY_IDLE, true, SCHED_IDLE, 0},     {THREAD_PRIORITY_LOWEST, true, SCHED_OTHER, 10},
        {THREAD_PRIORITY_BELOW_NORMAL, true, SCHED_OTHER, 5}, {THREAD_PRIORITY_NORMAL, true, SCHED_OTHER, 0},
        {THREAD_PRIORITY_ABOVE_NORMAL, true, SCHED_OTHER, -5}, {THREAD_PRIORITY_HIGHEST, true, SCHED_OTHER, -10},
        {THREAD_PRIORITY_TIME_CRITICAL, true, SCHED_FIFO, 0}, {3, false, 0, 0}, {-3, false, 0, 0},
    };
    for (const auto& c : cases) {
        LinuxScheduling s;
        EXPECT_EQ(linuxSchedulingFor(c.priority, s), c.valid) << c.priority;
        if (!c.valid)
            continue;
        EXPECT_EQ(s.policy, c.policy) << c.priority;
        EXPECT_EQ(s.nice, c.nice) << c.priority;
    }
}

TEST(ThreadPriority, LowestPriorityGivesTheThreadNice10)
{
    CSimpleThread thread;
    Event done;
    ASSERT_TRUE(thread.start([&] { done.wait(); }, "low", THREAD_PRIORITY_LOWEST));
    EXPECT_EQ(niceOf(thread.handle()), 10);
    done.set();
    thread.join();
}

TEST(ThreadPriority, FailureIsPrintedAndTheThreadRunsOn)
{
    CSimpleThread thread;
    std::atomic<bool> ran{false};
    testing::internal::CaptureStderr();
    ASSERT_TRUE(thread.start([&] { ran = true; }, "bad priority", 7));
    thread.join();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Setting thread priority to 7 failed\n");
    EXPECT_TRUE(ran.load());
}

TEST(CSimpleThread, JoinWithTimeoutLeavesARunningThreadHeld)
{
    CSimpleThread thread;
    Event release;
    ASSERT_TRUE(thread.start([&] { release.wait(); }));
    EXPECT_FALSE(thread.join(20));
    EXPECT_TRUE(thread.isStarted());
    EXPECT_FALSE(thread.hasEnded());
    release.set();
    EXPECT_TRUE(thread.join(5000));
    EXPECT_FALSE(thread.isStarted());
}

TEST(CSimpleThread, DestructorWaitsForTheBody)
{
    std::atomic<bool> finished{false};
    {
        CSimpleThread thread;
        thread.start([&] {
            Sleep(30);
            finished = true;
        });
    }
    EXPECT_TRUE(finished.load());
}

TEST(CSimpleThreadHandler, StopWakesASleepingBody)
{
    CSimpleThreadHandler handler;
    std::atomic<int> passes{0};
    ASSERT_TRUE(handler.start("handler", THREAD_PRIORITY_NORMAL, [&](CSimpleThreadHandler& self) {
        while (self.sleepUnlessStopped(10000))
            ++passes;
    }));
    Sleep(20);
    const int64_t start = perfCounter();
    handler.stop();
    EXPECT_LT(double(perfCounter() - start) / double(perfFrequency()), 2.0);
    EXPECT_TRUE(handler.stopRequested());
    EXPECT_FALSE(handler.isStarted());
    EXPECT_EQ(passes.load(), 0);
}

TEST(PerfCounter, MonotonicWithNanosecondFrequency)
{
    EXPECT_EQ(perfFrequency(), 1000000000);
    const int64_t a = perfCounter();
    Sleep(15);
    const int64_t b = perfCounter();
    EXPECT_GE(b - a, 15 * 1000000);
    EXPECT_GE(processClockMs(), 0);
}

TEST(ThreadPriority, RaisingWorksWithTheRightOrIsReportedWithout)
{
    CSimpleThread thread;
    Event done;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(thread.start([&] { done.wait(); }, "raised", THREAD_PRIORITY_ABOVE_NORMAL));
    const std::string err = testing::internal::GetCapturedStderr();
    const int nice = niceOf(thread.handle());
    done.set();
    thread.join();
    const std::string refused = "Setting thread priority to 1 failed\n";
    if (nice == -5)
        EXPECT_EQ(err, "");  // root, or a nice limit that allows it
    else  // told at every refusal; what to grant once per process
        EXPECT_TRUE(err == refused
                    || err == refused + priorityRefusalText("raised", -5, false, currentPriorityRights()) + "\n")
            << err;
}

namespace {

// In the calling process from here on: no right to raise a thread's priority, whoever runs the
// test (the nice limit at its lowest, CAP_SYS_NICE dropped).
void dropPriorityRights()
{
    const rlimit none{0, 0};
    setrlimit(RLIMIT_NICE, &none);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return;
    data[CAP_TO_INDEX(CAP_SYS_NICE)].effective &= ~CAP_TO_MASK(CAP_SYS_NICE);
    data[CAP_TO_INDEX(CAP_SYS_NICE)].permitted &= ~CAP_TO_MASK(CAP_SYS_NICE);
    syscall(SYS_capset, &header, data);
}

} // namespace

// The refusal says what was asked and gives the one advice that fits the process: the limits.d
// line helps an ordinary user only; a service does not read it, and root without CAP_SYS_NICE
// needs the capability back.
TEST(ThreadPriority, RefusalTellsWhatWasAskedAndTheAdviceThatFits)
{
    const struct {
        const char* what;
        PriorityRights rights;
        const char* advice;
        std::vector<const char*> notSaid;
    } cases[] = {
        {"ordinary user", {false, false, false}, "\"@audio - nice -10\" in /etc/security/limits.d/audio.conf",
         {"CAP_SYS_NICE", "LimitNICE"}},
        {"ordinary user's service", {false, false, true}, "LimitNICE=-10 (or AmbientCapabilities=CAP_SYS_NICE)",
         {"audio.conf", "--cap-add"}},
        {"root without the capability", {true, false, false}, "AmbientCapabilities=CAP_SYS_NICE, or LimitNICE=-10",
         {"audio.conf"}},
        {"root's service without the capability", {true, false, true}, "--cap-add=SYS_NICE", {"audio.conf"}},
    };
    for (const auto& c : cases) {
        const std::string text = priorityRefusalText("SCProcessingThr", -10, false, c.rights);
        EXPECT_EQ(text.rfind("Setting thread priority failed: thread \"SCProcessingThr\" asked for nice -10, ", 0), 0u)
            << c.what << ": " << text;
        EXPECT_NE(text.find(c.advice), std::string::npos) << c.what << ": " << text;
        for (const char* absent : c.notSaid)
            EXPECT_EQ(text.find(absent), std::string::npos) << c.what << " must not say " << absent << ": " << text;
        EXPECT_EQ(text.find("to 2"), std::string::npos) << c.what << ": " << text;
        EXPECT_EQ(text.find('\n'), std::string::npos) << c.what << ": one line";
    }
    EXPECT_NE(priorityRefusalText("Processing", -5, false, {}).find("\"Processing\" asked for nice -5,"),
              std::string::npos);
    EXPECT_NE(priorityRefusalText("Ticker", 0, true, {}).find("\"Ticker\" asked for real-time scheduling,"),
              std::string::npos);
}

// Without the right, every thread that asks for a raised priority is refused for the same reason:
// each refusal is told with the priority asked for, and the first also says, on a line of its own,
// what to grant; a value outside the scale is told each time as well.
TEST(ThreadPriorityDeathTest, WithoutTheRightEveryRefusalIsToldAndTheAdviceOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dropPriorityRights();
            for (int priority : {THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST, 7, 7}) {
                CSimpleThread thread;
                thread.start([] {}, "raised", priority);
                thread.join();
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "^Setting thread priority to 2 failed\n"
        "Setting thread priority failed: thread \"raised\" asked for nice -10, but this process may not raise "
        "thread priorities[^\n]*this advice is not repeated\n"
        "Setting thread priority to 1 failed\nSetting thread priority to 2 failed\n"
        "Setting thread priority to 7 failed\nSetting thread priority to 7 failed\n$");
}

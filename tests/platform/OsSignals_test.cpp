#include "platform/OsProcess.h"
#include "platform/OsSignals.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

bool terminationBlockedHere()
{
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPWR, SIGXCPU})
        if (sigismember(&mask, s) != 1)
            return false;
    return true;
}

} // namespace

// A stop request is taken on the thread that waits for it: every thread started afterwards has
// the termination signals blocked, so none of them can swallow one, and each request sent to the
// process reaches the waiting thread, however busy the others are.
TEST(OsSignals, TerminationSignalsAreTakenOnTheWaitingThreadOnly)
{
    ASSERT_TRUE(os_installTerminationSignals());
    std::atomic<bool> stop {false};
    std::atomic<int> blockedThreads {0};
    std::vector<std::thread> busy;
    for (int i = 0; i < 4; ++i) {
        busy.emplace_back([&] {
            if (terminationBlockedHere())
                ++blockedThreads;
            // Busy without a call into the C library: a thread a signal must not land on.
            while (!stop.load(std::memory_order_relaxed)) {
            }
        });
    }
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPWR, SIGXCPU, SIGTERM}) {
        ASSERT_EQ(::kill(::getpid(), signal), 0);
        EXPECT_EQ(os_waitTerminationSignal(5000), signal);
    }
    EXPECT_EQ(os_waitTerminationSignal(0), 0) << "each request is taken once";
    // Long work asks whether a stop waits without taking it from the waiting thread.
    EXPECT_FALSE(os_terminationPending());
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    EXPECT_TRUE(os_terminationPending());
    EXPECT_TRUE(os_terminationPending());
    EXPECT_EQ(os_waitTerminationSignal(5000), SIGTERM);
    EXPECT_FALSE(os_terminationPending());
    stop = true;
    for (std::thread& t : busy)
        t.join();
    EXPECT_EQ(blockedThreads.load(), 4);

    // The program's own quit request arrives the same way.
    os_raiseTerminationRequest();
    EXPECT_EQ(os_waitTerminationSignal(1000), SIGTERM);
    os_removeTerminationSignals();
    EXPECT_FALSE(terminationBlockedHere()) << "the thread's earlier mask is back";
}

// A program started from the running one (systemctl, the browser) gets its signals as a program
// expects them: none blocked, none of the ones the running program ignores ignored.
TEST(OsSignals, AProgramStartedMeanwhileHasNoSignalBlockedOrIgnored)
{
    ASSERT_TRUE(os_installTerminationSignals());
    const int stray[] = {SIGPIPE, SIGXFSZ, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGTTIN, SIGTTOU,
                         SIGRTMIN, SIGRTMAX};
    for (int s : stray)
        EXPECT_TRUE(os_ignoresStraySignal(s)) << s;
    EXPECT_EQ(os_runProgram({"sh", "-c", "grep -q '^SigBlk:[[:space:]]*0*$' /proc/self/status"}), 0);
    // What grep finds ignored in itself, as each way of starting a program leaves it.
    TempFolder folder;
    const std::string run = folder / "run";
    const std::string started = folder / "started";
    EXPECT_EQ(os_runProgram({"sh", "-c", "exec grep SigIgn: /proc/self/status > '" + run + "'"}), 0);
    const int pid = os_startProgram({"sh", "-c", "exec grep SigIgn: /proc/self/status > '" + started + "'"});
    ASSERT_GT(pid, 0);
    int exitCode = -1;
    for (int i = 0; i < 1000 && !os_programEnded(pid, exitCode); ++i)
        ::usleep(10000);
    EXPECT_EQ(exitCode, 0);
    for (const std::string& file : {run, started}) {
        const std::string line = readWholeFile(file);
        ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << file << ": " << line;
        const unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
        for (int s : stray)
            EXPECT_EQ(ignored & (1ull << (s - 1)), 0u) << file << ": " << s;
    }
    os_removeTerminationSignals();
}

namespace {

void faultNow(void*)
{
    std::raise(SIGSEGV);
}

void quietHandler(const OsFaultInfo&) {}

bool notSafe()
{
    return false;
}

bool safe()
{
    return true;
}

} // namespace

// A fault inside a work run to be left after a fault, at a moment when its test says the work is
// no longer safe, ends only the work: the call returns false and the thread goes on (and may run
// such a work again). While the test says safe, the fault ends the process as any other.
TEST(OsSignals, AFaultOnceTheWorkIsUnsafeLeavesTheWorkAndNotTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            os_installFaultHandlers(quietHandler);
            const bool first = os_runLeavingAfterFault(faultNow, nullptr, notSafe);
            const bool second = os_runLeavingAfterFault(faultNow, nullptr, notSafe);
            int done = 0;
            const bool plain = os_runLeavingAfterFault([](void* n) { *static_cast<int*>(n) = 1; }, &done, notSafe);
            std::_Exit(!first && !second && plain && done == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            os_installFaultHandlers(quietHandler);
            os_runLeavingAfterFault(faultNow, nullptr, safe);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
}

#include "platform/OsProcess.h"
#include "platform/OsSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

bool terminationBlockedHere()
{
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return sigismember(&mask, SIGTERM) == 1 && sigismember(&mask, SIGINT) == 1 && sigismember(&mask, SIGHUP) == 1;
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
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGTERM}) {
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
// expects them, none blocked.
TEST(OsSignals, AProgramStartedMeanwhileHasNoSignalBlocked)
{
    ASSERT_TRUE(os_installTerminationSignals());
    EXPECT_EQ(os_runProgram({"sh", "-c", "grep -q '^SigBlk:[[:space:]]*0*$' /proc/self/status"}), 0);
    os_removeTerminationSignals();
}

#include "platform/Event.h"
#include "platform/RtpReorderBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// A transport whose polls are counted and can be held inside a poll or made to fail. Shared, so
// that a test can still look at it after the session is gone.
struct Transport {
    std::atomic<int> polls{0};
    std::atomic<bool> fail{false};
    std::atomic<bool> hold{false};
    Event entered;
    Event gate;

    RtpSession::PollPass pass()
    {
        return [this] {
            polls.fetch_add(1);
            if (hold.load()) {
                entered.set();
                gate.wait();
            }
            return fail.load() ? -1 : 0;
        };
    }
};

// Waits (sleeping) until the condition holds; false after 20 s.
template <class Condition>
bool eventually(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(RtpReceiveThread, StopWithoutAThreadOnlyLowersTheFlagAndMayComeTwice)
{
    Transport transport;
    RtpReorderBuffer session(transport.pass());
    session.receiveRunning = true;
    for (int stop = 0; stop < 2; ++stop) {
        session.stopReceiveThread();
        EXPECT_FALSE(session.receiveRunning.load());
        EXPECT_FALSE(session.receiveThreadHeld());
    }
    EXPECT_EQ(transport.polls.load(), 0);
}

TEST(RtpReceiveThread, StopEndsThePollingAndAStartAfterItRunsANewThread)
{
    Transport transport;
    RtpReorderBuffer session(transport.pass());
    for (int round = 0; round < 2; ++round) {
        const int before = transport.polls.load();
        ASSERT_TRUE(session.startReceiveThread());
        EXPECT_TRUE(session.receiveRunning.load());
        ASSERT_TRUE(eventually([&] { return transport.polls.load() >= before + 3; }));
        session.stopReceiveThread();
        EXPECT_FALSE(session.receiveThreadHeld());
        const int after = transport.polls.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(transport.polls.load(), after) << "no poll after the stop returned";
        session.stopReceiveThread();
        EXPECT_FALSE(session.receiveThreadHeld()) << "a second stop changes nothing";
    }
}

TEST(RtpReceiveThread, StopWaitsForThePollUnderWay)
{
    Transport transport;
    transport.hold = true;
    RtpReorderBuffer session(transport.pass());
    ASSERT_TRUE(session.startReceiveThread());
    ASSERT_TRUE(transport.entered.wait(20000));
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        session.stopReceiveThread();
        stopped = true;
    });
    // The stop has asked the thread to end (on a busy machine the stopper may come late: the
    // poll must not be released before, or the thread rightly polls once more).
    ASSERT_TRUE(eventually([&] { return !session.receiveRunning.load(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(stopped.load()) << "the stop returned while a poll was under way";
    transport.hold = false;
    transport.gate.set();
    stopper.join();
    EXPECT_TRUE(stopped.load());
    EXPECT_EQ(transport.polls.load(), 1);
}

TEST(RtpReceiveThread, AFailedPollEndsTheThreadAndTheStopClearsIt)
{
    Transport transport;
    transport.fail = true;
    RtpReorderBuffer session(transport.pass());
    ASSERT_TRUE(session.startReceiveThread());
    ASSERT_TRUE(eventually([&] { return transport.polls.load() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(transport.polls.load(), 1) << "the thread ended on the failed poll";
    EXPECT_TRUE(session.receiveRunning.load()) << "the flag stays raised until the stop";
    EXPECT_TRUE(session.receiveThreadHeld());
    session.stopReceiveThread();
    EXPECT_FALSE(session.receiveRunning.load());
    EXPECT_FALSE(session.receiveThreadHeld());
}

TEST(RtpReceiveThread, DestroyingARunningSessionStopsItsThread)
{
    auto transport = std::make_shared<Transport>();
    auto session = std::make_unique<RtpReorderBuffer>(transport->pass());
    ASSERT_TRUE(session->startReceiveThread());
    ASSERT_TRUE(eventually([&] { return transport->polls.load() >= 2; }));
    session.reset();
    const int after = transport->polls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(transport->polls.load(), after) << "the thread polled a destroyed session";
}

} // namespace

#include "platform/Event.h"
#include "platform/RtpReorderBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A transport whose polls are counted and can be held inside a poll or made to fail. Shared, so
// that a test can still look at it after the session is gone.
struct Transport {
    std::atomic<int> polls{0};
    std::atomic<bool> fail{false};
    std::atomic<bool> hold{false};
    Event entered;
    Event gate;
    // Packets the first poll receives, in this order.
    std::vector<uint16_t> arrivals;

    RtpSession::PollPass pass()
    {
        return [this](RtpSession& session) {
            if (polls.fetch_add(1) == 0)
                for (uint16_t sequence : arrivals)
                    session.deliver(RtpPacket {.sequence = sequence, .timestamp = 160u * sequence, .payload = {1, 2}});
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
        const ThreadHandle thread = session.startReceiveThread();
        ASSERT_TRUE(thread.valid()) << "the start returns the receive thread's handle";
        EXPECT_NE(thread.tid, ThreadHandle::current().tid);
        EXPECT_EQ(session.startReceiveThread().tid, thread.tid) << "a held thread runs on, not dropped";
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
    ASSERT_TRUE(session.startReceiveThread().valid());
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
    ASSERT_TRUE(session.startReceiveThread().valid());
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
    ASSERT_TRUE(session->startReceiveThread().valid());
    ASSERT_TRUE(eventually([&] { return transport->polls.load() >= 2; }));
    session.reset();
    const int after = transport->polls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(transport->polls.load(), after) << "the thread polled a destroyed session";
}

RtpPacket packetOf(uint16_t sequence)
{
    return RtpPacket {.sequence = sequence, .timestamp = 0, .payload = {}};
}

// Takes out every held packet, earliest first.
std::vector<uint16_t> takeAll(RtpReorderBuffer& session)
{
    std::vector<uint16_t> order;
    RtpPacket packet;
    while (session.takeNextPacket(packet))
        order.push_back(packet.sequence);
    return order;
}

// Packets arriving out of order come out in sequence order, also across the wrap of the 16-bit
// number; a number held already, or one whose place was passed by a packet taken out, is refused.
TEST(RtpReorder, ReceivedPacketsComeOutInSequenceOrder)
{
    const struct {
        const char* what;
        std::vector<uint16_t> before; // inserted and taken out first
        std::vector<uint16_t> arrivals;
        std::vector<bool> accepted;
        std::vector<uint16_t> order;
    } cases[] = {
        {"in order", {}, {10, 11, 12}, {true, true, true}, {10, 11, 12}},
        {"swapped and late", {}, {12, 10, 13, 11}, {true, true, true, true}, {10, 11, 12, 13}},
        {"across the wrap", {}, {65535, 1, 65534, 0}, {true, true, true, true}, {65534, 65535, 0, 1}},
        {"a duplicate", {}, {7, 8, 7}, {true, true, false}, {7, 8}},
        {"after a take", {20, 21}, {23, 21, 19, 22}, {true, false, false, true}, {22, 23}},
        {"a gap passed", {30, 32}, {31, 33}, {false, true}, {33}},
    };
    for (const auto& c : cases) {
        RtpReorderBuffer session;
        for (uint16_t sequence : c.before)
            EXPECT_TRUE(session.insertPacket(packetOf(sequence))) << c.what;
        takeAll(session);
        std::vector<bool> accepted;
        for (uint16_t sequence : c.arrivals)
            accepted.push_back(session.insertPacket(RtpPacket {.sequence = sequence, .timestamp = 0, .payload = {9}}));
        EXPECT_EQ(accepted, c.accepted) << c.what;
        EXPECT_EQ(session.heldPacketCount(), c.order.size()) << c.what;
        EXPECT_EQ(takeAll(session), c.order) << c.what;
        RtpPacket none;
        EXPECT_FALSE(session.takeNextPacket(none)) << c.what;
    }
}

TEST(RtpReorder, AResetDropsTheHeldPacketsAndStartsANewOrder)
{
    RtpReorderBuffer session;
    for (uint16_t sequence : {100, 101, 103})
        session.insertPacket(packetOf(sequence));
    RtpPacket packet;
    ASSERT_TRUE(session.takeNextPacket(packet));
    session.resetOrder();
    EXPECT_EQ(session.heldPacketCount(), 0u);
    // A restarted stream: numbers far before the old ones are no longer passed.
    EXPECT_TRUE(session.insertPacket(packetOf(5)));
    EXPECT_TRUE(session.insertPacket(packetOf(4)));
    EXPECT_EQ(takeAll(session), (std::vector<uint16_t> {4, 5}));
}

// The receive thread's poll hands the received packets to the session, which keeps them with their
// timestamps and payloads in sequence order.
TEST(RtpReorder, PacketsReceivedByTheThreadAreHeldInOrder)
{
    Transport transport;
    transport.arrivals = {3, 1, 2};
    RtpReorderBuffer session(transport.pass());
    ASSERT_TRUE(session.startReceiveThread().valid());
    ASSERT_TRUE(eventually([&] { return session.heldPacketCount() == 3; }));
    session.stopReceiveThread();
    for (uint16_t expected : {1, 2, 3}) {
        RtpPacket packet;
        ASSERT_TRUE(session.takeNextPacket(packet));
        EXPECT_EQ(packet.sequence, expected);
        EXPECT_EQ(packet.timestamp, 160u * expected);
        EXPECT_EQ(packet.payload, (std::vector<uint8_t> {1, 2}));
    }
}

} // namespace

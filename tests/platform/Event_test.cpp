#include "platform/BinarySemaphore.h"
#include "platform/CSimpleThread.h"
#include "platform/Event.h"
#include "platform/PerfCounter.h"

#include <gtest/gtest.h>

#include <atomic>

TEST(Event, InitialStateAndResetKinds)
{
    const struct {
        Event::Reset reset;
        bool initiallySet;
        bool firstWait;
        bool secondWait;
    } cases[] = {
        {Event::Reset::Auto, false, false, false},
        {Event::Reset::Auto, true, true, false},   // the wait consumes the signal
        {Event::Reset::Manual, false, false, false},
        {Event::Reset::Manual, true, true, true},  // stays signalled until reset
    };
    for (const auto& c : cases) {
        Event event(c.reset, c.initiallySet);
        EXPECT_EQ(event.wait(0), c.firstWait);
        EXPECT_EQ(event.wait(0), c.secondWait);
    }
}

TEST(Event, AutoReset_SetTwiceIsKeptOnce)
{
    Event event(Event::Reset::Auto, false);
    event.set();
    event.set();
    EXPECT_TRUE(event.wait(0));
    EXPECT_FALSE(event.wait(0));
}

TEST(Event, ManualReset_ResetClearsTheSignal)
{
    Event event(Event::Reset::Manual, true);
    event.reset();
    EXPECT_FALSE(event.isSet());
    EXPECT_FALSE(event.wait(0));
}

TEST(Event, WaitTimesOutAfterAboutTheTimeout)
{
    Event event;
    const int64_t start = perfCounter();
    EXPECT_FALSE(event.wait(50));
    const double ms = double(perfCounter() - start) * 1000.0 / double(perfFrequency());
    EXPECT_GE(ms, 49.0);
    EXPECT_LT(ms, 2000.0);
}

TEST(Event, SetFromAnotherThreadWakesAnInfiniteWait)
{
    Event event;
    CSimpleThread setter;
    ASSERT_TRUE(setter.start([&] {
        Sleep(20);
        event.set();
    }));
    EXPECT_TRUE(event.wait(kWaitInfinite));
    EXPECT_TRUE(setter.join());
}

// A hand-off event watches its word for a few microseconds before it sleeps: after that it wakes
// exactly as a plain event does.
TEST(Event, OneSetReleasesOneAutoResetWaiterOrEveryManualResetWaiter)
{
    const struct {
        Event::Reset reset;
        Event::Wait wait;
        int woken;
    } cases[] = {{Event::Reset::Auto, Event::Wait::Sleep, 1},
                 {Event::Reset::Manual, Event::Wait::Sleep, 2},
                 {Event::Reset::Auto, Event::Wait::SpinThenSleep, 1},
                 {Event::Reset::Manual, Event::Wait::SpinThenSleep, 2}};
    for (const auto& c : cases) {
        Event event(c.reset, false, c.wait);
        std::atomic<int> woken{0};
        CSimpleThread a, b;
        auto waiter = [&] {
            if (event.wait(1000))
                ++woken;
        };
        ASSERT_TRUE(a.start(waiter));
        ASSERT_TRUE(b.start(waiter));
        Sleep(30);  // both asleep by now: a hand-off event's watch lasts microseconds
        event.set();
        a.join();
        b.join();
        EXPECT_EQ(woken.load(), c.woken);
    }
}

TEST(BinarySemaphore, ReleasedByAnotherThreadThanTheTaker)
{
    BinarySemaphore lock(true);
    ASSERT_TRUE(lock.acquire(0));
    EXPECT_FALSE(lock.acquire(20));  // taken: a second take times out
    CSimpleThread other;
    ASSERT_TRUE(other.start([&] { lock.release(); }));
    EXPECT_TRUE(lock.acquire(2000));
    other.join();
}

TEST(BinarySemaphore, ReleaseOfAFreeSemaphoreKeepsOneTake)
{
    BinarySemaphore lock(false);
    EXPECT_FALSE(lock.acquire(0));
    lock.release();
    lock.release();
    EXPECT_TRUE(lock.acquire(0));
    EXPECT_FALSE(lock.acquire(0));
}

// The hand-off events watch the signal before they sleep; every behaviour above holds for them
// too, and no signal is lost between the watch, the sleep and a set from another thread.
TEST(Event, HandOffEvent_InitialStatesAndTimeOutsAsASleepingEvent)
{
    const struct {
        Event::Reset reset;
        bool initiallySet;
        bool firstWait;
        bool secondWait;
    } cases[] = {
        {Event::Reset::Auto, false, false, false},
        {Event::Reset::Auto, true, true, false},
        {Event::Reset::Manual, false, false, false},
        {Event::Reset::Manual, true, true, true},
    };
    for (const auto& c : cases) {
        Event event(c.reset, c.initiallySet, Event::Wait::SpinThenSleep);
        EXPECT_EQ(event.wait(0), c.firstWait);
        EXPECT_EQ(event.wait(5), c.secondWait);  // past the watch, into the sleep
    }
    Event event(Event::Reset::Auto, false, Event::Wait::SpinThenSleep);
    const int64_t start = perfCounter();
    EXPECT_FALSE(event.wait(50));
    const double ms = double(perfCounter() - start) * 1000.0 / double(perfFrequency());
    EXPECT_GE(ms, 49.0);
    EXPECT_LT(ms, 2000.0);
    event.set();
    EXPECT_TRUE(event.wait(kWaitInfinite));
}

// Two threads hand a token back and forth through a pair of auto-reset events, each hand-off
// publishing the value the other side checks: a lost wake-up stalls a side (its time-out fails
// the test), a missing release/acquire pairing shows as a wrong value (and to the race checker).
TEST(Event, PingPong_NoHandOffIsLostOrSeenEarly)
{
    for (const Event::Wait kind : {Event::Wait::Sleep, Event::Wait::SpinThenSleep}) {
        Event ping(Event::Reset::Auto, false, kind);
        Event pong(Event::Reset::Auto, false, kind);
        constexpr int kRounds = 10000;
        int value = 0;  // plain: only the events order the two threads' accesses
        std::atomic<bool> failed{false};
        CSimpleThread other;
        ASSERT_TRUE(other.start([&] {
            for (int i = 0; i < kRounds; ++i) {
                if (!ping.wait(5000) || value != 2 * i + 1) {
                    failed = true;
                    pong.set();
                    return;
                }
                ++value;
                pong.set();
            }
        }));
        for (int i = 0; i < kRounds && !failed; ++i) {
            ++value;
            ping.set();
            if (!pong.wait(5000)) {
                failed = true;
                break;
            }
        }
        other.join();
        EXPECT_FALSE(failed.load());
        EXPECT_EQ(value, 2 * kRounds);
    }
}

// A waiter that an event released may destroy it at once (a hand-shake event on the waiter's
// side): the set must not touch the event once its signal is visible.
TEST(Event, WokenWaiterMayDestroyTheEventAtOnce)
{
    for (const Event::Wait kind : {Event::Wait::Sleep, Event::Wait::SpinThenSleep}) {
        for (int i = 0; i < 300; ++i) {
            auto* event = new Event(Event::Reset::Auto, false, kind);
            std::atomic<bool> woken{false};
            CSimpleThread waiter;
            ASSERT_TRUE(waiter.start([event, &woken] {
                woken = event->wait(5000);
                delete event;
            }));
            event->set();
            waiter.join();
            EXPECT_TRUE(woken.load());
        }
    }
}

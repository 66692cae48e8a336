#include "audio_io/AudioMutex.h"
#include "audio_io/AudioWakeEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(AudioWakeEvent, ASignalSetTwiceIsConsumedByOneWait)
{
    AudioWakeEvent event;
    EXPECT_FALSE(event.wait(0));
    event.set();
    event.set();
    EXPECT_TRUE(event.isSet());
    EXPECT_TRUE(event.wait(0));
    EXPECT_FALSE(event.isSet());
    EXPECT_FALSE(event.wait(0));
}

TEST(AudioWakeEvent, SetFromAnotherThreadWakesATimedWait)
{
    AudioWakeEvent event;
    std::thread setter([&] { event.set(); });
    EXPECT_TRUE(event.wait(5000));
    setter.join();
}

TEST(AudioMutex, TryLockNeverTakesAHeldMutex)
{
    AudioMutex mutex;
    ASSERT_TRUE(mutex.tryLock());
    EXPECT_FALSE(mutex.tryLock());
    EXPECT_FALSE(mutex.tryLockFor(20));
    mutex.unlock();
    EXPECT_TRUE(mutex.tryLockFor(20));
    mutex.unlock();
    EXPECT_FALSE(mutex.isHeld());
}

TEST(AudioMutex, AWaiterTakesTheMutexWhenItsHolderReleasesIt)
{
    AudioMutex mutex;
    ASSERT_TRUE(mutex.tryLock());
    std::atomic<bool> taken {false};
    std::thread waiter([&] {
        taken = mutex.tryLockFor(10000);
        if (taken)
            mutex.unlock();
    });
    // The waiter cannot have it while this thread holds it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken);
    mutex.unlock();
    waiter.join();
    EXPECT_TRUE(taken);
}

// Only the thread that holds the mutex finds itself its holder; every try is counted, whether
// it took the mutex or not.
TEST(AudioMutex, OnlyItsHolderFindsItHeldByCaller)
{
    AudioMutex mutex;
    EXPECT_FALSE(mutex.heldByCaller());
    ASSERT_TRUE(mutex.tryLock());
    EXPECT_TRUE(mutex.heldByCaller());
    EXPECT_FALSE(mutex.tryLock());
    bool elsewhere = true;
    std::thread other([&] { elsewhere = mutex.heldByCaller(); });
    other.join();
    EXPECT_FALSE(elsewhere);
    mutex.unlock();
    EXPECT_FALSE(mutex.heldByCaller());
    EXPECT_EQ(mutex.timesTried(), 2u);

    bool taken = false;
    bool holder = false;
    std::thread taker([&] {
        taken = mutex.tryLockFor(1000);
        holder = mutex.heldByCaller();
        if (taken)
            mutex.unlock();
    });
    taker.join();
    EXPECT_TRUE(taken);
    EXPECT_TRUE(holder);
    EXPECT_FALSE(mutex.heldByCaller());
    EXPECT_EQ(mutex.timesTried(), 3u) << "a free mutex is had at the first try";
}

TEST(AudioMutexGuard, ReleasesOnlyWhatItTook)
{
    AudioMutex mutex;
    {
        AudioMutexGuard first(mutex, 0);
        EXPECT_TRUE(first.held());
        AudioMutexGuard second(mutex, 0);
        EXPECT_FALSE(second.held());
    }
    EXPECT_FALSE(mutex.isHeld());
}

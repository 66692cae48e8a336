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

#include "platform/CGrabSimpleMutex.h"
#include "platform/CSimpleMutex.h"
#include "platform/CSimpleThread.h"
#include "platform/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace {
// Holds a mutex on another thread until told to let go.
struct Holder {
    CSimpleThread thread;
    Event taken, letGo;
    explicit Holder(CSimpleMutex& mutex)
    {
        thread.start([&] {
            mutex.lock();
            taken.set();
            letGo.wait();
            mutex.unlock();
        });
        taken.wait();
    }
    ~Holder()
    {
        letGo.set();
        thread.join();
    }
};

// Whether another thread finds the mutex held (it takes and gives it back when it is free).
bool heldElsewhere(CSimpleMutex& mutex)
{
    bool took = false;
    CSimpleThread other;
    other.start([&] {
        took = mutex.tryLock();
        if (took)
            mutex.unlock();
    });
    other.join();
    return !took;
}
}  // namespace

TEST(CSimpleMutex, RecursiveForItsOwner)
{
    CSimpleMutex mutex;
    ASSERT_TRUE(mutex.tryLockFor(0));
    ASSERT_TRUE(mutex.tryLockFor(0));
    EXPECT_TRUE(mutex.unlock());
    EXPECT_TRUE(heldElsewhere(mutex));
    EXPECT_TRUE(mutex.unlock());
    EXPECT_FALSE(heldElsewhere(mutex));
    EXPECT_FALSE(mutex.unlock());  // nothing left to release
}

TEST(CSimpleMutex, TimedOutWaitDoesNotTakeAndCannotRelease)
{
    CSimpleMutex mutex;
    Holder holder(mutex);
    EXPECT_FALSE(mutex.tryLockFor(30));
    EXPECT_FALSE(mutex.tryLock());
    EXPECT_FALSE(mutex.unlock());  // a non-owner's release is refused...
    EXPECT_FALSE(mutex.tryLock());  // ...and the holder still holds it
}

TEST(CSimpleMutex, WaitSucceedsOnceTheHolderReleases)
{
    CSimpleMutex mutex;
    auto holder = std::make_unique<Holder>(mutex);
    std::atomic<bool> got{false};
    CSimpleThread waiter;
    waiter.start([&] {
        got = mutex.tryLockFor(5000);
        if (got)
            mutex.unlock();
    });
    holder.reset();
    waiter.join();
    EXPECT_TRUE(got.load());
}

TEST(CSimpleMutex, WorksWithStandardLockGuards)
{
    CSimpleMutex mutex;
    {
        std::lock_guard<CSimpleMutex> guard(mutex);
        EXPECT_TRUE(heldElsewhere(mutex));
    }
    EXPECT_FALSE(heldElsewhere(mutex));
}

TEST(CGrabSimpleMutex, OwnsWhatItTookAndReleasesItAtScopeEnd)
{
    CSimpleMutex mutex;
    {
        CGrabSimpleMutex grab(mutex, 1000);
        EXPECT_TRUE(grab.owns());
        EXPECT_TRUE(heldElsewhere(mutex));
    }
    EXPECT_FALSE(heldElsewhere(mutex));
}

TEST(CGrabSimpleMutex, TimedOutGrabNeverReleasesTheHoldersMutex)
{
    CSimpleMutex mutex;
    Holder holder(mutex);
    {
        CGrabSimpleMutex grab(mutex, 20);
        EXPECT_FALSE(grab.owns());
    }
    // The holder still holds it: a further attempt still times out.
    CGrabSimpleMutex again(mutex, 0);
    EXPECT_FALSE(again.owns());
}

TEST(CGrabSimpleMutex, EarlyReleaseIsDoneOnce)
{
    CSimpleMutex mutex;
    ASSERT_TRUE(mutex.tryLock());  // an outer hold of the same thread
    {
        CGrabSimpleMutex grab(mutex);
        grab.release();
        EXPECT_FALSE(grab.owns());
    }
    EXPECT_TRUE(heldElsewhere(mutex));  // the outer hold is untouched
    EXPECT_TRUE(mutex.unlock());
}

TEST(CSimpleCritSec, SameSemanticsAsTheMutex)
{
    CSimpleCritSec section;
    Holder holder(section);
    CGrabSimpleMutex grab(section, 10);
    EXPECT_FALSE(grab.owns());
}

// A closed mutex ends its hold and wakes its waiter, and nothing takes or releases it any more.
TEST(CSimpleMutex, AClosedMutexCanNeitherBeTakenNorReleased)
{
    CSimpleMutex mutex;
    ASSERT_TRUE(mutex.tryLockFor(0));
    std::atomic<bool> waiterTook{true};
    Event waiting;
    CSimpleThread waiter;
    waiter.start([&] {
        waiting.set();
        waiterTook = mutex.tryLockFor(kWaitInfinite);
    });
    waiting.wait();
    mutex.close();
    waiter.join();
    EXPECT_FALSE(waiterTook) << "the waiter gives up";
    EXPECT_FALSE(mutex.unlock()) << "the hold ended with the close";
    EXPECT_FALSE(mutex.tryLockFor(0)) << "not even for its former owner";
    EXPECT_TRUE(heldElsewhere(mutex));
}

#include "audio_io/LibraryGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <semaphore>

TEST(LibraryGate, CallsRunAndReturnTheirResults)
{
    LibraryGate gate(100, 1000);
    EXPECT_EQ(gate.call([] { return 7; }), 7);
    EXPECT_EQ(gate.callBounded([] { return -3; }), -3);
    EXPECT_FALSE(gate.wedged());
}

TEST(LibraryGate, ACallThatBlocksWedgesTheLibraryUntilItReturns)
{
    LibraryGate gate(50, 50);
    std::binary_semaphore release {0};
    std::atomic<bool> finished {false};
    EXPECT_EQ(gate.callBounded([&] {
        release.acquire();
        finished = true;
        return 0;
    }),
              LibraryGate::kBusy);
    EXPECT_TRUE(gate.wedged());
    // Every call fails at once while the library is held by the blocked call.
    EXPECT_EQ(gate.call([] { return 1; }), LibraryGate::kBusy);
    EXPECT_EQ(gate.callBounded([] { return 1; }), LibraryGate::kBusy);
    release.release();
    while (gate.wedged())
        std::this_thread::yield();
    EXPECT_TRUE(finished);
    EXPECT_EQ(gate.call([] { return 2; }), 2);
}

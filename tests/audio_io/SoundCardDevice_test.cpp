// The open throttle every sound-card device shares.
#include "TestDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

int64_t gNowMs = 0;
int64_t testClock()
{
    return gNowMs;
}

} // namespace

// A device that does not open (a card that went away) is tried again after 5 s, then one second
// later each time, never less often than every 30 s.
TEST(SoundCardDevice, FailedOpensAreTriedAgainAfterFiveSecondsAndOneMoreEachTimeUpToHalfAMinute)
{
    TestDevice device;
    device.msClock = &testClock;
    std::vector<int64_t> tries;
    for (gNowMs = 0; gNowMs <= 600000; gNowMs += 500)
        if (device.open())
            tries.push_back(gNowMs);
    ASSERT_GE(tries.size(), 20u);
    EXPECT_EQ(tries[0], 0) << "the first try at once";
    for (std::size_t i = 1; i < tries.size(); ++i)
        EXPECT_EQ(tries[i] - tries[i - 1], std::min<int64_t>(1000 * static_cast<int64_t>(i) + 4000, 30000))
            << "try " << i;
}

// The open throttle and the readers' drift set-up that every sound-card device shares.
#include "TestDevice.h"
#include "platform/AlignedAlloc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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

// The set-up only asks for a reader's resampler; the overseer builds it. One that cannot be had
// is named on standard error and leaves the reader uncorrected, and the next set-up that asks
// for resampling has it tried again. Mode 0 keeps the resampler the reader has.
TEST(SoundCardDevice, AReadersResamplerIsBuiltWhereAskedForAndTriedAgainWhenItCouldNotBeHad)
{
    TestDevice device;
    CaptureReader& reader = device.reader(0, 3, 5);
    device.setupReaderResampler(0, 3, 5, 1, 1.0f, 1.0f, 0.0f, 1.0);
    EXPECT_FALSE(reader.resampling);
    EXPECT_EQ(reader.resampler, nullptr);

    testing::internal::CaptureStderr();
    fail_aligned_allocation_after(0);
    device.buildWantedResamplers();
    fail_aligned_allocation_after(-1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Memory allocation of size"), std::string::npos) << said;
    EXPECT_EQ(reader.resampler, nullptr);
    device.buildWantedResamplers(); // nothing asked since
    EXPECT_EQ(reader.resampler, nullptr);

    device.setupReaderResampler(0, 3, 5, 1, 1.0f, 1.0f, 0.0f, 1.0);
    EXPECT_FALSE(reader.resampling);
    device.buildWantedResamplers();
    ASSERT_NE(reader.resampler, nullptr);
    const DriftResampler* built = reader.resampler.get();
    device.setupReaderResampler(0, 3, 5, 1, 1.0f, 1.0f, 0.0f, 1.0);
    EXPECT_TRUE(reader.resampling);
    device.setupReaderResampler(0, 3, 5, 0, 0.0f, 0.0f, 0.0f, 0.0);
    EXPECT_FALSE(reader.resampling);
    device.setupReaderResampler(0, 3, 5, 1, 1.0f, 1.0f, 0.0f, 1.0);
    device.buildWantedResamplers();
    EXPECT_TRUE(reader.resampling);
    EXPECT_EQ(reader.resampler.get(), built);
}

// A state reset frees the channels, empties the error text, stamps the time on the device's
// millisecond clock and sets the 5000 ms time-out.
TEST(SoundCardDevice, AStateResetStampsTheTimeInMilliseconds)
{
    TestDevice device;
    device.msClock = &testClock;
    gNowMs = 7654321;
    device.setError("gone");
    device.channelValues[3].set(5);
    device.timeoutMs = 40000;
    device.resetState();
    EXPECT_EQ(device.stateStamp, 7654321);
    EXPECT_TRUE(device.errorText.empty());
    EXPECT_EQ(device.channelValues[3].current(), 0);
    EXPECT_EQ(device.channelValues[3].committed(), 0);
    EXPECT_EQ(device.timeoutMs, 5000);
}

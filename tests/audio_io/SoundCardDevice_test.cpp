// The open throttle and the readers' drift set-up that every sound-card device shares.
#include "TestDevice.h"
#include "platform/AlignedAlloc.h"
#include "platform/PerfCounter.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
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

// The set-up runs with the device mutex held, which the output delivery waits for, so it takes
// nothing from the heap: it only asks for a reader's resampler, and the reader stays uncorrected
// until the overseer has built it. One that cannot be had is named on standard error and leaves
// the reader uncorrected, and the next set-up that asks for resampling has it tried again. Mode 0
// keeps the resampler the reader has.
TEST(SoundCardDevice, AReadersResamplerIsBuiltWhereAskedForAndTriedAgainWhenItCouldNotBeHad)
{
    TestDevice device;
    CaptureReader& reader = device.reader(0, 3, 5);
    HeapCallCounter counter;
    device.setupReaderResampler(0, 3, 5, 1, 1.0f, 1.0f, 0.0f, 1.0);
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << "the first set-up with resampling: " << calls;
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

// A state reset runs, in order, the refresh step, empties the error text, stamps the time in
// nanoseconds of the performance counter, frees the channels and sets the 5000 ms time-out: the
// channel reset already sees the empty text and the new stamp. The channel
// reset's base version is the device's own: a device that adds to it and runs it first has its
// 64 input use counts 0 in both copies and its 64 flags clear.
TEST(SoundCardDevice, AStateResetStampsTheTimeInNanosecondsBeforeItFreesTheChannels)
{
    struct OrderDevice final : DeviceInput {
        void refresh() override { steps.push_back("refresh:" + std::string(errorText.empty() ? "clear" : "text")); }
        void resetChannelValues() override
        {
            steps.push_back("channels:" + std::string(errorText.empty() ? "clear" : "text") + ":"
                            + (stateStamp != 0 ? "stamped" : "unstamped"));
            SoundCardDevice::resetChannelValues();
        }
        std::vector<std::string> steps;
    };
    OrderDevice device;
    device.msClock = &testClock;
    gNowMs = 7654321;
    device.setError("gone");
    for (int c : {0, 3, 63}) {
        device.channelValues[c].setCurrent(2);
        device.channelValues[c].setCommitted(5);
        device.channelFlags[c] = true;
    }
    device.timeoutMs = 40000;
    ASSERT_EQ(perfFrequency(), 1000000000) << "the counter's ticks are nanoseconds";
    const int64_t before = perfCounter();
    device.resetState();
    const int64_t after = perfCounter();
    EXPECT_EQ(device.steps, (std::vector<std::string> {"refresh:text", "channels:clear:stamped"}));
    EXPECT_GE(device.stateStamp, before);
    EXPECT_LE(device.stateStamp, after);
    EXPECT_TRUE(device.errorText.empty());
    for (int c : {0, 3, 63}) {
        EXPECT_EQ(device.channelValues[c].current(), 0) << c;
        EXPECT_EQ(device.channelValues[c].committed(), 0) << c;
        EXPECT_FALSE(device.channelFlags[c].load()) << c;
    }
    EXPECT_EQ(device.timeoutMs, 5000);
}

// The channel sync always brings the lone value (the output channel count) into effect; the 64
// per-channel values only when one of them differs from its request, and only then under the
// engine mutex, which a caller that holds it already passes through without trying it (the
// engine's threads run it holding the mutex, and a wait for it would only time out). The
// per-channel copy covers both sides' values in full; a wait for the mutex that times out (another
// thread holds it) copies none of them.
TEST(SoundCardDevice, TheChannelSyncCopiesThe64ValuesUnderTheEngineMutexOnlyWhenOneDiffers)
{
    struct Case {
        const char* name;
        int inputChannel;  // whose use count is requested to change (-1: none)
        int outputChannel; // whose assignment is requested to change (-1: none)
        bool callerHolds;
        bool otherHolds;
        uint64_t triedBySync;
    };
    const Case cases[] = {
        {"all 64 agree", -1, -1, false, false, 0},
        {"the last input differs", 63, -1, false, false, 1},
        {"the first output differs", -1, 0, false, false, 1},
        {"the caller holds the mutex", 17, 40, true, false, 0},
        {"another thread holds the mutex", 17, 40, false, true, 1},
    };
    for (const Case& c : cases) {
        AudioMutex mutex;
        TestDevice device;
        device.engineMutex = &mutex;
        device.channelCount.setCommitted(2);
        // An agreeing pair of each kind, which stays as it is.
        device.channelValues[5].set(1);
        device.channels[6].set({0, 3, 1});
        if (c.inputChannel >= 0)
            device.channelValues[c.inputChannel].setCommitted(4);
        if (c.outputChannel >= 0)
            device.channels[c.outputChannel].setCommitted({0, 2, 0});
        if (c.callerHolds) {
            ASSERT_TRUE(mutex.tryLock());
        }
        std::atomic<bool> held {false};
        std::atomic<bool> letGo {false};
        std::thread holder;
        if (c.otherHolds) {
            holder = std::thread([&] {
                held = mutex.tryLock();
                while (!letGo)
                    std::this_thread::yield();
                if (held)
                    mutex.unlock();
            });
            while (!held)
                std::this_thread::yield();
        }
        const uint64_t before = mutex.timesTried();

        HeapCallCounter counter;
        device.syncChannelValues();
        const HeapCalls calls = counter.calls();

        EXPECT_EQ(calls.total(), 0) << c.name << ": " << calls;
        EXPECT_EQ(device.channelCount.current(), 2) << c.name;
        EXPECT_GE(mutex.timesTried() - before, c.triedBySync) << c.name;
        if (!c.otherHolds) {
            EXPECT_EQ(mutex.timesTried() - before, c.triedBySync) << c.name;
        }
        EXPECT_EQ(mutex.isHeld(), c.callerHolds || c.otherHolds) << c.name << ": held after the sync as before it";
        letGo = true;
        if (holder.joinable())
            holder.join();
        if (c.otherHolds) {
            EXPECT_TRUE(device.channelValues[17].isChanged()) << c.name << ": not copied without the mutex";
            EXPECT_TRUE(device.channels[40].isChanged()) << c.name << ": not copied without the mutex";
            EXPECT_EQ(device.channelValues[17].current(), 0) << c.name;
        } else {
            for (int ch = 0; ch < kDeviceChannels; ++ch) {
                EXPECT_FALSE(device.channelValues[ch].isChanged()) << c.name << ", input " << ch;
                EXPECT_FALSE(device.channels[ch].isChanged()) << c.name << ", output " << ch;
            }
            if (c.inputChannel >= 0) {
                EXPECT_EQ(device.channelValues[c.inputChannel].current(), 4) << c.name;
            }
            if (c.outputChannel >= 0) {
                EXPECT_EQ(device.channels[c.outputChannel].current(), (ChannelAssignment {0, 2, 0})) << c.name;
            }
        }
        EXPECT_EQ(device.channelValues[5].current(), 1) << c.name;
        EXPECT_EQ(device.channels[6].current(), (ChannelAssignment {0, 3, 1})) << c.name;
        if (c.callerHolds)
            mutex.unlock();
    }
}

// Setting the error text changes the error text alone (cut at 127 characters, emptied by an empty
// text); the last error stays what it was, whatever the new text.
TEST(SoundCardDevice, SettingTheErrorTextLeavesTheLastErrorAsItWas)
{
    const std::string longText(200, 'x');
    const struct {
        const char* last;
        std::string text;
        std::string error;
    } cases[] = {
        {"", "Device in use", "Device in use"},
        {"an earlier failure", "Device in use", "Device in use"},
        {"an earlier failure", "", ""},
        {"", longText, longText.substr(0, 127)},
    };
    for (const auto& c : cases) {
        TestDevice device;
        device.lastErrorText.set(c.last);
        device.setError("a text before");
        device.setError(c.text);
        EXPECT_EQ(device.errorText.get(), c.error) << c.text;
        EXPECT_EQ(device.lastErrorText.get(), c.last) << c.text;
    }
}

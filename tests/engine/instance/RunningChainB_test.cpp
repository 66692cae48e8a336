#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dsp/chain/SharedRurezSettings.h"
#include "dsp/chain/VazurAzeRovede.h"
#include "dsp/spectral/SelfTest.h"
#include "engine/framework/BlockConfiguration.h"
#include "engine/framework/ChainBodyB.h"
#include "engine/framework/ChainContext.h"
#include "engine/framework/FrameworkB.h"
#include "engine/instance/BlockDriver.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/ProcessingState.h"
#include "platform/RealFft.h"
#include "platform/UdpSocket.h"
#include "tests/engine/framework/CountingBodyB.h"
#include "tests/support/NewestEntry.h"

namespace {

constexpr float kRate = 48000.0f;
constexpr int kChunk = 1024;

// Blocks of 4096 frames at 48 kHz with hop 2048, straight from the input to the chain body.
BlockConfiguration directBlocks()
{
    BlockConfiguration c;
    c.order = 12;
    c.inputBlockFrames = c.blockFrames = c.outputBlockFrames = 4096;
    c.inputOverlapFrames = c.overlapFrames = c.outputOverlapFrames = 2048;
    c.inputRate = c.firstStageRate = c.secondStageRate = c.thirdStageRate = kRate;
    c.decimation = c.outputFactor = 1;
    return c;
}

// An instance whose framework B runs 48 kHz blocks of 4096 frames (hop 2048) straight through
// the chain body, fed by a test block source through the per-block step.
class RunningChainB : public ::testing::Test {
protected:
    RunningChainB()
    {
        EXPECT_TRUE(RealFft::acquireTables().ok());
        startInstance();
    }

    void startInstance(ChainBody* body = nullptr)
    {
        processor_.reset();
        processor_ = std::make_unique<InstanceProcessor>(nullptr, nullptr, body);
        EXPECT_TRUE(processor_->frameworkB().setRequestedConfig(directBlocks()));
        processor_->inputChannels = 2;
        played_ = 0;
    }
    ~RunningChainB() override
    {
        processor_.reset();
        RealFft::releaseTables();
    }

    // The slots for more threads are built by the set-up thread; the rotation widens once they
    // are ready, which moves the output by whole hops. The tests compare steady runs, so they
    // start playing once every slot asked for is ready.
    void useChainThreads(int n)
    {
        processor_->chainSlotsB = n;
        processor_->commitSettings();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (processor_->frameworkB().slotsPrepared() < n && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GE(processor_->frameworkB().slotsPrepared(), n) << "the set-up thread built the slots";
    }

    // Runs frames frames of source(t) (both channels) through the instance; returns channel 0 of
    // what comes back.
    template <class Source>
    std::vector<float> play(int frames, Source&& source)
    {
        std::vector<float> out;
        out.reserve(static_cast<size_t>(frames));
        std::vector<float> chunk(2 * kChunk);
        for (int start = 0; start < frames; start += kChunk) {
            const int n = std::min(kChunk, frames - start);
            for (int i = 0; i < n; ++i) {
                const float v = source(played_ + i);
                chunk[2 * static_cast<size_t>(i)] = v;
                chunk[2 * static_cast<size_t>(i) + 1] = v;
            }
            processor_->runSamples(chunk.data(), kRate, true, n, nullptr);
            for (int i = 0; i < n; ++i)
                out.push_back(chunk[2 * static_cast<size_t>(i)]);
            played_ += n;
        }
        return out;
    }

    static float tone(int64_t t) { return 16384.0f * std::sin(2.0f * 3.14159265f * 1000.0f * static_cast<float>(t) / kRate); }

    std::unique_ptr<InstanceProcessor> processor_;
    int64_t played_ = 0;
};

std::vector<float> withoutLeadingSilence(const std::vector<float>& v)
{
    auto first = std::find_if(v.begin(), v.end(), [](float x) { return x != 0.0f; });
    return {first, v.end()};
}

TEST_F(RunningChainB, OneAndThreeChainThreadsGiveBitIdenticalOutput)
{
    std::vector<float> results[2];
    const int threads[2] = {1, 3};
    for (int r = 0; r < 2; ++r) {
        startInstance();
        processor_->setupB().rurez.update([](RurezSettings& s) { s.enabled = 0; });
        useChainThreads(threads[r]);
        results[r] = withoutLeadingSilence(play(20 * 4096, [](int64_t t) {
            return t < 40000 ? tone(t) : 0.001f * static_cast<float>(t % 97);
        }));
    }
    // More chain threads hold more blocks in flight: the output starts later, by whole hops (the
    // framework's start-up may repeat the first block's leading half within them). From there on
    // every frame must be the same bits.
    bool matched = false;
    for (size_t delay = 0; delay <= 3 * 2048 && !matched; delay += 2048) {
        if (results[1].size() < delay)
            break;
        const size_t n = std::min(results[0].size(), results[1].size() - delay);
        if (n < 10u * 4096u)
            break;
        matched = std::equal(results[0].begin(), results[0].begin() + static_cast<std::ptrdiff_t>(n),
                             results[1].begin() + static_cast<std::ptrdiff_t>(delay));
    }
    EXPECT_TRUE(matched);
}

// With more chain threads the output starts later, but it starts with the first block: nothing
// of the first block comes out twice while the threads start up.
TEST_F(RunningChainB, MoreChainThreadsStartWithTheFirstBlockOnce)
{
    std::vector<float> results[2];
    size_t silent[2] = {};
    const int threads[2] = {1, 3};
    for (int r = 0; r < 2; ++r) {
        startInstance();
        processor_->setupB().rurez.update([](RurezSettings& s) { s.enabled = 0; });
        useChainThreads(threads[r]);
        const std::vector<float> out = play(12 * 4096, [](int64_t t) { return 100.0f + static_cast<float>(t % 4096); });
        results[r] = withoutLeadingSilence(out);
        silent[r] = out.size() - results[r].size();
    }
    ASSERT_GT(results[1].size(), 4u * 4096u);
    EXPECT_EQ((silent[1] - silent[0]) % 2048, 0u) << "later by whole hops";
    const size_t n = std::min(results[0].size(), results[1].size());
    EXPECT_TRUE(std::equal(results[0].begin(), results[0].begin() + static_cast<std::ptrdiff_t>(n), results[1].begin()))
        << "the first frames out are the first block's, once";
}

TEST_F(RunningChainB, ToneSwitchesTheRdsDataSetAndTheOutputCarriesTheSynthesisedTone)
{
    UdpSocket receiver;
    ASSERT_EQ(receiver.open(), 0);
    ASSERT_EQ(receiver.bind({UdpSocket::kLoopback, 0}), 0);
    const int port = receiver.localEndpoint().port;
    processor_->setupB().rurez.update([port](RurezSettings& s) {
        s.port = port;
        s.piCode[0] = 0x1111;
        s.piCode[1] = 0x2222;
        s.repeatInterval = 3600.0f;
    });
    useChainThreads(3);

    // The latest datagram that arrived (within timeoutMs of waiting for the first).
    auto lastDatagram = [&receiver](int timeoutMs) -> std::optional<std::string> {
        std::optional<std::string> last;
        char buffer[2048];
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < until) {
            const long n = receiver.receive(buffer, sizeof buffer, last ? 0 : 20);
            if (n > 0)
                last = std::string(buffer, static_cast<size_t>(n));
            else if (last)
                break;
        }
        return last;
    };

    play(48000, [](int64_t) { return 0.0f; });
    auto open = lastDatagram(2000);
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(open->rfind("PI=1111\n", 0), 0u) << *open;

    const std::vector<float> out = play(2 * 48000, [](int64_t t) { return tone(t); });
    auto closed = lastDatagram(2000);
    ASSERT_TRUE(closed.has_value());
    EXPECT_EQ(closed->rfind("PI=2222\n", 0), 0u) << *closed;
    EXPECT_EQ(processor_->chainContextB().rdsSender()->lastPiCode(), 0x2222);

    // The second half of the tone stretch: a steady 1000 Hz sine of full amplitude. A chain
    // thread that falls behind the feed (under a sanitizer's slowdown) makes the framework drop
    // that block, whose hop then comes out silent: the crossings are counted where the tone
    // sounds, and one such hop at the most is let pass.
    float peak = 0.0f;
    int crossings = 0;
    int silentRuns = 0;
    size_t silent = 0;
    bool afterSilence = false;
    for (size_t i = 48000; i < 96000;) {
        size_t zeros = 0;
        while (i + zeros < 96000 && out[i + zeros] == 0.0f)
            ++zeros;
        if (zeros >= 64) {
            silent += zeros;
            ++silentRuns;
            i += zeros;
            afterSilence = true;
            continue;
        }
        peak = std::max(peak, std::fabs(out[i]));
        crossings += (out[i - 1] < 0.0f) != (out[i] < 0.0f) && !afterSilence ? 1 : 0;
        afterSilence = false;
        ++i;
    }
    EXPECT_LE(silentRuns, 1) << silent << " frames of silence";
    EXPECT_NEAR(peak, 32767.0f, 40.0f);
    EXPECT_NEAR(crossings, 2000.0 * static_cast<double>(48000 - silent) / 48000.0, 4.0 + 2.0 * silentRuns)
        << silent << " frames of silence in " << silentRuns << " stretches";

    play(2 * 48000, [](int64_t) { return 0.0f; });
    auto reopened = lastDatagram(2000);
    ASSERT_TRUE(reopened.has_value());
    EXPECT_EQ(reopened->rfind("PI=1111\n", 0), 0u) << *reopened;
}

// While no input delivers audio the road runs on the failed input's substitute: the blocks of
// those frames say so through the chain, and the sender holds the data set on air (no switch and
// no repeat) until captured audio comes again; the outputs keep the tone meanwhile.
TEST_F(RunningChainB, BlocksThatNoDeviceDeliveredHoldTheDataSetOnAir)
{
    UdpSocket receiver;
    ASSERT_EQ(receiver.open(), 0);
    ASSERT_EQ(receiver.bind({UdpSocket::kLoopback, 0}), 0);
    const int port = receiver.localEndpoint().port;
    processor_->setupB().rurez.update([port](RurezSettings& s) {
        s.port = port;
        s.piCode[0] = 0x1111;
        s.piCode[1] = 0x2222;
        s.repeatInterval = 0.5f;
    });
    useChainThreads(3);
    // The PI codes of every datagram that arrives within timeoutMs.
    auto received = [&receiver](int timeoutMs) {
        std::string codes;
        char buffer[2048];
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < until) {
            const long n = receiver.receive(buffer, sizeof buffer, 20);
            if (n >= 7)
                codes += std::string(buffer, 7) + " ";
        }
        return codes;
    };

    play(2 * 48000, [](int64_t t) { return tone(t); });
    const std::string closing = received(1000);
    ASSERT_NE(closing.find("PI=2222"), std::string::npos) << closing;

    // Three seconds of substitute blocks (silence, which would open the switch within a second).
    processor_->blockFromDevice = false;
    const std::vector<float> held = play(3 * 48000, [](int64_t) { return 0.0f; });
    const std::string during = received(1000);
    // A block launched before the outage may still carry one repeat.
    EXPECT_LE(std::count(during.begin(), during.end(), ' '), 1) << during;
    EXPECT_EQ(during.find("PI=1111"), std::string::npos) << during;
    EXPECT_NEAR(*std::max_element(held.begin() + 96000, held.end()), 32767.0f, 40.0f) << "the tone goes on";

    // Captured audio again, the tone still on: its repeats come and the switch stays closed; the
    // detector decides again once the tone stops.
    processor_->blockFromDevice = true;
    play(2 * 48000, [](int64_t t) { return tone(t); });
    const std::string after = received(1000);
    EXPECT_NE(after.find("PI=2222"), std::string::npos) << after;
    EXPECT_EQ(after.find("PI=1111"), std::string::npos) << after;
    play(2 * 48000, [](int64_t) { return 0.0f; });
    const std::string opened = received(1000);
    EXPECT_NE(opened.find("PI=1111"), std::string::npos) << opened;
}

TEST_F(RunningChainB, NaNsAndHugeValuesLeaveTheChainFinite)
{
    processor_->setupB().rurez.update([](RurezSettings& s) { s.enabled = 0; });
    useChainThreads(2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> out = play(8 * 4096, [nan](int64_t t) {
        switch (t % 4) {
        case 0: return nan;
        case 1: return 3.0e38f;
        case 2: return -std::numeric_limits<float>::infinity();
        default: return 1.0e30f;
        }
    });
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_TRUE(std::isfinite(out[i])) << i;
    // The tone detector comes back once the input is clean again.
    play(4 * 4096, [](int64_t) { return 0.0f; });
    const float level = processor_->chainContextB().rdsSender()->level();
    EXPECT_TRUE(std::isfinite(level));
    EXPECT_LT(level, 0.01f);
}

// The level share the chain's final low-pass pass reports reaches the instance's history as the
// blocks run through the block driver, as the audio road runs them: each recording enters it,
// times 1/51200, and the newest entry is the share of the chain's last finished pass (the whole
// output, 1.0, with no composite components), not the value the context held before.
TEST_F(RunningChainB, TheChainsLevelShareIsRecordedAsTheBlocksRun)
{
    BlockDriver driver;
    processor_->setSampleStep(&driver);
    processor_->setupB().rurez.update([](RurezSettings& s) { s.enabled = 0; });
    processor_->chainContextB().passOneLevel.store(0.25f);
    ProcessingState* state = processor_->processingState();
    ASSERT_NE(state, nullptr);
    play(16 * 4096, [](int64_t t) { return tone(t); });
    processor_->setSampleStep(nullptr);
    ASSERT_GT(state->recordedPeriods(), 0);
    const MeterHistory& history = state->histories[ProcessingState::kChainShareHistory];
    EXPECT_EQ(history.writePosition(), state->recordedPeriods() % MeterHistory::kEntries);
    EXPECT_EQ(processor_->chainContextB().passOneLevel.load(), 1.0f);
    EXPECT_EQ(newestEntry(history).a, 1.953125e-05f);
}

TEST_F(RunningChainB, TheStagesTouchNoHeapOnTheChainThreadsWhileTheSenderSwitches)
{
    CountingBodyB body;
    startInstance(&body);
    UdpSocket receiver;
    ASSERT_EQ(receiver.open(), 0);
    ASSERT_EQ(receiver.bind({UdpSocket::kLoopback, 0}), 0);
    const int port = receiver.localEndpoint().port;
    processor_->setupB().rurez.update([port](RurezSettings& s) {
        s.port = port;
        s.repeatInterval = 0.1f;
    });
    useChainThreads(3);
    play(8 * 4096, [](int64_t) { return 0.0f; });
    body.measuring = true;
    // Tone on and off: the switch changes its data set and the sender sends, on the chain threads.
    play(24 * 4096, [](int64_t t) { return (t / 48000) % 2 == 0 ? tone(t) : 0.0f; });
    // Blocks that no device delivered: the sender holds, the stages run on.
    processor_->blockFromDevice = false;
    play(8 * 4096, [](int64_t) { return 0.0f; });
    processor_->blockFromDevice = true;
    body.measuring = false;
    EXPECT_GT(body.blocks.load(), 20);
    EXPECT_EQ(body.calls.load(), 0);
    processor_.reset();
}

// The instance makes the self-test's checking and sending sides on their first need: none with
// the instance or while both switches are off; once the settings switch sending on, the chain
// step's next block asks for them and the blocks after it find them in framework B, the same
// runner the self-test's settings side looks at.
TEST_F(RunningChainB, TheSelfTestsPartsComeWithTheFirstBlockThatNeedsThem)
{
    FrameworkB& framework = processor_->frameworkB();
    EXPECT_EQ(framework.selfTestRunner(), nullptr) << "not made with the instance";
    EXPECT_EQ(framework.selfTestAnalyser(), nullptr);
    EXPECT_EQ(framework.selfTestSignal(), nullptr);
    play(8 * 4096, [](int64_t) { return 0.0f; });
    EXPECT_EQ(framework.selfTestRunner(), nullptr) << "not made while both switches are off";

    processor_->selfTest().apply(true, false, SelfTestSettings::kStandard, 1.0f, std::string());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (framework.selfTestRunner() == nullptr && std::chrono::steady_clock::now() < deadline)
        play(4096, [](int64_t) { return 0.0f; });
    ASSERT_NE(framework.selfTestRunner(), nullptr);
    EXPECT_NE(framework.selfTestAnalyser(), nullptr);
    EXPECT_NE(framework.selfTestSignal(), nullptr);
    EXPECT_EQ(processor_->selfTest().runner(), framework.selfTestRunner());
    processor_->selfTest().apply(false, false, SelfTestSettings::kStandard, 1.0f, std::string());
    processor_.reset();
}

} // namespace

#include "tests/support/HeapCallCounter.h"
#include "TestDevice.h"
#include "audio_io/EngineTargetList.h"
#include "audio_io/OutputDelivery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int kStride = OutputDelivery::kChannelStride;

// A list of targets on one test device.
struct DeliveryRoad {
    DeliveryRoad() { list.buildRecords(); }

    // Target i plays on the device from ring 0 of size frames.
    OutputRing& ready(int i, int size, bool marks = false)
    {
        EngineTargetRecord& target = list.target(i);
        target.deviceSlot.device = &device;
        target.deviceSlot.open = true;
        OutputRing& ring = target.streams[0];
        ring.size = size;
        ring.samples[0].prepare(std::size_t(size));
        ring.samples[1].prepare(std::size_t(size));
        if (marks) {
            ring.marksEnabled = true;
            ring.marks[0].prepare(std::size_t(size));
            ring.marks[1].prepare(std::size_t(size));
        }
        target.streamSelector = 0;
        return ring;
    }
    // A planar block whose channel 0 frame f is value(f) and channel 1 is -value(f).
    template <class Value>
    std::vector<float> block(int frames, Value value)
    {
        std::vector<float> samples(2 * kStride, 0.0f);
        for (int f = 0; f < frames; ++f) {
            samples[std::size_t(f)] = value(f);
            samples[std::size_t(kStride + f)] = -value(f);
        }
        return samples;
    }

    TestDevice device;
    EngineTargetList list {2};
    const float unity[2] = {1.0f, 1.0f};
};

struct DeliveryFixture : ::testing::Test, DeliveryRoad {};

} // namespace

TEST_F(DeliveryFixture, TargetsThatAreNotReadyAreLeftAlone)
{
    OutputRing& closed = ready(0, 64);
    list.target(0).deviceSlot.open = false;
    OutputRing& unselected = ready(1, 64);
    list.target(1).streamSelector = -1;
    const auto samples = block(8, [](int) { return 16384.0f; });
    EXPECT_EQ(OutputDelivery::deliverToTargets(list, 0, 2, 2, samples.data(), 8, 8, unity, 0), 0);
    for (OutputRing* ring : {&closed, &unselected}) {
        EXPECT_FALSE(ring->connected.load());
        EXPECT_EQ(ring->writePos.load(), 0);
        EXPECT_EQ(ring->samples[0].data()[0], 0.0f);
    }
}

// The result is 1 when every target with a device was ready and 0 otherwise; a target without a
// device does not count, and a ready target that lost the block to a full ring was ready.
TEST_F(DeliveryFixture, TheResultSaysWhetherEveryTargetWithADeviceWasReady)
{
    enum Target { Ready, NoDevice, Closed, NoStream, Sizeless, Full };
    const struct {
        std::vector<Target> targets;
        int result;
        int dropped;
    } cases[] = {
        {{}, 1, 0},
        {{Ready, Ready}, 1, 0},
        {{Ready, NoDevice}, 1, 0},
        {{Ready, Closed}, 0, 0},
        {{NoStream, Ready}, 0, 0},
        {{Sizeless}, 0, 0},
        {{Ready, Full}, 1, 1},
    };
    for (const auto& c : cases) {
        DeliveryRoad road;
        road.device.sampleRate = 48000;
        for (int i = 0; i < int(c.targets.size()); ++i) {
            OutputRing& ring = road.ready(i, 1000);
            EngineTargetRecord& target = road.list.target(i);
            switch (c.targets[std::size_t(i)]) {
            case Ready: break;
            case NoDevice: target.deviceSlot.device = nullptr; break;
            case Closed: target.deviceSlot.open = false; break;
            case NoStream: target.streamSelector = -1; break;
            case Sizeless: ring.size = 0; break;
            case Full:
                ring.synced = true;
                ring.waitForSpace = true;
                ring.blockLength = 100;
                ring.writePos = 900;
                break;
            }
        }
        const auto samples = road.block(200, [](int) { return 100.0f; });
        int dropped = -1;
        EXPECT_EQ(OutputDelivery::deliverToTargets(road.list, 0, 2, 2, samples.data(), 200, 200, road.unity, 0,
                                                   &dropped),
                  c.result)
            << "case " << (&c - cases);
        EXPECT_EQ(dropped, c.dropped) << "case " << (&c - cases);
    }
}

TEST_F(DeliveryFixture, SamplesAreScaledLimitedAndWrittenAcrossTheRingEnd)
{
    OutputRing& ring = ready(0, 10);
    ring.writePos = 7;
    const float values[5] = {16384.0f, 65536.0f, -65536.0f, NAN, 3276.8f};
    const auto samples = block(5, [&](int f) { return values[f]; });
    const float gains[2] = {1.0f, 0.5f};
    OutputDelivery::deliverToTargets(list, 0, 2, 2, samples.data(), 5, 5, gains, 0);
    EXPECT_TRUE(ring.connected.load());
    EXPECT_EQ(ring.writePos.load(), 2);
    const float* left = ring.samples[0].data();
    const float* right = ring.samples[1].data();
    EXPECT_FLOAT_EQ(left[7], 0.5f);
    EXPECT_FLOAT_EQ(left[8], 1.0f);  // limited
    EXPECT_FLOAT_EQ(left[9], -1.0f); // limited
    EXPECT_EQ(left[0], 0.0f);        // not a number: silence
    EXPECT_FLOAT_EQ(left[1], 0.1f);  // continues at the ring's start
    EXPECT_FLOAT_EQ(right[7], -0.25f);
}

TEST_F(DeliveryFixture, AnOffsetMovesTheSamplesButNotTheWritePosition)
{
    OutputRing& ring = ready(0, 10);
    ring.writePos = 1;
    const auto samples = block(3, [](int f) { return float(f + 1) * 3276.8f; });
    OutputDelivery::deliverToTargets(list, 0, 2, 1, samples.data(), 3, 3, unity, -3);
    EXPECT_EQ(ring.writePos.load(), 4);
    EXPECT_FLOAT_EQ(ring.samples[0].data()[8], 0.1f); // (1 - 3) wraps to 8
    EXPECT_FLOAT_EQ(ring.samples[0].data()[0], 0.3f);
    EXPECT_EQ(ring.samples[1].data()[8], 0.0f); // one channel: channel 1 stays
}

TEST_F(DeliveryFixture, MarkedRingsGetFinalFramesAndAProvisionalTail)
{
    OutputRing& ring = ready(0, 100, true);
    const auto samples = block(10, [](int f) { return float(f) * 100.0f; });
    OutputDelivery::deliverToTargets(list, 0, 2, 2, samples.data(), 4, 10, unity, 0);
    EXPECT_EQ(ring.writePos.load(), 4);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(ring.marks[0].data()[k], k < 4 ? 1 : 0) << k;
        EXPECT_FLOAT_EQ(ring.samples[0].data()[k], float(k) * 100.0f / 32768.0f);
    }
    // With nothing committed the whole block up to the end frame goes in ahead.
    OutputDelivery::deliverToTargets(list, 0, 2, 2, samples.data(), 0, 3, unity, 0);
    EXPECT_EQ(ring.writePos.load(), 4);
    EXPECT_EQ(ring.marks[0].data()[4], 0);
    EXPECT_FLOAT_EQ(ring.samples[0].data()[5], 100.0f / 32768.0f);
}

TEST_F(DeliveryFixture, AFreshResamplerCommitsOnlyWhatItsTapsAllow)
{
    OutputRing& ring = ready(0, 4096);
    CaptureReader& entry = device.reader(0, 2, 0);
    device.setUpResampling(0, 2, 0);
    ASSERT_NE(entry.resampler, nullptr);
    const auto samples = block(100, [](int) { return 8192.0f; });
    OutputDelivery::deliverToTargets(list, 0, 2, 2, samples.data(), 100, 100, unity, 0);
    EXPECT_EQ(ring.writePos.load(), (100 - 16) - 1); // trunc((F - H) / step) - 1
    EXPECT_NEAR(ring.samples[0].data()[40], 0.25f, 1e-3f);
}

TEST(OutputDeliveryWait, TheWaitForRoomLastsOneBlockAtTheDevicesRate)
{
    const struct {
        int frames;
        int32_t rate;
        int ms;
    } cases[] = {
        {200, 48000, 5},   // 4.17 ms, rounded up
        {1024, 48000, 22}, // 21.3 ms
        {4800, 48000, 100},
        {1, 192000, 1},    // never below a millisecond
        {0, 48000, 1},
        {512, 0, OutputDelivery::kWaitMs}, // a closed device: the rate is not known
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutputDelivery::waitBudgetMs(c.frames, c.rate), c.ms) << c.frames << " at " << c.rate;
}

TEST_F(DeliveryFixture, AStalledDeviceHoldsTheDeliveryOneBlockAtMostAndEachTargetDropsTheBlock)
{
    // Both devices stopped playing: 900 of 1000 frames wait, no room for another 200. The old
    // wait of up to 50 x 10 ms under the engine's mutex becomes one block's 5 ms for the whole
    // call, and the block is dropped and counted instead of written over unplayed frames.
    device.sampleRate = 48000;
    OutputRing& first = ready(0, 1000);
    OutputRing& second = ready(1, 1000);
    for (OutputRing* ring : {&first, &second}) {
        ring->synced = true;
        ring->waitForSpace = true;
        ring->blockLength = 100;
        ring->writePos = 900;
        ring->samples[0].data()[950] = 0.5f;
    }
    const auto samples = block(200, [](int) { return 100.0f; });
    const auto start = std::chrono::steady_clock::now();
    int dropped = 0;
    EXPECT_EQ(OutputDelivery::deliverToTargets(list, 0, 2, 2, samples.data(), 200, 200, unity, 0, &dropped), 1);
    const auto held = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(dropped, 2);
    EXPECT_LT(held, std::chrono::milliseconds(250)) << "far from the old half second";
    for (OutputRing* ring : {&first, &second}) {
        EXPECT_EQ(ring->writePos.load(), 900) << "nothing written";
        EXPECT_EQ(ring->samples[0].data()[950], 0.5f) << "unplayed frames stay";
        EXPECT_EQ(ring->droppedBlocks.load(), 1);
    }
}

TEST_F(DeliveryFixture, ADeviceThatPlaysOnWithinTheBlockGetsTheBlock)
{
    // At 1 kHz the 200-frame block allows 200 ms; the device plays 700 frames after a moment.
    device.sampleRate = 1000;
    OutputRing& ring = ready(0, 1000);
    ring.synced = true;
    ring.waitForSpace = true;
    ring.blockLength = 100;
    ring.writePos = 900;
    std::thread player([&ring] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ring.readPos = 700;
        ring.spaceEvent.set();
    });
    const auto samples = block(200, [](int) { return 100.0f; });
    int dropped = -1;
    EXPECT_EQ(OutputDelivery::deliverToTargets(list, 0, 2, 2, samples.data(), 200, 200, unity, 0, &dropped), 1);
    player.join();
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(ring.writePos.load(), 100);
    EXPECT_EQ(ring.droppedBlocks.load(), 0);
}

TEST_F(DeliveryFixture, DeliveryAllocatesNothing)
{
    ready(0, 8192);
    device.setUpResampling(0, 2, 1);
    ready(1, 8192);
    const auto samples = block(512, [](int f) { return float(f); });
    HeapCallCounter counter;
    for (int i = 0; i < 8; ++i)
        OutputDelivery::deliverToTargets(list, 0, 2, 2, samples.data(), 512, 512, unity, 0);
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
}

// A resampled target's chunk is produced into its resampler's scratch, channel 0 into the first
// row and channel 1 into the second, and the ring gets the scratch scaled.
TEST_F(DeliveryFixture, AResampledChunkGoesThroughTheResamplersScratchOneRowPerChannel)
{
    OutputRing& ring = ready(0, 4096);
    CaptureReader& entry = device.reader(0, 2, 0);
    device.setUpResampling(0, 2, 0);
    ASSERT_NE(entry.resampler, nullptr);
    const auto samples = block(100, [](int f) { return 4096.0f + 16.0f * float(f); });
    OutputDelivery::deliverToTargets(list, 0, 2, 2, samples.data(), 100, 100, unity, 0);
    const DriftResampler& resampler = *entry.resampler;
    const int written = ring.writePos.load();
    ASSERT_GT(written, 40);
    ASSERT_LE(written, DriftResampler::kScratchFrames);
    for (int k = 0; k < written; ++k) {
        EXPECT_FLOAT_EQ(ring.samples[0].data()[k], resampler.scratch[0][k] / 32768.0f) << k;
        EXPECT_FLOAT_EQ(ring.samples[1].data()[k], resampler.scratch[1][k] / 32768.0f) << k;
    }
    // The first row holds channel 0's rising frames, the second channel 1's.
    EXPECT_GT(resampler.scratch[0][40], 4096.0f);
    EXPECT_GT(resampler.scratch[0][41], resampler.scratch[0][40]);
    EXPECT_FLOAT_EQ(resampler.scratch[1][40], -resampler.scratch[0][40]);
}

// The wide build only where the processor runs it.
std::vector<OutputDelivery::Build> buildsOfThisProcessor()
{
    std::vector<OutputDelivery::Build> builds {OutputDelivery::Build::Baseline};
    if (OutputDelivery::processorBuild() == OutputDelivery::Build::Wide)
        builds.push_back(OutputDelivery::Build::Wide);
    return builds;
}

TEST(OutputDeliveryBuilds, TheWideBuildTakesAProcessorWithAvx2AndFma)
{
    const struct {
        bool avx2;
        bool fma;
        OutputDelivery::Build build;
    } cases[] = {
        {true, true, OutputDelivery::Build::Wide},
        {true, false, OutputDelivery::Build::Baseline},
        {false, true, OutputDelivery::Build::Baseline},
        {false, false, OutputDelivery::Build::Baseline},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutputDelivery::buildFor(c.avx2, c.fma), c.build) << c.avx2 << c.fma;
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_EQ(OutputDelivery::processorBuild(),
              OutputDelivery::buildFor(__builtin_cpu_supports("avx2") != 0, __builtin_cpu_supports("fma") != 0));
#endif
}

// Both builds write the same samples, marks and positions, bit for bit: a marked ring that wraps
// under a negative offset, a drift-corrected target, a mono block, values beyond full scale and
// not-a-number samples, uneven gains.
TEST(OutputDeliveryBuilds, BothBuildsWriteTheSameBits)
{
    if (OutputDelivery::processorBuild() != OutputDelivery::Build::Wide)
        GTEST_SKIP() << "this processor has no AVX2 and FMA";
    struct Result {
        std::vector<float> samples;
        std::vector<uint8_t> marks;
        std::vector<int32_t> positions;
        int backlog = 0;
    };
    const float gains[2] = {0.7f, 1.3f};
    auto run = [&](OutputDelivery::Build build) {
        DeliveryRoad road;
        road.ready(0, 301, true);
        road.ready(1, 4096);
        road.device.setUpResampling(0, 2, 1, 1.0f, 1.0f, 0.0f, 1.003);
        std::vector<float> samples = road.block(700, [](int f) { return 40000.0f * std::sin(0.013f * float(f)); });
        samples[17] = std::nanf("");
        samples[std::size_t(kStride + 33)] = -std::nanf("");
        for (int pass = 0; pass < 6; ++pass) {
            OutputDelivery::deliverToTargetsAs(build, road.list, 0, 2, 2, samples.data(), 500 + 20 * pass, 700, gains,
                                               -37);
            OutputDelivery::deliverToTargetsAs(build, road.list, 0, 2, 1, samples.data(), 90, 120, gains, 5);
        }
        Result r;
        for (int i = 0; i < 2; ++i) {
            OutputRing& ring = road.list.target(i).streams[0];
            for (int c = 0; c < 2; ++c) {
                r.samples.insert(r.samples.end(), ring.samples[c].data(), ring.samples[c].data() + ring.size);
                if (ring.marks[c].data() != nullptr)
                    r.marks.insert(r.marks.end(), ring.marks[c].data(), ring.marks[c].data() + ring.size);
            }
            r.positions.push_back(ring.writePos.load());
        }
        r.backlog = road.device.reader(0, 2, 1).resampler->backlog();
        return r;
    };
    const Result baseline = run(OutputDelivery::Build::Baseline);
    const Result wide = run(OutputDelivery::Build::Wide);
    ASSERT_EQ(baseline.samples.size(), wide.samples.size());
    EXPECT_EQ(std::memcmp(baseline.samples.data(), wide.samples.data(), baseline.samples.size() * sizeof(float)), 0);
    EXPECT_EQ(baseline.marks, wide.marks);
    EXPECT_EQ(baseline.positions, wide.positions);
    EXPECT_EQ(baseline.backlog, wide.backlog);
    EXPECT_GT(baseline.positions[1], 0) << "the drift-corrected target committed frames";
}

TEST(OutputDeliveryBuilds, NeitherBuildAllocates)
{
    for (OutputDelivery::Build build : buildsOfThisProcessor()) {
        DeliveryRoad road;
        road.ready(0, 8192, true);
        road.ready(1, 8192);
        road.device.setUpResampling(0, 2, 1);
        const auto samples = road.block(512, [](int f) { return float(f); });
        HeapCallCounter counter;
        for (int i = 0; i < 8; ++i)
            OutputDelivery::deliverToTargetsAs(build, road.list, 0, 2, 2, samples.data(), 512, 600, road.unity, 0);
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << calls << " in build " << int(build);
    }
}

#include "engine/framework/MpxPowerMeter.h"

#include "dsp/chain/FftFrameBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "tests/support/HeapCallCounter.h"

namespace {

void feed(MpxPowerMeter& meter, float x, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        meter.addSample(x);
}

TEST(MpxPowerMeter, RingSpansAMinuteAtTheRateUpTo192kHz)
{
    struct Case {
        float rate;
        int32_t length;
    };
    for (const Case& c : {Case{44100.0f, 2584}, Case{48000.0f, 2813}, Case{88200.0f, 5168}, Case{96000.0f, 5625},
                          Case{176400.0f, 10336}, Case{192000.0f, 11250}, Case{200000.0f, 11250}, Case{8.0f, 0},
                          Case{-1.0f, 0}, Case{std::numeric_limits<float>::quiet_NaN(), 0}})
        EXPECT_EQ(MpxPowerMeter::ringLengthFor(c.rate), c.length) << c.rate;
}

TEST(MpxPowerMeter, FullScaleBlocksAreExactAndTheFirstBlockAfterAChangeCountsZero)
{
    MpxPowerMeter meter;
    meter.meterRate = 48000.0f;
    feed(meter, 40000.0f, 1024);
    EXPECT_EQ(meter.windowChunks(), 2813);
    EXPECT_EQ(meter.chunkCount(), 1);
    EXPECT_EQ(meter.powerSum(), 0) << "the block that sets the ring length enters it as 0";
    feed(meter, 32767.0f, 1024);
    EXPECT_EQ(meter.powerSum(), 1099444518912LL);
    // -40,000 is held at -32,768, a little more than the positive limit.
    feed(meter, -40000.0f, 1024);
    EXPECT_EQ(meter.blockTotal(2), 1024LL * 32768 * 32768);
    EXPECT_EQ(meter.chunkCount(), 3);
}

TEST(MpxPowerMeter, RunningSumStaysExactOnceTheRingIsFull)
{
    MpxPowerMeter meter;
    meter.meterRate = 9000.0f; // 527 blocks
    const int32_t length = MpxPowerMeter::ringLengthFor(9000.0f);
    feed(meter, 1000.0f, 1024);
    for (int32_t b = 0; b < 3 * length; ++b)
        feed(meter, static_cast<float>(b % 7) * 100.0f, 1024);
    int64_t sum = 0;
    for (int32_t e = 0; e < length; ++e)
        sum += meter.blockTotal(e);
    EXPECT_EQ(meter.powerSum(), sum);
    EXPECT_EQ(meter.chunkCount(), length);
}

// The meter is a frame block: its reset, called as the family's, clears the run state and then
// the meter's figures; the rate and the ring entries stay.
TEST(MpxPowerMeter, TheFrameBlockResetEmptiesTheMeter)
{
    MpxPowerMeter meter;
    meter.meterRate = 9000.0f;
    feed(meter, 1000.0f, 1024);
    feed(meter, 2000.0f, 1024 + 5);
    FftFrameBlock& block = meter;
    block.runFlag = 1;
    block.runValueA = 3;
    block.runValueB = 8;
    block.runValueC = 2;
    block.reset();
    EXPECT_EQ(block.runFlag, 0);
    EXPECT_EQ(block.runValueA, 0);
    EXPECT_EQ(block.runValueB, 0);
    EXPECT_EQ(block.runValueC, 0);
    EXPECT_EQ(meter.powerSum(), 0);
    EXPECT_EQ(meter.windowChunks(), 0);
    EXPECT_EQ(meter.ringIndex(), 0);
    EXPECT_EQ(meter.blockSamples(), 0);
    EXPECT_EQ(meter.chunkCount(), 0);
    EXPECT_EQ(meter.blockTotal(1), 1024LL * 2000 * 2000) << "the ring entries stay";
    EXPECT_EQ(meter.meterRate.load(), 9000.0f);
}

TEST(MpxPowerMeter, ARateChangeThatChangesTheLengthStartsTheMinuteAgain)
{
    MpxPowerMeter meter;
    meter.meterRate = 44100.0f;
    feed(meter, 1000.0f, 3 * 1024);
    EXPECT_EQ(meter.chunkCount(), 3);
    meter.meterRate = 48000.0f;
    feed(meter, 1000.0f, 1000);
    EXPECT_EQ(meter.blockSamples(), 1000) << "the block in progress carries on";
    feed(meter, 1000.0f, 24);
    EXPECT_EQ(meter.windowChunks(), 2813);
    EXPECT_EQ(meter.chunkCount(), 1);
    EXPECT_EQ(meter.powerSum(), 0) << "the block completing at the change is dropped";
    meter.meterRate = 48000.1f; // the same length: the ring stays
    feed(meter, 1000.0f, 1024);
    EXPECT_EQ(meter.chunkCount(), 2);
}

// An infinite sample is clipped like any other, to full scale. A NaN passes the clip: its block
// enters the ring as the most negative 64-bit total, and the sum is exact again once that entry
// has left the ring, one ring length later.
TEST(MpxPowerMeter, InfinitiesAreClippedAndANaNSpoilsTheSumForOneRingLength)
{
    // The read-out is the sum's 64 bits taken unsigned: the most negative total is 2^63.
    constexpr uint64_t kMostNegative = uint64_t{1} << 63;
    struct Case {
        float x;
        uint64_t total;
    };
    // 32767 squared is 16383 x 65536 in single precision.
    const Case cases[] = {{std::numeric_limits<float>::infinity(), 1024ULL * 16383 * 65536},
                          {-std::numeric_limits<float>::infinity(), 1024ULL * 32768 * 32768},
                          {std::numeric_limits<float>::quiet_NaN(), kMostNegative}};
    for (const Case& c : cases) {
        MpxPowerMeter meter;
        meter.meterRate = 48000.0f;
        feed(meter, 0.0f, 1024); // the block that sets the ring's length up enters as 0
        // The output stage's thread: the clip and the NaN path touch no heap.
        HeapCallCounter counter;
        feed(meter, c.x, 1024);
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << calls;
        EXPECT_EQ(meter.chunkCount(), 2) << c.x;
        EXPECT_EQ(meter.powerSum(), c.total) << c.x;
    }

    // One NaN among finite samples spoils its block (ring entry 1); the sum is exact again once
    // the ring's next round has replaced that entry.
    constexpr uint64_t kBlock = 1024ULL * 10000;
    MpxPowerMeter meter;
    meter.meterRate = 48000.0f;
    feed(meter, 0.0f, 1024);
    feed(meter, 100.0f, 1023);
    feed(meter, std::numeric_limits<float>::quiet_NaN(), 1);
    EXPECT_EQ(meter.powerSum(), kMostNegative);
    const int32_t length = meter.windowChunks();
    ASSERT_EQ(length, 2813);
    feed(meter, 100.0f, (length - 1) * 1024);
    EXPECT_EQ(meter.powerSum(), kMostNegative + uint64_t(length - 1) * kBlock) << "the spoilt entry is still in";
    feed(meter, 100.0f, 1024);
    EXPECT_EQ(meter.powerSum(), uint64_t(length) * kBlock);
}

TEST(MpxPowerMeter, ResetEmptiesTheMeterAndARateWithoutAWindowStoresNoBlock)
{
    MpxPowerMeter meter;
    meter.meterRate = 48000.0f;
    feed(meter, 1000.0f, 5 * 1024 + 7);
    meter.reset();
    EXPECT_EQ(meter.powerSum(), 0);
    EXPECT_EQ(meter.windowChunks(), 0);
    EXPECT_EQ(meter.chunkCount(), 0);
    EXPECT_EQ(meter.blockSamples(), 0);
    // A rate below about 8.53 Hz (or none) gives a window of 0 blocks: its block ends reach no ring
    // entry and leave the meter empty, after a reset and straight after a measured minute alike.
    // The blocks there are quieter than the minute before, so a sum that took out the old entry 0
    // would go below zero.
    for (bool measuredFirst : {false, true}) {
        for (float rate : {-1.0f, 0.0f, 8.0f, std::numeric_limits<float>::quiet_NaN()}) {
            SCOPED_TRACE(testing::Message() << rate << (measuredFirst ? " after a minute" : " after a reset"));
            MpxPowerMeter m;
            m.meterRate = 48000.0f;
            feed(m, 1000.0f, 3 * 1024);
            const int64_t entry0 = m.blockTotal(0);
            if (!measuredFirst)
                m.reset();
            m.meterRate = rate;
            feed(m, 500.0f, 2 * 1024 + 5);
            EXPECT_EQ(m.powerSum(), 0u);
            EXPECT_EQ(m.chunkCount(), 0);
            EXPECT_EQ(m.windowChunks(), 0);
            EXPECT_EQ(m.blockTotal(0), entry0) << "entry 0 is left as it was";
        }
    }
}

// The block form is the per-sample step in a loop: fed in uneven chunks across block boundaries,
// a length change and full-scale samples, it leaves every field and ring entry as the single steps.
TEST(MpxPowerMeter, TheBlockFormLeavesWhatTheSingleStepsLeave)
{
    const int32_t chunks[] = {1, 1023, 1500, 7, 2048, 0, 745};
    std::vector<float> x(5 * 1024 + 204);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(static_cast<int32_t>(i * 7919 % 90001) - 45000) * 0.999f;
    MpxPowerMeter single;
    MpxPowerMeter block;
    const float rates[] = {48000.0f, 44100.0f};
    std::size_t at = 0;
    for (const int32_t chunk : chunks) {
        const float rate = rates[at < 2 * 1024 ? 0 : 1];
        single.meterRate = rate;
        block.meterRate = rate;
        for (int32_t i = 0; i < chunk; ++i)
            single.addSample(x[at + static_cast<std::size_t>(i)]);
        block.addSamples(x.data() + at, chunk);
        at += static_cast<std::size_t>(chunk);
        ASSERT_EQ(block.powerSum(), single.powerSum()) << at;
        ASSERT_EQ(block.chunkCount(), single.chunkCount()) << at;
        ASSERT_EQ(block.windowChunks(), single.windowChunks()) << at;
        ASSERT_EQ(block.ringIndex(), single.ringIndex()) << at;
        ASSERT_EQ(block.blockSamples(), single.blockSamples()) << at;
    }
    ASSERT_EQ(at, x.size());
    EXPECT_EQ(single.windowChunks(), 2584) << "the rate change took effect";
    EXPECT_GT(single.powerSum(), 0);
    for (int32_t e = 0; e < single.windowChunks(); ++e)
        ASSERT_EQ(block.blockTotal(e), single.blockTotal(e)) << e;
}

} // namespace

// The two builds of the sample step sum to the same powers over whole and partial blocks with
// clipped samples among them, and the block form sums as the steps of this processor's build.
// Neither allocates.
TEST(MpxPowerMeter, BothBuildsSumToTheSamePowers)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "no AVX2 and FMA here";
    using Build = ProcessorBuild::Build;
    std::vector<float> x(5 * 1024 + 300);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 41000.0f * std::sin(0.0113f * static_cast<float>(i)) + 0.37f * static_cast<float>(i % 17);
    MpxPowerMeter meters[2][2];
    for (int b = 0; b < 2; ++b) {
        const Build build = b == 0 ? Build::Baseline : Build::Wide;
        for (MpxPowerMeter& m : meters[b])
            m.meterRate = 48000.0f;
        HeapCallCounter counter;
        for (float v : x)
            meters[b][0].addSampleAs(build, v);
        if (build == ProcessorBuild::current())
            meters[b][1].addSamples(x.data(), static_cast<int32_t>(x.size()));
        else
            for (float v : x)
                meters[b][1].addSampleAs(build, v);
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << calls;
    }
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form);
        EXPECT_GT(meters[1][form].powerSum(), 0);
        EXPECT_EQ(meters[0][form].powerSum(), meters[1][form].powerSum());
        EXPECT_EQ(meters[0][form].chunkCount(), meters[1][form].chunkCount());
        EXPECT_EQ(meters[0][form].ringIndex(), meters[1][form].ringIndex());
    }
}

// The meter's fields after the base, in their order: the rate, the running sum (signed 64-bit),
// the ring of block totals (signed 64-bit), the window's length, the ring index, the samples of
// the current block, its accumulator and the blocks in the window. The status publication still
// reads the sum as an unsigned value.
TEST(MpxPowerMeter, ItsFieldsFollowTheRateInTheOrderOfItsStep)
{
    static_assert(std::is_same_v<decltype(std::declval<MpxPowerMeter>().powerSum()), uint64_t>);
    static_assert(std::is_same_v<decltype(std::declval<MpxPowerMeter>().blockTotal(0)), int64_t>);
    auto meter = std::make_unique<MpxPowerMeter>();
    meter->meterRate = 48000.0f;
    feed(*meter, 1000.0f, 3 * 1024 + 5);
    const auto rate = reinterpret_cast<std::uintptr_t>(&meter->meterRate);
    const auto* sumAt = reinterpret_cast<const char*>((rate + sizeof(float) + 7) & ~std::uintptr_t{7});
    const char* ringAt = sumAt + sizeof(int64_t);
    const char* tailAt = ringAt + MpxPowerMeter::kRingCapacity * sizeof(int64_t);
    int64_t sum = 0;
    int64_t entry2 = 0;
    int32_t window = 0;
    int32_t index = 0;
    int32_t samples = 0;
    float accumulator = 0.0f;
    int32_t chunks = 0;
    std::memcpy(&sum, sumAt, sizeof(sum));
    std::memcpy(&entry2, ringAt + 2 * sizeof(int64_t), sizeof(entry2));
    std::memcpy(&window, tailAt, sizeof(window));
    std::memcpy(&index, tailAt + 4, sizeof(index));
    std::memcpy(&samples, tailAt + 8, sizeof(samples));
    std::memcpy(&accumulator, tailAt + 12, sizeof(accumulator));
    std::memcpy(&chunks, tailAt + 16, sizeof(chunks));
    EXPECT_EQ(sum, 2LL * 1024 * 1000 * 1000);
    EXPECT_EQ(static_cast<uint64_t>(sum), meter->powerSum());
    EXPECT_EQ(entry2, meter->blockTotal(2));
    EXPECT_EQ(entry2, 1024LL * 1000 * 1000);
    EXPECT_EQ(window, 2813);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(samples, 5);
    EXPECT_EQ(accumulator, 5.0e6f);
    EXPECT_EQ(chunks, 3);
    EXPECT_EQ(chunks, meter->chunkCount());
}

#include "TestDevice.h"
#include "audio_io/EngineInputList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A device capturing channels 0 and 1 into rings of length frames, synchronised for instance 0.
void prepare(TestDevice& device, int length)
{
    device.channelValues[0].set(1);
    device.channelValues[1].set(1);
    ASSERT_TRUE(device.prepareCapture(2, length));
    device.captureFrames(nullptr, 0, 2);
}

// Captures count frames whose left sample is base + f and right sample -(base + f), in device
// units (the capture multiplies by 32768).
void capture(TestDevice& device, int base, int count)
{
    std::vector<float> frames(2 * std::size_t(count));
    for (int f = 0; f < count; ++f) {
        frames[std::size_t(2 * f)] = float(base + f) / 32768.0f;
        frames[std::size_t(2 * f + 1)] = -float(base + f) / 32768.0f;
    }
    device.captureFrames(frames.data(), count, 2);
}

// A device whose input side gives answers of its own to the side's operations, so that a test
// sees whether a caller reaches the device's answer or only the side's.
class AnsweringDevice final : public DeviceInput, public OutputChannelBank {
public:
    AnsweringDevice()
    {
        channelValues[0].set(1);
        prepareCapture(2, 16);
        captureFrames(nullptr, 0, 2); // synchronised for every instance
    }
    OutputChannelBank* streamTable() override { return this; }
    void readChannels(int, int, int n, const int[2], float* block, const float[2], bool) override
    {
        std::fill(block, block + 2 * n, 5.0f);
    }
    int availableFor(int, int, int) override { return 77; }
    bool ringPosition(int, bool, int, int32_t& length, int32_t& distance) override
    {
        length = 11;
        distance = 7;
        return true;
    }
};

} // namespace

TEST(DeviceInput, CaptureScalesToTheSixteenBitScaleAndResynchronisesReaders)
{
    TestDevice device;
    AudioWakeEvent wake;
    device.wakeEvent = &wake;
    device.channelValues[0].set(1); // channel 1 not requested: not captured
    ASSERT_TRUE(device.prepareCapture(2, 16));
    EXPECT_FALSE(device.instanceSynced(0));
    EXPECT_EQ(device.channelRing(1), nullptr);
    capture(device, 3, 5);
    EXPECT_TRUE(device.instanceSynced(0));
    EXPECT_TRUE(wake.wait(0));
    EXPECT_EQ(device.writePosition(), 5);
    EXPECT_EQ(device.reader(0, 1, 7).readPosition.load(), 5); // every reader placed at the write position
    EXPECT_EQ(device.instanceReadPosition(0), 5);
    EXPECT_FLOAT_EQ(device.channelRing(0)[0], 3.0f);
    EXPECT_TRUE(device.callbackSeen.load());
}

TEST(DeviceInput, ReadsTwoChannelsAcrossTheRingEndWithTheirGains)
{
    TestDevice device;
    prepare(device, 8);
    capture(device, 0, 8);
    device.reader(0, 0, 0).readPosition = 6;
    device.reader(0, 0, 0).framesToTake = 4;
    const int channels[2] = {0, 1};
    const float gains[2] = {2.0f, 0.5f};
    std::vector<float> block(8, 0.0f);
    device.readChannels(0, 0, 4, channels, block.data(), gains, false);
    const float left[4] = {12.0f, 14.0f, 0.0f, 2.0f}; // ring frames 6, 7, 0, 1
    for (int f = 0; f < 4; ++f) {
        EXPECT_FLOAT_EQ(block[std::size_t(2 * f)], left[f]);
        EXPECT_FLOAT_EQ(block[std::size_t(2 * f + 1)], -left[f] / 4.0f);
    }
    // Added onto what the block holds (a second input mixed in), across the ring end as well.
    device.reader(0, 0, 0).readPosition = 6;
    device.reader(0, 0, 0).framesToTake = 4;
    device.readChannels(0, 0, 4, channels, block.data(), gains, true);
    for (int f = 0; f < 4; ++f) {
        EXPECT_FLOAT_EQ(block[std::size_t(2 * f)], 2.0f * left[f]) << f;
        EXPECT_FLOAT_EQ(block[std::size_t(2 * f + 1)], -left[f] / 2.0f) << f;
    }
}

TEST(DeviceInput, ANegativeChannelIsSilenceWhenReplacingAndUntouchedWhenAdding)
{
    TestDevice device;
    prepare(device, 64);
    capture(device, 1, 16);
    device.reader(0, 0, 0).readPosition = 0;
    device.reader(0, 0, 0).framesToTake = -1; // the block's frame count
    const int channels[2] = {-1, 0};
    const float gains[2] = {1.0f, 0.0f};
    std::vector<float> block(2 * 4, 7.0f);
    device.readChannels(0, 0, 4, channels, block.data(), gains, false);
    EXPECT_EQ(block[0], 0.0f);
    EXPECT_EQ(block[1], 0.0f); // gain 0 replaces with 0
    std::fill(block.begin(), block.end(), 7.0f);
    device.readChannels(0, 0, 4, channels, block.data(), gains, true);
    EXPECT_EQ(block[0], 7.0f); // no channel: untouched
    EXPECT_EQ(block[1], 7.0f); // gain 0 adds nothing
}

// A resampling reader whose resampler holds too few frames for the block: the frames it could
// not produce keep the raw frames of the read, and beyond the read the block's earlier content.
// Added onto a block (a second input), the raw frames are added and nothing beyond the read,
// even when the shared scratch still holds an earlier read's frames there.
TEST(DeviceInput, AResamplingReaderKeepsTheRawFramesItCannotProduceAndTheBlockBeyondThem)
{
    struct Case {
        int take;
        bool accumulate;
    };
    const Case cases[] = {{32, false}, {24, false}, {32, true}, {24, true}};
    for (const Case& c : cases) {
        TestDevice device;
        prepare(device, 4096);
        capture(device, 1000, 64);
        CaptureReader& reader = device.reader(0, 0, 0);
        reader.readPosition = 0;
        device.setUpResampling(0, 0, 0);
        ASSERT_TRUE(reader.resampling);
        ASSERT_NE(reader.resampler, nullptr);
        reader.framesToTake = c.take; // too few frames for a block of 32 with 16 taps each side
        const int channels[2] = {0, 1};
        const float gains[2] = {1.0f, 1.0f};
        const float held = c.accumulate ? 0.0f : 123.0f;
        if (c.accumulate) {
            // A longer read of another slot leaves its frames in the shared scratch.
            CaptureReader& other = device.reader(0, 1, 0);
            other.readPosition = 0;
            device.setUpResampling(0, 1, 0);
            other.framesToTake = 64;
            std::vector<float> earlier(2 * 32, 0.0f);
            device.readChannels(0, 1, 32, channels, earlier.data(), gains, true);
        }
        std::vector<float> block(2 * 32, held);
        device.readChannels(0, 0, 32, channels, block.data(), gains, c.accumulate);
        // The taken frames feed the taps of take - 16 output frames.
        const int produced = c.take - 16;
        EXPECT_NE(block[std::size_t(2 * (produced - 1))], held) << c.take;
        for (int f = produced; f < c.take; ++f)
            EXPECT_EQ(block[std::size_t(2 * f)], float(1000 + f)) << c.take << " " << c.accumulate << " " << f;
        for (int f = c.take; f < 32; ++f)
            EXPECT_EQ(block[std::size_t(2 * f)], held) << c.take << " " << c.accumulate << " " << f;
    }
}

TEST(DeviceInput, AvailabilityIsTheDistanceToTheWritePosition)
{
    TestDevice device;
    EXPECT_EQ(device.availableFor(0, 0, 0), -1); // nothing captured yet
    prepare(device, 4096);
    const struct {
        int read, write, expected;
    } cases[] = {{1000, 1500, 500}, {4000, 100, 196}, {700, 700, 0}};
    for (const auto& c : cases) {
        CaptureReader& reader = device.reader(0, 0, 0);
        reader.advanceRead = reader.advanceInstance = false;
        capture(device, 0, (c.write - device.writePosition() + 4096) % 4096);
        reader.readPosition = c.read;
        EXPECT_EQ(device.availableFor(0, 0, 0), c.expected);
        EXPECT_EQ(device.lastAvailable, c.expected);
        EXPECT_EQ(reader.advanceRead, c.expected > 0);
    }
}

TEST(DeviceInput, RingPositionIsOneAndOneWhileNothingIsCaptured)
{
    TestDevice device;
    int32_t length = 0;
    int32_t distance = 0;
    EXPECT_FALSE(device.ringPosition(0, true, 0, length, distance));
    EXPECT_EQ(length, 1);
    EXPECT_EQ(distance, 1);
    prepare(device, 1000);
    capture(device, 0, 300);
    device.reader(0, 0, 0).readPosition = 100;
    device.reserve = 50;
    EXPECT_TRUE(device.ringPosition(0, true, 0, length, distance));
    EXPECT_EQ(length, 1000);
    EXPECT_EQ(distance, 150);
}

TEST(DeviceInput, ChannelResetFreesEveryChannel)
{
    TestDevice device;
    device.channelValues[3].set(2);
    device.channelFlags[3] = true;
    device.channels[5].set({0, 2, 1});
    device.channelInStream[5] = true;
    device.resetChannelValues();
    for (int c = 0; c < kDeviceChannels; ++c) {
        EXPECT_EQ(device.channelValues[c].current(), 0);
        EXPECT_FALSE(device.channelValues[c].isChanged());
        EXPECT_FALSE(device.channelFlags[c].load());
        EXPECT_EQ(device.channels[c].committed(), ChannelAssignment::unassigned());
        EXPECT_FALSE(device.channelInStream[c].load());
    }
}

// Reading a block, the availability and the fill query are operations of the input side's
// interface: a device answers them itself, and the program's callers, which reach the device
// through its input side, get the device's answers.
TEST(DeviceInput, TheSidesOwnOperationsAreTheDevicesAnswersThroughItsInputSide)
{
    AnsweringDevice device;
    EngineInputList list(0);
    list.buildRecords();
    list.resetRecords(true, false);
    DeviceSlot& slot = list.record(0).deviceSlot;
    slot.enabled.set(true);
    slot.sampleRate.set(48000);
    slot.leftChannel.set(0);
    slot.rightChannel.set(1);
    slot.device = &device;
    slot.open = true;

    std::vector<float> block(8, 0.0f);
    EXPECT_TRUE(list.gatherBlock(0, 4, block.data(), false));
    EXPECT_EQ(block, std::vector<float>(8, 5.0f));
    EXPECT_EQ(list.availableFrames(false, 0, 256), 77);
    DeviceInput* input = static_cast<SoundCardDevice&>(device).capturePart();
    ASSERT_NE(input, nullptr);
    int32_t length = 0;
    int32_t distance = 0;
    EXPECT_TRUE(input->ringPosition(0, false, 0, length, distance));
    EXPECT_EQ(length, 11);
    EXPECT_EQ(distance, 7);
}

// The tray picture's meters come from the instance's input and output level read-outs.

#include "gui/host/TrayLevels.h"
#include "params/DualMeterItem.h"
#include "params/MeterHistory.h"
#include "params/ParamIds.h"
#include "params/WidgetKind.h"
#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

class TrayLevelsTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    // Input channels 1 and 2, output channels 1 and 2.
    MeterHistory histories[4];
    std::unique_ptr<DualMeterItem> input;
    std::unique_ptr<DualMeterItem> output;

    void SetUp() override
    {
        input = std::make_unique<DualMeterItem>(&host, data.get(), OUTPUT_LEVEL_INPUT2, 1, 30, -30, 6, 1,
                                                &histories[0], &histories[1], 0, 1, 4, "IN ", 4);
        output = std::make_unique<DualMeterItem>(&host, data.get(), OUTPUT_LEVEL_HARDLIMIT2, 1, 30, -30, 6, 1,
                                                 &histories[2], &histories[3], 0, 1, 4, "OUT", 4);
        input->setLimits(1, 16);
        output->setLimits(1, 16);
        host.items[OUTPUT_LEVEL_INPUT2] = input.get();
        host.items[OUTPUT_LEVEL_HARDLIMIT2] = output.get();
    }
    // Without a period a history answers its newest entry: one entry per frame here.
    static void push(MeterHistory& h, float level) { h.append(level, 0.0f, 0.0f, 0.0f, -1.0f); }
    void pushAll(float a, float b, float c, float d)
    {
        push(histories[0], a);
        push(histories[1], b);
        push(histories[2], c);
        push(histories[3], d);
    }
};

} // namespace

TEST_F(TrayLevelsTest, ChannelLevelsAreClampedAndAClippingMeterAlarms)
{
    // The meters show levels on their 30 dB scale: 1 + dB / 30.
    const auto position = [](float level) { return 1.0f + 20.0f * (0.43429446f / 30.0f) * std::log(level); };
    struct Case {
        float in[4];
        float want[4];
        bool inputAlarm, outputAlarm;
    } cases[] = {
        {{0.25f, 0.5f, 0.75f, 0.125f}, {position(0.25f), position(0.5f), position(0.75f), position(0.125f)}, false,
         false},
        {{-0.5f, std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f}, {0, 0, 0, 0}, false, false},
        // A clipping output meter holds its alarm; the input stays in its colours.
        {{0.5f, 0.5f, 1.5f, 0.5f}, {position(0.5f), position(0.5f), 1.0f, position(0.5f)}, false, true},
    };
    for (const Case& c : cases) {
        pushAll(c.in[0], c.in[1], c.in[2], c.in[3]);
        TrayIcon::Levels levels;
        ASSERT_TRUE(readTrayLevels(&host, 0.0f, 60.0f, levels));
        EXPECT_FLOAT_EQ(levels.input[0], c.want[0]) << c.in[0];
        EXPECT_FLOAT_EQ(levels.input[1], c.want[1]) << c.in[1];
        EXPECT_FLOAT_EQ(levels.output[0], c.want[2]) << c.in[2];
        EXPECT_FLOAT_EQ(levels.output[1], c.want[3]) << c.in[3];
        EXPECT_EQ(levels.inputAlarm, c.inputAlarm);
        EXPECT_EQ(levels.outputAlarm, c.outputAlarm);
    }
}

TEST_F(TrayLevelsTest, AMissingMeterStaysDarkAndNoModelReadsNothing)
{
    pushAll(0.5f, 0.5f, 0.5f, 0.5f);
    host.items.erase(OUTPUT_LEVEL_HARDLIMIT2);
    TrayIcon::Levels levels;
    levels.output[0] = 0.9f;
    ASSERT_TRUE(readTrayLevels(&host, 0.0f, 60.0f, levels));
    EXPECT_FLOAT_EQ(levels.input[0], 1.0f + 20.0f * (0.43429446f / 30.0f) * std::log(0.5f));
    EXPECT_EQ(levels.output[0], 0.0f);

    host.items.erase(OUTPUT_LEVEL_INPUT2);
    EXPECT_FALSE(readTrayLevels(&host, 0.0f, 60.0f, levels));
    EXPECT_FALSE(readTrayLevels(nullptr, 0.0f, 60.0f, levels));
}

TEST_F(TrayLevelsTest, AMeterTheWindowShowsIsReadAsItsTickLeftIt)
{
    pushAll(0.5f, 0.5f, 0.5f, 0.5f);
    input->refreshSlot(0, 0.0f); // the frame's tick
    input->addShownWidget(1);
    pushAll(1.0f, 1.0f, 1.0f, 1.0f);
    TrayIcon::Levels levels;
    ASSERT_TRUE(readTrayLevels(&host, 0.0f, 60.0f, levels));
    EXPECT_FLOAT_EQ(levels.input[0], 1.0f + 20.0f * (0.43429446f / 30.0f) * std::log(0.5f))
        << "the tray takes the values of the tick, not a fetch of its own";
    EXPECT_FLOAT_EQ(levels.output[0], 1.0f);
    input->addShownWidget(-1);
}

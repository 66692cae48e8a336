#include "settings/DefaultDevices.h"

#include "core/AsioDefaults.h"
#include "core/GuiRequests.h"
#include "settings/PageLiveValues.h"

#include <gtest/gtest.h>

#include <array>

TEST(DefaultDevices, UnsetChoicesTakeTheReportedDevices)
{
    struct Choices {
        int32_t input1, input2, fm, normal, lowLatency;
    };
    const struct {
        const char* what;
        DeviceDefaults found;
        Choices before;
        Choices after;
    } cases[] = {
        {"no preferred card, no fast output",
         {.input = 4, .cardInput1 = -2, .cardInput2 = -2, .output = 6, .fastOutput = -2},
         {-2, -2, -2, -2, -2},
         {4, 4, 6, 6, 6}},
        {"a fast output for FM",
         {.input = 4, .cardInput1 = -2, .cardInput2 = -2, .output = 6, .fastOutput = 9},
         {-2, -2, -2, -2, -2},
         {4, 4, 9, 6, 6}},
        {"the preferred card",
         {.input = 4, .cardInput1 = 7, .cardInput2 = 8, .output = 6, .cardOutput1 = 10, .cardOutput2 = 11,
          .fastOutput = 9},
         {-2, -2, -2, -2, -2},
         {7, 8, 10, 11, 11}},
        {"half a card is no card",
         {.input = 4, .cardInput1 = 7, .cardInput2 = -2, .output = 6, .cardOutput1 = 10, .cardOutput2 = 11},
         {-2, -2, -2, -2, -2},
         {4, 4, 6, 6, 6}},
        {"a card whose first port is the no-device entry",
         {.input = 4, .cardInput1 = -1, .cardInput2 = 8, .output = 6, .cardOutput1 = 10, .cardOutput2 = 11},
         {-2, -2, -2, -2, -2},
         {4, 8, 10, 11, 11}},
        {"a configured input stays",
         {.input = 4, .cardInput1 = -2, .cardInput2 = -2, .output = 6},
         {3, -1, 0, -2, 5},
         {3, 4, 0, 6, 5}},
    };
    for (const auto& c : cases) {
        PageLiveValues live;
        IoHubValues& io = live.io;
        io.input1Device = c.before.input1;
        io.input2Device = c.before.input2;
        io.fmOutputDevice = c.before.fm;
        io.normalOutputDevice = c.before.normal;
        io.lowLatencyOutputDevice = c.before.lowLatency;
        chooseDefaultDevices(live, c.found);
        EXPECT_EQ(io.input1Device, c.after.input1) << c.what;
        EXPECT_EQ(io.input2Device, c.after.input2) << c.what;
        EXPECT_EQ(io.fmOutputDevice, c.after.fm) << c.what;
        EXPECT_EQ(io.normalOutputDevice, c.after.normal) << c.what;
        EXPECT_EQ(io.lowLatencyOutputDevice, c.after.lowLatency) << c.what;
    }
}

TEST(DefaultDevices, TheAsioDriverAlwaysTakesTheReport)
{
    const struct {
        int32_t reported;
        bool channelDefaults;
    } cases[] = {{-2, false}, {-1, true}, {0, true}, {3, false}};
    for (const auto& c : cases) {
        PageLiveValues live;
        live.io.asioDevice = 5;
        // Both process-wide copies hold another tree's choice.
        GuiRequests::process().asioDevice = 5;
        AsioDefaults::process().driver = 5;
        live.io.asioChannels = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
        chooseDefaultDevices(live, DeviceDefaults{.asioDriver = c.reported});
        EXPECT_EQ(live.io.asioDevice, c.reported);
        // The choice the window's pass hands to every instance, and the driver the I/O page gives
        // the trees built from here on.
        EXPECT_EQ(GuiRequests::process().asioDevice.load(), c.reported);
        EXPECT_EQ(AsioDefaults::process().driver.load(), c.reported);
        // The FM output, the low latency output, input 1 and input 2; the HD output keeps its pair.
        const std::array<int32_t, 10> expected = c.channelDefaults
                                                     ? std::array<int32_t, 10>{0, 1, 0, 1, 2, 3, 2, 3, 7, 7}
                                                     : std::array<int32_t, 10>{7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
        EXPECT_EQ(live.io.asioChannels, expected) << c.reported;
    }
    GuiRequests::process().asioDevice = GuiRequests::kNone;
    AsioDefaults::process().driver = AsioDefaults::kNone;
}

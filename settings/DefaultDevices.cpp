#include "settings/DefaultDevices.h"

#include "core/AsioDefaults.h"
#include "core/GuiRequests.h"
#include "settings/PageLiveValues.h"

#include <algorithm>
#include <array>

void chooseDefaultDevices(PageLiveValues& live, const DeviceDefaults& found)
{
    IoHubValues& io = live.io;
    // The report goes into the hub and into both of the process's copies, whatever they held:
    // the request the window's pass hands to every instance, and the driver the I/O page gives a
    // tree built from here on (this tree's item among them).
    io.asioDevice = found.asioDriver;
    GuiRequests::process().asioDevice.store(found.asioDriver, std::memory_order_release);
    AsioDefaults::process().driver.store(found.asioDriver, std::memory_order_release);
    if (found.asioDriver == -1 || found.asioDriver == 0) {
        // The FM and the low latency output on the first two channels, input 1 and input 2 on
        // the next two; the HD output keeps its pair.
        constexpr std::array<int32_t, 8> kPairs{{0, 1, 0, 1, 2, 3, 2, 3}};
        std::copy(kPairs.begin(), kPairs.end(), io.asioChannels.begin());
    }
    const bool card = found.cardInput1 > -2 && found.cardInput2 > -2;
    if (io.input1Device < 0)
        io.input1Device = card && found.cardInput1 >= 0 ? found.cardInput1 : found.input;
    if (io.input2Device < 0)
        io.input2Device = card && found.cardInput2 >= 0 ? found.cardInput2 : found.input;
    if (io.fmOutputDevice < 0)
        io.fmOutputDevice = card ? found.cardOutput1 : (found.fastOutput > -2 ? found.fastOutput : found.output);
    if (io.normalOutputDevice < 0)
        io.normalOutputDevice = card ? found.cardOutput2 : found.output;
    if (io.lowLatencyOutputDevice < 0)
        io.lowLatencyOutputDevice = card ? found.cardOutput2 : found.output;
}

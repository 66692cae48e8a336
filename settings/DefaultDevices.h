#pragma once

#include <cstdint>

struct PageLiveValues;

// What the device list builders report as good defaults: indices into their lists, -1 for the
// lists' entry for no device, -2 when nothing was found.
struct DeviceDefaults {
    int32_t input = -1;
    int32_t cardInput1 = -2;
    int32_t cardInput2 = -2;
    int32_t output = -1;
    int32_t cardOutput1 = -2;
    int32_t cardOutput2 = -2;
    int32_t fastOutput = -2;
    int32_t asioDriver = -2;
};

// Fills every device choice of the I/O hub that is still unset (below 0) from the reports, so
// that a first start without a configuration file opens sensible devices; a configured choice
// stays. The ASIO driver choice and the process's two copies of it, the pending driver request
// and the driver the I/O page gives new trees (AsioDefaults), always take the report, and a
// report of -1 or 0 puts the ASIO channel pairs of the FM output, the low latency output and the
// two inputs at their defaults.
void chooseDefaultDevices(PageLiveValues& live, const DeviceDefaults& found);

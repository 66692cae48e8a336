#pragma once

#include "params/OptionEntry.h"

#include <cstdint>
#include <vector>

// The sound-card side's part of the I/O page: the device lists the three device choices and the
// ASIO driver choice offer, and the host-API type behind a device value. The settings tree asks
// once per tree, before the I/O page is built; the lists must not change while the tree lives
// (the items keep pointers into them).
//
// The defaults are the lists of a machine without sound cards and without ASIO drivers: every
// device list is the "ASIO" entry (-200000) and the "No sound cards found" entry (-1), the ASIO
// driver list the one entry for no driver (-1, empty texts).
class DeviceOptionSource {
public:
    // Values of the special entries.
    static constexpr int32_t kAsioEntry = -200000;
    static constexpr int32_t kNoDeviceEntry = -1;
    // What an out-parameter keeps when nothing matched.
    static constexpr int32_t kNotFound = -2;

    virtual ~DeviceOptionSource() = default;

    // Fills the full list of input devices and the input lists of input 1 and input 2 (each the
    // full list after the "ASIO" entry); returns the first usable input device (-1 when none).
    // pair1 and pair2 receive the two ports of the preferred broadcast card when present (the
    // caller sets them to -2).
    virtual int32_t buildInputDeviceOptions(std::vector<OptionEntry>& all, std::vector<OptionEntry>& input1,
                                            std::vector<OptionEntry>& input2, int32_t& pair1, int32_t& pair2);
    // Fills the full list of output devices and the HD output's list; returns the first usable
    // output (-1 when none). pair1, pair2 and output192 receive the preferred card's two outputs
    // and a 192 kHz output.
    virtual int32_t buildOutputDeviceOptions(std::vector<OptionEntry>& all, std::vector<OptionEntry>& output,
                                             int32_t& pair1, int32_t& pair2, int32_t& output192);
    // Fills the ASIO driver list (the entry -1 with empty texts first); knownDriver receives a
    // driver the program chooses by default.
    virtual void buildAsioDriverOptions(std::vector<OptionEntry>& drivers, int32_t& knownDriver);
    // The host-API type of a device value (1 DirectSound, 2 MME, 11 Kernel Streaming, 13 WASAPI,
    // others as the sound-card library numbers them); 0 for special entries and unknown values.
    virtual int32_t deviceHostApiType(int32_t deviceValue) { (void)deviceValue; return 0; }

    // The lists of a machine without devices: a device choice's, and a full list (the "No sound
    // cards found" entry alone).
    static void noDeviceList(std::vector<OptionEntry>& list);
    static void noDeviceEntries(std::vector<OptionEntry>& list);
    static void noDriverList(std::vector<OptionEntry>& list);
};

#pragma once

#include "audio_io/DeviceDirectory.h"
#include "params/OptionEntry.h"

#include <vector>

// The option lists of the device settings: the sound cards for the normal output
// (NOSAVEPARAM_NORMALOUTPUT_Device) and both inputs (NOSAVEPARAM_INPUT1_Device,
// NOSAVEPARAM_INPUT2_Device), and the ASIO drivers (NOSAVEPARAM_ASIO_Device). Each sound-card list
// starts with the entry that selects the ASIO path, then one group per host API in the order of
// their kind codes: a heading, then that host API's usable devices. Built once per settings tree,
// before its items refer to the lists; the lists must not change while an item refers to them.
class DeviceOptionLists {
public:
    // Values of the special entries.
    static constexpr int kAsioValue = -200000;
    static constexpr int kNoDeviceValue = -1;
    // Results the builders leave unset.
    static constexpr int kNotFound = -2;

    struct Output {
        // The groups without the ASIO entry, and the list the item uses.
        std::vector<OptionEntry> entries;
        std::vector<OptionEntry> options;
        // The first usable device (a "hifiberry" device wins), -1 when none.
        int defaultDevice = -1;
        // WASAPI outputs of AudioScience channel pairs "/01" and "/02", and the first WASAPI
        // output that plays 192000 Hz.
        int pair1 = kNotFound;
        int pair2 = kNotFound;
        int output192 = kNotFound;
    };
    struct Input {
        std::vector<OptionEntry> entries;
        // Two lists of the same content, one per input item.
        std::vector<OptionEntry> input2Options;
        std::vector<OptionEntry> input1Options;
        int defaultDevice = -1;
        // Kernel Streaming inputs of AudioScience channel pairs "/01" and "/02".
        int pair1 = kNotFound;
        int pair2 = kNotFound;
    };
    struct Asio {
        // {-1, empty} first, then the catalogue's drivers sorted by name (value: catalogue index).
        std::vector<OptionEntry> options;
        // A known AudioScience or Marian driver (the last one found), else kNotFound.
        int knownDriver = kNotFound;
    };

    static Output buildOutputDeviceOptions(const DeviceDirectory& directory);
    static Input buildInputDeviceOptions(const DeviceDirectory& directory);
    static Asio buildAsioDriverOptions(const DeviceDirectory& directory);

    // The device a new configuration starts with on this system: the first JACK device (a JACK
    // server runs), else the first HiFiBerry card, else ALSA's "default" device, else the
    // builders' default. -1 when none. This departs from the builders' own default (the first
    // usable device, a "hifiberry" one before it) on purpose: on Linux the program runs on a
    // JACK server where one runs, so its device wins over both there.
    static int systemDefaultDevice(const DeviceDirectory& directory, bool input, int builderDefault);

    // The device value of the list entry labelled label (an input list for input, the output
    // list otherwise) on the devices as they are now; -1 when no usable device has that label.
    static int findByLabel(const DeviceDirectory& directory, bool input, const std::string& label);

    // Text order of the lists: byte by byte as unsigned values over at most 127 characters.
    static int compareTexts(const std::string& a, const std::string& b);
};

#pragma once

#include "audio_io/AsioDriverCatalog.h"
#include "audio_io/PortAudioApi.h"

#include <string>

// The facts about the machine's sound-card devices that the option lists, the stream devices and
// the engine ask for: device counts, identity and display texts, usability (a device is usable
// when it can run two float channels at one of the probed rates) and host-API kinds. Device types:
// 0 input, 1 output (PortAudio devices), 2 ASIO driver (the ASIO catalogue).
class DeviceDirectory {
public:
    enum DeviceType : int { kInput = 0, kOutput = 1, kAsioDriver = 2 };
    // The rates a device is probed at, in Hz.
    static constexpr int kProbeRates[8] = {32000, 44100, 48000, 88200, 96000, 128000, 176400, 192000};

    // The texts of one device.
    struct Names {
        bool usable = false;
        // Device name with its host-API tag: the text by which a stored choice finds the device.
        std::string identity;
        // Device name, host API and supported rates: what the user sees.
        std::string display;
        bool hasDisplay = false;
    };
    // A device as a stream device records it: name, identity and display texts (each may be
    // missing) and whether it is usable.
    struct Description {
        bool usable = false;
        std::string name;
        std::string identity;
        std::string display;
        bool hasName = false;
        bool hasIdentity = false;
        bool hasDisplay = false;
    };

    DeviceDirectory(const PortAudioApi& api, const AsioDriverCatalog& asioCatalog) : api_(api), asio_(asioCatalog) {}

    // PortAudio's device count for input and output, the catalogue's size for ASIO; 0 for an error,
    // an uninitialised library or another type.
    int deviceCount(int type) const;
    // The texts of device index of a type (ASIO: the catalogue name as identity, no display text,
    // usable when named).
    Names deviceNames(int type, int index) const;
    Names outputDeviceNames(int index) const { return directionNames(index, false); }
    Names inputDeviceNames(int index) const { return directionNames(index, true); }
    // The host-API kind code (0 to 15) of a device; ASIO drivers are kind 1.
    int deviceKind(int type, int index) const;
    // The name of a kind code ("Unknown device type" outside 0 to 14).
    static const char* deviceKindName(int code);
    // The kind code of a PortAudio host-API type.
    static int kindOfHostApi(int hostApiType);

    // A stream device's lookup of its input / output side. An index below -1 or not below the
    // device count gives only the identity text "Error: Invalid DeviceID" and is not usable; an
    // index the library cannot describe gives "Error - could not read sound card information!" as
    // name and identity.
    Description describeInputDevice(int index) const { return describe(index, true); }
    Description describeOutputDevice(int index) const { return describe(index, false); }

    // The index of the usable device whose identity text (for the direction) equals identity; -1
    // when none. Finds a device again after the library re-read its devices.
    int findByIdentity(const std::string& identity, bool input) const;

private:
    Names directionNames(int index, bool input) const;
    Description describe(int index, bool input) const;

    const PortAudioApi& api_;
    const AsioDriverCatalog& asio_;
};

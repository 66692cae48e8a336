#include "FakePortAudio.h"
#include "audio_io/DeviceDirectory.h"
#include "audio_io/DeviceOptionLists.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

struct DirectoryFixture : ::testing::Test {
    DirectoryFixture() { api.isInitialized = true; }
    FakePortAudio api;
    AsioDriverCatalog catalog;
    DeviceDirectory directory {api, catalog};
};

} // namespace

TEST_F(DirectoryFixture, DisplayTextsNameTheHostApiAndTheRunsOfRates)
{
    const struct {
        std::set<int> rates;
        const char* display;
    } cases[] = {
        {{48000}, "system (JACK Audio Connection Kit 48 kHz)"},
        {{44100, 48000}, "system (JACK Audio Connection Kit 44.1, 48 kHz)"},
        {{32000, 44100, 48000, 96000}, "system (JACK Audio Connection Kit 32 - 48, 96 kHz)"},
        {{}, "system (JACK Audio Connection Kit (UNSUPPORTED)"},
    };
    for (const auto& c : cases) {
        api.devices.clear();
        api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2, c.rates);
        const DeviceDirectory::Names names = directory.outputDeviceNames(0);
        EXPECT_EQ(names.identity, "system (JACK Audio Connection Kit)");
        EXPECT_EQ(names.display, c.display);
        EXPECT_EQ(names.usable, !c.rates.empty());
    }
}

TEST_F(DirectoryFixture, AlsaDevicesAreNotProbedAndMmeShowsNoRates)
{
    api.addDevice("default", PortAudioApi::kHostAlsa, "ALSA", 2, 2, {});
    api.addDevice("Line 1 - Output", PortAudioApi::kHostMme, "MME", 0, 2, {48000});
    api.addDevice("Mic", PortAudioApi::kHostWasapi, "Windows WASAPI", 2, 0, {48000});
    const DeviceDirectory::Names alsa = directory.outputDeviceNames(0);
    EXPECT_TRUE(alsa.usable);
    EXPECT_EQ(alsa.display, "default (ALSA)");
    const DeviceDirectory::Names mme = directory.outputDeviceNames(1);
    EXPECT_EQ(mme.identity, "Line 1 - Output");
    EXPECT_EQ(mme.display, "Line 1 (MME)");
    EXPECT_FALSE(directory.inputDeviceNames(1).usable); // no input channels
    EXPECT_EQ(directory.inputDeviceNames(2).identity, "Mic (WASAPI)");
}

TEST_F(DirectoryFixture, TheWindowsLetterByteIsFoldedInDisplayTexts)
{
    std::string name = "Gla";
    name += char(197);
    name += ',';
    name += "nik ";
    name += char(197);
    name += '>';
    api.addDevice(name, PortAudioApi::kHostAlsa, "ALSA", 2, 2);
    EXPECT_EQ(directory.outputDeviceNames(0).display, "Glalnik s (ALSA)");
}

TEST_F(DirectoryFixture, KindsFollowTheHostApis)
{
    const struct {
        int host, kind;
        const char* name;
    } cases[] = {{PortAudioApi::kHostDirectSound, 0, "DirectSound"}, {PortAudioApi::kHostMme, 14, "MME"},
                 {PortAudioApi::kHostAlsa, 5, "ALSA"},               {PortAudioApi::kHostJack, 9, "Jack"},
                 {PortAudioApi::kHostWasapi, 10, "WASAPI"},          {PortAudioApi::kHostWdmKs, 8, "Kernel Streaming"},
                 {99, 15, "Unknown device type"}};
    for (const auto& c : cases) {
        api.devices.clear();
        api.addDevice("d", c.host, "h", 2, 2);
        EXPECT_EQ(directory.deviceKind(DeviceDirectory::kOutput, 0), c.kind);
        EXPECT_STREQ(DeviceDirectory::deviceKindName(c.kind), c.name);
    }
    EXPECT_EQ(directory.deviceKind(DeviceDirectory::kOutput, 5), 15);
    EXPECT_EQ(directory.deviceKind(DeviceDirectory::kAsioDriver, 0), 1);
}

TEST_F(DirectoryFixture, AnInvalidIndexIsNoUsableDevice)
{
    api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    for (int index : {-2, 1, 7}) {
        const DeviceDirectory::Description d = directory.describeOutputDevice(index);
        EXPECT_FALSE(d.usable) << index;
        EXPECT_EQ(d.identity, "Error: Invalid DeviceID");
        EXPECT_FALSE(d.hasName);
    }
    const DeviceDirectory::Description none = directory.describeInputDevice(-1);
    EXPECT_FALSE(none.usable);
    EXPECT_EQ(none.name, "Error - could not read sound card information!");
    const DeviceDirectory::Description found = directory.describeInputDevice(0);
    EXPECT_TRUE(found.usable);
    EXPECT_EQ(found.name, "system");
    EXPECT_EQ(directory.findByIdentity("system (JACK Audio Connection Kit)", true), 0);
    api.isInitialized = false;
    EXPECT_EQ(directory.deviceCount(DeviceDirectory::kOutput), 0); // the library's error counts as none
}

// A device is found again by its identity only while the program can run it: a JACK server back
// at a rate none of the probed ones is not the device the settings chose, as the lists do not offer
// it either; unprobed devices (ALSA) always count as usable.
TEST_F(DirectoryFixture, ADeviceIsFoundByItsIdentityOnlyWhileItIsUsable)
{
    const struct {
        const char* what;
        int host;
        std::set<int> rates;
        const char* identity;
        int found;
    } cases[] = {
        {"a JACK server at 48 kHz", PortAudioApi::kHostJack, {48000}, "system (JACK Audio Connection Kit)", 0},
        {"a JACK server at 22.05 kHz", PortAudioApi::kHostJack, {22050}, "system (JACK Audio Connection Kit)", -1},
        {"an ALSA device", PortAudioApi::kHostAlsa, {}, "system (ALSA)", 0},
    };
    for (const auto& c : cases) {
        api.devices.clear();
        const char* hostName = c.host == PortAudioApi::kHostJack ? "JACK Audio Connection Kit" : "ALSA";
        api.addDevice("system", c.host, hostName, 2, 2, c.rates);
        for (bool input : {true, false}) {
            EXPECT_EQ(directory.findByIdentity(c.identity, input), c.found) << c.what << (input ? ", input" : ", output");
            EXPECT_EQ(DeviceOptionLists::findByLabel(directory, input, c.identity), c.found) << c.what;
        }
    }
}

TEST_F(DirectoryFixture, LongNamesKeepTheirFullLengthButAppendedPartsStopAt254)
{
    // The name is cut at 255 characters; what the texts append after it stops at 254.
    const struct {
        std::size_t nameLength;
        std::size_t identityLength;
        const char* identityTail;
    } cases[] = {{252, 254, "A ("}, {253, 254, "A "}, {254, 254, "AA"}, {255, 255, "AA"}, {300, 255, "AA"}};
    for (const auto& c : cases) {
        api.devices.clear();
        api.addDevice(std::string(c.nameLength, 'A'), PortAudioApi::kHostAlsa, "ALSA", 2, 2);
        for (bool input : {false, true}) {
            const DeviceDirectory::Names names =
                input ? directory.inputDeviceNames(0) : directory.outputDeviceNames(0);
            EXPECT_EQ(names.identity.size(), c.identityLength) << c.nameLength << " input " << input;
            EXPECT_EQ(names.identity.substr(names.identity.size() - std::strlen(c.identityTail)), c.identityTail)
                << c.nameLength << " input " << input;
            EXPECT_EQ(names.display, names.identity) << c.nameLength << " input " << input;
        }
    }
}

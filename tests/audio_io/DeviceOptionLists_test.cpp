#include "FakeAsio.h"
#include "FakePortAudio.h"
#include "audio_io/DeviceOptionLists.h"

#include <gtest/gtest.h>

namespace {

struct ListsFixture : ::testing::Test {
    ListsFixture() { api.isInitialized = true; }
    // The values of a list in order.
    static std::vector<int> values(const std::vector<OptionEntry>& list)
    {
        std::vector<int> out;
        for (const OptionEntry& entry : list)
            out.push_back(entry.value);
        return out;
    }
    FakePortAudio api;
    AsioDriverCatalog catalog;
    DeviceDirectory directory {api, catalog};
};

} // namespace

TEST_F(ListsFixture, WithoutUsableDevicesTheListsOfferOnlyAsioAndNoDevice)
{
    api.addDevice("broken", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2, {});
    const DeviceOptionLists::Output out = DeviceOptionLists::buildOutputDeviceOptions(directory);
    EXPECT_EQ(values(out.options), (std::vector<int> {-200000, -1}));
    EXPECT_EQ(out.options[1].label, "No sound cards found");
    EXPECT_EQ(out.defaultDevice, -1);
    EXPECT_EQ(out.output192, DeviceOptionLists::kNotFound);
    const DeviceOptionLists::Input in = DeviceOptionLists::buildInputDeviceOptions(directory);
    EXPECT_EQ(values(in.input1Options), (std::vector<int> {-200000, -1}));
    EXPECT_EQ(in.input1Options, in.input2Options);
}

TEST_F(ListsFixture, GroupsFollowTheKindsAndDevicesTheirDisplayTexts)
{
    api.addDevice("Microsoft Sound Mapper - Output", PortAudioApi::kHostMme, "MME", 0, 2);    // 0
    api.addDevice("Speakers", PortAudioApi::kHostMme, "MME", 0, 2);                           // 1
    api.addDevice("B card", PortAudioApi::kHostWasapi, "Windows WASAPI", 0, 2);              // 2
    api.addDevice("A card", PortAudioApi::kHostMme, "MME", 0, 2);                             // 3
    api.addDevice("A card", PortAudioApi::kHostWasapi, "Windows WASAPI", 0, 2, {192000});   // 4
    api.addDevice("KS out", PortAudioApi::kHostWdmKs, "Windows WDM-KS", 0, 2);               // 5
    api.addDevice("C card  ", PortAudioApi::kHostMme, "MME", 0, 2);                           // 6
    const DeviceOptionLists::Output out = DeviceOptionLists::buildOutputDeviceOptions(directory);
    // Headings by kind code; the first usable device anchors its group and every later device of
    // the group is sorted behind it by display text, whatever the order of enumeration.
    EXPECT_EQ(values(out.options), (std::vector<int> {-200000, -992, 5, -990, 4, 2, -986, 0, 3, 6, 1}));
    EXPECT_EQ(out.options[1].level, 1);
    EXPECT_FALSE(out.options[1].shown);
    EXPECT_EQ(out.options[1].label, "Kernel Streaming");
    EXPECT_EQ(out.options[7].label, "Microsoft Sound Mapper"); // " - Output" cut from the first device
    EXPECT_EQ(out.options[7].text, "Microsoft Sound Mapper (MME)");
    EXPECT_EQ(out.options[9].label, "C card"); // trailing blanks dropped from the label
    EXPECT_EQ(out.options[9].text, "C card   (MME)");
    EXPECT_EQ(out.defaultDevice, 0);
    EXPECT_EQ(out.output192, 4);
    EXPECT_EQ(out.entries.size() + 1, out.options.size());
}

TEST_F(ListsFixture, AudioScienceChannelPairsAreRecognised)
{
    api.addDevice("Out ASI5811 /02", PortAudioApi::kHostWasapi, "Windows WASAPI", 0, 2, {192000});
    api.addDevice("VB Cable", PortAudioApi::kHostWasapi, "Windows WASAPI", 0, 2, {192000});
    api.addDevice("In ASI5810 /01", PortAudioApi::kHostWdmKs, "Windows WDM-KS", 2, 0);
    api.addDevice("In ASI5810 /01 w", PortAudioApi::kHostWasapi, "Windows WASAPI", 2, 0);
    const DeviceOptionLists::Output out = DeviceOptionLists::buildOutputDeviceOptions(directory);
    EXPECT_EQ(out.pair2, 0);
    EXPECT_EQ(out.pair1, DeviceOptionLists::kNotFound);
    EXPECT_EQ(out.output192, DeviceOptionLists::kNotFound);
    const DeviceOptionLists::Input in = DeviceOptionLists::buildInputDeviceOptions(directory);
    EXPECT_EQ(in.pair1, 2);
}

TEST_F(ListsFixture, ASoundMapperFoundLaterBecomesTheAnchorOfItsGroup)
{
    api.addDevice("Speakers", PortAudioApi::kHostMme, "MME", 0, 2);
    api.addDevice("Microsoft Sound Mapper", PortAudioApi::kHostMme, "MME", 0, 2);
    api.addDevice("A card", PortAudioApi::kHostMme, "MME", 0, 2);
    const DeviceOptionLists::Output out = DeviceOptionLists::buildOutputDeviceOptions(directory);
    EXPECT_EQ(values(out.options), (std::vector<int> {-200000, -986, 0, 1, 2}));
}

TEST_F(ListsFixture, AHifiberryCardIsTheDefault)
{
    api.addDevice("default", PortAudioApi::kHostAlsa, "ALSA", 2, 2);
    api.addDevice("snd_rpi_hifiberry_dac: HiFiBerry (hw:1,0)", PortAudioApi::kHostAlsa, "ALSA", 0, 2);
    EXPECT_EQ(DeviceOptionLists::buildOutputDeviceOptions(directory).defaultDevice, 1);
    EXPECT_EQ(DeviceOptionLists::systemDefaultDevice(directory, false, 1), 1)
        << "the card goes before ALSA's default device";
    api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    EXPECT_EQ(DeviceOptionLists::systemDefaultDevice(directory, false, 1), 2) << "a running JACK server goes first";
}

TEST_F(ListsFixture, TheSystemDefaultIsJackWhenAServerRunsElseAlsasDefault)
{
    api.addDevice("hw:0", PortAudioApi::kHostAlsa, "ALSA", 2, 2);
    api.addDevice("default", PortAudioApi::kHostAlsa, "ALSA", 2, 2);
    EXPECT_EQ(DeviceOptionLists::systemDefaultDevice(directory, false, 0), 1);
    api.addDevice("system", PortAudioApi::kHostJack, "JACK Audio Connection Kit", 2, 2);
    EXPECT_EQ(DeviceOptionLists::systemDefaultDevice(directory, true, 0), 2);
    api.devices.clear();
    EXPECT_EQ(DeviceOptionLists::systemDefaultDevice(directory, true, -1), -1);
}

TEST(AsioDriverOptions, DriversAreSortedByByteValueBehindTheEmptyEntry)
{
    FakeAsioRegistry registry;
    registry.names = {"b", "A", "a", "ASIO Seraph AD2 x", "ASIO Seraph AD2"};
    AsioDriverCatalog catalog(registry);
    FakePortAudio api;
    DeviceDirectory directory(api, catalog);
    const DeviceOptionLists::Asio asio = DeviceOptionLists::buildAsioDriverOptions(directory);
    std::vector<int> order;
    for (const OptionEntry& entry : asio.options)
        order.push_back(entry.value);
    EXPECT_EQ(order, (std::vector<int> {-1, 1, 4, 3, 2, 0}));
    EXPECT_EQ(asio.options[0].label, "");
    EXPECT_EQ(asio.knownDriver, 4); // the exact name only

    // A driver without a name keeps its entry, with an empty label, sorted with the empty entry.
    registry.names = {"b", "", "a"};
    AsioDriverCatalog unnamed(registry);
    DeviceDirectory withUnnamed(api, unnamed);
    const DeviceOptionLists::Asio gaps = DeviceOptionLists::buildAsioDriverOptions(withUnnamed);
    order.clear();
    for (const OptionEntry& entry : gaps.options)
        order.push_back(entry.value);
    EXPECT_EQ(order, (std::vector<int> {-1, 1, 2, 0}));
    EXPECT_EQ(gaps.options[1].label, "");
    EXPECT_EQ(gaps.options[1].text, "");

    AsioDriverCatalog empty;
    DeviceDirectory none(api, empty);
    const DeviceOptionLists::Asio nothing = DeviceOptionLists::buildAsioDriverOptions(none);
    ASSERT_EQ(nothing.options.size(), 1u);
    EXPECT_EQ(nothing.knownDriver, DeviceOptionLists::kNotFound);
}

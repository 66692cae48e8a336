// A sound-card choice stores no status text as a device and takes the default device for it.

#include "settings/DeviceChoiceItem.h"

#include "params/WidgetKind.h"
#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct DeviceChoice {
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    std::vector<OptionEntry> options;
    std::unique_ptr<DeviceChoiceItem> item;

    DeviceChoice(std::vector<OptionEntry> list, int32_t defaultDevice) : options(std::move(list))
    {
        item = std::make_unique<DeviceChoiceItem>(&host, data.get(), 9060, TYPE_ENUM, options.data(), true,
                                                  static_cast<int32_t>(options.size()), 1024, defaultDevice,
                                                  SettingsKey("ScInDevi"), LabelPair("Soundcard - Input"),
                                                  LabelPair("Device ID"), ItemLabels("Main input|%s"), true);
    }
};

std::vector<OptionEntry> noDevices()
{
    return {{-200000, "ASIO", "ASIO"}, {-1, "No sound cards found", "No sound cards found"}};
}

std::vector<OptionEntry> jackServer()
{
    return {{-200000, "ASIO", "ASIO"},
            {-1005, "JACK", "JACK", 1, false},
            {0, "system (JACK Audio Connection Kit)", "system"},
            {1, "monitor (JACK Audio Connection Kit)", "monitor"}};
}

} // namespace

TEST(DeviceChoiceItem, WithoutADeviceTheStoredChoiceIsEmpty)
{
    DeviceChoice choice(noDevices(), -1);
    EXPECT_EQ(choice.item->current(), -1);
    EXPECT_EQ(choice.item->settingsText(0), "") << "a status text is no device choice";

    DeviceChoice chosen(jackServer(), 1);
    EXPECT_EQ(chosen.item->settingsText(0), "monitor (JACK Audio Connection Kit)");
}

// What a stored text selects, on a machine without devices and on one with a JACK server whose
// first device is the default.
TEST(DeviceChoiceItem, StoredTextsSelectTheDefaultUnlessTheyNameADevice)
{
    const struct {
        const char* stored;
        bool withServer;
        int32_t value;
        bool unknown;
        const char* storedAgain;
    } cases[] = {
        {"", true, 0, false, "system (JACK Audio Connection Kit)"},
        // Files written by earlier versions hold the status text.
        {"No sound cards found", true, 0, false, "system (JACK Audio Connection Kit)"},
        {"No sound cards found  ", true, 0, false, "system (JACK Audio Connection Kit)"},
        {"monitor (JACK Audio Connection Kit)", true, 1, false, "monitor (JACK Audio Connection Kit)"},
        // A device that is missing stays chosen under its name, to be found when it returns.
        {"USB Audio CODEC", true, EnumItem::kNoValue, true, "USB Audio CODEC"},
        {"", false, -1, false, ""},
        {"No sound cards found", false, -1, false, ""},
        {"USB Audio CODEC", false, EnumItem::kNoValue, true, "USB Audio CODEC"},
    };
    for (const auto& c : cases) {
        DeviceChoice choice(c.withServer ? jackServer() : noDevices(), c.withServer ? 0 : -1);
        // The item first holds another choice, as after a load at run time.
        if (c.withServer)
            choice.item->setValue(1);
        choice.item->loadFromSettingsText(0, c.stored);
        const std::string where = std::string("\"") + c.stored + "\"" + (c.withServer ? " with a server" : "");
        EXPECT_EQ(choice.item->current(), c.value) << where;
        EXPECT_EQ(choice.item->isUnknownActive(), c.unknown) << where;
        EXPECT_EQ(choice.item->settingsText(0), c.storedAgain) << where;
    }
}

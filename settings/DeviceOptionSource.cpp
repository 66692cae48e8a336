#include "settings/DeviceOptionSource.h"

#include "settings/DeviceChoiceItem.h"
#include "settings/PageLiveValues.h"

static_assert(DeviceOptionSource::kNoDeviceEntry == DeviceChoiceItem::kNoDeviceValue, "one no-device value");

void DeviceOptionSource::noDeviceList(std::vector<OptionEntry>& list)
{
    list.clear();
    list.emplace_back(kAsioEntry, "ASIO", "ASIO");
    list.emplace_back(kNoDeviceEntry, DeviceChoiceItem::kNoDeviceText, DeviceChoiceItem::kNoDeviceText);
}

void DeviceOptionSource::noDeviceEntries(std::vector<OptionEntry>& list)
{
    list.clear();
    list.emplace_back(kNoDeviceEntry, DeviceChoiceItem::kNoDeviceText, DeviceChoiceItem::kNoDeviceText);
}

void DeviceOptionSource::noDriverList(std::vector<OptionEntry>& list)
{
    list.clear();
    list.emplace_back(kNoDeviceEntry, "", "");
}

int32_t DeviceOptionSource::buildInputDeviceOptions(std::vector<OptionEntry>& all, std::vector<OptionEntry>& input1,
                                                    std::vector<OptionEntry>& input2, int32_t& pair1, int32_t& pair2)
{
    (void)pair1;
    (void)pair2;
    noDeviceEntries(all);
    noDeviceList(input1);
    noDeviceList(input2);
    return kNoDeviceEntry;
}

int32_t DeviceOptionSource::buildOutputDeviceOptions(std::vector<OptionEntry>& all, std::vector<OptionEntry>& output,
                                                     int32_t& pair1, int32_t& pair2, int32_t& output192)
{
    (void)pair1;
    (void)pair2;
    (void)output192;
    noDeviceEntries(all);
    noDeviceList(output);
    return kNoDeviceEntry;
}

void DeviceOptionSource::buildAsioDriverOptions(std::vector<OptionEntry>& drivers, int32_t& knownDriver)
{
    (void)knownDriver;
    noDriverList(drivers);
}

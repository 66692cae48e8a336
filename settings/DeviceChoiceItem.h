#pragma once

#include "params/EnumItem.h"

// A sound-card choice of the I/O page (main input, input 2, HD output). The list's no-device
// entry ("No sound cards found") says what the machine had when the list was made; it is not a
// choice. It is stored as the empty text, and the empty text, or that status text in a file of an
// earlier version, loads as "no choice": the item takes the default device of the list it was
// built over. A machine that has no device at the first start thus follows its default device
// as soon as one appears, after a restart too. Every other text, a device that is missing
// included, loads as EnumItem loads it (a missing device stays chosen under its name).
class DeviceChoiceItem : public EnumItem {
public:
    // The no-device entry's value and text in every device list.
    static constexpr int32_t kNoDeviceValue = -1;
    static constexpr const char* kNoDeviceText = "No sound cards found";

    using EnumItem::EnumItem;

    // Whether a stored text makes no choice: the empty text or the no-device status text.
    static bool makesNoChoice(const std::string& text);

    // The empty text while the no-device entry is selected, else the chosen device's label.
    std::string settingsText(int index) const override;
    // The default device for a text that makes no choice, else as EnumItem.
    int32_t valueForText(int slot, const char* text) override;
};

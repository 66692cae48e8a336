#include "settings/DeviceChoiceItem.h"

#include "params/SettingsItem.h"

#include <string>

bool DeviceChoiceItem::makesNoChoice(const std::string& text)
{
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.pop_back();
    return trimmed.empty() || trimmed == kNoDeviceText;
}

std::string DeviceChoiceItem::settingsText(int index) const
{
    if (!isUnknownActive() && current() == kNoDeviceValue)
        return {};
    return EnumItem::settingsText(index);
}

int32_t DeviceChoiceItem::valueForText(int slot, const char* text)
{
    const std::string stored = text != nullptr ? std::string(text) : std::string();
    if (!makesNoChoice(stored))
        return EnumItem::valueForText(slot, text);
    const int32_t fallback = valueByKind(KIND_FACTORY_DEFAULT);
    // The unknown choice remembers the default's texts, so that a later look-up of the
    // remembered label (a new list) lands on the same device.
    const int32_t index = firstIndexOf(fallback);
    if (options() != nullptr && index < optionCount())
        setUnknownTexts(options()[index].label, options()[index].text);
    else
        setUnknownTexts(std::string(), std::string());
    return fallback;
}

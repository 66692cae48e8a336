#include "params/ShortLabel.h"

#include "params/SettingsItem.h"

#include <cstring>

std::string shortLabel(const SettingsItem* item)
{
    if (item == nullptr)
        return {};
    const char* label = item->displayLabel(0);
    const char* bar = std::strchr(label, '|');
    return bar != nullptr ? std::string(label, bar) : std::string(label);
}

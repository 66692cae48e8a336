#include "settings/TreeQueries.h"

#include "params/ParamIds.h"

#include <ctime>

int32_t groupIdFromNumber(int32_t number)
{
    static const int32_t table[] = {
        ID_NONE,
        ID_SAVE_REPAIR,
        ID_SAVE_PROCESSING,
        ID_SAVE_AUDIO,
        ID_SAVE_AUDIOFM,
        ID_SAVE_ALLSETTINGS,
        ID_SUBLEVEL_GLOBAL,
        ID_SUBLEVEL_PNR,
        ID_SUBLEVEL_VIRIVUZED,
        ID_SUBLEVEL_DELOSSIFIER,
        ID_SUBLEVEL_NOISE,
        ID_SUBLEVEL_FMHISS,
        ID_SUBLEVEL_NATURALYDYNAMICS3,
        ID_SUBLEVEL_AGC,
        ID_SUBLEVEL_STEREO_AZIMUTH,
        ID_SUBLEVEL_STEREO,
        ID_SUBLEVEL_EQ,
        ID_SUBLEVEL_MULTIBAND3,
        ID_SUBLEVEL_MULTIBAND5,
        ID_SUBLEVEL_BANDPASS,
        ID_SUBLEVEL_PHASEROTATION,
        ID_SUBLEVEL_SINGLEBAND2,
        ID_SUBLEVEL_LIMITINGCLIPPING,
        ID_SAVE_REPAIR_NOPNR,
        ID_SUBLEVEL_NCME,
    };
    if (number > 10000)
        return number;
    if (number >= 0 && number < static_cast<int32_t>(sizeof table / sizeof table[0]))
        return table[number];
    return ID_NONE;
}

int32_t deviceKindOfCode(int32_t code)
{
    if (code == -200000)
        return 1;
    if (code >= -300000 && code < -200000)
        return 3;
    if (code == -400000)
        return 4;
    if (code == -500000)
        return 5;
    return 0;
}

bool isAsioDeviceValue(int32_t value)
{
    return value == -200000;
}

bool isDeviceIndexValue(int32_t value)
{
    return value >= -100000;
}

bool containsNoCase(std::string_view text, std::string_view pattern)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (pattern.empty() || pattern.size() > text.size())
        return false;
    for (std::size_t start = 0; start + pattern.size() <= text.size(); ++start) {
        std::size_t i = 0;
        while (i < pattern.size() && lower(text[start + i]) == lower(pattern[i]))
            ++i;
        if (i == pattern.size())
            return true;
    }
    return false;
}

std::string_view textAfterBar(std::string_view text)
{
    const auto bar = text.find('|');
    return bar == std::string_view::npos ? std::string_view{} : text.substr(bar + 1);
}

int64_t currentUnixTime()
{
    return static_cast<int64_t>(std::time(nullptr));
}

#pragma once

#include <cstdint>
#include <string_view>

// Small queries that page builders, refresh passes and the settings files share.

// The settings group of a group number used by preset commands and exports: 0 none (-1), 1 to
// 24 the table's groups, a number above 10000 taken as the group itself, anything else -1.
int32_t groupIdFromNumber(int32_t number);

// The kind of a sound-card device selection value: -200000 gives 1, -300000 up to but not
// including -200000 gives 3, -400000 gives 4, -500000 gives 5, every other value 0.
int32_t deviceKindOfCode(int32_t code);

// True exactly for -200000, the "ASIO" entry of the input device lists.
bool isAsioDeviceValue(int32_t value);

// True for -100000 and above: a device index rather than a special entry.
bool isDeviceIndexValue(int32_t value);

// True when pattern (not empty) occurs in text, letters compared without regard to case.
bool containsNoCase(std::string_view text, std::string_view pattern);

// The text after the first '|', or the empty text when there is none.
std::string_view textAfterBar(std::string_view text);

// Seconds since 1 January 1970 (UTC).
int64_t currentUnixTime();

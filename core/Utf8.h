#pragma once

#include <cstdint>
#include <string>
#include <vector>

// UTF-8 text to code points and back, full Unicode (above U+FFFF too). Decoding ends at the
// string's length or its first zero byte, whichever comes first. A malformed byte
// becomes U+FFFD and decoding goes on with the next byte; code points outside Unicode or in the
// surrogate range are written as U+FFFD: what a text entry gives goes into settings and preset
// files, which must stay UTF-8 that other readers take. The value entries hand their typed text
// to their item through the item's text store (SettingsItem::storeUtf8Text), which encodes with
// codePointsToUtf8.
std::vector<int32_t> utf8ToCodePoints(const std::string& text);
std::string codePointsToUtf8(const std::vector<int32_t>& codePoints);

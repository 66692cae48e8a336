#pragma once

#include <cstdint>
#include <string>
#include <vector>

// UTF-8 text to code points and back, full Unicode (above U+FFFF too). Decoding ends at the
// string's length or its first zero byte, whichever comes first. A malformed byte
// becomes U+FFFD and decoding goes on with the next byte; code points outside Unicode or in the
// surrogate range are written as U+FFFD. Mend of a fault: what a text entry gives goes into
// settings and preset files, and a surrogate or an out-of-range value encoded like any other
// would make them invalid UTF-8, which other readers refuse or cut at that point. The value entries hand their typed text
// to their item through the item's text store (SettingsItem::storeUtf8Text), which encodes with
// codePointsToUtf8.
std::vector<int32_t> utf8ToCodePoints(const std::string& text);
std::string codePointsToUtf8(const std::vector<int32_t>& codePoints);

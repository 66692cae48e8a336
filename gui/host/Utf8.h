#pragma once

#include <cstdint>
#include <string>
#include <vector>

// UTF-8 text to code points and back, full Unicode (above U+FFFF too). A malformed byte
// becomes U+FFFD and decoding goes on with the next byte; code points outside Unicode or in the
// surrogate range are written as U+FFFD.
std::vector<int32_t> utf8ToCodePoints(const std::string& text);
std::string codePointsToUtf8(const std::vector<int32_t>& codePoints);

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Decodes zero-terminated UTF-8 text of at most maxBytes bytes into codePoints in place: a lead
// byte of 0xF0 or more takes three continuation bytes, 0xE0 two, 0xC0 one; malformed sequences
// are decoded as they come. With newlineToSpace a decoded line feed becomes a space. The vector
// ends exactly as long as the decoded text; true when any stored code point or the length changed.
bool utf8ToCodePoints(std::vector<int32_t>& codePoints, const char* text, size_t maxBytes, bool newlineToSpace);

// Sets a point to the none point (-1000, -1000).
struct Point;
void clearPoint(Point& p);

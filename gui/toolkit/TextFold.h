#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Case folding for searches and name comparisons: a code point lower-cased by the Unicode case
// tables of the C.UTF-8 locale (only A to Z where the system has no such locale), whatever
// locale the process runs in. Searched texts and search texts are folded alike, so a match is a
// plain comparison of folded code points. The whole code point is folded and kept: cut to its
// low 16 bits, a character beyond U+FFFF would fold as another one (U+1F600 as U+F600) and be
// found where it is not. A 16-bit wide character would force that cut; Linux's wchar_t holds a
// whole code point, so the fold keeps it. Any thread.
int32_t foldCodePoint(int32_t codePoint);
// Every code point of the text folded.
std::vector<int32_t> foldCodePoints(const std::vector<int32_t>& text);
// A UTF-8 text decoded and folded.
std::vector<int32_t> foldUtf8(const std::string& text);

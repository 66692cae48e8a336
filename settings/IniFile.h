#pragma once

#include "settings/IniSectionMap.h"

#include <string>
#include <string_view>

class BuiltInTextTable;

// Reading, writing and safe saving of sectioned settings texts. A file is lines of 8-bit text
// with CR LF line ends: "[" section "]" opens a section, key "=" value stores an entry (the first
// "=" separates), every other line is ignored. Files are read and written byte for byte; a byte
// 26 (Ctrl-Z) is ordinary data.

// Longest line piece the reader takes at once; a longer line arrives as several pieces.
constexpr int kIniLinePieceChars = 32767;

// Longest target path that saveFileSafely accepts; longer paths are refused, never cut.
constexpr int kSafeSavePathChars = 385;

// Merges the text named by name into map. builtIn false reads the file name, falling back to
// name + ".bak" when the file cannot be opened; builtIn true reads the text of that name from
// table (a name the table lacks reads as the empty text). False when name is empty or neither
// the file nor its ".bak" copy can be opened; the map is then unchanged.
bool readIniFile(bool builtIn, const std::string& name, IniSectionMap& map,
                 const BuiltInTextTable* table);

// Merges a text held in memory into map, split at CR and line-break bytes as built-in texts are.
void parseIniText(std::string_view text, IniSectionMap& map);

// Replaces text with the file form of map: sections and keys in map order, each line ended by a
// line break; values are written as they stand (callers escape what needs it).
void writeIniSection(const IniSectionMap& map, std::string& text);

// Writes text (line breaks become CR LF) under name without ever leaving a half-written file
// there: name + ".NEW" is written and flushed to disk, an existing file moves to name + ".bak",
// ".NEW" takes its place and ".bak" is deleted. False on any failure, the previous contents then
// stay readable under name or, after a failed last step, under name + ".bak". A path longer than
// kSafeSavePathChars is refused with a message on the error stream.
bool saveFileSafely(const std::string& name, std::string_view text);

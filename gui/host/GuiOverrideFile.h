#pragma once

#include <cstddef>
#include <string>

class SettingsTree;

// The GUI override file: per line a setting identifier as a leading decimal number and the words
// "hide" and "block" anywhere in the line (plain, case-sensitive substrings). "hide" hides the
// item's controls, "block" makes its value unchangeable, an identifier alone restores both.
// Lines are read 127 characters at a time (a longer line is read in pieces, each a line of its
// own); a line without a leading number of 1 or more, or naming no item, is skipped. There is no
// comment syntax. A missing file changes nothing and is no error.
inline constexpr const char* kGuiOverrideFileName = ".kp.gui_override";

// Largest override file read; a file of one short line per setting is far smaller.
inline constexpr std::size_t kMaxGuiOverrideFileBytes = std::size_t{1} << 20;

// Applies the file (opened by its name, so from the current directory) to the tree; returns the
// number of lines applied to an item. The file is read as the settings files are: a folder, a
// pipe, a device or a file larger than kMaxGuiOverrideFileBytes is not read (nothing waits on
// it), and refused (when given) then says why ("is a named pipe or a device, or cannot be read");
// it is empty otherwise.
int readGuiOverrideFile(SettingsTree& tree, const std::string& path = kGuiOverrideFileName,
                        std::string* refused = nullptr);

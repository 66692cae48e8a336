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

// Largest override file read. The start reads the file whole and waits for it, so a file named so
// by mistake (a log, a disk image behind a link) must not hold the start up or fill the memory; a
// real one is smaller: a line for every setting (identifiers up to 14638), each as long as the
// reader takes at a time (127 characters and the line feed), comes to under 1.8 MiB.
inline constexpr std::size_t kMaxGuiOverrideFileBytes = std::size_t{2} << 20;

// Applies the file (opened by its name, so from the current directory) to the tree; returns the
// number of lines applied to an item. The file is read as the settings files are: a folder, a
// pipe, a device or a file larger than kMaxGuiOverrideFileBytes is not read (nothing waits on
// it). A pipe, a device or a file too large is a mistake, and refused (when given) then says why
// ("is a named pipe or a device"); a missing, unreadable or folder path is no override file and
// no error, and refused is empty.
int readGuiOverrideFile(SettingsTree& tree, const std::string& path = kGuiOverrideFileName,
                        std::string* refused = nullptr);

#pragma once

#include <string>

class SettingsTree;

// The GUI override file: per line a setting identifier as a leading decimal number and the words
// "hide" and "block" anywhere in the line (plain, case-sensitive substrings). "hide" hides the
// item's controls, "block" makes its value unchangeable, an identifier alone restores both.
// Lines are read 127 characters at a time (a longer line is read in pieces, each a line of its
// own); a line without a leading number of 1 or more, or naming no item, is skipped. There is no
// comment syntax. A missing file changes nothing and is no error.
inline constexpr const char* kGuiOverrideFileName = ".kp.gui_override";

// Applies the file (opened by its name, so from the current directory) to the tree; returns the
// number of lines applied to an item.
int readGuiOverrideFile(SettingsTree& tree, const std::string& path = kGuiOverrideFileName);

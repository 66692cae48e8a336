#pragma once

#include <cstddef>

// The screen descriptions built into the program (generated from gui/toolkit/screens/ at build
// time): the bytes of each file and their number.
extern const char kRurezScreenDescription[];
extern const std::size_t kRurezScreenDescriptionSize;

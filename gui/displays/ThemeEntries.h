#pragma once

#include <cstdint>

class ColourTheme;

// The colour-table entries of the theme that the meters and plots draw with, by entry number
// (the table starts at entry 116).
namespace ThemeEntry {
constexpr int kGridMinor = 116;
constexpr int kGridMajor = 117;
constexpr int kBackground = 119;
constexpr int kMeterMarker = 125;
constexpr int kMeterBar = 126;
constexpr int kMeterPeak = 127;
constexpr int kMeterStrip = 128;
constexpr int kReadoutAlarm = 129;
constexpr int kLoadLow = 132;
constexpr int kLoadMedium = 133;
constexpr int kLoadHigh = 134;
constexpr int kMeterClip = 138;
constexpr int kMeterAlert = 142;
} // namespace ThemeEntry

// The colour of entry 116 .. 143 of the theme; 0 for other entries or without a theme.
uint32_t themeColour(const ColourTheme* theme, int entry);

#pragma once

#include <cstdint>

// Whether a plot background is bright: the relative luminance of its sRGB-decoded red, green
// and blue (0.2126 R + 0.7152 G + 0.0722 B) exceeds 0.179. The BS.412 and multiband displays pick
// darker contrast colours on a bright background and lighter ones on a dark one. A grey of 0x75
// is dark, one of 0x76 bright.
bool isBrightBackground(uint32_t colour);

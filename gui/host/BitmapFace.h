#pragma once

#include <cstdint>

// The window's last-resort face: a drawing of every printable ASCII character in 5 x 7 pixels
// (two more rows below the baseline for descenders), enlarged by whole pixels. A font face uses
// it only when FreeType can open no font file at all, so that the window's notices (which say
// that the fonts are missing) are still legible; other characters draw as '?'.
class BitmapFace {
public:
    static constexpr int32_t kColumns = 5;
    static constexpr int32_t kRows = 9;
    // Rows above the baseline (the capital height) and below it.
    static constexpr int32_t kAscent = 7;
    static constexpr int32_t kDescent = 2;
    // The pen advance in cells: the five columns and one of space.
    static constexpr int32_t kAdvance = 6;

    // The whole-pixel enlargement for a character size in pixels: about the size over the cell
    // height, at least 1.
    static int32_t scaleFor(float pixels);
    // Whether the face draws the code point itself (printable ASCII, U+0020..U+007E).
    static bool has(int32_t codePoint);
    // The kRows rows of a code point, top first; bit 4 is the leftmost column.
    static const uint8_t* rows(int32_t codePoint);
};

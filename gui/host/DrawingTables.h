#pragma once

#include <cstdint>

// The window's look-up tables for the display renderers: a decibel level curve, six colour
// ramps indexed by an 8-bit intensity and a sub-pixel dot kernel. Owned by the window's
// ImageSurface; shared by every renderer of the window, which use it only while the widget tree
// draws. The wave display rewrites paletteA, paletteAFade, paletteBFade and paletteAComplement
// when it draws.
struct alignas(64) DrawingTables {
    // 10 log10(max((i/128)^2, 1e-8)) / 45 for i = 0..129 (two past 128 so readers interpolate).
    alignas(64) float amplitudeLevels[130];
    alignas(64) uint32_t paletteA[256];
    alignas(64) uint32_t paletteB[256];
    alignas(64) uint32_t rampColours[256];
    alignas(64) uint32_t paletteAFade[256];
    alignas(64) uint32_t paletteBFade[256];
    alignas(64) uint32_t paletteAComplement[256];
    // Cell (x, y) of the dot at sub-pixel offset (x/8, y/8): brightness of its top-left,
    // top-right, bottom-left and bottom-right pixels; cells stored row by row.
    alignas(64) uint8_t dotWeights[8][8][4];

    // Fills every table. Cannot fail.
    void init();
};

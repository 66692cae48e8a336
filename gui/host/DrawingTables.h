#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ProcessorBuild.h"

// One entry of the renderers' span arrays: the lowest and the highest value (or row) that one
// quarter of a pixel column reaches. Empty: low 1e7, high -1e7.
struct SpanEntry {
    float low;
    float high;
};

// The window's look-up tables for the display renderers, one block of kBlockBytes: the
// descriptor of three scratch span arrays that the surface grows on demand
// (ImageSurface::reserveSpans), a decibel level curve, the room of the further colour tables of
// other displays, six colour ramps indexed by an 8-bit intensity and a sub-pixel dot kernel, which
// closes the block. Owned by the window's ImageSurface; shared by every renderer of the window,
// which use it only while the widget tree draws.
//
// The wave display rewrites paletteA, paletteAFade, paletteBFade and paletteAComplement from the
// theme whenever it draws, and the other renderers of the window read them as it left them: the
// scope's colouring is what these four tables are for, and a composite-signal display drawn in
// the same window after a wave scope shows the scope's ramps.
struct alignas(64) DrawingTables {
    // The block the window's surface allocates for the tables: 114,560 bytes, the whole record.
    // Its size is also the one a failed allocation reports.
    static constexpr size_t kBlockBytes = 114560;
    // The six ramps of 256 colours and the 256 bytes of the dot kernel at the block's end.
    static constexpr size_t kClosingTablesBytes = 6 * 256 * sizeof(uint32_t) + 8 * 8 * 4;
    // The room between the level curve (130 floats from byte 64) and the ramps.
    static constexpr size_t kFurtherTablesBytes = kBlockBytes - kClosingTablesBytes - (64 + 130 * sizeof(float));

    // Capacity of each span array in entries; the arrays (null until the first growth) belong
    // to the surface, which frees them.
    int32_t spanCapacity;
    SpanEntry* spansA;
    SpanEntry* spansB;
    SpanEntry* spansC;
    // 10 log10(max((i/128)^2, 1e-8)) / 45 for i = 0..129 (two past 128 so readers interpolate).
    alignas(64) float amplitudeLevels[130];
    // The further colour tables of other displays: no display of this program reads them, so
    // the room stays zero-filled. It runs up to the ramps, which take the block's last
    // kClosingTablesBytes.
    uint8_t furtherTables[kFurtherTablesBytes];
    alignas(64) uint32_t paletteA[256];
    alignas(64) uint32_t paletteB[256];
    alignas(64) uint32_t rampColours[256];
    alignas(64) uint32_t paletteAFade[256];
    alignas(64) uint32_t paletteBFade[256];
    alignas(64) uint32_t paletteAComplement[256];
    // Cell (x, y) of the dot at sub-pixel offset (x/8, y/8): brightness of its top-left,
    // top-right, bottom-left and bottom-right pixels; cells stored row by row.
    alignas(64) uint8_t dotWeights[8][8][4];

    // Fills every table by the build this processor takes (ProcessorBuild::current()); the span
    // descriptor becomes empty (it owns nothing yet). Cannot fail. GUI thread (the window's
    // surface runs it as it is built).
    void init();
    // The same fill by the given build: Baseline on every processor, Wide only where
    // ProcessorBuild::wideRuns(). Both give the same tables.
    void initAs(ProcessorBuild::Build build);

};

static_assert(sizeof(DrawingTables) == DrawingTables::kBlockBytes);
static_assert(DrawingTables::kBlockBytes % 64 == 0);
static_assert(offsetof(DrawingTables, furtherTables)
              == offsetof(DrawingTables, amplitudeLevels) + sizeof(DrawingTables::amplitudeLevels));
static_assert(offsetof(DrawingTables, paletteA)
              == DrawingTables::kBlockBytes - DrawingTables::kClosingTablesBytes);

#pragma once

#include <cstdint>

class ImageSurface;
struct SpanEntry;

// The working values of one render call of the waveform scope, local to the call and passed to
// every step of the frame. The scope layer fills the inputs (the sizes, the bitmaps, the sample
// and gate arrays, the counts and flags, the margin argument, the colours, the canvas and the draw
// context); the render call's prologue derives the scales from them and the dense set-up the rest.
// The bitmaps hold at least (width + 5) x (height + 1) bytes; bitmapB and gate are used only with
// secondChannel.
struct ScopeFrame {
    int32_t width = 0;
    int32_t height = 0;
    // Bytes per bitmap row: width + 5. Prologue.
    int32_t stride = 0;
    // height - 1. Dense set-up (every frame).
    int32_t lastRow = 0;
    uint8_t* bitmapA = nullptr;
    uint8_t* bitmapB = nullptr;
    // sampleCount samples, oldest first; entries below startSample - 1 are those of
    // earlier frames.
    const float* samples = nullptr;
    // One gate value per 2^gateShift samples; a sample is gated when its value is not 0.
    const float* gate = nullptr;
    // The gated second bitmap is drawn: the item keeps one and the source asks for it.
    bool secondChannel = false;
    // Taken modulo 32 by the dense set-up.
    int32_t gateShift = 0;
    int32_t sampleCount = 0;
    // The first sample drawn anew (0: a full redraw); the scroll stage sets it to 0 when the
    // plot keeps no column (it has none) or cannot scroll.
    int32_t startSample = 0;
    bool shortWindow = false;
    // width / max(sampleCount, 1). Prologue.
    float pixelsPerSample = 0.0f;
    // The scroll edge, min(trunc(startSample x pixelsPerSample + 0.5) + 4, width): the scroll
    // keeps columns 0 .. scrollEdge - 5 and clears scrollEdge - 4 .. width - 1. Prologue.
    int32_t scrollEdge = 0;
    // Rows kept free above and below the trace: trunc(margin argument + 0.5), -2^31 for an
    // argument whose rounding lies outside the 32-bit range or is not a number. Prologue.
    int32_t margin = 0;
    // Rows per unit of sample value: (height - 2 x margin - 1) / 65536. Prologue.
    float rowScale = 0.0f;
    // The row of the value 0 (a whole number). Dense set-up (every frame).
    float centreRow = 0.0f;
    // The trace's start point, at the sample before startSample (sample 0 for a start of 0 or
    // 1). Dense set-up (every frame); only the trace reads it.
    float anchorX = 0.0f;
    float anchorRow = 0.0f;
    // The columns the dense pass redraws, firstColumn .. endColumn - 1. Dense set-up (dense only).
    int32_t firstColumn = 0;
    int32_t endColumn = 0;
    // Samples per quarter of a pixel column in the dense pass (above 1 there). Dense set-up
    // (dense only).
    float samplesPerQuarter = 0.0f;
    // The dense pass's span arrays, each at the entry of the first quarter of the first column
    // drawn anew (4 x firstColumn), set in every dense frame; the gated two are written only with
    // secondChannel. A quarter's entries are counted from here.
    SpanEntry* spansA = nullptr;
    SpanEntry* spansB = nullptr;
    SpanEntry* spansC = nullptr;

    // Rows kept free above and below the trace, as the layer asks: height / 8 or height / 25.
    float marginArgument = 0.0f;
    // height - 2 x margin in 32-bit arithmetic (it wraps): the rows the trace spans. Prologue.
    int32_t usableHeight = 0;
    uint32_t background = 0xFF000000u;
    uint32_t traceColour = 0xFF00D2FFu;
    // width x height colour words.
    uint32_t* canvas = nullptr;
    // The draw context: its span arrays take the envelope; of its drawing tables the kernel
    // is read and four colour tables are rewritten.
    ImageSurface* scratch = nullptr;
};

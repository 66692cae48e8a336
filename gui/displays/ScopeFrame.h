#pragma once

#include <cstdint>

class ImageSurface;
struct SpanEntry;

// Everything one render call of the waveform scope works on, filled by the scope layer and
// passed to every step of the frame. The bitmaps hold at least (width + 5) x (height + 1) bytes;
// bitmapB and gates are used only with secondChannel.
struct ScopeFrame {
    int32_t width = 0;
    int32_t height = 0;
    uint8_t* bitmapA = nullptr;
    uint8_t* bitmapB = nullptr;
    // sampleCount samples, oldest first; entries below startSample - 1 are those of
    // earlier frames.
    const float* samples = nullptr;
    // One gate value per 2^gateShift samples; a sample is gated when its value is not 0.
    const float* gates = nullptr;
    int32_t sampleCount = 0;
    // Taken modulo 32 by the frame.
    int32_t gateShift = 0;
    bool secondChannel = false;
    bool shortWindow = false;
    // The first sample drawn anew (0: a full redraw); the scroll stage sets it to 0 when the
    // plot keeps no column (it has none) or cannot scroll.
    int32_t startSample = 0;
    // Rows kept free above and below the trace: height / 8 or height / 25.
    float marginArgument = 0.0f;
    uint32_t background = 0xFF000000u;
    uint32_t traceColour = 0xFF00D2FFu;
    // width x height colour words.
    uint32_t* canvas = nullptr;
    // Samples per quarter of a pixel column in the dense pass (above 1 there), set when the
    // pass reserves its span arrays.
    float samplesPerQuarter = 0.0f;
    // The dense pass's span arrays, each at the entry of the first quarter of the first column
    // drawn anew (4 x that column), set with samplesPerQuarter in every dense frame; the gated
    // two are written only with secondChannel. A quarter's entries are counted from here.
    SpanEntry* spansA = nullptr;
    SpanEntry* spansB = nullptr;
    SpanEntry* spansC = nullptr;
    // The draw context: its span arrays take the envelope; of its drawing tables the kernel
    // is read and four colour tables are rewritten.
    ImageSurface* scratch = nullptr;
};

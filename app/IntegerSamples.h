#pragma once

#include <cstdint>

// The integer sample formats of audio devices, against the processing's floats, which carry the
// 16-bit range (full scale 32768.0): 8-bit samples unsigned with 128 for zero, one byte each, a
// step of 256; 16-bit samples signed, two bytes in the machine's order, a step of 1; 24-bit
// samples signed, three bytes each, lowest first, a step of 1/256. Interleaved as the floats are.
// The per-block step does not take them: it works every block as 32-bit floats, the samples of
// every stream of this program.
//
// Threads: any; the conversions touch only their arguments and allocate nothing.
class IntegerSamples {
public:
    // Whether width (bits) is one of the integer formats: 8, 16 or 24.
    static bool carries(int32_t width) { return width == 8 || width == 16 || width == 24; }
    // Bytes of one sample of width bits (8, 16, 24 or 32); 0 for any other width.
    static int32_t bytesPerSample(int32_t width);

    // count samples of width bits from in as floats into out.
    static void toFloats(const void* in, int32_t width, float* out, int64_t count);
    // count floats from in, each multiplied by scale, as samples of width bits into out: rounded to
    // the nearest whole step and limited to the format's range; a product that is not a number
    // becomes the format's zero.
    static void fromFloats(const float* in, float scale, int32_t width, void* out, int64_t count);
};

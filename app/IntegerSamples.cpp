#include "app/IntegerSamples.h"

#include <cmath>
#include <cstring>

namespace {

// value in steps of the format, rounded to the nearest and limited to lowest .. highest; NaN
// gives 0 (the comparisons fail for it).
int32_t toSteps(float value, float steps, int32_t lowest, int32_t highest)
{
    const float x = value * steps;
    if (x >= static_cast<float>(highest))
        return highest;
    if (x <= static_cast<float>(lowest))
        return lowest;
    if (std::isnan(x))
        return 0;
    return static_cast<int32_t>(std::lround(x));
}

} // namespace

int32_t IntegerSamples::bytesPerSample(int32_t width)
{
    switch (width) {
    case 8: return 1;
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
    }
}

void IntegerSamples::toFloats(const void* in, int32_t width, float* out, int64_t count)
{
    const auto* bytes = static_cast<const uint8_t*>(in);
    for (int64_t i = 0; i < count; ++i) {
        switch (width) {
        case 8:
            out[i] = static_cast<float>(static_cast<int32_t>(bytes[i]) - 128) * 256.0f;
            break;
        case 16: {
            int16_t s;
            std::memcpy(&s, bytes + 2 * i, sizeof(s));
            out[i] = static_cast<float>(s);
            break;
        }
        case 24: {
            const uint8_t* b = bytes + 3 * i;
            // The third byte carries the sign: shifted to the top and back, it extends it.
            const auto raw = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8)
                             | (static_cast<uint32_t>(b[2]) << 16);
            const int32_t s = static_cast<int32_t>(raw << 8) >> 8;
            out[i] = static_cast<float>(s) * (1.0f / 256.0f);
            break;
        }
        default:
            out[i] = 0.0f;
            break;
        }
    }
}

void IntegerSamples::fromFloats(const float* in, float scale, int32_t width, void* out, int64_t count)
{
    auto* bytes = static_cast<uint8_t*>(out);
    for (int64_t i = 0; i < count; ++i) {
        const float x = in[i] * scale;
        switch (width) {
        case 8:
            bytes[i] = static_cast<uint8_t>(toSteps(x, 1.0f / 256.0f, -128, 127) + 128);
            break;
        case 16: {
            const auto s = static_cast<int16_t>(toSteps(x, 1.0f, -32768, 32767));
            std::memcpy(bytes + 2 * i, &s, sizeof(s));
            break;
        }
        case 24: {
            const auto s = static_cast<uint32_t>(toSteps(x, 256.0f, -8388608, 8388607));
            uint8_t* b = bytes + 3 * i;
            b[0] = static_cast<uint8_t>(s);
            b[1] = static_cast<uint8_t>(s >> 8);
            b[2] = static_cast<uint8_t>(s >> 16);
            break;
        }
        default:
            break;
        }
    }
}

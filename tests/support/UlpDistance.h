#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

// The number of representable floats between a and b: 0 for equal values (+0 and -0 included),
// 1 for neighbours, across zero and binade edges alike. For accuracy checks of vectorised maths.
inline int64_t ulpDistance(float a, float b)
{
    const auto ordered = [](float v) {
        int32_t i;
        std::memcpy(&i, &v, sizeof i);
        return i < 0 ? static_cast<int64_t>(INT32_MIN) - i : static_cast<int64_t>(i);
    };
    return static_cast<int64_t>(std::llabs(ordered(a) - ordered(b)));
}

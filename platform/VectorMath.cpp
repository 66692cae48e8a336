#include "platform/VectorMath.h"

#include <cmath>

void VectorMath::sin(const float* src, float* dst, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = std::sin(src[i]);
}

void VectorMath::cos(const float* src, float* dst, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = std::cos(src[i]);
}

#include "engine/instance/DenormalNoise.h"

#include "platform/CrtRandom.h"

void init_denormal_noise(float (&table)[kDenormalNoiseEntries])
{
    crt_srand(0);
    for (int i = 0; i < kDenormalNoiseEntries - 1; ++i)
        table[i] = static_cast<float>(crt_rand()) * 3.0517577e-14f;
    table[kDenormalNoiseEntries - 1] = 0.0f;
}

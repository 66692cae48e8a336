#include "engine/instance/DenormalNoise.h"

#include "platform/CrtRandom.h"

void init_denormal_noise(DenormalNoise& noise)
{
    crt_srand(0);
    for (int i = 0; i < DenormalNoise::kValues; ++i)
        noise.values[i] = static_cast<float>(crt_rand() & 0x7FFF) * 3.0517577e-14f;
    noise.values[DenormalNoise::kValues] = 0.0f;
    noise.position = 0;
}

#include "engine/instance/DenormalNoise.h"

#include "platform/CrtRandom.h"

void init_denormal_noise(DenormalNoise& noise)
{
    crt_srand(0);
    for (float& v : noise.values)
        v = static_cast<float>(crt_rand() & 0x7FFF) * 3.0517577e-14f;
    noise.position = 0;
}

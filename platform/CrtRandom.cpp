#include "platform/CrtRandom.h"

static thread_local CrtRandom threadGenerator;

void crt_srand(uint32_t seed)
{
    threadGenerator.seed(seed);
}

int crt_rand()
{
    return threadGenerator.next();
}

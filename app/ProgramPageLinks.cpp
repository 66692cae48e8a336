#include "app/ProgramPageLinks.h"

#include "dsp/chain/SimdKernelFlags.h"

void ProgramPageLinks::openWebPage(const std::string& which)
{
    if (webPageOpener_)
        webPageOpener_(which);
}

void ProgramPageLinks::updateSimdKernelFlags(bool sse2Allowed, bool avx2Allowed)
{
    update_simd_kernel_flags(avx2Allowed, sse2Allowed);
}

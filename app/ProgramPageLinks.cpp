#include "app/ProgramPageLinks.h"

#include "app/Model.h"
#include "dsp/chain/SimdKernelFlags.h"

#include <cstdio>

void ProgramPageLinks::updateSimdKernelFlags(bool sse2Allowed, bool avx2Allowed)
{
    update_simd_kernel_flags(avx2Allowed, sse2Allowed);
}

void ProgramPageLinks::requestPresetImport()
{
    if (Model* model = model_.load())
        model->requestPresetImport();
}

void ProgramPageLinks::requestPresetExport()
{
    if (Model* model = model_.load())
        model->requestPresetExport();
}

void ProgramPageLinks::requestPresetFileExport()
{
    if (Model* model = model_.load())
        model->requestPresetFileExport();
}

void ProgramPageLinks::clearRecentPresets()
{
    if (Model* model = model_.load())
        model->clearRecentPresets();
}

void ProgramPageLinks::openWebPage(const std::string& which)
{
    // Only the home page has an address (the one the user configured); the help and download
    // pages have none in this program.
    if (which == "home")
        homePageRequested_.store(true);
    else
        std::fprintf(stderr, "No address is known for the %s page.\n", which.c_str());
}

#include "platform/ProcessorBuild.h"

namespace {

ProcessorBuild::Build detectProcessorBuild()
{
#if defined(__x86_64__) || defined(__i386__)
    // The run time's feature word counts AVX2 and FMA only where the system saves the wide
    // registers. It is read here by a static initialiser, before the run time's own start-up may
    // have filled it in, so it is filled in first.
    __builtin_cpu_init();
    return ProcessorBuild::buildFor(__builtin_cpu_supports("avx2") != 0, __builtin_cpu_supports("fma") != 0);
#else
    return ProcessorBuild::Build::Baseline;
#endif
}

} // namespace

ProcessorBuild::Build ProcessorBuild::buildFor(bool avx2, bool fma)
{
    return avx2 && fma ? Build::Wide : Build::Baseline;
}

ProcessorBuild::Build ProcessorBuild::current()
{
    // Made on the first call (at the latest by the static initialiser below, before main), so a
    // static initialiser elsewhere that asks first gets the processor's build too; later calls
    // read the value.
    static const Build build = detectProcessorBuild();
    return build;
}

namespace {
// The choice is made as the program starts, never first on an audio thread.
[[maybe_unused]] const ProcessorBuild::Build kProcessorBuildChosenAtStart = ProcessorBuild::current();
} // namespace

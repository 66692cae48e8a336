#include "engine/instance/CpuPresetDefaults.h"

namespace {

bool offered(const CpuPreset (&presets)[kCpuPresetCount], int index)
{
    return presets[index].available;
}

// Preset 8 is named "12 cores latency" but lays out six cores; the texts are kept as given.
constexpr CpuPresetTexts kTexts[kCpuPresetCount] = {
    {"", "", ""},
    {"1 processing core", "1", "1 Core - single thread (no optimization)"},
    {"1 Hyperthreaded processing core, optimized for latency", "1 SMT", "1 Physical core - 2 threads"},
    {"2 Hyperthreaded processing cores, optimized for latency", "2 SMT", "2 Cores - 4 threads"},
    {"3 Hyperthreaded processing cores, optimized for latency", "3 SMT", "3 Cores - 6 threads"},
    {"4 Hyperthreaded processing cores, optimized for latency", "4 SMT", "4 Cores - 8 threads"},
    {"2 Processing cores, optimized for latency", "2", "2 Cores - 2 threads"},
    {"4 Processing cores, optimized for latency", "4", "4 Cores - 4 threads"},
    {"6 Processing cores, optimized for latency", "6", "6 Cores - 6 threads"},
    {"1 Hyperthreaded processing core, optimized for throughput", "1 SMT", "1 Physical core - 2 threads"},
    {"2 Processing cores, optimized for throughput", "2", "2 Cores - 2 threads"},
    {"3 processing cores, optimized for throughput", "3", "3 Cores - 3 threads"},
    {"4 processing cores, optimized for throughput", "4", "4 Cores - 4 threads"},
    {"5 processing cores, optimized for throughput", "5", "5 Cores - 5 threads"},
    {"6 processing cores, optimized for throughput", "6", "6 Cores - 6 threads"},
    {"7 processing cores, optimized for throughput", "7", "7 Cores - 7 threads"},
};

} // namespace

int32_t default_cpu_preset_latency(const CpuPreset (&presets)[kCpuPresetCount])
{
    for (int index : {3, 7, 6, 2}) {
        if (offered(presets, index))
            return index;
    }
    return 1;
}

int32_t default_cpu_preset_throughput(const CpuPreset (&presets)[kCpuPresetCount])
{
    if (offered(presets, 9))
        return 9;
    if (offered(presets, 10))
        return 10;
    return 1;
}

const CpuPresetTexts* cpuPresetTexts(int index)
{
    if (index < 0 || index >= kCpuPresetCount)
        return nullptr;
    return &kTexts[index];
}

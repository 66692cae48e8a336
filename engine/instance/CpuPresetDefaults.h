#pragma once

#include "platform/CpuInfo.h"

#include <cstdint>

// The CPU presets the two preset settings fall back to when they hold no preset (-9999) or one
// the processor does not offer: for latency the first offered of 3, 7, 6 and 2, else 1; for
// throughput 9, else 10, else 1.
int32_t default_cpu_preset_latency(const CpuPreset (&presets)[kCpuPresetCount]);
int32_t default_cpu_preset_throughput(const CpuPreset (&presets)[kCpuPresetCount]);

// The texts of a preset besides its option label: its description, short name and layout
// (empty for preset 0, "User defined"); null outside 0..15.
struct CpuPresetTexts {
    const char* description;
    const char* shortName;
    const char* layout;
};
const CpuPresetTexts* cpuPresetTexts(int index);

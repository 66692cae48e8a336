#pragma once

#include "platform/CpuInfo.h"
#include "params/OptionEntry.h"

#include <array>
#include <cstdint>
#include <vector>

class PageEnvironment;
class ScratchTextRing;
class SettingsTree;

// The CPU-core presets of the CPU and latency page: the option lists built from the machine's
// preset table, the processor choice list of the affinity items, the preset that a preference
// resolves to, and the application of a preset to the thread count and the thread placements.
namespace CpuPresets {

// Suffix of the description of a preset that uses every core or hardware thread.
inline constexpr const char* kSharedSuffix = " (shared with I/O)";
// Processor choices of the affinity lists besides the processor numbers.
inline constexpr int32_t kAnyProcessor = 1022;
inline constexpr int32_t kUseMask = 1023;
// Most processor numbers the choice list offers.
inline constexpr int32_t kMaxListedProcessors = 32;

// One preset list as an enumerated item shows it: a record for every kind, of which the first
// count are in use; the others stay empty records.
struct PresetList {
    std::array<OptionEntry, kCpuPresetCount> entries{};
    int32_t count = 0;
};

// The three preset lists in kind order, each with the available kinds only: all presets (kinds
// 0 .. 15), latency presets (1 .. 8) and throughput presets (1 and 9 .. 15). Each list starts
// again from empty records.
void buildCpuPresetOptions(const CpuPresetInfo (&table)[kCpuPresetCount], PresetList& all, PresetList& latency,
                           PresetList& throughput);

// The processor choice list: room for "Any", 32 processor numbers and "Use mask", of which the
// first count are in use; the others stay empty records.
inline constexpr int32_t kCoreOptionSlots = kMaxListedProcessors + 2;
struct CoreOptionList {
    std::array<OptionEntry, kCoreOptionSlots> entries{};
    int32_t count = 0;
};

// Appends, from a count of 0, "Any", the logical processors 0 .. min(count, 32) - 1 by number
// (each formatted in the ring's next text and copied) and "Use mask".
void buildCoreOptions(int32_t logicalCount, CoreOptionList& list, ScratchTextRing& ring);

// The default kinds of the two preferences: throughput 9, else 10, else 1; latency the first
// available of 3, 7, 6 and 2, else 1. The table is the caller's: the machine's survey in the
// program, a made-up machine's where a page environment or an instance is built for one.
int32_t default_cpu_preset_throughput(const CpuPresetInfo (&table)[kCpuPresetCount]);
int32_t default_cpu_preset_latency(const CpuPresetInfo (&table)[kCpuPresetCount]);

// Logical processors by physical core for the machine's layout (smtLayout 2: siblings side by
// side; 3: siblings in the upper half): the one a core's first thread runs on, the one its
// second thread runs on, and the sibling of processor 0. On the hyper-threaded layouts the two
// roles of core 0 are swapped, so processor 0 stays for what runs beside the processing.
int32_t siblingOfCpu0(const ProcessorInfo& info);
int32_t firstLogicalOfCore(const ProcessorInfo& info, int32_t core);
int32_t secondLogicalOfCore(const ProcessorInfo& info, int32_t core);

// The processors a preset kind (1 .. 15) places its threads on: thread count, main processors
// and, for kinds 2 .. 8, the second threads' processors.
struct Placement {
    int32_t threads = 0;
    bool secondThreads = false;
    int32_t main[7] = {};
    int32_t second[7] = {};
};
Placement placementOf(const ProcessorInfo& info, int32_t kind);

// The kind the throughput (latency) preference uses: the item's kind when the machine offers
// it, else the default kind, which the item and the live value then take.
int32_t resolveThroughputPreset(SettingsTree& tree, PageEnvironment& env);
int32_t resolveLatencyPreset(SettingsTree& tree, PageEnvironment& env);

// Applies the CPU preference: the preset kind, thread count, subthread flag and the processors
// of the input, recombination, GUI and processing threads, into the live values and the page's
// items; the forced switches go to their preset states. Manual and unknown preferences leave
// everything as the user set it.
void applyCpuPreset(SettingsTree& tree, PageEnvironment& env);

// An older configuration's CPU preset item turned into the preference and its core count.
void applyCpuPresetPreference(SettingsTree& tree, PageEnvironment& env);

} // namespace CpuPresets

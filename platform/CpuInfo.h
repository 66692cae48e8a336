#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

// One processing layout that the CPU & latency page offers for the two CPU preset settings.
struct CpuPresetInfo {
    bool available = false;      // offered, and a stored setting naming it is accepted
    // The count the table gives the layout: its core count for the hyperthreaded latency layouts
    // (entries 2 to 5), its thread count for the others (entry 9: 2 threads of one core); -1 for
    // "User defined".
    int32_t layoutSize = 0;
    bool latencyLayout = false;  // optimised for latency
    bool hyperthreaded = false;  // uses both threads of a core
    bool sharedWithIo = false;   // uses every core or logical processor, so shares them with I/O
};

constexpr int kCpuPresetCount = 16;

// What start-up detection finds about the processor, by the names the readers use.
struct ProcessorInfo {
    bool cpuHasSse2 = false;
    bool cpuCanUseAvx2 = false;          // AVX2, with the operating system saving the AVX state
    int32_t physicalCoreCount = -1;      // -1: not determined
    int32_t logicalProcessorCount = -1;  // -1: not determined
    // From the topology only: 0 not determined (no topology, the counts then from
    // NUMBER_OF_PROCESSORS or unknown) or irregular; 1 no SMT (the logical count not above the core
    // count); 2 two threads per core, each core's processor numbers adjacent; 3 two threads per
    // core, no core's numbers adjacent.
    int32_t smtLayout = 0;
    CpuPresetInfo cpuPresetTable[kCpuPresetCount] = {};
};

// The processor identification registers detection reads.
struct CpuidSnapshot {
    uint32_t maxLeaf = 0;   // leaf 0 EAX
    uint32_t leaf1Ecx = 0;
    uint32_t leaf1Edx = 0;
    uint32_t leaf7Ebx = 0;  // leaf 7 sub-leaf 0, when maxLeaf >= 7
    uint64_t xcr0 = 0;      // XGETBV(0), read only when the system enabled XSAVE (OSXSAVE)
};

// Reads the running processor's registers.
CpuidSnapshot readCpuid();

// SSE2 (leaf 1 EDX bit 26) and usable AVX2 (leaf 7 EBX bit 5, leaf 1 ECX bits 27 and 28, XCR0
// bits 1 and 2) from the registers.
void cpuFeaturesFrom(const CpuidSnapshot& cpuid, ProcessorInfo& info);

// The core layout of the machine as the system's topology folder describes it.
struct CpuTopology {
    int32_t coreCount = 0;
    int32_t logicalCount = 0;
    int32_t coresWithAdjacentSiblings = 0;  // cores holding two processors numbered n and n + 1
};

// Reads `<root>/cpu<N>/topology` (the sibling list of each online processor); one core per
// distinct sibling list. False when the folder names no processor.
bool readCpuTopology(const std::string& root, CpuTopology& topology);

// The SMT layout code of a topology (see ProcessorInfo::smtLayout).
int32_t smtLayoutOf(const CpuTopology& topology);

// Fills all sixteen presets from the core and logical processor counts (signed: -1 counts).
void fillCpuPresetTable(int32_t cores, int32_t logical, CpuPresetInfo (&table)[kCpuPresetCount]);

// Where detection looks; tests replace each source.
struct ProcessorDetectionSources {
    std::string topologyRoot = "/sys/devices/system/cpu";
    // The environment lookup for the "NUMBER_OF_PROCESSORS" fallback.
    std::function<const char*(const char*)> getEnv = [](const char* name) -> const char* {
        return std::getenv(name);
    };
    // The registers; none: read the running processor.
    std::optional<CpuidSnapshot> cpuid;
};

// Detects from the given sources: features, counts (the topology folder, else the variable
// NUMBER_OF_PROCESSORS for both counts, else -1), SMT layout and the preset table.
ProcessorInfo detectProcessorInfo(const ProcessorDetectionSources& sources);

// Detects the running machine into processorInfo(): the detection half of detectProcessor
// (dsp/chain/SimdKernelFlags.h), which then recomputes the kernel choice from it. Before any
// reader.
void fillProcessorInfo();

// The result of the last fillProcessorInfo(), kept in static storage; before it (from before main
// on) every count is -1 and no preset available.
const ProcessorInfo& processorInfo();

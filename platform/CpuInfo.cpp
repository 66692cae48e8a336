#include "platform/CpuInfo.h"

#include <cpuid.h>
#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

CpuidSnapshot readCpuid()
{
    CpuidSnapshot s;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx))
        return s;
    s.maxLeaf = eax;
    if (s.maxLeaf >= 1 && __get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        s.leaf1Ecx = ecx;
        s.leaf1Edx = edx;
    }
    if (s.maxLeaf >= 7 && __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
        s.leaf7Ebx = ebx;
    // XGETBV faults unless the system enabled XSAVE, which OSXSAVE reports.
    if (s.leaf1Ecx & (1u << 27)) {
        uint32_t lo = 0, hi = 0;
        __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
        s.xcr0 = (uint64_t{hi} << 32) | lo;
    }
    return s;
}

void cpuFeaturesFrom(const CpuidSnapshot& cpuid, ProcessorInfo& info)
{
    info.cpuHasSse2 = cpuid.maxLeaf > 0 && (cpuid.leaf1Edx & (1u << 26)) != 0;
    const bool avx2 = cpuid.maxLeaf >= 7 && (cpuid.leaf7Ebx & (1u << 5)) != 0;
    const bool osAvx = cpuid.maxLeaf > 0 && (cpuid.leaf1Ecx & (1u << 27)) && (cpuid.leaf1Ecx & (1u << 28)) &&
                       (cpuid.xcr0 & 0x6) == 0x6;
    info.cpuCanUseAvx2 = avx2 && osAvx;
}

namespace {
// Parses a kernel CPU list ("0-3,8,10-11") into processor numbers; empty on a malformed list.
std::set<int> parseCpuList(const std::string& text)
{
    std::set<int> cpus;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        while (!part.empty() && (part.back() == '\n' || part.back() == ' '))
            part.pop_back();
        if (part.empty())
            continue;
        char* end = nullptr;
        const long first = std::strtol(part.c_str(), &end, 10);
        long last = first;
        if (*end == '-')
            last = std::strtol(end + 1, &end, 10);
        if (*end != '\0' || first < 0 || last < first || last - first > 4096)
            return {};
        for (long cpu = first; cpu <= last; ++cpu)
            cpus.insert(static_cast<int>(cpu));
    }
    return cpus;
}

bool readFirstLine(const std::string& path, std::string& line)
{
    std::ifstream file(path);
    return file && std::getline(file, line);
}

// Processor folders are "cpu" followed by digits only (not "cpufreq", "cpuidle").
bool isProcessorFolder(const char* name)
{
    if (std::string(name).rfind("cpu", 0) != 0 || name[3] == '\0')
        return false;
    for (const char* p = name + 3; *p; ++p)
        if (*p < '0' || *p > '9')
            return false;
    return true;
}
}  // namespace

bool readCpuTopology(const std::string& root, CpuTopology& topology)
{
    topology = CpuTopology{};
    DIR* dir = opendir(root.c_str());
    if (dir == nullptr)
        return false;
    std::set<std::set<int>> cores;  // one sibling set per core
    while (const dirent* entry = readdir(dir)) {
        if (!isProcessorFolder(entry->d_name))
            continue;
        const std::string folder = root + "/" + entry->d_name;
        std::string line;
        if (readFirstLine(folder + "/online", line) && line == "0")
            continue;
        if (!readFirstLine(folder + "/topology/core_cpus_list", line) &&
            !readFirstLine(folder + "/topology/thread_siblings_list", line))
            continue;
        std::set<int> siblings = parseCpuList(line);
        if (!siblings.empty())
            cores.insert(std::move(siblings));
    }
    closedir(dir);
    for (const auto& siblings : cores) {
        ++topology.coreCount;
        topology.logicalCount += static_cast<int32_t>(siblings.size());
        for (int cpu : siblings)
            if (siblings.count(cpu + 1)) {
                ++topology.coresWithAdjacentSiblings;
                break;
            }
    }
    return topology.coreCount > 0;
}

int32_t smtLayoutOf(const CpuTopology& t)
{
    if (t.logicalCount <= t.coreCount)
        return 1;
    if (t.logicalCount == 2 * t.coreCount) {
        if (t.coresWithAdjacentSiblings == 0)
            return 3;
        if (t.coresWithAdjacentSiblings == t.coreCount)
            return 2;
    }
    return 0;
}

void fillCpuPresetTable(int32_t cores, int32_t logical, CpuPresetInfo (&table)[kCpuPresetCount])
{
    const bool twoPerCore = logical == 2 * cores;
    auto set = [&](int i, bool available, int32_t size, bool latency, bool ht, bool shared) {
        table[i] = CpuPresetInfo{available, size, latency, ht, shared};
    };
    set(0, true, -1, false, false, false);
    set(1, true, 1, false, false, logical == 1);
    for (int n = 1; n <= 4; ++n)  // entries 2..5: n cores with both threads
        set(1 + n, twoPerCore && cores >= n, n, true, true, logical == 2 * n);
    set(6, cores >= 2, 2, true, false, cores == 2);
    set(7, cores >= 4, 4, true, false, cores == 4);
    set(8, cores >= 6, 6, true, false, cores == 6);
    set(9, twoPerCore && cores >= 1, 2, false, false, logical == 2);
    for (int n = 2; n <= 7; ++n)  // entries 10..15: n cores for throughput
        set(8 + n, cores >= n, n, false, false, cores == n);
}

ProcessorInfo detectProcessorInfo(const ProcessorDetectionSources& sources)
{
    ProcessorInfo info;
    // A 64-bit build runs on a 64-bit system only: there is no bitness to detect or report.
    cpuFeaturesFrom(sources.cpuid ? *sources.cpuid : readCpuid(), info);

    CpuTopology topology;
    if (readCpuTopology(sources.topologyRoot, topology) && topology.logicalCount > 0) {
        info.physicalCoreCount = topology.coreCount;
        info.logicalProcessorCount = topology.logicalCount;
        info.smtLayout = smtLayoutOf(topology);
    }
    if (info.physicalCoreCount < 0 && sources.getEnv) {
        if (const char* value = sources.getEnv("NUMBER_OF_PROCESSORS")) {
            const int32_t count = static_cast<int32_t>(std::atoi(value));
            info.physicalCoreCount = count;
            info.logicalProcessorCount = count;
            // The variable gives one count and says nothing of how threads share cores: the
            // layout is decided in the topology branch above only, and the fallback leaves it as
            // detection starts it, undetermined (0), even though the two counts are equal here.
            // Its readers place threads on an undetermined layout as on one without second
            // threads.
        }
    }
    fillCpuPresetTable(info.physicalCoreCount, info.logicalProcessorCount, info.cpuPresetTable);
    return info;
}

namespace {
// In static storage and constant-initialised (every count -1, no preset available) before any
// code of the program runs, static initialisers of other files included; the start-up detection
// fills it before any instance or settings tree exists, and the readers read it without a lock.
constinit ProcessorInfo detectedInfo{};
}  // namespace

void fillProcessorInfo()
{
    detectedInfo = detectProcessorInfo(ProcessorDetectionSources{});
}

const ProcessorInfo& processorInfo()
{
    return detectedInfo;
}

#include "platform/CpuInfo.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// A fake topology folder: cpu<N>/topology/thread_siblings_list for each processor of each core.
class FakeTopology {
public:
    explicit FakeTopology(const std::vector<std::vector<int>>& cores)
    {
        char pattern[] = "/tmp/zr_cpu_topologyXXXXXX";
        root_ = mkdtemp(pattern);
        fs::create_directories(root_ + "/cpufreq");  // not a processor folder
        for (const auto& siblings : cores) {
            std::string list;
            for (int cpu : siblings)
                list += (list.empty() ? "" : ",") + std::to_string(cpu);
            for (int cpu : siblings)
                write("cpu" + std::to_string(cpu) + "/topology/thread_siblings_list", list + "\n");
        }
    }
    ~FakeTopology() { fs::remove_all(root_); }
    void write(const std::string& relative, const std::string& text)
    {
        const fs::path path = fs::path(root_) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    const std::string& root() const { return root_; }

private:
    std::string root_;
};

// Cores of two threads numbered n, n+1 (adjacent) or n, n+cores (apart); or of one thread.
std::vector<std::vector<int>> coresOf(int cores, int threadsPerCore, bool adjacent)
{
    std::vector<std::vector<int>> out;
    for (int c = 0; c < cores; ++c) {
        if (threadsPerCore == 1)
            out.push_back({c});
        else if (adjacent)
            out.push_back({2 * c, 2 * c + 1});
        else
            out.push_back({c, c + cores});
    }
    return out;
}

ProcessorDetectionSources sourcesFor(const std::string& root, const char* numberOfProcessors = nullptr)
{
    ProcessorDetectionSources sources;
    sources.topologyRoot = root;
    sources.getEnv = [numberOfProcessors](const char* name) -> const char* {
        return std::string(name) == "NUMBER_OF_PROCESSORS" ? numberOfProcessors : nullptr;
    };
    sources.cpuid = CpuidSnapshot{};
    return sources;
}

std::set<int> availableEntries(const ProcessorInfo& info)
{
    std::set<int> out;
    for (int i = 0; i < kCpuPresetCount; ++i)
        if (info.cpuPresetTable[i].available)
            out.insert(i);
    return out;
}

// The offered entries whose option label carries " (shared with I/O)".
std::set<int> sharedEntries(const ProcessorInfo& info)
{
    std::set<int> out;
    for (int i = 0; i < kCpuPresetCount; ++i)
        if (info.cpuPresetTable[i].available && info.cpuPresetTable[i].sharedWithIo)
            out.insert(i);
    return out;
}
}  // namespace

TEST(CpuDetection, TopologyCases)
{
    const struct {
        const char* what;
        std::vector<std::vector<int>> cores;
        int physical, logical, smt;
        std::set<int> available, shared;
    } cases[] = {
        {"4 cores, 8 threads, siblings 0/1, 2/3, ...", coresOf(4, 2, true), 4, 8, 2,
         {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12}, {5, 7, 12}},
        {"4 cores, 8 threads, siblings n/n+4", coresOf(4, 2, false), 4, 8, 3,
         {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12}, {5, 7, 12}},
        {"4 cores without hyper-threading", coresOf(4, 1, true), 4, 4, 1, {0, 1, 6, 7, 10, 11, 12}, {7, 12}},
        {"8 cores, 8 threads", coresOf(8, 1, true), 8, 8, 1, {0, 1, 6, 7, 8, 10, 11, 12, 13, 14, 15}, {}},
        {"6 cores, 10 threads: not twice", {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8}, {9}}, 6, 10, 0,
         {0, 1, 6, 7, 8, 10, 11, 12, 13, 14}, {8, 14}},
        {"a single core", {{0}}, 1, 1, 1, {0, 1}, {1}},
        {"2 cores, 4 threads, one adjacent pair only", {{0, 1}, {2, 5}}, 2, 4, 0, {0, 1, 2, 3, 6, 9, 10}, {3, 6, 10}},
    };
    for (const auto& c : cases) {
        FakeTopology topology(c.cores);
        const ProcessorInfo info = detectProcessorInfo(sourcesFor(topology.root(), "99"));
        EXPECT_EQ(info.physicalCoreCount, c.physical) << c.what;
        EXPECT_EQ(info.logicalProcessorCount, c.logical) << c.what;
        EXPECT_EQ(info.smtLayout, c.smt) << c.what;
        EXPECT_EQ(availableEntries(info), c.available) << c.what;
        EXPECT_EQ(sharedEntries(info), c.shared) << c.what;
    }
}

TEST(CpuDetection, FallbackToNumberOfProcessors)
{
    const struct {
        const char* root;
        const char* variable;
        int count;
        // The variable's one count decides no layout: only the topology does.
        int smt;
        std::set<int> available;
    } cases[] = {
        {"/nonexistent/zr_cpu", "4", 4, 0, {0, 1, 6, 7, 10, 11, 12}},
        {"/nonexistent/zr_cpu", nullptr, -1, 0, {0, 1}},
        {"/nonexistent/zr_cpu", "1", 1, 0, {0, 1}},
        {"/nonexistent/zr_cpu", "0", 0, 0, {0, 1}},
    };
    for (const auto& c : cases) {
        const ProcessorInfo info = detectProcessorInfo(sourcesFor(c.root, c.variable));
        EXPECT_EQ(info.physicalCoreCount, c.count);
        EXPECT_EQ(info.logicalProcessorCount, c.count);
        EXPECT_EQ(info.smtLayout, c.smt) << (c.variable ? c.variable : "unset");
        EXPECT_EQ(availableEntries(info), c.available) << (c.variable ? c.variable : "unset");
    }
}

TEST(CpuDetection, OfflineAndEmptyTopologyFallBack)
{
    FakeTopology topology({{0}, {1}});
    topology.write("cpu1/online", "0\n");
    const ProcessorInfo one = detectProcessorInfo(sourcesFor(topology.root()));
    EXPECT_EQ(one.physicalCoreCount, 1);  // the offline processor is not counted

    FakeTopology empty({});
    const ProcessorInfo none = detectProcessorInfo(sourcesFor(empty.root(), "2"));
    EXPECT_EQ(none.physicalCoreCount, 2);
}

TEST(CpuDetection, PresetRecordsOfAllEntries)
{
    CpuPresetInfo table[kCpuPresetCount];
    fillCpuPresetTable(4, 8, table);
    const struct {
        int entry;
        int32_t size;
        bool latency, hyperthreaded;
    } cases[] = {
        {0, -1, false, false}, {1, 1, false, false}, {2, 1, true, true},   {3, 2, true, true},
        {4, 3, true, true},    {5, 4, true, true},   {6, 2, true, false},  {7, 4, true, false},
        {8, 6, true, false},   {9, 2, false, false}, {10, 2, false, false}, {11, 3, false, false},
        {12, 4, false, false}, {13, 5, false, false}, {14, 6, false, false}, {15, 7, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(table[c.entry].layoutSize, c.size) << c.entry;
        EXPECT_EQ(table[c.entry].latencyLayout, c.latency) << c.entry;
        EXPECT_EQ(table[c.entry].hyperthreaded, c.hyperthreaded) << c.entry;
    }
}

TEST(CpuDetection, EveryFieldIsWrittenAlsoForUnavailableEntries)
{
    CpuPresetInfo table[kCpuPresetCount];
    fillCpuPresetTable(4, 8, table);
    fillCpuPresetTable(4, 4, table);  // the last detection alone counts
    EXPECT_FALSE(table[3].available);
    EXPECT_TRUE(table[3].sharedWithIo);  // logical = 4, offered or not
    EXPECT_FALSE(table[5].available);
    EXPECT_FALSE(table[5].sharedWithIo);
}

TEST(CpuDetection, FeaturesFromIdentificationRegisters)
{
    constexpr uint32_t sse2 = 1u << 26, avx2 = 1u << 5, osxsave = 1u << 27, avx = 1u << 28;
    const struct {
        const char* what;
        CpuidSnapshot regs;
        bool hasSse2, canUseAvx2;
    } cases[] = {
        {"nothing", {0, 0, 0, 0, 0}, false, false},
        {"leaf 0 only: bits are not read", {0, osxsave | avx, sse2, avx2, 6}, false, false},
        {"SSE2 only", {1, 0, sse2, 0, 0}, true, false},
        {"AVX2 with system support", {7, osxsave | avx, sse2, avx2, 0x7}, true, true},
        {"AVX2 but leaf 7 beyond the highest leaf", {6, osxsave | avx, sse2, avx2, 0x7}, true, false},
        {"AVX2 without OSXSAVE", {7, avx, sse2, avx2, 0x7}, true, false},
        {"AVX2 without the AVX bit", {7, osxsave, sse2, avx2, 0x7}, true, false},
        {"AVX2, system saves SSE state only", {7, osxsave | avx, sse2, avx2, 0x3}, true, false},
        {"AVX2, system saves AVX state only", {7, osxsave | avx, sse2, avx2, 0x5}, true, false},
    };
    for (const auto& c : cases) {
        ProcessorInfo info;
        cpuFeaturesFrom(c.regs, info);
        EXPECT_EQ(info.cpuHasSse2, c.hasSse2) << c.what;
        EXPECT_EQ(info.cpuCanUseAvx2, c.canUseAvx2) << c.what;
    }
}

TEST(CpuDetection, RunningMachine)
{
    fillProcessorInfo();
    const ProcessorInfo& info = processorInfo();
    EXPECT_TRUE(info.cpuHasSse2);  // every x86-64 processor has it
    EXPECT_EQ(info.cpuCanUseAvx2, __builtin_cpu_supports("avx2") != 0);
    EXPECT_GE(info.physicalCoreCount, 1);
    EXPECT_GE(info.logicalProcessorCount, info.physicalCoreCount);
    EXPECT_LE(info.logicalProcessorCount, sysconf(_SC_NPROCESSORS_ONLN));
    EXPECT_TRUE(info.cpuPresetTable[0].available);
    EXPECT_TRUE(info.cpuPresetTable[1].available);
}

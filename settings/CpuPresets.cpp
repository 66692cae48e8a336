#include "settings/CpuPresets.h"

#include "params/ParamIds.h"
#include "params/SettingsItem.h"
#include "settings/ItemStates.h"
#include "settings/PageEnvironment.h"
#include "settings/ScratchTextRing.h"
#include "settings/SettingsTree.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace CpuPresets {
namespace {

// One preset's entries: the all-presets list's label and description, and the latency or
// throughput list's label and description (none for kind 0).
struct PresetTexts {
    const char* label;
    const char* description;
    const char* shortLabel;
    const char* shortDescription;
};

constexpr PresetTexts kTexts[kCpuPresetCount] = {
    // Preset 0 has only its name: the all-presets list shows the name as its text too (never
    // suffixed), and the latency and throughput lists have no entry for it.
    {.label = "User defined", .description = "User defined", .shortLabel = nullptr, .shortDescription = nullptr},
    {.label = "1 core", .description = "1 processing core", .shortLabel = "1",
     .shortDescription = "1 Core - single thread (no optimization)"},
    {.label = "1 core Hyperthreading", .description = "1 Hyperthreaded processing core, optimized for latency",
     .shortLabel = "1 SMT", .shortDescription = "1 Physical core - 2 threads"},
    {.label = "2 core Hyperthreading", .description = "2 Hyperthreaded processing cores, optimized for latency",
     .shortLabel = "2 SMT", .shortDescription = "2 Cores - 4 threads"},
    {.label = "3 core Hyperthreading", .description = "3 Hyperthreaded processing cores, optimized for latency",
     .shortLabel = "3 SMT", .shortDescription = "3 Cores - 6 threads"},
    {.label = "4 core Hyperthreading", .description = "4 Hyperthreaded processing cores, optimized for latency",
     .shortLabel = "4 SMT", .shortDescription = "4 Cores - 8 threads"},
    {.label = "2 cores latency", .description = "2 Processing cores, optimized for latency", .shortLabel = "2",
     .shortDescription = "2 Cores - 2 threads"},
    {.label = "4 cores latency", .description = "4 Processing cores, optimized for latency", .shortLabel = "4",
     .shortDescription = "4 Cores - 4 threads"},
    // The product names the six-core latency preset "12 cores"; its description says 6.
    {.label = "12 cores latency", .description = "6 Processing cores, optimized for latency", .shortLabel = "6",
     .shortDescription = "6 Cores - 6 threads"},
    {.label = "1 core ht performance", .description = "1 Hyperthreaded processing core, optimized for throughput",
     .shortLabel = "1 SMT", .shortDescription = "1 Physical core - 2 threads"},
    {.label = "2 cores performance", .description = "2 Processing cores, optimized for throughput",
     .shortLabel = "2", .shortDescription = "2 Cores - 2 threads"},
    {.label = "3 cores performance", .description = "3 processing cores, optimized for throughput",
     .shortLabel = "3", .shortDescription = "3 Cores - 3 threads"},
    {.label = "4 cores performance", .description = "4 processing cores, optimized for throughput",
     .shortLabel = "4", .shortDescription = "4 Cores - 4 threads"},
    {.label = "5 cores performance", .description = "5 processing cores, optimized for throughput",
     .shortLabel = "5", .shortDescription = "5 Cores - 5 threads"},
    {.label = "6 cores performance", .description = "6 processing cores, optimized for throughput",
     .shortLabel = "6", .shortDescription = "6 Cores - 6 threads"},
    {.label = "7 cores performance", .description = "7 processing cores, optimized for throughput",
     .shortLabel = "7", .shortDescription = "7 Cores - 7 threads"},
};

// A processor of a preset: the first or second logical processor of core n, or of core n x z
// (z = 1 when the preset leaves processors free for the I/O threads, else 0).
struct CoreRef {
    bool first;
    int32_t core;
    bool timesZ;
};
constexpr CoreRef F(int32_t n) { return {true, n, false}; }
constexpr CoreRef Fz(int32_t n) { return {true, n, true}; }
constexpr CoreRef S(int32_t n) { return {false, n, false}; }
constexpr CoreRef Sz(int32_t n) { return {false, n, true}; }

struct KindLayout {
    int32_t threads;
    bool secondThreads;
    CoreRef main[7];
    CoreRef second[7];
};

// The preset kinds 1 .. 15 (index 0 unused).
constexpr KindLayout kLayouts[kCpuPresetCount] = {
    {.threads = 0, .secondThreads = false, .main = {}, .second = {}},
    {.threads = 1, .secondThreads = false, .main = {Fz(1)}, .second = {}},
    {.threads = 1, .secondThreads = true, .main = {Fz(1)}, .second = {Sz(1)}},
    {.threads = 2, .secondThreads = true, .main = {F(1), Fz(2)}, .second = {Sz(2), S(1)}},
    {.threads = 3, .secondThreads = true, .main = {F(1), F(2), Fz(3)}, .second = {S(2), Sz(3), S(1)}},
    {.threads = 4, .secondThreads = true, .main = {F(1), F(2), F(3), Fz(4)}, .second = {Sz(4), S(1), S(2), S(3)}},
    {.threads = 1, .secondThreads = true, .main = {F(1)}, .second = {Fz(2)}},
    {.threads = 2, .secondThreads = true, .main = {F(1), F(3)}, .second = {F(2), Fz(4)}},
    {.threads = 3, .secondThreads = true, .main = {F(1), F(3), F(5)}, .second = {F(2), F(4), Fz(6)}},
    {.threads = 2, .secondThreads = false, .main = {Fz(1), Sz(1)}, .second = {}},
    {.threads = 2, .secondThreads = false, .main = {F(1), Fz(2)}, .second = {}},
    {.threads = 3, .secondThreads = false, .main = {F(1), F(2), Fz(3)}, .second = {}},
    {.threads = 4, .secondThreads = false, .main = {F(1), F(2), F(3), Fz(4)}, .second = {}},
    {.threads = 5, .secondThreads = false, .main = {F(1), F(2), F(3), F(4), Fz(5)}, .second = {}},
    {.threads = 6, .secondThreads = false, .main = {F(1), F(2), F(3), F(4), F(5), Fz(6)}, .second = {}},
    {.threads = 7, .secondThreads = false, .main = {F(1), F(2), F(3), F(4), F(5), F(6), Fz(7)}, .second = {}},
};

bool available(const CpuPresetInfo (&table)[kCpuPresetCount], int32_t kind)
{
    return kind >= 0 && kind < kCpuPresetCount && table[kind].available;
}

int32_t processorOf(const ProcessorInfo& info, const CoreRef& ref, int32_t z)
{
    const int32_t core = ref.timesZ ? ref.core * z : ref.core;
    return ref.first ? firstLogicalOfCore(info, core) : secondLogicalOfCore(info, core);
}

void setItem(SettingsTree& tree, int32_t id, int64_t value)
{
    if (SettingsItem* item = tree.itemById(id))
        item->setIntValue(value);
}

void takeForce(SettingsTree& tree, int32_t id)
{
    if (SettingsItem* item = tree.itemById(id))
        item->takeSlotFlag(SlotFlags::kForce);
}

int32_t resolve(SettingsTree& tree, PageEnvironment& env, int32_t itemId, int32_t defaultKind, int32_t& live)
{
    const CpuPresetInfo(&table)[kCpuPresetCount] = env.processor().cpuPresetTable;
    if (SettingsItem* item = tree.itemById(itemId)) {
        const int32_t v = SettingsItem::currentInt(item);
        if (v != kNoOptionValue && available(table, v))
            return v;
        item->setIntValue(defaultKind);
    }
    live = defaultKind;
    return defaultKind;
}

} // namespace

void buildCpuPresetOptions(const CpuPresetInfo (&table)[kCpuPresetCount], PresetList& all, PresetList& latency,
                           PresetList& throughput)
{
    all = PresetList{};
    latency = PresetList{};
    throughput = PresetList{};
    // Every list takes at most one record per kind, so none outgrows its records.
    const auto append = [](PresetList& list, int32_t kind, const char* label, const std::string& text) {
        list.entries[static_cast<std::size_t>(list.count++)] = OptionEntry(kind, label, text.c_str());
    };
    for (int32_t i = 0; i < kCpuPresetCount; ++i) {
        if (!table[i].available)
            continue;
        const PresetTexts& t = kTexts[i];
        const std::string suffix = i != 0 && table[i].sharedWithIo ? kSharedSuffix : "";
        append(all, i, t.label, std::string(t.description) + suffix);
        if (t.shortLabel == nullptr)
            continue;
        const std::string shortText = std::string(t.shortDescription) + suffix;
        if (i >= 1 && i <= 8)
            append(latency, i, t.shortLabel, shortText);
        if (i == 1 || i >= 9)
            append(throughput, i, t.shortLabel, shortText);
    }
}

void buildCoreOptions(int32_t logicalCount, CoreOptionList& list, ScratchTextRing& ring)
{
    list.count = 0;
    // Each append copies the label into both texts of the next entry.
    const auto append = [&list](int value, const char* label) {
        list.entries[static_cast<std::size_t>(list.count)].set(value, label, label, 0, true, 0);
        ++list.count;
    };
    append(kAnyProcessor, "Any");
    const int32_t n = logicalCount < 1 ? 0 : std::min(logicalCount, kMaxListedProcessors);
    for (int32_t i = 0; i < n; ++i)
        append(i, ring.format("%d", i));
    append(kUseMask, "Use mask");
}

int32_t default_cpu_preset_throughput(const CpuPresetInfo (&table)[kCpuPresetCount])
{
    for (int32_t kind : {9, 10})
        if (available(table, kind))
            return kind;
    return 1;
}

int32_t default_cpu_preset_latency(const CpuPresetInfo (&table)[kCpuPresetCount])
{
    for (int32_t kind : {3, 7, 6, 2})
        if (available(table, kind))
            return kind;
    return 1;
}

int32_t siblingOfCpu0(const ProcessorInfo& info)
{
    if (info.smtLayout == 2)
        return 1;
    if (info.smtLayout == 3)
        return info.physicalCoreCount;
    return 0;
}

int32_t firstLogicalOfCore(const ProcessorInfo& info, int32_t core)
{
    const int32_t g = info.smtLayout;
    if (core == 0 && (g == 2 || g == 3))
        return siblingOfCpu0(info);
    return g == 2 ? 2 * core : core;
}

int32_t secondLogicalOfCore(const ProcessorInfo& info, int32_t core)
{
    const int32_t g = info.smtLayout;
    if (core == 0 && (g == 2 || g == 3))
        return 0;
    return g == 2 ? 2 * core + 1 : core + info.physicalCoreCount;
}

Placement placementOf(const ProcessorInfo& info, int32_t kind)
{
    Placement p;
    if (kind < 1 || kind >= kCpuPresetCount)
        return p;
    const KindLayout& layout = kLayouts[kind];
    const int32_t z = info.cpuPresetTable[kind].sharedWithIo ? 0 : 1;
    p.threads = layout.threads;
    p.secondThreads = layout.secondThreads;
    for (int32_t t = 0; t < layout.threads; ++t) {
        p.main[t] = processorOf(info, layout.main[t], z);
        if (layout.secondThreads)
            p.second[t] = processorOf(info, layout.second[t], z);
    }
    return p;
}

int32_t resolveThroughputPreset(SettingsTree& tree, PageEnvironment& env)
{
    return resolve(tree, env, PARAM_CPU_OPT_THRGHPT, default_cpu_preset_throughput(env.processor().cpuPresetTable),
                   env.live().cpu.throughputKind);
}

int32_t resolveLatencyPreset(SettingsTree& tree, PageEnvironment& env)
{
    return resolve(tree, env, PARAM_CPU_OPT_LATENCY, default_cpu_preset_latency(env.processor().cpuPresetTable),
                   env.live().cpu.latencyKind);
}

void applyCpuPreset(SettingsTree& tree, PageEnvironment& env)
{
    CpuValues& cpu = env.live().cpu;
    const ProcessorInfo& info = env.processor();
    SettingsItem* presetItem = tree.itemById(PARAM_CPU_PRESETS);

    int32_t kind = 0;
    const int32_t preference = SettingsItem::currentInt(tree.itemById(PARAM_CPU_PREFERENCES));
    switch (preference) {
    case 0: kind = 1; break;
    case 1: kind = resolveThroughputPreset(tree, env); break;
    case 2: kind = resolveLatencyPreset(tree, env); break;
    case 3:
        if (presetItem != nullptr)
            presetItem->setIntValue(0);
        kind = 0;
        break;
    default: kind = 0; break;
    }
    if (kind < 1 || kind >= kCpuPresetCount) {
        // Manual: the threads and placements stay as the user set them.
        if (presetItem != nullptr)
            presetItem->takeSlotFlag(SlotFlags::kForce);
        return;
    }
    if (presetItem != nullptr)
        presetItem->setIntValue(kind);
    cpu.presetKind = kind;

    const bool affinities = SettingsItem::currentInt(tree.itemById(PARAM_CPU_MULTIPLE)) != 0;
    const bool hyperthreaded = info.smtLayout == 2 || info.smtLayout == 3;
    const int32_t ioProcessor = affinities ? (hyperthreaded ? siblingOfCpu0(info) : 0) : kAnyProcessor;
    cpu.records[CpuValues::kInputRecord].core = ioProcessor;
    cpu.records[CpuValues::kCollectRecord].core = ioProcessor;
    cpu.records[CpuValues::kGuiRecord].core = affinities ? 0 : kAnyProcessor;
    setItem(tree, PARAM_CPU_AFFINITY_INPUT_E, ioProcessor);
    setItem(tree, PARAM_CPU_AFFINITY_COLLECT_E, ioProcessor);
    setItem(tree, PARAM_CPU_AFFINITY_GUI_E, cpu.records[CpuValues::kGuiRecord].core);

    if (kind == 1) {
        // The one-thread preset clears a count of 1 that it finds, so that a later Latency or
        // Throughput choice starts from the machine's default count. It leaves the count of the
        // preference in force alone: that 1 is the user's choice (or, on a machine of unknown
        // counts, the list's only entry), and clearing it would leave the list showing an unlisted
        // value beside its one entry, the next pass would take the default for it again, and the
        // user's "1 core" would never hold.
        const struct {
            int32_t id;
            int32_t* live;
            int32_t listedUnder;
        } counts[] = {{PARAM_CPU_OPT_LATENCY, &cpu.latencyKind, 2}, {PARAM_CPU_OPT_THRGHPT, &cpu.throughputKind, 1}};
        for (auto [id, live, listedUnder] : counts) {
            if (preference != listedUnder && SettingsItem::currentInt(tree.itemById(id)) == 1) {
                // The preset's own change: the next pass must not take it for the user's.
                setItem(tree, id, 0);
                takeForce(tree, id);
                *live = 0;
            }
        }
    }

    const Placement p = placementOf(info, kind);
    cpu.threadCount = p.threads;
    cpu.subthreadPerChannel = p.secondThreads;
    for (int32_t t = 0; t < p.threads; ++t) {
        cpu.records[static_cast<std::size_t>(2 * t)].core = affinities ? p.main[t] : kAnyProcessor;
        if (p.secondThreads)
            cpu.records[static_cast<std::size_t>(2 * t + 1)].core = affinities ? p.second[t] : kAnyProcessor;
    }

    setItem(tree, PARAM_cpu_nof_threads, p.threads);
    setItem(tree, PARAM_ALLOW_MULTICORE_new, p.secondThreads ? 1 : 0);
    for (int32_t t = 0; t < p.threads; ++t) {
        setItem(tree, PARAM_CPU_AFFINITY_NORM_1_E_NEW_0 + t, cpu.records[static_cast<std::size_t>(2 * t)].core);
        if (p.secondThreads)
            setItem(tree, PARAM_CPU_AFFINITY_NORM_2_E_NEW_0 + t, cpu.records[static_cast<std::size_t>(2 * t + 1)].core);
    }

    for (int32_t id : {PARAM_cpu_nof_threads, PARAM_ALLOW_MULTICORE_new, PARAM_CPU_AFFINITY_INPUT_E,
                       PARAM_CPU_AFFINITY_COLLECT_E, PARAM_CPU_AFFINITY_GUI_E})
        takeForce(tree, id);
    for (int32_t t = 0; t < 7; ++t) {
        takeForce(tree, PARAM_CPU_AFFINITY_NORM_1_E_NEW_0 + t);
        takeForce(tree, PARAM_CPU_AFFINITY_NORM_2_E_NEW_0 + t);
    }

    // The forced switches take the preset's states; the records' pinned flags follow them only
    // through the page-state pass.
    setItem(tree, PARAM_CPU_AFFINITY_GUI_E_FORCED, 1);
    setItem(tree, PARAM_CPU_AFFINITY_INPUT_E_FORCED, 0);
    setItem(tree, PARAM_CPU_AFFINITY_COLLECT_E_FORCED, 0);
    for (int32_t t = 0; t < 7; ++t) {
        setItem(tree, PARAM_CPU_AFFINITY_NORM_1_E_NEW_FORCED_0 + t, 0);
        setItem(tree, PARAM_CPU_AFFINITY_NORM_2_E_NEW_FORCED_0 + t, 0);
    }
    if (presetItem != nullptr)
        presetItem->takeSlotFlag(SlotFlags::kForce);
}

void applyCpuPresetPreference(SettingsTree& tree, PageEnvironment& env)
{
    SettingsItem* preset = tree.itemById(PARAM_CPU_PRESETS);
    SettingsItem* preference = tree.itemById(PARAM_CPU_PREFERENCES);
    if (preset == nullptr || preference == nullptr)
        return;
    CpuValues& cpu = env.live().cpu;
    const int32_t v = SettingsItem::currentInt(preset);
    if (v == kNoOptionValue) {
        std::fprintf(stderr, "Legacy CPU preset has an unknown value %d, defaulting preference to %d\n", v,
                     SettingsItem::currentInt(preference));
        return;
    }
    auto prefer = [&](int32_t p) {
        cpu.preference = p;
        preference->setIntValue(p);
    };
    if (v == 0) {
        prefer(3);
    } else if (v == 1) {
        prefer(0);
    } else if (v >= 2 && v <= 8) {
        prefer(2);
        cpu.latencyKind = v;
        setItem(tree, PARAM_CPU_OPT_LATENCY, v);
    } else if (v >= 9 && v <= 15) {
        prefer(1);
        cpu.throughputKind = v;
        setItem(tree, PARAM_CPU_OPT_THRGHPT, v);
    }
}

} // namespace CpuPresets

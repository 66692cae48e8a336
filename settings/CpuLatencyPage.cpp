#include "settings/CpuLatencyPage.h"

#include "params/MeterReadout.h"
#include "params/ParamIds.h"
#include "params/SettingsItem.h"
#include "settings/CpuPresets.h"
#include "settings/ItemStates.h"
#include "settings/PageContext.h"
#include "settings/SettingsTree.h"
#include "tables/OptionLists.h"

#include <array>
#include <string>

namespace {

// The number of processing threads and whether each has a second thread, as the page shows them.
int32_t threadCount(PageContext& c)
{
    return c.value(PARAM_cpu_nof_threads);
}

bool multicore(PageContext& c)
{
    return c.on(PARAM_ALLOW_MULTICORE_new);
}

int32_t preference(PageContext& c)
{
    return c.value(PARAM_CPU_PREFERENCES);
}

// A processor choice that can be pinned: neither "Any" nor "Use mask".
bool pinnable(int32_t processor)
{
    return processor != CpuPresets::kAnyProcessor && processor != CpuPresets::kUseMask;
}

// A processor or mask item that the user changed makes the preference "Manual".
void noteManualChange(PageContext& c)
{
    if (c.takeItemForce())
        c.manualChange = true;
}

// A forced switch counts as a manual change when it was switched on (off for the GUI's).
void noteForcedOn(PageContext& c)
{
    if (c.takeItemForce() && c.item().currentValue() != 0)
        c.manualChange = true;
}

// The forced switches are built on: the value is set through the commit rule, not given as a
// preset value. A preset value falls back to the factory default while its switch is disabled,
// and a forced switch is disabled whenever its processor list says "Any" or "Use mask": a saved
// "on" of such a switch would then be lost when the settings file is read back, though the
// switch keeps its value while disabled (its mask applies meanwhile).
void forcedOn(PageContext& c)
{
    c.item().setIntValue(1);
}

void noteForcedOff(PageContext& c)
{
    if (c.takeItemForce() && c.item().currentValue() == 0)
        c.manualChange = true;
}

// The preset item of an older configuration sets the preference when it was changed.
void legacyPreset(PageContext& c)
{
    if (c.takeItemForce())
        CpuPresets::applyCpuPresetPreference(c.tree(), c.env());
}

// A changed preference, core count or affinity switch applies the preset. With latency counts
// changed the threads are placed on preferred cores; with throughput counts they are not.
void setAffinities(PageContext& c)
{
    if (c.latencyChanged)
        c.item().setIntValue(1);
    if (c.throughputChanged)
        c.item().setIntValue(0);
    const bool own = c.takeItemForce();
    if (c.throughputChanged || c.latencyChanged || c.preferenceChanged || own)
        CpuPresets::applyCpuPreset(c.tree(), c.env());
}

// The realtime request is shown only while one is pending.
void realtimeRequestShown(PageContext& c)
{
    c.item().setShownAndVisible(c.item().currentValue() != 0);
}

SettingsItem* makeUsageMeter(PageContext& c)
{
    const PageRow& r = c.row();
    return new MeterReadout(c.tree().model(), c.tree().itemData(), r.id, 2, 100, 0, 25, 5,
                            c.links().cpuUsage(r.index), 0, 0, 34, nullptr, -1, true,
                            c.tree().labelScratch().assign(r.labels[0], r.labels[1], r.labels[2], r.labels[3]));
}

// Keys, value names and labels of the thread blocks, numbered from 0 (keys) and from 1 (names).
struct ThreadTexts {
    std::string mainListKey, mainForcedKey, mainMaskKey, secondListKey, secondForcedKey, secondMaskKey;
    std::string mainListName, mainForcedName, mainMaskName, secondListName, secondForcedName, secondMaskName;
    std::string mainLabel, secondLabel, usageLabel;
};

const std::array<ThreadTexts, CpuLatencyPage::kThreads>& threadTexts()
{
    static const std::array<ThreadTexts, CpuLatencyPage::kThreads> texts = [] {
        std::array<ThreadTexts, CpuLatencyPage::kThreads> t;
        for (int i = 0; i < CpuLatencyPage::kThreads; ++i) {
            ThreadTexts& x = t[static_cast<std::size_t>(i)];
            x.mainListKey = rowText("GlobEN1%d", i);
            x.mainForcedKey = rowText("GlobE1%dF", i);
            x.mainMaskKey = rowText("GlobAN1%d", i);
            x.secondListKey = rowText("GlobEN2%d", i);
            x.secondForcedKey = rowText("GlobE2%dF", i);
            x.secondMaskKey = rowText("GlobAN2%d", i);
            // The first thread's list and mask names carry no number; every forced name does.
            x.mainListName = i == 0 ? "Affinity Processing main - list" : rowText("Affinity Processing main - list %d", i + 1);
            x.mainForcedName = rowText("Affinity Processing main - forced %d", i + 1);
            x.mainMaskName = i == 0 ? "Affinity Processing main" : rowText("Affinity Processing main %d", i + 1);
            x.secondListName = i == 0 ? "Affinity Processing secondary - list"
                                      : rowText("Affinity Processing secondary - list %d", i + 1);
            x.secondForcedName = rowText("Affinity Processing secondary - forced %d", i + 1);
            x.secondMaskName = i == 0 ? "Affinity Processing secondary" : rowText("Affinity Processing secondary %d", i + 1);
            x.mainLabel = rowText("Processing main CPU core thread %d|%%s", i + 1);
            x.secondLabel = rowText("Processing second thread %d|%%s", i + 1);
            x.usageLabel = rowText("Thread %d|%%.1f %%%%", i + 1);
        }
        return t;
    }();
    return texts;
}

// The six placement items of processing thread T: main list, forced switch and mask, then the
// second thread's.
template <int T>
void addThreadBlock(std::vector<PageRow>& rows)
{
    const ThreadTexts& x = threadTexts()[T];
    rows.push_back(
        {.id = PARAM_CPU_AFFINITY_NORM_1_E_NEW_0 + T, .kind = ItemKind::Enum, .key = x.mainListKey.c_str(),
         .name = x.mainListName.c_str(), .labels = {x.mainLabel.c_str()}, .section = Section::Configuration,
         .optionSource = Options::Processors, .limit = 1024, .live = PAGE_LIVE(cpu.records[2 * T].core),
         .after = kVisibleFollowsEnabled | kTakeForce, .index = T, .level = 3, .mask = 0x200,
         .enabled = [](PageContext& c) { return T < threadCount(c); }, .state = noteManualChange});
    rows.push_back(
        {.id = PARAM_CPU_AFFINITY_NORM_1_E_NEW_FORCED_0 + T, .kind = ItemKind::Switch, .key = x.mainForcedKey.c_str(),
         .name = x.mainForcedName.c_str(), .labels = {"Forced|%s"}, .section = Section::Configuration,
         .live = PAGE_LIVE(cpu.records[2 * T].forced), .index = T, .level = 3, .mask = 0x200,
         .enabled = [](PageContext& c) {
             return T < threadCount(c) && pinnable(c.value(PARAM_CPU_AFFINITY_NORM_1_E_NEW_0 + T));
         },
         .build = [](PageContext& c) {
             forcedOn(c);
             c.takeItemForce();
             c.itemVisible(T < threadCount(c));
         },
         .state = [](PageContext& c) {
             c.itemVisible(T < threadCount(c));
             noteForcedOn(c);
         }});
    rows.push_back(
        {.id = PARAM_CPU_AFFINITY_NORM_1_NEW_0 + T, .kind = ItemKind::Hex, .key = x.mainMaskKey.c_str(),
         .name = x.mainMaskName.c_str(), .labels = {"Mask|%llX"}, .section = Section::Configuration, .digits = 16,
         .live = PAGE_LIVE(cpu.records[2 * T].mask), .after = kTakeForce, .index = T, .level = 3, .mask = 0x200,
         .enabled = [](PageContext& c) {
             return T < threadCount(c) && !c.on(PARAM_CPU_AFFINITY_NORM_1_E_NEW_FORCED_0 + T);
         },
         .build = [](PageContext& c) { c.itemVisible(T < threadCount(c)); },
         .state = [](PageContext& c) {
             c.itemVisible(T < threadCount(c));
             noteManualChange(c);
         }});
    rows.push_back(
        {.id = PARAM_CPU_AFFINITY_NORM_2_E_NEW_0 + T, .kind = ItemKind::Enum, .key = x.secondListKey.c_str(),
         .name = x.secondListName.c_str(), .labels = {x.secondLabel.c_str()}, .section = Section::Configuration,
         .optionSource = Options::Processors, .limit = 1024, .live = PAGE_LIVE(cpu.records[2 * T + 1].core),
         .after = kTakeForce, .index = T, .level = 3, .mask = 0x200,
         .enabled = [](PageContext& c) { return T < threadCount(c) && multicore(c); },
         .build = [](PageContext& c) { c.itemVisible(T < threadCount(c) && multicore(c)); },
         .state = [](PageContext& c) {
             c.itemVisible(T < threadCount(c) && multicore(c));
             noteManualChange(c);
         }});
    rows.push_back(
        {.id = PARAM_CPU_AFFINITY_NORM_2_E_NEW_FORCED_0 + T, .kind = ItemKind::Switch,
         .key = x.secondForcedKey.c_str(), .name = x.secondForcedName.c_str(), .labels = {"Forced|%s"},
         .section = Section::Configuration, .live = PAGE_LIVE(cpu.records[2 * T + 1].forced), .index = T, .level = 3,
         .mask = 0x200,
         .enabled = [](PageContext& c) {
             return T < threadCount(c) && multicore(c) && pinnable(c.value(PARAM_CPU_AFFINITY_NORM_2_E_NEW_0 + T));
         },
         .build = [](PageContext& c) {
             forcedOn(c);
             c.takeItemForce();
             c.itemVisible(T < threadCount(c) && multicore(c));
         },
         .state = [](PageContext& c) {
             c.itemVisible(T < threadCount(c) && multicore(c));
             noteForcedOn(c);
         }});
    rows.push_back(
        {.id = PARAM_CPU_AFFINITY_NORM_2_NEW_0 + T, .kind = ItemKind::Hex, .key = x.secondMaskKey.c_str(),
         .name = x.secondMaskName.c_str(), .labels = {"Mask|%llX"}, .section = Section::Configuration, .digits = 16,
         .live = PAGE_LIVE(cpu.records[2 * T + 1].mask), .after = kTakeForce, .index = T, .level = 3, .mask = 0x200,
         .enabled = [](PageContext& c) {
             return T < threadCount(c) && multicore(c) && !c.on(PARAM_CPU_AFFINITY_NORM_2_E_NEW_FORCED_0 + T);
         },
         .build = [](PageContext& c) { c.itemVisible(T < threadCount(c) && multicore(c)); },
         .state = [](PageContext& c) {
             c.itemVisible(T < threadCount(c) && multicore(c));
             noteManualChange(c);
             // After the last block: a manual change makes the preference "Manual".
             if (T == CpuLatencyPage::kThreads - 1 && c.manualChange)
                 c.setInt(PARAM_CPU_PREFERENCES, 3);
         }});
}

template <int T>
PageRow usageRow()
{
    return {.id = ID_CPU_ACTUAL_INTERNAL_THREAD_0 + T, .kind = ItemKind::Custom,
            .labels = {threadTexts()[T].usageLabel.c_str()}, .after = kVisibleFollowsEnabled, .make = makeUsageMeter,
            .index = T, .level = 0, .mask = 0x200, .enabled = [](PageContext& c) { return T < threadCount(c); }};
}

// The rule of an I/O or GUI thread's processor, forced switch and mask.
PageRow processorRow(int32_t id, const char* key, const char* name, std::array<const char*, 4> labels, LiveRef live)
{
    return {.id = id, .kind = ItemKind::Enum, .key = key, .name = name, .labels = labels,
            .section = Section::Configuration, .optionSource = Options::Processors, .unknownAllowed = true,
            .limit = 1024, .live = live, .after = kTakeForce, .level = 3, .mask = 0x200, .state = noteManualChange};
}

PageRow maskRow(int32_t id, const char* key, const char* name, int32_t forcedId, LiveRef live)
{
    PageRow row = {.id = id, .kind = ItemKind::Hex, .key = key, .name = name, .labels = {"Mask|%llX"},
                   .section = Section::Configuration, .digits = 16, .live = live, .after = kTakeForce, .level = 3,
                   .mask = 0x200, .state = noteManualChange};
    row.index = forcedId;
    row.enabled = [](PageContext& c) { return !c.on(c.row().index); };
    return row;
}

} // namespace

std::vector<PageRow> CpuLatencyPage::makeRows()
{
    std::vector<PageRow> rows = {
        {.id = ID_SUBLEVEL_GLOBAL_CPU, .kind = ItemKind::SubLevel, .labels = {"CPU & Latency", "CPU"},
         .section = Section::Configuration, .depth = 1, .group = "CPU", .level = 0, .mask = 0x200},
        {.id = ID_OPEN_OBK_RESOURCES, .kind = ItemKind::Rule, .labels = {"Resource usage"}, .level = 100, .mask = 0x200},
        {.id = ID_OPEN_OBK_RESOURCES_APP, .kind = ItemKind::Rule, .labels = {"Application"}, .level = 100,
         .mask = 0x200},
        {.id = ID_OPEN_OBK_RESOURCES_CPU, .kind = ItemKind::Rule, .labels = {"Resource allocation"}, .level = 100,
         .mask = 0x200},
        {.id = ID_OPEN_OBK_RESOURCES_CPU_PROCESS, .kind = ItemKind::Rule, .labels = {"Processing"}, .level = 100,
         .mask = 0x200},
        {.id = ID_OPEN_OBK_RESOURCES_CPU_GUI, .kind = ItemKind::Rule, .labels = {"Graphical User Interface"},
         .level = 100, .mask = 0x200},
        {.id = ID_OPEN_OBK_RESOURCES_CPU_IO, .kind = ItemKind::Rule, .labels = {"I/O"}, .level = 100, .mask = 0x200},
        {.id = ID_OPEN_OBK_IO_CPU, .kind = ItemKind::Rule, .labels = {"Processing resources"}, .level = 100,
         .mask = 0x200},
        {.id = ID_OPEN_CPU_AND_LATENCY, .kind = ItemKind::Rule, .labels = {"CPU and latency"}, .level = 0,
         .mask = 0x200},
        // The preset item of older configurations: never stored, never reset.
        {.id = PARAM_CPU_PRESETS, .kind = ItemKind::Enum, .key = "GlobCPUS", .name = "CPU preset",
         .labels = {"CPU usage|%s"}, .section = Section::Configuration, .optionSource = Options::CpuPresets,
         .limit = 256, .live = PAGE_LIVE(cpu.presetKind), .after = kNoReset | kNotStored | kTakeForce, .level = 100,
         .mask = 0x200, .state = legacyPreset},
        // A changed preference applies the preset at the set-affinities switch below.
        // Mend of a fault: putting the preference back to "None" after the core-count rows in
        // every pass (and taking that reset's flag as the preference's change) would undo a
        // Throughput or Latency choice, typed or read from a settings file, in the very pass that
        // follows it (the one-thread preset applied, the core-count lists disabled, a core-count
        // change applying the one-thread preset instead of the chosen one), and would let "Manual"
        // last only until the next pass, which would lay the one-thread preset over the user's
        // placements; no choice but "None" could be kept. So the passes keep the preference the
        // user (or an older configuration's preset) chose, and this row's own flag tells that the
        // preference changed. Only a new tree starts at "None" (the latency row's builder and
        // first-refresh rules; the first refresh runs before any settings file is read).
        {.id = PARAM_CPU_PREFERENCES, .kind = ItemKind::Enum, .key = "GlobCPUP", .name = "CPU preferences",
         .labels = {"Processing thread distribution|%s", "Prefer|%s"}, .section = Section::Configuration,
         .options = cpuPreferenceOptions, .limit = 256, .live = PAGE_LIVE(cpu.preference), .level = 1, .mask = 0x200,
         // The first refresh takes the flag without using it: the reset after the latency row
         // below tells whether the preference changed.
         .first = [](PageContext& c) { c.takeItemForce(); },
         .state = [](PageContext& c) { c.preferenceChanged = c.takeItemForce(); }},
        {.id = PARAM_CPU_OPT_THRGHPT, .kind = ItemKind::Enum, .key = "GlobCPUT", .name = "CPU opt throughput",
         .labels = {"Number of CPU cores|%s"}, .section = Section::Configuration,
         .optionSource = Options::CpuThroughput, .unknownAllowed = true, .limit = 256,
         .live = PAGE_LIVE(cpu.throughputKind), .after = kVisibleFollowsEnabled | kShownFollowsEnabled, .level = 1,
         .mask = 0x200, .enabled = [](PageContext& c) { return preference(c) == 1; },
         .state = [](PageContext& c) { c.throughputChanged = c.takeItemForce(); }},
        // A new tree starts with the preference "None" (one processing thread).
        {.id = PARAM_CPU_OPT_LATENCY, .kind = ItemKind::Enum, .key = "GlobCPUL", .name = "CPU opt latency",
         .labels = {"Number of CPU cores|%s"}, .section = Section::Configuration, .optionSource = Options::CpuLatency,
         .unknownAllowed = true, .limit = 256, .live = PAGE_LIVE(cpu.latencyKind),
         .after = kVisibleFollowsEnabled | kShownFollowsEnabled, .level = 1, .mask = 0x200,
         .enabled = [](PageContext& c) { return preference(c) == 2; },
         .build = [](PageContext& c) {
             c.setInt(PARAM_CPU_PREFERENCES, 0);
             c.takeForce(PARAM_CPU_PREFERENCES);
         },
         // The first refresh runs right after the build, before any settings file: it starts the
         // preference from "None" again once an older configuration's preset has given its core
         // counts, and a preference that this moves applies the preset below.
         .first = [](PageContext& c) {
             c.latencyChanged = c.takeItemForce();
             c.setInt(PARAM_CPU_PREFERENCES, 0);
             c.preferenceChanged = c.takeForce(PARAM_CPU_PREFERENCES);
         },
         .state = [](PageContext& c) { c.latencyChanged = c.takeItemForce(); }},
        {.id = PARAM_CPU_MULTIPLE, .kind = ItemKind::Switch, .key = "GlobCPUM", .name = "No affinities",
         .labels = {"Assign threads to preferred CPU cores|%s", "Set affinities|%s"}, .section = Section::Configuration,
         .live = PAGE_LIVE(cpu.setAffinities), .after = kVisibleFollowsEnabled | kShownFollowsEnabled | kTakeForce,
         .level = 1, .mask = 0x200, .enabled = [](PageContext& c) { return preference(c) != 3; },
         .state = setAffinities},
        {.id = PARAM_PROCESS_PRIORITY, .kind = ItemKind::Enum, .key = "GlobPrio", .name = "Processing CPU priority",
         .labels = {"Process priority|%s"}, .section = Section::Configuration, .options = processPriorityOptions,
         .limit = 10, .live = PAGE_LIVE(cpu.priority), .level = 1, .mask = 0x200},
        {.id = PARAM_PROCESS_PRIORITY_RT_DESIRED, .kind = ItemKind::Switch, .key = "GlobRtRq",
         .name = "Request realtime priority at next start",
         .labels = {"Realtime priority will be requested at next start|%s", "Requesting real-time next start|%s",
                    "RT Request pending|%s"},
         .section = Section::Configuration, .live = PAGE_LIVE(cpu.realtimeRequest), .level = 1, .mask = 0x200,
         .build = realtimeRequestShown, .state = realtimeRequestShown},
        {.id = PARAM_QualityLatency_BlockSize, .kind = ItemKind::Enum, .key = "GlobLate", .name = "Latency (samples)",
         .labels = {"Processing latency|%s"}, .section = Section::Common, .options = latencyBlockSizeOptions,
         .limit = 20, .live = PAGE_LIVE(cpu.blockSizeCode), .level = 0, .mask = 0x200},
        {.id = PARAM_QualityLatency_Quality2, .kind = ItemKind::Number, .key = "GlobQual",
         .name = "CPU usage - Quality (new style)", .labels = {"Audio quality|%3.f%%", "Quality|%.f%%"},
         .section = Section::Common, .min = 0.2, .max = 1.5, .scale = 2.0, .format = 0, .factor = 100,
         .live = PAGE_LIVE(cpu.quality), .level = 0, .mask = 0x200},
        {.id = PARAM_block_heavy_processing, .kind = ItemKind::Enum, .key = "BlockHea",
         .name = "Block heavy CPU processing", .labels = {"Limit CPU|%s"}, .section = Section::Common,
         .options = cpuLimitOptions, .limit = 16, .live = PAGE_LIVE(cpu.heavyLimit), .level = 0, .mask = 0x200},
        {.id = PARAM_process_at_38K, .kind = ItemKind::Switch, .key = "Glob38K", .name = "Ignore high frequencies",
         .labels = {"Don't process high frequencies above lowpass filter|%s", "Don't process high freqs|%s",
                    "Don't process highs|%s"},
         .section = Section::Configuration, .live = PAGE_LIVE(cpu.ignoreHighFrequencies), .level = 0, .mask = 0x200},
        {.id = PARAM_process_at_38K_auto_target, .kind = ItemKind::Switch, .key = "Glob38KA",
         .name = "Ignore high frequencies automatic frequency",
         .labels = {"Automatic frequency|%s", "Auto frequency|%s", "Auto freq|%s"}, .section = Section::Configuration,
         .live = PAGE_LIVE(cpu.automaticFrequency), .after = kNotStored, .level = 100, .mask = 0x200,
         .enabled = [](PageContext& c) { return c.on(PARAM_process_at_38K); },
         .first = [](PageContext& c) { c.item().setDisplayWidth(c.grantedLevel() < 3 ? 100 : 26); }},
        {.id = PARAM_process_at_38K_target, .kind = ItemKind::Integer, .key = "Glob38KF",
         .name = "Ignore high frequencies above", .labels = {"Frequency|%d Hz", "Freq|%d Hz"},
         .section = Section::Configuration, .min = 16000, .max = 24000, .scale = 192000,
         .live = PAGE_LIVE(cpu.frequency), .after = kNotStored, .level = 100, .mask = 0x200,
         .enabled = [](PageContext& c) { return c.on(PARAM_process_at_38K) && !c.on(PARAM_process_at_38K_auto_target); }},
        {.id = ID_OPEN_SCREENUPDATESPEED, .kind = ItemKind::Rule, .labels = {"Screen updates"}, .level = 3,
         .mask = 0x200},
        // The key is the one of this page's table, which registers the item; the display
        // capture's own list of its dialog answers and the all-settings table name others, and
        // a settings file knows the setting by the key it was registered under.
        {.id = PARAM_Framerate, .kind = ItemKind::Number, .key = "VelFrmrt", .name = "Framerate",
         .labels = {"Framerate|%.1f"}, .section = Section::Configuration, .min = 0.5, .max = 60, .scale = 500,
         .format = 1, .live = PAGE_LIVE(display.frameRate), .level = 100, .mask = 0x200},
        {.id = PARAM_ScreenUpdate, .kind = ItemKind::Number, .key = "GlobRefr", .name = "CPU usage - Screen refresh speed",
         .labels = {"Display refresh speed (CPU load)|%3.f%%", "Display refresh|%3.f%%"},
         .section = Section::Configuration, .min = 0, .max = 1, .scale = 1, .format = 0, .factor = 100,
         .live = PAGE_LIVE(cpu.screenRefresh), .level = 1, .mask = 0x200,
         .first = [](PageContext& c) { c.item().setDisplayWidth(c.grantedLevel() < 4 ? 100 : 70); }},
        {.id = PARAM_ScreenUpdate_auto, .kind = ItemKind::Switch, .key = "GlobRefA",
         .name = "CPU usage - Screen refresh speed - Automatically adjust", .labels = {"Auto|%s"},
         .section = Section::Configuration, .live = PAGE_LIVE(cpu.automaticRefresh), .level = 4, .mask = 0x200},
        {.id = OUTPUT_FM_RF_On, .kind = ItemKind::Switch, .key = "VwRf",
         .name = "CPU usage - Show GUI elements that are CPU heavy", .labels = {"Hide CPU heavy monitoring|%s"},
         .section = Section::Configuration, .inverted = true, .live = PAGE_LIVE(cpu.showHeavyMonitoring), .level = 0,
         .mask = 0x200},
        {.id = PARAM_OVERRULE_GUI_BEHAVIOR, .kind = ItemKind::Switch, .key = "GlobRefT",
         .name = "CPU usage - Screen refresh optimize for low latency",
         .labels = {"Safe drawing for extreme low latency|%s", "Safe drawing for latency|%s"},
         .section = Section::Configuration, .live = PAGE_LIVE(display.safeDrawing), .level = 4, .mask = 0x200},
        {.id = PARAM_OVERRULE_GUI_BEHAVIOR_ASIO, .kind = ItemKind::Switch, .key = "GlobReTA",
         .name = "CPU usage - Screen refresh optimize for low latency - Lock to ASIO",
         .labels = {"Lock to ASIO|%s", "ASIO|%s"}, .section = Section::Configuration,
         // There is no ASIO here: the drawing would wait for a buffer switch that never comes.
         // The value is kept for settings files, the switch is not offered.
         .live = PAGE_LIVE(display.lockToAsio), .after = kHidden, .level = 4, .mask = 0x200,
         .first = [](PageContext& c) { c.item().setDisplayWidth(50); }},
        {.id = PARAM_OVERRULE_GUI_BEHAVIOR_LINES_PER_STEP, .kind = ItemKind::Number, .key = "GlobRefL",
         .name = "CPU usage - Screen refresh x1000 pixels per ms", .labels = {"Drawing speed|%.1f Mpixels/sec"},
         .section = Section::Configuration, .min = 0, .max = 100, .scale = 1000, .format = 1,
         .live = PAGE_LIVE(display.drawingSpeed), .level = 4, .mask = 0x200,
         .enabled = [](PageContext& c) { return c.on(PARAM_OVERRULE_GUI_BEHAVIOR); }},
        {.id = PARAM_OVERRULE_GUI_BEHAVIOR_TEST_FULL_REDRAW, .kind = ItemKind::Switch, .key = "Redraw",
         .name = "Unlimited draw mode", .labels = {"Avoid screen tearing (can cause hiccups on lowest latencies)|%s"},
         .section = Section::Configuration, .live = PAGE_LIVE(cpu.unlimitedDraw), .level = 100, .mask = 0x200},
        // The I/O threads.
        {.id = ID_OPEN_AFFINITY0, .kind = ItemKind::Rule, .labels = {"I/O - CPU core selection"}, .level = 3,
         .mask = 0x200},
        processorRow(PARAM_CPU_AFFINITY_INPUT_E, "GlobAInp", "Affinity Input - list",
                     {"Audio input thread CPU core|%s", "Input affinity|%s", "Input|%s"},
                     PAGE_LIVE(cpu.records[CpuValues::kInputRecord].core)),
        {.id = PARAM_CPU_AFFINITY_INPUT_E_FORCED, .kind = ItemKind::Switch, .key = "GlobAInF",
         .name = "Affinity Input - forced", .labels = {"Forced|%s"}, .section = Section::Configuration,
         .live = PAGE_LIVE(cpu.records[CpuValues::kInputRecord].forced), .level = 3, .mask = 0x200,
         .enabled = [](PageContext& c) { return pinnable(c.value(PARAM_CPU_AFFINITY_INPUT_E)); },
         .build = [](PageContext& c) {
             forcedOn(c);
             c.takeItemForce();
         },
         .state = noteForcedOn},
        maskRow(PARAM_CPU_AFFINITY_INPUT, "GlobAInM", "Affinity Input", PARAM_CPU_AFFINITY_INPUT_E_FORCED,
                PAGE_LIVE(cpu.records[CpuValues::kInputRecord].mask)),
        processorRow(PARAM_CPU_AFFINITY_COLLECT_E, "GlobACol", "Affinity Recombine - list",
                     {"Audio recombination thread CPU core|%s", "Recombine audio|%s", "Recombine|%s"},
                     PAGE_LIVE(cpu.records[CpuValues::kCollectRecord].core)),
        {.id = PARAM_CPU_AFFINITY_COLLECT_E_FORCED, .kind = ItemKind::Switch, .key = "GlobACoF",
         .name = "Affinity Recombine - forced", .labels = {"Forced|%s"}, .section = Section::Configuration,
         .live = PAGE_LIVE(cpu.records[CpuValues::kCollectRecord].forced), .level = 3, .mask = 0x200,
         .enabled = [](PageContext& c) { return pinnable(c.value(PARAM_CPU_AFFINITY_COLLECT_E)); },
         .build = [](PageContext& c) {
             forcedOn(c);
             c.takeItemForce();
         },
         .state = noteForcedOn},
        maskRow(PARAM_CPU_AFFINITY_COLLECT, "GlobACoM", "Affinity Recombine", PARAM_CPU_AFFINITY_COLLECT_E_FORCED,
                PAGE_LIVE(cpu.records[CpuValues::kCollectRecord].mask)),
        // The GUI thread: its forced switch counts as a manual change when switched off.
        {.id = ID_OPEN_AFFINITY1, .kind = ItemKind::Rule, .labels = {"GUI - CPU core selection"}, .level = 3,
         .mask = 0x200},
        processorRow(PARAM_CPU_AFFINITY_GUI_E, "GlobAGui", "Affinity GUI - list", {"GUI Thread CPU core|%s", "GUI|%s"},
                     PAGE_LIVE(cpu.records[CpuValues::kGuiRecord].core)),
        {.id = PARAM_CPU_AFFINITY_GUI_E_FORCED, .kind = ItemKind::Switch, .key = "GlobAGuF",
         .name = "Affinity GUI - forced", .labels = {"Forced|%s"}, .section = Section::Configuration,
         .live = PAGE_LIVE(cpu.records[CpuValues::kGuiRecord].forced), .after = kTakeForce, .level = 3,
         .mask = 0x200, .enabled = [](PageContext& c) { return pinnable(c.value(PARAM_CPU_AFFINITY_GUI_E)); },
         .state = noteForcedOff},
        maskRow(PARAM_CPU_AFFINITY_GUI, "GlobAGuM", "Affinity GUI", PARAM_CPU_AFFINITY_GUI_E_FORCED,
                PAGE_LIVE(cpu.records[CpuValues::kGuiRecord].mask)),
        // The processing threads.
        {.id = ID_OPEN_AFFINITY, .kind = ItemKind::Rule, .labels = {"Processing - CPU core selection"},
         .ruleNumber = 3, .level = 3, .mask = 0x200},
        {.id = PARAM_cpu_nof_threads, .kind = ItemKind::Enum, .key = "GlobTHRD", .name = "CPU threads",
         .labels = {"Parallel threads (adds latency)|%s", "Threads (adds latency)|%s", "Threads|%s"},
         .section = Section::Configuration, .options = cpuThreadCountOptions, .limit = 1024,
         .live = PAGE_LIVE(cpu.threadCount), .after = kTakeForce, .level = 3, .mask = 0x200,
         .state = noteManualChange},
        {.id = PARAM_ALLOW_MULTICORE_new, .kind = ItemKind::Switch, .key = "GlobMCor",
         .name = "Allow multicore processing (new)",
         .labels = {"Use subthread per channel|%s", "Subthread per channel|%s", "Subthread / channel|%s"},
         .section = Section::Configuration, .live = PAGE_LIVE(cpu.subthreadPerChannel), .after = kTakeForce,
         .level = 3, .mask = 0x200, .state = noteManualChange},
        {.id = PARAM_CPU_AFFINITY_1, .kind = ItemKind::DisplayText, .labels = {"Main thread CPU core|"},
         .after = kVisibleFollowsEnabled, .level = 100, .mask = 0x200,
         .enabled = [](PageContext& c) { return threadCount(c) > 0; }},
        {.id = PARAM_CPU_AFFINITY_2, .kind = ItemKind::DisplayText, .labels = {"Second thread CPU core|"},
         .after = kVisibleFollowsEnabled, .level = 100, .mask = 0x200,
         .enabled = [](PageContext& c) { return threadCount(c) > 0 && multicore(c); }},
    };
    addThreadBlock<0>(rows);
    addThreadBlock<1>(rows);
    addThreadBlock<2>(rows);
    addThreadBlock<3>(rows);
    addThreadBlock<4>(rows);
    addThreadBlock<5>(rows);
    addThreadBlock<6>(rows);
    const PageRow tail[] = {
        {.id = ID_OPEN_PER_THREAD_SETTINGS_ALWAYS, .kind = ItemKind::Rule, .labels = {"Threads and CPU core selection"},
         .level = 100, .mask = 0x200, .build = [](PageContext& c) { c.itemVisible(preference(c) == 3); },
         .state = [](PageContext& c) { c.itemVisible(preference(c) == 3); }},
        {.id = ID_OPEN_PER_THREAD_SETTINGS, .kind = ItemKind::Rule, .labels = {"Threads and CPU core selection"},
         .level = 100, .mask = 0x200, .build = [](PageContext& c) { c.itemVisible(preference(c) != 3); },
         .state = [](PageContext& c) { c.itemVisible(preference(c) != 3); }},
        {.id = ID_OPEN_SHARED_PER_THREAD_SETTINGS, .kind = ItemKind::Rule, .labels = {"Threads and CPU core selection"},
         .level = 100, .mask = 0x200},
        {.id = ID_OPEN_OBK_CPU_AND_LATENCY_VIEW, .kind = ItemKind::Rule, .labels = {"CPU usage"}, .level = 100,
         .mask = 0x200},
        {.id = ID_OPEN_CPU_AND_LATENCY_VIEW, .kind = ItemKind::Rule, .labels = {"Percentage of time in processing"},
         .level = 0, .mask = 0x200},
        usageRow<0>(),
        usageRow<1>(),
        usageRow<2>(),
        usageRow<3>(),
        usageRow<4>(),
        usageRow<5>(),
        usageRow<6>(),
        {.id = ID_CPU_ACTUAL, .kind = ItemKind::Custom, .labels = {"CPU usage|%.1f %%"}, .make = makeUsageMeter,
         .index = 7, .level = 100, .mask = 0x200},
        {.id = ID_OPEN_CPU_AND_LATENCY_VIEW2, .kind = ItemKind::Rule, .labels = {"Percentage of time in GUI display"},
         .level = 0, .mask = 0x200},
        // The builder ends by applying the preset, so the thread items start with its placements.
        {.id = ID_CPU_GUI, .kind = ItemKind::Custom, .labels = {"CPU usage (GUI)|%.1f %%"}, .make = makeUsageMeter,
         .index = 8, .level = 0, .mask = 0x200,
         .build = [](PageContext& c) { CpuPresets::applyCpuPreset(c.tree(), c.env()); }},
    };
    rows.insert(rows.end(), std::begin(tail), std::end(tail));
    return rows;
}

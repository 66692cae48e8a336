#include "settings/CpuPresets.h"
#include "settings/ScratchTextRing.h"

#include "params/EnumItem.h"
#include "params/ParamIds.h"
#include "tests/settings/PagesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The records of a preset list in use.
std::vector<OptionEntry> inUse(const CpuPresets::PresetList& list)
{
    return {list.entries.begin(), list.entries.begin() + list.count};
}

std::vector<std::string> labels(const CpuPresets::PresetList& list)
{
    std::vector<std::string> out;
    for (const OptionEntry& e : inUse(list))
        out.push_back(e.label);
    return out;
}

std::vector<int32_t> suffixed(const CpuPresets::PresetList& list)
{
    std::vector<int32_t> out;
    for (const OptionEntry& e : inUse(list)) {
        const std::string& text = e.text;
        if (text.size() > 18 && text.compare(text.size() - 18, 18, CpuPresets::kSharedSuffix) == 0)
            out.push_back(e.value);
    }
    return out;
}

using Strings = std::vector<std::string>;
using Kinds = std::vector<int32_t>;

} // namespace

TEST(CpuPresetLists, WhatEachMachineOffers)
{
    const struct {
        int32_t cores, logical;
        Strings all, latency, throughput;
        Kinds shared;
    } machines[] = {
        {-1, -1, {"User defined", "1 core"}, {"1"}, {"1"}, {}},
        {1, 1, {"User defined", "1 core"}, {"1"}, {"1"}, {1}},
        {2, 4,
         {"User defined", "1 core", "1 core Hyperthreading", "2 core Hyperthreading", "2 cores latency",
          "1 core ht performance", "2 cores performance"},
         {"1", "1 SMT", "2 SMT", "2"},
         {"1", "1 SMT", "2"},
         {3, 6, 10}},
        {4, 8,
         {"User defined", "1 core", "1 core Hyperthreading", "2 core Hyperthreading", "3 core Hyperthreading",
          "4 core Hyperthreading", "2 cores latency", "4 cores latency", "1 core ht performance",
          "2 cores performance", "3 cores performance", "4 cores performance"},
         {"1", "1 SMT", "2 SMT", "3 SMT", "4 SMT", "2", "4"},
         {"1", "1 SMT", "2", "3", "4"},
         {5, 7, 12}},
        {4, 4,
         {"User defined", "1 core", "2 cores latency", "4 cores latency", "2 cores performance", "3 cores performance",
          "4 cores performance"},
         {"1", "2", "4"},
         {"1", "2", "3", "4"},
         {7, 12}},
        {8, 8,
         {"User defined", "1 core", "2 cores latency", "4 cores latency", "12 cores latency", "2 cores performance",
          "3 cores performance", "4 cores performance", "5 cores performance", "6 cores performance",
          "7 cores performance"},
         {"1", "2", "4", "6"},
         {"1", "2", "3", "4", "5", "6", "7"},
         {}},
    };
    for (const auto& m : machines) {
        const ProcessorInfo info = testProcessor(m.cores, m.logical, 0);
        CpuPresets::PresetList all, latency, throughput;
        CpuPresets::buildCpuPresetOptions(info.cpuPresetTable, all, latency, throughput);
        EXPECT_EQ(labels(all), m.all) << m.cores << "/" << m.logical;
        EXPECT_EQ(labels(latency), m.latency) << m.cores << "/" << m.logical;
        EXPECT_EQ(labels(throughput), m.throughput) << m.cores << "/" << m.logical;
        EXPECT_EQ(suffixed(all), m.shared) << m.cores << "/" << m.logical;
        for (const auto* list : {&latency, &throughput})
            for (int32_t kind : suffixed(*list))
                EXPECT_NE(std::find(m.shared.begin(), m.shared.end(), kind), m.shared.end()) << kind;
        EXPECT_EQ(all.entries[0].text, "User defined") << "never suffixed";
    }
}

TEST(CpuPresetLists, EntryTextsDescribeTheLayout)
{
    enum List { kAll, kLatency, kThroughput };
    const struct {
        int32_t cores, logical;
        List list;
        int32_t kind;
        const char* text;
    } cases[] = {
        {4, 8, kAll, 5, "4 Hyperthreaded processing cores, optimized for latency (shared with I/O)"},
        {4, 8, kAll, 12, "4 processing cores, optimized for throughput (shared with I/O)"},
        {4, 8, kLatency, 5, "4 Cores - 8 threads (shared with I/O)"},
        {8, 8, kAll, 8, "6 Processing cores, optimized for latency"},
        {8, 8, kLatency, 8, "6 Cores - 6 threads"},
        {8, 8, kThroughput, 15, "7 Cores - 7 threads"},
        {8, 8, kThroughput, 1, "1 Core - single thread (no optimization)"},
    };
    for (const auto& c : cases) {
        const ProcessorInfo info = testProcessor(c.cores, c.logical, 0);
        CpuPresets::PresetList lists[3];
        CpuPresets::buildCpuPresetOptions(info.cpuPresetTable, lists[kAll], lists[kLatency], lists[kThroughput]);
        const std::vector<OptionEntry> list = inUse(lists[c.list]);
        const auto entry = std::find_if(list.begin(), list.end(), [&](const OptionEntry& e) { return e.value == c.kind; });
        ASSERT_NE(entry, list.end()) << c.cores << "/" << c.logical << " kind " << c.kind;
        EXPECT_EQ(entry->text, c.text) << c.cores << "/" << c.logical << " kind " << c.kind;
    }
}

TEST(CpuPresetLists, ProcessorChoices)
{
    const struct {
        int32_t logical;
        std::size_t entries;
        const char* beforeMask;
    } cases[] = {{-1, 2, "Any"}, {1, 3, "0"}, {8, 10, "7"}, {48, 34, "31"}};
    ScratchTextRing ring;
    for (const auto& c : cases) {
        // Built over a list used before: the count starts from 0 and the unused records stay.
        CpuPresets::CoreOptionList list;
        list.count = 5;
        list.entries[33].set(99, "old", "old");
        CpuPresets::buildCoreOptions(c.logical, list, ring);
        ASSERT_EQ(list.count, static_cast<int32_t>(c.entries)) << c.logical;
        ASSERT_EQ(list.entries.size(), 34u);
        const OptionEntry& first = list.entries[0];
        const OptionEntry& last = list.entries[c.entries - 1];
        EXPECT_EQ(first.value, CpuPresets::kAnyProcessor);
        EXPECT_EQ(first.label, "Any");
        EXPECT_EQ(last.value, CpuPresets::kUseMask);
        EXPECT_EQ(last.label, "Use mask");
        EXPECT_EQ(list.entries[c.entries - 2].label, c.beforeMask) << c.logical;
        EXPECT_EQ(list.entries[c.entries - 2].text, c.beforeMask) << c.logical;
        for (std::size_t i = 0; i < c.entries; ++i) {
            EXPECT_EQ(list.entries[i].level, 0);
            EXPECT_TRUE(list.entries[i].shown);
            EXPECT_EQ(list.entries[i].reserved, 0);
        }
        if (c.entries < 34) {
            EXPECT_EQ(list.entries[33].label, "old") << c.logical;
        }
    }
}

TEST(CpuPresetLists, DefaultKinds)
{
    const struct {
        int32_t cores, logical;
        int32_t throughput, latency;
    } cases[] = {
        {-1, -1, 1, 1}, {1, 1, 1, 1}, {1, 2, 9, 2}, {3, 3, 10, 6}, {3, 6, 9, 3}, {4, 4, 10, 7}, {8, 16, 9, 3},
    };
    for (const auto& c : cases) {
        const ProcessorInfo info = testProcessor(c.cores, c.logical, 0);
        const CpuPresetInfo(&table)[kCpuPresetCount] = info.cpuPresetTable;
        EXPECT_EQ(CpuPresets::default_cpu_preset_throughput(table), c.throughput) << c.cores << "/" << c.logical;
        EXPECT_EQ(CpuPresets::default_cpu_preset_latency(table), c.latency) << c.cores << "/" << c.logical;
    }
}

// The defaults on tables no real machine gives: each default takes the first available kind in
// its own order (latency 3, 7, 6, 2; throughput 9, 10), and 1 when none is, without asking
// whether kind 1 itself is offered.
TEST(CpuPresetLists, DefaultKindsFollowTheirOrder)
{
    const struct {
        std::vector<int32_t> offered;
        int32_t latency, throughput;
    } cases[] = {
        {{6}, 6, 1},
        {{2, 6, 7}, 7, 1},
        {{2}, 2, 1},
        {{1, 4, 5, 8}, 1, 1},
        {{}, 1, 1},
        {{10}, 1, 10},
        {{9, 10, 3}, 3, 9},
    };
    for (const auto& c : cases) {
        CpuPresetInfo table[kCpuPresetCount] = {};
        for (int32_t kind : c.offered)
            table[kind].available = true;
        EXPECT_EQ(CpuPresets::default_cpu_preset_latency(table), c.latency) << ::testing::PrintToString(c.offered);
        EXPECT_EQ(CpuPresets::default_cpu_preset_throughput(table), c.throughput)
            << ::testing::PrintToString(c.offered);
    }
}

TEST(CpuPresetPlacements, KindsOnEachLayout)
{
    const struct {
        int32_t cores, logical, layout, kind;
        std::vector<int32_t> main, second;
    } cases[] = {
        // Eight cores.
        {8, 8, 1, 1, {1}, {}},
        {8, 16, 2, 1, {2}, {}},
        {8, 16, 3, 1, {1}, {}},
        {8, 16, 2, 2, {2}, {3}},
        {8, 16, 3, 2, {1}, {9}},
        {8, 16, 2, 5, {2, 4, 6, 8}, {9, 3, 5, 7}},
        {8, 16, 3, 5, {1, 2, 3, 4}, {12, 9, 10, 11}},
        {8, 8, 1, 8, {1, 3, 5}, {2, 4, 6}},
        {8, 16, 2, 8, {2, 6, 10}, {4, 8, 12}},
        {8, 16, 3, 8, {1, 3, 5}, {2, 4, 6}},
        {8, 8, 1, 12, {1, 2, 3, 4}, {}},
        {8, 16, 2, 12, {2, 4, 6, 8}, {}},
        {8, 8, 1, 15, {1, 2, 3, 4, 5, 6, 7}, {}},
        // Two cores with two threads each: kind 3 takes every processor, core 0 included.
        {2, 4, 2, 3, {2, 1}, {0, 3}},
        // One logical processor: kind 1 shares processor 0 with the I/O.
        {1, 1, 1, 1, {0}, {}},
    };
    for (const auto& c : cases) {
        const ProcessorInfo info = testProcessor(c.cores, c.logical, c.layout);
        const CpuPresets::Placement p = CpuPresets::placementOf(info, c.kind);
        ASSERT_EQ(p.threads, static_cast<int32_t>(c.main.size())) << "kind " << c.kind;
        EXPECT_EQ(p.secondThreads, !c.second.empty()) << "kind " << c.kind;
        for (std::size_t t = 0; t < c.main.size(); ++t) {
            EXPECT_EQ(p.main[t], c.main[t]) << "kind " << c.kind << " layout " << c.layout << " thread " << t;
            if (!c.second.empty()) {
                EXPECT_EQ(p.second[t], c.second[t]) << "kind " << c.kind << " layout " << c.layout << " thread " << t;
            }
        }
    }
    EXPECT_EQ(CpuPresets::siblingOfCpu0(testProcessor(8, 16, 3)), 8);
    EXPECT_EQ(CpuPresets::siblingOfCpu0(testProcessor(8, 16, 2)), 1);
    EXPECT_EQ(CpuPresets::siblingOfCpu0(testProcessor(8, 8, 1)), 0);
}

// The CPU and latency page in a whole tree.
class CpuPage : public PagesTree {
protected:
    int32_t placement(int record) { return live().cpu.records[static_cast<std::size_t>(record)].core; }
};

TEST_F(CpuPage, ANewInstanceRunsOneThreadBesideTheIo)
{
    EXPECT_EQ(value(PARAM_CPU_PREFERENCES), 0) << "None";
    EXPECT_EQ(value(PARAM_CPU_PRESETS), 1);
    EXPECT_EQ(value(PARAM_cpu_nof_threads), 1);
    EXPECT_EQ(live().cpu.threadCount, 1);
    EXPECT_EQ(placement(0), 2) << "core 1 of a machine with siblings side by side";
    EXPECT_EQ(placement(CpuValues::kInputRecord), 1) << "the sibling of processor 0";
    EXPECT_EQ(placement(CpuValues::kCollectRecord), 1);
    EXPECT_EQ(placement(CpuValues::kGuiRecord), 0);
    EXPECT_EQ(value(PARAM_CPU_AFFINITY_GUI_E_FORCED), 1);
    EXPECT_EQ(text(PARAM_CPU_AFFINITY_NORM_1_E_NEW_0), "2");
    EXPECT_EQ(text(PARAM_CPU_AFFINITY_NORM_1_E_NEW_1), "Any");
    EXPECT_EQ(text(PARAM_CPU_AFFINITY_NORM_2_NEW_6), "4294967295");
}

TEST_F(CpuPage, ALatencyPreferenceAppliesItsPreset)
{
    set(PARAM_CPU_PREFERENCES, 2);
    set(PARAM_CPU_OPT_LATENCY, 3);
    refresh();
    EXPECT_EQ(value(PARAM_CPU_PRESETS), 3);
    EXPECT_EQ(value(PARAM_cpu_nof_threads), 2);
    EXPECT_EQ(value(PARAM_ALLOW_MULTICORE_new), 1);
    const CpuPresets::Placement p = CpuPresets::placementOf(processor, 3);
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(placement(2 * t), p.main[t]) << t;
        EXPECT_EQ(placement(2 * t + 1), p.second[t]) << t;
        EXPECT_EQ(value(PARAM_CPU_AFFINITY_NORM_1_E_NEW_0 + t), p.main[t]) << t;
        EXPECT_EQ(value(PARAM_CPU_AFFINITY_NORM_2_E_NEW_0 + t), p.second[t]) << t;
    }
    EXPECT_EQ(value(PARAM_CPU_PREFERENCES), 2) << "a preference the user chose stays: no pass puts it back to None";
}

// The passes never put the preference back to "None": a chosen preference stays through later
// passes, and a change of its core count alone applies the preset under it.
TEST_F(CpuPage, APreferenceOutlivesLaterPassesAndItsCountAloneReappliesIt)
{
    set(PARAM_CPU_PREFERENCES, 2);
    set(PARAM_CPU_MULTIPLE, 0);
    refresh();
    refresh();
    ASSERT_EQ(value(PARAM_CPU_PREFERENCES), 2);
    ASSERT_EQ(value(PARAM_CPU_OPT_LATENCY), 3) << "the latency default of this machine";
    ASSERT_EQ(placement(0), CpuPresets::kAnyProcessor);

    set(PARAM_CPU_OPT_LATENCY, 5);
    refresh();
    EXPECT_EQ(value(PARAM_CPU_MULTIPLE), 1) << "a latency count sets the affinities";
    EXPECT_EQ(value(PARAM_CPU_PRESETS), 5);
    EXPECT_EQ(placement(0), CpuPresets::placementOf(processor, 5).main[0]);
    EXPECT_EQ(value(PARAM_CPU_PREFERENCES), 2) << "no processor item changed";
    refresh();
    EXPECT_EQ(value(PARAM_CPU_PREFERENCES), 2);
    EXPECT_EQ(value(PARAM_cpu_nof_threads), 4);
}

// One core chosen under the preference that lists it stays the choice, on a machine of known and
// of unknown counts: the list shows it as its one selected entry, with no unlisted entry beside it.
TEST_F(CpuPage, OneCoreUnderTheLatencyOrThroughputPreferenceStaysChosen)
{
    const struct {
        int32_t cores, logical, layout;
        int32_t preference, countItem;
    } cases[] = {
        {-1, -1, 0, 2, PARAM_CPU_OPT_LATENCY},
        {-1, -1, 0, 1, PARAM_CPU_OPT_THRGHPT},
        {4, 8, 2, 2, PARAM_CPU_OPT_LATENCY},
        {4, 8, 2, 1, PARAM_CPU_OPT_THRGHPT},
    };
    for (const auto& c : cases) {
        processor = testProcessor(c.cores, c.logical, c.layout);
        build();
        refresh();
        set(PARAM_CPU_PREFERENCES, c.preference);
        set(c.countItem, 1);
        for (int pass = 0; pass < 3; ++pass)
            refresh();
        const auto& count = dynamic_cast<const EnumItem&>(item(c.countItem));
        EXPECT_EQ(value(c.countItem), 1) << c.cores << " cores, preference " << c.preference;
        EXPECT_FALSE(count.isUnknownActive()) << c.cores << " cores, preference " << c.preference;
        EXPECT_TRUE(count.visible()) << c.cores;
        EXPECT_EQ(value(PARAM_CPU_PRESETS), 1) << c.cores;
        EXPECT_EQ(live().cpu.threadCount, 1) << c.cores;
    }
}

TEST_F(CpuPage, ManualPlacementsSurviveTheNextPasses)
{
    set(PARAM_CPU_PREFERENCES, 3);
    refresh();
    set(PARAM_cpu_nof_threads, 3);
    set(PARAM_CPU_AFFINITY_NORM_1_E_NEW_2, 5);
    refresh();
    set(PARAM_ScreenUpdate_auto, 1 - value(PARAM_ScreenUpdate_auto));
    refresh();
    refresh();
    EXPECT_EQ(value(PARAM_CPU_PREFERENCES), 3);
    EXPECT_EQ(live().cpu.threadCount, 3);
    EXPECT_EQ(placement(4), 5);
}

TEST_F(CpuPage, ManualKeepsWhatTheUserSet)
{
    set(PARAM_CPU_PREFERENCES, 3);
    refresh();
    EXPECT_EQ(value(PARAM_CPU_PRESETS), 0) << "User defined";
    set(PARAM_cpu_nof_threads, 3);
    set(PARAM_CPU_AFFINITY_NORM_1_E_NEW_2, 5);
    set(PARAM_CPU_AFFINITY_INPUT_E_FORCED, 1);
    refresh();
    EXPECT_EQ(live().cpu.threadCount, 3);
    EXPECT_EQ(placement(4), 5);
    EXPECT_EQ(value(PARAM_CPU_AFFINITY_INPUT_E_FORCED), 1);
    EXPECT_EQ(value(PARAM_CPU_PREFERENCES), 3);
}

TEST_F(CpuPage, WithoutAffinitiesEveryThreadRunsAnywhere)
{
    set(PARAM_CPU_MULTIPLE, 0);
    set(PARAM_CPU_PREFERENCES, 1);
    refresh();
    refresh();
    EXPECT_GE(live().cpu.threadCount, 1);
    for (int t = 0; t < live().cpu.threadCount; ++t)
        EXPECT_EQ(placement(2 * t), CpuPresets::kAnyProcessor) << t;
    for (int record : {CpuValues::kInputRecord, CpuValues::kCollectRecord, CpuValues::kGuiRecord})
        EXPECT_EQ(placement(record), CpuPresets::kAnyProcessor) << record;
    EXPECT_EQ(value(PARAM_CPU_AFFINITY_GUI_E_FORCED), 1) << "the GUI switch is still set";
    EXPECT_EQ(value(PARAM_CPU_AFFINITY_INPUT_E_FORCED), 0);
}

TEST_F(CpuPage, AStoredPresetTheMachineLacksFallsBackToItsDefault)
{
    const struct {
        int32_t cores, logical, layout;
        int32_t expected;
    } machines[] = {{3, 6, 2, 9}, {3, 3, 1, 10}};
    for (const auto& m : machines) {
        processor = testProcessor(m.cores, m.logical, m.layout);
        build();
        live().cpu.throughputKind = 12;
        item(PARAM_CPU_OPT_THRGHPT).setIntValue(12);
        item(PARAM_CPU_PREFERENCES).setIntValue(1);
        pages->applyCpuPreset();
        EXPECT_EQ(value(PARAM_CPU_OPT_THRGHPT), m.expected) << m.cores << "/" << m.logical;
        EXPECT_EQ(live().cpu.throughputKind, m.expected);
        EXPECT_EQ(value(PARAM_CPU_PRESETS), m.expected);
    }
}

TEST_F(CpuPage, ThreadRowsShowForTheThreadsInUse)
{
    set(PARAM_CPU_PREFERENCES, 3);
    refresh();
    set(PARAM_cpu_nof_threads, 2);
    set(PARAM_ALLOW_MULTICORE_new, 0);
    refresh();
    refresh();
    for (int32_t t = 0; t < 7; ++t) {
        EXPECT_EQ(visible(PARAM_CPU_AFFINITY_NORM_1_E_NEW_FORCED_0 + t), t < 2) << t;
        EXPECT_EQ(visible(PARAM_CPU_AFFINITY_NORM_1_NEW_0 + t), t < 2) << t;
        EXPECT_FALSE(visible(PARAM_CPU_AFFINITY_NORM_2_E_NEW_0 + t)) << t;
        EXPECT_FALSE(visible(PARAM_CPU_AFFINITY_NORM_2_NEW_0 + t)) << t;
        EXPECT_EQ(enabled(PARAM_CPU_AFFINITY_NORM_1_E_NEW_0 + t), t < 2) << t;
        EXPECT_EQ(enabled(ID_CPU_ACTUAL_INTERNAL_THREAD_0 + t), t < 2) << t;
    }
    EXPECT_TRUE(enabled(PARAM_CPU_AFFINITY_1));
    EXPECT_FALSE(enabled(PARAM_CPU_AFFINITY_2));

    set(PARAM_ALLOW_MULTICORE_new, 1);
    refresh();
    refresh();
    for (int32_t t = 0; t < 7; ++t) {
        EXPECT_EQ(visible(PARAM_CPU_AFFINITY_NORM_2_E_NEW_FORCED_0 + t), t < 2) << t;
        EXPECT_EQ(visible(PARAM_CPU_AFFINITY_NORM_2_NEW_0 + t), t < 2) << t;
    }
}

TEST_F(CpuPage, ASwitchedOffGuiPinMakesThePreferenceManual)
{
    set(PARAM_CPU_PREFERENCES, 1);
    refresh();
    set(PARAM_CPU_AFFINITY_GUI_E_FORCED, 1);
    refresh();
    EXPECT_EQ(value(PARAM_CPU_PREFERENCES), 1) << "switching the GUI pin on keeps the preference";
    set(PARAM_CPU_AFFINITY_GUI_E_FORCED, 0);
    refresh();
    EXPECT_EQ(value(PARAM_CPU_PREFERENCES), 3) << "switching it off is a manual placement";
}

TEST_F(CpuPage, AnyProcessorFreesTheMask)
{
    set(PARAM_CPU_PREFERENCES, 3);
    refresh();
    set(PARAM_CPU_AFFINITY_INPUT_E_FORCED, 1);
    set(PARAM_CPU_AFFINITY_INPUT_E, CpuPresets::kAnyProcessor);
    refresh();
    EXPECT_FALSE(enabled(PARAM_CPU_AFFINITY_INPUT_E_FORCED));
    EXPECT_TRUE(enabled(PARAM_CPU_AFFINITY_INPUT));
}

TEST_F(CpuPage, AnOlderConfigurationsPresetBecomesAPreference)
{
    set(PARAM_CPU_PRESETS, 5);
    refresh();
    EXPECT_EQ(value(PARAM_CPU_OPT_LATENCY), 5);
    EXPECT_EQ(live().cpu.latencyKind, 5);
    EXPECT_EQ(value(PARAM_CPU_PREFERENCES), 2);
}

// The first refresh of a tree turns an older configuration's preset into its core count and then
// starts the preference from "None" again, as a new tree does.
TEST_F(CpuPage, FirstRefresh_OlderPresetGivesItsCountAndThePreferenceStartsAtNone)
{
    set(PARAM_CPU_PRESETS, 5);
    tree->refreshPages();
    EXPECT_EQ(live().cpu.preference, 2) << "the older preset's preference kind";
    EXPECT_EQ(value(PARAM_CPU_OPT_LATENCY), 5);
    EXPECT_EQ(live().cpu.latencyKind, 5);
    EXPECT_EQ(value(PARAM_CPU_PREFERENCES), 0) << "None";
    EXPECT_EQ(value(PARAM_cpu_nof_threads), 1) << "the one-thread preset of None";
}

// In the first refresh a forced preference that stays what it was lays no preset over the
// placements: only the core counts, the reset and the affinity switch re-lay them.
TEST_F(CpuPage, FirstRefresh_AForcedPreferenceAloneReLaysNothing)
{
    ASSERT_EQ(value(PARAM_CPU_PREFERENCES), 0);
    set(PARAM_cpu_nof_threads, 3);
    item(PARAM_cpu_nof_threads).takeSlotFlag(SlotFlags::kForce);
    item(PARAM_CPU_PREFERENCES).valueMarks().set(SlotFlags::kForce, 1);
    tree->refreshPages();
    EXPECT_EQ(value(PARAM_cpu_nof_threads), 3);
    EXPECT_EQ(value(PARAM_CPU_PREFERENCES), 0);
    EXPECT_EQ(item(PARAM_CPU_PREFERENCES).takeSlotFlag(SlotFlags::kForce), 0) << "read and cleared";
}

// An older configuration's preset with no value leaves the preference alone and says so in one
// line of its own.
TEST_F(CpuPage, AnOlderConfigurationsPresetWithoutAValueIsOneLineOnStandardError)
{
    auto& preset = dynamic_cast<ValueItem<int32_t>&>(item(PARAM_CPU_PRESETS));
    ASSERT_TRUE(preset.ValueItem<int32_t>::setValue(EnumItem::kNoValue));
    testing::internal::CaptureStderr();
    CpuPresets::applyCpuPresetPreference(*tree, pages->env());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Legacy CPU preset has an unknown value -9999, defaulting preference to 0\n");
    EXPECT_EQ(value(PARAM_CPU_PREFERENCES), 0);
}

TEST_F(CpuPage, TheFirstPassesKeepTheFactoryValuesOnEveryMachine)
{
    const struct {
        int32_t cores, logical, layout;
        const char* latency;
        const char* throughput;
        bool automaticRefresh;
    } machines[] = {
        {-1, -1, 0, "1", "1", true},
        {1, 1, 1, "1", "1", true},
        {2, 4, 2, "2 SMT", "1 SMT", true},
        {4, 4, 1, "4", "2", false},
        {8, 16, 3, "2 SMT", "1 SMT", false},
    };
    for (const auto& m : machines) {
        processor = testProcessor(m.cores, m.logical, m.layout);
        build();
        refresh();
        refresh();
        EXPECT_EQ(value(PARAM_CPU_MULTIPLE), 1) << m.cores << "/" << m.logical << ": affinities stay set";
        EXPECT_EQ(value(PARAM_CPU_PREFERENCES), 0) << m.cores;
        EXPECT_EQ(live().cpu.threadCount, 1) << m.cores;
        EXPECT_EQ(value(PARAM_ScreenUpdate_auto), m.automaticRefresh) << m.cores;
        if (m.cores > 1) {
            EXPECT_EQ(text(PARAM_CPU_OPT_LATENCY), m.latency) << m.cores;
            EXPECT_EQ(text(PARAM_CPU_OPT_THRGHPT), m.throughput) << m.cores;
        }
    }
}

// The tree builds its three preset lists before any page, as records of its own, and the CPU
// page's items show them from there.
TEST_F(CpuPage, TheTreeHoldsThePresetListsItsItemsShow)
{
    processor = testProcessor(2, 4, 2);
    build();
    const struct {
        const SettingsTree::CpuPresetList& list;
        int32_t itemId;
        Strings labels;
    } lists[] = {
        {tree->cpuPresetOptions(), PARAM_CPU_PRESETS,
         {"User defined", "1 core", "1 core Hyperthreading", "2 core Hyperthreading", "2 cores latency",
          "1 core ht performance", "2 cores performance"}},
        {tree->cpuLatencyOptions(), PARAM_CPU_OPT_LATENCY, {"1", "1 SMT", "2 SMT", "2"}},
        {tree->cpuThroughputOptions(), PARAM_CPU_OPT_THRGHPT, {"1", "1 SMT", "2"}},
    };
    for (const auto& l : lists) {
        ASSERT_EQ(l.list.count, static_cast<int32_t>(l.labels.size())) << l.itemId;
        Strings shown;
        for (int32_t k = 0; k < l.list.count; ++k)
            shown.push_back(l.list.entries[static_cast<std::size_t>(k)].label);
        EXPECT_EQ(shown, l.labels) << l.itemId;
        for (std::size_t k = static_cast<std::size_t>(l.list.count); k < l.list.entries.size(); ++k)
            EXPECT_EQ(l.list.entries[k].label, "") << l.itemId << ": records past the count stay empty";
        const auto& shownBy = dynamic_cast<const EnumItem&>(item(l.itemId));
        EXPECT_EQ(shownBy.options(), l.list.entries.data()) << l.itemId << " shows the tree's list";
        EXPECT_EQ(shownBy.optionCount(), l.list.count) << l.itemId;
    }
    EXPECT_EQ(tree->cpuPresetOptions().entries[3].text,
              "2 Hyperthreaded processing cores, optimized for latency (shared with I/O)");
}

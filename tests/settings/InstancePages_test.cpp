#include "settings/InstancePages.h"

#include "params/ParamIdNames.h"
#include "params/ButtonItem.h"
#include "params/EnumItem.h"
#include "params/ParamIds.h"
#include "params/QuestionItem.h"
#include "params/ScopeItem.h"
#include "params/SlotFlags.h"
#include "params/TextValueItem.h"
#include "params/WidgetKind.h"
#include "settings/CpuLatencyPage.h"
#include "settings/IniFile.h"
#include "settings/PresetCatalog.h"
#include "settings/PresetSelectorItem.h"
#include "settings/SchedulerSettings.h"
#include "settings/SettingsTextCheck.h"
#include "tests/settings/PagesFixture.h"
#include "tests/settings/TreeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

TEST(InstancePagesSmoke, Builds)
{
    TreeTestModel model;
    TreeTestHost host;
    InstancePages pages;
    testing::internal::CaptureStderr();
    SettingsTree tree(&model, &host, pages.treePages());
    model.tree = &tree;
    tree.refreshEnabled();
    tree.refreshPageStates();
    tree.refreshReadouts();
    tree.refreshAfterValues(true);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "");
    EXPECT_EQ(tree.items().size(), 572u);
    EXPECT_EQ(tree.totalSettingsCount(), 477);
}

namespace {

using Pages = PagesTree;

std::vector<int32_t> rowIds(const TablePage& page)
{
    std::vector<int32_t> ids;
    for (const PageRow& row : page.rows())
        ids.push_back(row.id);
    return ids;
}

IniSectionMap savedMap(SettingsTree& tree, int32_t group)
{
    std::string text;
    tree.writePresetHeader(text, group, false, -1);
    IniSectionMap map;
    parseIniText(text, map);
    return map;
}

} // namespace

TEST_F(Pages, EveryPageRegistersItsRowsInOrder)
{
    const struct {
        const char* page;
        std::size_t rows;
        std::size_t expected;
    } counts[] = {
        {"overview", pages->overview().rows().size(), 60},
        {"all settings", pages->allSettings().rows().size(), 242},
        {"CPU and latency", CpuLatencyPage::makeRows().size(), 104},
        {"scheduler", SchedulerSettings::makeRows().size(), 11 + 4 * 12},
        {"I/O", pages->io().rows().size(), 123},
        {"presets", pages->presets().rows().size(), 92},
        {"shell", pages->shell().rows().size(), 1},
    };
    for (const auto& c : counts)
        EXPECT_EQ(c.rows, c.expected) << c.page;

    // The pages in the tree's order, each registering its rows in order; the four section-end
    // markers lie between the Rurez and presets pages, and the shell's settings end the list.
    std::vector<int32_t> items;
    for (const SettingsItem* it : tree->items())
        items.push_back(it->id());
    std::vector<int32_t> expected;
    for (const TablePage* page :
         {static_cast<const TablePage*>(&pages->overview()), static_cast<const TablePage*>(&pages->allSettings()),
          static_cast<const TablePage*>(&pages->io()), static_cast<const TablePage*>(&pages->processing()),
          static_cast<const TablePage*>(&pages->rurez())}) {
        const std::vector<int32_t> ids = rowIds(*page);
        expected.insert(expected.end(), ids.begin(), ids.end());
    }
    for (int32_t marker : {ID_BEGIN_PROCESSING_END, ID_BEGIN_AUDIO_END, ID_BEGIN_AUDIOFM_END, ID_BEGIN_ALLSETTINGS_END})
        expected.push_back(marker);
    const std::vector<int32_t> presetIds = rowIds(pages->presets());
    expected.insert(expected.end(), presetIds.begin(), presetIds.end());
    EXPECT_EQ(tree->shellSettingsStart(), static_cast<int32_t>(expected.size()));
    const std::vector<int32_t> shellIds = rowIds(pages->shell());
    expected.insert(expected.end(), shellIds.begin(), shellIds.end());
    EXPECT_EQ(items, expected);
    EXPECT_EQ(tree->items().size(), 572u);
    EXPECT_EQ(tree->totalSettingsCount(), 477) << "items up to the end of the audio/FM range";
    EXPECT_EQ(items.back(), PARAM_WebServer_Whitelist) << "the shell's settings follow the presets page";
    EXPECT_EQ(tree->indexOfId(ID_SUBLEVEL_GLOBAL_SCHEDULER), tree->indexOfId(ID_CPU_GUI) + 1)
        << "the scheduler follows the CPU and latency page";

    for (int32_t r = 0; r < 12; ++r) {
        EXPECT_NE(tree->itemById(SchedulerSettings::kTimeBase + r), nullptr) << r;
        EXPECT_NE(tree->itemById(SchedulerSettings::kActiveBase + r), nullptr) << r;
    }
    EXPECT_EQ(tree->itemById(SchedulerSettings::kTimeBase + 12), nullptr);
}

// The passes walk every registered item, the shell's settings after the presets page too: the
// whitelist gets its slot flags as every setting does (shown in every slot, active in none) and
// each later pass reaches it, while it stays editable and saved.
TEST_F(Pages, ThePassesWalkEveryRegisteredItem)
{
    SettingsItem& whitelist = item(PARAM_WebServer_Whitelist);
    ASSERT_EQ(tree->items().back(), &whitelist);
    for (int s = 0; s < SlotFlags::kCount; ++s) {
        EXPECT_EQ(whitelist.slotEnabled().get(s), 1) << "slot " << s;
        EXPECT_EQ(whitelist.slotShown().get(s), 0) << "slot " << s;
    }
    whitelist.setEnabled(false);
    testing::internal::CaptureStderr();
    refresh();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "every pass ends at the end of the items";
    EXPECT_TRUE(whitelist.enabled()) << "the enabled-state pass reaches the last item";
    EXPECT_TRUE(whitelist.isHighlightedInSlot(0));
    EXPECT_TRUE(whitelist.isStoredInSlot(0));
}

TEST_F(Pages, KeysNamesSectionsAndFirstValues)
{
    const struct {
        int32_t id;
        const char* section;
        const char* name;
        const char* key;
        const char* value;
    } rows[] = {
        {PARAM_MainWindowPos_X, "Quello Tone Configuration", "Main Window position X", "GlobWPX", "-1000"},
        {PARAM_MainWindowPos_WIDTH, "Quello Tone Configuration", "Main Window width", "GlobWPWi", "1302"},
        {PARAM_MainWindowPos_HEIGHT, "Quello Tone Configuration", "Main Window height", "GlobWPHi", "704"},
        {PARAM_MainWindow_DPI, "Quello Tone Configuration", "Main Window DPI", "GlobWDPI", "96"},
        {PARAM_ClientWidth, "Quello Tone Configuration", "Client width", "GlobClWi", "1440"},
        {PARAM_ClientHeight, "Quello Tone Configuration", "Client height", "GlobClHi", "768"},
        {PARAM_TryToFillHost, "Quello Tone Configuration", "Try to fill host window", "GlobFill", "1"},
        {PARAM_DISPLAY_DI_0, "Quello Tone Configuration", "Startup window top", "WindTop", "10707"},
        {PARAM_DISPLAY_DI_1, "Quello Tone Configuration", "Startup window bottom", "WindBot", "10340"},
        {ID_PRESETPELRO_ACTIVE_TRANSMITTER, "Preset info", "Transmitter source", "ActTrans", ""},
        {PARAM_close_dontshow, "Quello Tone Configuration", "Don't show warning on close", "GlobWClo", "0"},
        {PARAM_Language, "Quello Tone Configuration", "Language", "LANGUAGE", "Standard (English)"},
        {PARAM_OperatingMode, "Quello Tone Configuration", "Operating mode", "MODE", "Basic"},
        {PARAM_WATCHDOG_RESTART_ENABLE, "Quello Tone Configuration", "Built-in Watchdog: Restart on creates and timeouts",
         "WAT_RES", "0"},
        {PARAM_SKIN_MAIN_DARK, "Skin and sizes", "Title bar color", "ColDark", "8527490"},
        {PARAM_FONT_PT_HUGE, "Skin and sizes", "Font pt Huge", "ptSoloIc", "24"},
        {PARAM_Zoom, "Skin and sizes", "Zoom", "VelZoomt", "1"},
        {PARAM_BlocksPerLine, "Skin and sizes", "Max blocks per line", "VelPlopt", "3"},
        {PARAM_CPU_PREFERENCES, "Quello Tone Configuration", "CPU preferences", "GlobCPUP", "None"},
        {PARAM_QualityLatency_BlockSize, "Common", "Latency (samples)", "GlobLate", "4096"},
        {PARAM_CPU_AFFINITY_NORM_1_E_NEW_0, "Quello Tone Configuration", "Affinity Processing main - list", "GlobEN10",
         "2"},
        {PARAM_CPU_AFFINITY_NORM_1_E_NEW_1, "Quello Tone Configuration", "Affinity Processing main - list 2", "GlobEN11",
         "Any"},
        {PARAM_CPU_MULTIPLE, "Quello Tone Configuration", "No affinities", "GlobCPUM", "1"},
        {PARAM_CPU_OPT_LATENCY, "Quello Tone Configuration", "CPU opt latency", "GlobCPUL", "2 SMT"},
        {PARAM_CPU_OPT_THRGHPT, "Quello Tone Configuration", "CPU opt throughput", "GlobCPUT", "1 SMT"},
        {PARAM_CPU_AFFINITY_NORM_1_E_NEW_FORCED_6, "Quello Tone Configuration", "Affinity Processing main - forced 7",
         "GlobE16F", "0"},
        {PARAM_CPU_AFFINITY_NORM_2_NEW_0, "Quello Tone Configuration", "Affinity Processing secondary", "GlobAN20",
         "4294967295"},
        {NOSAVEPARAM_PollKpsFileName, "Quello Tone Dynamic Settings", "Poll KPS File name", "GlobPolF", ""},
        {SchedulerSettings::kTimeBase + 11, "Quello Tone Dynamic Settings", "Schedule time 11", "GlPS  11", ""},
        {SchedulerSettings::kFileBase + 3, "Quello Tone Dynamic Settings", "Schedule file 3", "GlPT   3", ""},
        {PARAM_INPUT_SampleRate, "Soundcard - Input", "Sample rate", "ScInSamp", "44100"},
        {PARAM_DISPLAY_SYNC, "Soundcard - Input", "Synchronize display with", "ScSync", "Normal output"},
        {NOSAVEPARAM_INPUT1_Device, "Soundcard - Input", "Device ID", "ScInDevi", "Line in"},
        {PARAM_ASIO_BlockSize, "ASIO", "Block size", "ScAsioBs", "Default"},
        {PARAM_PORTAUDIO_INTERNAL_LATENCY_WASAPI, "Low latency output", "PA-WASAPI latency", "ScPaLaWA", "0.300000012"},
        {PARAM_INPUT2_Enabled, "Soundcard - Input 2", "Enabled", "ScI2Enab", "0"},
        {PARAM_NORMALOUTPUT_AutoRestart_Above, "Soundcard - Normal output", "Auto-restart if above", "ScNoAuAb", "2"},
        {PARAM_RUNSELFTEST_TYPE, "I/O self test", "Test type", "ScTestGl", "Standard"},
        {PARAM_PostAmpLimit, "Common", "Post amplifier - Limit at 0 dB", "MainPosL", "1"},
        {PARAM_RurezPort, "Rurez", "Port", "ZV4Port", "4001"},
        {PARAM_WebServer_Whitelist, "Quello Tone Configuration", "TCP console whitelist", "GlobWhit", "127.0.0.1/32"},
    };
    for (const auto& r : rows) {
        SettingsItem& it = item(r.id);
        EXPECT_STREQ(it.groupName(), r.section) << r.id;
        EXPECT_STREQ(it.longName(0), r.name) << r.id;
        EXPECT_STREQ(it.settingsKey(), r.key) << r.id;
        EXPECT_EQ(it.settingsText(0), r.value) << r.id;
    }
}

TEST_F(Pages, WhatTheFilesLeaveOut)
{
    const IniSectionMap total = savedMap(*tree, ID_SAVE_TOTALINI);
    const IniSectionMap all = savedMap(*tree, ID_SAVE_ALLSETTINGS);
    const struct {
        const char* section;
        const char* name;
        bool inTotal;
        bool inAll;
    } keys[] = {
        {"Quello Tone Configuration", "Main Window width", true, false},
        {"Quello Tone Configuration", "Auto-start with Windows", true, true},
        {"Quello Tone Configuration", "Client width", false, false},
        {"Quello Tone Configuration", "Client height", false, false},
        {"Quello Tone Configuration", "HACK: LowLatencyDualProcessingHack", false, false},
        {"Quello Tone Configuration", "CPU FEATURES AVX2", false, false},
        {"Quello Tone Configuration", "CPU preset", false, false},
        {"Quello Tone Configuration", "CPU preferences", true, true},
        {"Quello Tone Dynamic Settings", "Schedule time 0", true, true},
        {"Quello Tone Dynamic Settings", "Test scheduler 0", false, false},
        {"I/O self test", "Run self test - output", false, false},
        {"Common", "Display update notification", false, false},
        {"Rurez", "Port", true, true},
        {"Quello Tone Configuration", "TCP console whitelist", true, false},
        // The scope windows give no settings text, so no file holds a line of theirs.
        {"Quello Tone Configuration", "Main waveform displays interval time", false, false},
    };
    for (const auto& k : keys) {
        EXPECT_EQ(total.hasKey(k.section, k.name), k.inTotal) << k.name;
        EXPECT_EQ(all.hasKey(k.section, k.name), k.inAll) << k.name;
    }
    // Items without a value name (the detilted input's waveform display) leave no line "=".
    ASSERT_NE(tree->itemById(INPUT_WAVE_DETILTED), nullptr);
    for (const IniSectionMap* map : {&total, &all})
        for (const auto& [section, entries] : map->sections())
            EXPECT_EQ(entries.count(""), 0u) << section;
}

// Read-outs show what the program measured or did; their controls take no input, while the
// settings beside them stay editable.
TEST_F(Pages, ReadOutsTakeNoInput)
{
    refresh();
    const struct {
        int32_t id;
        bool editable;
    } rows[] = {
        {NOSAVEPARAM_ASIOGLITCH_RECOVERED, false},
        {NOSAVEPARAM_ASIOGLITCH_NOTRECOVERED, false},
        {PARAM_MainWindow_DPI, false},
        {NOSAVEPARAM_RUREZ_PI_ACTIVE, false},
        {NOSAVEPARAM_RurezStatus, false},
        {SchedulerSettings::kActiveBase, false},
        {PARAM_RurezPort, true},
        {PARAM_RUREZ_PI_0, true},
        {PARAM_MainWindowPos_X, true},
        {PARAM_RUNSELFTEST_DIRECTORY, true},
        // The presets list takes the user's picks.
        {ID_ENUMACTION_PRESETPELRO, true},
        {PARAM_WebServer_Whitelist, true},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(item(r.id).isHighlightedInSlot(-1), r.editable) << IdNameTable(r.id);
        EXPECT_EQ(item(r.id).isHighlightedInSlot(0), r.editable) << IdNameTable(r.id);
    }
}

// The tree keeps the sound cards' full lists beside the lists its device choices offer, and the
// processor choices of its machine ("Any", one per logical processor, "Use mask").
TEST_F(Pages, TheTreeKeepsTheFullDeviceListsAndItsProcessorChoices)
{
    const auto values = [](const std::vector<OptionEntry>& list) {
        std::vector<int32_t> out;
        for (const OptionEntry& e : list)
            out.push_back(e.value);
        return out;
    };
    EXPECT_EQ(values(tree->inputDeviceOptions()), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(values(tree->input1DeviceOptions()), (std::vector<int32_t>{DeviceOptionSource::kAsioEntry, 0, 1}));
    EXPECT_EQ(values(tree->outputDeviceOptions()), (std::vector<int32_t>{0, 1}));
    const CpuPresets::CoreOptionList& processors = tree->affinityOptions();
    ASSERT_EQ(processors.count, 10) << "the machine's eight logical processors between the two";
    EXPECT_EQ(processors.entries[0].label, "Any");
    EXPECT_EQ(processors.entries[1].label, "0");
    EXPECT_EQ(processors.entries[9].label, "Use mask");

    // Without a sound-card side: the no-device entry alone.
    InstancePages barePages;
    SettingsTree bare(&model, &host, barePages.treePages());
    EXPECT_EQ(values(bare.inputDeviceOptions()), (std::vector<int32_t>{DeviceOptionSource::kNoDeviceEntry}));
    EXPECT_EQ(values(bare.outputDeviceOptions()), (std::vector<int32_t>{DeviceOptionSource::kNoDeviceEntry}));
}

// The don't-show flags that the popups answer for themselves stay out of view; the page offers
// only the two close questions' flags, each with its question's choices.
// The close questions' flags are offered because the instance runs as a program of its own:
// a model that answered otherwise would see them hidden.
TEST_F(Pages, TheCloseQuestionsFlagsFollowTheStandaloneAnswer)
{
    for (const bool standalone : {true, false}) {
        model.standalone = standalone;
        build();
        refresh();
        for (const int32_t id : {PARAM_close_dontshow, PARAM_close_or_tray})
            EXPECT_EQ(item(id).visible(), standalone) << IdNameTable(id) << (standalone ? " standalone" : " hosted");
    }
    model.standalone = true;
}

// The don't-show flags are registered hidden; the close questions and the warnings that offer
// "Don't warn me again" bring theirs into view, the Extreme Tweaker question leaves its own hidden.
TEST_F(Pages, TheCloseQuestionsAndTheWarningsWithChoicesOfferTheirFlags)
{
    refresh();
    const struct {
        int32_t id;
        bool visible;
        int32_t options;
    } flags[] = {
        {PARAM_close_dontshow, true, 2},
        {PARAM_close_or_tray, true, 3},
        {PARAM_warning_extreme_dontshow, false, 2},
        {PARAM_low_latency_quality_warning_dontshow, true, 2},
        {PARAM_breakaway_warning_dontshow, true, 2},
        {PARAM_toohighcpu_warning_dontshow, true, 2},
        {PARAM_scheduler_dontshow, true, 2},
        {PARAM_controlkey_dontshow, true, 2},
        {PARAM_buffer_normal_failed_warning_dontshow, true, 2},
        {PARAM_autodep_dontshow, true, 2},
    };
    for (const auto& f : flags) {
        const auto* flag = dynamic_cast<const EnumItem*>(&item(f.id));
        ASSERT_NE(flag, nullptr) << IdNameTable(f.id);
        EXPECT_EQ(flag->visible(), f.visible) << IdNameTable(f.id);
        EXPECT_EQ(flag->isShownInSlot0(), f.visible) << IdNameTable(f.id) << ": on its page of the window";
        EXPECT_EQ(flag->optionCount(), f.options) << IdNameTable(f.id) << ": the popup's choices all the same";
    }
}

// "No" on the Extreme Tweaker question asks the model to go back to the expert mode; the other
// answers leave the mode chosen. The Dehummer's "Turn off Continuous Learning" is the model's too.
TEST_F(Pages, NoOnTheExtremeTweakerQuestionGoesBackToExpert)
{
    refresh();
    const struct {
        int32_t answer;
        int reverts;
    } cases[] = {{2, 1}, {3, 0}};
    for (const auto& c : cases) {
        model.expertModeReverts = 0;
        set(PARAM_OperatingMode, 4);
        auto* question = tree->itemObjectById<QuestionItem>(PARAM_WARNING_EXTREME);
        ASSERT_NE(question, nullptr);
        question->answer(c.answer);
        EXPECT_EQ(model.expertModeReverts, c.reverts) << c.answer;
        EXPECT_EQ(item(PARAM_OperatingMode).currentValue(), 4) << c.answer << ": the page leaves the mode to the model";
    }
    auto* turnOff = tree->itemObjectById<ButtonItem>(ID_MESSAGE_PNR_CONTIN_BUTTON);
    ASSERT_NE(turnOff, nullptr);
    turnOff->action().runOperation(0);
    EXPECT_EQ(model.learningTurnOffs, 1);
}

// "Simulate error" sets the button's pressed flag before it makes the process fail.
TEST_F(Pages, TheCrashButtonSetsItsPressedFlagBeforeTheProcessFails)
{
    refresh();
    auto* crash = tree->itemObjectById<ButtonItem>(NOSAVEPARAM_HACK_EXCEPTION_ERROR);
    ASSERT_NE(crash, nullptr);
    EXPECT_FALSE(crash->pressed());
    int crashes = 0;
    bool pressedAtCrash = false;
    links.onCrash = [&] {
        ++crashes;
        pressedAtCrash = crash->pressed();
    };
    crash->action().runOperation(0);
    EXPECT_EQ(crashes, 1);
    EXPECT_TRUE(pressedAtCrash);
}

TEST_F(Pages, TheWholeTreeSurvivesASaveAndALoad)
{
    links.attached = true;
    refresh();
    // Values of every kind away from their first values.
    set(PARAM_MainWindowPos_X, 120);
    set(PARAM_MainWindowPos_MAXIMIZED, 1);
    set(PARAM_close_dontshow, 1);
    set(PARAM_OperatingMode, 2);
    set(PARAM_AUTOSTART_ENABLE, 1);
    setText(PARAM_AUTOSTART_DELAY, "12.5");
    set(PARAM_WATCHDOG_RESTART_ENABLE, 1);
    setText(PARAM_NOVST_TITLE_EXTRA_INFO, "Studio A");
    set(PARAM_SKIN_MAIN_ACCENT, 0x123456);
    setText(PARAM_FONT_PT_NORMAL, "13.5");
    set(PARAM_BlocksPerLine, 5);
    set(PARAM_CPU_PREFERENCES, 3);
    set(PARAM_cpu_nof_threads, 3);
    set(PARAM_CPU_AFFINITY_NORM_1_E_NEW_1, 5);
    setText(PARAM_CPU_AFFINITY_NORM_1_NEW_2, "F0F0");
    set(NOSAVEPARAM_PollKpsFileEnabled, 1);
    setText(NOSAVEPARAM_PollKpsFileName, "/srv/poll/now.kps");
    set(PARAM_PollKpsTimeSchedule, 1);
    setText(SchedulerSettings::kTimeBase + 0, "mon 10:30");
    setText(SchedulerSettings::kFileBase + 0, "/srv/morning.kps");
    set(PARAM_INPUT_SampleRate, 48000);
    set(NOSAVEPARAM_INPUT1_Device, 1);
    set(PARAM_sample_rate_follow_enabled, 1);
    set(PARAM_INPUT2_Enabled, 1);
    setText(PARAM_NORMALOUTPUT_BufferSize, "6");
    set(PARAM_PORTAUDIO_INTERNAL_LATENCY_WASAPI_USE, 1);
    setText(PARAM_RUNSELFTEST_DIRECTORY, "/tmp/self test");
    set(PARAM_PostAmpLimit, 0);
    setText(PARAM_RurezIP, "10.0.0.9");
    setText(PARAM_WebServer_Whitelist, "10.0.0.0/8,127.0.0.1/32");
    refresh();

    std::map<int32_t, std::string> before;
    for (SettingsItem* it : tree->items())
        if (it->isStored())
            before[it->id()] = it->settingsText(0);
    const std::string path = dir.file("ZorvikRurez.ini");
    ASSERT_TRUE(tree->saveSettingsFile(path, ID_SAVE_TOTALINI, false, true, -1));

    build();
    ASSERT_TRUE(tree->loadSettingsFile(false, path, ID_SAVE_TOTALINI, false, -1));
    refresh();
    EXPECT_EQ(model.messages, std::vector<std::string>{}) << "a file this program wrote is taken whole";
    for (const auto& [id, saved] : before) {
        if (id == PARAM_MainWindow_DPI)
            continue;
        EXPECT_EQ(text(id), saved) << IdNameTable(id);
    }
    const InstancePages::ShellSettings shell = pages->shellSettings();
    EXPECT_TRUE(shell.restartOnCrashes);
    EXPECT_EQ(shell.whitelist, "10.0.0.0/8,127.0.0.1/32");
    EXPECT_EQ(shell.operatingMode, 2);
    EXPECT_TRUE(shell.pollEnabled);
    EXPECT_EQ(shell.pollFile, "/srv/poll/now.kps");
    EXPECT_TRUE(shell.scheduleEnabled);
}

TEST_F(Pages, ABadFileLoadsTheRestAndTellsTheUserOnce)
{
    dir.write("bad.ini",
              "[Quello Tone Configuration]\r\n"
              "Main Window width=1500\r\n"
              "Main Window position X=left\r\n"
              "Operating mode=Wizard\r\n"
              "Auto-start with Windows=7\r\n"
              "Made-up setting=1\r\n"
              "[Skin and sizes]\r\n"
              "Font pt Tiny=1000\r\n"
              "Title bar color=nan\r\n"
              "[No such section]\r\n"
              "x=1\r\n"
              "[Soundcard - Input]\r\n"
              "Sample rate=48000\r\n"
              "Device ID=A card this machine lacks\r\n"
              "[Rurez]\r\n"
              "Port=99999999\r\n");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(tree->loadSettingsFile(false, dir.file("bad.ini"), ID_SAVE_TOTALINI, false, -1));
    const std::string err = testing::internal::GetCapturedStderr();
    refresh();

    EXPECT_EQ(text(PARAM_MainWindowPos_WIDTH), "1500");
    EXPECT_EQ(text(PARAM_INPUT_SampleRate), "48000");
    EXPECT_EQ(text(PARAM_MainWindowPos_X), "-1000") << "a text where a number belongs changes nothing";
    EXPECT_EQ(text(PARAM_OperatingMode), "Basic") << "a choice the item does not offer gives its start value";
    EXPECT_EQ(value(PARAM_AUTOSTART_ENABLE), 1) << "a switch above 1 is on";
    EXPECT_EQ(text(PARAM_SKIN_MAIN_DARK), "8527490");
    EXPECT_GT(std::stof(text(PARAM_FONT_PT_TINY)), 6.0f) << "out of range: the nearest value in range";
    EXPECT_LT(std::stof(text(PARAM_FONT_PT_TINY)), 1000.0f);
    EXPECT_LT(value(PARAM_RurezPort), 99999999);

    ASSERT_EQ(model.messages.size(), 1u) << "one message for the whole file";
    const std::string& message = model.messages[0];
    EXPECT_NE(message.find("bad.ini"), std::string::npos);
    for (const char* named : {"Main Window position X", "Operating mode", "Auto-start with Windows", "Made-up setting",
                              "Font pt Tiny", "Title bar color", "No such section", "Port"})
        EXPECT_NE(message.find(named), std::string::npos) << named;
    for (const char* fine : {"Main Window width", "Sample rate", "Device ID"})
        EXPECT_EQ(message.find(std::string(fine) + "="), std::string::npos) << fine;
    EXPECT_EQ(err.find("Operating mode"), std::string::npos)
        << "the message channel shows it on the terminal and the log keeps it: a copy here would be a second";

    // What is saved next is whole again.
    ASSERT_TRUE(tree->saveSettingsFile(dir.file("good.ini"), ID_SAVE_TOTALINI, false, true, -1));
    build();
    ASSERT_TRUE(tree->loadSettingsFile(false, dir.file("good.ini"), ID_SAVE_TOTALINI, false, -1));
    EXPECT_EQ(model.messages.size(), 1u);
    EXPECT_EQ(text(PARAM_MainWindowPos_WIDTH), "1500");
}

// A realtime request in a file is read by its value: a request switch the page does not offer at
// the moment still becomes the realtime priority.
TEST_F(Pages, AFilesRealtimeRequestIsTakenWhileItsSwitchIsDisabled)
{
    tree->itemById(PARAM_PROCESS_PRIORITY_RT_DESIRED)->setEnabled(false);
    dir.write("request.ini", "[Quello Tone Configuration]\r\nRequest realtime priority at next start=1\r\n");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(tree->loadSettingsFile(false, dir.file("request.ini"), ID_SAVE_TOTALINI, false, -1));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(value(PARAM_PROCESS_PRIORITY_RT_DESIRED), 0) << "the request is taken";
    EXPECT_EQ(value(PARAM_PROCESS_PRIORITY), 2) << "the realtime priority";
}

// A schedule time in a settings file is taken as it is written, whatever its form ("mon 99:99"
// is read by the schedule its own way): it is no entry of the load report, and the other entries
// keep their whole details.
TEST_F(Pages, AScheduleTimeInAFileIsTakenAsWrittenAndTheOtherEntriesKeepTheirDetails)
{
    const struct {
        const char* what;
        std::string rurez;
        std::vector<std::string> told;
    } cases[] = {
        {"alone", "", {}},
        {"with three more",
         "Detection threshold=1.5\r\nRepeat interval=-1\r\nPort=0\r\n",
         {"\n[Rurez] Detection threshold=\"1.5\": out of range, \"", "\n[Rurez] Repeat interval=\"-1\": out of range, \"",
          "\n[Rurez] Port=\"0\": out of range, \"1\" is used"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("edit.ini", "[Quello Tone Dynamic Settings]\r\nSchedule time 4=mon 99:99\r\n[Rurez]\r\n" + c.rurez);
        model.messages.clear();
        ASSERT_TRUE(tree->loadSettingsFile(false, dir.file("edit.ini"), ID_SAVE_TOTALINI, false, -1));
        EXPECT_EQ(text(SchedulerSettings::kTimeBase + 4), "mon 99:99");
        ASSERT_EQ(model.messages.size(), c.told.empty() ? 0u : 1u);
        if (c.told.empty())
            continue;
        const std::string& message = model.messages[0];
        EXPECT_EQ(message.find("Schedule time"), std::string::npos) << message;
        for (const std::string& told : c.told)
            EXPECT_NE(message.find(told), std::string::npos) << told << "\nin\n" << message;
        EXPECT_EQ(message.find("Also"), std::string::npos) << message;
    }
}

// A choice name that a setting does not offer is read as any stored name: it finds no choice, and
// the setting goes back to the value it was built with, at a start and in an edit while the
// program runs alike. The operator is told which choice is in force.
TEST_F(Pages, AChoiceTheSettingDoesNotOfferGivesItsStartValue)
{
    const std::string started = text(PARAM_OperatingMode);
    const std::string startedAf = text(PARAM_RUREZ_AFMETHOD_0);
    ASSERT_EQ(started, "Basic");
    ASSERT_EQ(startedAf, "B");
    // The user's choices of the run, or an earlier load's.
    setText(PARAM_OperatingMode, "Expert");
    setText(PARAM_RUREZ_AFMETHOD_0, "A");
    ASSERT_EQ(text(PARAM_OperatingMode), "Expert");
    dir.write("edit.ini", "[Quello Tone Configuration]\r\n"
                          "Operating mode=Wizard\r\n"
                          "[Rurez]\r\n"
                          "Rurez OFF AF method=b\r\n");
    ASSERT_TRUE(tree->loadSettingsFile(false, dir.file("edit.ini"), ID_SAVE_TOTALINI, false, -1));
    refresh();

    EXPECT_EQ(text(PARAM_OperatingMode), started);
    EXPECT_EQ(text(PARAM_RUREZ_AFMETHOD_0), startedAf);
    EXPECT_EQ(item(PARAM_RUREZ_AFMETHOD_0).labelText(0, 0), std::string("Rurez OPEN AF method|") + "B")
        << "the read-out is the start value's, not the name the file gave";
    ASSERT_EQ(model.messages.size(), 1u);
    EXPECT_NE(model.messages[0].find("[Quello Tone Configuration] Operating mode=\"Wizard\": not one of the "
                                     "setting's choices, its start value \"Basic\" is used"),
              std::string::npos)
        << model.messages[0];
    EXPECT_NE(model.messages[0].find("Rurez OFF AF method=\"b\": not one of the setting's choices, its start "
                                     "value \"B\" is used"),
              std::string::npos)
        << model.messages[0];
}

TEST_F(Pages, ValueTextsAreCheckedAgainstTheirItem)
{
    using V = SettingsTextVerdict;
    const std::string longHost(300, 'x');
    const struct {
        int32_t id;
        const char* text;
        V verdict;
        const char* taken;
    } cases[] = {
        {PARAM_AUTOSTART_ENABLE, "1", V::Accepted, "1"},
        {PARAM_AUTOSTART_ENABLE, "on", V::WrongType, nullptr},
        {PARAM_AUTOSTART_DELAY, "12.5", V::Accepted, "12.5"},
        {PARAM_AUTOSTART_DELAY, "31", V::Clamped, "30"},
        {PARAM_AUTOSTART_DELAY, "-1", V::Clamped, "0"},
        {PARAM_AUTOSTART_DELAY, "inf", V::WrongType, nullptr},
        {PARAM_AUTOSTART_DELAY, "", V::WrongType, nullptr},
        {PARAM_OperatingMode, "Basic", V::Accepted, "Basic"},
        {PARAM_OperatingMode, "Expert mode", V::UnknownChoice, nullptr},
        {NOSAVEPARAM_INPUT1_Device, "Any card name", V::Accepted, "Any card name"},
        {PARAM_CPU_AFFINITY_INPUT, "4294967295", V::Accepted, "4294967295"},
        {PARAM_CPU_AFFINITY_INPUT, "-1", V::Accepted, "18446744073709551615"},
        {PARAM_CPU_AFFINITY_INPUT, "FFFF", V::WrongType, nullptr},
        // Above the signed range a full mask keeps its bits; past 64 bits it is all processors.
        {PARAM_CPU_AFFINITY_INPUT, "1e19", V::Accepted, "1e19"},
        {PARAM_CPU_AFFINITY_INPUT, "1e20", V::Clamped, "-1"},
        {PARAM_AUTOSTART_ENABLE, "7", V::Clamped, "1"},
        {PARAM_RurezPort, "70000", V::Clamped, nullptr},
        // A fraction is cut to its whole number, and that is told.
        {PARAM_RurezPort, "1.5", V::Clamped, "1"},
        {PARAM_RurezPort, "4800.0", V::Accepted, "4800.0"},
        {PARAM_RurezRepeatInterval, "0.5", V::Clamped, "0"},
        {PARAM_RurezRepeatInterval, "59.99", V::Clamped, "59"},
        {PARAM_RurezRepeatInterval, "60", V::Accepted, "60"},
        // The threshold's floor is -24 dB, whole decibels: 0.0630957.
        {PARAM_RUREZ_THRESHOLD, "0.0631", V::Accepted, "0.0631"},
        {PARAM_RUREZ_THRESHOLD, "0.0625", V::Clamped, "0.0630957261"},
        {PARAM_RurezIP, longHost.c_str(), V::Refused, nullptr},
        {PARAM_NOVST_TITLE_EXTRA_INFO, longHost.c_str(), V::Clamped, nullptr},
        {PARAM_NOVST_TITLE_EXTRA_INFO, "Studio A", V::Accepted, "Studio A"},
    };
    for (const auto& c : cases) {
        const SettingsTextCheck check = checkSettingsText(item(c.id), 0, c.text);
        EXPECT_EQ(check.verdict, c.verdict) << c.id << " " << c.text;
        if (c.taken != nullptr) {
            EXPECT_EQ(check.text, c.taken) << c.id << " " << c.text;
        }
        if (c.verdict != V::Accepted) {
            EXPECT_FALSE(describeVerdict(check).empty()) << c.id;
        }
    }
    EXPECT_EQ(describeVerdict(checkSettingsText(item(PARAM_RurezPort), 0, "1.5")), "not a whole number, \"1\" is used");
}

// The detected DPI is never taken from a file; one that is no DPI at all is said as the program
// replaces it, a DPI the display has since replaced is no news.
TEST_F(Pages, AFileDpiThatIsNoDpiIsSaid)
{
    const struct {
        const char* value;
        bool said;
    } cases[] = {{"0", false}, {"-1", true}, {"NaN", true}, {"144", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        dir.write("own.ini", std::string("[Quello Tone Configuration]\r\nMain Window DPI=") + c.value + "\r\n");
        model.messages.clear();
        ASSERT_TRUE(tree->loadSettingsFile(false, dir.file("own.ini"), ID_SAVE_TOTALINI, false, -1));
        EXPECT_EQ(text(PARAM_MainWindow_DPI), "96");
        const std::string said = model.messages.empty() ? std::string() : model.messages.back();
        EXPECT_EQ(said.find(std::string("[Quello Tone Configuration] Main Window DPI=\"") + c.value
                            + "\": no value of this setting, which the program sets itself")
                      != std::string::npos,
                  c.said)
            << said;
    }
}

TEST_F(Pages, APresetLeavesTheWindowAndActivePresetNamesAlone)
{
    dir.write("preset.kps",
              "[Quello Tone Configuration]\r\nMain Window DPI=144\r\n"
              "[Preset info]\r\nTransmitter source=Morning show\r\n");
    ASSERT_TRUE(tree->loadSettingsFile(false, dir.file("preset.kps"), ID_SAVE_ALLSETTINGS, false, -1));
    EXPECT_EQ(text(PARAM_MainWindow_DPI), "96") << "no file sets the detected DPI";
    EXPECT_EQ(text(ID_PRESETPELRO_ACTIVE_TRANSMITTER), "");

    ASSERT_TRUE(tree->loadSettingsFile(false, dir.file("preset.kps"), ID_SAVE_TOTALINI, false, -1));
    EXPECT_EQ(text(PARAM_MainWindow_DPI), "96");
    EXPECT_EQ(text(ID_PRESETPELRO_ACTIVE_TRANSMITTER), "Morning show") << "the instance's own file restores them";
    EXPECT_EQ(model.messages, std::vector<std::string>{});
}

// A preset load first gives its group's items their preset values, so that a key the preset does
// not hold does not keep what the last preset set. The RDS sender's settings are kept out of that
// reset: a preset cut short or written by hand without them must neither switch the sender on nor
// send the default data set to the default port. What the preset does hold still comes in, and
// the other settings of the group are reset as before.
TEST_F(Pages, APresetWithoutTheSendersKeysKeepsTheSenderAsItIs)
{
    dir.write("cut.kps", "[Preset info]\r\nName=CutAtLineEnd\r\n[Rurez]\r\nDetection threshold=0.25\r\n");
    const struct {
        int32_t id;
        std::string before;
    } kept[] = {
        {PARAM_Rurez_on, "0"},
        {PARAM_RurezPort, "4077"},
        {PARAM_RurezIP, "rds.example.org"},
        {PARAM_RUREZ_PI_0, "4660"},
        {PARAM_RUREZ_RT_0, "STATION2 TEST"},
    };
    for (const int32_t group : {ID_SAVE_AUDIO, ID_SAVE_ALLSETTINGS}) {
        SCOPED_TRACE("group " + std::to_string(group));
        build();
        const std::string preAmpStart = text(PARAM_PreAmp);
        for (const auto& k : kept)
            setText(k.id, k.before);
        setText(PARAM_PreAmp, "3");
        ASSERT_NE(text(PARAM_PreAmp), preAmpStart);
        // What the preset list's load does.
        tree->applyGroupValues(group, KIND_PRESET, true, false, -1);
        ASSERT_TRUE(tree->loadSettingsFile(false, dir.file("cut.kps"), group, false, -1));
        for (const auto& k : kept)
            EXPECT_EQ(text(k.id), k.before) << "item " << k.id;
        EXPECT_EQ(text(PARAM_RUREZ_THRESHOLD), "0.25") << "a key the preset holds is taken";
        EXPECT_EQ(text(PARAM_PreAmp), preAmpStart) << "the rest of the group is reset as before";
    }
}

// The scope windows give no settings text: whatever a file holds, a load leaves them as they
// are, so the scopes stay on (a window at its shortest would switch them off).
TEST_F(Pages, ALoadLeavesTheScopeWindowsAlone)
{
    links.attached = true;
    refresh();
    ASSERT_TRUE(tree->saveSettingsFile(dir.file("saved.ini"), ID_SAVE_TOTALINI, false, true, -1));
    dir.write("header.ini", "[Preset info]\r\n");
    dir.write("empty.ini", "[Quello Tone Configuration]\r\nScWvIn=\r\n");
    for (const char* file : {"saved.ini", "header.ini", "empty.ini"}) {
        build();
        links.attached = true;
        ASSERT_TRUE(tree->loadSettingsFile(false, dir.file(file), ID_SAVE_TOTALINI, false, -1)) << file;
        refresh();
        for (int32_t id : {PARAM_INPUT_WAVE, OUTPUT_NORMAL_WAVE, OUTPUT_FM_WAVE}) {
            auto* scope = dynamic_cast<ScopeItem*>(&item(id));
            ASSERT_NE(scope, nullptr) << id;
            EXPECT_FALSE(scope->isEffectivelyOff()) << file << ": " << IdNameTable(id);
            EXPECT_TRUE(scope->effectiveEnabled()) << file << ": " << IdNameTable(id);
        }
        EXPECT_FLOAT_EQ(dynamic_cast<ScopeItem&>(item(PARAM_INPUT_WAVE)).current(), 0.0125f) << file;
    }
}

// The scopes as built: every scope searches its trigger within the fixed 0.1 s window; the main
// waveform window and the output scopes that follow it are built without the short-window
// switch, so at the main window's 12.5 ms they scroll rather than fade; the output scopes alone
// keep no second bitmaps.
TEST_F(Pages, TheScopesSearchTheirTriggerAsBuilt)
{
    links.giveCaptureRings();
    for (auto& ring : links.rings)
        ring->setRingRate(48000.0f);
    build();
    const struct {
        int32_t id;
        bool fixedSpan;
        int32_t followed;  // 0: none
        bool secondBuffers;
        bool shortWindow;
        bool shortPicture;  // at the initial window
        int captureSlot, secondSlot;  // -1: none
    } cases[] = {
        {PARAM_INPUT_WAVE, true, 0, true, false, false, 4, 19},
        {OUTPUT_NORMAL_WAVE, true, PARAM_INPUT_WAVE, false, false, false, 10, -1},
        {OUTPUT_FM_WAVE, true, PARAM_INPUT_WAVE, false, false, false, 16, -1},
        {INPUT_WAVE2, true, 0, true, true, false, 8, -1},
        {INPUT_WAVE_DETILTED, true, INPUT_WAVE2, true, true, false, 6, -1},
    };
    for (const auto& c : cases) {
        auto* scope = dynamic_cast<ScopeItem*>(&item(c.id));
        ASSERT_NE(scope, nullptr) << IdNameTable(c.id);
        EXPECT_EQ(scope->widgetKind(), TYPE_WAVE) << IdNameTable(c.id);
        EXPECT_EQ(scope->fixedSpan(), c.fixedSpan) << IdNameTable(c.id);
        EXPECT_EQ(scope->followedItem(), c.followed == 0 ? nullptr : &item(c.followed)) << IdNameTable(c.id);
        EXPECT_EQ(scope->hasSecondBuffer(), c.secondBuffers) << IdNameTable(c.id);
        EXPECT_EQ(scope->shortWindowAllowed(), c.shortWindow) << IdNameTable(c.id);
        EXPECT_EQ(scope->isShortWindow(), c.shortPicture) << IdNameTable(c.id);
        EXPECT_EQ(scope->captureRing(), links.capture(c.captureSlot)) << IdNameTable(c.id);
        EXPECT_EQ(scope->capture(), links.capture(c.captureSlot)) << IdNameTable(c.id);
        EXPECT_EQ(scope->secondCaptureRing(), links.capture(c.secondSlot)) << IdNameTable(c.id);
        // A follower's picture is the followed item's, whatever its own flags.
        if (c.followed != 0) {
            EXPECT_EQ(scope->isShortWindow(), dynamic_cast<ScopeItem&>(item(c.followed)).isShortWindow())
                << IdNameTable(c.id);
        }
    }
}

// An export for a display slot drops what the slot does not hold, but only values the items
// give a settings text for: a line the preset holds for a scope window stays.
TEST_F(Pages, ExportKeepsTheLinesOfValuesWithoutASettingsText)
{
    dir.write("source.kps", "[Quello Tone Configuration]\r\nMain waveform displays interval time=0.02\r\n"
                            "Auto-start with Windows=1\r\n[Preset info]\r\nName=S\r\n");
    PresetRecord record;
    record.setFileName(dir.file("source.kps"));
    int32_t viewMasks[SlotFlags::kCount];
    int32_t activeMasks[SlotFlags::kCount];
    std::fill(std::begin(viewMasks), std::end(viewMasks), 0);
    std::fill(std::begin(activeMasks), std::end(activeMasks), -1);
    for (int32_t id : {PARAM_INPUT_WAVE, PARAM_AUTOSTART_ENABLE}) {
        item(id).applySlotFlags(0, -1, 1, viewMasks, activeMasks);
        ASSERT_TRUE(item(id).isStored()) << IdNameTable(id);
        ASSERT_FALSE(item(id).isStoredInSlot(0)) << IdNameTable(id);
    }
    ASSERT_TRUE(tree->exportPresetFile(&record, ID_SAVE_TOTALINI, dir.file("out.rurez"), 0));
    IniSectionMap out;
    ASSERT_TRUE(readIniFile(false, dir.file("out.rurez"), out, nullptr));
    EXPECT_EQ(out.value("Quello Tone Configuration", "Main waveform displays interval time", ""), "0.02");
    EXPECT_FALSE(out.hasKey("Quello Tone Configuration", "Auto-start with Windows"));
}

TEST_F(Pages, TheShellReadsItsSettingsFromThePages)
{
    set(PARAM_WATCHDOG_RESTART_ENABLE, 1);
    set(NOSAVEPARAM_PollKpsFileEnabled, 1);
    setText(NOSAVEPARAM_PollKpsFileName, "/srv/poll.kps");
    set(NOSAVEPARAM_PollKpsFileLoadAll, 1);
    set(PARAM_PollKpsTimeSchedule, 1);
    set(PARAM_OperatingMode, 0);
    setText(PARAM_WebServer_Whitelist, "192.168.1.0/24");
    InstancePages::ShellSettings shell = pages->shellSettings();
    EXPECT_FALSE(shell.restartOnCrashes) << "values reach the shell through the page-state pass";
    EXPECT_EQ(shell.whitelist, "192.168.1.0/24") << "the whitelist is read from its item";
    refresh();
    shell = pages->shellSettings();
    EXPECT_TRUE(shell.restartOnCrashes);
    EXPECT_TRUE(shell.pollEnabled);
    EXPECT_EQ(shell.pollFile, "/srv/poll.kps");
    EXPECT_TRUE(shell.pollIncludesConfiguration);
    EXPECT_TRUE(shell.scheduleEnabled);
    EXPECT_EQ(shell.operatingMode, 0);
    EXPECT_GE(host.commits, 1) << "the page-state pass commits, so the shell hears of it";
}

TEST(ShellSettingsFile, TheWhitelistIsReadBeforeTheInstanceStarts)
{
    ScratchFolder dir;
    const struct {
        const char* what;
        const char* file;
        const char* whitelist;
    } cases[] = {
        {"no file", nullptr, "127.0.0.1/32"},
        {"no entry", "[Quello Tone Configuration]\r\nMODE=Basic\r\n", "127.0.0.1/32"},
        {"an entry", "[Quello Tone Configuration]\r\nTCP console whitelist=10.9.8.7, 127.0.0.1\r\n",
         "10.9.8.7, 127.0.0.1"},
        {"an empty entry", "[Quello Tone Configuration]\r\nTCP console whitelist=\r\n", ""},
        {"another section", "[Rurez]\r\nTCP console whitelist=10.0.0.1\r\n", "127.0.0.1/32"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(std::string(c.what) + ".ini");
        if (c.file != nullptr)
            dir.write(std::string(c.what) + ".ini", c.file);
        EXPECT_EQ(ShellSettingsPage::whitelistInFile(path), c.whitelist) << c.what;
    }
}

namespace {

// What the processing and Rurez pages make of their items, one line per item in tree order:
// identifier, key, section, name, stored text, label, and the saved, enabled and visible flags
// after a cycle of the passes.
std::vector<std::string> processingAndRurezItems(SettingsTree& tree)
{
    std::vector<std::string> lines;
    const int32_t first = tree.indexOfId(ID_OPEN_OBK_HOME_NAME);
    const int32_t last = tree.indexOfId(ID_SUBLEVEL_DYNAMICS);
    for (int32_t i = first; i >= 0 && i <= last; ++i) {
        SettingsItem* item = tree.items()[static_cast<std::size_t>(i)];
        const char* label = item->labelText(0, 0);
        std::string line = std::string(IdNameTable(item->id())) + "|" + item->settingsKey() + "|" + item->groupName() + "|"
                         + item->longName(0) + "|" + item->settingsText(0) + "|" + (label != nullptr ? label : "")
                         + "|" + (item->isStored() ? "s" : "-") + (item->enabled() ? "e" : "-")
                         + (item->effectiveVisible() ? "v" : "-");
        lines.push_back(line);
    }
    return lines;
}

} // namespace

// The processing and Rurez pages as their positional builders made them: the same items with the
// same keys, names, stored texts, labels and flags (so the settings file stays byte for byte).
TEST_F(Pages, ProcessingAndRurezPagesMakeTheirItemsAsBefore)
{
    refresh();
    const std::vector<std::string> expected = {
        "ID_OPEN_OBK_HOME_NAME|||||Zorvik Rurez||-ev",
        "ID_OPEN_OBK_LOW_LATENCY_MODE|||||Zorvik Rurez - Extreme low latency mode activated||---",
        "ID_OPEN_OBK_LOW_LATENCY_MODE_GLITCHES|||||Meter displays are disabled to protect against possible audio glitches||---",
        "ID_OPEN_OBK_HOME_NAME_ENABLEDISABLE|||||Extreme low latency, show meters anyway||---",
        "ID_SUBLEVEL_TOP1|||||Repair|-ev",
        "ID_BEGIN_AUDIOFM_START|||||---AUDIO/FM START---|-ev",
        "ID_BEGIN_AUDIO_START|||||---AUDIO START---|-ev",
        "ID_BEGIN_REPAIR_START|||||---REPAIR START---|-ev",
        "ID_BEGIN_REPAIR_END|||||---REPAIR END---|-ev",
        "ID_BEGIN_PROCESSING_START|||||---PROCESSING START---|-ev",
        "ID_SUBLEVEL_TOP2|||||Processing|-ev",
        "PARAM_PreAmp|MainPreA|Common|Pre amplifier|1|Pre amplifier| 0.0 dB (100.0%)|sev",
        "PARAM_PostAmp|MainPosA|Common|Post amplifier|1|Post amplifier| 0.0 dB (100.0%)|sev",
        "PARAM_PostAmpLimit|MainPosL|Common|Post amplifier - Limit at 0 dB|1|Don't allow above 0 dB|YES|sev",
        "ID_SUBLEVEL_NONAME|||||||-ev",
        "ID_SUBLEVEL_QUICKADJUST|||||Quick Adjust||-ev",
        "ID_SUBLEVEL_PROCESSING_TOGGLES|||||Processing overview||-ev",
        "ID_OPEN_PROCESSING_TOGGLES|||||Processing overview||-ev",
        "ID_SUBLEVEL_REPAIR_TOGGLES|||||Repair overview||-ev",
        "ID_OPEN_REPAIR_TOGGLES|||||Repair overview||-ev",
        "ID_QUICK_SETUP2|||||Audio spectrum||-ev",
        "ID_OPEN_INPUT2|||||Levels||-ev",
        "ID_SUBLEVEL_RUREZ|||||Rurez|-ev",
        "PARAM_Rurez_on|ZV4On|Rurez|Enabled|1|Rurez|YES|sev",
        "ID_SUBLEVEL_RUREZ_SERVER|||||Server settings||-ev",
        "ID_SUBLEVEL_RUREZ_DATA|||||RDS data||-ev",
        "ID_SUBLEVEL_RUREZ_DATA_OPEN|||||RDS data when rurez is open||-ev",
        "ID_SUBLEVEL_RUREZ_DATA_CLOSED|||||RDS data when rurez is closed||-ev",
        "PARAM_RUREZ_THRESHOLD|ZV4Thres|Rurez|Detection threshold|0.25|Detection threshold|-12.0 dB (25%)|sev",
        "ID_Rurez_Level|||||||-ev",
        "PARAM_RurezIP|ZV4Serv|Rurez|IP address|127.0.0.1|Target server IP/name|127.0.0.1|sev",
        "PARAM_RurezPort|ZV4Port|Rurez|Port|4001|Port|4001|sev",
        "PARAM_RUREZ_PI_0|ZV4Pi0|Rurez|Rurez OFF PI|65535|Rurez OPEN PI code|FFFF|sev",
        "PARAM_RUREZ_PI_1|ZV4Pi1|Rurez|Rurez ON PI|65535|Rurez CLOSED PI code|FFFF|sev",
        "PARAM_RUREZ_AFMETHOD_0|ZV4AFAB0|Rurez|Rurez OFF AF method|B|Rurez OPEN AF method|B|sev",
        "PARAM_RUREZ_AFMETHOD_1|ZV4AFAB1|Rurez|Rurez ON AF method|B|Rurez CLOSED AF method|B|sev",
        "PARAM_RUREZ_AFA_0|ZVAFA0|Rurez|Rurez OFF AF A||Rurez OPEN AF method A||s--",
        "PARAM_RUREZ_AFA_1|ZVAFA1|Rurez|Rurez ON AF A||Rurez CLOSED AF method A||s--",
        "PARAM_RUREZ_AFB0MAIN_0|ZVB0M0|Rurez|Rurez OFF AF-B main||Rurez OPEN AF method B main frequency||sev",
        "PARAM_RUREZ_AFB0MAIN_1|ZVB0M1|Rurez|Rurez ON AF-B main||Rurez CLOSED AF method B main frequency||sev",
        "PARAM_RUREZ_AFB0SAME_0|ZVB0S0|Rurez|Rurez OFF AF-B same||Rurez OPEN AF method B same content||sev",
        "PARAM_RUREZ_AFB0SAME_1|ZVB0S1|Rurez|Rurez ON AF-B same||Rurez CLOSED AF method B same content||sev",
        "PARAM_RUREZ_AFB0REGI_0|ZVB0R0|Rurez|Rurez OFF AF-B region||Rurez OPEN AF method B regional content||sev",
        "PARAM_RUREZ_AFB0REGI_1|ZVB0R1|Rurez|Rurez ON AF-B region||Rurez CLOSED AF method B regional content||sev",
        "PARAM_RUREZ_RT_0|ZVRT0|Rurez|Rurez OFF RT||Rurez OPEN RadioText||sev",
        "PARAM_RUREZ_RT_1|ZVRT1|Rurez|Rurez ON RT||Rurez CLOSED RadioText||sev",
        "PARAM_RurezRepeatInterval|ZV4Rep|Rurez|Repeat interval|60|Repeat interval|60 seconds|sev",
        "NOSAVEPARAM_RUREZ_PI_ACTIVE||Rurez||65535|Active PI code|FFFF|-ev",
        "NOSAVEPARAM_RurezStatus||Rurez|||Last transmit result||-ev",
        "ID_SUBLEVEL_DYNAMICS|||||Dynamics|-ev",
    };
    const std::vector<std::string> lines = processingAndRurezItems(*tree);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << i;

    // Their part of a fresh instance's settings file, byte for byte.
    std::string text;
    tree->writePresetHeader(text, ID_SAVE_TOTALINI, false, -1);
    const std::size_t rurez = text.find("[Rurez]\n");
    ASSERT_NE(rurez, std::string::npos);
    EXPECT_EQ(text.substr(rurez, text.find("\n[", rurez + 1) - rurez + 1),
              "[Rurez]\nDetection threshold=0.25\nEnabled=1\nIP address=127.0.0.1\nPort=4001\nRepeat interval=60\n"
              "Rurez OFF AF A=\nRurez OFF AF method=B\nRurez OFF AF-B main=\nRurez OFF AF-B region=\n"
              "Rurez OFF AF-B same=\nRurez OFF PI=65535\nRurez OFF RT=\nRurez ON AF A=\nRurez ON AF method=B\n"
              "Rurez ON AF-B main=\nRurez ON AF-B region=\nRurez ON AF-B same=\nRurez ON PI=65535\nRurez ON RT=\n");
    for (const char* entry : {"\nPost amplifier - Limit at 0 dB=1\n", "\nPost amplifier=1\n", "\nPre amplifier=1\n"})
        EXPECT_NE(text.find(entry), std::string::npos) << entry;
}

namespace {

// The texts an item took from its builder: its source labels and its settings key.
struct BuiltTexts {
    std::vector<std::string> labels;
    std::string key;
    bool operator==(const BuiltTexts&) const = default;
};

BuiltTexts builtTexts(const SettingsItem& item)
{
    BuiltTexts texts;
    for (int i = 0; i < item.sourceLabelCount(); ++i)
        texts.labels.emplace_back(item.sourceLabel(i));
    texts.key = item.settingsKey();
    return texts;
}

std::vector<std::string> sharedLabels(SettingsTree& tree)
{
    const ItemLabels& set = tree.labelScratch();
    return std::vector<std::string>(set.labels, set.labels + set.count);
}

// The first row built by a factory of its page under an identifier, from every page's table.
std::optional<PageRow> customRow(InstancePages& pages, int32_t id)
{
    const std::vector<PageRow> tables[] = {pages.overview().rows(), pages.allSettings().rows(),
                                           pages.io().rows(),       pages.processing().rows(),
                                           pages.rurez().rows(),    pages.presets().rows(),
                                           CpuLatencyPage::makeRows(), SchedulerSettings::makeRows()};
    for (const std::vector<PageRow>& rows : tables)
        for (const PageRow& row : rows)
            if (row.id == id && row.kind == ItemKind::Custom)
                return row;
    return std::nullopt;
}

} // namespace

// The builders refill the tree's one label set and key for each item and hand them to its
// constructor, which copies them: the records hold the texts of the last item built from them,
// and refilling them changes no item.
TEST_F(Pages, ItemsAreBuiltFromTheTreesOneLabelSetAndKey)
{
    // The shell's whitelist is the last item of the tree.
    const SettingsItem& last = *tree->items().back();
    ASSERT_EQ(last.id(), PARAM_WebServer_Whitelist);
    EXPECT_EQ(sharedLabels(*tree), builtTexts(last).labels);
    EXPECT_STREQ(tree->keyScratch().key, "GlobWhit");

    std::vector<BuiltTexts> before;
    for (const SettingsItem* item : tree->items())
        before.push_back(builtTexts(*item));
    tree->labelScratch().assign("Refilled|%s", "Refilled again|%s");
    tree->keyScratch().assign("Refill");
    std::vector<BuiltTexts> after;
    for (const SettingsItem* item : tree->items())
        after.push_back(builtTexts(*item));
    EXPECT_EQ(after, before);
    EXPECT_EQ(builtTexts(last).labels, std::vector<std::string>{"TCP console whitelist|%s"});

    // The pages' own factories of classes that take a label set, a key or both refill the same
    // records: each row built alone leaves in them what its item took.
    const struct {
        int32_t id;
        bool labels;
        bool key;
    } factories[] = {
        {PARAM_INPUT_WAVE, false, true},
        {INPUT_WAVE2, false, true},
        {PARAM_inputtilt_rc2, true, true},
        {ID_Sc_Input, true, false},
        {PARAM_AsioBufferInfoNormal, true, false},
        {ID_ENUMACTION_LOAD, true, false},
        {ID_LINK_LOAD_AUDIO, true, false},
        {ID_MpxPowerOut, true, false},
        {ID_Rurez_Level, true, false},
        {PARAM_RurezIP, true, true},
        {PARAM_RurezPort, true, true},
        {ID_CPU_ACTUAL, true, false},
        {PARAM_LISTMANAGER_TIMESCHEDULE, false, true},
    };
    for (const auto& f : factories) {
        const std::optional<PageRow> row = customRow(*pages, f.id);
        ASSERT_TRUE(row.has_value()) << IdNameTable(f.id);
        TablePage page(pages->env(), {*row});
        TreePages one;
        one.overview = &page;
        TreeTestModel alone;
        SettingsTree built(&alone, &host, one);
        const SettingsItem& item = *built.items().front();
        ASSERT_EQ(item.id(), f.id);
        if (f.labels) {
            EXPECT_EQ(sharedLabels(built), builtTexts(item).labels) << IdNameTable(f.id);
            EXPECT_GT(built.labelScratch().count, 0) << IdNameTable(f.id);
        }
        if (f.key) {
            EXPECT_EQ(std::string(built.keyScratch().key), builtTexts(item).key) << IdNameTable(f.id);
        }
    }
}

// The presets-list item and the five active-preset items are made on the preset catalogue's
// texts, and each change of an item's text reaches the catalogue with the next page-state pass,
// cut to the text's room there.
TEST_F(Pages, ThePresetItemsTextsAreKeptInTheCatalogue)
{
    PresetCatalog catalog(nullptr, dir.path() + "/", BuiltInTextTable{});
    EXPECT_EQ(catalog.nameText(), "");
    for (int i = 0; i < PresetCatalog::kActivePresetCount; ++i)
        EXPECT_EQ(catalog.activePresetText(i), "") << i;
    host.catalog = &catalog;
    struct Forget {
        TreeTestHost& host;
        ~Forget() { host.catalog = nullptr; }
    } forget{host};
    build();
    refresh();

    const std::string longName(70, 'n');
    const std::string longFile = "/presets/" + std::string(400, 'f') + ".kps";
    const struct {
        int32_t id;
        std::string text;
        std::string kept;
    } cases[] = {
        {ID_ENUMACTION_PRESETPELRO, "Morning show", "Morning show"},
        {ID_ENUMACTION_PRESETPELRO, longName, longName.substr(0, 64)},
        {ID_PRESETPELRO_ACTIVE_CONFIG, "/presets/Config.kps", "/presets/Config.kps"},
        {ID_PRESETPELRO_ACTIVE_REPAIR, "/presets/Repair.kps", "/presets/Repair.kps"},
        {ID_PRESETPELRO_ACTIVE_PROCESSING, longFile, longFile.substr(0, 384)},
        {ID_PRESETPELRO_ACTIVE_TRANSMITTER, "/presets/FM.kps", "/presets/FM.kps"},
        {ID_PRESETPELRO_ACTIVE_VURU, "/presets/Vuru.kps", "/presets/Vuru.kps"},
        {ID_PRESETPELRO_ACTIVE_CONFIG, "", ""},
    };
    for (const auto& c : cases) {
        auto* text = dynamic_cast<TextValueItem*>(&item(c.id));
        ASSERT_NE(text, nullptr) << c.id;
        text->setValue(c.text);
        refresh();
        EXPECT_EQ(*catalog.itemText(c.id), c.kept) << c.id;
    }
    EXPECT_EQ(catalog.itemText(PARAM_PreAmp), nullptr);

    // A tree made again starts from the catalogue's texts.
    build();
    EXPECT_EQ(text(ID_PRESETPELRO_ACTIVE_PROCESSING), longFile.substr(0, 384));
    EXPECT_EQ(text(ID_PRESETPELRO_ACTIVE_VURU), "/presets/Vuru.kps");
    EXPECT_EQ(text(ID_PRESETPELRO_ACTIVE_CONFIG), "");
    EXPECT_EQ(dynamic_cast<TextValueItem&>(item(ID_ENUMACTION_PRESETPELRO)).current(), longName.substr(0, 64));
}

// The presets list reads its text back from the catalogue in the read-out pass, so it shows what
// the catalogue keeps: a name longer than the catalogue's room shows cut after the next pass.
TEST_F(Pages, ThePresetsListShowsTheCataloguesText)
{
    PresetCatalog catalog(nullptr, dir.path() + "/", BuiltInTextTable{});
    host.catalog = &catalog;
    struct Forget {
        TreeTestHost& host;
        ~Forget() { host.catalog = nullptr; }
    } forget{host};
    build();
    refresh();

    auto& list = dynamic_cast<TextValueItem&>(item(ID_ENUMACTION_PRESETPELRO));
    const std::string longName(70, 'n');
    list.setValue(longName);
    refresh();
    EXPECT_EQ(catalog.nameText(), longName.substr(0, 64));
    EXPECT_EQ(list.current(), longName.substr(0, 64)) << "the list shows the catalogue's text";
    list.setValue("Morning show");
    refresh();
    EXPECT_EQ(list.current(), "Morning show");
    EXPECT_EQ(catalog.nameText(), "Morning show");
}

// The presets list is the page's selector: a presets-list item of kind TYPE_PRESETS with 64
// characters of text, kept out of the files, its highlight flag on and its own fields cleared.
TEST_F(Pages, ThePresetsListIsASelectorWithItsFieldsCleared)
{
    auto* selector = dynamic_cast<PresetSelectorItem*>(&item(ID_ENUMACTION_PRESETPELRO));
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->widgetKind(), TYPE_PRESETS);
    EXPECT_EQ(selector->maxLength(), 64);
    EXPECT_FALSE(selector->isStored());
    EXPECT_TRUE(selector->controlEnabled());
    EXPECT_EQ(selector->wideWords(), (std::array<uint64_t, 3>{0, 0, 0}));
    EXPECT_EQ(selector->word(), 0u);
    EXPECT_EQ(selector->halfWord(), 0u);
    EXPECT_EQ(selector->byte(), 0u);
}

// The five active-preset items read their texts back from the catalogue in the read-out pass: a
// text changed after the last page-state pass goes back to the one the catalogue keeps.
TEST_F(Pages, TheActivePresetItemsShowTheCataloguesText)
{
    PresetCatalog catalog(nullptr, dir.path() + "/", BuiltInTextTable{});
    host.catalog = &catalog;
    struct Forget {
        TreeTestHost& host;
        ~Forget() { host.catalog = nullptr; }
    } forget{host};
    build();
    refresh();

    for (int32_t id : {ID_PRESETPELRO_ACTIVE_CONFIG, ID_PRESETPELRO_ACTIVE_REPAIR, ID_PRESETPELRO_ACTIVE_PROCESSING,
                       ID_PRESETPELRO_ACTIVE_TRANSMITTER, ID_PRESETPELRO_ACTIVE_VURU}) {
        auto& text = dynamic_cast<TextValueItem&>(item(id));
        text.setValue("/presets/Kept.kps");
        tree->refreshPageStates();
        ASSERT_EQ(*catalog.itemText(id), "/presets/Kept.kps") << id;
        text.setValue("/presets/Typed.kps");
        tree->refreshReadouts();
        EXPECT_EQ(text.current(), "/presets/Kept.kps") << id;
        EXPECT_EQ(*catalog.itemText(id), "/presets/Kept.kps") << id;
    }
}

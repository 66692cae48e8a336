#include "settings/IoPage.h"

#include "core/AsioDefaults.h"
#include "core/GuiRequests.h"
#include "params/AsioBufferInfoItem.h"
#include "params/ButtonItem.h"
#include "params/EnumItem.h"
#include "params/NoticeItem.h"
#include "params/ParamIds.h"
#include "params/TextItem.h"
#include "settings/IniFile.h"
#include "settings/IniSectionMap.h"
#include "tests/settings/PagesFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using IoPageTree = PagesTree;

constexpr int32_t kAsio = DeviceOptionSource::kAsioEntry;

} // namespace

TEST(IoPageRules, DriversThatNeedTheHangUpWorkaround)
{
    const struct {
        const char* option;
        bool quirk;
    } cases[] = {
        {"ASIO|Seraph 8", true},
        {"ASIO|MARIAN", true},
        {"ASIO|Digital Alphabet Box", true},
        {"ASIO|AALPHA", true},
        {"ASIO|Mmarian Trace", true},
        {"ASIO|Tracer", true},
        {"ASIO|Fireface UCX", false},
        {"Marian|Fireface", false},
        {"Marian Seraph", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IoPage::driverNeedsWorkaround(c.option), c.quirk) << c.option;
}

TEST(IoPageRules, InputTwoModeFromItsFourSwitches)
{
    const struct {
        bool vuru, add, backup, externalRds;
        int32_t mode;
    } cases[] = {
        {true, true, true, true, 0},
        {false, true, false, true, 1},
        {false, true, true, false, 2},
        {false, false, true, true, 3},
        {false, false, false, false, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IoPage::input2ModeOf(c.vuru, c.add, c.backup, c.externalRds), c.mode) << c.mode;
}

TEST_F(IoPageTree, SynchronisationOffHidesTheResamplerRows)
{
    const int32_t input1[] = {ID_ADVANCED_SYNC_INPUT_TO_OUTPUTS, PARAM_sample_rate_follow_speed, PARAM_resample_view,
                              PARAM_sample_rate_follow_resample_quality};
    const int32_t input2[] = {ID_INPUT2_ADVANCED_SYNC_INPUT_TO_OUTPUTS, PARAM_input2_sample_rate_follow_speed,
                              PARAM_input2_resample_view, PARAM_input2_sample_rate_follow_resample_quality};
    for (int32_t mode : {2, 0, 1, 2}) {
        set(PARAM_sample_rate_follow_enabled, mode);
        set(PARAM_input2_sample_rate_follow_enabled, mode);
        refresh();
        for (int32_t id : input1)
            EXPECT_EQ(visible(id), mode != 2) << id << " mode " << mode;
        for (int32_t id : input2)
            EXPECT_EQ(visible(id), mode != 2) << id << " mode " << mode;
    }
    EXPECT_EQ(live().resampler[0].mode, 2);
    EXPECT_EQ(live().resampler[1].mode, 2);
}

TEST_F(IoPageTree, InputTwoSwitchesSetTheModeOnlyWhenOneChanged)
{
    set(PARAM_INPUT2_Enabled, 1);
    refresh();
    const struct {
        bool vuru, add, backup, externalRds;
        int32_t mode;
    } cases[] = {
        {false, true, true, false, 2},
        {false, true, false, false, 1},
        {false, false, false, true, 3},
        {true, false, false, true, 0},
        {false, false, false, false, 4},
    };
    for (const auto& c : cases) {
        set(PARAM_INPUT2_MODE_VURU, c.vuru);
        set(PARAM_INPUT2_AddToInput1, c.add);
        set(PARAM_INPUT2_AddToInput1_AsBackup, c.backup);
        set(PARAM_INPUT2_ExternalRDS, c.externalRds);
        refresh();
        refresh();
        EXPECT_EQ(value(PARAM_INPUT2_Mode), c.mode) << c.mode;
        EXPECT_EQ(live().processor.input2Mode, c.mode);
    }
    // A pass in which none of the four switches changed leaves the mode alone.
    item(PARAM_INPUT2_Mode).setIntValue(1);
    item(PARAM_INPUT2_Mode).takeSlotFlag(SlotFlags::kForce);
    refresh();
    EXPECT_EQ(value(PARAM_INPUT2_Mode), 1);
}

TEST_F(IoPageTree, AChosenModeSetsTheSwitchesButTheProcessingOnlyWithInputTwoOn)
{
    ASSERT_EQ(value(PARAM_INPUT2_Mode), 2) << "a new instance uses input 2 as a backup";
    set(PARAM_INPUT2_Mode, 3);
    refresh();
    set(PARAM_INPUT2_Mode, 2);
    refresh();
    refresh();
    EXPECT_EQ(value(PARAM_INPUT2_AddToInput1), 1);
    EXPECT_EQ(value(PARAM_INPUT2_AddToInput1_AsBackup), 1);
    EXPECT_EQ(value(PARAM_INPUT2_ExternalRDS), 0);
    EXPECT_EQ(value(PARAM_INPUT2_Mode), 2) << "the read-out keeps the choice made with input 2 off";
    EXPECT_FALSE(live().processor.input2AddToInput1) << "input 2 is off";
    EXPECT_FALSE(live().processor.input2AsBackup);

    set(PARAM_INPUT2_Enabled, 1);
    refresh();
    EXPECT_TRUE(live().processor.input2AddToInput1);
    EXPECT_TRUE(live().processor.input2AsBackup);
    EXPECT_FALSE(live().processor.input2ExternalRds);
    EXPECT_EQ(value(PARAM_INPUT2_Mode), 2);

    set(PARAM_INPUT2_Enabled, 0);
    refresh();
    EXPECT_FALSE(live().processor.input2AddToInput1);
    EXPECT_EQ(value(PARAM_INPUT2_AddToInput1), 1);
}

// The read-out hands the processing's four input 2 switches to their items before the mode rule,
// and the processing's mode after it; while input 2 is off the processing's switches are off on
// purpose and the items keep the chosen mode's pattern.
TEST_F(IoPageTree, TheReadOutHandsTheProcessingsInputTwoSwitchesOverWhileInputTwoIsOn)
{
    const struct {
        bool input2;
        bool processing[4]; // add, backup, external RDS, VURU
        int64_t items[4];
    } cases[] = {
        {true, {false, false, false, true}, {0, 0, 0, 1}},
        {true, {true, false, false, false}, {1, 0, 0, 0}},
        {true, {false, false, true, false}, {0, 0, 1, 0}},
        {false, {false, false, false, false}, {1, 1, 0, 0}},
    };
    const int32_t switches[] = {PARAM_INPUT2_AddToInput1, PARAM_INPUT2_AddToInput1_AsBackup,
                                PARAM_INPUT2_ExternalRDS, PARAM_INPUT2_MODE_VURU};
    for (const auto& c : cases) {
        build();
        set(PARAM_INPUT2_Enabled, c.input2);
        set(PARAM_INPUT2_Mode, 2);
        refresh();
        refresh();
        ProcessorValues& p = live().processor;
        p.input2AddToInput1 = c.processing[0];
        p.input2AsBackup = c.processing[1];
        p.input2ExternalRds = c.processing[2];
        p.input2Vuru = c.processing[3];
        tree->refreshReadouts();
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(value(switches[i]), c.items[i]) << switches[i] << " input 2 " << c.input2;
        EXPECT_EQ(value(PARAM_INPUT2_Mode), p.input2Mode) << "the processing's mode is handed over last";
    }
}

// A new tree's four input 2 switches start where the processing's are; with input 2 off (the
// processing's switches then all off) as the processing's input 2 mode has them.
TEST_F(IoPageTree, TheInputTwoSwitchesStartAtTheProcessingsValues)
{
    const int32_t switches[] = {PARAM_INPUT2_AddToInput1, PARAM_INPUT2_AddToInput1_AsBackup,
                                PARAM_INPUT2_ExternalRDS, PARAM_INPUT2_MODE_VURU};
    const struct {
        bool input2;
        int32_t mode;
        bool processing[4];
        int64_t started[4];
    } cases[] = {
        {true, 2, {true, true, true, true}, {1, 1, 1, 1}},
        {true, 2, {false, false, true, false}, {0, 0, 1, 0}},
        {false, 2, {false, false, false, false}, {1, 1, 0, 0}},
        {false, 3, {false, false, false, false}, {0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        model.tree = nullptr;
        tree.reset();
        ProcessorValues& p = live().processor;
        p.input2Enabled = c.input2;
        p.input2Mode = c.mode;
        p.input2AddToInput1 = c.processing[0];
        p.input2AsBackup = c.processing[1];
        p.input2ExternalRds = c.processing[2];
        p.input2Vuru = c.processing[3];
        tree = std::make_unique<SettingsTree>(&model, &host, pages->treePages());
        model.tree = tree.get();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(value(switches[i]), c.started[i]) << switches[i] << " input 2 " << c.input2 << " mode " << c.mode;
    }
}

// The self-test items start from what the processing holds when the page is built, and the page's
// copy takes it too; without a processing the page's own start values stand.
TEST_F(IoPageTree, TheSelfTestItemsStartFromTheProcessingsSelfTestSettings)
{
    SelfTestValues held;
    held.type = 1;
    held.glitchThreshold = 2.5f;
    held.sendAudio = true;
    held.checkAudio = true;
    held.folder = "/srv/selftest";
    const struct {
        std::optional<SelfTestValues> processing;
        SelfTestValues expected;
    } cases[] = {{held, held}, {std::nullopt, SelfTestValues{}}};
    for (const auto& c : cases) {
        links.selfTest = c.processing;
        build();
        const bool from = c.processing.has_value();
        EXPECT_EQ(value(PARAM_RUNSELFTEST_TYPE), c.expected.type) << from;
        EXPECT_FLOAT_EQ(SettingsItem::currentFloat(&item(PARAM_RUNSELFTEST_GLITCH_THRESHOLD)),
                        c.expected.glitchThreshold)
            << from;
        EXPECT_EQ(value(NOSAVEPARAM_RUNSELFTEST_OUTPUT), c.expected.sendAudio ? 1 : 0) << from;
        EXPECT_EQ(value(NOSAVEPARAM_RUNSELFTEST_INPUT), c.expected.checkAudio ? 1 : 0) << from;
        EXPECT_EQ(text(PARAM_RUNSELFTEST_DIRECTORY), c.expected.folder) << from;
        const SelfTestValues& page = live().selfTest;
        EXPECT_EQ(page.type, c.expected.type) << from;
        EXPECT_EQ(page.glitchThreshold, c.expected.glitchThreshold) << from;
        EXPECT_EQ(page.sendAudio, c.expected.sendAudio) << from;
        EXPECT_EQ(page.checkAudio, c.expected.checkAudio) << from;
        EXPECT_EQ(page.folder, c.expected.folder) << from;
    }
    links.selfTest.reset();
}

// The host player's output override items start (and default) with the switch and target the
// processing holds when the page is built, and the page's copy takes them too; without a
// processing the page's own start values stand.
TEST_F(IoPageTree, TheOutputOverrideItemsStartFromTheProcessingsOverride)
{
    ProcessorValues held;
    held.outputOverride = true;
    held.outputOverrideTarget = 3;
    const struct {
        std::optional<ProcessorValues> processing;
        bool on;
        int32_t target;
    } cases[] = {{held, true, 3}, {std::nullopt, false, 0}};
    for (const auto& c : cases) {
        links.hostOverride = c.processing;
        build();
        const bool from = c.processing.has_value();
        EXPECT_EQ(value(NOSAVEPARAM__zavededo_overrule_winampoutput), c.on ? 1 : 0) << from;
        EXPECT_EQ(value(NOSAVEPARAM__zavededo_overrule_winampoutput_target), c.target) << from;
        EXPECT_TRUE(item(NOSAVEPARAM__zavededo_overrule_winampoutput).isAtDefault()) << from;
        EXPECT_TRUE(item(NOSAVEPARAM__zavededo_overrule_winampoutput_target).isAtDefault()) << from;
        EXPECT_EQ(live().processor.outputOverride, c.on) << from;
        EXPECT_EQ(live().processor.outputOverrideTarget, c.target) << from;
    }
    links.hostOverride.reset();
}

// The HD output's restart items start from the fill watch the I/O hub holds, not from the page's
// factory values, and the page's copy takes it too; without a processing the page's values stand.
TEST_F(IoPageTree, TheRestartItemsStartFromTheHubsFillWatch)
{
    IoHubValues held;
    held.autoRestart = true;
    held.autoRestartBelow = 0.5f;
    held.autoRestartAbove = 1.5f;
    const struct {
        std::optional<IoHubValues> hub;
        IoHubValues expected;
    } cases[] = {{held, held}, {std::nullopt, IoHubValues{}}};
    for (const auto& c : cases) {
        links.restartWatch = c.hub;
        build();
        const bool from = c.hub.has_value();
        EXPECT_EQ(value(PARAM_NORMALOUTPUT_AutoRestart), c.expected.autoRestart ? 1 : 0) << from;
        EXPECT_FLOAT_EQ(SettingsItem::currentFloat(&item(PARAM_NORMALOUTPUT_AutoRestart_Below)),
                        c.expected.autoRestartBelow)
            << from;
        EXPECT_FLOAT_EQ(SettingsItem::currentFloat(&item(PARAM_NORMALOUTPUT_AutoRestart_Above)),
                        c.expected.autoRestartAbove)
            << from;
        const IoHubValues& page = live().io;
        EXPECT_EQ(page.autoRestart, c.expected.autoRestart) << from;
        EXPECT_EQ(page.autoRestartBelow, c.expected.autoRestartBelow) << from;
        EXPECT_EQ(page.autoRestartAbove, c.expected.autoRestartAbove) << from;
    }
    links.restartWatch.reset();
}

// The items bound to the I/O hub's values start with what the hub holds when the tree is built,
// not with the page's factory values; a device the hub leaves unset still takes the default
// device, and a settings file loaded afterwards has the last word.
TEST_F(IoPageTree, TheHubsItemsStartFromItsCurrentValuesUntilAFileIsLoaded)
{
    using Put = void (*)(IoHubValues&, double);
    const struct {
        int32_t id;
        Put put;
        double hub, file;
        bool isFloat;
    } rows[] = {
        {PARAM_AsioInput1_1, [](IoHubValues& v, double x) { v.asioChannels[4] = int32_t(x); }, 6, 12, false},
        {PARAM_AsioInput1_2, [](IoHubValues& v, double x) { v.asioChannels[5] = int32_t(x); }, 7, 13, false},
        {PARAM_AsioInput2_1, [](IoHubValues& v, double x) { v.asioChannels[6] = int32_t(x); }, 8, 14, false},
        {PARAM_AsioInput2_2, [](IoHubValues& v, double x) { v.asioChannels[7] = int32_t(x); }, 9, 15, false},
        {PARAM_AsioNormOut1, [](IoHubValues& v, double x) { v.asioChannels[8] = int32_t(x); }, 10, 16, false},
        {PARAM_AsioNormOut2, [](IoHubValues& v, double x) { v.asioChannels[9] = int32_t(x); }, 11, 17, false},
        {PARAM_PORTAUDIO_INTERNAL_LATENCY_WASAPI_USE, [](IoHubValues& v, double x) { v.latencyOverride[2] = x != 0; },
         1, 0, false},
        {PARAM_PORTAUDIO_INTERNAL_LATENCY_WASAPI, [](IoHubValues& v, double x) { v.latencyFactor[2] = float(x); },
         1.5, 0.8, true},
        {PARAM_INPUT1_Overrule_default_blocksize, [](IoHubValues& v, double x) { v.input1BlockMode = int32_t(x); },
         2, 1, false},
        {PARAM_INPUT1_Blocksize_samples, [](IoHubValues& v, double x) { v.input1BlockSize = int32_t(x); }, 2048, 512,
         false},
        {PARAM_NORMALOUTPUT_Overrule_default_blocksize,
         [](IoHubValues& v, double x) { v.normalOutputBlockMode = int32_t(x); }, 1, 2, false},
        {PARAM_NORMALOUTPUT_Blocksize_samples, [](IoHubValues& v, double x) { v.normalOutputBlockSize = int32_t(x); },
         4096, 768, false},
        {PARAM_NORMALOUTPUT_Volume, [](IoHubValues& v, double x) { v.normalOutputVolume = float(x); }, 0.5, 0.25, true},
        {PARAM_NORMALOUTPUT_AutoRestart, [](IoHubValues& v, double x) { v.autoRestart = x != 0; }, 1, 0, false},
        {PARAM_NORMALOUTPUT_AutoRestart_Below, [](IoHubValues& v, double x) { v.autoRestartBelow = float(x); }, 0.5,
         0.25, true},
        {NOSAVEPARAM_NORMALOUTPUT_Device, [](IoHubValues& v, double x) { v.normalOutputDevice = int32_t(x); }, 1, 0,
         false},
    };
    IoHubValues hub;
    IoHubValues file;
    for (const auto& r : rows) {
        r.put(hub, r.hub);
        r.put(file, r.file);
    }
    auto shown = [this](int32_t id, bool isFloat) {
        return isFloat ? double(SettingsItem::currentFloat(&item(id))) : double(value(id));
    };

    // The file comes from a tree over a hub that held the file's values.
    links.ioHub = file;
    build();
    const std::string path = dir.file("ZorvikRurez.ini");
    ASSERT_TRUE(tree->saveSettingsFile(path, ID_SAVE_TOTALINI, false, true, -1));

    links.ioHub = hub;
    build();
    for (const auto& r : rows)
        EXPECT_NEAR(shown(r.id, r.isFloat), r.hub, 1e-6) << r.id << " as built";
    EXPECT_EQ(value(NOSAVEPARAM_INPUT2_Device), 0) << "the hub leaves input 2 unset: the first device";
    EXPECT_EQ(live().io.input2Device, 0);
    ASSERT_TRUE(tree->loadSettingsFile(false, path, ID_SAVE_TOTALINI, false, -1));
    for (const auto& r : rows)
        EXPECT_NEAR(shown(r.id, r.isFloat), r.file, 1e-6) << r.id << " after the load";
    links.ioHub.reset();
}

// The resampler items of both inputs start from the inputs' synchronisation records: the records'
// own start values without processing, the processing's records with it.
TEST_F(IoPageTree, TheResamplerItemsStartFromTheSynchronisationRecords)
{
    auto shownFloat = [this](int32_t id) { return SettingsItem::currentFloat(&item(id)); };
    EXPECT_FLOAT_EQ(shownFloat(PARAM_sample_rate_follow_speed), 0.005f);
    EXPECT_EQ(value(PARAM_sample_rate_follow_resample_quality), 16);
    EXPECT_FLOAT_EQ(shownFloat(PARAM_input2_sample_rate_follow_speed), 0.005f);
    EXPECT_EQ(value(PARAM_input2_sample_rate_follow_resample_quality), 16);

    std::array<ResamplerValues, 2> records;
    records[0] = ResamplerValues {0, 0.02f, 24, 0.3f};
    records[1] = ResamplerValues {0, 0.04f, 8, 0.5f};
    links.resamplers = records;
    build();
    EXPECT_FLOAT_EQ(shownFloat(PARAM_sample_rate_follow_speed), 0.02f);
    EXPECT_EQ(value(PARAM_sample_rate_follow_resample_quality), 24);
    EXPECT_FLOAT_EQ(shownFloat(PARAM_input2_sample_rate_follow_speed), 0.04f);
    EXPECT_EQ(value(PARAM_input2_sample_rate_follow_resample_quality), 8);
    links.resamplers.reset();
}

// The input 2 use is kept in files by its four switches alone: the mode item writes no line, a
// line of it in an older file changes nothing the switches say, and a save and a new start keep
// the choice.
TEST_F(IoPageTree, TheInputTwoUseTravelsInItsFourSwitches)
{
    set(PARAM_INPUT2_Enabled, 1);
    set(PARAM_INPUT2_Mode, 1);
    refresh();
    refresh();
    ASSERT_EQ(value(PARAM_INPUT2_AddToInput1), 1);
    ASSERT_EQ(value(PARAM_INPUT2_AddToInput1_AsBackup), 0);
    const std::string path = dir.file("ZorvikRurez.ini");
    ASSERT_TRUE(tree->saveSettingsFile(path, ID_SAVE_TOTALINI, false, true, -1));
    IniSectionMap saved;
    ASSERT_TRUE(readIniFile(false, path, saved, nullptr));
    EXPECT_FALSE(saved.hasKey("Soundcard - Input 2", "Input 2 Mode"));
    EXPECT_TRUE(saved.hasKey("Soundcard - Input 2", "Add to normal Input"));

    build();
    ASSERT_TRUE(tree->loadSettingsFile(false, path, ID_SAVE_TOTALINI, false, -1));
    refresh();
    refresh();
    EXPECT_EQ(value(PARAM_INPUT2_Mode), 1) << "combined with the main input again";
    EXPECT_TRUE(live().processor.input2AddToInput1);
    EXPECT_FALSE(live().processor.input2AsBackup);

    // The SCA use: all four switches off.
    set(PARAM_INPUT2_Mode, 4);
    refresh();
    refresh();
    ASSERT_TRUE(tree->saveSettingsFile(path, ID_SAVE_TOTALINI, false, true, -1));
    build();
    ASSERT_TRUE(tree->loadSettingsFile(false, path, ID_SAVE_TOTALINI, false, -1));
    refresh();
    refresh();
    EXPECT_EQ(value(PARAM_INPUT2_Mode), 4) << "SCA, not the backup a new tree starts with";

    // An older file with a mode line beside its switches: the switches say what input 2 does.
    build();
    dir.write("old.ini", "[Soundcard - Input 2]\r\nEnabled=1\r\nInput 2 Mode=Combine\r\n"
                         "Add to normal Input=0\r\nAdd to normal Input - Backup=0\r\n"
                         "Use SCA Input as external RDS input=1\r\n");
    ASSERT_TRUE(tree->loadSettingsFile(false, dir.file("old.ini"), ID_SAVE_TOTALINI, false, -1));
    refresh();
    refresh();
    EXPECT_EQ(value(PARAM_INPUT2_Mode), 3);
    EXPECT_EQ(model.messages, std::vector<std::string>{}) << "the load says nothing of it";
}

// The rate that counts is the one the processing runs at: a JACK server's rate overrides the
// stored choice.
TEST_F(IoPageTree, ExternalRdsNeedsAHighRateAndAFreeInputTwo)
{
    const struct {
        int32_t server;
        int32_t rate;
        bool input2;
        bool addToInput1;
        bool enabled;
    } cases[] = {
        {0, 96000, true, false, false},
        {0, 192000, true, false, true},
        {0, 192000, true, true, false},
        {0, 192000, false, false, false},
        {192000, 48000, true, false, true},
        {192000, 44100, true, true, false},
        {48000, 192000, true, false, false},
        {0, 48000, true, false, false},
    };
    for (const auto& c : cases) {
        links.serverRate = c.server;
        set(PARAM_INPUT_SampleRate, c.rate);
        set(PARAM_INPUT2_Enabled, c.input2);
        set(PARAM_INPUT2_AddToInput1, c.addToInput1);
        refresh();
        refresh();
        EXPECT_EQ(enabled(PARAM_INPUT2_ExternalRDS), c.enabled)
            << c.server << " " << c.rate << " " << c.input2 << c.addToInput1;
    }
}

TEST_F(IoPageTree, TheSecondTiltStageShowsWhenItDiffers)
{
    const struct {
        bool tilt;
        bool linked;
        const char* rc2;
        bool deprecated;
        bool shown;
    } cases[] = {
        {true, false, "5", false, false},
        {true, false, "5.1", false, true},
        {true, false, "4.9", false, true},
        {true, false, "5", true, true},
        {true, true, "4.9", false, false},
        {false, false, "4.9", false, false},
    };
    for (const auto& c : cases) {
        set(PARAM_inputtilt_on, c.tilt);
        set(PARAM_inputtilt_rc2_link_to_rc, c.linked);
        setText(PARAM_inputtilt_rc2, c.rc2);
        set(PARAM_Force_show_deprecated_settings, c.deprecated);
        refresh();
        refresh();
        EXPECT_EQ(visible(PARAM_inputtilt_rc2), c.shown) << c.rc2 << " tilt " << c.tilt << " linked " << c.linked;
        EXPECT_EQ(visible(PARAM_inputtilt_rc2_link_to_rc), c.shown) << c.rc2;
        EXPECT_EQ(enabled(PARAM_inputtilt_rc2), c.tilt && !c.linked) << c.rc2;
    }
}

// The builder decides the second stage before either of its items exists, and the tree's first pass
// then applies the whole rule: a new tree shows the stage when its values differ or for the
// deprecated-settings flag, and keeps it so through the passes.
TEST_F(IoPageTree, ANewTreeShowsTheSecondTiltStageByTheWholeRule)
{
    const struct {
        bool tilt;
        bool deprecated;
        bool shownAtBuild;
        bool shownAfterPasses;
    } cases[] = {
        {true, false, true, true},
        {true, true, true, true},
        {false, true, false, false},
    };
    for (const auto& c : cases) {
        model.tree = nullptr;
        tree.reset();
        live().processor.inputTiltOn = c.tilt;
        live().processor.forceShowDeprecated = c.deprecated;
        live().tilt.rc2Linked = false;
        live().tilt.rc2 = 1.0f;
        tree = std::make_unique<SettingsTree>(&model, &host, pages->treePages());
        model.tree = tree.get();
        for (int32_t id : {PARAM_inputtilt_rc2_link_to_rc, PARAM_inputtilt_rc2})
            EXPECT_EQ(visible(id), c.shownAtBuild) << id << " tilt " << c.tilt << " deprecated " << c.deprecated;
        refresh();
        for (int32_t id : {PARAM_inputtilt_rc2_link_to_rc, PARAM_inputtilt_rc2})
            EXPECT_EQ(visible(id), c.shownAfterPasses) << id << " tilt " << c.tilt << " deprecated " << c.deprecated;
    }
}

// Every page-state pass hands the ASIO host the page's buffer switch workaround (the item's value,
// also for a driver that needs none, until the request of 0 reaches the item) and its
// open-all-channels switch, changed or not.
TEST_F(IoPageTree, ThePageStatePassHandsTheAsioHostItsSwitchSettingAndOpenAllChannels)
{
    devices.drivers.emplace_back(0, "Fireface", "ASIO|Fireface UCX");
    devices.drivers.emplace_back(1, "Seraph", "ASIO|Seraph 8");
    build();
    set(NOSAVEPARAM_INPUT1_Device, kAsio);
    const struct {
        int32_t driver, workaround;
        bool openAll;
        int32_t switchSetting;
    } cases[] = {{1, 3, true, 3}, {1, 0, false, 0}, {0, 3, true, 3}, {1, 5, false, 5}};
    for (const auto& c : cases) {
        set(NOSAVEPARAM_ASIO_Device, c.driver);
        set(PARAM_ASIO_MARIAN_WORKAROUND, c.workaround);
        set(PARAM_ASIO_OpenAllChannels, c.openAll ? 1 : 0);
        refresh();
        refresh();
        links.asioSwitchSetting = -1;
        links.asioOpenAllChannels = -1;
        refresh();
        EXPECT_EQ(links.asioSwitchSetting, c.switchSetting) << c.driver << " " << c.workaround;
        EXPECT_EQ(links.asioOpenAllChannels, c.openAll ? 1 : 0) << c.driver << " " << c.workaround;
    }
}

TEST_F(IoPageTree, AsioItemsFollowTheDevicesInUse)
{
    devices.drivers.emplace_back(0, "Fireface", "ASIO|Fireface UCX");
    devices.drivers.emplace_back(1, "Trace", "ASIO|Trace Alpha 8");
    // The ASIO choices go to every instance of the process through its requests, which the
    // window's pass of the main loop takes.
    GuiRequests& requests = GuiRequests::process();
    requests.asioDevice = GuiRequests::kNone;
    requests.asioBlockSize = GuiRequests::kNone;
    requests.asioWorkaround = GuiRequests::kNone;
    requests.asioOpenAllChannels = 0;
    build();
    refresh();
    const int32_t asioItems[] = {ID_OPEN_ASIO, NOSAVEPARAM_ASIO_Device, PARAM_ASIO_BlockSize,
                                 PARAM_SoundCardBuffer_Redundancy, PARAM_ASIO_OpenAllChannels,
                                 NOSAVEPARAM_ASIOGLITCH_RESET_COUNTERS};
    for (int32_t id : asioItems)
        EXPECT_FALSE(enabled(id)) << id << ": every device is an ordinary sound card";
    EXPECT_FALSE(enabled(PARAM_AsioInput1_1));

    set(NOSAVEPARAM_INPUT1_Device, kAsio);
    set(NOSAVEPARAM_ASIO_Device, -1);
    refresh();
    refresh();
    for (int32_t id : asioItems)
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_TRUE(enabled(PARAM_AsioInput1_1));
    EXPECT_FALSE(enabled(PARAM_AsioInput2_1)) << "input 2 is off";
    EXPECT_FALSE(enabled(PARAM_ASIO_CONFIG)) << "no driver chosen";

    set(NOSAVEPARAM_ASIO_Device, 0);
    refresh();
    refresh();
    EXPECT_TRUE(enabled(PARAM_ASIO_CONFIG));
    EXPECT_EQ(requests.asioDevice.load(), 0) << "a chosen driver goes to every instance";
    EXPECT_EQ(live().io.asioDevice, 0) << "and the I/O hub's driver";
    EXPECT_FALSE(enabled(PARAM_ASIO_MARIAN_WORKAROUND)) << "this driver needs no workaround";
    EXPECT_EQ(requests.asioWorkaround.load(), 0);

    set(NOSAVEPARAM_ASIO_Device, 1);
    refresh();
    refresh();
    EXPECT_TRUE(enabled(PARAM_ASIO_MARIAN_WORKAROUND));
    set(PARAM_ASIO_MARIAN_WORKAROUND, 3);
    refresh();
    EXPECT_EQ(requests.asioWorkaround.load(), 3) << "a driver that needs the workaround is given it";

    set(PARAM_ASIO_OpenAllChannels, 1);
    refresh();
    EXPECT_EQ(requests.asioOpenAllChannels.load(), 1);
    set(PARAM_ASIO_OpenAllChannels, 0);
    refresh();
    EXPECT_EQ(requests.asioOpenAllChannels.load(), -1) << "switching off is a request of its own";

    set(PARAM_ASIO_BlockSize, 5);
    refresh();
    EXPECT_EQ(requests.asioBlockSize.load(), 5);
    EXPECT_EQ(live().processor.asioBlockSize, 5) << "and the processing's choice";
}

// Each connection's ASIO channel overrides sit under a heading of their own, and the heading
// comes and goes with them: no heading stands over nothing while the connection is on a sound card.
TEST_F(IoPageTree, AnAsioChannelHeadingShowsOnlyWithItsChannels)
{
    const struct {
        int32_t heading, left, right, device, on;
    } connections[] = {
        {ID_OPEN_INPUTSOUNDCARD_ASIO, PARAM_AsioInput1_1, PARAM_AsioInput1_2, NOSAVEPARAM_INPUT1_Device, 0},
        {ID_OPEN_SCA_ASIO, PARAM_AsioInput2_1, PARAM_AsioInput2_2, NOSAVEPARAM_INPUT2_Device, PARAM_INPUT2_Enabled},
        {ID_OPEN_NORMALSOUNDCARD_ASIO, PARAM_AsioNormOut1, PARAM_AsioNormOut2, NOSAVEPARAM_NORMALOUTPUT_Device,
         PARAM_NORMALOUTPUT_Enabled},
    };
    for (const auto& c : connections) {
        build();
        if (c.on != 0)
            set(c.on, 1);
        set(c.device, 0);
        refresh();
        refresh();
        for (int32_t id : {c.heading, c.left, c.right}) {
            EXPECT_FALSE(enabled(id)) << id << ": the connection is on a sound card";
            EXPECT_FALSE(visible(id)) << id;
        }
        set(c.device, kAsio);
        refresh();
        refresh();
        for (int32_t id : {c.heading, c.left, c.right}) {
            EXPECT_TRUE(enabled(id)) << id << ": the connection is on ASIO";
            EXPECT_TRUE(visible(id)) << id;
        }
    }
}

TEST_F(IoPageTree, WithoutAControlPanelTheUserIsTold)
{
    devices.drivers.emplace_back(0, "Fireface", "ASIO|Fireface UCX");
    build();
    set(NOSAVEPARAM_INPUT1_Device, kAsio);
    set(NOSAVEPARAM_ASIO_Device, 0);
    refresh();
    refresh();
    auto& button = dynamic_cast<ButtonItem&>(item(PARAM_ASIO_CONFIG));

    links.controlPanel = true;
    button.action().run(-1);
    EXPECT_EQ(links.controlPanelCalls, 1);
    EXPECT_FALSE(item(ID_KpMessageBox).isShownInSlot(-1));

    links.controlPanel = false;
    button.action().run(-1);
    EXPECT_EQ(links.controlPanelCalls, 2);
    auto& box = dynamic_cast<NoticeItem&>(item(ID_KpMessageBox));
    EXPECT_TRUE(box.isShownInSlot(-1));
    EXPECT_EQ(box.title(), "ASIO Control Panel not available");
}

TEST_F(IoPageTree, SafetyBufferOverridesFollowTheHostApisInUse)
{
    refresh();
    EXPECT_TRUE(enabled(PARAM_PORTAUDIO_INTERNAL_LATENCY_MME_USE)) << "the first devices are MME cards";
    EXPECT_FALSE(enabled(PARAM_PORTAUDIO_INTERNAL_LATENCY_WASAPI_USE));
    EXPECT_FALSE(enabled(PARAM_PORTAUDIO_INTERNAL_LATENCY_MME)) << "the factor waits for its switch";

    set(PARAM_PORTAUDIO_INTERNAL_LATENCY_MME_USE, 1);
    set(NOSAVEPARAM_NORMALOUTPUT_Device, 1);
    refresh();
    refresh();
    EXPECT_TRUE(enabled(PARAM_PORTAUDIO_INTERNAL_LATENCY_MME));
    EXPECT_TRUE(enabled(PARAM_PORTAUDIO_INTERNAL_LATENCY_WASAPI_USE)) << "the HD output is a WASAPI card now";
    EXPECT_TRUE(live().io.latencyOverride[0]);
}

TEST_F(IoPageTree, TheSampleRateReadOutAndTheRestartButton)
{
    set(PARAM_INPUT_SampleRate, 48000);
    refresh();
    EXPECT_EQ(text(PARAM_INPUT_SampleRate_display), "48000");
    EXPECT_FALSE(visible(PARAM_INPUT_SampleRate_display)) << "hidden while the choice holds";

    // The button runs the model's restart operation, once per press.
    dynamic_cast<ButtonItem&>(item(PARAM_SOUND_CARDS_RESTART)).action().run(-1);
    EXPECT_EQ(links.restarts, 1);
}

// The read-out is built with the processing's rate as its text, so that rate is also every stored
// text of the item, its default included.
TEST_F(IoPageTree, TheSampleRateReadOutStartsFromTheProcessingsRate)
{
    for (int32_t rate : {48000, 176400, 22050}) {
        model.tree = nullptr;
        tree.reset();
        pages = std::make_unique<InstancePages>(&links, &devices, RurezPageLink{}, &processor);
        live().processor.sampleRate = rate;
        tree = std::make_unique<SettingsTree>(&model, &host, pages->treePages());
        model.tree = tree.get();
        const auto& readOut = dynamic_cast<TextItem&>(item(PARAM_INPUT_SampleRate_display));
        for (int32_t kind : {KIND_FACTORY_DEFAULT, KIND_LAST_LOADED, KIND_PRESET, KIND_CURRENT})
            EXPECT_EQ(readOut.storedValue(kind), std::to_string(rate)) << rate << " kind " << kind;
    }
}

// The page never shows a rate the processing does not run at without saying why: while the JACK
// server sets the rate, the read-out shows that rate and that JACK sets it, and the choice stands
// aside; the stored choice stays for devices that take it.
TEST_F(IoPageTree, WhileTheJackServerSetsTheRateThePageShowsThatRate)
{
    set(PARAM_INPUT_SampleRate, 48000);
    refresh();
    const struct {
        int32_t server;
        bool choiceShown;
        std::string readOut;
    } cases[] = {
        {0, true, ""},
        {44100, false, "44100 Hz, set by JACK"},
        {48000, false, "48000 Hz, set by JACK"},
        {192000, false, "192000 Hz, set by JACK"},
        {0, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        links.serverRate = c.server;
        refresh();
        EXPECT_EQ(visible(PARAM_INPUT_SampleRate), c.choiceShown);
        EXPECT_EQ(visible(PARAM_INPUT_SampleRate_display), !c.choiceShown);
        if (!c.readOut.empty()) {
            EXPECT_EQ(text(PARAM_INPUT_SampleRate_display), c.readOut);
        }
        EXPECT_TRUE(enabled(PARAM_INPUT_SampleRate));
        EXPECT_EQ(value(PARAM_INPUT_SampleRate), 48000) << "the stored choice is kept";
        EXPECT_EQ(live().processor.sampleRate, 48000);
    }
}

TEST_F(IoPageTree, AFirstStartTakesTheFirstDevices)
{
    EXPECT_EQ(live().io.input1Device, 0);
    EXPECT_EQ(live().io.input2Device, 0);
    EXPECT_EQ(live().io.normalOutputDevice, 0);
    EXPECT_EQ(text(NOSAVEPARAM_INPUT1_Device), "Line in");
    EXPECT_EQ(text(NOSAVEPARAM_NORMALOUTPUT_Device), "Speakers");
}

TEST_F(IoPageTree, LatencyReadOutShowsTheRunningFiguresWhileTheHdOutputIsOnAsio)
{
    build();
    set(PARAM_NORMALOUTPUT_Enabled, 1);
    refresh();
    refresh();
    EXPECT_FALSE(visible(PARAM_AsioBufferInfoNormal)) << "an ordinary sound card has no ASIO latency";

    set(NOSAVEPARAM_NORMALOUTPUT_Device, kAsio);
    set(PARAM_AsioNormOut2, 1);
    links.asioBuffer = 256;
    set(PARAM_INPUT_SampleRate, 48000);
    links.blockLength = 1024;
    links.bufferSeconds = 0.02f;
    refresh();
    refresh();
    ASSERT_TRUE(enabled(PARAM_AsioNormOut2));
    EXPECT_TRUE(visible(PARAM_AsioBufferInfoNormal));
    const auto& info = dynamic_cast<const AsioBufferInfoItem&>(item(PARAM_AsioBufferInfoNormal));
    EXPECT_EQ(info.sampleRate(), 48000);
    EXPECT_EQ(info.granularity(), 256);
    EXPECT_EQ(info.processingLatency(), 512) << "half the block";
    EXPECT_EQ(info.bufferingLatency(), 960.0f + 3 * 256 - 1);

    // A new buffer size in the running program reaches the read-out at the next pass.
    links.asioBuffer = 512;
    refresh();
    EXPECT_EQ(info.granularity(), 512);
}

// Without real I/O the page-state pass hides the inputs heading and the input 2 and HD output
// pages; the first refresh shows them (and the input 2 gain) until that pass decides.
TEST_F(IoPageTree, TheFirstRefreshShowsTheConnectionHeadingsWithoutRealIo)
{
    TreeTestPage noRealIo(
        [](SettingsTree& t, WalkFrame& f) { TreeTestItems::number(t, f, PARAM_USE_REAL_IO, "I/O", "Real I/O"); });
    TreePages withSwitch = pages->treePages();
    withSwitch.allSettings = &noRealIo;
    model.tree = nullptr;
    tree.reset();
    tree = std::make_unique<SettingsTree>(&model, &host, withSwitch);
    model.tree = tree.get();
    ASSERT_FALSE(tree->usesRealIo());
    const int32_t rows[] = {ID_OPEN_SC_INPUTS, ID_SUBLEVEL_SOUNDCARDS_SCAINPUT, ID_SUBLEVEL_SOUNDCARDS_NORMAL,
                            PARAM_INPUT2_Gain};
    for (int32_t id : rows)
        EXPECT_TRUE(item(id).visible()) << id << " after the first refresh";
    tree->refreshPageStates();
    for (int32_t id : {ID_OPEN_SC_INPUTS, ID_SUBLEVEL_SOUNDCARDS_SCAINPUT, ID_SUBLEVEL_SOUNDCARDS_NORMAL})
        EXPECT_FALSE(item(id).visible()) << id << " after a page-state pass";
}

// The ASIO choices are the process's. A tree's construction stores the driver its device lists
// report in both of the process's copies, so a new tree starts with that report, also after a
// driver was chosen in another tree; the block size a new tree starts with is the one chosen in
// another tree, not its own instance's value.
TEST_F(IoPageTree, ANewTreeStartsWithItsReportedDriverAndTheBlockSizeChosenInAnother)
{
    devices.drivers.emplace_back(0, "Fireface", "ASIO|Fireface UCX");
    devices.drivers.emplace_back(1, "Seraph", "ASIO|Seraph 8");
    devices.reportedDriver = 0;
    AsioDefaults& defaults = AsioDefaults::process();
    defaults.driver = 1;
    build();
    const int32_t instanceBlockSize = live().processor.asioBlockSize;
    ASSERT_NE(instanceBlockSize, 5);
    EXPECT_EQ(live().io.asioDevice, 0);
    EXPECT_EQ(value(NOSAVEPARAM_ASIO_Device), 0) << "a first start takes the reported driver";
    EXPECT_EQ(value(PARAM_ASIO_BlockSize), instanceBlockSize) << "no choice yet: the instance's block size";

    set(NOSAVEPARAM_ASIO_Device, 1);
    set(PARAM_ASIO_BlockSize, 5);
    refresh();
    EXPECT_EQ(defaults.driver.load(), 1);
    build();
    EXPECT_EQ(defaults.driver.load(), 0);
    EXPECT_EQ(GuiRequests::process().asioDevice.load(), 0) << "the request every instance takes";
    EXPECT_EQ(value(NOSAVEPARAM_ASIO_Device), 0) << "the new tree's report, not the other tree's choice";
    EXPECT_EQ(value(PARAM_ASIO_BlockSize), 5);

    defaults.driver = AsioDefaults::kNone;
    defaults.blockSize = AsioDefaults::kNone;
    GuiRequests::process().asioDevice = GuiRequests::kNone;
    GuiRequests::process().asioBlockSize = GuiRequests::kNone;
}

// A rebuild of the ASIO drivers' list under a tree that has the driver item: the item holds no
// list while the list is refilled, then offers the new list whole, and keeps its driver.
TEST_F(IoPageTree, ARebuiltDriverListIsRefilledWithTheItemDetachedAndThenOffered)
{
    devices.drivers.emplace_back(0, "Fireface", "ASIO|Fireface UCX");
    build();
    auto& driver = dynamic_cast<EnumItem&>(item(NOSAVEPARAM_ASIO_Device));
    set(NOSAVEPARAM_ASIO_Device, 0);
    devices.drivers.emplace_back(1, "Seraph", "ASIO|Seraph 8");
    devices.reportedDriver = 1;
    const OptionEntry* heldWhileFilling = &devices.drivers.front();
    int32_t countWhileFilling = -1;
    devices.fillingAsioList = [&] {
        heldWhileFilling = driver.options();
        countWhileFilling = driver.optionCount();
    };
    int32_t known = -2;
    tree->buildAsioDriverOptions(devices, known);
    EXPECT_EQ(heldWhileFilling, nullptr);
    EXPECT_EQ(countWhileFilling, 0);
    EXPECT_EQ(known, 1);
    const std::vector<OptionEntry>& list = tree->asioDriverOptions();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(driver.options(), list.data());
    EXPECT_EQ(driver.optionCount(), 3);
    EXPECT_EQ(value(NOSAVEPARAM_ASIO_Device), 0);
    EXPECT_FALSE(driver.isUnknownActive());
}

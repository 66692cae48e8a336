#include "app/ConsoleProgram.h"
#include "app/InstanceRunner.h"
#include "app/Model.h"
#include "app/ModelActionScopes.h"
#include "core/ExceptionsLog.h"
#include "core/MessageChannel.h"
#include "core/UserPaths.h"
#include "engine/instance/BlockDriver.h"
#include "engine/instance/DisplayCapture.h"
#include "engine/instance/InstanceProcessor.h"
#include "engine/instance/IoHub.h"
#include "engine/instance/ProcessingState.h"
#include "gui/host/GuiHost.h"
#include "gui/host/HostWindow.h"
#include "gui/host/RootView.h"
#include "params/ButtonItem.h"
#include "params/EnumItem.h"
#include "params/ItemData.h"
#include "params/ItemBinding.h"
#include "params/MeterValueCheck.h"
#include "params/ModelAction.h"
#include "params/ParamIdNames.h"
#include "params/ParamIds.h"
#include "params/PeqCurveItem.h"
#include "params/QuestionItem.h"
#include "params/SettingsItem.h"
#include "params/WarningItem.h"
#include "params/SubLevelItem.h"
#include "params/WidgetKind.h"
#include "platform/AlignedAlloc.h"
#include "settings/GroupFilter.h"
#include "settings/IniFile.h"
#include "tests/app/RunnerStarts.h"
#include "tests/params/FakeWidget.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/HeapExhaustion.h"
#include "tests/settings/ScratchFolder.h"
#include "tests/settings/TreeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>
#include <thread>

namespace {

using I = TreeTestItems;

class TickedGroups : public GroupFilter {
public:
    std::set<int32_t> ticked;
    bool isExcluded(int32_t group, bool) const override { return ticked.count(group) == 0; }
};

class ScriptedChooser : public FileChooser {
public:
    std::string path;
    bool chooseOpenFile(const std::string&, const std::string&, std::string& out) override { out = path; return true; }
    bool chooseSaveFile(const std::string&, const std::string&, std::string& out) override { out = path; return true; }
};

class ModelTest : public ::testing::Test {
protected:
    ScratchFolder dir;
    ScriptedChooser chooser;
    std::vector<std::string> warnings;
    // The window's press answer: a new answer takes the place of the one before.
    std::string pressAnswer;
    std::vector<std::pair<std::string, int>> shown;
    int64_t clockSeconds = 1714566605;
    TreeTestPage overview{[](SettingsTree& t, WalkFrame& f) {
        for (int32_t id : PresetCatalog::kActivePresetItems)
            I::text(t, f, id, "Presets", ("Active " + std::to_string(id)).c_str(), "", 384);
        I::text(t, f, NOSAVEPARAM_SWUPTIME, "Window", "Uptime", "", 64)->setStored(false);
        I::toggle(t, f, PARAM_TryToFillHost, "Quello Tone Configuration", "Try to fill host window");
        // The items of the pages the scope tests bring into view (the page in view is its item;
        // only the identifier counts for the scope lists).
        for (int32_t id : {ID_SUBLEVEL_VIRIVUZED_DETECTION, ID_SUBLEVEL_GLOBAL_CPU, ID_SUBLEVEL_EQ})
            I::text(t, f, id, "Window", "Page", "", 8)->setStored(false);
    }};
    TreeTestPage allSettings{[](SettingsTree& t, WalkFrame& f) {
        I::marker(t, f, ID_BEGIN_ALLSETTINGS_START, "---ALLSETTINGS START---");
        I::subLevel(t, f, ID_SUBLEVEL_GLOBAL, 0, "Configuration", "Configuration");
        I::toggle(t, f, PARAM_AUTOSTART_ENABLE, "Quello Tone Configuration", "Auto-start with Windows");
        I::subLevel(t, f, ID_SUBLEVEL_TOP2, 0, "Processing", "Processing");
        I::number(t, f, PARAM_PreAmp, "Common", "Pre amplifier", 100);
    }};
    TreeTestPage presets{[](SettingsTree& t, WalkFrame& f) {
        for (int32_t id : {ID_ENUMACTION_RESET, ID_ENUMACTION_LOAD, ID_ENUMACTION_SAVE})
            t.addItem(new EnumItem(t.model(), t.itemData(), id, TYPE_ENUMACTION, t.groupOptionLists(id - ID_ENUMACTION_RESET),
                                   false, 0, 0, -9999, SettingsKey(""), LabelPair(""), LabelPair(""), ItemLabels("Scope|%s"),
                                   false),
                      f);
    }};

    // Declared after the pages: the model's stop walks them.
    std::unique_ptr<Model> model;

    void SetUp() override
    {
        ModelHooks hooks;
        hooks.postWarning = [this](const std::string& t) { warnings.push_back(t); };
        hooks.showPressAnswer = [this](const std::string& t) { pressAnswer = t; };
        hooks.showPresetInDialog = [this](PresetRecord* r, int mode) { shown.emplace_back(r->name(), mode); };
        hooks.nowSeconds = [this] { return clockSeconds; };
        model = std::make_unique<Model>(hooks, &chooser);
        ASSERT_TRUE(model->startInstance(instanceSetup()));
    }

    InstanceSetup instanceSetup()
    {
        InstanceSetup setup;
        setup.pages.overview = &overview;
        setup.pages.allSettings = &allSettings;
        setup.pages.presets = &presets;
        setup.presetsFolder = dir.file(".presets/");
        setup.settingsFilePath = dir.file("instance.ini");
        return setup;
    }

    // The start of the running program: the pages come with a processing object, whose user
    // folders lie in the scratch folder.
    UserPathSources processorPaths;
    InstanceSetup processorSetup()
    {
        processorPaths.profileSet = true;
        processorPaths.profileFolder = dir.file("profile");
        processorPaths.appDataFolder = dir.file("appdata");
        InstanceSetup setup = instanceSetup();
        setup.pagesFor = [this](InstanceProcessor&) { return instanceSetup().pages; };
        setup.start.pathSources = &processorPaths;
        return setup;
    }
    void restartWithProcessor()
    {
        model->closeInstance();
        ASSERT_TRUE(model->startInstance(processorSetup()));
    }

    SettingsItem* item(int32_t id) { return model->itemById(id); }
    std::string textOf(int32_t id) { return item(id)->settingsText(0); }
};

} // namespace

// The tray's warning mark follows the model's warning flag, which nothing raises: 0 as the model
// was constructed, and still 0 after a start with a processing object.
TEST_F(ModelTest, TheWarningFlagIsClearFromTheConstructorOn)
{
    EXPECT_EQ(model->warningFlag(), 0);
    restartWithProcessor();
    EXPECT_EQ(model->warningFlag(), 0);
}

// Without a folder of the start's own, the presets are the instance's: beside its settings file
// in the processing object's user folder, in the ".instances" folder for an instance above the
// first, and the start makes the folder.
TEST_F(ModelTest, ThePresetsFolderIsTheInstancesOwn)
{
    const struct {
        int32_t instance;
        const char* folder;
    } cases[] = {
        {0, "profile/ZorvikRurez.presets/"},
        {1, "profile/ZorvikRurez.instances/instance_002.presets/"},
    };
    for (const auto& c : cases) {
        model->closeInstance();
        InstanceSetup setup = processorSetup();
        setup.presetsFolder.clear();
        setup.start.instanceNumber = c.instance;
        ASSERT_TRUE(model->startInstance(std::move(setup)));
        ASSERT_NE(model->catalog(), nullptr);
        EXPECT_EQ(model->catalog()->presetsFolder(), dir.file(c.folder)) << c.instance;
        EXPECT_TRUE(std::filesystem::is_directory(dir.file(c.folder))) << c.instance;
    }
}

// A close question's answer sets the quit request of the model's process runner, after what goes
// before it; a model without a runner leaves everything alone.
TEST_F(ModelTest, AQuitRequestSetsTheProcessRunnersRequest)
{
    InstanceRunner runner;
    for (bool withRunner : {false, true}) {
        std::vector<std::string> steps;
        ModelHooks hooks;
        hooks.beforeQuit = [&] {
            steps.push_back(runner.quitRequested() ? "before, runner asked" : "before");
        };
        Model quitting(hooks);
        if (withRunner)
            quitting.setProcessRunner(&runner);
        EXPECT_EQ(quitting.processRunner(), withRunner ? &runner : nullptr);
        quitting.requestQuit();
        EXPECT_EQ(runner.quitRequested(), withRunner) << withRunner;
        EXPECT_EQ(steps, withRunner ? std::vector<std::string>{"before"} : std::vector<std::string>{}) << withRunner;
    }
}

TEST_F(ModelTest, CleanStopSavesTheSettings)
{
    model->setSettingsSaveEnabled(true);
    item(PARAM_PreAmp)->setIntValue(42);
    model->closeInstance();
    IniSectionMap saved;
    ASSERT_TRUE(readIniFile(false, dir.file("instance.ini"), saved, nullptr));
    EXPECT_EQ(saved.value("Common", "Pre amplifier", ""), "42");
    EXPECT_EQ(model->tree(), nullptr);
    EXPECT_EQ(model->catalog(), nullptr);
}

TEST_F(ModelTest, StopWithoutSavingEnabledWritesNothing)
{
    model->closeInstance();
    EXPECT_FALSE(dir.exists("instance.ini"));
}

TEST_F(ModelTest, InstanceSettingsLoadAtStart)
{
    dir.write("instance.ini", "[Preset info]\r\nName=x\r\n[Common]\r\nPre amplifier=7\r\n");
    EXPECT_TRUE(model->loadInstanceSettingsFile());
    EXPECT_EQ(item(PARAM_PreAmp)->currentValue(), 7);
    EXPECT_TRUE(warnings.empty());
}

// A save that a kill or a power cut ended leaves its temporaries beside a whole file and backup;
// the next start removes them and loads the file. A deleted preset's backup stays.
TEST_F(ModelTest, TemporariesOfCutSavesGoAtTheNextStart)
{
    model->closeInstance();
    const char* const leftovers[] = {"instance.ini.NEW", "instance.ini.bak.NEW", ".presets/Mine.kps.NEW",
                                     ".presets/Mine.kps.bak.NEW", ".presets/Gone.kps.bak.NEW"};
    for (const char* name : leftovers)
        dir.write(name, "[Common]\r\nPre amplifier=8\r\n");
    dir.write("instance.ini", "[Common]\r\nPre amplifier=7\r\n");
    dir.write("instance.ini.bak", "[Common]\r\nPre amplifier=6\r\n");
    dir.write(".presets/Mine.kps", "[Preset info]\r\nName=Mine\r\n");
    dir.write(".presets/Deleted.kps.bak", "[Preset info]\r\nName=Deleted\r\n");

    ASSERT_TRUE(model->startInstance(instanceSetup()));
    EXPECT_TRUE(model->loadInstanceSettingsFile());
    EXPECT_EQ(item(PARAM_PreAmp)->currentValue(), 7);
    for (const char* name : leftovers)
        EXPECT_FALSE(dir.exists(name)) << name;
    for (const char* name : {"instance.ini", "instance.ini.bak", ".presets/Mine.kps", ".presets/Deleted.kps.bak"})
        EXPECT_TRUE(dir.exists(name)) << name;
}

// A stop that comes while the start reads thousands of presets ends the reading; the preset list
// is then not whole, so nothing is saved over the settings file in that run.
TEST_F(ModelTest, StopDuringTheStartsPresetReadingCutsItShortAndSavesNothing)
{
    model->closeInstance();
    for (int i = 0; i < 200; ++i)
        dir.write(".presets/P" + std::to_string(1000 + i) + ".kps", "[Preset info]\r\nName=P\r\nDate=1\r\n");
    const std::string settings = "[Common]\r\nPre amplifier=7\r\n";
    dir.write("instance.ini", settings);

    int asked = 0;
    InstanceSetup setup = instanceSetup();
    setup.stopRequested = [&asked] { return ++asked > 2; };
    ASSERT_TRUE(model->startInstance(std::move(setup)));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(model->catalog()->shownCount(), 128) << "the files read before the stop came";
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("The stop came while the presets were being read"), std::string::npos) << warnings[0];
    EXPECT_TRUE(model->loadInstanceSettingsFile());
    model->setSettingsSaveEnabled(true);
    item(PARAM_PreAmp)->setIntValue(9);
    EXPECT_FALSE(model->saveSettings());
    EXPECT_TRUE(model->closeInstance()) << "not saving is no failed save";
    EXPECT_EQ(dir.read("instance.ini"), settings);

    // The next start reads them all and saves again.
    setup = instanceSetup();
    setup.stopRequested = [] { return false; };
    ASSERT_TRUE(model->startInstance(std::move(setup)));
    EXPECT_EQ(model->catalog()->shownCount(), 200);
    EXPECT_TRUE(model->loadInstanceSettingsFile());
    model->setSettingsSaveEnabled(true);
    EXPECT_TRUE(model->saveSettings());
}

// A file written by hand or by a provisioning tool holds only the settings it sets: no preset
// header. It is a settings file all the same, not damage to set aside.
TEST_F(ModelTest, HandWrittenFileWithoutThePresetHeaderLoads)
{
    dir.write("instance.ini", "[Common]\nPre amplifier=7\n");
    EXPECT_TRUE(model->loadInstanceSettingsFile());
    EXPECT_EQ(item(PARAM_PreAmp)->currentValue(), 7);
    EXPECT_EQ(warnings, std::vector<std::string>{});
    EXPECT_FALSE(dir.exists("instance.ini.damaged"));

    // So is the same file written while the program runs.
    model->setSettingsSaveEnabled(true);
    dir.write("instance.ini", "[Common]\nPre amplifier=11\n");
    ASSERT_TRUE(model->saveSettings());
    EXPECT_EQ(item(PARAM_PreAmp)->currentValue(), 11);
    EXPECT_FALSE(dir.exists("instance.ini.damaged"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("its settings were loaded"), std::string::npos) << warnings[0];
}

TEST_F(ModelTest, DamagedInstanceFileIsReportedOnceAndNothingSavedIsLost)
{
    dir.write("instance.ini", std::string(300, '\0'));
    dir.write("instance.ini.bak", "[Preset info]\r\nName=x\r\n[Common]\r\nPre amplifier=7\r\n");
    EXPECT_TRUE(model->loadInstanceSettingsFile());
    EXPECT_EQ(item(PARAM_PreAmp)->currentValue(), 7);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("is damaged (it holds NUL bytes)"), std::string::npos) << warnings[0];

    model->setSettingsSaveEnabled(true);
    item(PARAM_PreAmp)->setIntValue(9);
    model->closeInstance();
    IniSectionMap saved;
    ASSERT_TRUE(readIniFile(false, dir.file("instance.ini"), saved, nullptr));
    EXPECT_EQ(saved.value("Common", "Pre amplifier", ""), "9");
    EXPECT_EQ(dir.read("instance.ini.damaged"), std::string(300, '\0'));
    EXPECT_FALSE(dir.exists("instance.ini.bak")) << "a save that went through removes the backup";
    EXPECT_EQ(warnings.size(), 1u);
}

// A start that read the backup (the file missing or set aside) leaves it only until a save goes
// through: a stale backup is what a later start would read, were the file lost again. A backup
// the start could not use is no copy of the settings in use and stays.
TEST_F(ModelTest, ASaveAfterAStartFromTheBackupRemovesTheBackup)
{
    const std::string good = "[Preset info]\r\nName=x\r\n[Common]\r\nPre amplifier=7\r\n";
    const struct {
        const char* what;
        const char* file;  // null: no file
        std::string backup;
        bool backupRemoved;
    } cases[] = {
        {"the file missing", nullptr, good, true},
        {"the file damaged", "[Preset info]\r\nNam", good, true},
        {"the backup damaged as well", "[Preset info]\r\nNam", "[Preset info]\r\nNa", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model->closeInstance();
        for (const char* name : {"instance.ini", "instance.ini.bak", "instance.ini.damaged"})
            std::filesystem::remove(dir.file(name));
        ASSERT_TRUE(model->startInstance(instanceSetup()));
        if (c.file != nullptr)
            dir.write("instance.ini", c.file);
        dir.write("instance.ini.bak", c.backup);
        model->loadInstanceSettingsFile();
        model->setSettingsSaveEnabled(true);
        item(PARAM_PreAmp)->setIntValue(9);
        ASSERT_TRUE(model->saveSettings());
        EXPECT_NE(dir.read("instance.ini").find("Pre amplifier=9\r\n"), std::string::npos);
        EXPECT_EQ(dir.exists("instance.ini.bak"), !c.backupRemoved);
        if (!c.backupRemoved) {
            EXPECT_EQ(dir.read("instance.ini.bak"), c.backup);
        }
    }
}

TEST_F(ModelTest, InstanceFileThatCannotBeSetAsideIsNeverSavedOver)
{
    // Every name for a damaged copy is taken by earlier ones, so the file stays where it is.
    dir.write("instance.ini.damaged", "first");
    for (int n = 2; n < 100; ++n)
        dir.write("instance.ini.damaged." + std::to_string(n), "earlier");
    dir.write("instance.ini", "[Preset info]\r\nNam");
    dir.write("instance.ini.bak", "[Preset info]\r\nName=x\r\n");
    model->loadInstanceSettingsFile();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("could not be set aside"), std::string::npos) << warnings[0];
    model->setSettingsSaveEnabled(true);
    EXPECT_FALSE(model->saveSettings());
    EXPECT_EQ(dir.read("instance.ini"), "[Preset info]\r\nNam");
    EXPECT_EQ(dir.read("instance.ini.bak"), "[Preset info]\r\nName=x\r\n");
}

namespace {

// The instance with the RDS sender's switch (on, as it starts) among its settings.
class ModelSenderTest : public ModelTest {
protected:
    TreeTestPage rurez{[](SettingsTree& t, WalkFrame& f) {
        I::toggle(t, f, PARAM_Rurez_on, "Rurez", "Enabled", true);
        I::number(t, f, PARAM_RurezPort, "Rurez", "Port", 4001);
    }};

    void SetUp() override
    {
        ModelTest::SetUp();
        model->closeInstance();
        InstanceSetup setup = instanceSetup();
        setup.pages.rurezServer = &rurez;
        ASSERT_TRUE(model->startInstance(std::move(setup)));
    }
    // The model's stop walks the pages, this one too.
    void TearDown() override { model.reset(); }
};

} // namespace

// Every save of the program writes the [Rurez] section, after its preset header ("Preset info"
// comes before it in the file's order). A file of its own saving without that section was cut
// short: the rest loads, the sender stays off rather than send the default data set, said once,
// and a copy of the file as it was found is kept. A hand-written file needs no [Rurez] section.
TEST_F(ModelSenderTest, OwnFileCutBeforeTheSendersSectionKeepsTheSenderOffAndACopy)
{
    const std::string header = "[Common]\r\nPre amplifier=7\r\n[Preset info]\r\nName=x\r\nSoftware name=Zorvik Rurez\r\n";
    const std::string told = "The settings file " + dir.file("instance.ini")
                           + " has no [Rurez] section, which every save of the program writes: it was cut short. ";
    const struct {
        const char* what;
        std::string text;
        bool senderOn;
        bool copied;
    } cases[] = {
        {"cut before [Rurez]", header, false, true},
        {"cut after [Rurez]", header + "[Rurez]\r\nPort=4077\r\n", true, false},
        {"written by hand", "[Common]\r\nPre amplifier=7\r\n", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        std::filesystem::remove(dir.file("instance.ini.damaged"));
        warnings.clear();
        SetUp();
        dir.write("instance.ini", c.text);
        EXPECT_TRUE(model->loadInstanceSettingsFile());
        EXPECT_EQ(item(PARAM_PreAmp)->currentValue(), 7) << "the rest of the file loads";
        EXPECT_EQ(item(PARAM_Rurez_on)->currentValue(), c.senderOn ? 1 : 0);
        EXPECT_EQ(dir.exists("instance.ini.damaged"), c.copied);
        if (c.copied) {
            EXPECT_EQ(dir.read("instance.ini.damaged"), c.text) << "kept as it was found";
            EXPECT_EQ(warnings, std::vector<std::string>{told + "A copy was kept as " + dir.file("instance.ini.damaged")
                                                         + "; the other settings were loaded, and the RDS sender "
                                                           "stays off until it is switched on."});
        } else {
            EXPECT_EQ(warnings, std::vector<std::string>{});
        }
        model->setSettingsSaveEnabled(true);
        ASSERT_TRUE(model->saveSettings());
        IniSectionMap saved;
        ASSERT_TRUE(readIniFile(false, dir.file("instance.ini"), saved, nullptr));
        EXPECT_EQ(saved.value("Rurez", "Enabled", ""), c.senderOn ? "1" : "0");
    }
}

// Without a copy of the cut file nothing may save over it.
TEST_F(ModelSenderTest, OwnFileCutShortThatCannotBeCopiedIsNeverSavedOver)
{
    dir.write("instance.ini.damaged", "first");
    for (int n = 2; n < 100; ++n)
        dir.write("instance.ini.damaged." + std::to_string(n), "earlier");
    const std::string text = "[Preset info]\r\nName=x\r\nSoftware name=Zorvik Rurez\r\n";
    dir.write("instance.ini", text);
    EXPECT_TRUE(model->loadInstanceSettingsFile());
    EXPECT_EQ(item(PARAM_Rurez_on)->currentValue(), 0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("No copy of it could be kept, so settings will not be saved until it is repaired or "
                               "removed; the other settings were loaded, and the RDS sender stays off until it is "
                               "switched on."),
              std::string::npos)
        << warnings[0];
    model->setSettingsSaveEnabled(true);
    EXPECT_FALSE(model->saveSettings());
    EXPECT_EQ(dir.read("instance.ini"), text);
}

// Another program (an editor, a deployment script) changes the settings file while the program
// runs: the change is loaded, said once, and never saved over unread.
TEST_F(ModelTest, OutsideEditIsLoadedBeforeTheNextSaveAndNotSavedOver)
{
    dir.write("instance.ini", "[Preset info]\r\nName=x\r\n[Common]\r\nPre amplifier=7\r\n");
    ASSERT_TRUE(model->loadInstanceSettingsFile());
    model->setSettingsSaveEnabled(true);
    item(PARAM_PreAmp)->setIntValue(9);
    ASSERT_TRUE(model->saveSettings());
    EXPECT_TRUE(warnings.empty()) << "the program's own save is no outside change";

    dir.write("instance.ini", "[Preset info]\r\nName=x\r\n[Common]\r\nPre amplifier=55\r\n");
    ASSERT_TRUE(model->saveSettings());
    EXPECT_EQ(item(PARAM_PreAmp)->currentValue(), 55);
    IniSectionMap saved;
    ASSERT_TRUE(readIniFile(false, dir.file("instance.ini"), saved, nullptr));
    EXPECT_EQ(saved.value("Common", "Pre amplifier", ""), "55");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "The settings file " + dir.file("instance.ini")
                               + " was changed by another program; its settings were loaded.");
    ASSERT_TRUE(model->saveSettings());
    EXPECT_EQ(warnings.size(), 1u) << "reported once";
}

// The main loop's check loads a change once it stood for a second look, so that a file an editor
// is still writing is not taken half-written; a removed file is simply written anew.
TEST_F(ModelTest, OutsideEditIsLoadedByTheCheckOnceItStands)
{
    dir.write("instance.ini", "[Preset info]\r\nName=x\r\n[Common]\r\nPre amplifier=7\r\n");
    ASSERT_TRUE(model->loadInstanceSettingsFile());
    model->checkSettingsFile();
    dir.write("instance.ini", "[Preset info]\r\nName=x\r\n[Common]\r\nPre am");
    model->checkSettingsFile();
    EXPECT_TRUE(warnings.empty()) << "one look a second";
    ++clockSeconds;
    model->checkSettingsFile();
    ++clockSeconds;
    model->checkSettingsFile();
    EXPECT_TRUE(warnings.empty()) << "a half-written file waits";
    EXPECT_FALSE(dir.exists("instance.ini.damaged"));

    dir.write("instance.ini", "[Preset info]\r\nName=x\r\n[Common]\r\nPre amplifier=31\r\n");
    ++clockSeconds;
    model->checkSettingsFile();
    EXPECT_EQ(item(PARAM_PreAmp)->currentValue(), 7) << "first look";
    ++clockSeconds;
    model->checkSettingsFile();
    EXPECT_EQ(item(PARAM_PreAmp)->currentValue(), 31);
    EXPECT_EQ(warnings.size(), 1u);

    std::filesystem::remove(dir.file("instance.ini"));
    ++clockSeconds;
    model->checkSettingsFile();
    model->setSettingsSaveEnabled(true);
    EXPECT_TRUE(model->saveSettings());
    EXPECT_TRUE(dir.exists("instance.ini"));
    EXPECT_EQ(warnings.size(), 1u);
}

// The GUI override file is read once, as the settings are loaded at the start: what it hid stays
// hidden through an outside edit of the settings file that is loaded later, and a changed override
// file counts only from the next start.
TEST_F(ModelTest, TheGuiOverrideReadAtTheStartHoldsThroughAnOutsideEdit)
{
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const std::string preAmp = std::to_string(PARAM_PreAmp);
    dir.write(".kp.gui_override", preAmp + " hide block\n");
    dir.write("instance.ini", "[Preset info]\r\nName=x\r\n[Common]\r\nPre amplifier=7\r\n");
    // The two steps of the start-up settings that read the files, as the runner's first start
    // runs them.
    const bool loaded = model->loadInstanceSettingsFile();
    model->applyGuiOverrideFile();
    dir.write(".kp.gui_override", preAmp + "\n");
    model->checkSettingsFile();
    dir.write("instance.ini", "[Preset info]\r\nName=x\r\n[Common]\r\nPre amplifier=31\r\n");
    for (int look = 0; look < 2; ++look) {
        ++clockSeconds;
        model->checkSettingsFile();
    }
    std::filesystem::current_path(before);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(warnings.size(), 1u) << "the outside edit was not loaded";
    EXPECT_FALSE(item(PARAM_PreAmp)->overrideVisible()) << "the override file was read again";
    EXPECT_FALSE(item(PARAM_PreAmp)->overrideEditable());
    EXPECT_EQ(item(PARAM_PreAmp)->currentValue(), 7) << "a locked setting took the edit's value";
}

namespace {

// The runner that drives the model's processing object, and what the read-out passes saw of the
// hub's settings-missing byte (the slow fade-in request), in order.
class StartupSettingsTest : public ModelTest {
protected:
    void TearDown() override
    {
        runner.stop();
        runner.setModel(nullptr);
    }
    void watchReadouts(const IoHub& hub)
    {
        readouts.clear();
        allSettings.onReadout = [this, &hub] { readouts.push_back(hub.slowFadePending.load() ? "missing" : "-"); };
    }
    int32_t preAmp() { return item(PARAM_PreAmp)->currentValue(); }

    std::vector<std::string> readouts;
    InstanceRunner runner;
};

} // namespace

// The runner's first start with a model loads its settings file; a start while the processor is
// attached, or after a stop, loads nothing again (what was set since stays). The next model
// handed over (after the instance was closed) is loaded by its own first start.
TEST_F(StartupSettingsTest, TheFirstStartLoadsTheSettingsOnceAndALaterStartDoesNot)
{
    restartWithProcessor();
    dir.write("instance.ini", "[Preset info]\r\nName=x\r\n[Common]\r\nPre amplifier=7\r\n");
    runner.setModel(model.get());
    startWith(runner, model->processingObject());
    ASSERT_EQ(runner.attachedProcessor(), model->processingObject());
    EXPECT_EQ(preAmp(), 7) << "the first start";
    item(PARAM_PreAmp)->setIntValue(9);
    dir.write("instance.ini", "[Preset info]\r\nName=x\r\n[Common]\r\nPre amplifier=5\r\n");
    startWith(runner, model->processingObject());
    ASSERT_EQ(runner.attachedProcessor(), model->processingObject());
    EXPECT_EQ(preAmp(), 9) << "a start while the processor is attached";
    runner.stop();
    startWith(runner, model->processingObject());
    ASSERT_EQ(runner.attachedProcessor(), model->processingObject());
    EXPECT_EQ(preAmp(), 9) << "a start after a stop";

    runner.stop();
    runner.setModel(nullptr);
    restartWithProcessor();
    runner.setModel(model.get());
    startWith(runner, model->processingObject());
    ASSERT_EQ(runner.attachedProcessor(), model->processingObject());
    EXPECT_EQ(preAmp(), 5) << "the next model's first start";
}

// Without a settings file the start-up raises the hub's settings-missing byte and only then
// refreshes the read-outs from the defaults, when the model has both its tree and its processing
// object; with the file no refresh follows the one the preset values begin with, and the byte
// stays down. The byte is the hub's of the processor the runner binds.
TEST_F(StartupSettingsTest, AMissingSettingsFileRaisesTheHubsByteBeforeTheReadoutRefresh)
{
    const struct {
        const char* what;
        bool file;
        bool modelProcessor;
        bool missing;
        std::vector<std::string> readouts;
    } cases[] = {
        {"the file loads", true, true, false, {"-"}},
        {"no file", false, true, true, {"-", "missing"}},
        {"no file, a model without a processing object", false, false, true, {"-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        std::filesystem::remove(dir.file("instance.ini"));
        if (c.file)
            dir.write("instance.ini", "[Preset info]\r\nName=x\r\n[Common]\r\nPre amplifier=7\r\n");
        model->closeInstance();
        ASSERT_TRUE(model->startInstance(c.modelProcessor ? processorSetup() : instanceSetup()));
        InstanceProcessor standalone;
        InstanceProcessor& processor = c.modelProcessor ? *model->processingObject() : standalone;
        watchReadouts(processor.ioHub());
        runner.setModel(model.get());
        startWith(runner, &processor);
        ASSERT_EQ(runner.attachedProcessor(), &processor);
        EXPECT_EQ(processor.ioHub().slowFadePending.load(), c.missing);
        EXPECT_EQ(readouts, c.readouts);
        EXPECT_EQ(preAmp(), c.file ? 7 : 100);
        runner.stop();
        runner.setModel(nullptr);
        allSettings.onReadout = nullptr;
    }
}

// The override file is read with the start-up settings, after the settings file and before the
// read-outs are refreshed for a missing one (the refresh shows the hidden item hidden), and only
// by the model's first start: a start after a stop does not read the changed file again.
TEST_F(StartupSettingsTest, TheOverrideFileIsReadWithTheStartupSettingsAndOnlyThen)
{
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const std::string preAmp = std::to_string(PARAM_PreAmp);
    dir.write(".kp.gui_override", preAmp + " hide\n");
    std::filesystem::remove(dir.file("instance.ini"));
    restartWithProcessor();
    std::vector<bool> shownAtRefresh;
    allSettings.onReadout = [&] { shownAtRefresh.push_back(item(PARAM_PreAmp)->overrideVisible()); };
    runner.setModel(model.get());
    startWith(runner, model->processingObject());
    allSettings.onReadout = nullptr;
    const bool hiddenAfterFirst = !item(PARAM_PreAmp)->overrideVisible();
    runner.stop();
    dir.write(".kp.gui_override", preAmp + "\n");
    startWith(runner, model->processingObject());
    const bool hiddenAfterSecond = !item(PARAM_PreAmp)->overrideVisible();
    std::filesystem::current_path(before);
    ASSERT_EQ(runner.attachedProcessor(), model->processingObject());
    EXPECT_EQ(shownAtRefresh, (std::vector<bool> {true, false})) << "the preset values' refresh, then the missing file's";
    EXPECT_TRUE(hiddenAfterFirst);
    EXPECT_TRUE(hiddenAfterSecond) << "the override file was read again by a start after a stop";
}

// The start goes on when the override file's read fails (here the memory runs out while it is
// read): nothing leaves the step, and the items keep what they had.
TEST_F(ModelTest, AFailingReadOfTheGuiOverrideFileLeavesTheStartGoing)
{
    if (!HeapExhaustion::available())
        GTEST_SKIP() << "the allocator is the sanitizer's here";
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    dir.write(".kp.gui_override", std::to_string(PARAM_PreAmp) + " hide block\n");
    bool threw = false;
    {
        HeapExhaustion exhausted;
        try {
            model->applyGuiOverrideFile();
        } catch (...) {
            threw = true;
        }
    }
    std::filesystem::current_path(before);
    EXPECT_FALSE(threw);
    EXPECT_TRUE(item(PARAM_PreAmp)->overrideVisible());
    EXPECT_TRUE(item(PARAM_PreAmp)->overrideEditable());
}

// A damaged outside change meets a save: it is kept under a name of its own and reported, and
// the settings in use are saved.
TEST_F(ModelTest, DamagedOutsideEditIsSetAsideBeforeTheSave)
{
    dir.write("instance.ini", "[Preset info]\r\nName=x\r\n[Common]\r\nPre amplifier=7\r\n");
    ASSERT_TRUE(model->loadInstanceSettingsFile());
    model->setSettingsSaveEnabled(true);
    dir.write("instance.ini", "[Preset info]\r\nName=x\r\n[Common]\r\nPre am");
    ASSERT_TRUE(model->saveSettings());
    EXPECT_EQ(dir.read("instance.ini.damaged"), "[Preset info]\r\nName=x\r\n[Common]\r\nPre am");
    EXPECT_NE(dir.read("instance.ini").find("Pre amplifier=7\r\n"), std::string::npos);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("was changed by another program but is damaged (line 4 is neither a section nor a "
                               "setting). It was "
                               "kept as " + dir.file("instance.ini.damaged")),
              std::string::npos)
        << warnings[0];
}

// A save that fails says where and why, on standard error and through the message channel, once
// while the reason stays; the previous file stays; the stop reports the failure.
TEST_F(ModelTest, FailedSaveIsReportedWithFileAndReasonAndTheOldFileKept)
{
    dir.write("instance.ini", "[Preset info]\r\nName=x\r\n[Common]\r\nPre amplifier=7\r\n");
    ASSERT_TRUE(model->loadInstanceSettingsFile());
    model->setSettingsSaveEnabled(true);
    // A folder in the way of the temporary file: the write of ".NEW" fails, also for root.
    std::filesystem::create_directories(dir.file("instance.ini.NEW/blocker"));
    item(PARAM_PreAmp)->setIntValue(9);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(model->saveSettings());
    EXPECT_FALSE(model->saveSettings());
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string text = "The settings could not be saved to " + dir.file("instance.ini") + ": the folder "
                           + dir.file("instance.ini.NEW")
                           + " is in the way (a save needs that name for a file); move or rename that folder. The "
                             "previous settings file is kept.";
    // Said once, through the model's message hook (in the program: the operator's lines, which
    // reach standard error); a second copy on standard error would be said twice.
    EXPECT_EQ(err, "");
    EXPECT_EQ(warnings, std::vector<std::string>{text});
    EXPECT_EQ(dir.read("instance.ini"), "[Preset info]\r\nName=x\r\n[Common]\r\nPre amplifier=7\r\n");

    testing::internal::CaptureStderr();
    EXPECT_FALSE(model->closeInstance()) << "the last save failed";
    testing::internal::GetCapturedStderr();
}

// A settings file that is a symbolic link is saved as a regular file in its place (a link is never
// written through), said once; what the link pointed to stays as it was.
TEST_F(ModelTest, LinkedSettingsFileIsReplacedAndSaidOnce)
{
    dir.write("elsewhere.ini", "[Preset info]\r\nName=x\r\n[Common]\r\nPre amplifier=7\r\n");
    std::filesystem::create_symlink(dir.file("elsewhere.ini"), dir.file("instance.ini"));
    ASSERT_TRUE(model->loadInstanceSettingsFile());
    EXPECT_EQ(item(PARAM_PreAmp)->currentValue(), 7);
    model->setSettingsSaveEnabled(true);
    item(PARAM_PreAmp)->setIntValue(9);
    ASSERT_TRUE(model->saveSettings());
    ASSERT_TRUE(model->saveSettings());
    EXPECT_FALSE(std::filesystem::is_symlink(dir.file("instance.ini")));
    EXPECT_NE(dir.read("instance.ini").find("Pre amplifier=9\r\n"), std::string::npos);
    EXPECT_EQ(dir.read("elsewhere.ini"), "[Preset info]\r\nName=x\r\n[Common]\r\nPre amplifier=7\r\n");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("was a symbolic link; it was saved as a regular file in its place"), std::string::npos)
        << warnings[0];
}

TEST_F(ModelTest, SavePresetListsItAndMarksEveryPart)
{
    model->catalog()->workingRecord().setName("Morning");
    model->catalog()->workingRecord().setAuthor("Ann");
    ASSERT_TRUE(model->savePreset(3));
    const std::string file = dir.file(".presets/Ann_-_Morning_-_2024-05-01_12-30-05.kps");
    PresetRecord* record = model->catalog()->findByFileName(file);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->recentRank(), 1);
    EXPECT_EQ(record->name(), "Morning");
    for (int32_t id : PresetCatalog::kActivePresetItems)
        EXPECT_EQ(textOf(id), file) << id;
    IniSectionMap saved;
    ASSERT_TRUE(readIniFile(false, file, saved, nullptr));
    EXPECT_EQ(saved.value("Preset info", "Date", ""), "1714566605");
    EXPECT_EQ(saved.value("Common", "Pre amplifier", ""), "100");
}

TEST_F(ModelTest, SavePresetWithSelectionListZeroMarksOnlyTickedParts)
{
    TickedGroups selection;
    selection.ticked = {ID_SUBLEVEL_TOP2};
    model->setGroupSelection(0, &selection);
    model->catalog()->workingRecord().setName("Proc");
    ASSERT_TRUE(model->savePreset(0));
    const std::string file = dir.file(".presets/_-_Proc_-_2024-05-01_12-30-05.kps");
    EXPECT_EQ(textOf(ID_PRESETPELRO_ACTIVE_PROCESSING), file);
    EXPECT_EQ(textOf(ID_PRESETPELRO_ACTIVE_CONFIG), "");
    EXPECT_EQ(textOf(ID_PRESETPELRO_ACTIVE_VURU), "");
    IniSectionMap saved;
    ASSERT_TRUE(readIniFile(false, file, saved, nullptr));
    EXPECT_FALSE(saved.hasKey("Quello Tone Configuration", "Auto-start with Windows"));
    EXPECT_TRUE(saved.hasKey("Common", "Pre amplifier"));
    EXPECT_EQ(saved.value("Preset info", "Contains Configuration settings", ""), "0");
}

TEST_F(ModelTest, FailedPresetSaveLeavesNoClaimedFile)
{
    model->catalog()->workingRecord().setName("Blocked");
    const std::string file = dir.file(".presets/_-_Blocked_-_2024-05-01_12-30-05.kps");
    std::filesystem::create_directories(file + ".bak/blocker");
    std::filesystem::create_directories(file + ".NEW");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(model->savePreset(2));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(textOf(ID_PRESETPELRO_ACTIVE_CONFIG), "");
    // The save says nothing itself and the window is told nothing; it hands its callers the line
    // with the file and why.
    EXPECT_EQ(said, "");
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    const std::string failure = model->presetSaveFailure();
    EXPECT_EQ(failure.rfind("The preset \"Blocked\" could not be saved to " + file + ": ", 0), 0u) << failure;
    EXPECT_NE(failure.find("No preset was changed."), std::string::npos) << failure;
    model->catalog()->workingRecord().setName("Free");
    ASSERT_TRUE(model->savePreset(2));
    EXPECT_EQ(model->presetSaveFailure(), "") << "a save that did not fail leaves no reason";
}

TEST_F(ModelTest, FolderOfThePresetNameFailsTheSave)
{
    model->catalog()->workingRecord().setName("Held");
    const std::string file = dir.file(".presets/_-_Held_-_2024-05-01_12-30-05.kps");
    std::filesystem::create_directories(file);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(model->savePreset(2));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_FALSE(std::filesystem::exists(dir.file(".presets/_-_Held_-_2024-05-01_12-30-05.1.kps")));
    EXPECT_EQ(textOf(ID_PRESETPELRO_ACTIVE_CONFIG), "");
}

TEST_F(ModelTest, ModalImportAndExports)
{
    dir.write("outside.rurez", "[Preset info]\r\nName=Outside\r\n[Common]\r\nPre amplifier=3\r\n");
    chooser.path = dir.file("outside.rurez");
    model->modalActions().runAction(ModalActionThread::kImportPreset);
    // No window built a preset dialog for this model: the preset is listed, and nothing is handed
    // on to show it.
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, int>>{}));
    EXPECT_EQ(model->catalog()->shownCount(), 1);
    EXPECT_TRUE(warnings.empty()) << warnings.front();

    // The same file again is a second preset; a file that is no settings file adds none, and
    // standard error says why (the window is told nothing of a preset file failure).
    testing::internal::CaptureStderr();
    model->modalActions().runAction(ModalActionThread::kImportPreset);
    dir.write("empty.rurez", "");
    chooser.path = dir.file("empty.rurez");
    model->modalActions().runAction(ModalActionThread::kImportPreset);
    const std::string refusals = testing::internal::GetCapturedStderr();
    EXPECT_EQ(warnings, std::vector<std::string>{});
    EXPECT_EQ(refusals, "Could not parse preset file\nThe file " + dir.file("empty.rurez")
                            + " is not a settings or preset file (it is empty); no preset was imported.\n"
                              "Did not create preset\n");
    EXPECT_EQ(model->catalog()->shownCount(), 2);
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, int>>{}));
    warnings.clear();

    chooser.path = dir.file("current.rurez");
    model->modalActions().runAction(ModalActionThread::kExportCurrent);
    EXPECT_TRUE(dir.exists("current.rurez"));
    EXPECT_EQ(pressAnswer, "The current settings were exported to " + chooser.path + ".");
    EXPECT_TRUE(warnings.empty()) << warnings.front();

    chooser.path = dir.file("preset.rurez");
    testing::internal::CaptureStderr();
    model->modalActions().runAction(ModalActionThread::kExportPreset);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "The preset could not be exported to " + chooser.path + ": no preset is shown.\nDid not export preset\n")
        << "a preset file failure is said on standard error alone";
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_FALSE(dir.exists("preset.rurez"));

    PresetRecord* record = nullptr;
    model->catalog()->forEachShown([&](const PresetRecord& r) { record = const_cast<PresetRecord*>(&r); });
    model->setShownPreset(record);
    model->modalActions().runAction(ModalActionThread::kExportPreset);
    IniSectionMap exported;
    ASSERT_TRUE(readIniFile(false, dir.file("preset.rurez"), exported, nullptr));
    EXPECT_EQ(exported.value("Common", "Pre amplifier", ""), "3");
}

// What a press came to shows in the window in place of the answer to the press before it, and
// never waits behind older messages in the channel.
TEST_F(ModelTest, AnExportAnswerTakesThePlaceOfTheEarlierAnswer)
{
    const struct {
        int32_t action;
        const char* file;
        const char* told;
    } presses[] = {
        {ModalActionThread::kExportCurrent, "first.rurez", "The current settings were exported to "},
        {ModalActionThread::kExportCurrent, "second.rurez", "The current settings were exported to "},
        {ModalActionThread::kExportPreset, "third.rurez", "The preset was exported to "},
    };
    PresetRecord* record = &model->catalog()->workingRecord();
    model->catalog()->workingRecord().setName("Shown");
    ASSERT_TRUE(model->savePreset(1));
    model->catalog()->forEachShown([&](const PresetRecord& r) { record = const_cast<PresetRecord*>(&r); });
    model->setShownPreset(record);
    model->postWarning("An older notice.");
    for (const auto& p : presses) {
        chooser.path = dir.file(p.file);
        model->modalActions().runAction(p.action);
        EXPECT_EQ(pressAnswer, p.told + chooser.path + ".");
    }
    EXPECT_EQ(warnings, std::vector<std::string>{"An older notice."}) << "the answers go past the channel";
}

TEST_F(ModelTest, SecondModalRequestIsRefusedWithAMessage)
{
    model->modalActions().stop();
    model->requestPresetImport();
    model->requestPresetFileExport();
    EXPECT_EQ(warnings, std::vector<std::string>{"Please close the current modal dialog first"});
}

TEST_F(ModelTest, ActionScopesFollowThePageInView)
{
    auto* load = dynamic_cast<EnumItem*>(item(ID_ENUMACTION_LOAD));
    auto* reset = dynamic_cast<EnumItem*>(item(ID_ENUMACTION_RESET));
    ASSERT_NE(load, nullptr);
    model->setPageInView(ID_SUBLEVEL_VIRIVUZED_DETECTION);
    model->updateActionScopeOptions(load);
    ASSERT_EQ(load->optionCount(), 4);
    EXPECT_EQ(load->options()[0].value, ID_SUBLEVEL_VIRIVUZED);
    EXPECT_EQ(load->options()[0].text, "Virivuzed settings");
    EXPECT_EQ(load->options()[1].text, "All audio settings");
    EXPECT_EQ(load->options()[2].text, "All audio and FM settings");
    EXPECT_EQ(load->options()[3].text, "All settings");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(load->options()[i].label, load->options()[i].text) << "an option written without a label is named by its text";

    model->setPageInView(ID_SUBLEVEL_GLOBAL_CPU);
    model->updateActionScopeOptions(reset);
    ASSERT_EQ(reset->optionCount(), 3) << "configuration is never reset through the list";
    EXPECT_EQ(reset->options()[2].text, "All settings (factory reset)");

    reset->takeOptionsChanged(0);
    model->updateActionScopeOptions(reset);
    EXPECT_FALSE(reset->listChangedInSlot(0)) << "the same page again changes nothing";

    auto* save = dynamic_cast<EnumItem*>(item(ID_ENUMACTION_SAVE));
    model->updateActionScopeOptions(save);
    ASSERT_EQ(save->optionCount(), 4) << "configuration is saved through the list";
    EXPECT_EQ(save->options()[0].value, ID_SUBLEVEL_GLOBAL);
    EXPECT_EQ(save->options()[0].text, "All configuration settings");
    EXPECT_EQ(save->options()[3].text, "All settings");

    model->setPageInView(-1);
    model->updateActionScopeOptions(load);
    EXPECT_EQ(load->optionCount(), 3);
    model->updateActionScopeOptions(item(PARAM_PreAmp));
}

// At the start the three scope lists hold every group a page offers, once each in table order;
// a page in view then rewrites only the head of a list.
TEST_F(ModelTest, TheScopeListsHoldEveryGroupBehindTheirHeads)
{
    std::vector<std::pair<int32_t, std::string>> groups;
    for (const ActionScopeRow& row : kActionScopeRows)
        if (std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == row.group; })
            == groups.end())
            groups.emplace_back(row.group, row.caption);
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.front(), (std::pair<int32_t, std::string>{ID_SUBLEVEL_TOP1, "All audio repair settings"}));
    EXPECT_EQ(groups.back(), (std::pair<int32_t, std::string>{ID_SUBLEVEL_FM_SIGNAL, "FM signal settings"}));

    const int32_t actions[] = {ID_ENUMACTION_RESET, ID_ENUMACTION_LOAD, ID_ENUMACTION_SAVE};
    for (int32_t id : actions) {
        auto* chooser = dynamic_cast<EnumItem*>(item(id));
        ASSERT_NE(chooser, nullptr);
        const OptionEntry* options = chooser->options();
        for (std::size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(options[i].value, groups[i].first) << id << " " << i;
            EXPECT_EQ(options[i].text, groups[i].second) << id << " " << i;
            EXPECT_EQ(options[i].label, groups[i].second) << id << " " << i;
        }
    }

    auto* load = dynamic_cast<EnumItem*>(item(ID_ENUMACTION_LOAD));
    model->setPageInView(ID_SUBLEVEL_EQ);
    model->updateActionScopeOptions(load);
    ASSERT_EQ(load->optionCount(), 4);
    EXPECT_EQ(load->options()[0].text, "Equalizer settings");
    EXPECT_EQ(load->options()[3].text, "All settings");
    for (std::size_t i = 4; i < groups.size(); ++i)
        EXPECT_EQ(load->options()[i].value, groups[i].first) << "behind the head the list is as built: " << i;
}

// Every screen's build asks for the scope lists again: the head the page in view wrote stays, as
// the chooser still shows it until the page in view changes.
TEST_F(ModelTest, AnotherFillOfTheScopeListsKeepsTheHeadOfThePageInView)
{
    auto* load = dynamic_cast<EnumItem*>(item(ID_ENUMACTION_LOAD));
    ASSERT_NE(load, nullptr);
    model->setPageInView(ID_SUBLEVEL_EQ);
    model->updateActionScopeOptions(load);
    model->buildSettingsGroupLists();
    ASSERT_EQ(load->optionCount(), 4);
    EXPECT_EQ(load->options()[0].text, "Equalizer settings");
    EXPECT_EQ(load->options()[1].text, "All audio settings");
}

TEST_F(ModelTest, AMeterThatSawNoNumberLeavesAnUncountedNotice)
{
    MessageChannel& channel = MessageChannel::process();
    MessageSnapshot taken;
    channel.take(taken);
    const int count = channel.count();
    MeterValueCheck check("1");
    EXPECT_EQ(check.check(std::nanf(""), "a", OUTPUT_LEVEL_INPUT, model.get()), 0.0f);
    EXPECT_EQ(channel.kind(), MessageChannel::KIND_NOTICE);
    EXPECT_EQ(channel.count(), count) << "a notice is not counted";
    EXPECT_EQ(channel.text().rfind("GUI: Saw NAN.\n\n", 0), 0u) << channel.text();
    EXPECT_TRUE(warnings.empty()) << "no counted message for the user";
    channel.take(taken);

    model->postLastMessage("The language file was exported.", MessageChannel::KIND_MESSAGE);
    ASSERT_EQ(warnings.size(), 1u) << "a message stays a counted one";
    EXPECT_EQ(warnings[0], "The language file was exported.");
}

TEST_F(ModelTest, SchedulerLoadsGoThroughTheTree)
{
    dir.write("polled.kps", "[Common]\r\nPre amplifier=11\r\n");
    EXPECT_TRUE(model->loadSettingsFile(dir.file("polled.kps"), SchedulerThread::kGroupAudioFm));
    EXPECT_EQ(item(PARAM_PreAmp)->currentValue(), 100) << "the audio/FM group holds no configuration items here";
    EXPECT_TRUE(model->loadSettingsFile(dir.file("polled.kps"), SchedulerThread::kGroupWholeConfiguration));
    EXPECT_EQ(item(PARAM_PreAmp)->currentValue(), 11);

    // A scheduled file must be whole settings text; one that is not applied says why. One that a
    // save cut short left only in its ".bak" is read from there.
    dir.write("saved.kps.bak", "[Common]\r\nPre amplifier=16\r\n");
    dir.write("scheduled.kps", "[Common]\r\nPre amplifier=12\r\n");
    dir.write("damaged.kps", std::string("[Common]\r\nPre amp\0lifier=13\r\n", 29));
    std::filesystem::create_directories(dir.file("folder.kps"));
    const struct {
        const char* file;
        bool loaded;
        const char* failure;
    } scheduled[] = {
        {"saved.kps", true, ""},
        {"scheduled.kps", true, ""},
        {"missing.kps", false, "it does not exist"},
        {"folder.kps", false, "it cannot be read"},
        {"damaged.kps", false, "it holds NUL bytes"},
    };
    for (const auto& c : scheduled) {
        SCOPED_TRACE(c.file);
        std::string failure = "left over";
        EXPECT_EQ(model->loadScheduledFile(dir.file(c.file), SchedulerThread::kGroupWholeConfiguration, failure),
                  c.loaded);
        EXPECT_EQ(failure, c.failure);
    }
    EXPECT_EQ(item(PARAM_PreAmp)->currentValue(), 12) << "the damaged file was applied";

    // A polled file caught half written or holding binary bytes is refused whole and said; one
    // that holds only the settings it changes is taken.
    dir.write("cut.kps", "[Common]\r\nPre amplifier=14\r\nPost amp");
    dir.write("junk.kps", "[Common]\r\nPre amplifier=15\r\n\x01\x02junk\r\n");
    for (const char* file : {"damaged.kps", "cut.kps", "junk.kps"}) {
        SCOPED_TRACE(file);
        MessageChannel& channel = MessageChannel::process();
        const int count = channel.count();
        EXPECT_FALSE(model->loadSettingsFile(dir.file(file), SchedulerThread::kGroupWholeConfiguration));
        EXPECT_EQ(channel.count(), count + 1);
        const std::string said = channel.text();
        EXPECT_EQ(said.rfind("The polled settings file \"" + dir.file(file) + "\" was not loaded because ", 0), 0u) << said;
        EXPECT_NE(said.find("; no setting was changed."), std::string::npos) << said;
    }
    EXPECT_EQ(item(PARAM_PreAmp)->currentValue(), 12) << "nothing of the refused files was applied";
}

// "Clear recent presets" leaves the presets list selecting nothing: no display slot keeps the
// preset it selected.
TEST_F(ModelTest, ClearingTheRecentPresetsSelectsNothing)
{
    PresetRecord* record = &model->catalog()->workingRecord();
    for (int32_t slot : {0, 5, 30})
        model->setSelectedPreset(slot, record);
    model->clearRecentPresets();
    for (int32_t slot : {0, 5, 30})
        EXPECT_EQ(model->selectedPreset(slot), nullptr) << slot;
}

// The tree takes the folder of its language files from the processing object's user paths; a
// model without a processing object takes the start's.
TEST_F(ModelTest, TheProgramFolderIsTheProcessingObjectsWhenThereIsOne)
{
    InstanceSetup bare = instanceSetup();
    bare.programFolder = dir.file("languages");
    model->closeInstance();
    ASSERT_TRUE(model->startInstance(std::move(bare)));
    EXPECT_EQ(model->programFolder(), dir.file("languages"));

    processorPaths.modulePath = dir.file("program/zorvikrurez");
    InstanceSetup withProcessor = processorSetup();
    withProcessor.programFolder = dir.file("languages");
    model->closeInstance();
    ASSERT_TRUE(model->startInstance(std::move(withProcessor)));
    EXPECT_EQ(model->programFolder(), dir.file("program"));
}

// The polled file is the processing object's: the scheduler thread asks the model, which answers
// from the processor, and a model without one polls nothing.
TEST_F(ModelTest, ThePolledFileIsTheProcessingObjects)
{
    SchedulerHost& host = *model;
    EXPECT_FALSE(host.pollEnabled());
    EXPECT_EQ(host.pollFilePath(), "");
    restartWithProcessor();
    InstanceProcessor& processor = *model->processingObject();
    EXPECT_FALSE(processor.pollFileEnabled.load()) << "off after construction";
    EXPECT_EQ(processor.pollFilePath(), "");
    processor.setPolling(true, "/p/x.kps", true);
    EXPECT_TRUE(host.pollEnabled());
    EXPECT_EQ(host.pollFilePath(), "/p/x.kps");
    EXPECT_TRUE(host.pollIncludesConfiguration());
    processor.setPolling(false, "/p/y.kps", false);
    EXPECT_FALSE(host.pollEnabled());
    EXPECT_EQ(host.pollFilePath(), "/p/y.kps");
    EXPECT_FALSE(host.pollIncludesConfiguration());
}

// What the scheduler thread loads is the running state: the autosave keeps it in the settings
// file like any change, so that a later edit of that file by hand does not bring back what ran
// before the load. A load that did not happen leaves nothing to save.
TEST_F(ModelTest, SchedulerLoadsAreKeptByTheAutosave)
{
    dir.write("ok.kps", "[Common]\r\nPre amplifier=21\r\n");
    dir.write("empty.kps", "");
    const struct {
        const char* what;
        std::function<bool()> load;
        bool dirty;
    } cases[] = {
        {"scheduled", [&] { std::string f; return model->loadScheduledFile(dir.file("ok.kps"), SchedulerThread::kGroupWholeConfiguration, f); }, true},
        {"polled", [&] { return model->loadSettingsFile(dir.file("ok.kps"), SchedulerThread::kGroupWholeConfiguration); }, true},
        {"scheduled, missing", [&] { std::string f; return model->loadScheduledFile(dir.file("no.kps"), SchedulerThread::kGroupWholeConfiguration, f); }, false},
        {"scheduled, empty", [&] { std::string f; return model->loadScheduledFile(dir.file("empty.kps"), SchedulerThread::kGroupWholeConfiguration, f); }, false},
        {"polled, missing", [&] { return model->loadSettingsFile(dir.file("no.kps"), SchedulerThread::kGroupWholeConfiguration); }, false},
    };
    dir.write("instance.ini", "[Common]\r\nPre amplifier=21\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model->signalGui(false);
        ASSERT_FALSE(model->settingsDirty());
        EXPECT_EQ(c.load(), c.dirty);
        EXPECT_EQ(model->settingsDirty(), c.dirty);
    }
    EXPECT_EQ(item(PARAM_PreAmp)->currentValue(), 21);

    // Polling the settings file itself: saving it would only make it polled again.
    model->signalGui(false);
    EXPECT_TRUE(model->loadSettingsFile(dir.file("instance.ini"), SchedulerThread::kGroupWholeConfiguration));
    EXPECT_FALSE(model->settingsDirty());
}

TEST_F(ModelTest, ResetStateIsIdempotentAndEmptiesTheQueue)
{
    model->closeInstance();
    model->resetState();
    model->resetState();
    EXPECT_TRUE(model->pendingUpdates().empty());
    EXPECT_FALSE(model->isRunning());
    EXPECT_EQ(model->itemById(PARAM_PreAmp), nullptr);
    EXPECT_FALSE(model->isLevelSelected(ID_SUBLEVEL_GLOBAL, 0, false));
}

TEST(ModelReset, CloseLeavesTheStateOfAModelWithoutAnInstance)
{
    ScratchFolder dir;
    TreeTestPage page([](SettingsTree& t, WalkFrame& f) {
        I::subLevel(t, f, ID_SUBLEVEL_GLOBAL, 0, "Configuration", "Configuration");
        I::toggle(t, f, PARAM_AUTOSTART_ENABLE, "Quello Tone Configuration", "Auto-start with Windows");
        I::subLevel(t, f, ID_SUBLEVEL_GLOBAL_CPU, 1, "CPU", "CPU");
        I::number(t, f, PARAM_cpu_nof_threads, "Common", "Threads", 2);
    });
    ModelHooks hooks;
    hooks.viewIoValue = [](int view) { return 0.25f * static_cast<float>(view); };
    // Declared after the page: the model's stop walks it.
    Model model(hooks);
    // What the library makes of a request for eight buckets.
    std::unordered_map<int32_t, PopupDialog*> eightBucketMap;
    eightBucketMap.rehash(8);
    const std::size_t eightBuckets = eightBucketMap.bucket_count();
    auto fresh = [&] {
        EXPECT_EQ(model.eqCurveSize(), 4096);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(model.identifierField(i), 14639) << "no identifier, never 0 or -1";
        for (int view = 0; view < 31; ++view)
            EXPECT_EQ(model.viewValue(view), 0.0f);
        EXPECT_TRUE(model.subLevelTree().empty());
        EXPECT_FALSE(model.findSubLevelNode(ID_SUBLEVEL_GLOBAL));
        EXPECT_EQ(model.menuChoice(), nullptr) << "no page item is the current menu choice";
        EXPECT_EQ(model.pageItemInView(), nullptr) << "no page item is in view";
        EXPECT_EQ(model.pageInView(), -1);
        EXPECT_TRUE(model.pendingUpdates().empty());
        EXPECT_FALSE(model.changePassStarted());
        EXPECT_FALSE(model.parsetUpdatePending());
        EXPECT_EQ(model.boundItemCount(), 0) << "the queue reserves for no bound item";
        EXPECT_EQ(model.popup(ID_ENUMACTION_ABOUT), nullptr);
        EXPECT_EQ(model.popupBucketCount(), eightBuckets) << "the popup map is back to eight buckets";
    };
    fresh();
    EXPECT_TRUE(model.showNewVersion()) << "the update notification byte is 1 from the constructor";
    EXPECT_FALSE(model.guiFrozen()) << "the GUI is not frozen from the constructor on";
    model.setGuiFrozen(true);
    EXPECT_TRUE(model.guiFrozen());
    model.setGuiFrozen(false);

    InstanceSetup setup;
    setup.pages.allSettings = &page;
    setup.presetsFolder = dir.file(".presets/");
    ASSERT_TRUE(model.startInstance(setup));
    model.setShowNewVersion(false);
    model.prepareParSet(3);
    EXPECT_EQ(model.viewValue(3), 0.75f) << "the redraw preparation keeps the view's I/O value";
    {
        FakeWidget widget;
        ItemBinding binding(model.itemById(PARAM_AUTOSTART_ENABLE), &widget);
        EXPECT_EQ(model.boundItemCount(), 1);
    }
    model.itemById(PARAM_AUTOSTART_ENABLE)->queueUpdate();
    model.processParameterChanges();
    model.setParsetUpdatePending();
    EXPECT_TRUE(model.findSubLevelNode(ID_SUBLEVEL_GLOBAL));
    model.setPageInView(ID_SUBLEVEL_GLOBAL_CPU);
    EXPECT_EQ(model.menuChoice(), model.itemById(ID_SUBLEVEL_GLOBAL_CPU)) << "the page's item is the current choice";
    EXPECT_EQ(model.pageItemInView(), model.itemById(ID_SUBLEVEL_GLOBAL_CPU)) << "and the page item in view";
    EXPECT_EQ(model.pageInView(), ID_SUBLEVEL_GLOBAL_CPU);
    ASSERT_EQ(model.subLevelTree().size(), 1u);
    EXPECT_EQ(model.subLevelTree()[0]->item, model.itemById(ID_SUBLEVEL_GLOBAL));

    testing::internal::CaptureStderr();
    EXPECT_FALSE(model.startInstance(setup)) << "a running instance is closed first";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("instance runs already"), std::string::npos);
    EXPECT_NE(model.tree(), nullptr);

    model.closeInstance();
    fresh();
    EXPECT_FALSE(model.showNewVersion()) << "the reset leaves the update notification byte alone";
    ASSERT_TRUE(model.startInstance(setup)) << "a second start after a close starts from the same state";
    EXPECT_TRUE(model.findSubLevelNode(ID_SUBLEVEL_GLOBAL));
}

// The reset runs where no other thread uses the model (the constructor, the start before the
// tree, the close after its threads ended): it waits for none of the model's locks.
TEST(ModelReset, TakesNoLock)
{
    Model model;
    ASSERT_TRUE(model.lockUpdateMutex(std::chrono::milliseconds(1000)));
    ASSERT_TRUE(model.lockTickMutex(std::chrono::milliseconds(1000)));
    auto reset = std::async(std::launch::async, [&model] { model.resetState(); });
    // Ten seconds only bound a reset that would wait for the locks held here.
    const bool finished = reset.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    model.unlockTickMutex();
    model.unlockUpdateMutex();
    reset.wait();
    EXPECT_TRUE(finished) << "the reset waited for a lock";
}

namespace {

// A live item whose fetch fails, as one whose queued update cannot get memory does.
class FailingTickItem : public SettingsItem {
public:
    using SettingsItem::SettingsItem;
    bool wantsTicks() const override { return true; }
    void tick(float) override { throw std::runtime_error("tick failed"); }
};

} // namespace

// A live item's tick that throws leaves the frame stage through its guard; the threads that add
// and remove live items must still get the list's lock afterwards.
TEST(ModelFrameItems, ATickThatThrowsLeavesTheLiveItemLockFree)
{
    Model model;
    ItemData data;
    FailingTickItem item(&model, &data, 1, TYPE_EMPTY, ItemLabels("|"));
    ASSERT_TRUE(item.registerForTicks());
    item.addShownWidget(1);
    EXPECT_THROW(model.processParameterChanges(), std::runtime_error);
    auto other = std::async(std::launch::async, [&model] {
        const bool taken = model.lockTickMutex(std::chrono::milliseconds(SettingsItem::kMutexWaitMs));
        if (taken)
            model.unlockTickMutex();
        return taken;
    });
    EXPECT_TRUE(other.get()) << "the frame stage kept the live items' lock";
}

TEST(ModelSubLevelTree, GroupsWithSettingsBesideTheirSubGroupsGetAnOtherNode)
{
    ScratchFolder dir;
    TickedGroups ticked;
    TreeTestPage page([](SettingsTree& t, WalkFrame& f) {
        I::marker(t, f, ID_BEGIN_ALLSETTINGS_START, "---ALLSETTINGS START---");
        // Own setting beside a sub-group.
        I::subLevel(t, f, ID_SUBLEVEL_GLOBAL, 0, "Configuration", "Configuration");
        I::toggle(t, f, PARAM_AUTOSTART_ENABLE, "Quello Tone Configuration", "Auto-start with Windows");
        I::subLevel(t, f, ID_SUBLEVEL_GLOBAL_CPU, 1, "CPU", "CPU");
        I::number(t, f, PARAM_cpu_nof_threads, "Common", "Threads", 2);
        // Settings under a plain heading count as the group's own.
        I::subLevel(t, f, ID_SUBLEVEL_IO, 0, "I/O", "I/O");
        I::subLevel(t, f, ID_SUBLEVEL_SOUNDCARDS_GENERIC, 1, nullptr, "Generic");
        I::toggle(t, f, PARAM_INPUT2_Enabled, "I/O", "Input 2");
        I::subLevel(t, f, ID_SUBLEVEL_SOUNDCARDS, 1, "Sound cards", "Sound cards");
        I::toggle(t, f, PARAM_NORMALOUTPUT_Enabled, "I/O", "Normal output");
        // Only sub-groups: nothing of its own.
        I::subLevel(t, f, ID_SUBLEVEL_TOP2, 0, "Processing", "Processing");
        I::subLevel(t, f, ID_SUBLEVEL_RUREZ, 1, "Rurez", "Rurez");
        I::text(t, f, PARAM_RurezIP, "Rurez", "Server", "localhost");
        // An item that is not stored is no setting of the group.
        I::subLevel(t, f, ID_SUBLEVEL_TOP1, 0, "Repair", "Repair");
        I::text(t, f, NOSAVEPARAM_SWUPTIME, "Repair", "Uptime")->setStored(false);
        I::subLevel(t, f, ID_SUBLEVEL_VIRIVUZED, 1, "Virivuzed", "Virivuzed");
        I::toggle(t, f, PARAM_NoiseEnabled, "Noise", "Enabled");
    });
    Model model;
    InstanceSetup setup;
    setup.pages.allSettings = &page;
    setup.presetsFolder = dir.file(".presets/");
    ASSERT_TRUE(model.startInstance(setup));

    const struct {
        int32_t level;
        bool ownGroup;
    } cases[] = {{ID_SUBLEVEL_GLOBAL, true},       {ID_SUBLEVEL_GLOBAL + 14639, true}, {ID_SUBLEVEL_GLOBAL_CPU, false},
                 {ID_SUBLEVEL_IO, true},           {ID_SUBLEVEL_SOUNDCARDS, false},   {ID_SUBLEVEL_TOP2, false},
                 {ID_SUBLEVEL_TOP1, false},        {ID_SUBLEVEL_BUTTONS, false}};
    for (const auto& c : cases)
        EXPECT_EQ(model.findSubLevelNode(c.level), c.ownGroup) << c.level;

    const SubLevelNode& configuration = *model.subLevelTree().at(0);
    ASSERT_EQ(configuration.children.size(), 2u);
    const SubLevelNode& other = *configuration.children.back();
    EXPECT_EQ(other.id, ID_SUBLEVEL_GLOBAL + 14639) << "the other settings' node comes last";
    EXPECT_EQ(configuration.groupNode, &other);
    EXPECT_EQ(other.parent, &configuration);
    ASSERT_EQ(other.item, configuration.item) << "the group node names the group's own item";
    EXPECT_STREQ(dynamic_cast<const SubLevelItem&>(*other.item).groupTitle(), "Configuration");
    EXPECT_EQ(other.itemId(), ID_SUBLEVEL_GLOBAL);

    // A selective save records the group and its other settings apart.
    ticked.ticked = {ID_SUBLEVEL_GLOBAL, ID_SUBLEVEL_IO};
    model.setGroupSelection(0, &ticked);
    std::string reason;
    ASSERT_TRUE(model.exportCurrentSettings(dir.file("selected.rurez"), reason)) << reason;
    IniSectionMap saved;
    ASSERT_TRUE(readIniFile(false, dir.file("selected.rurez"), saved, nullptr));
    EXPECT_EQ(saved.value("Preset info", "Contains other Configuration settings", "-"), "1");
    EXPECT_EQ(saved.value("Preset info", "Contains Configuration settings", "-"), "1");
    EXPECT_EQ(saved.value("Preset info", "Contains CPU settings", "-"), "0");
    EXPECT_EQ(saved.value("Preset info", "Contains other I/O settings", "-"), "1");
    EXPECT_EQ(saved.value("Preset info", "Contains Processing settings", "-"), "0");
    EXPECT_FALSE(saved.hasKey("Preset info", "Contains other Processing settings"));
}

// Every sub-level heading of the settings tree gets its node, one without an identifier of its
// own too: the groups nest as the headings do.
TEST(ModelSubLevelTree, EverySubLevelHeadingGetsANode)
{
    ScratchFolder dir;
    TreeTestPage page([](SettingsTree& t, WalkFrame& f) {
        I::marker(t, f, ID_BEGIN_ALLSETTINGS_START, "---ALLSETTINGS START---");
        I::subLevel(t, f, ID_SUBLEVEL_GLOBAL, 0, "Configuration", "Configuration");
        I::subLevel(t, f, -1, 1, nullptr, "Heading");
        I::toggle(t, f, PARAM_AUTOSTART_ENABLE, "Quello Tone Configuration", "Auto-start with Windows");
        I::subLevel(t, f, ID_SUBLEVEL_GLOBAL_CPU, 1, "CPU", "CPU");
        I::number(t, f, PARAM_cpu_nof_threads, "Common", "Threads", 2);
    });
    Model model;
    InstanceSetup setup;
    setup.pages.allSettings = &page;
    setup.presetsFolder = dir.file(".presets/");
    ASSERT_TRUE(model.startInstance(setup));

    ASSERT_EQ(model.subLevelTree().size(), 1u);
    const SubLevelNode& configuration = *model.subLevelTree().front();
    ASSERT_GE(configuration.children.size(), 2u);
    EXPECT_EQ(configuration.children[0]->id, -1);
    EXPECT_EQ(configuration.children[0]->parent, &configuration);
    EXPECT_EQ(configuration.children[1]->id, ID_SUBLEVEL_GLOBAL_CPU);
}

TEST_F(ModelTest, ConsoleProgramCleanStopSavesTheSettingsThroughTheModel)
{
    MessageChannel::process().clearPending();
    ExceptionsLog::process().setFolder("");
    model->setSettingsSaveEnabled(true);
    item(PARAM_PreAmp)->setIntValue(42);

    // The wiring of the console program: the instance is the model's; the save on the way out
    // is the model's close, which saves and then takes the instance down.
    std::vector<std::string> events;
    InstanceHooks hooks;
    hooks.startInstance = [&](bool) {
        events.push_back("start");
        return model->tree() != nullptr;
    };
    hooks.stopInstance = [&] { events.push_back("stop"); };
    hooks.saveSettings = [&] {
        events.push_back("save");
        return model->closeInstance();
    };
    int waits = 0;
    hooks.mainLoop.idleWait = [&](int) { return ++waits == 2 ? 15 : 0; };
    std::ostringstream out;
    ConsoleProgram program({}, hooks, out);
    EXPECT_EQ(program.run(), 0);

    EXPECT_EQ(events, (std::vector<std::string>{"start", "stop", "save"}));
    IniSectionMap saved;
    ASSERT_TRUE(readIniFile(false, dir.file("instance.ini"), saved, nullptr));
    EXPECT_EQ(saved.value("Common", "Pre amplifier", ""), "42");
    EXPECT_EQ(model->tree(), nullptr);
}

TEST(ModelActionScopes, TableMatchesItsSource)
{
    EXPECT_EQ(kActionScopeRows[0].page, ID_SUBLEVEL_TOP1);
    EXPECT_STREQ(kActionScopeRows[0].caption, "All audio repair settings");
    const ActionScopeRow& last = kActionScopeRows[kActionScopeRowCount - 1];
    EXPECT_EQ(last.page, ID_SUBLEVEL_FM_SIGNAL);
    EXPECT_EQ(last.group, ID_SUBLEVEL_FM_SIGNAL);
    int ioPages = 0;
    for (const ActionScopeRow& row : kActionScopeRows)
        ioPages += row.group == ID_SUBLEVEL_IO ? 1 : 0;
    EXPECT_EQ(ioPages, 16);
    // FNV-1a over "<page>\t<group>\t<caption>\n" of every row in order: catches any changed row.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const ActionScopeRow& row : kActionScopeRows) {
        const std::string line =
            std::to_string(row.page) + "\t" + std::to_string(row.group) + "\t" + row.caption + "\n";
        for (unsigned char b : line) {
            hash ^= b;
            hash *= 0x100000001b3ull;
        }
    }
    EXPECT_EQ(hash, 0x5fafcc2979ee5193ull);
}

TEST_F(ModelTest, UpdatesRunThePassesInTheirOrder)
{
    // Without a processing object there is nothing to update the tree's values from.
    model->setParsetUpdatePending();
    model->updateParset();
    EXPECT_TRUE(model->parsetUpdatePending());
    EXPECT_TRUE(presets.log.empty());

    restartWithProcessor();
    presets.log.clear();
    const int enabledBefore = presets.enabledRuns;
    model->setParsetUpdatePending();
    model->updateParset();
    EXPECT_FALSE(model->parsetUpdatePending());
    EXPECT_EQ(presets.log, (std::vector<std::string>{"after-value", "page-state"}));
    EXPECT_EQ(presets.enabledRuns, enabledBefore + 1);

    model->prepareParSet(0);
    EXPECT_EQ(presets.enabledRuns, enabledBefore + 2);
    EXPECT_EQ(model->tree()->updateNesting(), 0);
    EXPECT_EQ(model->tree()->updateGeneration(), 1);
    EXPECT_EQ(item(NOSAVEPARAM_SWUPTIME)->settingsText(0), "0 days, 0:00:00");
}

TEST_F(ModelTest, ChangePassEmptiesTheQueueAndRunsARequestedUpdate)
{
    restartWithProcessor();
    SettingsItem* pre = item(PARAM_PreAmp);
    pre->setIntValue(5);
    model->pendingUpdates().push_back(pre);
    model->setParsetUpdatePending();
    model->processParameterChanges();
    EXPECT_TRUE(model->pendingUpdates().empty());
    EXPECT_FALSE(pre->queued());
    EXPECT_TRUE(model->changePassStarted());
    EXPECT_FALSE(model->parsetUpdatePending());
}

// The frame step takes the fill-host switch's change mark (its forced mark), on or off, window or
// none: the mark of one change is not left for a later frame.
TEST_F(ModelTest, TheFrameStepTakesTheFillHostSwitchsChangeMark)
{
    restartWithProcessor();
    SettingsItem* fill = item(PARAM_TryToFillHost);
    ASSERT_NE(fill, nullptr);
    for (int64_t on : {1, 0}) {
        fill->setIntValue(on);
        fill->markDirty(-1, true);
        model->processParameterChanges();
        EXPECT_EQ(fill->takeSlotFlag(SlotFlags::kForce), 0) << on;
    }
}

// The frame step shows the window's hideable screen part (the navigation column) exactly when the
// display record does not have it hidden, every frame, and asks nothing of a window without a
// screen.
TEST_F(ModelTest, TheFrameStepShowsTheScreensHideablePartByTheDisplayRecord)
{
    restartWithProcessor();
    struct PartRoot : RootView {
        std::vector<bool> shown;
        Size layout(Size client) override { return client; }
        void draw(ImageSurface&, bool) override {}
        bool deliver(WindowEventKind) override { return false; }
        void showNavigation(bool on) override { shown.push_back(on); }
    } root;
    HostWindow window(nullptr);
    model->attachGui(nullptr, &window);
    model->processParameterChanges();
    window.setRoot(&root);
    DisplayCapture& capture = model->processingObject()->displayCapture();
    for (bool hidden : {true, true, false}) {
        capture.navigationHidden = hidden;
        model->processParameterChanges();
    }
    EXPECT_EQ(root.shown, (std::vector<bool> {false, false, true}));
    model->attachGui(nullptr, nullptr);
    window.setRoot(nullptr);
}

namespace {

// A window of the off-screen video driver whose frames come only when one is asked for (its
// ticker posts nothing), counted as they are built.
class AskedFramesHost {
public:
    AskedFramesHost()
    {
        GuiHostSetup setup;
        setup.title = "Model window test";
        setup.frameEnds = [this] { ++frames_; };
        setup.startFrameTicker = [](HostWindow&) { return true; };
        setup.stopFrameTicker = [](HostWindow&) {};
        host_ = std::make_unique<GuiHost>(setup);
    }
    ~AskedFramesHost() { host_->stop(); }
    bool open(std::string& reason) { return host_->prepare(reason) && host_->open(reason); }
    GuiHost& host() { return *host_; }
    HostWindow& window() { return *host_->window(); }
    // The frames the step asks for, once what waited before it was handled.
    int framesOf(const std::function<void()>& step)
    {
        for (int i = 0; i < 100 && host_->pumpEvents(); ++i) {
        }
        const int before = frames_;
        step();
        host_->pumpEvents();
        return frames_ - before;
    }

private:
    EnvironmentOverride video_ {"SDL_VIDEODRIVER", "dummy"};
    EnvironmentOverride dpi_ {"ZORVIKRUREZ_DPI", "96"};
    EnvironmentOverride bus_ {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zr-no-bus"};
    int frames_ = 0;
    std::unique_ptr<GuiHost> host_;
};

} // namespace

// The window program attaches its GUI object and window to the model once the window is open
// (Model::attachGui, as GuiProgram does): every parameter-set update then ends with the GUI
// object's refresh, a redraw request that gives a frame at once; a model that knows no GUI object
// (the console program's, or one the window has let go) asks for none.
TEST_F(ModelTest, TheParameterSetUpdateEndsWithTheAttachedGuiObjectsRefresh)
{
    restartWithProcessor();
    AskedFramesHost gui;
    std::string reason;
    ASSERT_TRUE(gui.open(reason)) << reason;
    const auto update = [this] { model->updateParset(); };
    EXPECT_EQ(gui.framesOf(update), 0) << "no GUI object";
    model->attachGui(&gui.host(), &gui.window());
    EXPECT_EQ(gui.framesOf(update), 1);
    model->attachGui(nullptr, nullptr);
    EXPECT_EQ(gui.framesOf(update), 0) << "the GUI object let go";
}

// The instance's close releases the draw buffers of the window attached to the model: the draw
// thread ends and the back buffer goes.
TEST_F(ModelTest, TheCloseReleasesTheAttachedWindowsDrawBuffers)
{
    restartWithProcessor();
    AskedFramesHost gui;
    std::string reason;
    ASSERT_TRUE(gui.open(reason)) << reason;
    model->attachGui(&gui.host(), &gui.window());
    ASSERT_NE(gui.window().backBuffer(), nullptr);
    ASSERT_NE(gui.window().drawThread(), nullptr);
    model->closeInstance();
    EXPECT_EQ(gui.window().backBuffer(), nullptr);
    EXPECT_EQ(gui.window().drawThread(), nullptr);
}

// A widget that, taking its item's new value, sets a second item (as a control that keeps two
// settings in step does).
class LinkingWidget : public FakeWidget {
public:
    std::function<void()> onUpdate;
    void update() override
    {
        FakeWidget::update();
        if (onUpdate)
            onUpdate();
    }
};

// What a push changes on the GUI thread (a widget keeping a second item in step) reaches that
// item's widgets in the same pass; an item already pushed in this pass waits for the next, so a
// pair of widgets setting each other cannot keep the pass going.
TEST_F(ModelTest, AChangeMadeDuringAnotherItemsPushReachesItsWidgetsInTheSameFrame)
{
    LinkingWidget preAmpWidget;
    LinkingWidget autostartWidget;
    ItemBinding preAmp(item(PARAM_PreAmp), &preAmpWidget);
    ItemBinding autostart(item(PARAM_AUTOSTART_ENABLE), &autostartWidget);
    preAmp.refresh();
    autostart.refresh();
    model->processParameterChanges();
    preAmpWidget.calls.clear();
    autostartWidget.calls.clear();

    preAmpWidget.onUpdate = [this] { item(PARAM_AUTOSTART_ENABLE)->setIntValue(1); };
    autostartWidget.onUpdate = [this] { item(PARAM_PreAmp)->setIntValue(8); };
    ASSERT_TRUE(item(PARAM_PreAmp)->setIntValue(7));
    model->processParameterChanges();
    EXPECT_EQ(preAmpWidget.count("update"), 1);
    EXPECT_EQ(autostartWidget.count("update"), 1) << "the second item's change waits for no other frame";
    ASSERT_EQ(model->pendingUpdates().size(), 1u) << "the first item, set again after its push";
    EXPECT_EQ(model->pendingUpdates().front(), item(PARAM_PreAmp));

    model->processParameterChanges();
    EXPECT_EQ(preAmpWidget.count("update"), 2);
    EXPECT_EQ(autostartWidget.count("update"), 1) << "its value stood: nothing new to push";
    EXPECT_TRUE(model->pendingUpdates().empty());

    // Nothing changed since: the next pass pushes nothing.
    model->processParameterChanges();
    EXPECT_EQ(preAmpWidget.count("update"), 2);
    EXPECT_EQ(autostartWidget.count("update"), 1);
}

// A widget that sets its own item again on every update hears of it once a frame, not again in
// the same pass: a pass pushes an item once at most.
TEST_F(ModelTest, AWidgetThatSetsItsOwnItemAgainGetsOneUpdatePerChangePass)
{
    LinkingWidget widget;
    ItemBinding binding(item(PARAM_PreAmp), &widget);
    binding.refresh();
    model->processParameterChanges();
    widget.calls.clear();

    int64_t next = 7;
    widget.onUpdate = [&] { item(PARAM_PreAmp)->setIntValue(++next); };
    ASSERT_TRUE(item(PARAM_PreAmp)->setIntValue(next));
    for (int pass = 1; pass <= 3; ++pass) {
        model->processParameterChanges();
        EXPECT_EQ(widget.count("update"), pass) << "pass " << pass;
        EXPECT_EQ(model->pendingUpdates().size(), 1u) << "pass " << pass << ": its own change waits for the next";
    }
}

TEST_F(ModelTest, RestingWindowIsWokenOnceByTheFirstChangeAnyThreadQueues)
{
    EXPECT_FALSE(model->restGui()) << "without a wake the window never rests";
    int wakes = 0;
    model->setGuiWake([&] { ++wakes; });
    model->processParameterChanges();
    ASSERT_TRUE(model->restGui());

    // Another thread queues two changes for the widgets: the first wakes the window.
    std::thread other([&] {
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(model->lockUpdateMutex(std::chrono::milliseconds(1000)));
            model->pendingUpdates().push_back(item(PARAM_PreAmp));
            model->unlockUpdateMutex();
        }
    });
    other.join();
    EXPECT_EQ(wakes, 1);
    EXPECT_FALSE(model->restGui()) << "a queued change waits for the change pass: no rest";
    model->processParameterChanges();
    ASSERT_TRUE(model->restGui());

    // A parameter-set update asked for wakes it too; a window that ended its rest is not woken.
    model->setParsetUpdatePending();
    EXPECT_EQ(wakes, 2);
    model->processParameterChanges();
    model->endGuiRest();
    model->setParsetUpdatePending();
    EXPECT_EQ(wakes, 2);
    model->processParameterChanges();
}

TEST_F(ModelTest, OverlongPollAndSchedulePathsAreRefused)
{
    restartWithProcessor();
    Scheduler& table = model->processingObject()->scheduler;
    testing::internal::CaptureStderr();
    model->processingObject()->setPolling(true, "/" + std::string(300, 'p'), false);
    table.setRowFile(2, "/" + std::string(300, 's'));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(model->pollFilePath(), "");
    EXPECT_EQ(table.rowFile(2), "");
    EXPECT_NE(err.find("longer than 256"), std::string::npos);
    EXPECT_NE(err.find("longer than 260"), std::string::npos);
    table.setRowFile(2, "/" + std::string(259, 's'));
    EXPECT_EQ(table.rowFile(2).size(), 260u);
}

// The schedule table and the higher level action mutex are the processing object's: the
// scheduler thread reads the processor's table through the model, the tree's rebuild rebuilds
// it, and an item's model operation runs holding the processor's mutex. Without a processing
// object there is no table to schedule by.
TEST_F(ModelTest, TheScheduleAndTheActionMutexAreTheProcessingObjects)
{
    restartWithProcessor();
    InstanceProcessor& processor = *model->processingObject();
    SchedulerHost& host = *model;
    EXPECT_EQ(host.schedule(), &processor.scheduler);
    processor.scheduler.setRowTime(0, "mon 10:30");
    model->rebuildSchedule();
    EXPECT_EQ(processor.scheduler.eventCount(), 1);

    bool heldByAction = false;
    ModelAction action(model.get(), [&](int32_t) {
        std::thread other([&] { heldByAction = !processor.actionMutex->tryLockFor(0); });
        other.join();
    });
    action.run(0);
    EXPECT_TRUE(heldByAction) << "the operation runs under the processor's mutex";
    std::thread after([&] {
        EXPECT_TRUE(processor.actionMutex->tryLockFor(0)) << "the action gave it back";
        processor.actionMutex->unlock();
    });
    after.join();

    model->closeInstance();
    EXPECT_EQ(host.schedule(), nullptr);
}

// A queued model action waits for the next frame step, which runs each queued action once, in
// queue order, with the window's display slot, under the processor's higher level action mutex;
// the instance's close forgets what is still queued.
TEST_F(ModelTest, QueuedModelActionsRunAtTheNextFrameStepUnderTheActionMutex)
{
    restartWithProcessor();
    InstanceProcessor& processor = *model->processingObject();
    std::vector<std::string> ran;
    const auto operation = [&](const char* name) {
        return [&, name](int32_t slot) {
            bool held = false;
            std::thread other([&] { held = !processor.actionMutex->tryLockFor(0); });
            other.join();
            ran.push_back(std::string(name) + " " + std::to_string(slot) + (held ? " held" : " free"));
        };
    };
    ModelAction first(model.get(), operation("first"));
    ModelAction second(model.get(), operation("second"));
    ASSERT_TRUE(model->queueAction(&first));
    ASSERT_TRUE(model->queueAction(&second));
    EXPECT_TRUE(ran.empty()) << "nothing runs before the frame step";
    model->processParameterChanges();
    EXPECT_EQ(ran, (std::vector<std::string>{"first 0 held", "second 0 held"}));
    model->processParameterChanges();
    EXPECT_EQ(ran.size(), 2u) << "each queued action runs once";

    ASSERT_TRUE(model->queueAction(&first));
    restartWithProcessor();
    model->processParameterChanges();
    EXPECT_EQ(ran.size(), 2u) << "the close forgets the queue";
}

// A failure inside either guarded stage of the model leaves its report in the message channel
// as a pending error, so that the main loop shows it; the model goes on with its next pass.
TEST_F(ModelTest, FailedStageLeavesAPendingErrorInTheMessageChannel)
{
    struct Case {
        const char* stage;
        void (*run)(Model&);
    } cases[] = {
        {"Preparing ParSet for redraw (Model::prepareParSet)", [](Model& m) { m.prepareParSet(0); }},
        {"Parset update by model", [](Model& m) { m.updateParset(); }},
    };
    // Outlives the models below: the closing of each one runs its hooks once more.
    bool fail = true;
    for (const Case& c : cases) {
        model.reset();
        // The start commits its settings too: the hooks fail only once it is done.
        fail = false;
        ModelHooks hooks;
        hooks.prepareRedraw = [&fail](int) {
            if (fail)
                throw std::runtime_error("view gone");
        };
        hooks.commitSettings = [&fail] {
            if (fail)
                throw std::runtime_error("view gone");
        };
        model = std::make_unique<Model>(hooks, &chooser);
        ASSERT_TRUE(model->startInstance(processorSetup()));
        MessageChannel& channel = MessageChannel::process();
        MessageSnapshot stale;
        channel.take(stale);
        fail = true;

        testing::internal::CaptureStderr();
        c.run(*model);
        const std::string err = testing::internal::GetCapturedStderr();

        MessageSnapshot taken;
        ASSERT_TRUE(channel.take(taken)) << c.stage;
        EXPECT_EQ(taken.kind, MessageChannel::KIND_ERROR) << c.stage;
        EXPECT_TRUE(taken.errorFlag) << c.stage;
        EXPECT_EQ(taken.text.rfind(std::string(c.stage) + "\n(Exception 0x", 0), 0u) << taken.text;
        EXPECT_EQ(taken.text.find("view gone"), std::string::npos) << taken.text;
        EXPECT_NE(err.find(c.stage), std::string::npos) << err;

        // The next pass runs normally and leaves nothing pending.
        fail = false;
        c.run(*model);
        EXPECT_FALSE(channel.take(taken)) << c.stage;
    }
    // The last model closes here, while its hooks' flag still lives.
    model.reset();
}

// The settings tree reports a stage that an exception ended (the load of a settings file) through
// its host, the model: the main loop finds it pending as any other failed stage.
TEST_F(ModelTest, AStageOfTheSettingsTreeThatFailedLeavesAPendingError)
{
    MessageChannel& channel = MessageChannel::process();
    MessageSnapshot taken;
    channel.take(taken);
    testing::internal::CaptureStderr();
    static_cast<SettingsTreeHost&>(*model).reportStageFault("LoadKps", "broken");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(channel.take(taken));
    EXPECT_EQ(taken.kind, MessageChannel::KIND_ERROR);
    EXPECT_TRUE(taken.errorFlag);
    EXPECT_EQ(taken.text.rfind("LoadKps\n(Exception 0x", 0), 0u) << taken.text;
    EXPECT_EQ(taken.text.find("broken"), std::string::npos) << taken.text;
    EXPECT_NE(err.find("LoadKps"), std::string::npos) << err;
}

TEST(ModelNotices, EveryNoticeRegistersAsItIsBuiltAndTheListsGoWithTheTree)
{
    ScratchFolder dir;
    ScriptedChooser chooser;
    // Built in this order: a question, a titled warning, a warning without title (a small one)
    // and a second question.
    TreeTestPage page{[](SettingsTree& t, WalkFrame& f) {
        t.addItem(new QuestionItem(t.model(), t.itemData(), PARAM_WARNING_CLOSE, nullptr, "Close?", "Sure?", 340, 136), f);
        t.addItem(new WarningItem(t.model(), t.itemData(), PARAM_WARNING_BS412, nullptr, "BS.412", "Over", 300, 100,
                                  false),
                  f);
        t.addItem(new WarningItem(t.model(), t.itemData(), PARAM_WARNING_STRDS, nullptr, nullptr, "No RDS", 0, 0, false),
                  f);
        t.addItem(new QuestionItem(t.model(), t.itemData(), PARAM_WARNING_CROSS, nullptr, "Quit?", "Sure?", 340, 136), f);
    }};
    Model model(ModelHooks {}, &chooser);
    InstanceSetup setup;
    setup.pages.overview = &page;
    setup.presetsFolder = dir.file(".presets/");
    setup.settingsFilePath = dir.file("instance.ini");
    ASSERT_TRUE(model.startInstance(setup));
    std::vector<int32_t> notices, small;
    for (SettingsItem* n : model.notices())
        notices.push_back(n->id());
    for (SettingsItem* n : model.smallWarnings())
        small.push_back(n->id());
    EXPECT_EQ(notices, (std::vector<int32_t> {PARAM_WARNING_CLOSE, PARAM_WARNING_BS412, PARAM_WARNING_CROSS}));
    EXPECT_EQ(small, (std::vector<int32_t> {PARAM_WARNING_STRDS}));
    model.closeInstance();
    EXPECT_TRUE(model.notices().empty());
    EXPECT_TRUE(model.smallWarnings().empty());
}

// A start whose processing object cannot be had is told and ends there; an exception of the
// object's construction travels on to the caller. Either way the model keeps nothing of the
// start, so the next start runs as on a fresh model.
TEST_F(ModelTest, ProcessorStartFailuresAreToldAndKeepNothing)
{
    model->closeInstance();
    struct Case {
        long succeeding;
        std::size_t failedSize;
        bool throws;
    };
    // The object's own storage is the first aligned request of the start; its I/O hub comes after
    // the two scratch buffers and the processing state (without which the start goes on).
    const Case cases[] = {{0, sizeof(InstanceProcessor), false}, {4, sizeof(IoHub), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.succeeding);
        ::testing::internal::CaptureStderr();
        fail_aligned_allocation_after(c.succeeding);
        bool threw = false;
        bool started = true;
        try {
            started = model->startInstance(processorSetup());
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        fail_aligned_allocation_after(-1);
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(threw, c.throws);
        if (!c.throws) {
            EXPECT_FALSE(started);
        }
        EXPECT_EQ(told, "Memory allocation of size " + std::to_string(c.failedSize) + " failed.\n");
        EXPECT_EQ(model->processingObject(), nullptr);
        EXPECT_EQ(model->tree(), nullptr);
        EXPECT_EQ(model->catalog(), nullptr);

        ASSERT_TRUE(model->startInstance(processorSetup()));
        EXPECT_NE(model->processingObject(), nullptr);
        EXPECT_NE(model->tree(), nullptr);
        model->closeInstance();
    }
}

TEST_F(ModelTest, AUsersRestoreOfAStoredValueIsNoted)
{
    SettingsItem* pre = item(PARAM_PreAmp);
    EXPECT_FALSE(model->valuesRestored());
    pre->setIntValue(5);
    EXPECT_TRUE(pre->restoreByUser(1));
    EXPECT_TRUE(model->valuesRestored());
    model->updateParset();
    EXPECT_TRUE(model->valuesRestored()) << "nothing clears the note";
}

// The FM quality warning follows the FM processing as the processing itself sees it: setup B's
// FM mode together with the processor's switch that enables it, never the FM output's own switch.
TEST_F(ModelTest, TheFmWarningsFollowTheFmModeOnlyWhileTheProcessorEnablesIt)
{
    TreePages fmPages = instanceSetup().pages;
    TreeTestPage withWarning{[](SettingsTree& t, WalkFrame& f) {
        for (int32_t id : PresetCatalog::kActivePresetItems)
            I::text(t, f, id, "Presets", ("Active " + std::to_string(id)).c_str(), "", 384);
        t.addItem(new WarningItem(t.model(), t.itemData(), PARAM_WARNING_FM_QUAL, nullptr, "FM", "Quality", 300, 100,
                                  false),
                  f);
    }};
    fmPages.overview = &withWarning;
    model->closeInstance();
    InstanceSetup setup = processorSetup();
    setup.pagesFor = [&fmPages](InstanceProcessor&) { return fmPages; };
    ASSERT_TRUE(model->startInstance(setup));
    InstanceProcessor& processor = *model->processingObject();
    SettingsItem& warning = *item(PARAM_WARNING_FM_QUAL);
    processor.setupB().fmSettings.fmMode = true;
    ASSERT_TRUE(processor.setupB().preEmphasisInForce());
    const struct {
        bool enabled, outputOn, shown;
    } cases[] = {{false, true, false}, {false, false, false}, {true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enabled << c.outputOn);
        processor.fmModesEnabled = c.enabled;
        processor.settings.fmOutputEnabled = c.outputOn;
        warning.trigger(false);
        model->prepareParSet(0);
        // A condition that held already is no news: the next case starts from one that did not.
        EXPECT_EQ(warning.visible(), c.shown);
        processor.setupB().fmSettings.preEmphasis = false;
        model->prepareParSet(0);
        processor.setupB().fmSettings.preEmphasis = true;
    }
    model->closeInstance();
}

// The three FM warnings on the FM record's switches: the quality warning on pre-emphasis without
// a transmitter output or a coder while the FM processing runs, the BS.412 warning on its switch
// and the polar stereo warning on the stereo coder with polar stereo, those two in or out of the
// FM mode; each only while its don't-show answer is clear, and once as its condition begins to
// hold: closed, it stays closed.
TEST_F(ModelTest, TheFmWarningsFollowTheirSwitchesTheirDontShowAnswersAndComeOnceAConditionBegins)
{
    TreePages fmPages = instanceSetup().pages;
    const int32_t ids[3] = {PARAM_WARNING_FM_QUAL, PARAM_WARNING_BS412, PARAM_WARNING_POLARST};
    TreeTestPage withWarnings{[&ids](SettingsTree& t, WalkFrame& f) {
        for (int32_t id : PresetCatalog::kActivePresetItems)
            I::text(t, f, id, "Presets", ("Active " + std::to_string(id)).c_str(), "", 384);
        for (int32_t id : ids)
            t.addItem(new WarningItem(t.model(), t.itemData(), id, nullptr, "FM", "Warning", 300, 100, false), f);
    }};
    fmPages.overview = &withWarnings;
    model->closeInstance();
    InstanceSetup setup = processorSetup();
    setup.pagesFor = [&fmPages](InstanceProcessor&) { return fmPages; };
    ASSERT_TRUE(model->startInstance(setup));
    InstanceProcessor& processor = *model->processingObject();
    InstanceProcessingSetupB::FmSection& fm = processor.setupB().fmSettings;
    int32_t* answers = processor.displayCapture().dialogAnswers;
    using Fm = InstanceProcessingSetupB::FmSection;
    const struct {
        const char* what;
        std::function<void(Fm&)> set;
        bool enabled;
        int answer; // the don't-show answer set to 1 (-1: none)
        bool fmQuality, bs412, polar;
    } cases[] = {
        {"pre-emphasis alone", [](Fm&) {}, true, -1, true, false, false},
        {"pre-emphasis with the FM output", [](Fm& f) { f.fmOutput = true; }, true, -1, false, false, false},
        {"pre-emphasis with the RDS coder", [](Fm& f) { f.rdsEncoder = true; }, true, -1, false, false, false},
        {"no pre-emphasis", [](Fm& f) { f.preEmphasis = false; }, true, -1, false, false, false},
        {"BS.412 control", [](Fm& f) { f.preEmphasis = false; f.bs412Control = true; }, true, -1, false, true, false},
        {"stereo with polar stereo",
         [](Fm& f) {
             f.stereoEncoder = true;
             f.polarStereo = true;
         },
         true, -1, false, false, true},
        {"polar stereo alone", [](Fm& f) { f.preEmphasis = false; f.polarStereo = true; }, true, -1, false, false,
         false},
        {"stereo alone", [](Fm& f) { f.stereoEncoder = true; }, true, -1, false, false, false},
        {"every switch, FM processing not enabled",
         [](Fm& f) {
             f.bs412Control = true;
             f.stereoEncoder = true;
             f.polarStereo = true;
         },
         false, -1, false, true, true},
        {"pre-emphasis outside the FM mode", [](Fm& f) { f.fmMode = false; }, true, -1, false, false, false},
        {"BS.412 control outside the FM mode",
         [](Fm& f) {
             f.fmMode = false;
             f.bs412Control = true;
         },
         false, -1, false, true, false},
        {"stereo with polar stereo outside the FM mode",
         [](Fm& f) {
             f.fmMode = false;
             f.stereoEncoder = true;
             f.polarStereo = true;
         },
         false, -1, false, false, true},
        {"quality warning not to be shown", [](Fm&) {}, true, 14, false, false, false},
        {"BS.412 warning not to be shown", [](Fm& f) { f.preEmphasis = false; f.bs412Control = true; }, true, 15,
         false, false, false},
        {"polar stereo warning not to be shown",
         [](Fm& f) {
             f.stereoEncoder = true;
             f.polarStereo = true;
         },
         true, 20, false, false, false},
    };
    const auto closeAll = [&] {
        for (int32_t id : ids)
            item(id)->trigger(false);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new minute for each case (the popups' flood guard counts switches within seconds),
        // and a frame with the FM record at its defaults and the FM processing off: every
        // condition starts from not holding.
        clockSeconds += 60;
        fm = Fm {};
        processor.fmModesEnabled = false;
        for (int a : {14, 15, 20})
            answers[a] = 0;
        model->prepareParSet(0);
        closeAll();

        fm.fmMode = true;
        c.set(fm);
        processor.fmModesEnabled = c.enabled;
        if (c.answer >= 0)
            answers[c.answer] = 1;
        model->prepareParSet(0);
        EXPECT_EQ(item(PARAM_WARNING_FM_QUAL)->visible(), c.fmQuality);
        EXPECT_EQ(item(PARAM_WARNING_BS412)->visible(), c.bs412);
        EXPECT_EQ(item(PARAM_WARNING_POLARST)->visible(), c.polar);
        // The user closes the warning; the condition still holds at the next frame.
        closeAll();
        model->prepareParSet(0);
        for (int32_t id : ids)
            EXPECT_FALSE(item(id)->visible()) << IdNameTable(id) << " came back after it was closed";
    }
    for (int a : {14, 15, 20})
        answers[a] = 0;
    model->closeInstance();
}

// A message the processing side raises but the tree does not hold is said once, by its name, as
// the flag behind it changes; the frames that follow say nothing more.
TEST_F(ModelTest, AMessageTheTreeDoesNotHoldIsSaidByItsName)
{
    restartWithProcessor();
    InstanceProcessor& processor = *model->processingObject();
    ASSERT_NE(processor.processingState(), nullptr);
    ASSERT_EQ(item(PARAM_MESSAGE_LOWINPU), nullptr);
    ASSERT_EQ(item(ID_MESSAGE_PNR_CONTIN), nullptr);
    const struct {
        const char* line;
        std::function<void(bool)> raise;
    } cases[] = {
        {"Message PARAM_MESSAGE_LOWINPU does not exist\n",
         [&](bool on) { processor.processingState()->monitor.lowInputWarning.store(on); }},
        {"Message ID_MESSAGE_PNR_CONTIN does not exist\n",
         [&](bool on) {
             processor.setupB().dehummer.enabled = on;
             processor.setupB().dehummer.continuousLearning = on;
         }},
    };
    model->prepareParSet(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        c.raise(true);
        testing::internal::CaptureStderr();
        model->prepareParSet(0);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.line), std::string::npos) << said;
        EXPECT_EQ(said.find("Popup "), std::string::npos) << "a message is not said as a popup: " << said;
        testing::internal::CaptureStderr();
        model->prepareParSet(0);
        EXPECT_EQ(testing::internal::GetCapturedStderr().find(c.line), std::string::npos) << "nothing changed";
        c.raise(false);
        testing::internal::CaptureStderr();
        model->prepareParSet(0);
        EXPECT_NE(testing::internal::GetCapturedStderr().find(c.line), std::string::npos) << "hidden as well";
    }
    model->closeInstance();
}

// The curve editors draw at the rate the processing runs at: the block set-up's processing rate
// (a high input rate is halved or quartered first, a reduced spectral rate leaves it alone), not
// the input rate; before the first set-up they draw at 48 kHz.
TEST_F(ModelTest, CurveEditorsDrawAtTheProcessingRateOfTheLastBlockSetUp)
{
    restartWithProcessor();
    InstanceProcessor& processor = *model->processingObject();
    PeqCurveItem curve(model.get(), model->tree()->itemData(), 565, SettingsKey(), LabelPair(), LabelPair(),
                       ItemLabels("EQ|"), PeqCurveItem::Scale {}, nullptr);
    EXPECT_EQ(processor.displaySampleRate.load(), -1.0f);
    EXPECT_EQ(curve.sampleRate(), 48000.0f) << "no set-up yet";

    struct Case {
        float inputRate;
        bool reducedRate;
        float drawnRate;
    };
    const Case cases[] = {{44100.0f, false, 44100.0f},  {62999.0f, false, 62999.0f}, {63000.0f, false, 31500.0f},
                          {96000.0f, false, 48000.0f},  {176400.0f, false, 44100.0f}, {192000.0f, false, 48000.0f},
                          {48000.0f, true, 48000.0f}};
    BlockDriver driver;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inputRate);
        processor.settings.inputSampleRate = static_cast<int32_t>(c.inputRate);
        processor.settings.processAt38k = c.reducedRate;
        processor.settings.processAt38kAutoTarget = false;
        processor.settings.processAt38kTarget = 16000;
        processor.commitSettings();
        driver.prepareBlock(processor, c.inputRate);
        if (c.reducedRate) {
            EXPECT_EQ(processor.planRate, 32000.0f) << "the spectral stages run reduced";
        }
        EXPECT_EQ(processor.displaySampleRate.load(), c.drawnRate);
        EXPECT_EQ(model->sampleRate(), c.drawnRate);
        EXPECT_EQ(curve.sampleRate(), c.drawnRate);
    }
}

// "Turn off Continuous Learning" is the model's: the continuous learning goes off first, then the
// Dehummer, and the Dehummer's reset runs after both; a tree without the
// items changes nothing.
TEST(ModelActions, TurnOffContinuousLearningSwitchesBothOffThenResets)
{
    ScratchFolder dir;
    struct Seen {
        bool learning = true;
        bool on = true;
    };
    std::vector<Seen> resets;
    Model* owner = nullptr;
    TreeTestPage page([&](SettingsTree& t, WalkFrame& f) {
        I::toggle(t, f, PARAM_pnr_continuous_learning, "Dehummer", "Continuous learning", true);
        I::toggle(t, f, PARAM_pnr_on, "Dehummer", "Enabled", true);
        t.addItem(new ButtonItem(t.model(), t.itemData(), PARAM_PNR_RESET,
                                 [&](int32_t) {
                                     resets.push_back({owner->itemById(PARAM_pnr_continuous_learning)->currentValue() != 0,
                                                       owner->itemById(PARAM_pnr_on)->currentValue() != 0});
                                 },
                                 ItemLabels("Reset")),
                  f);
    });
    Model model;
    owner = &model;
    InstanceSetup setup;
    setup.pages.allSettings = &page;
    setup.presetsFolder = dir.file(".presets/");
    ASSERT_TRUE(model.startInstance(setup));

    model.turnOffContinuousLearning();
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_FALSE(resets[0].learning);
    EXPECT_FALSE(resets[0].on);
    EXPECT_TRUE(model.settingsDirty()) << "the switches' setters mark the change for the autosave";
    model.closeInstance();

    TreeTestPage bare([](SettingsTree& t, WalkFrame& f) { I::toggle(t, f, PARAM_AUTOSTART_ENABLE, "Configuration", "Auto-start"); });
    setup.pages.allSettings = &bare;
    ASSERT_TRUE(model.startInstance(setup));
    model.turnOffContinuousLearning();
    EXPECT_EQ(resets.size(), 1u);
}

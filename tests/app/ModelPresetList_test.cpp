#include "app/Model.h"
#include "params/SlotFlags.h"
#include "params/StateWords.h"
#include "params/ViewContext.h"
#include "settings/GroupFilter.h"
#include "settings/IniFile.h"
#include "settings/PresetSelectorItem.h"
#include "tests/settings/ScratchFolder.h"
#include "tests/settings/TreeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace {

using I = TreeTestItems;

std::vector<int32_t> textWords(const std::string& text)
{
    std::vector<int32_t> words{static_cast<int32_t>(text.size())};
    for (char c : text)
        words.push_back(static_cast<unsigned char>(c));
    return words;
}

std::vector<int32_t> command(std::initializer_list<std::vector<int32_t>> parts)
{
    std::vector<int32_t> words{0};
    for (const auto& p : parts)
        words.insert(words.end(), p.begin(), p.end());
    return words;
}

class PresetListTest : public ::testing::Test {
protected:
    ScratchFolder dir;
    TreeTestPage overview{[](SettingsTree& t, WalkFrame& f) {
        for (int32_t id : PresetCatalog::kActivePresetItems)
            I::text(t, f, id, "Presets", ("Active " + std::to_string(id)).c_str(), "", 384);
    }};
    TreeTestPage allSettings{[](SettingsTree& t, WalkFrame& f) {
        I::marker(t, f, ID_BEGIN_ALLSETTINGS_START, "---ALLSETTINGS START---");
        I::subLevel(t, f, ID_SUBLEVEL_TOP2, 0, "Processing", "Processing");
        I::number(t, f, PARAM_PreAmp, "Common", "Pre amplifier", 100);
    }};
    TreeTestPage presets{[](SettingsTree& t, WalkFrame& f) {
        t.addItem(new PresetSelectorItem(t.model(), t.itemData(), ""), f);
    }};
    std::unique_ptr<Model> model;
    PresetListItem* list = nullptr;
    std::vector<uint16_t> words = std::vector<uint16_t>(65536);
    std::vector<std::string> warnings;

    void SetUp() override
    {
        ModelHooks hooks;
        hooks.nowSeconds = [] { return int64_t{1714566605}; };
        hooks.postWarning = [this](const std::string& t) { warnings.push_back(t); };
        model = std::make_unique<Model>(hooks);
        BuiltInTextTable builtIns;
        builtIns.add("01 Factory.kps", "[Preset info]\r\nName=Factory\r\n[Common]\r\nPre amplifier=1\r\n");
        std::filesystem::create_directories(dir.file(".presets"));
        dir.write(".presets/Rock.kps", "[Preset info]\r\nName=Rock\r\nAuthor=Abcde\r\nDate=1700000000\r\n"
                                       "[Common]\r\nPre amplifier=55\r\nLatency (samples)=70000\r\n");
        InstanceSetup setup;
        setup.pages.overview = &overview;
        setup.pages.allSettings = &allSettings;
        setup.pages.presets = &presets;
        setup.presetsFolder = dir.file(".presets/");
        setup.builtInPresets = std::move(builtIns);
        ASSERT_TRUE(model->startInstance(std::move(setup)));
        list = dynamic_cast<PresetListItem*>(model->itemById(ID_ENUMACTION_PRESETPELRO));
        ASSERT_NE(list, nullptr);
    }

    std::vector<uint16_t> exported(ViewContext& view)
    {
        StateWords out(words.data(), words.size());
        list->exportState(view, view, out);
        return std::vector<uint16_t>(words.begin(), words.begin() + out.index());
    }

    int32_t run(ViewContext& view, const std::vector<int32_t>& cmd, int32_t count = -1)
    {
        return list->handleCommand(view, cmd.data(), count < 0 ? static_cast<int32_t>(cmd.size()) : count, view);
    }
};

} // namespace

TEST_F(PresetListTest, ListChangedMarksFollowTheSlotRule)
{
    const struct {
        int slot;
        std::vector<int> marked;
    } cases[] = {{5, {5, 6}}, {6, {5, 6}}, {1, {0, 1, 2}}, {30, {}}};
    for (const auto& c : cases) {
        for (int s = 0; s < 31; ++s)
            list->takeOptionsChanged(s);
        list->markOptionsChanged(c.slot);
        std::vector<int> marked;
        for (int s = 0; s < 31; ++s)
            if (list->listChangedInSlot(s))
                marked.push_back(s);
        EXPECT_EQ(marked, c.marked) << c.slot;
    }
    list->valueMarks().take(30);
    list->markOptionsChanged(30);
    EXPECT_EQ(list->valueMarks().get(30), 0) << "slot 30 marks no list and forces nothing";
    list->markOptionsChanged(-1);
    EXPECT_TRUE(list->listChangedInSlot(29));
    EXPECT_FALSE(list->listChangedInSlot(30));
}

// The list's own take of its mark and the extra-mark take that bindings and the change pass call
// through any item are one mark: each takes it once.
TEST_F(PresetListTest, TheListChangedMarkIsTakenOnce)
{
    SettingsItem& item = *list;
    const struct {
        bool throughItem;
        const char* what;
    } cases[] = {{false, "the list's take"}, {true, "the item's extra-mark take"}};
    for (const auto& c : cases) {
        for (int s = 0; s < 31; ++s)
            list->takeListChanged(s);
        list->markOptionsChanged(5);
        EXPECT_TRUE(c.throughItem ? item.takeOptionsChanged(5) : list->takeListChanged(5)) << c.what;
        EXPECT_FALSE(list->takeListChanged(5)) << c.what;
        EXPECT_FALSE(item.takeOptionsChanged(5)) << c.what;
        EXPECT_TRUE(list->takeListChanged(6)) << c.what << ": the partner slot keeps its own mark";
    }
}

// The list takes commands slot by slot, so a display whose permission changes is told again.
TEST_F(PresetListTest, APermissionChangeOfASlotMarksTheList)
{
    int32_t viewMasks[SlotFlags::kCount];
    int32_t activeMasks[SlotFlags::kCount];
    std::fill(std::begin(viewMasks), std::end(viewMasks), -1);
    std::fill(std::begin(activeMasks), std::end(activeMasks), -1);
    list->applySlotFlags(0, 100, 1, viewMasks, activeMasks);
    for (int s = 0; s < SlotFlags::kCount; ++s)
        list->takeControlChanged(s);
    activeMasks[5] = 0;
    list->applySlotFlags(0, 100, 1, viewMasks, activeMasks);
    EXPECT_TRUE(list->takeControlChanged(5));
    EXPECT_TRUE(list->takeControlChanged(6)) << "the slot's partner";
    EXPECT_FALSE(list->takeControlChanged(3));
    list->applySlotFlags(0, 100, 1, viewMasks, activeMasks);
    EXPECT_FALSE(list->takeControlChanged(5)) << "nothing changed";
}

TEST_F(PresetListTest, ExportSendsWhatChangedForTheSlot)
{
    ViewContext view;
    view.slot = 7;
    for (int s = 0; s < 31; ++s) {
        list->valueMarks().take(s);
        list->takeOptionsChanged(s);
    }
    EXPECT_TRUE(exported(view).empty());

    list->valueMarks().set(7, 1);
    const std::vector<uint16_t> header = exported(view);
    // Count 2, no outcomes, "Preset: " (8 characters) and the empty current text.
    EXPECT_EQ(header, (std::vector<uint16_t>{2, 0, 0, 8, 0x5072, 0x6573, 0x6574, 0x3A20, 0}));
    EXPECT_FALSE(list->listChangedInSlot(7));

    view.loadSucceeded = 1;
    view.deleteFailed = 1;
    view.force2 = 1;
    const std::vector<uint16_t> full = exported(view);
    EXPECT_EQ(full[1], 1);
    EXPECT_EQ(full[2], 4);
    EXPECT_EQ(exported(view), full) << "a force flag sends everything every time";
    // The user preset first: rank -1, not built in, its contents, latency 70000 as 4464,
    // its time in four words and the file name without the folder.
    const std::size_t r = 9;
    EXPECT_EQ(full[r], 0xFFFF);
    EXPECT_EQ(full[r + 1], 0xFFFF);
    EXPECT_EQ(full[r + 2], 0);
    EXPECT_EQ(full[r + 4], 4464);
    const uint64_t time = 1700000000;
    EXPECT_EQ(full[r + 5], time & 0xFFFF);
    EXPECT_EQ(full[r + 6], (time >> 16) & 0xFFFF);
    EXPECT_EQ(full[r + 7], 0);
    EXPECT_EQ(full[r + 8], 0);
    EXPECT_EQ((std::vector<uint16_t>(full.begin() + r + 9, full.begin() + r + 14)),
              (std::vector<uint16_t>{8, 0x526F, 0x636B, 0x2E6B, 0x7073}));
    EXPECT_EQ((std::vector<uint16_t>(full.begin() + r + 14, full.begin() + r + 18)),
              (std::vector<uint16_t>{5, 0x4162, 0x6364, 0x6500}));
}

TEST_F(PresetListTest, LoadCommandChecksTheNameAtTheIndex)
{
    ViewContext view;
    view.slot = 0;
    // List: Rock (user, newest), then the built-in Factory.
    EXPECT_EQ(run(view, command({{1, 0, 5}, textWords("Rock.kps")})), 1);
    EXPECT_EQ(view.loadSucceeded, 1);
    EXPECT_EQ(view.loadFailed, 0);
    EXPECT_EQ(view.force, 1);
    EXPECT_EQ(model->itemById(PARAM_PreAmp)->currentValue(), 55);
    EXPECT_EQ(model->itemById(ID_PRESETPELRO_ACTIVE_PROCESSING)->settingsText(0), dir.file(".presets/Rock.kps"));

    ViewContext other;
    EXPECT_EQ(run(other, command({{1, 1, 5}, textWords("Rock.kps")})), 0) << "index 1 is the built-in preset";
    EXPECT_EQ(other.loadFailed, 1);
    EXPECT_EQ(run(other, command({{1, 1, 5}, textWords("01 Factory.kps")})), 1);
    EXPECT_EQ(model->itemById(PARAM_PreAmp)->currentValue(), 1);

    ViewContext cut;
    std::vector<int32_t> longName = textWords(std::string(400, 'x'));
    EXPECT_EQ(run(cut, command({{1, 0, 5}, longName})), 0);
    EXPECT_EQ(cut.loadFailed, 1);
}

// A file in the presets folder that holds no settings is refused before the group is reset
// for it: otherwise every setting of the group would take its default. The groups the preset
// dialog picked for the load are let go all the same.
TEST_F(PresetListTest, AFileThatIsNoSettingsTextIsRefusedAndChangesNothing)
{
    // Leaves every group out, so a pending pick is seen through any group's question.
    struct NoGroups : GroupFilter {
        bool isExcluded(int32_t, bool) const override { return true; }
    } picked;
    const struct {
        const char* file;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"Empty.kps", "", "it is empty"},
        {"Binary.kps", std::string("\x8f\x02\xe1\xff\x10\x7f[\x03\n\xc3(=\x01\n", 14), "line 1 is neither a section nor a setting"},
        {"Zeros.kps", std::string(64, '\0'), "it holds NUL bytes"},
        {"Notes.kps", "Pre amplifier=5\nsome notes\n", "it has none of the sections the program reads"},
        {"Gone.kps", "", "it does not exist"},
    };
    model->itemById(PARAM_PreAmp)->setIntValue(30);
    for (const auto& c : cases) {
        const std::string path = dir.file(std::string(".presets/") + c.file);
        if (std::string(c.file) != "Gone.kps")
            dir.write(std::string(".presets/") + c.file, c.bytes);
        warnings.clear();
        model->setGroupSelection(0, &picked);
        ASSERT_TRUE(model->isLevelSelected(ID_SAVE_ALLSETTINGS, 0, false));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(model->loadPresetGroups(false, path, ID_SAVE_ALLSETTINGS, 0)) << c.file;
        EXPECT_FALSE(model->isLevelSelected(ID_SAVE_ALLSETTINGS, 0, false)) << c.file << ": the dialog's pick stays pending";
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(model->itemById(PARAM_PreAmp)->currentValue(), 30) << c.file;
        EXPECT_EQ(model->itemById(ID_PRESETPELRO_ACTIVE_PROCESSING)->settingsText(0), "") << c.file;
        EXPECT_EQ(err, "The preset file " + path + " was not loaded because " + c.reason + "; no setting was changed.\n")
            << c.file;
        EXPECT_EQ(warnings, std::vector<std::string>{}) << c.file << ": a preset file failure is not shown in the window";
    }
    // A whole preset and a built-in one still load.
    EXPECT_TRUE(model->loadPresetGroups(false, dir.file(".presets/Rock.kps"), ID_SAVE_ALLSETTINGS, 0));
    EXPECT_EQ(model->itemById(PARAM_PreAmp)->currentValue(), 55);
    EXPECT_TRUE(model->loadPresetGroups(true, "01 Factory.kps", ID_SAVE_ALLSETTINGS, 0));
    EXPECT_EQ(model->itemById(PARAM_PreAmp)->currentValue(), 1);
}

// The list takes a display's commands in the slots whose page masks show it (its slotEnabled
// flags), and in none while the GUI override file blocks it.
TEST_F(PresetListTest, CommandsAreTakenInTheSlotsThatShowTheListUnlessTheOverrideBlocksIt)
{
    int32_t masks[SlotFlags::kCount] = {};
    for (int shownSlot : {0, 6, 30})
        masks[shownSlot] = 1;
    const struct {
        int slot;
        bool shown;
        bool blocked;
        int32_t result;
    } cases[] = {{0, true, false, 1}, {6, true, false, 1}, {30, true, false, 1}, {5, false, false, 0},
                 {7, false, false, 0}, {0, true, true, 0}, {7, false, true, 0}};
    for (const auto& c : cases) {
        list->applySlotFlags(0, 100, 1, masks, masks);
        list->setOverrideEditable(!c.blocked);
        model->itemById(PARAM_PreAmp)->setIntValue(30);
        ViewContext view;
        view.slot = c.slot;
        EXPECT_EQ(list->acceptsCommands(c.slot), c.shown) << c.slot;
        EXPECT_EQ(run(view, command({{1, 0, 5}, textWords("Rock.kps")})), c.result) << c.slot << " " << c.blocked;
        EXPECT_EQ(model->itemById(PARAM_PreAmp)->currentValue(), c.result != 0 ? 55 : 30) << c.slot << " " << c.blocked;
    }
    list->setOverrideEditable(true);
}

TEST_F(PresetListTest, SaveCommandsAndOverlongFields)
{
    ViewContext view;
    EXPECT_EQ(run(view, command({{2}})), 0);
    EXPECT_EQ(view.saveFailed, 1);
    EXPECT_EQ(view.saveSucceeded, 0);

    EXPECT_EQ(run(view, command({{3}, textWords(std::string(70, 'N')), textWords("Author"), textWords("Desc")})), 1);
    EXPECT_EQ(view.saveSucceeded, 1);
    EXPECT_EQ(view.saveFailed, 0);
    PresetRecord* saved = model->catalog()->findByFileName(
        dir.file(".presets/Author_-_" + std::string(64, 'N') + "_-_2024-05-01_12-30-05.kps"));
    ASSERT_NE(saved, nullptr) << "the name is cut to 64 and the author read from the right place";
    EXPECT_EQ(saved->author(), "Author");
    EXPECT_EQ(saved->description(), "Desc");
    EXPECT_EQ(model->catalog()->workingRecord().displayText(), std::string(64, 'N') + " - Author")
        << "the new-preset record's display text follows its new name and author";

    ViewContext truncated;
    std::vector<int32_t> cmd = command({{3}, textWords("Name"), textWords("Author"), textWords("Desc")});
    EXPECT_EQ(run(truncated, cmd, static_cast<int32_t>(cmd.size()) - 2), 0) << "fields past the end run nothing";
    EXPECT_EQ(truncated.saveFailed, 1);
    EXPECT_EQ(run(truncated, command({{12345}})), 0);
    EXPECT_EQ(truncated.force, 1) << "any command forces the next export";
    ViewContext none;
    EXPECT_EQ(run(none, command({}), 0), 0);
    EXPECT_EQ(none.force, 0);
}

// The save itself says nothing; the command says once why, on standard error and not in the
// window, with the same line the save hands back.
TEST_F(PresetListTest, AFailedSaveCommandSaysWhyOnce)
{
    const std::string file = dir.file(".presets/Author_-_Blocked_-_2024-05-01_12-30-05.kps");
    std::filesystem::create_directories(file + ".bak/blocker");
    std::filesystem::create_directories(file + ".NEW/blocker");
    ViewContext view;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(view, command({{3}, textWords("Blocked"), textWords("Author"), textWords("Desc")})), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(view.saveFailed, 1);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(model->presetSaveFailure().empty());
    EXPECT_EQ(err, model->presetSaveFailure() + "\n");
    EXPECT_EQ(err.rfind("The preset \"Blocked\" could not be saved to " + file + ": ", 0), 0u) << err;
    EXPECT_EQ(warnings, std::vector<std::string>{});
}

TEST_F(PresetListTest, ChangeTextsAndDelete)
{
    ViewContext view;
    EXPECT_EQ(run(view, command({{98, 0}, textWords("Rock.kps"), textWords("Rock 2"), textWords("Me"), textWords("New")})), 1);
    IniSectionMap map;
    ASSERT_TRUE(readIniFile(false, dir.file(".presets/Rock.kps"), map, nullptr));
    EXPECT_EQ(map.value("Preset info", "Name", ""), "Rock 2");
    EXPECT_EQ(model->selectedPreset(0)->name(), "Rock 2");
    EXPECT_EQ(model->selectedPreset(0)->displayText(), "Rock 2 - Me") << "rebuilt after the name and the author";

    EXPECT_EQ(run(view, command({{99, -1}, textWords("Rock.kps")})), 0);
    EXPECT_EQ(view.deleteFailed, 1);
    EXPECT_TRUE(dir.exists(".presets/Rock.kps"));
    EXPECT_EQ(run(view, command({{99, 1}, textWords("01 Factory.kps")})), 0) << "built-in presets have no file";
    EXPECT_EQ(run(view, command({{99, 0}, textWords("Rock.kps")})), 1);
    EXPECT_EQ(view.deleteSucceeded, 1);
    EXPECT_FALSE(dir.exists(".presets/Rock.kps"));
    EXPECT_TRUE(dir.exists(".presets/Rock.kps.bak"));
    EXPECT_EQ(model->catalog()->shownCount(), 1);
}

// The preset dialog's load names its settings group by a selection: a number of the group list,
// or from 10001 up a group identifier itself; a number that names no group loads nothing.
TEST_F(PresetListTest, APresetFileLoadsIntoTheGroupItsSelectionNames)
{
    PresetRecord* rock = model->catalog()->findByFileName(dir.file(".presets/Rock.kps"));
    ASSERT_NE(rock, nullptr);
    const struct {
        int32_t selection;
        bool loads;
    } cases[] = {
        {5, true}, {ID_SAVE_ALLSETTINGS, true}, {0, false}, {25, false}, {10000, false}, {-1, false},
    };
    for (const auto& c : cases) {
        model->itemById(PARAM_PreAmp)->setIntValue(30);
        const bool loaded = model->loadPresetFile(*rock, c.selection, 0);
        if (c.loads) {
            EXPECT_TRUE(loaded) << c.selection;
        }
        EXPECT_EQ(model->itemById(PARAM_PreAmp)->currentValue(), c.loads ? 55 : 30) << c.selection;
    }
}

// The texts of a display slot's preset in use go into its file; without a preset in use, or for
// a built-in one (it has no file), nothing is written and false is answered.
TEST_F(PresetListTest, TheTextsOfASlotsPresetInUseGoIntoItsFile)
{
    EXPECT_FALSE(model->storePresetInfo(0)) << "no preset in use";
    PresetRecord* rock = model->catalog()->findByFileName(dir.file(".presets/Rock.kps"));
    ASSERT_NE(rock, nullptr);
    rock->setAuthor("Night shift");
    model->setSelectedPreset(0, rock);
    EXPECT_FALSE(model->storePresetInfo(1)) << "another slot has none";
    EXPECT_TRUE(model->storePresetInfo(0));
    IniSectionMap map;
    ASSERT_TRUE(readIniFile(false, dir.file(".presets/Rock.kps"), map, nullptr));
    EXPECT_EQ(map.value("Preset info", "Author", ""), "Night shift");

    PresetRecord* factory = model->catalog()->findByFileName("01 Factory.kps");
    ASSERT_NE(factory, nullptr);
    model->setSelectedPreset(0, factory);
    EXPECT_FALSE(model->storePresetInfo(0));
}

// The list has no value record: neither its value record export nor the export of its text
// interface writes a word.
TEST_F(PresetListTest, ExportsNoValueRecord)
{
    std::fill(words.begin(), words.end(), uint16_t {0xEEEE});
    StateWords info(words.data(), words.size());
    list->exportValue(info);
    EXPECT_EQ(info.index(), 0);
    StateWords textSide(words.data(), words.size());
    static_cast<ItemTextInterface&>(*list).exportState(textSide);
    EXPECT_EQ(textSide.index(), 0);
    EXPECT_EQ(words.front(), uint16_t {0xEEEE});
}

// The preset dialog over the program's settings tree and real preset files: what it shows for a
// new, a stored and a built-in preset; the empty name it holds back; a new preset's committed texts kept in
// its record and written only by its save; a stored preset's committed texts written at once; the include list deciding what a
// save holds; a save beside a preset of the same name; failed writes reported and leaving the
// old preset; loading the ticked groups; deleting after the question; the dialog's
// title bar and each settings group listed once.

#include "gui/controls/PresetDialog.h"
#include "gui/toolkit/ItemRow.h"
#include "gui/toolkit/ListWidget.h"
#include "gui/toolkit/PopupDialog.h"
#include "gui/toolkit/PopupMenuButton.h"
#include "gui/toolkit/SettingsGroupTree.h"
#include "params/ButtonItem.h"
#include "settings/ModalActionThread.h"
#include "tests/gui/controls/PresetFixture.h"

#include <algorithm>
#include <set>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class PresetDialogTest : public PresetFixture {
protected:
    void SetUp() override
    {
        PresetFixture::SetUp();
        rebuild(false);
    }
    // A dialog in storage of its own, built there as its owner builds it.
    void rebuild(bool compact)
    {
        dialog_.reset();
        dialog_ = std::make_unique<PresetDialog>();
        dialog_->build(layer_, host(), model_.get(), compact);
    }
    void TearDown() override
    {
        dialog_.reset();
        PresetFixture::TearDown();
    }

    // Types a text into an entry and commits it, as Enter does.
    static void type(PresetInfoEntry& entry, const std::string& text)
    {
        entry.setText(text);
        entry.apply();
    }
    void showNew() { dialog_->showForPreset(&catalog().workingRecord(), PresetDialog::kNewPresetMode); }
    SubLevelNode* includeNode(int32_t group) { return dialog_->includeList().findNode(group); }

    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void write(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    std::unique_ptr<PresetDialog> dialog_;
};

} // namespace

TEST_F(PresetDialogTest, NewPresetShowsTheIncludeListAndSaveButtonsButNoOptions)
{
    showNew();
    EXPECT_TRUE(dialog_->isShowing());
    EXPECT_FALSE(dialog_->includeBox().hideRequested());
    EXPECT_FALSE(dialog_->saveAsNewButton().hideRequested());
    EXPECT_FALSE(dialog_->saveAndExportButton().hideRequested());
    EXPECT_TRUE(dialog_->optionsSection().hideRequested()) << "load, export and delete belong to stored presets";
    EXPECT_TRUE(dialog_->timeBox().hideRequested());
    // The preselection of a new preset leaves configuration and I/O out.
    for (int32_t group : {ID_SUBLEVEL_GLOBAL, ID_SUBLEVEL_IO})
        EXPECT_EQ(dialog_->includeList().isGroupTicked(group), 0) << group;
    EXPECT_EQ(dialog_->includeList().isGroupTicked(ID_SUBLEVEL_TOP2), 1);
}

// Only an empty name is held back: it marks the entry and disables both save buttons. Any other
// name is the preset's, and its file name keeps only the safe characters of it, so a name that
// looks like a path still saves into the presets folder.
TEST_F(PresetDialogTest, OnlyAnEmptyNameMarksTheEntryAndDisablesBothSaveButtons)
{
    const std::string longName(70, 'x');
    const struct {
        std::string name;
        bool empty;
    } cases[] = {
        {"", true}, {"   ", false}, {"news/sport", false}, {"..", false}, {"a\\b", false}, {"Morning", false},
        {longName, false},
    };
    const std::filesystem::path folder = std::filesystem::path(dir_.file("presets")).lexically_normal();
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.name + "\"");
        ++clockSeconds;
        showNew();
        PresetInfoEntry& name = dialog_->entry(PresetInfoEntry::kName);
        type(name, c.name);
        EXPECT_EQ(name.style(), context_.themeStyle(c.empty ? &ColourTheme::entryStyleAlternate : &ColourTheme::entryStyle));
        EXPECT_EQ(dialog_->saveAsNewButton().enabledFlag(), !c.empty);
        EXPECT_EQ(dialog_->saveAndExportButton().enabledFlag(), !c.empty);
        if (c.empty) {
            EXPECT_FALSE(dialog_->saveAsNew());
            EXPECT_TRUE(presetFiles().empty());
            continue;
        }
        EXPECT_EQ(std::string(catalog().workingRecord().name()), c.name.substr(0, PresetRecord::kNameChars));
        const size_t before = presetFiles().size();
        ASSERT_TRUE(dialog_->saveAsNew());
        EXPECT_EQ(presetFiles().size(), before + 1);
        const std::filesystem::path file(std::string(catalog().workingRecord().fileName()));
        EXPECT_EQ(file.parent_path().lexically_normal(), folder) << file;
        EXPECT_NE(listed(c.name.substr(0, PresetRecord::kNameChars)), nullptr);
    }
}

// A commit decides the save buttons by its own text alone: only a committed empty name disables
// them, so an author or description committed while the name is still empty enables them again
// (the save itself still refuses the empty name), and a disabled dialog keeps them disabled.
TEST_F(PresetDialogTest, EachCommitEnablesTheSaveButtonsUnlessItIsAnEmptyName)
{
    showNew();
    const struct {
        PresetInfoEntry::Field field;
        const char* text;
        bool dialogEnabled, canSave;
    } steps[] = {
        {PresetInfoEntry::kName, "", true, false},          {PresetInfoEntry::kAuthor, "Studio B", true, true},
        {PresetInfoEntry::kDescription, "", true, true},    {PresetInfoEntry::kName, "", true, false},
        {PresetInfoEntry::kName, "Evening", true, true},    {PresetInfoEntry::kAuthor, "Studio C", false, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.field) + " \"" + step.text + "\"");
        dialog_->setEnabled(step.dialogEnabled);
        type(dialog_->entry(step.field), step.text);
        EXPECT_EQ(dialog_->saveAsNewButton().enabledFlag(), step.canSave);
        EXPECT_EQ(dialog_->saveAndExportButton().enabledFlag(), step.canSave);
    }
    // Enabled by an author while the name is empty, the save still refuses that name.
    dialog_->setEnabled(true);
    type(dialog_->entry(PresetInfoEntry::kName), "");
    type(dialog_->entry(PresetInfoEntry::kAuthor), "Studio B");
    ASSERT_TRUE(dialog_->saveAsNewButton().enabledFlag());
    EXPECT_FALSE(dialog_->saveAsNew());
    EXPECT_FALSE(dialog_->saveAndExport());
    EXPECT_TRUE(presetFiles().empty());
    EXPECT_TRUE(dialog_->isShowing());
}

// A fresh dialog for a new preset opens with its name entry unmarked, even with the name still
// empty: the mark answers a commit of an empty name, and the next showing clears it.
TEST_F(PresetDialogTest, ShowingClearsTheNameEntrysMark)
{
    PresetInfoEntry& name = dialog_->entry(PresetInfoEntry::kName);
    ASSERT_TRUE(std::string(catalog().workingRecord().name()).empty());
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        showNew();
        EXPECT_EQ(name.style(), context_.themeStyle(&ColourTheme::entryStyle));
        type(name, "");
        EXPECT_EQ(name.style(), context_.themeStyle(&ColourTheme::entryStyleAlternate));
        ASSERT_TRUE(dialog_->cancelButton().onClick(nullptr));
    }
}

// A save commits the three entries whether they were edited or not: an empty name that was never
// edited takes its mark, and the save refuses it.
TEST_F(PresetDialogTest, ASaveCommitsTheEntriesEditedOrNot)
{
    PresetInfoEntry& name = dialog_->entry(PresetInfoEntry::kName);
    ASSERT_TRUE(std::string(catalog().workingRecord().name()).empty());
    showNew();
    ASSERT_LT(name.caret(), 0);
    EXPECT_EQ(name.style(), context_.themeStyle(&ColourTheme::entryStyle));
    EXPECT_FALSE(dialog_->saveAsNew());
    EXPECT_EQ(name.style(), context_.themeStyle(&ColourTheme::entryStyleAlternate));
    EXPECT_TRUE(presetFiles().empty());
}

TEST_F(PresetDialogTest, NothingIsWrittenUntilSaveAndTheSaveLeavesOutUntickedGroups)
{
    showNew();
    type(dialog_->entry(PresetInfoEntry::kName), "Evening Drive");
    type(dialog_->entry(PresetInfoEntry::kAuthor), "Studio B");
    type(dialog_->entry(PresetInfoEntry::kDescription), "For the late show");
    EXPECT_TRUE(presetFiles().empty()) << "typing writes nothing";
    // A committed text is the new preset's at once; an empty name is not taken.
    const PresetRecord& working = catalog().workingRecord();
    EXPECT_EQ(std::string(working.name()), "Evening Drive");
    EXPECT_EQ(std::string(working.author()), "Studio B");
    EXPECT_EQ(std::string(working.description()), "For the late show");
    type(dialog_->entry(PresetInfoEntry::kName), "");
    EXPECT_EQ(std::string(working.name()), "Evening Drive");
    ASSERT_TRUE(dialog_->cancelButton().onClick(nullptr));
    EXPECT_TRUE(presetFiles().empty());
    EXPECT_FALSE(dialog_->isShowing());

    // Again, now with the processing group left out, and saved.
    showNew();
    type(dialog_->entry(PresetInfoEntry::kName), "Evening Drive");
    SubLevelNode* processing = includeNode(ID_SUBLEVEL_TOP2);
    ASSERT_NE(processing, nullptr);
    dialog_->includeList().toggleRowCheck(processing->row);
    ASSERT_EQ(dialog_->includeList().isGroupTicked(ID_SUBLEVEL_TOP2), 0);
    ASSERT_TRUE(dialog_->saveAsNew());
    EXPECT_FALSE(dialog_->isShowing()) << "the dialog closes for the save";
    const std::vector<std::string> files = presetFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string file = dir_.file("presets/" + files[0]);
    EXPECT_EQ(valueIn(file, "Preset info", "Name"), "Evening Drive");
    EXPECT_EQ(valueIn(file, "Preset info", "Contains Processing"), "0");
    EXPECT_EQ(valueIn(file, "Common", "Pre amplifier"), "<none>") << "a left-out group's settings stay out";
    EXPECT_EQ(valueIn(file, "Preset info", "Contains Cleanup"), "1");
    // The model no longer asks the dialog's list.
    EXPECT_FALSE(model_->isLevelSelected(ID_SUBLEVEL_TOP2, 0, false));
}

// "Save and export" exports what it saved: the export that the modal thread writes afterwards
// leaves out the groups the include list left out of the preset, and forgets the list then.
TEST_F(PresetDialogTest, SaveAndExportLeavesTheUntickedGroupsOutOfTheExportToo)
{
    // The modal thread is held still: the test runs the queued export itself.
    model_->modalActions().stop();
    showNew();
    type(dialog_->entry(PresetInfoEntry::kName), "Evening Drive");
    SubLevelNode* processing = includeNode(ID_SUBLEVEL_TOP2);
    ASSERT_NE(processing, nullptr);
    dialog_->includeList().toggleRowCheck(processing->row);
    ASSERT_TRUE(dialog_->saveAndExport());
    ASSERT_EQ(presetFiles().size(), 1u);
    ASSERT_EQ(model_->modalActions().pendingAction(), ModalActionThread::kExportCurrent);

    chooser_.savePath = dir_.file("exported.rurez");
    model_->modalActions().runPending();
    ASSERT_TRUE(std::filesystem::exists(chooser_.savePath));
    EXPECT_EQ(valueIn(chooser_.savePath, "Common", "Pre amplifier"), "<none>") << "a left-out group stays out";
    EXPECT_EQ(valueIn(chooser_.savePath, "Preset info", "Contains Processing"), "0");
    EXPECT_EQ(valueIn(chooser_.savePath, "Preset info", "Contains Cleanup"), "1");
    EXPECT_FALSE(model_->isLevelSelected(ID_SUBLEVEL_TOP2, 0, false)) << "the list is forgotten after the export";
}

// Each part of a preset names its active preset in its own read-out: a save or a load through
// the dialog sets the read-outs of the parts whose groups it holds and of the parts whose groups
// the include list does not know (this program has no transmitter or VURU groups: a save or load
// of all settings names the preset there as well).
TEST_F(PresetDialogTest, TheActivePresetReadOutsFollowThePartsThePresetHolds)
{
    const int32_t parts[] = {ID_PRESETPELRO_ACTIVE_CONFIG, ID_PRESETPELRO_ACTIVE_REPAIR,
                             ID_PRESETPELRO_ACTIVE_PROCESSING, ID_PRESETPELRO_ACTIVE_TRANSMITTER,
                             ID_PRESETPELRO_ACTIVE_VURU};
    const struct {
        const char* name;
        std::set<int32_t> ticked;  // the top groups of the include list that stay ticked
        std::set<int32_t> named;   // the read-outs that name the preset
    } cases[] = {
        {"Repair and processing", {ID_SUBLEVEL_TOP1, ID_SUBLEVEL_TOP2},
         {ID_PRESETPELRO_ACTIVE_REPAIR, ID_PRESETPELRO_ACTIVE_PROCESSING}},
        {"Processing", {ID_SUBLEVEL_TOP2}, {ID_PRESETPELRO_ACTIVE_PROCESSING}},
        {"Repair", {ID_SUBLEVEL_TOP1}, {ID_PRESETPELRO_ACTIVE_REPAIR}},
        {"Configuration", {ID_SUBLEVEL_GLOBAL}, {ID_PRESETPELRO_ACTIVE_CONFIG}},
        {"Every group", {ID_SUBLEVEL_GLOBAL, ID_SUBLEVEL_IO, ID_SUBLEVEL_TOP1, ID_SUBLEVEL_TOP2},
         {ID_PRESETPELRO_ACTIVE_CONFIG, ID_PRESETPELRO_ACTIVE_REPAIR, ID_PRESETPELRO_ACTIVE_PROCESSING}},
    };
    auto clearReadOuts = [&] {
        for (int32_t id : parts)
            catalog().setActivePreset(nullptr, id);
    };
    auto expectNamed = [&](const std::set<int32_t>& named, const std::string& file, const char* when) {
        for (int32_t id : parts)
            EXPECT_EQ(item(id)->settingsText(0), named.count(id) != 0 ? file : "") << when << ", read-out " << id;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++clockSeconds;
        clearReadOuts();
        showNew();
        type(dialog_->entry(PresetInfoEntry::kName), c.name);
        for (const auto& root : dialog_->includeList().roots())
            root->row->setCheckState(c.ticked.count(root->itemId()) != 0 ? 2 : 0);
        ASSERT_TRUE(dialog_->saveAsNew());
        PresetRecord* record = listed(c.name);
        ASSERT_NE(record, nullptr);
        std::set<int32_t> saved = c.named;
        saved.insert({ID_PRESETPELRO_ACTIVE_TRANSMITTER, ID_PRESETPELRO_ACTIVE_VURU});
        expectNamed(saved, std::string(record->fileName()), "saved");

        // The load list ticks the groups the preset holds (kept by the new-preset mode).
        clearReadOuts();
        dialog_->showForPreset(record, PresetDialog::kNewPresetMode);
        for (int32_t group : {ID_SUBLEVEL_TOP1, ID_SUBLEVEL_TOP2})
            EXPECT_EQ(dialog_->loadList().isGroupTicked(group), c.ticked.count(group) != 0 ? 1 : 0) << group;
        ASSERT_TRUE(dialog_->loadSelected());
        std::set<int32_t> loaded = saved;
        loaded.erase(ID_PRESETPELRO_ACTIVE_CONFIG);  // the new-preset mode leaves configuration out
        expectNamed(loaded, std::string(record->fileName()), "loaded");
    }
}

// A save never writes over another preset: a name that another preset already has gives a
// second preset beside it, and the old one stays as it was.
TEST_F(PresetDialogTest, SavingUnderANameAnotherPresetHasKeepsBoth)
{
    PresetRecord* old = savePreset("Evening");
    ASSERT_NE(old, nullptr);
    const std::string oldFile(old->fileName());
    const std::string oldText = read(oldFile);
    ++clockSeconds;
    showNew();
    type(dialog_->entry(PresetInfoEntry::kName), "Evening");
    ASSERT_TRUE(dialog_->saveAsNew());
    EXPECT_FALSE(dialog_->isShowing()) << "the dialog closes for the save";
    EXPECT_EQ(presetFiles().size(), 2u);
    EXPECT_EQ(read(oldFile), oldText) << "the old preset is untouched";
    int named = 0;
    catalog().forEachShown([&](const PresetRecord& r) { named += r.name() == std::string("Evening") ? 1 : 0; });
    EXPECT_EQ(named, 2);
}

TEST_F(PresetDialogTest, FailedSaveIsReportedWithTheFileAndTheOldPresetStays)
{
    PresetRecord* old = savePreset("Evening");
    ASSERT_NE(old, nullptr);
    const std::string oldFile(old->fileName());
    const std::string oldText = read(oldFile);
    showNew();
    type(dialog_->entry(PresetInfoEntry::kName), "Evening");
    // The new file's name follows from the name and the clock; a folder stands in the way of
    // its temporary file, so the write fails (also for root).
    const std::string blocked = dir_.file("presets/_-_Evening_-_2024-05-01_12-30-07.kps");
    std::filesystem::create_directories(blocked + ".NEW/blocker");
    std::filesystem::create_directories(blocked + ".bak/blocker");
    ++clockSeconds;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(dialog_->saveAsNew());
    const std::string err = testing::internal::GetCapturedStderr();
    // Said once, on standard error with the file; the window shows nothing of it.
    EXPECT_NE(err.find(blocked), std::string::npos) << err;
    EXPECT_EQ(err.find("could not be saved", err.find("could not be saved") + 1), std::string::npos) << err;
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_EQ(read(oldFile), oldText) << "the old preset is untouched";
    EXPECT_NE(listed("Evening"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(blocked)) << "no half-written preset is left";
}

TEST_F(PresetDialogTest, CommittingAStoredPresetsTextWritesItsFileAndAFailedWriteRescans)
{
    PresetRecord* other = savePreset("Morning", {}, "Anna");
    PresetRecord* record = savePreset("Evening", {}, "Anna");
    ASSERT_NE(other, nullptr);
    ASSERT_NE(record, nullptr);
    const std::string otherFile(other->fileName());
    const std::string otherText = read(otherFile);
    const std::string file(record->fileName());
    dialog_->showForPreset(record, 4);
    EXPECT_FALSE(dialog_->optionsSection().hideRequested());
    EXPECT_FALSE(dialog_->deleteButton().hideRequested());
    EXPECT_FALSE(dialog_->timeBox().hideRequested());

    // The commit of an entry writes the preset's file, and only that one: the model writes it
    // for the window's preset in use, which the commit makes the dialog's preset.
    type(dialog_->entry(PresetInfoEntry::kAuthor), "Bert");
    EXPECT_EQ(valueIn(file, "Preset info", "Author"), "Bert");
    EXPECT_EQ(model_->selectedPreset(0), record);
    EXPECT_EQ(record->author(), "Bert");
    EXPECT_EQ(read(otherFile), otherText);
    type(dialog_->entry(PresetInfoEntry::kDescription), "Late show");
    EXPECT_EQ(valueIn(file, "Preset info", "Description"), "Late show");

    // An empty name is not written.
    type(dialog_->entry(PresetInfoEntry::kName), "");
    EXPECT_EQ(valueIn(file, "Preset info", "Name"), "Evening");
    EXPECT_EQ(record->name(), "Evening");
    type(dialog_->entry(PresetInfoEntry::kName), "Evening");

    // A failed write leaves the typed text in the entry; the list is read again from the files.
    std::filesystem::create_directories(file + ".NEW/blocker");
    testing::internal::CaptureStderr();
    type(dialog_->entry(PresetInfoEntry::kAuthor), "Carla");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Failed to save preset, updated list to be sure\n"), std::string::npos) << err;
    EXPECT_EQ(dialog_->entry(PresetInfoEntry::kAuthor).value(), "Carla");
    EXPECT_EQ(valueIn(file, "Preset info", "Author"), "Bert");
    EXPECT_EQ(record->author(), "Bert") << "the record is read again from its file";
    std::filesystem::remove_all(file + ".NEW");

    // A preset whose file went away: the commit finds no file, and the rescan drops it.
    std::filesystem::remove(file);
    ASSERT_NE(listed("Evening"), nullptr) << "listed until the next rescan";
    testing::internal::CaptureStderr();
    type(dialog_->entry(PresetInfoEntry::kAuthor), "Dora");
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Failed to save preset, updated list to be sure\n"), std::string::npos) << err;
    EXPECT_EQ(listed("Evening"), nullptr) << "the list was rescanned";
    EXPECT_NE(listed("Morning"), nullptr);
    EXPECT_EQ(dialog_->entry(PresetInfoEntry::kAuthor).value(), "Dora");
    EXPECT_FALSE(std::filesystem::exists(file)) << "no file is made for it";
}

// A commit stores its text into the shown record whatever the dialog's state: a disabled dialog
// is read-only through its disabled entries, which take no typing, not through the commit.
TEST_F(PresetDialogTest, ACommitReachingTheDialogStoresItsTextInADisabledDialogToo)
{
    PresetRecord* stored = savePreset("Evening", {}, "Anna");
    ASSERT_NE(stored, nullptr);
    const std::string file(stored->fileName());
    for (PresetRecord* record : {&catalog().workingRecord(), stored}) {
        SCOPED_TRACE(record->isWorkingRecord() ? "new preset" : "stored preset");
        dialog_->showForPreset(record, PresetDialog::kNewPresetMode);
        dialog_->setEnabled(false);
        ASSERT_FALSE(dialog_->entry(PresetInfoEntry::kAuthor).isEnabled());
        type(dialog_->entry(PresetInfoEntry::kAuthor), "Bert");
        EXPECT_EQ(record->author(), "Bert");
        dialog_->setEnabled(true);
    }
    EXPECT_EQ(valueIn(file, "Preset info", "Author"), "Bert");
}

// The compact form holds the load list and the three texts only: no time of creation, include
// list, save buttons, export or delete, whatever record it shows.
TEST_F(PresetDialogTest, CompactFormHoldsOnlyTheLoadAndTheTexts)
{
    rebuild(true);
    PresetRecord* stored = savePreset("Evening");
    ASSERT_NE(stored, nullptr);
    // Whether the widget stands in the dialog and nothing on the way up hides it.
    const auto shown = [this](Widget* w) {
        for (; w != nullptr; w = w->parent()) {
            if (w->isHideRequested())
                return false;
            if (w == &dialog_->popup())
                return true;
        }
        return false;
    };
    for (PresetRecord* record : {&catalog().workingRecord(), stored}) {
        SCOPED_TRACE(record->name());
        const bool fresh = record == &catalog().workingRecord();
        dialog_->showForPreset(record, PresetDialog::kNewPresetMode);
        ASSERT_TRUE(dialog_->isShowing());
        const struct {
            const char* what;
            Widget* widget;
            bool shown;
        } parts[] = {
            {"name", &dialog_->entry(PresetInfoEntry::kName), true},
            {"author", &dialog_->entry(PresetInfoEntry::kAuthor), true},
            {"load", &dialog_->loadButton(), !fresh},
            {"save", &dialog_->saveAsNewButton(), false},
            {"save and export", &dialog_->saveAndExportButton(), false},
            {"time", &dialog_->timeBox(), false},
            {"include list", &dialog_->includeBox(), false},
            {"delete", &dialog_->deleteButton(), false},
            {"export", dialog_->exportButton(), false},
        };
        for (const auto& part : parts)
            EXPECT_EQ(shown(part.widget), part.shown) << part.what;
    }
}

TEST_F(PresetDialogTest, PartsTakeTheirLooksAndRegions)
{
    Widget* loadBox = dialog_->loadList().parent();
    Widget* confirmBox = dialog_->confirmDeleteButton().parent();
    ASSERT_NE(loadBox, nullptr);
    ASSERT_NE(confirmBox, nullptr);
    const struct {
        const char* what;
        Widget* widget;
        int style;       // -1: not looked at
        RegionId region; // count: not looked at
    } parts[] = {
        {"name caption", dialog_->descriptionBox().children().front(), 30, RegionId::count},
        {"time caption", dialog_->timeBox().children().front(), 30, RegionId::count},
        {"description box", &dialog_->descriptionBox(), 15, RegionId::dialogField},
        {"time box", &dialog_->timeBox(), 15, RegionId::dialogField},
        {"include box", &dialog_->includeBox(), 15, RegionId::dialogField},
        {"load box", loadBox, 15, RegionId::dialogBox},
        {"name entry", &dialog_->entry(PresetInfoEntry::kName), -1, RegionId::dialogEntry},
        {"time text", &dialog_->timeText(), 26, RegionId::dialogEntry},
        {"confirm button", &dialog_->confirmDeleteButton(), 25, RegionId::count},
        {"confirmation box", confirmBox, 84, RegionId::panelBox},
        {"save box", dialog_->saveAsNewButton().parent(), -1, RegionId::gapSpaced},
    };
    for (const auto& part : parts) {
        if (part.style >= 0) {
            EXPECT_EQ(part.widget->style(), context_.style(part.style)) << part.what;
        }
        if (part.region != RegionId::count) {
            EXPECT_EQ(part.widget->region(), context_.region(part.region)) << part.what;
        }
    }
    // The description grows across, not down.
    EXPECT_EQ(dialog_->entry(PresetInfoEntry::kDescription).sizePolicyX(), 4);
    EXPECT_EQ(dialog_->entry(PresetInfoEntry::kDescription).sizePolicyY(), 1);
}

// "Delete preset" is a menu button that opens its question, a menu popup on the dialog's own
// layer holding only an item row with the two answers; the cancel and delete icons and the
// caption of the answer that deletes take the theme's cancel look.
TEST_F(PresetDialogTest, DeleteButtonOpensItsQuestionAndTheDestructiveButtonsTakeTheCancelLook)
{
    auto* opener = dynamic_cast<PopupMenuButton*>(&dialog_->deleteButton());
    ASSERT_NE(opener, nullptr);
    EXPECT_EQ(opener->popup(), &dialog_->deleteConfirmation());
    ASSERT_NE(opener->caption(), nullptr);
    EXPECT_EQ(opener->caption()->text(), "Delete preset");
    ASSERT_NE(opener->icon(), nullptr);
    EXPECT_EQ(opener->icon()->codePoint(), 0xF2ED);

    const std::vector<Widget*>& content = dialog_->deleteConfirmation().contentBox().children();
    ASSERT_EQ(content.size(), 1u);
    auto* row = dynamic_cast<ItemRow*>(content[0]);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->titleArea(), nullptr);
    ASSERT_EQ(row->members().size(), 1u);
    EXPECT_EQ(row->members()[0], dialog_->confirmDeleteButton().parent());

    WidgetStyle* cancelLook = &theme_.style(1);
    ItemButton* icons[] = {&dialog_->cancelButton(), &dialog_->deleteButton(), &dialog_->confirmDeleteButton(),
                           &dialog_->confirmCancelButton()};
    for (ItemButton* button : icons) {
        ASSERT_NE(button->icon(), nullptr);
        EXPECT_EQ(button->icon()->style(), cancelLook);
    }
    ASSERT_NE(dialog_->confirmDeleteButton().caption(), nullptr);
    EXPECT_EQ(dialog_->confirmDeleteButton().caption()->style(), cancelLook);
    ASSERT_NE(dialog_->loadButton().icon(), nullptr);
    EXPECT_NE(dialog_->loadButton().icon()->style(), cancelLook);
}

TEST_F(PresetDialogTest, BuiltInPresetIsReadOnly)
{
    PresetRecord* builtIn = listed("Factory Warm");
    ASSERT_NE(builtIn, nullptr);
    ASSERT_TRUE(builtIn->isBuiltIn());
    dialog_->showForPreset(builtIn, 4);
    for (auto field : {PresetInfoEntry::kName, PresetInfoEntry::kAuthor, PresetInfoEntry::kDescription})
        EXPECT_FALSE(dialog_->entry(field).isEnabled()) << field;
    EXPECT_EQ(dialog_->entry(PresetInfoEntry::kName).value(), "Factory Warm");
    EXPECT_TRUE(dialog_->deleteButton().hideRequested());
    EXPECT_TRUE(dialog_->timeBox().hideRequested()) << "a built-in preset has no time of creation";
    EXPECT_FALSE(dialog_->optionsSection().hideRequested()) << "it can still be loaded";
    // A read-only entry can be entered (to copy from), but takes no text and commits nothing.
    PresetInfoEntry& author = dialog_->entry(PresetInfoEntry::kAuthor);
    ASSERT_TRUE(author.beginEdit(nullptr));
    EXPECT_FALSE(author.pasteFrom("Someone"));
    EXPECT_TRUE(author.onEnterKey(nullptr));
    EXPECT_EQ(author.value(), "Factory");
    EXPECT_EQ(builtIn->author(), "Factory");
}

TEST_F(PresetDialogTest, DisabledDialogIsReadOnlyAndEnablingRefillsIt)
{
    PresetRecord* record = savePreset("Evening");
    ASSERT_NE(record, nullptr);
    dialog_->showForPreset(record, 1);
    ASSERT_NE(dialog_->exportButton(), nullptr);
    ItemButton* switched[] = {&dialog_->loadButton(), dialog_->exportButton(), &dialog_->deleteButton(),
                              &dialog_->confirmDeleteButton(), &dialog_->saveAsNewButton(),
                              &dialog_->saveAndExportButton()};
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        dialog_->setEnabled(enabled);
        EXPECT_EQ(dialog_->entry(PresetInfoEntry::kName).isEnabled(), enabled);
        // The buttons are enabled and disabled (the save buttons also want a name), not dimmed.
        for (ItemButton* button : switched) {
            EXPECT_EQ(button->enabledFlag(), enabled);
            EXPECT_FALSE(button->inactive());
        }
        EXPECT_EQ(dialog_->exportButton()->hideRequested(), !enabled);
        EXPECT_EQ(dialog_->deleteButton().hideRequested(), !enabled);
    }
}

// The export button runs the export item's own action: its caption is the action's text, and a
// click first drops an uncommitted name edit, then queues the export of the shown preset.
TEST_F(PresetDialogTest, ExportButtonRunsTheExportItemsActionAfterRestoringTheName)
{
    PresetRecord* record = savePreset("Evening");
    ASSERT_NE(record, nullptr);
    dialog_->showForPreset(record, 1);
    auto* item = dynamic_cast<ButtonItem*>(model_->itemById(ID_PRESETPELRO_EXPORT_PRESET));
    ASSERT_NE(item, nullptr);
    ItemButton* button = dialog_->exportButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->action(), &item->action());
    EXPECT_EQ(button->styleCode(), 0);
    ASSERT_NE(button->caption(), nullptr);
    EXPECT_EQ(button->caption()->text(), item->action().text());
    EXPECT_FALSE(button->hideRequested());

    // The modal thread is held still, so the queued request stays to be seen.
    model_->modalActions().stop();
    dialog_->entry(PresetInfoEntry::kName).setText("half typed");
    EXPECT_TRUE(button->onClick(nullptr));
    EXPECT_EQ(dialog_->entry(PresetInfoEntry::kName).value(), "Evening");
    EXPECT_EQ(model_->modalActions().pendingAction(), ModalActionThread::kExportPreset);
}

TEST_F(PresetDialogTest, LongTextsAreKeptToTheRecordsLimitsOnAWholeCharacter)
{
    showNew();
    // 33 two-byte characters: the entry takes them, the record keeps the first 64 bytes.
    std::string name;
    for (int i = 0; i < 33; ++i)
        name += "\xC3\xA9";
    type(dialog_->entry(PresetInfoEntry::kName), name);
    std::string description;
    for (int i = 0; i < 464; ++i)
        description += "\xC3\xA9";
    type(dialog_->entry(PresetInfoEntry::kDescription), description);
    EXPECT_EQ(dialog_->entry(PresetInfoEntry::kDescription).value(), description) << "the entry takes 464 characters";
    ASSERT_TRUE(dialog_->saveAsNew());
    EXPECT_EQ(std::string(catalog().workingRecord().name()), name.substr(0, 64));
    const std::string kept(catalog().workingRecord().description());
    EXPECT_EQ(kept.size(), 384u);
    EXPECT_EQ(kept, description.substr(0, 384));
}

TEST_F(PresetDialogTest, LoadTakesOnlyTheTickedGroupsAndClosesFirst)
{
    PresetRecord* record = savePreset("Loud");
    ASSERT_NE(record, nullptr);
    const std::string file(record->fileName());
    std::string text = read(file);
    const size_t at = text.find("Pre amplifier=1\r\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 17, "Pre amplifier=2\r\n");
    write(file, text);

    // From the repair tab only the repair group is ticked: the processing value stays.
    dialog_->showForPreset(record, 3);
    ASSERT_TRUE(dialog_->loadSelected());
    EXPECT_FALSE(dialog_->isShowing());
    EXPECT_EQ(item(PARAM_PreAmp)->settingsText(0), "1");
    // From the processing tab it is loaded.
    dialog_->showForPreset(record, 4);
    EXPECT_EQ(dialog_->loadList().isGroupTicked(ID_SUBLEVEL_TOP2), 1);
    ASSERT_TRUE(dialog_->loadSelected());
    EXPECT_EQ(item(PARAM_PreAmp)->settingsText(0), "2");
    EXPECT_EQ(item(ID_PRESETPELRO_ACTIVE_PROCESSING)->settingsText(0), file);
    EXPECT_FALSE(model_->isLevelSelected(ID_SUBLEVEL_TOP2, 0, false)) << "the load list is handed back";
}

TEST_F(PresetDialogTest, DeleteAsksFirstAndMovesTheFileAside)
{
    PresetRecord* record = savePreset("Old show");
    ASSERT_NE(record, nullptr);
    const std::string file(record->fileName());
    dialog_->showForPreset(record, 1);
    // The question opens over the dialog, which stays in view beneath it.
    for (bool answer : {false, true}) {
        ASSERT_TRUE(dialog_->deleteButton().onClick(nullptr));
        EXPECT_TRUE(dialog_->isShowing());
        EXPECT_EQ(dialog_->popup().attachedPage(), &dialog_->deleteConfirmation());
        EXPECT_TRUE(std::filesystem::exists(file));
        if (answer)
            break;
        // "Cancel" closes only the question.
        ASSERT_TRUE(dialog_->confirmCancelButton().onClick(nullptr));
        EXPECT_TRUE(dialog_->isShowing());
        EXPECT_EQ(dialog_->popup().attachedPage(), nullptr);
    }
    ASSERT_TRUE(dialog_->deleteConfirmed());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::exists(file + ".bak"));
    EXPECT_EQ(listed("Old show"), nullptr);
    EXPECT_EQ(layer_.currentPage(), nullptr);
}

// A failed load or delete closes the dialog as a successful one does and is said on standard
// error only: nothing of it reaches the window (a load refused by the file check before it runs
// has that check's line with its reason first).
TEST_F(PresetDialogTest, FailedLoadOrDeleteIsSaidOnStandardErrorOnly)
{
    const struct {
        const char* what;
        bool load;
        const char* line;
    } cases[] = {
        {"load", true, "was not loaded because it does not exist; no setting was changed.\nFailed to load preset Gone\n"},
        {"delete", false, "Failed to delete preset Gone\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++clockSeconds;
        PresetRecord* record = savePreset("Gone");
        ASSERT_NE(record, nullptr);
        const std::string file(record->fileName());
        // A load finds no file; a delete cannot set the file aside, since a folder holds its
        // backup name.
        if (c.load)
            std::filesystem::remove(file);
        else
            std::filesystem::create_directories(file + ".bak/blocker");
        dialog_->showForPreset(record, 4);
        warnings.clear();
        testing::internal::CaptureStderr();
        ASSERT_TRUE(c.load ? dialog_->loadSelected() : dialog_->deleteConfirmed());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.line), std::string::npos) << err;
        EXPECT_FALSE(dialog_->isShowing());
        EXPECT_EQ(warnings, std::vector<std::string> {});
        if (!c.load) {
            EXPECT_TRUE(std::filesystem::exists(file)) << "the preset stays";
            std::filesystem::remove_all(file + ".bak");
        }
    }
}

// A listed file that holds no settings is refused with its reason on standard error, before the
// dialog's own line; the window is told nothing, so no older refusal can stand on its message
// line in place of the latest one.
TEST_F(PresetDialogTest, RefusedLoadIsSaidOnStandardErrorWithItsReason)
{
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"Empty", "", "it is empty"},
        {"Damaged", std::string("\x8f\x02\xe1\xff\x10\x7f[\x03\n\xc3(=\x01\n", 14),
         "line 1 is neither a section nor a setting"},
        {"Zeros", std::string(300, '\0'), "it holds NUL bytes"},
    };
    item(PARAM_PreAmp)->setIntValue(30);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PresetRecord* record = savePreset(c.name);
        ASSERT_NE(record, nullptr);
        const std::string file(record->fileName());
        write(file, c.bytes);
        dialog_->showForPreset(record, 4);
        warnings.clear();
        testing::internal::CaptureStderr();
        ASSERT_TRUE(dialog_->loadSelected());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "The preset file " + file + " was not loaded because "
                                                              + c.reason + "; no setting was changed.\nFailed to load preset "
                                                              + std::string(c.name) + "\n");
        EXPECT_EQ(warnings, std::vector<std::string>{});
        EXPECT_EQ(item(PARAM_PreAmp)->currentValue(), 30);
    }
}

TEST_F(PresetDialogTest, SubGroupLeftOutKeepsTheGroupsOwnSettingsInTheSaveAndTheLoad)
{
    showNew();
    type(dialog_->entry(PresetInfoEntry::kName), "No Rurez");
    SubLevelNode* rurez = includeNode(ID_SUBLEVEL_RUREZ);
    ASSERT_NE(rurez, nullptr);
    dialog_->includeList().toggleRowCheck(rurez->row);
    ASSERT_TRUE(dialog_->saveAsNew());
    PresetRecord* record = listed("No Rurez");
    ASSERT_NE(record, nullptr);
    const std::string file(record->fileName());
    EXPECT_EQ(valueIn(file, "Preset info", "Contains Rurez settings"), "0");
    EXPECT_EQ(valueIn(file, "Common", "Pre amplifier"), "1") << "the processing group's own settings are in";

    std::string text = read(file);
    const size_t at = text.find("Pre amplifier=1\r\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 17, "Pre amplifier=2\r\n");
    write(file, text);
    dialog_->showForPreset(record, 4);
    ASSERT_TRUE(dialog_->loadSelected());
    EXPECT_EQ(item(PARAM_PreAmp)->settingsText(0), "2");
}

TEST_F(PresetDialogTest, GroupTicksFollowTheTabsModeAndWhatThePresetHolds)
{
    // One preset with everything, one saved without the processing group.
    PresetRecord* full = savePreset("Everything", {}, "");
    PresetRecord* noProcessing = savePreset("No processing", {ID_SUBLEVEL_TOP2});
    ASSERT_NE(full, nullptr);
    ASSERT_NE(noProcessing, nullptr);
    // The top groups the tabs and the preselection name, as far as the program has them.
    std::vector<int32_t> tops;
    for (const auto& root : model_->subLevelTree())
        for (int32_t id : {ID_SUBLEVEL_GLOBAL, ID_SUBLEVEL_IO, ID_SUBLEVEL_VURU, ID_SUBLEVEL_TOP1, ID_SUBLEVEL_TOP2,
                           ID_SUBLEVEL_SIGNAL})
            if (root->itemId() == id)
                tops.push_back(id);
    ASSERT_NE(std::find(tops.begin(), tops.end(), ID_SUBLEVEL_TOP2), tops.end());
    ASSERT_NE(std::find(tops.begin(), tops.end(), ID_SUBLEVEL_GLOBAL), tops.end());

    // The groups each mode keeps ticked (the tabs' modes, then a new preset's).
    const struct {
        int16_t mode;
        std::set<int32_t> kept;  // empty: every group but configuration, I/O and VURU
    } modes[] = {
        {2, {ID_SUBLEVEL_VURU}},
        {3, {ID_SUBLEVEL_TOP1}},
        {4, {ID_SUBLEVEL_TOP2}},
        {5, {ID_SUBLEVEL_SIGNAL}},
        {PresetDialog::kNewPresetMode, {}},
    };
    for (const auto& m : modes) {
        const auto keeps = [&](int32_t id) {
            return m.kept.empty() ? id != ID_SUBLEVEL_GLOBAL && id != ID_SUBLEVEL_IO && id != ID_SUBLEVEL_VURU
                                  : m.kept.count(id) != 0;
        };
        // A stored preset: its load list ticks what it holds and the mode keeps.
        for (PresetRecord* record : {full, noProcessing}) {
            dialog_->showForPreset(record, m.mode);
            for (int32_t id : tops) {
                const bool held = record == full || id != ID_SUBLEVEL_TOP2;
                EXPECT_EQ(dialog_->loadList().isGroupTicked(id), keeps(id) && held ? 1 : 0)
                    << "mode " << m.mode << ", " << record->name() << ", group " << id;
            }
        }
        // The current settings hold every group: the include list ticks what the mode keeps.
        dialog_->showForPreset(&catalog().workingRecord(), m.mode);
        for (int32_t id : tops)
            EXPECT_EQ(dialog_->includeList().isGroupTicked(id), keeps(id) ? 1 : 0) << "mode " << m.mode << ", group " << id;
    }
}

// The dialog is made of sections as a page is: an untitled row whose section is the preset
// information (name and author in its list row, then the other boxes), and the options row,
// titled by its item, with the load section and (full form) the manage section. The compact form
// puts the options row first and keeps only the load section and the texts. The delete question
// holds its buttons in a section row too.
TEST_F(PresetDialogTest, SectionsAreItemRowsInTheOrderOfEachForm)
{
    const auto within = [](Widget* w, Widget* outer) {
        for (; w != nullptr; w = w->parent())
            if (w == outer)
                return true;
        return false;
    };
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "full");
        rebuild(compact);
        const std::vector<Widget*>& rows = dialog_->popup().contentBox().children();
        ASSERT_EQ(rows.size(), 2u);
        auto* info = dynamic_cast<ItemRow*>(rows[compact ? 1 : 0]);
        auto* options = dynamic_cast<ItemRow*>(rows[compact ? 0 : 1]);
        ASSERT_NE(info, nullptr);
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options, &dialog_->optionsSection());

        // The information row: no title of its own, one section for the information item.
        EXPECT_EQ(info->titleArea(), nullptr);
        ASSERT_EQ(info->members().size(), 1u);
        ListWidget& section = dialog_->infoSection();
        EXPECT_EQ(info->members()[0], &section);
        EXPECT_EQ(section.item(), model_->itemById(ID_OPEN_PRESETPELRO_INFO));
        ASSERT_EQ(section.rowCount(), 1u);
        EXPECT_TRUE(within(&dialog_->entry(PresetInfoEntry::kName), section.rowAt(0)));
        EXPECT_TRUE(within(&dialog_->entry(PresetInfoEntry::kAuthor), section.rowAt(0)));
        EXPECT_TRUE(within(&dialog_->descriptionBox(), &section));
        for (Widget* w : {&dialog_->timeBox(), &dialog_->includeBox(), static_cast<Widget*>(&dialog_->saveAsNewButton())})
            EXPECT_EQ(within(w, &section), !compact);

        // The options row: titled by its item; load, then manage with export and delete.
        ASSERT_NE(options->titleArea(), nullptr);
        EXPECT_EQ(options->titleArea()->caption().text(), "Preset options");
        const std::vector<Widget*> sections = options->members();
        ASSERT_EQ(sections.size(), compact ? 1u : 2u);
        auto* load = dynamic_cast<ListWidget*>(sections[0]);
        ASSERT_NE(load, nullptr);
        EXPECT_EQ(load->item(), model_->itemById(ID_OPEN_PRESETPELRO_LOAD));
        ASSERT_EQ(load->rowCount(), 1u);
        EXPECT_TRUE(within(&dialog_->loadList(), load->rowAt(0)));
        EXPECT_TRUE(within(&dialog_->loadButton(), load->rowAt(0)));
        if (!compact) {
            auto* manage = dynamic_cast<ListWidget*>(sections[1]);
            ASSERT_NE(manage, nullptr);
            EXPECT_EQ(manage->item(), model_->itemById(ID_OPEN_PRESETPELRO_MANAGE));
            ASSERT_EQ(manage->rowCount(), 1u);
            EXPECT_TRUE(within(dialog_->exportButton(), manage->rowAt(0)));
            EXPECT_TRUE(within(&dialog_->deleteButton(), manage->rowAt(0)));
        }
        EXPECT_EQ(within(&dialog_->deleteButton(), &dialog_->popup()), !compact);

        // The delete question: its buttons in a section row without item.
        ItemRow* question = nullptr;
        for (Widget* w = &dialog_->confirmDeleteButton(); w != nullptr && question == nullptr; w = w->parent())
            question = dynamic_cast<ItemRow*>(w);
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->titleArea(), nullptr);
        EXPECT_TRUE(within(question, &dialog_->deleteConfirmation()));
    }
}

// The popup is titled "Preset"; its title bar is that of the preset information item.
TEST_F(PresetDialogTest, TitleBarIsThePresetInformationsAndTheListsShowEachGroupOnce)
{
    showNew();
    EXPECT_EQ(dialog_->popup().title(), "Preset");
    ASSERT_NE(dialog_->popup().titleBar(), nullptr);
    EXPECT_EQ(dialog_->popup().titleBar()->caption().text(), "Preset information");

    // Each group has its row once: the presets page's two "BUTTONS" groups have one each, and
    // each mark decides for its own group.
    for (SettingsGroupTree* list : {&dialog_->includeList(), &dialog_->loadList()}) {
        std::vector<const SubLevelNode*> open;
        std::set<TreeNode*> rows;
        size_t nodes = 0;
        for (const auto& root : list->roots())
            open.push_back(root.get());
        while (!open.empty()) {
            const SubLevelNode* node = open.back();
            open.pop_back();
            ++nodes;
            rows.insert(node->row);
            for (const auto& child : node->children)
                open.push_back(child.get());
        }
        EXPECT_EQ(rows.size(), nodes);
        EXPECT_EQ(list->allRows().size(), nodes);
    }
    SubLevelNode* buttons = includeNode(ID_SUBLEVEL_BUTTONS);
    SubLevelNode* webButtons = includeNode(ID_SUBLEVEL_BUTTONS_WEBINTERFACE);
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(webButtons, nullptr);
    EXPECT_NE(buttons->row, webButtons->row);
    EXPECT_FALSE(dialog_->includeList().isExcluded(ID_SUBLEVEL_BUTTONS_WEBINTERFACE, false));
    dialog_->includeList().toggleRowCheck(buttons->row);
    EXPECT_TRUE(dialog_->includeList().isExcluded(ID_SUBLEVEL_BUTTONS, false));
    EXPECT_FALSE(dialog_->includeList().isExcluded(ID_SUBLEVEL_BUTTONS_WEBINTERFACE, false));
}

// The model keeps the dialog from its building on, so that a preset can be shown in it from
// there, and forgets it when the dialog goes; a dialog that is not the kept one leaves the
// model's alone. A dialog not built yet is nobody's, and goes without a trace; built, it takes
// the parts' context from its layer.
TEST_F(PresetDialogTest, TheModelKeepsTheDialogWhileItLives)
{
    EXPECT_EQ(model_->presetDialog(), dialog_.get());
    std::make_unique<PresetDialog>().reset();
    auto later = std::make_unique<PresetDialog>();
    EXPECT_EQ(model_->presetDialog(), dialog_.get());
    later->build(layer_, host(), model_.get(), true);
    EXPECT_EQ(model_->presetDialog(), later.get());
    EXPECT_EQ(later->context().regions, layer_.creationContext().regions);
    EXPECT_EQ(later->context().theme, layer_.creationContext().theme);
    EXPECT_EQ(later->popup().title(), "Preset");
    auto other = std::make_unique<PresetDialog>();
    other->build(layer_, host(), model_.get(), true);
    EXPECT_EQ(model_->presetDialog(), other.get());
    dialog_.reset();
    later.reset();
    EXPECT_EQ(model_->presetDialog(), other.get());
    other.reset();
    EXPECT_EQ(model_->presetDialog(), nullptr);
}

// A committed text reaches the record through the text slot of the preset information item, as
// every text entry hands its text to its item.
TEST_F(PresetDialogTest, ACommittedTextGoesThroughThePresetInformationItemsTextSlot)
{
    SettingsItem* info = model_->itemById(ID_OPEN_PRESETPELRO_INFO);
    ASSERT_NE(info, nullptr);
    showNew();
    for (const auto field : {PresetInfoEntry::kName, PresetInfoEntry::kAuthor, PresetInfoEntry::kDescription}) {
        const std::string text = "Text " + std::to_string(static_cast<int>(field)) + " \xC3\xA9";
        type(dialog_->entry(field), text);
        EXPECT_EQ(std::string(info->textSlot(0)), text) << field;
    }
    EXPECT_EQ(std::string(catalog().workingRecord().name()), "Text 0 \xC3\xA9");
    EXPECT_EQ(std::string(catalog().workingRecord().author()), "Text 1 \xC3\xA9");
    EXPECT_EQ(std::string(catalog().workingRecord().description()), "Text 2 \xC3\xA9");
}

// A stored preset's options (load, export, delete) are available by the rule by which an item
// binding enables its widget, whatever the options item's visibility on a page.
TEST_F(PresetDialogTest, AStoredPresetsOptionsFollowTheirItemsEnablingRule)
{
    PresetRecord* record = savePreset("Evening", {}, "Anna");
    ASSERT_NE(record, nullptr);
    SettingsItem* options = model_->itemById(ID_OPEN_PRESETPELRO_OPTIONS);
    ASSERT_NE(options, nullptr);
    const struct {
        const char* name;
        bool visible, enabled;
    } cases[] = {
        {"shown and enabled", true, true},
        {"not shown on a page, enabled", false, true},
        {"shown, disabled", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        options->setVisible(c.visible);
        options->setEnabled(c.enabled);
        dialog_->showForPreset(record, 4);
        EXPECT_EQ(dialog_->optionsSection().hideRequested(), !options->isHighlightedInSlot(0));
        EXPECT_EQ(dialog_->optionsSection().hideRequested(), !c.enabled);
    }
    options->setVisible(true);
    options->setEnabled(true);
}

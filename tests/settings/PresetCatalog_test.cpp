#include "params/ParamIds.h"
#include "settings/IniFile.h"
#include "settings/PresetCatalog.h"
#include "settings/PresetFiles.h"
#include "settings/ValueEscaping.h"
#include "platform/OperatorLines.h"
#include "tests/settings/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace {

// Records what the catalogue asks of the model and keeps the texts of its items.
class FakeCatalogHost : public PresetCatalogHost {
public:
    bool started = false;
    std::map<int32_t, std::string> texts;
    int dirtyMarks = 0;
    int listMarks = 0;
    // Runs at every dirty mark of the presets-list item (what the model would then show).
    std::function<void()> onDirtyMark;

    bool catalogStarted() const override { return started; }
    std::string presetItemText(int32_t id) override { return texts[id]; }
    void applyPresetItemText(int32_t id, const std::string& text) override { texts[id] = text; }
    void markPresetListDirty() override
    {
        ++dirtyMarks;
        if (onDirtyMark)
            onDirtyMark();
    }
    void markPresetListChanged() override { ++listMarks; }
    void computePresetContent(PresetRecord&, const IniSectionMap&) override {}
};

// A host that can hold one thread inside its first preset file read (reading a file asks for the
// settings groups) until the test lets it go.
class HeldReadHost : public FakeCatalogHost {
public:
    // The calling thread's next file read waits there.
    void holdThisThread()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        heldThread_ = std::this_thread::get_id();
    }
    void waitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    void letGo()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        letGo_ = true;
        changed_.notify_all();
    }
    void computePresetContent(PresetRecord&, const IniSectionMap&) override
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (std::this_thread::get_id() == heldThread_ && !held_) {
            held_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return letGo_; });
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread::id heldThread_;
    bool held_ = false;
    bool letGo_ = false;
};

std::string presetText(const std::string& name, long long date, const std::string& extra = "")
{
    return "[Preset info]\r\nName=" + name + "\r\nDate=" + std::to_string(date) + "\r\n" + extra;
}

std::vector<std::string> shownNames(PresetCatalog& catalog)
{
    std::vector<std::string> names;
    catalog.forEachShown([&](const PresetRecord& r) { names.push_back(std::string(r.name())); });
    return names;
}

} // namespace

TEST(PresetHeader, NameFromPath)
{
    const struct {
        const char* path;
        bool builtIn;
        const char* name;
    } cases[] = {
        {"", false, "New preset"},
        {"/presets/My.rock.kps", false, "My.rock"},
        {"/dir.with.dot/plain", false, "plain"},
        {"C:\\presets\\Jazz.kps", false, "Jazz"},
        {"/mixed\\sep/x.kps", false, "x"},
        {"01 Rock.kps", true, "01 Rock"},
        {"a/b.kps", true, "a/b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(presetNameFromPath(c.path, c.builtIn), c.name) << c.path;
}

TEST(PresetHeader, MetadataDefaultsAndImportedName)
{
    IniSectionMap none;
    PresetRecord r;
    readPresetMetadata("/p/Evening.kps", none, r, false, nullptr);
    EXPECT_EQ(r.name(), "Evening");
    EXPECT_EQ(r.author(), "Unknown author");
    EXPECT_EQ(r.creationTime(), 0);
    EXPECT_EQ(r.softwareVersion(), "0");
    EXPECT_EQ(r.softwareName(), "N/A");
    EXPECT_EQ(r.softwareClass(), "N/A");
    EXPECT_EQ(r.latencySamples(), 0);

    IniSectionMap map;
    parseIniText("[Preset info]\nName=Imported from Quello Tone\nDescription=two\\nlines\n"
                 "Date=1714566605\n[Common]\nLatency (samples)=4096\n", map);
    readPresetMetadata("/p/Morning.kps", map, r, false, nullptr);
    EXPECT_EQ(r.name(), "Morning");
    EXPECT_EQ(r.description(), "two\nlines");
    EXPECT_EQ(r.creationTime(), 1714566605);
    EXPECT_EQ(r.latencySamples(), 4096);

    // An empty name is no name for a file (settings exported before any preset was loaded, and
    // imported so): its preset lists under the file's name. The settings in use, which have no
    // file of their own, keep theirs.
    IniSectionMap unnamed;
    parseIniText("[Preset info]\nAuthor=\nDate=0\nName=\n", unnamed);
    readPresetMetadata("/p/_-__-_1970-01-01_00-00-00.kps", unnamed, r, false, nullptr);
    EXPECT_EQ(r.name(), "_-__-_1970-01-01_00-00-00");
    readPresetMetadata("", unnamed, r, false, nullptr);
    EXPECT_EQ(r.name(), "");
}

// Of the record's texts only the description is escaped; name, author and format are stored as
// they are, so a backslash in them reads back as a backslash. None of them can leave its line.
TEST(PresetHeader, OnlyTheDescriptionIsEscapedAndNoTextLeavesItsLine)
{
    PresetRecord r;
    r.setName("AC\\DC\n[Injected]\nkey=1");
    r.setAuthor("Back\\slash\r");
    r.setDescription("multi\nline \\ end");
    r.setFormat("fmt\\n\n[x]");
    r.setCreationTime(42);
    IniSectionMap map;
    putPresetHeader(map, r, true, false, true);
    std::string text;
    writeIniSection(map, text);
    EXPECT_EQ(text,
              "[Preset info]\nAuthor=Back\\slash \nContains Cleanup=1\nContains Configuration=1\n"
              "Contains FM=0\nContains Processing=0\nDate=42\nDescription=multi\\nline \\\\ end\n"
              "Format=fmt\\n [x]\nName=AC\\DC [Injected] key=1\nSoftware class=Zorvik\n"
              "Software name=Zorvik Rurez\nSoftware version=10.10\n");
    IniSectionMap back;
    parseIniText(text, back);
    EXPECT_FALSE(back.hasSection("Injected"));
    EXPECT_FALSE(back.hasSection("x"));
    PresetRecord read;
    readPresetMetadata("x.kps", back, read, false, nullptr);
    EXPECT_EQ(read.name(), "AC\\DC [Injected] key=1");
    EXPECT_EQ(read.author(), "Back\\slash ");
    EXPECT_EQ(read.description(), r.description());
    EXPECT_EQ(read.format(), "fmt\\n [x]");
}

// A file's header texts as the preset list shows them: a backslash pair in the name, author or
// format is two backslashes and "\n" is a backslash and an n; in the description both are escapes.
TEST(PresetHeader, HeaderTextsReadAsStoredButTheDescriptionIsUnescaped)
{
    IniSectionMap map;
    parseIniText("[Preset info]\nName=Live\\new mix\nAuthor=A\\\\B\nFormat=f\\n\n"
                 "Description=Live\\new \\\\ mix\n",
                 map);
    PresetRecord r;
    readPresetMetadata("/p/x.kps", map, r, false, nullptr);
    EXPECT_EQ(r.name(), "Live\\new mix");
    EXPECT_EQ(r.author(), "A\\\\B");
    EXPECT_EQ(r.format(), "f\\n");
    EXPECT_EQ(r.description(), "Live\new \\ mix");
}

class PresetCatalogTest : public ::testing::Test {
protected:
    ScratchFolder dir;
    FakeCatalogHost host;
    std::unique_ptr<PresetCatalog> catalog;

    void SetUp() override { makeCatalog({}); }

    void makeCatalog(std::vector<std::pair<std::string, std::string>> builtIns)
    {
        BuiltInTextTable table;
        for (auto& [name, text] : builtIns)
            table.add(name, text);
        catalog = std::make_unique<PresetCatalog>(&host, dir.path() + "/", std::move(table));
        catalog->addBuiltInRecords();
    }
};

TEST_F(PresetCatalogTest, EmptyFolderListsTheBuiltInPresetsInTableOrder)
{
    makeCatalog({{"02 Zed.kps", presetText("Zed", 0)}, {"01 Alpha.kps", presetText("Alpha", 0)}});
    EXPECT_EQ(catalog->rescan(), nullptr);
    EXPECT_EQ(shownNames(*catalog), (std::vector<std::string>{"Zed", "Alpha"}));
    EXPECT_EQ(catalog->shownCount(), 2);
    EXPECT_EQ(catalog->rescan("01 Alpha.kps")->name(), "Alpha");
}

TEST_F(PresetCatalogTest, ShownOrderNewestFirstThenUndatedThenBuiltIn)
{
    makeCatalog({{"00 Factory.kps", presetText("Factory", 0)}});
    dir.write("a.kps", presetText("Old", 100));
    dir.write("b.kps", presetText("New", 300));
    dir.write("c.kps", presetText("Undated", 0));
    dir.write("d.kps", presetText("Same as b", 300));
    dir.write("e.kps.bak", presetText("Deleted", 500));
    dir.write("f.KPS", presetText("Capitals", 500));
    std::filesystem::create_directory(dir.file("folder.kps"));
    catalog->rescan();
    EXPECT_EQ(shownNames(*catalog),
              (std::vector<std::string>{"New", "Same as b", "Old", "Undated", "Factory"}));
    int position = 0;
    catalog->forEachShown([&](const PresetRecord& r) { EXPECT_EQ(r.listPosition(), position++); });
}

TEST_F(PresetCatalogTest, UnreadableFileIsListedWithEmptyTexts)
{
    dir.write("ok.kps", presetText("Ok", 5));
    std::filesystem::create_symlink(dir.file("nowhere"), dir.file("dangling.kps"));
    catalog->rescan();
    EXPECT_EQ(shownNames(*catalog), (std::vector<std::string>{"Ok", ""}));
}

// A preset file that cannot be read stays in the list: a new one with empty texts and no time,
// so after every dated preset and before the built-in ones; one listed before keeps what it had.
TEST_F(PresetCatalogTest, UnreadableFilesStayListedNewOnesBeforeTheBuiltInOnes)
{
    makeCatalog({{"01 Factory.kps", presetText("Factory", 0)}});
    dir.write("fine.kps", presetText("Was fine", 30));
    catalog->rescan();
    std::filesystem::remove(dir.file("fine.kps"));
    std::filesystem::create_symlink(dir.file("nowhere"), dir.file("fine.kps"));
    std::filesystem::create_symlink(dir.file("nowhere"), dir.file("broken.kps"));
    dir.write("ok.kps", presetText("Ok", 20));
    dir.write("undated.kps", "[Preset info]\r\nName=Undated\r\n");
    catalog->rescan();
    EXPECT_EQ(shownNames(*catalog), (std::vector<std::string>{"Was fine", "Ok", "", "Undated", "Factory"}));
    const PresetRecord* broken = catalog->findByFileName(dir.file("broken.kps"));
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->creationTime(), 0);
    EXPECT_TRUE(broken->author().empty());
    EXPECT_TRUE(broken->description().empty());
    const PresetRecord* fine = catalog->findByFileName(dir.file("fine.kps"));
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->creationTime(), 30);
}

// A pipe or a device under a preset's name is no preset: it is not listed (a preset without
// groups would fill the window with a line per group) and is named once, however often the
// folder is read again.
TEST_F(PresetCatalogTest, PipeOrDeviceUnderAPresetsNameIsNamedOnceAndNotListed)
{
    dir.write("ok.kps", presetText("Ok", 5));
    ASSERT_EQ(::mkfifo(dir.file("pipe.kps").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.file("zero.kps"));
    testing::internal::CaptureStderr();
    catalog->rescan();
    catalog->rescan();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shownNames(*catalog), (std::vector<std::string>{"Ok"}));
    // The folder's own order: each once, in any order.
    for (const std::string& told :
         {"The preset file " + dir.file("pipe.kps") + " is a named pipe (FIFO), not a file; it is not listed.\n",
          "The preset file " + dir.file("zero.kps") + " is a device, not a file; it is not listed.\n"}) {
        const std::size_t at = err.find(told);
        EXPECT_NE(at, std::string::npos) << err;
        EXPECT_EQ(err.find(told, at + 1), std::string::npos) << err;
    }
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    std::string line;
    while (OperatorLines::process().take(line)) {
    }
}

TEST_F(PresetCatalogTest, DisappearingFileKeepsItsRecordAndLosesItsRank)
{
    dir.write("p.kps", presetText("P", 10));
    PresetRecord* first = catalog->rescan(dir.file("p.kps"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->recentRank(), -1);
    catalog->markMostRecent(first);
    EXPECT_EQ(first->recentRank(), 1);

    std::filesystem::rename(dir.file("p.kps"), dir.file("p.kps.bak"));
    EXPECT_EQ(catalog->rescan(dir.file("p.kps")), nullptr);
    EXPECT_TRUE(first->isMissing());
    EXPECT_EQ(catalog->shownCount(), 0);

    std::filesystem::rename(dir.file("p.kps.bak"), dir.file("p.kps"));
    EXPECT_EQ(catalog->rescan(dir.file("p.kps")), first);
    EXPECT_EQ(first->recentRank(), -1);
    EXPECT_FALSE(first->isMissing());
    EXPECT_EQ(catalog->allRecordCount(), 1);
}

TEST_F(PresetCatalogTest, RescanTouchesItemsOnlyOnceStartedAndMarksByKindOfChange)
{
    dir.write("p.kps", presetText("P", 10, "Description=one\r\n"));
    catalog->rescan();
    EXPECT_EQ(host.dirtyMarks + host.listMarks, 0);
    EXPECT_TRUE(host.texts.empty());

    host.started = true;
    catalog->rescan();
    EXPECT_EQ(host.dirtyMarks, 0) << "nothing changed";

    dir.write("p.kps", presetText("P", 10, "Description=two\r\n"));
    catalog->rescan();
    EXPECT_EQ(host.dirtyMarks, 1);
    EXPECT_EQ(host.listMarks, 0) << "a description change is not a list change";

    dir.write("q.kps", presetText("Q", 20));
    catalog->rescan();
    EXPECT_EQ(host.dirtyMarks, 2);
    EXPECT_EQ(host.listMarks, 1);
}

TEST_F(PresetCatalogTest, ActivePresetItemsFollowTheList)
{
    dir.write("p.kps", presetText("P", 10));
    host.started = true;
    host.texts[ID_PRESETPELRO_ACTIVE_CONFIG] = dir.file("p.kps");
    host.texts[ID_PRESETPELRO_ACTIVE_PROCESSING] = dir.file("gone.kps");
    host.texts[ID_PRESETPELRO_ACTIVE_VURU] = dir.file("gone.kps");
    catalog->rescan();
    EXPECT_EQ(host.texts[ID_PRESETPELRO_ACTIVE_CONFIG], dir.file("p.kps"));
    EXPECT_EQ(host.texts[ID_PRESETPELRO_ACTIVE_PROCESSING], "");
    EXPECT_EQ(host.texts[ID_ENUMACTION_PRESETPELRO], "");
    EXPECT_EQ(host.texts[ID_PRESETPELRO_ACTIVE_VURU], dir.file("gone.kps")) << "VURU is not refreshed";

    // Refreshed after a configuration's recent rows, the four parts are shown again; VURU keeps
    // its text.
    host.texts[ID_PRESETPELRO_ACTIVE_REPAIR] = dir.file("p.kps");
    catalog->refreshActivePresetItems();
    EXPECT_EQ(host.texts[ID_PRESETPELRO_ACTIVE_VURU], dir.file("gone.kps")) << "VURU is not refreshed";
    EXPECT_EQ(host.texts[ID_PRESETPELRO_ACTIVE_REPAIR], dir.file("p.kps"));
    EXPECT_EQ(host.texts[ID_PRESETPELRO_ACTIVE_CONFIG], dir.file("p.kps"));

    catalog->setActivePreset(catalog->findByFileName(dir.file("p.kps")), ID_PRESETPELRO_ACTIVE_PROCESSING);
    EXPECT_EQ(host.texts[ID_PRESETPELRO_ACTIVE_PROCESSING], dir.file("p.kps"));
    EXPECT_EQ(host.texts[ID_ENUMACTION_PRESETPELRO], "P");
}

// A list another thread holds past the wait leaves the active presets as they are: an emptied
// name would be saved with the configuration.
TEST_F(PresetCatalogTest, ABusyListLeavesTheActivePresetsAsTheyAre)
{
    dir.write("p.kps", presetText("P", 10));
    catalog->rescan();
    host.texts[ID_PRESETPELRO_ACTIVE_CONFIG] = dir.file("p.kps");
    host.texts[ID_PRESETPELRO_ACTIVE_PROCESSING] = dir.file("p.kps");
    host.texts[ID_ENUMACTION_PRESETPELRO] = "P";
    std::promise<void> holding;
    std::promise<void> done;
    std::thread holder([&] {
        catalog->lock();
        holding.set_value();
        done.get_future().wait();
        catalog->unlock();
    });
    holding.get_future().wait();
    testing::internal::CaptureStderr();
    catalog->refreshActivePresetItems();
    const std::string err = testing::internal::GetCapturedStderr();
    done.set_value();
    holder.join();
    EXPECT_EQ(err, "Preset list is busy; the active presets were not refreshed\n");
    EXPECT_EQ(host.texts[ID_PRESETPELRO_ACTIVE_CONFIG], dir.file("p.kps"));
    EXPECT_EQ(host.texts[ID_PRESETPELRO_ACTIVE_PROCESSING], dir.file("p.kps"));
    EXPECT_EQ(host.texts[ID_ENUMACTION_PRESETPELRO], "P");
}

// Part by part the refresh reads the item's text, looks its preset up and gives it to the item,
// holding the list mutex only for the look-up: another thread can take the list while an item's
// text is read or given.
TEST_F(PresetCatalogTest, TheActivePresetRefreshHoldsTheListOnlyForEachLookUp)
{
    struct ProbingHost : FakeCatalogHost {
        PresetCatalog* catalog = nullptr;
        std::vector<std::string> events;
        bool listFree()
        {
            bool free = false;
            std::thread other([&] {
                free = catalog->lock(std::chrono::milliseconds(0));
                if (free)
                    catalog->unlock();
            });
            other.join();
            return free;
        }
        std::string presetItemText(int32_t id) override
        {
            events.push_back("read " + std::to_string(id) + (listFree() ? "" : " under the list"));
            return texts[id];
        }
        void applyPresetItemText(int32_t id, const std::string& text) override
        {
            events.push_back("give " + std::to_string(id) + (listFree() ? "" : " under the list"));
            texts[id] = text;
        }
    } probing;
    dir.write("p.kps", presetText("P", 10));
    catalog = std::make_unique<PresetCatalog>(&probing, dir.path() + "/", BuiltInTextTable());
    probing.catalog = catalog.get();
    catalog->rescan();
    probing.texts[ID_PRESETPELRO_ACTIVE_PROCESSING] = dir.file("p.kps");
    catalog->refreshActivePresetItems();
    const auto id = [](int32_t v) { return std::to_string(v); };
    EXPECT_EQ(probing.events,
              (std::vector<std::string>{
                  "read " + id(ID_PRESETPELRO_ACTIVE_CONFIG), "give " + id(ID_PRESETPELRO_ACTIVE_CONFIG),
                  "read " + id(ID_PRESETPELRO_ACTIVE_REPAIR), "give " + id(ID_PRESETPELRO_ACTIVE_REPAIR),
                  "read " + id(ID_PRESETPELRO_ACTIVE_PROCESSING), "give " + id(ID_PRESETPELRO_ACTIVE_PROCESSING),
                  "give " + id(ID_ENUMACTION_PRESETPELRO), "read " + id(ID_PRESETPELRO_ACTIVE_TRANSMITTER),
                  "give " + id(ID_PRESETPELRO_ACTIVE_TRANSMITTER)}));
    EXPECT_EQ(probing.texts[ID_PRESETPELRO_ACTIVE_PROCESSING], dir.file("p.kps"));
    EXPECT_EQ(probing.texts[ID_ENUMACTION_PRESETPELRO], "P");
}

// A path longer than the record keeps is cut and its preset listed with empty texts (nothing
// lies under the cut name), unless the cut name is taken: by another entry of the folder, whose
// file the record would then read, rewrite or delete, or by the cut name of another long one.
TEST_F(PresetCatalogTest, AnOverlongPathIsCutUnlessItsCutNameIsTaken)
{
    const std::string folder = dir.path() + "/" + std::string(200, 'f') + "/";
    std::filesystem::create_directory(folder);
    catalog = std::make_unique<PresetCatalog>(&host, folder, BuiltInTextTable());
    const std::size_t keep = 383 - folder.size();
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(folder + name, std::ios::binary) << text;
    };
    const std::string unclaimed(keep + 20, 'a');
    const std::string taken(keep, 'b');
    const std::string sharedStart(keep, 'c');
    write("dated.kps", presetText("Dated", 50));
    write(unclaimed + ".kps", presetText("Long", 90));
    write(taken, presetText("Other file", 70));
    write(taken + "b.kps", presetText("Long over another", 80));
    write(sharedStart + "1.kps", presetText("First of two", 60));
    write(sharedStart + "2.kps", presetText("Second of two", 60));
    testing::internal::CaptureStderr();
    catalog->rescan();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shownNames(*catalog), (std::vector<std::string>{"Dated", "", ""}));
    const struct {
        std::string cut;
        bool listed;
    } cases[] = {{folder + unclaimed.substr(0, keep), true}, {folder + taken, false}, {folder + sharedStart, true}};
    for (const auto& c : cases) {
        const PresetRecord* record = catalog->findByFileName(c.cut);
        EXPECT_EQ(record != nullptr, c.listed) << c.cut;
        if (record != nullptr) {
            EXPECT_EQ(record->fileName().size(), 383u);
            EXPECT_EQ(record->creationTime(), 0);
        }
    }
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    for (const std::string& skipped : {taken + "b.kps", sharedStart + "2.kps"})
        EXPECT_NE(err.find(skipped + "\n"), std::string::npos) << err;
    EXPECT_EQ(catalog->allRecordCount(), 3);
    catalog->rescan();
    EXPECT_EQ(catalog->allRecordCount(), 3) << "the cut records are found again";
}

TEST_F(PresetCatalogTest, RanksCountUpAndCanBeRestoredAndCleared)
{
    dir.write("a.kps", presetText("A", 1));
    dir.write("b.kps", presetText("B", 2));
    catalog->rescan();
    PresetRecord* a = catalog->findByFileName(dir.file("a.kps"));
    PresetRecord* b = catalog->findByFileName(dir.file("b.kps"));
    catalog->markMostRecent(a);
    catalog->markMostRecent(b);
    EXPECT_EQ(a->recentRank(), 1);
    EXPECT_EQ(b->recentRankText(), "2");
    EXPECT_TRUE(catalog->restoreRecentRank(dir.file("a.kps"), 7));
    EXPECT_FALSE(catalog->restoreRecentRank(dir.file("none.kps"), 9));
    EXPECT_EQ(catalog->lastRecentRank(), 7);
    catalog->markMostRecent(b);
    EXPECT_EQ(b->recentRank(), 8);
    catalog->markMostRecent(nullptr);
    catalog->clearRecentRanks();
    EXPECT_EQ(a->recentRank(), -1);
    EXPECT_EQ(catalog->lastRecentRank(), -1);
}

// The presets list is marked changed while the list is still held: a reader that takes the list
// for the mark's refresh sees every rank cleared, never a list between the two.
TEST_F(PresetCatalogTest, ClearingTheRanksMarksTheListWhileItIsHeld)
{
    dir.write("a.kps", presetText("A", 1));
    dir.write("b.kps", presetText("B", 2));
    catalog->rescan();
    PresetRecord* a = catalog->findByFileName(dir.file("a.kps"));
    PresetRecord* b = catalog->findByFileName(dir.file("b.kps"));
    catalog->markMostRecent(a);
    catalog->markMostRecent(b);
    const int marksBefore = host.dirtyMarks;
    bool heldAtMark = false;
    std::vector<std::string> ranksAtMark;
    int32_t highestAtMark = 0;
    host.onDirtyMark = [&] {
        std::thread other([&] {
            const bool taken = catalog->lock(std::chrono::milliseconds(0));
            if (taken)
                catalog->unlock();
            heldAtMark = !taken;
        });
        other.join();
        ranksAtMark = {std::string(a->recentRankText()), std::string(b->recentRankText())};
        highestAtMark = catalog->lastRecentRank();
    };
    catalog->clearRecentRanks();
    EXPECT_EQ(host.dirtyMarks, marksBefore + 1);
    EXPECT_TRUE(heldAtMark) << "the list was marked after it was let go";
    EXPECT_EQ(ranksAtMark, (std::vector<std::string>{"-1", "-1"}));
    EXPECT_EQ(highestAtMark, -1);
    host.onDirtyMark = nullptr;
}

// A restored rank marks the presets list while the list is still held; a name that matches no
// record marks nothing.
TEST_F(PresetCatalogTest, RestoringARankMarksTheListWhileItIsHeld)
{
    dir.write("a.kps", presetText("A", 1));
    catalog->rescan();
    const int marksBefore = host.dirtyMarks;
    bool heldAtMark = false;
    host.onDirtyMark = [&] {
        std::thread other([&] {
            const bool taken = catalog->lock(std::chrono::milliseconds(0));
            if (taken)
                catalog->unlock();
            heldAtMark = !taken;
        });
        other.join();
    };
    EXPECT_TRUE(catalog->restoreRecentRank(dir.file("a.kps"), 5));
    EXPECT_EQ(host.dirtyMarks, marksBefore + 1);
    EXPECT_TRUE(heldAtMark) << "the list was marked after it was let go";
    EXPECT_FALSE(catalog->restoreRecentRank(dir.file("none.kps"), 6));
    EXPECT_EQ(host.dirtyMarks, marksBefore + 1);
    host.onDirtyMark = nullptr;
}

TEST_F(PresetCatalogTest, AnActivationRankRaisesTheHighestRankAndMinusOneResetsIt)
{
    const struct {
        int32_t rank;
        int32_t highest;
    } steps[] = {{5, 5}, {3, 5}, {-1, -1}, {3, 3}, {-2, 3}, {9, 9}};
    for (const auto& step : steps) {
        catalog->noteActivationRank(step.rank);
        EXPECT_EQ(catalog->lastRecentRank(), step.highest) << "after " << step.rank;
    }
}

TEST_F(PresetCatalogTest, HeaderRewriteWritesOnlyOnAChange)
{
    const std::string original = "[Preset info]\r\nName=P\r\nAuthor=Me\r\nDescription=d\r\n"
                                 "[Other]\r\nk=1\r\nk=2\r\n";
    dir.write("p.kps", original);
    host.started = true;
    PresetRecord* p = catalog->rescan(dir.file("p.kps"));
    ASSERT_NE(p, nullptr);
    host.dirtyMarks = 0;
    EXPECT_TRUE(catalog->readPresetInfo(*p));
    EXPECT_EQ(dir.read("p.kps"), original) << "same texts: nothing written";
    EXPECT_EQ(host.dirtyMarks, 0);

    p->setName("Renamed\n[Evil]");
    EXPECT_TRUE(catalog->readPresetInfo(*p));
    EXPECT_EQ(dir.read("p.kps"), "[Other]\r\nk=2\r\n[Preset info]\r\nAuthor=Me\r\nDescription=d\r\n"
                                 "Name=Renamed [Evil]\r\n");
    EXPECT_EQ(host.dirtyMarks, 1);
    EXPECT_TRUE(catalog->readPresetInfo(*p));
    EXPECT_EQ(host.dirtyMarks, 1) << "the line as stored is the same name: nothing written";

    // A backslash in the name or author is written as it is; one in the description is escaped.
    p->setName("AC\\DC");
    p->setAuthor("Me\\You");
    p->setDescription("d\\e");
    EXPECT_TRUE(catalog->readPresetInfo(*p));
    EXPECT_EQ(dir.read("p.kps"), "[Other]\r\nk=2\r\n[Preset info]\r\nAuthor=Me\\You\r\nDescription=d\\\\e\r\n"
                                 "Name=AC\\DC\r\n");
    EXPECT_EQ(host.dirtyMarks, 2);
    PresetRecord* again = catalog->rescan(dir.file("p.kps"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->name(), "AC\\DC");
    EXPECT_EQ(again->author(), "Me\\You");
    EXPECT_EQ(again->description(), "d\\e");
    EXPECT_TRUE(catalog->readPresetInfo(*again));
    EXPECT_EQ(host.dirtyMarks, 2) << "read back, the same texts write nothing";
}

TEST_F(PresetCatalogTest, BuiltInPresetsAreNeverWrittenToTheCurrentFolder)
{
    makeCatalog({{"07 Built in.kps", presetText("Built in", 0, "Author=Factory\r\n")}});
    catalog->rescan();
    PresetRecord* builtIn = catalog->findByFileName("07 Built in.kps");
    ASSERT_NE(builtIn, nullptr);
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const int marks = host.dirtyMarks;
    EXPECT_TRUE(catalog->readPresetInfo(*builtIn)) << "unchanged texts need no write";
    EXPECT_EQ(host.dirtyMarks, marks);
    builtIn->setName("Changed");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(catalog->readPresetInfo(*builtIn));
    testing::internal::GetCapturedStderr();
    std::filesystem::current_path(cwd);
    EXPECT_FALSE(dir.exists("07 Built in.kps"));
    EXPECT_FALSE(dir.exists("07 Built in.kps.NEW"));
}

// The sections a settings tree reads, as far as these files go.
const SectionNames kReadSections = {"Common"};

TEST_F(PresetCatalogTest, ImportCopiesAFileUnderAUniqueNameEachTime)
{
    ScratchFolder outside;
    outside.write("Evening show.rurez", "[Common]\r\nPre amplifier=1.5\r\nContains X=1\r\n[Odd]\r\nkeep=me\r\n");
    host.started = true;
    const PresetImport first = catalog->importPresetFile(outside.file("Evening show.rurez"), kReadSections);
    ASSERT_EQ(first.outcome, PresetImport::Outcome::Imported) << first.reason;
    ASSERT_NE(first.record, nullptr);
    EXPECT_EQ(first.record->name(), "Evening show");
    EXPECT_EQ(first.record->author(), "Unknown author");
    EXPECT_EQ(first.record->recentRank(), 1);
    IniSectionMap written;
    ASSERT_TRUE(readIniFile(false, std::string(first.record->fileName()), written, nullptr));
    EXPECT_EQ(written.value("Preset info", "Date", "?"), "0");
    EXPECT_EQ(written.value("Preset info", "Name", "?"), "Evening show");
    EXPECT_EQ(written.value("Preset info", "Author", "?"), "Unknown author");
    EXPECT_EQ(written.value("Odd", "keep", "?"), "me");
    EXPECT_EQ(written.value("Common", "Contains X", "?"), "1");
    const std::string firstFile(first.record->fileName());

    // The same file again is a second preset, under a file name of its own, and the most recent.
    const PresetImport again = catalog->importPresetFile(outside.file("Evening show.rurez"), kReadSections);
    ASSERT_EQ(again.outcome, PresetImport::Outcome::Imported) << again.reason;
    ASSERT_NE(again.record, nullptr);
    EXPECT_NE(again.record->fileName(), firstFile);
    EXPECT_EQ(again.record->name(), "Evening show");
    EXPECT_GT(again.record->recentRank(), catalog->findByFileName(firstFile)->recentRank());
    EXPECT_EQ(catalog->shownCount(), 2);

    // Settings exported before any preset was loaded carry an empty name and author: the preset
    // takes the file's name, so the list can show it, and keeps the empty author.
    outside.write("Studio B.rurez", "[Preset info]\r\nAuthor=\r\nDate=0\r\nName=\r\n[Common]\r\nThreads=2\r\n");
    const PresetImport exported = catalog->importPresetFile(outside.file("Studio B.rurez"), kReadSections);
    ASSERT_EQ(exported.outcome, PresetImport::Outcome::Imported) << exported.reason;
    EXPECT_EQ(exported.record->name(), "Studio B");
    EXPECT_EQ(exported.record->author(), "");
    EXPECT_EQ(exported.record->fileName(), dir.file("_-_Studio_B_-_1970-01-01_00-00-00.kps"));
    EXPECT_EQ(catalog->shownCount(), 3);
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        files += e.path().extension() == ".kps";
    EXPECT_EQ(files, 3u);
}

TEST_F(PresetCatalogTest, ImportUnderTheNameOfAFolderFailsAndKeepsTheFolder)
{
    ScratchFolder outside;
    outside.write("Held.rurez", "[Preset info]\r\nAuthor=\r\nDate=0\r\nName=\r\n[Common]\r\nThreads=2\r\n");
    const std::string folder = dir.file("_-_Held_-_1970-01-01_00-00-00.kps");
    std::filesystem::create_directory(folder);
    testing::internal::CaptureStderr();
    const PresetImport held = catalog->importPresetFile(outside.file("Held.rurez"), kReadSections);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(held.outcome, PresetImport::Outcome::NotWritten);
    EXPECT_EQ(held.record, nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_FALSE(dir.exists("_-_Held_-_1970-01-01_00-00-00.1.kps"));
    EXPECT_EQ(catalog->shownCount(), 0);
}

TEST_F(PresetCatalogTest, ImportCutsLongTextsAndReplacesTheImportedName)
{
    ScratchFolder outside;
    outside.write("Named.rurez", "[Preset info]\r\nName=Imported from Quello Tone\r\nAuthor="
                                     + std::string(70, 'a') + "\r\n");
    const PresetImport imported = catalog->importPresetFile(outside.file("Named.rurez"), kReadSections);
    ASSERT_NE(imported.record, nullptr);
    EXPECT_EQ(imported.record->name(), "Named");
    IniSectionMap written;
    ASSERT_TRUE(readIniFile(false, std::string(imported.record->fileName()), written, nullptr));
    EXPECT_EQ(written.value("Preset info", "Author", ""), std::string(64, 'a'));
    EXPECT_EQ(written.value("Preset info", "Name", ""), "Named");

    // Backslashes in the name and the author are theirs: the copy keeps them as they stand.
    outside.write("Slashed.rurez", "[Preset info]\r\nName=Live\\new mix\r\nAuthor=A\\\\B\r\n");
    const PresetImport slashed = catalog->importPresetFile(outside.file("Slashed.rurez"), kReadSections);
    ASSERT_NE(slashed.record, nullptr);
    EXPECT_EQ(slashed.record->name(), "Live\\new mix");
    IniSectionMap copy;
    ASSERT_TRUE(readIniFile(false, std::string(slashed.record->fileName()), copy, nullptr));
    EXPECT_EQ(copy.value("Preset info", "Name", ""), "Live\\new mix");
    EXPECT_EQ(copy.value("Preset info", "Author", ""), "A\\\\B");
}

// A save cut short leaves a file's contents in its ".bak": a chosen file that is gone is imported
// from there, under the name of the file chosen. The ".bak" must be settings text as well.
TEST_F(PresetCatalogTest, AChosenFileThatIsGoneIsImportedFromItsBackup)
{
    ScratchFolder outside;
    outside.write("Late show.rurez.bak", "[Common]\r\nThreads=2\r\n");
    const PresetImport imported = catalog->importPresetFile(outside.file("Late show.rurez"), kReadSections);
    ASSERT_EQ(imported.outcome, PresetImport::Outcome::Imported) << imported.reason;
    ASSERT_NE(imported.record, nullptr);
    EXPECT_EQ(imported.record->name(), "Late show");
    IniSectionMap written;
    ASSERT_TRUE(readIniFile(false, std::string(imported.record->fileName()), written, nullptr));
    EXPECT_EQ(written.value("Common", "Threads", "?"), "2");
    EXPECT_EQ(written.value("Preset info", "Name", "?"), "Late show");

    outside.write("Notes.rurez.bak", "Shopping list\nmilk\n");
    testing::internal::CaptureStderr();
    const PresetImport refused = catalog->importPresetFile(outside.file("Notes.rurez"), kReadSections);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not parse preset file\n");
    EXPECT_EQ(refused.outcome, PresetImport::Outcome::Refused);
    EXPECT_EQ(refused.reason, "it does not exist, and its backup " + outside.file("Notes.rurez.bak")
                                  + " is no settings text either: it has none of the sections the program reads");
    EXPECT_EQ(catalog->shownCount(), 1);
}

// What the settings file's own load sets aside is no preset either: nothing is copied, and the
// reason comes back for the user.
TEST_F(PresetCatalogTest, AFileThatIsNoSettingsFileIsRefusedAndNothingIsCopied)
{
    ScratchFolder outside;
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"missing.rurez", "", "it does not exist"},
        {"empty.rurez", "", "it is empty"},
        {"notes.rurez", "Shopping list\nmilk\n", "it has none of the sections the program reads"},
        {"binary.rurez", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), "it holds NUL bytes"},
        {"other.rurez", "[Window]\r\nx=1\r\n", "it has none of the sections the program reads"},
    };
    for (const auto& c : cases) {
        if (std::string(c.name) != "missing.rurez")
            outside.write(c.name, c.bytes);
        testing::internal::CaptureStderr();
        const PresetImport refused = catalog->importPresetFile(outside.file(c.name), kReadSections);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not parse preset file\n") << c.name;
        EXPECT_EQ(refused.outcome, PresetImport::Outcome::Refused) << c.name;
        EXPECT_EQ(refused.record, nullptr) << c.name;
        EXPECT_EQ(refused.reason, c.reason) << c.name;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_EQ(catalog->shownCount(), 0);
}

TEST_F(PresetCatalogTest, ExportedFileNames)
{
    const struct {
        const char* fileName;
        bool builtIn;
        const char* exported;
    } cases[] = {
        {"D:\\audio\\presets\\Rock.kps", false, "Rock.kps"},
        {"/home/u/.presets/Jazz.kps", false, "Jazz.kps"},
        {"ends with separator\\", false, ""},
        {"Plain.kps", false, "Plain.kps"},
        {"12 Built/in.kps", true, "12 Built/in.kps"},
    };
    for (const auto& c : cases) {
        PresetRecord r;
        r.setBuiltIn(c.builtIn);
        r.setFileName(c.fileName);
        EXPECT_EQ(PresetCatalog::exportedFileName(r), c.exported);
    }
}

TEST_F(PresetCatalogTest, ConcurrentRescansMakeOneRecordPerFile)
{
    for (int i = 0; i < 20; ++i)
        dir.write("p" + std::to_string(i) + ".kps", presetText("P" + std::to_string(i), i + 1));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this] {
            for (int k = 0; k < 5; ++k)
                catalog->rescan();
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(catalog->allRecordCount(), 20);
    EXPECT_EQ(catalog->shownCount(), 20);
}

// Two rescans that overlap: one is still reading the files it listed when a preset is saved and
// another rescan lists it. The older picture of the folder must not be put in place after the
// newer one, or the new preset drops out of the list while its file is on disk.
TEST_F(PresetCatalogTest, AnOlderRescanNeverUnlistsAPresetThatALaterOneFound)
{
    dir.write("a.kps", presetText("A", 10));
    HeldReadHost readHost;
    PresetCatalog held(&readHost, dir.path() + "/", BuiltInTextTable{});
    std::thread older([&] {
        readHost.holdThisThread();
        held.rescan();
    });
    readHost.waitUntilHeld();

    // While a rescan reads its files, the list is not to be had.
    const bool listFree = held.lock(std::chrono::milliseconds(0));
    if (listFree)
        held.unlock();
    EXPECT_FALSE(listFree) << "the list was free while a rescan read its files";

    dir.write("b.kps", presetText("B", 20));
    PresetRecord* b = nullptr;
    std::thread newer([&] { b = held.rescan(dir.file("b.kps")); });
    // Where the list was free, the newer rescan can end before the older one: let it, as a save
    // on another thread would.
    if (listFree)
        newer.join();
    readHost.letGo();
    older.join();
    if (newer.joinable())
        newer.join();

    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->isMissing());
    EXPECT_EQ(shownNames(held), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(held.findByFileName(dir.file("b.kps")), b);
}

// A reader that never lets go of the list does not hold up the close for ever: the close says
// so after its wait and leaves the records, whose pointers the reader may still use.
TEST_F(PresetCatalogTest, TheCloseGivesUpOnAListThatIsNeverLetGo)
{
    dir.write("kept.kps", presetText("Kept", 5));
    catalog->rescan();
    std::promise<const PresetRecord*> held;
    std::promise<void> closed;
    std::thread reader([&] {
        catalog->lock();
        held.set_value(catalog->shownList().front());
        closed.get_future().wait();
        // The catalogue is gone: its mutex is never touched again.
    });
    const PresetRecord* record = held.get_future().get();
    testing::internal::CaptureStderr();
    catalog.reset();
    const std::string err = testing::internal::GetCapturedStderr();
    closed.set_value();
    reader.join();
    EXPECT_EQ(err, "Did not wait for preset list mutex; the preset records are left in memory\n");
    EXPECT_EQ(record->name(), "Kept") << "the record the reader holds is still there";
    // The only record: the test, as its last reader, lets go of it.
    delete record;
}

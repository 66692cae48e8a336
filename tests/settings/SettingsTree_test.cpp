#include "core/StageGuard.h"
#include "params/BreakItem.h"
#include "params/CopyItem.h"
#include "params/EnumItem.h"
#include "params/FloatItem.h"
#include "params/HexItem.h"
#include "params/WidgetKind.h"
#include "settings/BuiltInLanguages.h"
#include "settings/IniFile.h"
#include "settings/ItemStates.h"
#include "settings/ScratchTextRing.h"
#include "settings/TreeQueries.h"
#include "tests/settings/ScratchFolder.h"
#include "tests/settings/TreeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <future>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace {

using I = TreeTestItems;

// A small tree with the shape of the real one: the overview with the active-preset texts, the
// all-settings page with configuration and CPU levels, the processing page with its markers and
// levels, and a presets page outside the complete settings.
class StandardTree : public ::testing::Test {
protected:
    TreeTestModel model;
    TreeTestHost host;
    TreeTestPage overview{[](SettingsTree& t, WalkFrame& f) {
        I::rule(t, f, ID_SUBLEVEL_OBK, "Rurez");
        for (int32_t id : PresetCatalog::kActivePresetItems)
            I::text(t, f, id, "Window", ("Active " + std::to_string(id)).c_str(), "", 384);
        I::text(t, f, NOSAVEPARAM_SWUPTIME, "Window", "Uptime", "", 64)->setStored(false);
    }};
    TreeTestPage allSettings{[](SettingsTree& t, WalkFrame& f) {
        I::marker(t, f, ID_BEGIN_ALLSETTINGS_START, "---ALLSETTINGS START---");
        I::subLevel(t, f, ID_SUBLEVEL_GLOBAL, 0, "Configuration", "Configuration");
        I::text(t, f, NOSAVEPARAM_PollKpsFileName, "Quello Tone Dynamic Settings", "Polled file", "", 256);
        I::toggle(t, f, PARAM_AUTOSTART_ENABLE, "Quello Tone Configuration", "Auto-start with Windows");
        I::subLevel(t, f, ID_SUBLEVEL_GLOBAL_CPU, 1, "CPU", "CPU");
        I::number(t, f, PARAM_cpu_nof_threads, "Common", "Threads", 2);
    }};
    TreeTestPage processing{[](SettingsTree& t, WalkFrame& f) {
        I::marker(t, f, ID_BEGIN_AUDIOFM_START, "---AUDIO/FM START---");
        I::marker(t, f, ID_BEGIN_AUDIO_START, "---AUDIO START---");
        I::marker(t, f, ID_BEGIN_REPAIR_START, "---REPAIR START---");
        I::subLevel(t, f, ID_SUBLEVEL_TOP1, 0, "Repair", "Repair");
        I::toggle(t, f, PARAM_NoiseEnabled, "Noise", "Enabled");
        I::marker(t, f, ID_BEGIN_REPAIR_END, "---REPAIR END---");
        I::marker(t, f, ID_BEGIN_PROCESSING_START, "---PROCESSING START---");
        I::subLevel(t, f, ID_SUBLEVEL_TOP2, 0, "Processing", "Processing");
        I::number(t, f, PARAM_PreAmp, "Common", "Pre amplifier", 100);
        I::text(t, f, PARAM_RurezIP, "Rurez", "Server", "localhost");
    }};
    TreeTestPage presets{[](SettingsTree& t, WalkFrame& f) {
        I::rule(t, f, ID_SUBLEVEL_BUTTONS, "Presets");
        I::toggle(t, f, PARAM_Rurez_on, "Presets page", "Only here");
    }};
    std::unique_ptr<SettingsTree> tree;
    ScratchFolder dir;

    void SetUp() override { build(); }

    void build()
    {
        TreePages pages;
        pages.overview = &overview;
        pages.allSettings = &allSettings;
        pages.processing = &processing;
        pages.presets = &presets;
        tree.reset();
        tree = std::make_unique<SettingsTree>(&model, &host, pages);
        model.tree = tree.get();
    }

    StringItem& text(int32_t id) { return *dynamic_cast<StringItem*>(tree->itemById(id)); }
    DecItem& number(int32_t id) { return *dynamic_cast<DecItem*>(tree->itemById(id)); }
    PopupButtonItem& toggle(int32_t id) { return *dynamic_cast<PopupButtonItem*>(tree->itemById(id)); }

    IniSectionMap saved(int32_t group, int32_t slot = -1)
    {
        std::string textOut;
        tree->writePresetHeader(textOut, group, false, slot);
        IniSectionMap map;
        parseIniText(textOut, map);
        return map;
    }
};

} // namespace

TEST(SettingsTreeBasics, AFreshWalkFrameCarriesTheGroupLabelsBetweenCursorAndLevel)
{
    const WalkFrame frame;
    EXPECT_EQ(frame.position, 0);
    EXPECT_EQ(frame.cursor, 0u);
    // The title "FAKE DUMMY" and no category.
    EXPECT_EQ(frame.groupLabels.count, 1);
    EXPECT_STREQ(frame.groupLabels.displayText, "FAKE DUMMY");
    EXPECT_STREQ(frame.groupLabels.fileText, "");
    EXPECT_EQ(frame.grantedLevel, -1);
    static_assert(offsetof(WalkFrame, cursor) < offsetof(WalkFrame, groupLabels));
    static_assert(offsetof(WalkFrame, groupLabels) < offsetof(WalkFrame, grantedLevel));
}

TEST(SettingsTreeBasics, ScratchTextsComeRoundAfterEightHandOuts)
{
    const ScratchTextRing fresh;
    EXPECT_EQ(fresh.index(), 0);

    TreeTestModel model;
    TreePages pages;
    SettingsTree tree(&model, nullptr, pages);
    std::vector<char*> texts;
    for (int i = 0; i < 9; ++i)
        texts.push_back(tree.nextScratchText());
    for (std::size_t i = 0; i < 8; ++i)
        for (std::size_t j = i + 1; j < 8; ++j)
            EXPECT_GE(std::abs(texts[i] - texts[j]), 16386) << i << " " << j;
    EXPECT_EQ(texts[8], texts[0]);
    // Each text holds 16,385 characters and its terminator.
    std::fill(texts[1], texts[1] + 16385, 'x');
    texts[1][16385] = '\0';
    EXPECT_EQ(std::string(texts[2]).size(), 0u) << "the next text starts after the terminator";

    const struct {
        const char* format;
        int number;
        const char* expected;
    } cases[] = {{"GlPS%4d", 3, "GlPS   3"}, {"Schedule time %d", 12, "Schedule time 12"},
                 {"Processing main CPU core thread %d|%%s", 2, "Processing main CPU core thread 2|%s"}};
    for (const auto& c : cases) {
        char* expectedText = tree.nextScratchText();
        for (int i = 0; i < 7; ++i)
            tree.nextScratchText();
        char* text = tree.formatScratch(c.format, c.number);
        EXPECT_EQ(text, expectedText) << "the ring's next text";
        EXPECT_STREQ(text, c.expected);
    }
    const std::string wide(20000, 'w');
    EXPECT_EQ(std::string(tree.formatScratch(wide.c_str(), 1)).size(), 16385u) << "cut to the text";
}

TEST(SettingsTreeBasics, AnItemObjectIsTheWholeObjectOfItsClass)
{
    TreeTestModel model;
    StringItem* text = nullptr;
    DecItem* number = nullptr;
    FloatItem* level = nullptr;
    TreeTestPage page([&](SettingsTree& t, WalkFrame& f) {
        text = I::text(t, f, 600, "S", "Text");
        number = I::number(t, f, 601, "S", "Number");
        level = new FloatItem(t.model(), t.itemData(), 603, 0.0630957f, 1.0f, 100.0f, 0.2511886f, 1, 1.0f, 1.0f,
                              100.0f, SettingsKey("Level"), LabelPair("S"), LabelPair("Level"),
                              ItemLabels("Level|%+.1f dB"));
        t.addItem(level, f);
    });
    TreePages pages;
    pages.overview = &page;
    SettingsTree tree(&model, nullptr, pages);
    // The float layout's whole object, for that layout only.
    EXPECT_EQ(tree.valueItemById(603), static_cast<NumericItem*>(level));
    EXPECT_EQ(tree.valueItemById(601), nullptr);
    // A text item keeps its text interface in front of the settings-item part the tree lists.
    EXPECT_NE(static_cast<void*>(tree.itemById(600)), static_cast<void*>(text));
    EXPECT_EQ(tree.itemObjectById<StringItem>(600), text);
    EXPECT_EQ(tree.itemObjectById<TextValueItem>(600), static_cast<TextValueItem*>(text));
    EXPECT_EQ(tree.itemObjectById<DecItem>(601), number);
    EXPECT_EQ(tree.itemObjectById<StringItem>(602), nullptr);
    EXPECT_EQ(tree.itemObjectById<StringItem>(-1), nullptr);
}

TEST(SettingsTreeBasics, RegistrationIndexesOnlyTheFirstItemOfAnIdentifier)
{
    TreeTestModel model;
    SettingsItem* first = nullptr;
    SettingsItem* second = nullptr;
    TreeTestPage page([&](SettingsTree& t, WalkFrame& f) {
        first = I::rule(t, f, 500, "first");
        second = I::rule(t, f, 500, "second");
        I::rule(t, f, -1, "no identifier");
        I::rule(t, f, 14639, "out of range");
        t.addItem(new CopyItem(t.model(), t.itemData(), 501, 0, 0, 0, 0, 0), f);
        I::rule(t, f, 501, "after the copy");
    });
    TreePages pages;
    pages.overview = &page;
    SettingsTree tree(&model, nullptr, pages);
    EXPECT_EQ(tree.items().size(), 6u + 4u) << "every item is listed, plus the four end markers";
    EXPECT_EQ(tree.itemById(500), first);
    EXPECT_EQ(tree.indexOfId(500), 0);
    EXPECT_NE(tree.itemById(500), second);
    EXPECT_EQ(tree.indexOfId(501), 5) << "a copy item never takes an identifier";
    EXPECT_EQ(tree.itemById(-1), nullptr);
    EXPECT_EQ(tree.itemById(14639), nullptr);
    EXPECT_EQ(tree.indexOfId(14639), -1);
    EXPECT_EQ(tree.indexOfId(-1), -1);
    EXPECT_EQ(tree.valueItemById(12345), nullptr);
    EXPECT_EQ(tree.valueItemById(501), nullptr) << "an item of another layout";
    EXPECT_EQ(tree.indexOfId(ID_BEGIN_PROCESSING_END), 6);
    EXPECT_EQ(tree.indexOfId(ID_BEGIN_ALLSETTINGS_END), 9);
    EXPECT_EQ(tree.totalSettingsCount(), 8);
}

// A host that notes the tree's complete-settings end each time the tree asks it for the built-in
// languages: once for the language choices, then at each language load of the construction.
class SettingsEndWatch : public SettingsTreeHost {
public:
    const SettingsTree* tree = nullptr;
    std::vector<int32_t> ends;
    const BuiltInTextTable* builtInLanguages() override
    {
        if (tree != nullptr)
            ends.push_back(tree->totalSettingsCount());
        return nullptr;
    }
};

TEST(SettingsTreeBasics, TheCompleteSettingsEndAtTheProcessingEndAndThenAtTheAudioFmEnd)
{
    TreeTestModel model;
    SettingsEndWatch host;
    TreeTestPage page([](SettingsTree& t, WalkFrame& f) {
        for (int32_t id = 500; id < 506; ++id)
            I::rule(t, f, id, "item");
    });
    TreePages pages;
    pages.overview = &page;
    pages.prepare = [&host](SettingsTree& t) { host.tree = &t; };
    SettingsTree tree(&model, &host, pages);
    ASSERT_GE(host.ends.size(), 3u);
    EXPECT_EQ(host.ends[0], 0) << "before any page";
    EXPECT_EQ(host.ends[1], 6) << "at the first language load: the items before the processing end";
    EXPECT_EQ(host.ends[2], 8) << "at the second: the items before the audio/FM end";
    EXPECT_EQ(tree.totalSettingsCount(), 8);
}

// An item whose label hook fails, counting its deletions.
class FailingLabelsItem : public SettingsItem {
public:
    FailingLabelsItem(ItemHost* model, ItemData* data, int& deleted)
        : SettingsItem(model, data, 502, TYPE_HR, ItemLabels("fails")), deleted_(deleted)
    {
    }
    ~FailingLabelsItem() override { ++deleted_; }
    void labelsChanged() override { throw std::runtime_error("label hook failed"); }

private:
    int& deleted_;
};

TEST(SettingsTreeBasics, AnItemWhoseRegistrationFailsIsDeletedAndNotListed)
{
    TreeTestModel model;
    int deleted = 0;
    bool thrown = false;
    TreeTestPage page([&](SettingsTree& t, WalkFrame& f) {
        const int32_t before = f.position;
        try {
            t.addItem(new FailingLabelsItem(t.model(), t.itemData(), deleted), f);
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        EXPECT_EQ(f.position, before) << "a failed item takes no position";
    });
    TreePages pages;
    pages.overview = &page;
    {
        SettingsTree tree(&model, nullptr, pages);
        EXPECT_TRUE(thrown);
        EXPECT_EQ(deleted, 1) << "the tree took the item and deleted it when its hook failed";
        EXPECT_EQ(tree.itemById(502), nullptr);
        EXPECT_EQ(tree.items().size(), 4u) << "only the four end markers";
    }
    EXPECT_EQ(deleted, 1) << "deleted once, not again with the tree";
}

TEST(SettingsTreeBasics, TheTreeOwnsALineBreakAndAPlainItemThatNothingFinds)
{
    TreeTestModel model;
    SettingsTree tree(&model, nullptr, TreePages{});
    const BreakItem& lineBreak = tree.lineBreakItem();
    EXPECT_EQ(lineBreak.id(), -1);
    EXPECT_EQ(lineBreak.widgetKind(), TYPE_BR);
    EXPECT_FALSE(lineBreak.firstFlag());
    EXPECT_FALSE(lineBreak.secondFlag());
    EXPECT_EQ(lineBreak.linkedItem(), nullptr);
    const SettingsItem& plain = tree.plainItem();
    EXPECT_EQ(plain.id(), -1);
    EXPECT_EQ(plain.widgetKind(), TYPE_EMPTY);
    ASSERT_EQ(plain.sourceLabelCount(), 1);
    EXPECT_STREQ(plain.sourceLabel(0), "|");
    for (const SettingsItem* item : tree.items()) {
        EXPECT_NE(item, &lineBreak);
        EXPECT_NE(item, &plain);
    }
    // The three items are parts of the tree itself, not objects of their own elsewhere.
    const auto inTree = [&tree](const SettingsItem& item) {
        const auto begin = reinterpret_cast<std::uintptr_t>(&tree);
        const auto at = reinterpret_cast<std::uintptr_t>(&item);
        return at >= begin && at + sizeof(SettingsItem) <= begin + sizeof(SettingsTree);
    };
    EXPECT_TRUE(inTree(tree.placeholderItem()));
    EXPECT_TRUE(inTree(lineBreak));
    EXPECT_TRUE(inTree(plain));
}

TEST(SettingsTreeBasics, SlotMarksAndQueries)
{
    TreeTestModel model;
    SettingsTree tree(&model, nullptr, TreePages{});

    const struct {
        int32_t slot;
        std::vector<int> marked;
    } cases[] = {{29, {29, 30}}, {30, {30}}, {2, {0, 1, 2, 30}}, {4, {3, 4, 30}}, {-7, {0, 1, 2, 30}}};
    for (const auto& c : cases) {
        tree.slotChanged().fill(0);
        tree.markSlotsChanged(c.slot);
        std::vector<int> marked;
        for (int s = 0; s < 31; ++s)
            if (tree.slotChanged().get(s))
                marked.push_back(s);
        EXPECT_EQ(marked, c.marked) << c.slot;
    }

    EXPECT_EQ(groupIdFromNumber(5), ID_SAVE_ALLSETTINGS);
    EXPECT_EQ(groupIdFromNumber(24), ID_SUBLEVEL_NCME);
    EXPECT_EQ(groupIdFromNumber(0), -1);
    EXPECT_EQ(groupIdFromNumber(25), -1);
    EXPECT_EQ(groupIdFromNumber(-3), -1);
    EXPECT_EQ(groupIdFromNumber(10387), 10387);
    for (auto [code, kind] : {std::pair{-250000, 3}, {-200000, 1}, {-300000, 3}, {-300001, 0}, {-400000, 4}, {-500000, 5}, {0, 0}})
        EXPECT_EQ(deviceKindOfCode(code), kind) << code;
    EXPECT_TRUE(isDeviceIndexValue(-100000));
    EXPECT_FALSE(isDeviceIndexValue(-100001));
    EXPECT_TRUE(containsNoCase("ALPHA card", "alpha"));
    EXPECT_TRUE(containsNoCase("Sound card Alpha", "alpha"));
    EXPECT_TRUE(containsNoCase("aalpha", "alpha"));
    EXPECT_FALSE(containsNoCase("alp", "alpha"));
    EXPECT_EQ(textAfterBar("Rurez|%s"), "%s");
    EXPECT_EQ(textAfterBar("no bar"), "");
}

// The page-state pass ends by answering the tree's pending flag (cleared, the hook called with
// 0), then the schedule's change, then the commit, each flag once.
TEST_F(StandardTree, ThePageStatePassEndsWithThePendingFlagTheScheduleAndTheCommit)
{
    const struct {
        bool pending, scheduleChanged;
        std::vector<std::string> ends;
    } cases[] = {
        {false, false, {"commit"}},
        {true, false, {"flag 0", "commit"}},
        {false, true, {"schedule", "commit"}},
        {true, true, {"flag 0", "schedule", "commit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pending) + " " + std::to_string(c.scheduleChanged));
        if (c.pending)
            tree->setPendingFlag();
        if (c.scheduleChanged)
            tree->setScheduleChanged();
        host.passEnds.clear();
        tree->refreshPageStates();
        EXPECT_EQ(host.passEnds, c.ends);
        EXPECT_FALSE(tree->pendingFlag());
        host.passEnds.clear();
        tree->refreshPageStates();
        EXPECT_EQ(host.passEnds, std::vector<std::string>{"commit"}) << "both flags were answered once";
    }
}

TEST_F(StandardTree, GroupRanges)
{
    const auto range = [&](int32_t group) {
        int32_t first = 0;
        int32_t last = 0;
        tree->groupRange(group, first, last);
        return std::pair{first, last};
    };
    EXPECT_EQ(range(ID_SAVE_TOTALINI), std::pair(0, tree->indexOfId(ID_BEGIN_AUDIOFM_END)));
    EXPECT_EQ(range(ID_SAVE_AUDIO), std::pair(tree->indexOfId(ID_BEGIN_AUDIO_START), tree->indexOfId(ID_BEGIN_AUDIO_END)));
    EXPECT_EQ(range(ID_SAVE_ALLSETTINGS), range(ID_SAVE_SELECTED_SUBLEVELS));
    EXPECT_EQ(range(ID_SAVE_REPAIR), std::pair(tree->indexOfId(ID_BEGIN_REPAIR_START), tree->indexOfId(ID_BEGIN_REPAIR_END)));
    EXPECT_EQ(range(ID_SUBLEVEL_GLOBAL), std::pair(tree->indexOfId(ID_SUBLEVEL_GLOBAL) + 1, tree->indexOfId(ID_SUBLEVEL_TOP1)))
        << "a level-0 group stops at the next level-0 group and holds the deeper ones";
    EXPECT_EQ(range(ID_SUBLEVEL_GLOBAL_CPU), std::pair(tree->indexOfId(ID_SUBLEVEL_GLOBAL_CPU) + 1, tree->indexOfId(ID_SUBLEVEL_TOP1)));
    EXPECT_EQ(range(ID_SUBLEVEL_TOP2).second, static_cast<int32_t>(tree->items().size()))
        << "the last group runs to the end of the items";
    EXPECT_EQ(range(ID_SAVE_REPAIR_NOPNR), std::pair(0, 0)) << "a missing marker gives an empty range";
    EXPECT_EQ(range(12345), std::pair(0, 0));
}

TEST_F(StandardTree, SaveAndLoadRoundTrip)
{
    text(NOSAVEPARAM_PollKpsFileName).setValue("/srv/live\\poll.kps\nsecond line");
    toggle(PARAM_AUTOSTART_ENABLE).setValue(true);
    number(PARAM_PreAmp).setIntValue(123);
    text(PARAM_RurezIP).setValue(std::string("rds\x1A" "en\rcoder"));
    const std::string path = dir.file("instance.ini");
    ASSERT_TRUE(tree->saveSettingsFile(path, ID_SAVE_TOTALINI, false, true, -1));
    EXPECT_EQ(host.guiSignals, std::vector<bool>{false}) << "a save restarts the autosave wait";

    IniSectionMap map;
    ASSERT_TRUE(readIniFile(false, path, map, nullptr));
    EXPECT_EQ(map.value("Quello Tone Dynamic Settings", "Polled file", ""), "/srv/live\\\\poll.kps\\nsecond line");
    EXPECT_EQ(map.value("Quello Tone Configuration", "Auto-start with Windows", ""), "1");
    EXPECT_EQ(map.value("Common", "Pre amplifier", ""), "123");
    EXPECT_EQ(map.value("Common", "Threads", ""), "2");
    EXPECT_FALSE(map.hasKey("Window", "Uptime")) << "an item that is not stored is never written";
    EXPECT_FALSE(map.hasSection("Presets page")) << "the presets page lies outside the complete settings";
    EXPECT_EQ(map.value("Preset info", "Software version", ""), "10.10");

    build();
    EXPECT_EQ(text(PARAM_RurezIP).text(), "localhost");
    ASSERT_TRUE(tree->loadSettingsFile(false, path, ID_SAVE_TOTALINI, false, -1));
    EXPECT_EQ(text(NOSAVEPARAM_PollKpsFileName).text(), "/srv/live\\poll.kps\nsecond line");
    EXPECT_TRUE(toggle(PARAM_AUTOSTART_ENABLE).current());
    EXPECT_EQ(number(PARAM_PreAmp).currentValue(), 123);
    EXPECT_EQ(text(PARAM_RurezIP).text(), std::string("rds\x1A" "en\rcoder"));
    EXPECT_EQ(tree->pendingChangeCounter(), 1);
    EXPECT_GE(model.parsetUpdates, 1);
    EXPECT_FALSE(tree->loadingFile());
}

TEST_F(StandardTree, HeaderFlagsFollowTheGroup)
{
    const struct {
        int32_t group;
        const char* cleanup;
        const char* processing;
        const char* configuration;
    } cases[] = {
        {ID_SAVE_ALLSETTINGS, "1", "1", "1"},
        {ID_SAVE_TOTALINI, "1", "1", "1"},
        {ID_SAVE_PROCESSING, "0", "1", "0"},
        {ID_SAVE_REPAIR, "1", "0", "0"},
        {ID_SAVE_AUDIO, "1", "1", "0"},
    };
    for (const auto& c : cases) {
        const IniSectionMap map = saved(c.group);
        EXPECT_EQ(map.value("Preset info", "Contains Cleanup", "?"), c.cleanup) << c.group;
        EXPECT_EQ(map.value("Preset info", "Contains Processing", "?"), c.processing) << c.group;
        EXPECT_EQ(map.value("Preset info", "Contains Configuration", "?"), c.configuration) << c.group;
        EXPECT_EQ(map.value("Preset info", "Contains FM", "?"), "0");
    }
    const IniSectionMap processingOnly = saved(ID_SAVE_PROCESSING);
    EXPECT_FALSE(processingOnly.hasKey("Noise", "Enabled"));
    EXPECT_TRUE(processingOnly.hasKey("Common", "Pre amplifier"));
}

TEST_F(StandardTree, TextValuesFollowTheFileVersion)
{
    const struct {
        const char* version;
        const char* loaded;
    } cases[] = {
        {nullptr, "a\nb"},
        {"9.6", "a\\nb"},
        {"9.7", "a\nb"},
        {"10.10", "a\nb"},
    };
    for (const auto& c : cases) {
        std::string file = "[Rurez]\r\nServer=a\\nb\r\n";
        if (c.version != nullptr)
            file += std::string("[Preset info]\r\nSoftware version=") + c.version + "\r\n";
        dir.write("versioned.kps", file);
        build();
        ASSERT_TRUE(tree->loadSettingsFile(false, dir.file("versioned.kps"), ID_SAVE_ALLSETTINGS, false, -1));
        EXPECT_EQ(text(PARAM_RurezIP).text(), c.loaded) << (c.version ? c.version : "no version");
    }
}

TEST_F(StandardTree, MissingKeysKeepValuesAndAMissingFilesBackupIsRead)
{
    number(PARAM_PreAmp).setIntValue(77);
    dir.write("partial.kps", "[Noise]\r\nEnabled=1\r\n");
    ASSERT_TRUE(tree->loadSettingsFile(false, dir.file("partial.kps"), ID_SAVE_ALLSETTINGS, false, -1));
    EXPECT_TRUE(toggle(PARAM_NoiseEnabled).current());
    EXPECT_EQ(number(PARAM_PreAmp).currentValue(), 77);
    dir.write("moved.kps.bak", "[Common]\r\nPre amplifier=5\r\n");
    EXPECT_TRUE(tree->loadSettingsFile(false, dir.file("moved.kps"), ID_SAVE_ALLSETTINGS, false, -1));
    EXPECT_EQ(number(PARAM_PreAmp).currentValue(), 5);
    EXPECT_FALSE(tree->loadSettingsFile(false, dir.file("nothing.kps"), ID_SAVE_ALLSETTINGS, false, -1));
    EXPECT_FALSE(tree->loadSettingsFile(false, "", ID_SAVE_ALLSETTINGS, false, -1));
}

TEST_F(StandardTree, LoadOfAGroupTouchesOnlyItsItems)
{
    dir.write("all.kps", "[Noise]\r\nEnabled=1\r\n[Common]\r\nPre amplifier=5\r\nThreads=7\r\n");
    ASSERT_TRUE(tree->loadSettingsFile(false, dir.file("all.kps"), ID_SAVE_REPAIR, false, -1));
    EXPECT_TRUE(toggle(PARAM_NoiseEnabled).current());
    EXPECT_EQ(number(PARAM_PreAmp).currentValue(), 100);
    EXPECT_EQ(number(PARAM_cpu_nof_threads).currentValue(), 2);
}

TEST_F(StandardTree, SelectiveSaveLeavesOutUntickedLevelsAndRecordsThem)
{
    host.leftOutLevels = {ID_SUBLEVEL_GLOBAL_CPU, ID_SUBLEVEL_TOP1};
    const IniSectionMap map = saved(ID_SAVE_SELECTED_SUBLEVELS, 0);
    EXPECT_FALSE(map.hasKey("Common", "Threads"));
    EXPECT_FALSE(map.hasKey("Noise", "Enabled"));
    EXPECT_TRUE(map.hasKey("Common", "Pre amplifier"));
    EXPECT_TRUE(map.hasKey("Quello Tone Configuration", "Auto-start with Windows"));
    EXPECT_EQ(map.value("Preset info", "Contains CPU settings", "?"), "0");
    EXPECT_EQ(map.value("Preset info", "Contains Repair settings", "?"), "0");
    EXPECT_EQ(map.value("Preset info", "Contains Processing settings", "?"), "1");
    EXPECT_EQ(map.value("Preset info", "Contains Cleanup", "?"), "0");
    EXPECT_EQ(map.value("Preset info", "Contains Processing", "?"), "1");
    EXPECT_EQ(map.value("Preset info", "Contains Configuration", "?"), "1");
}

TEST_F(StandardTree, GroupValuesTakeTheirKind)
{
    DecItem& pre = number(PARAM_PreAmp);
    pre.valueByKind(KIND_PRESET) = 50;
    pre.setIntValue(10);
    tree->applyGroupValues(ID_SAVE_AUDIO, KIND_PRESET, false, false, -1);
    EXPECT_EQ(pre.currentValue(), 50) << "a loadable item takes the kind asked for";

    pre.setIntValue(10);
    pre.setHeld(false);
    pre.setHeldOnRequest(false);
    tree->applyGroupValues(ID_SAVE_AUDIO, KIND_PRESET, false, false, -1);
    EXPECT_EQ(pre.currentValue(), 100) << "an item that takes no file values falls back to its factory value";

    pre.setIntValue(10);
    pre.setClassBits(1);
    tree->applyGroupValues(ID_SAVE_AUDIO, KIND_FACTORY_DEFAULT_B, true, true, -1);
    EXPECT_EQ(pre.currentValue(), 10) << "an item outside group application is left alone";
    EXPECT_EQ(processing.readoutRuns, 1);
    EXPECT_GE(processing.pageStateRuns, 1);
}

TEST_F(StandardTree, ApplyPendingChanges)
{
    EXPECT_FALSE(tree->applyPendingChanges());
    EXPECT_TRUE(host.popups.empty());

    tree->setPendingChangeCounter(1);
    host.keepDeprecated = true;
    EXPECT_FALSE(tree->applyPendingChanges());
    EXPECT_EQ(host.popups[PARAM_WARNING_AUTODEP], false);
    EXPECT_EQ(tree->pendingChangeCounter(), 1);

    host.keepDeprecated = false;
    const int before = processing.enabledRuns;
    processing.log.clear();
    EXPECT_FALSE(tree->applyPendingChanges());
    EXPECT_EQ(processing.enabledRuns - before, 4);
    EXPECT_EQ(tree->pendingChangeCounter(), 0);
    EXPECT_TRUE(processing.log.empty()) << "nothing reset, so no further passes";
}

TEST_F(StandardTree, ApplyPendingChangesResetsADisabledItemAndReportsIt)
{
    DecItem& pre = number(PARAM_PreAmp);
    pre.setValueIfChanged(7);
    pre.setIntValue(7);
    processing.enabledRule = [](SettingsTree&, const SettingsItem& item, int32_t) { return item.id() != PARAM_PreAmp; };
    tree->setPendingChangeCounter(1);
    const int before = processing.enabledRuns;
    processing.log.clear();
    EXPECT_TRUE(tree->applyPendingChanges());
    EXPECT_EQ(processing.enabledRuns - before, 4);
    EXPECT_EQ(pre.currentValue(), 100) << "a disabled item still at its preset value falls back to its default";
    EXPECT_EQ(host.popups[PARAM_WARNING_AUTODEP], true);
    EXPECT_EQ(processing.log, (std::vector<std::string>{"after-value", "page-state"}));
    EXPECT_EQ(tree->pendingChangeCounter(), 0);
}

TEST_F(StandardTree, EnabledConditionsReadTheWalkAsItStands)
{
    // The repair switch follows the pre-amplifier's switch state, which lies later in the walk.
    std::vector<std::pair<int32_t, bool>> ruleCalls;
    processing.enabledRule = [](SettingsTree& t, const SettingsItem& item, int32_t) {
        if (item.id() == PARAM_NoiseEnabled) {
            const SettingsItem* preAmp = t.itemById(PARAM_PreAmp);
            return preAmp != nullptr && preAmp->isEnabledAndOn();
        }
        return true;
    };
    processing.stateRule = [&](SettingsTree&, SettingsItem& item, int32_t row) {
        ruleCalls.emplace_back(row, item.enabled());
    };
    DecItem& pre = number(PARAM_PreAmp);
    pre.setEnabled(false);
    tree->refreshEnabled();
    EXPECT_FALSE(toggle(PARAM_NoiseEnabled).enabled()) << "a later item still carries the previous run's state";
    EXPECT_TRUE(pre.enabled());
    tree->refreshEnabled();
    EXPECT_TRUE(toggle(PARAM_NoiseEnabled).enabled()) << "the next run settles the chain";
    ASSERT_EQ(ruleCalls.size(), 2 * processing.itemCount());
    EXPECT_EQ(ruleCalls[4], std::pair(4, false)) << "the state rules run right after the item's enabled state";
    EXPECT_EQ(ruleCalls[processing.itemCount() + 4], std::pair(4, true));

    text(NOSAVEPARAM_SWUPTIME).setEnabled(false);
    auto& group = *tree->itemById(ID_SUBLEVEL_GLOBAL);
    group.setEnabled(false);
    tree->refreshEnabled();
    EXPECT_TRUE(text(NOSAVEPARAM_SWUPTIME).enabled()) << "an item no rule names is enabled";
    EXPECT_FALSE(group.enabled()) << "a sub-level keeps its state";

    ruleCalls.clear();
    tree->refreshAfterValues(false);
    EXPECT_EQ(ruleCalls.size(), static_cast<std::size_t>(processing.itemCount())) << "the after-value pass runs the rules";
}

// Real I/O is on while the low byte of the item's value is: a value whose low byte is 0 counts
// as off however large it is.
TEST(SettingsTreeQueries, RealIoFollowsTheLowByteOfItsItem)
{
    TreeTestModel model;
    TreeTestHost host;
    TreeTestPage io([&](SettingsTree& t, WalkFrame& f) { I::number(t, f, PARAM_USE_REAL_IO, "I/O", "Real I/O"); });
    TreePages pages;
    pages.io = &io;
    SettingsTree tree(&model, &host, pages);
    model.tree = &tree;
    SettingsItem& realIo = *tree.itemById(PARAM_USE_REAL_IO);
    const struct {
        int64_t value;
        bool on;
    } cases[] = {{0, false}, {1, true}, {255, true}, {256, false}, {257, true}, {512, false}};
    for (const auto& c : cases) {
        realIo.setIntValue(c.value);
        ASSERT_EQ(realIo.currentValue(), c.value);
        EXPECT_EQ(tree.usesRealIo(), c.on) << c.value;
    }
}

TEST(SettingsTreeQueries, InputTwoAndNormalOutputFollowTheirSwitchesAndRealIo)
{
    const OptionEntry devices[] = {OptionEntry(0, "A", "Card A"), OptionEntry(5, "B", "Card B")};
    TreeTestModel model;
    TreeTestHost host;
    host.hostApiTypes = {{5, 13}, {0, 2}};
    TreeTestPage io([&](SettingsTree& t, WalkFrame& f) {
        I::toggle(t, f, PARAM_USE_REAL_IO, "I/O", "Real I/O", true);
        I::toggle(t, f, PARAM_NORMALOUTPUT_Enabled, "I/O", "Normal output");
        I::toggle(t, f, PARAM_INPUT2_Enabled, "I/O", "Input 2");
        t.addItem(new EnumItem(t.model(), t.itemData(), NOSAVEPARAM_INPUT1_Device, TYPE_ENUM, devices, true, 2, 2, 5,
                               SettingsKey(""), LabelPair("I/O"), LabelPair("Device"), ItemLabels("Device|%s"), false),
                  f);
    });
    TreePages pages;
    pages.io = &io;
    SettingsTree tree(&model, &host, pages);
    model.tree = &tree;
    SettingsItem& realIo = *tree.itemById(PARAM_USE_REAL_IO);
    SettingsItem& normal = *tree.itemById(PARAM_NORMALOUTPUT_Enabled);
    SettingsItem& input2 = *tree.itemById(PARAM_INPUT2_Enabled);

    const struct {
        bool realIo;
        bool switchOn;
        bool switchEnabled;
        bool hubOverride;
        bool normalActive;
        bool input2Active;
    } cases[] = {
        {true, true, true, false, true, true},
        {true, false, true, false, false, false},
        {true, true, false, false, false, false},   // a disabled switch is not on
        {true, false, true, true, true, true},      // the hub's override
        {false, true, true, false, false, false},   // no real I/O
        {false, false, true, true, false, true},    // input 2's override holds without real I/O too
    };
    for (const auto& c : cases) {
        realIo.setIntValue(c.realIo ? 1 : 0);
        for (SettingsItem* s : {&normal, &input2}) {
            s->setIntValue(c.switchOn ? 1 : 0);
            s->setEnabled(c.switchEnabled);
        }
        host.normalOverride = c.hubOverride;
        host.input2OverrideOn = c.hubOverride;
        EXPECT_EQ(tree.usesRealIo(), c.realIo);
        EXPECT_EQ(tree.normalOutputActive(true), c.normalActive) << c.realIo << c.switchOn << c.switchEnabled << c.hubOverride;
        EXPECT_EQ(tree.input2Active(true), c.input2Active) << c.realIo << c.switchOn << c.switchEnabled << c.hubOverride;
        EXPECT_FALSE(tree.normalOutputActive(false));
        EXPECT_FALSE(tree.input2Active(false));
    }
    realIo.setEnabled(false);
    realIo.setIntValue(1);
    EXPECT_TRUE(tree.usesRealIo()) << "only the value of the real-I/O switch counts";

    auto& device = *dynamic_cast<EnumItem*>(tree.itemById(NOSAVEPARAM_INPUT1_Device));
    EXPECT_EQ(tree.hostApiOfItem(true, NOSAVEPARAM_INPUT1_Device), 13);
    EXPECT_EQ(tree.hostApiOfItem(false, NOSAVEPARAM_INPUT1_Device), 0);
    EXPECT_EQ(tree.hostApiOfItem(true, NOSAVEPARAM_INPUT2_Device), 0) << "no such item";
    device.setValue(-9999);
    EXPECT_EQ(tree.hostApiOfItem(true, NOSAVEPARAM_INPUT1_Device), 0) << "the unknown value";

    TreeTestPage bare([](SettingsTree& t, WalkFrame& f) { I::toggle(t, f, PARAM_NORMALOUTPUT_Enabled, "I/O", "Out", true); });
    TreePages barePages;
    barePages.io = &bare;
    SettingsTree withoutRealIo(&model, &host, barePages);
    host.normalOverride = false;
    EXPECT_TRUE(withoutRealIo.usesRealIo()) << "no real-I/O item means real I/O";
    EXPECT_TRUE(withoutRealIo.normalOutputActive(true));
}

TEST(SettingsTreeQueries, AsioInUseAndTheHostApisOfTheDevicesInUse)
{
    const OptionEntry devices[] = {OptionEntry(-200000, "ASIO", "ASIO"), OptionEntry(0, "A", "Card A"),
                                   OptionEntry(5, "B", "Card B")};
    TreeTestModel model;
    TreeTestHost host;
    host.hostApiTypes = {{0, 2}, {5, 13}};
    auto device = [&](SettingsTree& t, WalkFrame& f, int32_t id, int32_t value) {
        t.addItem(new EnumItem(t.model(), t.itemData(), id, TYPE_ENUM, devices, false, 3, 3, value, SettingsKey(""),
                               LabelPair("I/O"), LabelPair("Device"), ItemLabels("Device|%s"), false),
                  f);
    };
    TreeTestPage io([&](SettingsTree& t, WalkFrame& f) {
        I::toggle(t, f, PARAM_NORMALOUTPUT_Enabled, "I/O", "Normal output", true);
        I::toggle(t, f, PARAM_INPUT2_Enabled, "I/O", "Input 2", false);
        device(t, f, NOSAVEPARAM_INPUT1_Device, 5);
        device(t, f, NOSAVEPARAM_INPUT2_Device, 0);
        device(t, f, NOSAVEPARAM_NORMALOUTPUT_Device, 0);
    });
    TreePages pages;
    pages.io = &io;
    SettingsTree tree(&model, &host, pages);
    model.tree = &tree;
    auto& input1 = *dynamic_cast<EnumItem*>(tree.itemById(NOSAVEPARAM_INPUT1_Device));
    auto& input2 = *dynamic_cast<EnumItem*>(tree.itemById(NOSAVEPARAM_INPUT2_Device));
    auto& normal = *dynamic_cast<EnumItem*>(tree.itemById(NOSAVEPARAM_NORMALOUTPUT_Device));

    EXPECT_FALSE(tree.asioInUse());
    EXPECT_EQ(tree.ioHostApiTypes(), (std::array<int32_t, 3>{13, 0, 2})) << "input 2 is off";
    tree.itemById(PARAM_INPUT2_Enabled)->setIntValue(1);
    EXPECT_EQ(tree.ioHostApiTypes(), (std::array<int32_t, 3>{13, 2, 2}));
    tree.itemById(PARAM_NORMALOUTPUT_Enabled)->setIntValue(0);
    EXPECT_EQ(tree.ioHostApiTypes(), (std::array<int32_t, 3>{13, 2, 0}));

    input2.setValue(-200000);
    input2.setEnabled(false);
    EXPECT_FALSE(tree.asioInUse()) << "a disabled device item does not count";
    input2.setEnabled(true);
    EXPECT_TRUE(tree.asioInUse());
    input2.setValue(0);
    normal.setValue(-200000);
    EXPECT_TRUE(tree.asioInUse());
    normal.setValue(0);
    input1.setValue(-200000);
    input1.setEnabled(false);
    EXPECT_TRUE(tree.asioInUse()) << "input 1's device item only has to exist";
    EXPECT_EQ(tree.ioHostApiTypes()[0], 0) << "ASIO is no PortAudio host API";
}

namespace {

// The all-settings page's language item as the passes treat it: every pass notes the language
// index before it acts on the item and runs the language statement after; only the page-state
// pass hands the item's value on to the index. The item keeps a name it does not list.
class LanguagePage : public PageSegment {
public:
    void build(SettingsTree& t, WalkFrame& f) override
    {
        t.addItem(new EnumItem(t.model(), t.itemData(), PARAM_Language, TYPE_ENUM, t.languageOptions().data(), true,
                               static_cast<int32_t>(t.languageOptions().size()),
                               static_cast<int32_t>(t.languageOptions().size()), 0, SettingsKey("GlobLang"),
                               LabelPair("Quello Tone Configuration"), LabelPair("Language"), ItemLabels("Language|%s"),
                               false),
                  f);
        I::text(t, f, PARAM_RurezIP, "Rurez", "Server", "localhost");
    }
    void refreshEnabled(SettingsTree& t, WalkFrame& f) override { walk(t, f, false); }
    void refreshPageStates(SettingsTree& t, WalkFrame& f) override { walk(t, f, true); }

private:
    void walk(SettingsTree& t, WalkFrame& f, bool handOn)
    {
        SettingsItem* language = t.takeItem(f);
        const int32_t noted = t.noteLanguageIndex();
        if (handOn)
            t.host()->setLanguageIndex(SettingsItem::currentInt(language));
        t.applyLanguageStatement(*language, noted);
        t.takeItem(f);
    }
};

} // namespace

TEST(SettingsTreeLanguage, ThePageStatePassSwitchesTheLanguage)
{
    TreeTestModel model;
    TreeTestHost host;
    host.languages.add("Francais.kpw", "Server=Serveur\r\n");
    host.languages.add("Deutsch.kpw", "Server=Server (DE)\r\n");
    // A file of the program folder that is no language file: option 3.
    ScratchFolder folder;
    folder.write("Kapot.kpw", "Server Serveur\r\n");
    host.folder = folder.path();
    LanguagePage page;
    TreePages pages;
    pages.allSettings = &page;
    SettingsTree tree(&model, &host, pages);
    model.tree = &tree;
    auto& language = *dynamic_cast<EnumItem*>(tree.itemById(PARAM_Language));
    const SettingsItem& server = *tree.itemById(PARAM_RurezIP);
    ASSERT_EQ(tree.languageOptions().size(), 4u);

    tree.refreshEnabled();
    EXPECT_EQ(language.groupMode(), 0) << "stored-value restores leave the language alone";
    EXPECT_EQ(tree.lastLanguage(), -1) << "an unchanged index loads nothing";

    language.setValue(1);
    tree.refreshEnabled();
    EXPECT_STREQ(server.displayLabel(0), "Server|%s") << "only the page-state pass hands the choice on";

    // A file that does not load stays the choice (the item, what the list shows and the settings
    // save, and the index) and leaves the table empty: the standard texts, no entry of the
    // language before it kept; it is told with the reason. A choice other than the standard texts
    // after them warns whether or not its file loads.
    const struct {
        int32_t choice;
        const char* label;
        bool warning;
    } steps[] = {
        {1, "Serveur|%s", false},     // from the start: no warning
        {3, "Server|%s", false},      // a broken file after French: the standard texts
        {0, "Server|%s", false},      // back to the standard texts
        {3, "Server|%s", true},       // a broken file after the standard texts: warned
        {0, "Server|%s", false},
        {2, "Server (DE)|%s", true},  // a language replaces the standard texts: warned
        {1, "Serveur|%s", false},     // one language for another: no warning
    };
    testing::internal::CaptureStderr();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.choice);
        host.popups.clear();
        language.setValue(step.choice);
        tree.refreshPageStates();
        EXPECT_STREQ(server.displayLabel(0), step.label);
        EXPECT_EQ(tree.lastLanguage(), step.choice);
        EXPECT_EQ(language.currentValue(), step.choice);
        EXPECT_EQ(host.popups.count(PARAM_WARNING_TRANSLA) != 0, step.warning);
        EXPECT_EQ(host.languageIndexValue, step.choice);
        if (step.choice == 3) {
            EXPECT_TRUE(tree.languageTable().empty());
        }
    }
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(model.answers.empty());
    ASSERT_EQ(model.messages.size(), 2u);
    for (const std::string& message : model.messages)
        EXPECT_NE(message.find("Kapot.kpw cannot be read as a language file: it holds no line of the form "
                               "text=translation. The standard texts are shown."),
                  std::string::npos)
            << message;
}

TEST_F(StandardTree, UptimeCountsFromTheHostsFirstFrameAcrossTrees)
{
    host.nanoseconds = 5'000'000'000;
    tree->updateUptimeText();
    build();
    host.nanoseconds = 65'000'000'000;
    tree->updateUptimeText();
    EXPECT_EQ(tree->uptimeText(), "0 days, 0:01:00") << "a new instance keeps the first frame's start";
}

TEST_F(StandardTree, UptimeText)
{
    const struct {
        int64_t seconds;
        const char* text;
    } cases[] = {{0, "0 days, 0:00:00"}, {59, "0 days, 0:00:59"}, {86400, "1 day, 0:00:00"},
                 {90061, "1 day, 1:01:01"}, {172800, "2 days, 0:00:00"}};
    host.nanoseconds = 5'000'000'000;
    for (const auto& c : cases) {
        host.nanoseconds = 5'000'000'000 + c.seconds * 1'000'000'000;
        tree->updateUptimeText();
        EXPECT_EQ(tree->uptimeText(), c.text);
        EXPECT_EQ(text(NOSAVEPARAM_SWUPTIME).text(), c.text);
    }
}

TEST_F(StandardTree, UpdateBracketNests)
{
    tree->beginUpdate();
    tree->beginUpdate();
    EXPECT_EQ(tree->updateNesting(), 2);
    EXPECT_EQ(tree->updateGeneration(), 1);
    tree->endUpdate();
    tree->endUpdate();
    tree->endUpdate();
    EXPECT_EQ(tree->updateNesting(), 0);
    tree->beginUpdate();
    EXPECT_EQ(tree->updateGeneration(), 2);
}

TEST_F(StandardTree, AFaultWhileApplyingIsReportedAndLeavesNoLoadingFlag)
{
    dir.write("x.kps", "[Common]\r\nPre amplifier=9\r\n");
    // The applier runs as the stage "LoadKps", so a fault the crash handler catches names it.
    std::string stage;
    host.onCaptureUpdate = [&stage] {
        const char* now = currentStageText();
        stage = now != nullptr ? now : "";
    };
    EXPECT_TRUE(tree->loadSettingsFile(false, dir.file("x.kps"), ID_SAVE_ALLSETTINGS, false, -1));
    EXPECT_EQ(stage, "LoadKps");
    EXPECT_EQ(currentStageText(), nullptr) << "the stage ends with the load";

    host.onCaptureUpdate = [] { throw std::runtime_error("broken"); };
    EXPECT_FALSE(tree->loadSettingsFile(false, dir.file("x.kps"), ID_SAVE_ALLSETTINGS, false, -1));
    ASSERT_EQ(host.faults.size(), 1u);
    EXPECT_EQ(host.faults[0], "LoadKps: broken");
    EXPECT_FALSE(tree->loadingFile());
    EXPECT_EQ(number(PARAM_PreAmp).currentValue(), 9) << "values applied before the fault stay";
    host.onCaptureUpdate = nullptr;
    EXPECT_TRUE(tree->loadSettingsFile(false, dir.file("x.kps"), ID_SAVE_ALLSETTINGS, false, -1));
}

TEST_F(StandardTree, PassesAndLoadsNeverWalkTheItemsTogether)
{
    std::atomic<int> inside{0};
    std::atomic<bool> overlap{false};
    auto enter = [&] {
        if (inside.fetch_add(1) != 0)
            overlap = true;
        std::this_thread::yield();
        inside.fetch_sub(1);
    };
    processing.onEnabled = enter;
    host.onCaptureUpdate = enter;
    dir.write("x.kps", "[Common]\r\nPre amplifier=9\r\n");
    std::thread loader([&] {
        for (int i = 0; i < 200; ++i)
            tree->loadSettingsFile(false, dir.file("x.kps"), ID_SAVE_ALLSETTINGS, false, -1);
    });
    for (int i = 0; i < 400; ++i)
        tree->refreshEnabled();
    loader.join();
    EXPECT_FALSE(overlap);
}

namespace {
thread_local bool onPassThread = false;
} // namespace

TEST_F(StandardTree, AnAfterValuePassFromAnotherThreadSkipsAtOnceWhileALoadRuns)
{
    std::promise<void> loadInside;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> blockedOnce{false};
    host.onCaptureUpdate = [&] {
        if (!blockedOnce.exchange(true)) {
            loadInside.set_value();
            released.wait();
        }
    };
    std::atomic<int> passVisits{0};
    processing.onAfterValue = [&] {
        if (onPassThread)
            ++passVisits;
    };
    dir.write("x.kps", "[Common]\r\nPre amplifier=9\r\n");
    bool loaded = false;
    std::thread loader([&] { loaded = tree->loadSettingsFile(false, dir.file("x.kps"), ID_SAVE_ALLSETTINGS, false, -1); });
    loadInside.get_future().wait();
    ASSERT_TRUE(tree->loadingFile());

    std::promise<void> passReturned;
    std::future<void> returned = passReturned.get_future();
    std::thread pass([&] {
        onPassThread = true;
        tree->refreshAfterValues(false);
        passReturned.set_value();
    });
    // Far below the tree lock's time-out: a pass that waits for the load does not return here.
    const bool returnedDuringLoad = returned.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    const int visitsDuringLoad = passVisits.load();
    release.set_value();
    pass.join();
    loader.join();

    EXPECT_TRUE(returnedDuringLoad) << "the pass waited for the load to end";
    EXPECT_EQ(visitsDuringLoad, 0);
    EXPECT_EQ(passVisits.load(), 0) << "a pass started during the load skips its walk";
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(tree->afterValuesRunning());
}

// A pass raises its flag before it tests the loading flag and asks for the tree; a load that
// finds the flag raised sleeps 1 ms at a time, up to 100 times, for that pass to end. Here the
// pass cannot end (it waits for the tree this thread holds), so the load goes on after its wait
// and the pass walks once the tree is free.
TEST_F(StandardTree, ALoadWaitsForAPassThatRaisedItsFlagFirst)
{
    ASSERT_TRUE(tree->lockTree());
    std::atomic<int> passVisits{0};
    processing.onAfterValue = [&] {
        if (onPassThread)
            ++passVisits;
    };
    std::thread pass([&] {
        onPassThread = true;
        tree->refreshAfterValues(false);
    });
    bool raised = false;
    for (int i = 0; i < 5000 && !(raised = tree->afterValuesRunning()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    dir.write("x.kps", "[Common]\r\nPre amplifier=9\r\n");
    const auto start = std::chrono::steady_clock::now();
    const bool loaded = tree->loadSettingsFile(false, dir.file("x.kps"), ID_SAVE_ALLSETTINGS, false, -1);
    const auto took = std::chrono::steady_clock::now() - start;
    const int visitsDuringLoad = passVisits.load();
    tree->unlockTree();
    pass.join();

    EXPECT_TRUE(raised) << "the flag is up while the pass waits for the tree";
    EXPECT_TRUE(loaded);
    EXPECT_GE(took, std::chrono::milliseconds(100)) << "the load waited for the running pass";
    EXPECT_EQ(visitsDuringLoad, 0);
    EXPECT_GT(passVisits.load(), 0) << "past its loading test before the load, the pass walks after it";
    EXPECT_FALSE(tree->afterValuesRunning());
}

TEST_F(StandardTree, ExportPresetFileDropsValuesOutsideTheSlot)
{
    dir.write("source.kps", "[Common]\r\nPre amplifier=5\r\nThreads=3\r\n[Noise]\r\nEnabled=1\r\n[Preset info]\r\nName=S\r\n"
                            "[Elsewhere]\r\nkept=1\r\n[Quello Tone Configuration]\r\nAuto-start with Windows=1\r\n");
    PresetRecord record;
    record.setFileName(dir.file("source.kps"));
    host.leftOutLevels = {ID_SUBLEVEL_GLOBAL_CPU};
    ASSERT_TRUE(tree->exportPresetFile(&record, ID_SAVE_SELECTED_SUBLEVELS, dir.file("out.rurez"), 0));
    IniSectionMap out;
    ASSERT_TRUE(readIniFile(false, dir.file("out.rurez"), out, nullptr));
    EXPECT_FALSE(out.hasKey("Common", "Threads"));
    EXPECT_TRUE(out.hasKey("Common", "Pre amplifier"));
    EXPECT_EQ(out.value("Elsewhere", "kept", ""), "1");
    EXPECT_EQ(out.value("Preset info", "Contains CPU settings", ""), "0");

    EXPECT_FALSE(tree->exportPresetFile(nullptr, ID_SAVE_ALLSETTINGS, dir.file("none.rurez"), 0));
    PresetRecord missing;
    missing.setFileName(dir.file("missing.kps"));
    EXPECT_FALSE(tree->exportPresetFile(&missing, ID_SAVE_ALLSETTINGS, dir.file("none.rurez"), 0));
    EXPECT_FALSE(dir.exists("none.rurez"));
}

TEST_F(StandardTree, ExportForASlotDropsItemsNotShownThereAndKeepsEmptiedSections)
{
    dir.write("source.kps", "[Common]\r\nPre amplifier=5\r\nThreads=3\r\n[Quello Tone Configuration]\r\n"
                            "Auto-start with Windows=1\r\n[Preset info]\r\nName=S\r\n");
    PresetRecord record;
    record.setFileName(dir.file("source.kps"));
    // Of a category that no display slot shows. (The level the item asks for does not count: no
    // display grants one, and a display's save holds what it shows.)
    int32_t viewMasks[SlotFlags::kCount];
    int32_t activeMasks[SlotFlags::kCount];
    std::fill(std::begin(viewMasks), std::end(viewMasks), 0);
    std::fill(std::begin(activeMasks), std::end(activeMasks), -1);
    toggle(PARAM_AUTOSTART_ENABLE).applySlotFlags(0, -1, 1, viewMasks, activeMasks);
    ASSERT_TRUE(tree->exportPresetFile(&record, 5, dir.file("out.rurez"), 0)) << "group number 5, all settings";
    EXPECT_EQ(dir.read("out.rurez"), "[Common]\r\nPre amplifier=5\r\nThreads=3\r\n[Preset info]\r\nName=S\r\n"
                                     "[Quello Tone Configuration]\r\n");
}

TEST_F(StandardTree, LanguageLoadTranslatesAndExportReloadsToTheSameLabels)
{
    host.languages.add("Test.kpw", "Server=Serveur\r\nPre amplifier=Preampli\r\n");
    tree->loadLanguageFile(dir.path(), "Test");
    EXPECT_STREQ(text(PARAM_RurezIP).displayLabel(0), "Serveur|%s");
    const std::string before = number(PARAM_PreAmp).displayLabel(0);

    ASSERT_TRUE(tree->saveLanguageFile(dir.path(), "", "Export"));
    const std::string exported = dir.read("Export.kpw");
    EXPECT_NE(exported.find("Server=Serveur\r\n"), std::string::npos) << exported;
    tree->loadLanguageFile(dir.path(), "Export");
    EXPECT_EQ(number(PARAM_PreAmp).displayLabel(0), before);
    EXPECT_STREQ(text(PARAM_RurezIP).displayLabel(0), "Serveur|%s");

    tree->loadLanguageFile(dir.path(), "");
    EXPECT_STREQ(text(PARAM_RurezIP).displayLabel(0), "Server|%s");
}

// The export says where its file went: the first folder, else the second, else that it could
// not be written, where it was tried and why.
TEST_F(StandardTree, LanguageExportSaysWhereTheFileWent)
{
    dir.write("blocker", "a file, no folder");
    std::filesystem::create_directories(dir.file("taken/Export.kpw"));
    const struct {
        const char* what;
        std::string first;
        std::string second;
        bool written;
        std::string told;
    } cases[] = {
        {"first folder", dir.path(), "", true, "The language file was exported to " + dir.file("Export.kpw") + "."},
        {"second folder", dir.file("blocker"), dir.path(), true,
         "The language file was exported to " + dir.file("Export.kpw") + "."},
        {"nowhere", dir.file("blocker"), "", false,
         "The language file could not be written to " + dir.file("blocker") + "/Export.kpw: Not a directory."},
        {"a folder in the way", dir.file("taken"), "", false,
         "The language file could not be written to " + dir.file("taken") + "/Export.kpw: the folder " + dir.file("taken")
             + "/Export.kpw is in the way (a save needs that name for a file); move or rename that folder."},
        {"no folder", "", "", false, "The language file Export.kpw was not written: there is no folder to write it to."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model.answers.clear();
        EXPECT_EQ(tree->saveLanguageFile(c.first, c.second, "Export"), c.written);
        EXPECT_EQ(model.answers, std::vector<std::string>{c.told}) << "the answer to the press";
    }
}

// A language file that cannot be read, after a language was in use, leaves the table empty and
// every item with its standard texts; the file and the reason are told once (the message line),
// not at every pass that asks for the language again. A line of control bytes beside one of the
// form does not keep a file from being read.
TEST_F(StandardTree, ABrokenLanguageFileShowsTheStandardTextsAndIsToldOnce)
{
    host.languages.add("Test.kpw", "Server=Serveur\r\n");
    dir.write("NoLines.kpw", "Server Serveur\r\n");
    dir.write("Junk.kpw", std::string("\0\x01\x02\r\n\0", 6));
    dir.write("ZeroByte.kpw", std::string("\x01\x02\r\nServer=Vstup\r\n", 17));
    const struct {
        const char* name;
        const char* why; // empty: the file loads
        const char* label;
    } cases[] = {
        {"Missing", "there is no such file", "Server|%s"},
        {"NoLines", "it holds no line of the form text=translation", "Server|%s"},
        {"Junk", "it holds NUL bytes", "Server|%s"},
        {"ZeroByte", "", "Vstup|%s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tree->loadLanguageFile(dir.path(), "Test");
        ASSERT_STREQ(text(PARAM_RurezIP).displayLabel(0), "Serveur|%s");
        const uint32_t loads = tree->languageLoads();
        model.messages.clear();
        testing::internal::CaptureStderr();
        EXPECT_EQ(tree->loadLanguageFile(dir.path(), c.name), c.why[0] == '\0');
        tree->loadLanguageFile(dir.path(), c.name);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(tree->languageLoads(), loads + 2) << "the labels were rebuilt from the table each time";
        EXPECT_EQ(tree->languageTable().empty(), c.why[0] != '\0');
        EXPECT_STREQ(text(PARAM_RurezIP).displayLabel(0), c.label);
        const std::string told = "The language file " + dir.file(std::string(c.name) + ".kpw")
                                 + " cannot be read as a language file: " + c.why
                                 + ". The standard texts are shown.";
        EXPECT_EQ(err, "") << "the message channel shows it on the terminal; a copy on the error stream would be a second";
        EXPECT_EQ(model.messages, c.why[0] == '\0' ? std::vector<std::string>{} : std::vector<std::string>{told});
    }
    // After a language that loaded, the same broken file is told again.
    tree->loadLanguageFile(dir.path(), "Missing");
    EXPECT_EQ(model.messages.size(), 1u);
}

TEST_F(StandardTree, LanguageChoicesListStandardThenNames)
{
    dir.write("Dutch.kpw", "");
    host.folder = dir.path();
    host.languages.add("Cesky.kpw", "");
    build();
    ASSERT_EQ(tree->languageOptions().size(), 3u);
    EXPECT_EQ(tree->languageOptions()[0].text, "Standard (English)");
    EXPECT_EQ(tree->languageOptions()[1].value, 1);
    EXPECT_EQ(tree->languageOptions()[1].text, "Cesky");
    EXPECT_EQ(tree->languageOptions()[2].label, "Dutch");
}

// A program folder without language files: "Standard (English)" and the eleven languages that
// come with the program, numbered in that order.
TEST_F(StandardTree, AFolderWithoutLanguageFilesOffersTheStandardTextsAndTheBuiltInLanguages)
{
    host.folder = dir.path();
    host.languages = builtInLanguageFiles();
    build();
    ASSERT_EQ(tree->languageOptions().size(), 12u);
    EXPECT_EQ(tree->languageOptions()[0].text, "Standard (English)");
    for (std::size_t k = 1; k < 12; ++k) {
        const std::string& file = host.languages.names()[k - 1];
        EXPECT_EQ(tree->languageOptions()[k].value, static_cast<int32_t>(k));
        EXPECT_EQ(tree->languageOptions()[k].text, file.substr(0, file.size() - 4));
        EXPECT_EQ(tree->languageOptions()[k].label, tree->languageOptions()[k].text);
    }
}

TEST(SettingsTreeBasics, APassThatMissesItemsIsReported)
{
    TreeTestModel model;
    class ShortPass : public TreeTestPage {
    public:
        using TreeTestPage::TreeTestPage;
        void refreshPageStates(SettingsTree& tree, WalkFrame& frame) override { tree.takeItem(frame); }
    } page([](SettingsTree& t, WalkFrame& f) {
        TreeTestItems::rule(t, f, 500, "one");
        TreeTestItems::rule(t, f, 501, "two");
    });
    TreePages pages;
    pages.overview = &page;
    testing::internal::CaptureStderr();
    SettingsTree tree(&model, nullptr, pages);
    tree.refreshEnabled();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the default passes step over exactly the built items";
    testing::internal::CaptureStderr();
    tree.refreshPageStates();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "The page-state pass ended at item 5 of 6: a page and its pass are out of step\n");
}

// Enumerated settings are stored by their option label, not by their number, so a file stays
// right when an option list gains or reorders entries; an unknown label keeps the label for the
// machine it came from.
TEST(SettingsTreeFiles, EnumeratedValuesTravelAsTheirOptionLabels)
{
    static const OptionEntry modes[] = {OptionEntry(0, "Off", "Switched off"), OptionEntry(7, "Gentle", "Gentle"),
                                        OptionEntry(3, "Punchy", "Punchy")};
    TreeTestModel model;
    TreeTestHost host;
    ScratchFolder dir;
    TreeTestPage page([](SettingsTree& t, WalkFrame& f) {
        I::marker(t, f, ID_BEGIN_ALLSETTINGS_START, "---ALLSETTINGS START---");
        I::marker(t, f, ID_BEGIN_AUDIOFM_START, "---AUDIO/FM START---");
        t.addItem(new EnumItem(t.model(), t.itemData(), PARAM_PreAmp, TYPE_ENUM, modes, true, 3, 2, 0,
                               SettingsKey("e"), LabelPair("Common"), LabelPair("Style"), ItemLabels("Style|%s"), false),
                  f);
    });
    TreePages pages;
    pages.processing = &page;
    SettingsTree tree(&model, &host, pages);
    model.tree = &tree;
    auto& style = *dynamic_cast<EnumItem*>(tree.itemById(PARAM_PreAmp));

    style.setValue(3);
    const std::string path = dir.file("style.kps");
    ASSERT_TRUE(tree.saveSettingsFile(path, ID_SAVE_TOTALINI, false, true, -1));
    IniSectionMap map;
    ASSERT_TRUE(readIniFile(false, path, map, nullptr));
    EXPECT_EQ(map.value("Common", "Style", ""), "Punchy");

    const struct {
        const char* fileText;
        int32_t value;
        bool unknown;
    } cases[] = {
        {"Gentle", 7, false},
        {"Punchy", 3, false},
        {"Card of another machine", EnumItem::kNoValue, true},
    };
    for (const auto& c : cases) {
        style.setValue(0);
        dir.write("in.kps", std::string("[Common]\r\nStyle=") + c.fileText + "\r\n");
        ASSERT_TRUE(tree.loadSettingsFile(false, dir.file("in.kps"), ID_SAVE_TOTALINI, false, -1)) << c.fileText;
        EXPECT_EQ(style.current(), c.value) << c.fileText;
        EXPECT_EQ(style.isUnknownActive(), c.unknown) << c.fileText;
        IniSectionMap back;
        ASSERT_TRUE(tree.saveSettingsFile(path, ID_SAVE_TOTALINI, false, true, -1));
        ASSERT_TRUE(readIniFile(false, path, back, nullptr));
        EXPECT_EQ(back.value("Common", "Style", ""), c.fileText) << "the label written back is the one read";
    }
}

// An older file's ASIO entries choose each device and channel: the rules one device at a time,
// then a load that carries them for the three devices.
TEST(SettingsTreeFiles, OlderAsioEntriesChooseTheDeviceAndChannel)
{
    TreeTestModel model;
    TreeTestHost host;
    ScratchFolder dir;
    TreeTestPage page([](SettingsTree& t, WalkFrame& f) {
        I::marker(t, f, ID_BEGIN_ALLSETTINGS_START, "---ALLSETTINGS START---");
        I::subLevel(t, f, ID_SUBLEVEL_GLOBAL, 0, "Configuration", "Configuration");
        I::text(t, f, NOSAVEPARAM_INPUT1_Device, "Devices", "Input 1", "Card");
        I::text(t, f, NOSAVEPARAM_INPUT2_Device, "Devices", "Input 2", "Card");
        I::text(t, f, NOSAVEPARAM_NORMALOUTPUT_Device, "Devices", "Output", "Card");
        I::number(t, f, PARAM_AsioInput1_1, "Channels", "Input 1", 5);
        I::number(t, f, PARAM_AsioInput2_1, "Channels", "Input 2", 5);
        I::number(t, f, PARAM_AsioNormOut1, "Channels", "Output", 5);
    });
    TreePages pages;
    pages.allSettings = &page;
    SettingsTree tree(&model, &host, pages);
    model.tree = &tree;
    auto device = [&](int32_t id) { return dynamic_cast<StringItem*>(tree.itemById(id))->settingsText(0); };
    auto channel = [&](int32_t id) { return tree.itemById(id)->currentValue(); };

    const struct {
        const char* enabled;
        const char* channelOverride;
        const char* device;
        int32_t channel;
    } cases[] = {
        {"0", "-1", "Card", 0}, {"1", "-1", "Card", 0}, {"", "-1", "Card", 0},   {"1", "3", "ASIO", 5},
        {"1", "0", "ASIO", 5},  {"0", "3", "Card", 5},  {"true", "3", "Card", 5}, {"1", "", "Card", 5},
        {"1", "x", "Card", 5},  {"1", "-2", "Card", 5},
    };
    SettingsItem* input2 = tree.itemById(NOSAVEPARAM_INPUT2_Device);
    SettingsItem* channel2 = tree.itemById(PARAM_AsioInput2_1);
    for (const auto& c : cases) {
        input2->loadFromSettingsText(0, "Card");
        channel2->loadFromSettingsText(0, "5");
        SettingsTree::applyLegacyAsioChoice(input2, c.enabled, c.channelOverride, channel2);
        EXPECT_EQ(device(NOSAVEPARAM_INPUT2_Device), c.device) << c.enabled << " / " << c.channelOverride;
        EXPECT_EQ(channel(PARAM_AsioInput2_1), c.channel) << c.enabled << " / " << c.channelOverride;
    }
    SettingsTree::applyLegacyAsioChoice(nullptr, "1", "-1", nullptr);

    input2->loadFromSettingsText(0, "Card");
    channel2->loadFromSettingsText(0, "5");
    dir.write("old.ini", "[ASIO]\r\nASIO Enabled=1\r\n"
                         "[Soundcard - Input]\r\nASIO Override channel 1=3\r\n"
                         "[Soundcard - Input 2]\r\nASIO Override channel 1=-1\r\n"
                         "[Soundcard - Normal output]\r\nASIO Override channel 1=0\r\n");
    ASSERT_TRUE(tree.loadSettingsFile(false, dir.file("old.ini"), ID_SAVE_TOTALINI, false, -1));
    EXPECT_EQ(device(NOSAVEPARAM_INPUT1_Device), "ASIO");
    EXPECT_EQ(channel(PARAM_AsioInput1_1), 5);
    EXPECT_EQ(device(NOSAVEPARAM_INPUT2_Device), "Card");
    EXPECT_EQ(channel(PARAM_AsioInput2_1), 0);
    EXPECT_EQ(device(NOSAVEPARAM_NORMALOUTPUT_Device), "ASIO");
    EXPECT_EQ(channel(PARAM_AsioNormOut1), 5);
}

namespace {

// A catalogue host that only keeps item texts; deletion needs nothing more.
class BareCatalogHost : public PresetCatalogHost {
public:
    std::map<int32_t, std::string> texts;
    bool catalogStarted() const override { return true; }
    std::string presetItemText(int32_t id) override { return texts[id]; }
    void applyPresetItemText(int32_t id, const std::string& text) override { texts[id] = text; }
    void markPresetListDirty() override {}
    void markPresetListChanged() override {}
    void computePresetContent(PresetRecord&, const IniSectionMap&) override {}
};

} // namespace

// A deleted preset stays on disk as its ".bak" copy until the next deletion of the same name
// replaces it; a file that is already gone is reported and counts as deleted.
TEST_F(StandardTree, DeletingAPresetKeepsOneBackupCopy)
{
    BareCatalogHost catalogHost;
    PresetCatalog catalog(&catalogHost, dir.path() + "/", BuiltInTextTable());
    host.catalog = &catalog;
    const std::string path = dir.file("Rock.kps");
    auto deleteListed = [&]() {
        PresetRecord* record = catalog.rescan(path);
        EXPECT_NE(record, nullptr);
        return record != nullptr && tree->deletePresetFile(*record);
    };

    dir.write("Rock.kps", "[Preset info]\r\nName=First\r\n");
    EXPECT_TRUE(deleteListed());
    EXPECT_FALSE(dir.exists("Rock.kps"));
    EXPECT_EQ(dir.read("Rock.kps.bak"), "[Preset info]\r\nName=First\r\n");
    EXPECT_EQ(catalog.findByFileName(path), nullptr) << "the rescan no longer lists it";

    dir.write("Rock.kps", "[Preset info]\r\nName=Second\r\n");
    EXPECT_TRUE(deleteListed());
    EXPECT_EQ(dir.read("Rock.kps.bak"), "[Preset info]\r\nName=Second\r\n") << "the older copy is replaced";

    dir.write("Rock.kps", "[Preset info]\r\nName=Third\r\n");
    PresetRecord* record = catalog.rescan(path);
    ASSERT_NE(record, nullptr);
    std::filesystem::remove(path);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(tree->deletePresetFile(*record));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Deleted file already did not exist anymore\n");
    EXPECT_FALSE(dir.exists("Rock.kps.bak")) << "the stale copy goes even when there was nothing to move";
    host.catalog = nullptr;
}

// The whole configuration carries the recently loaded presets: one row of name, kind and rank
// per listed preset, read back up to the first empty name; a row without a rank changes nothing.
TEST_F(StandardTree, RecentPresetRowsTravelWithTheWholeConfiguration)
{
    BareCatalogHost catalogHost;
    PresetCatalog catalog(&catalogHost, dir.path() + "/", BuiltInTextTable());
    host.catalog = &catalog;
    dir.write("A.kps", "[Preset info]\r\nName=A\r\nDate=3\r\n");
    dir.write("B.kps", "[Preset info]\r\nName=B\r\nDate=2\r\n");
    dir.write("C.kps", "[Preset info]\r\nName=C\r\nDate=1\r\n");
    catalog.rescan();
    catalog.markMostRecent(catalog.findByFileName(dir.file("C.kps")));
    catalog.markMostRecent(catalog.findByFileName(dir.file("A.kps")));

    const IniSectionMap map = saved(ID_SAVE_TOTALINI);
    const struct {
        const char* key;
        std::string value;
    } rows[] = {
        {"00001_Name", dir.file("A.kps")}, {"00001_Internal", "No"}, {"00001_Activated", "2"},
        {"00002_Name", dir.file("B.kps")}, {"00002_Internal", "No"}, {"00002_Activated", "-1"},
        {"00003_Name", dir.file("C.kps")}, {"00003_Internal", "No"}, {"00003_Activated", "1"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(map.value("Recent presets", r.key, "?"), r.value) << r.key;
    EXPECT_FALSE(map.hasKey("Recent presets", "00004_Name"));
    EXPECT_FALSE(saved(ID_SAVE_ALLSETTINGS).hasSection("Recent presets")) << "a preset carries no recent rows";

    catalog.clearRecentRanks();
    dir.write("in.ini", "[Recent presets]\r\n"
                        "00001_Name=" + dir.file("B.kps") + "\r\n00001_Activated=7\r\n"
                        "00002_Name=" + dir.file("C.kps") + "\r\n"
                        "00003_Name=" + dir.file("gone.kps") + "\r\n00003_Activated=9\r\n"
                        "00004_Name=\r\n"
                        "00005_Name=" + dir.file("A.kps") + "\r\n00005_Activated=8\r\n");
    ASSERT_TRUE(tree->loadSettingsFile(false, dir.file("in.ini"), ID_SAVE_TOTALINI, false, -1));
    EXPECT_EQ(catalog.findByFileName(dir.file("B.kps"))->recentRank(), 7);
    EXPECT_EQ(catalog.findByFileName(dir.file("C.kps"))->recentRank(), -1) << "no rank in its row";
    EXPECT_EQ(catalog.findByFileName(dir.file("A.kps"))->recentRank(), -1) << "rows after an empty name are not read";
    EXPECT_GE(catalog.lastRecentRank(), 7);
    host.catalog = nullptr;
}

namespace {

// A catalogue host that also notes every active-preset text it is given, in order, with the
// file name the catalogue's current preset record had at that moment.
class NotingCatalogHost : public BareCatalogHost {
public:
    PresetCatalog* catalog = nullptr;
    std::vector<int32_t> applied;
    std::map<int32_t, std::string> describedAt;
    void applyPresetItemText(int32_t id, const std::string& text) override
    {
        BareCatalogHost::applyPresetItemText(id, text);
        applied.push_back(id);
        if (catalog != nullptr)
            describedAt[id] = std::string(catalog->workingRecord().fileName());
    }
};

} // namespace

// A load names its preset in the read-outs of the parts it holds. A load of the ticked groups
// holds every part its display slot's list does not leave out, the transmitter and VURU parts
// too (the list knows no groups of theirs, so it leaves neither out), and the current preset is
// described right after the processing part, before the parts that follow it. A whole
// configuration first shows the active presets of the four parts other than VURU again (after
// its recent rows), then names those it holds.
TEST_F(StandardTree, LoadsNameTheirPresetInTheReadOutsOfThePartsTheyHold)
{
    NotingCatalogHost catalogHost;
    PresetCatalog catalog(&catalogHost, dir.path() + "/", BuiltInTextTable());
    catalogHost.catalog = &catalog;
    host.catalog = &catalog;
    dir.write("P.kps", "[Preset info]\r\nName=P\r\n");
    catalog.rescan();
    const std::string preset = dir.file("P.kps");
    catalogHost.applied.clear();  // the rescan's own refresh

    catalog.workingRecord().setFileName("before");
    ASSERT_TRUE(tree->loadSettingsFile(false, preset, ID_SAVE_SELECTED_SUBLEVELS, false, 0));
    const std::vector<int32_t> selective = {ID_PRESETPELRO_ACTIVE_CONFIG, ID_PRESETPELRO_ACTIVE_PROCESSING,
                                            ID_ENUMACTION_PRESETPELRO, ID_PRESETPELRO_ACTIVE_REPAIR,
                                            ID_PRESETPELRO_ACTIVE_VURU, ID_PRESETPELRO_ACTIVE_TRANSMITTER};
    EXPECT_EQ(catalogHost.applied, selective);
    for (int32_t id : PresetCatalog::kActivePresetItems)
        EXPECT_EQ(catalogHost.texts[id], preset) << "read-out " << id;
    EXPECT_EQ(catalogHost.describedAt[ID_ENUMACTION_PRESETPELRO], "before");
    EXPECT_EQ(catalogHost.describedAt[ID_PRESETPELRO_ACTIVE_REPAIR], preset) << "described after the processing part";

    // Only the parts the list keeps.
    catalogHost.applied.clear();
    host.leftOutLevels = {ID_SUBLEVEL_GLOBAL, ID_SUBLEVEL_SIGNAL};
    ASSERT_TRUE(tree->loadSettingsFile(false, preset, ID_SAVE_SELECTED_SUBLEVELS, false, 0));
    EXPECT_EQ(catalogHost.applied, (std::vector<int32_t>{ID_PRESETPELRO_ACTIVE_PROCESSING, ID_ENUMACTION_PRESETPELRO,
                                                         ID_PRESETPELRO_ACTIVE_REPAIR, ID_PRESETPELRO_ACTIVE_VURU}));
    host.leftOutLevels.clear();

    // The whole configuration: the four parts other than VURU shown again in the catalogue's
    // order, then the parts it holds (the transmitter's is never among them) from their loaded
    // names.
    dir.write("in.ini", "[Window]\r\nActive " + std::to_string(ID_PRESETPELRO_ACTIVE_VURU) + "=" + preset + "\r\n");
    catalogHost.applied.clear();
    ASSERT_TRUE(tree->loadSettingsFile(false, dir.file("in.ini"), ID_SAVE_TOTALINI, false, -1));
    const std::vector<int32_t> whole = {
        ID_PRESETPELRO_ACTIVE_CONFIG, ID_PRESETPELRO_ACTIVE_REPAIR, ID_PRESETPELRO_ACTIVE_PROCESSING,
        ID_ENUMACTION_PRESETPELRO, ID_PRESETPELRO_ACTIVE_TRANSMITTER, ID_PRESETPELRO_ACTIVE_CONFIG, ID_PRESETPELRO_ACTIVE_PROCESSING, ID_ENUMACTION_PRESETPELRO,
        ID_PRESETPELRO_ACTIVE_REPAIR, ID_PRESETPELRO_ACTIVE_VURU};
    EXPECT_EQ(catalogHost.applied, whole);
    EXPECT_EQ(catalogHost.texts[ID_PRESETPELRO_ACTIVE_VURU], preset);
    host.catalog = nullptr;
}

// A preset list that stays busy through the save (a rescan holding it) does not lose the recent
// rows without a word: the rows of the file being replaced are kept, and said so; a first save
// has none to keep and says the rows were not saved. The rest of the settings is written.
TEST_F(StandardTree, ABusyPresetListKeepsTheRecentRowsOfTheReplacedFile)
{
    BareCatalogHost catalogHost;
    PresetCatalog catalog(&catalogHost, dir.path() + "/", BuiltInTextTable());
    host.catalog = &catalog;
    dir.write("A.kps", "[Preset info]\r\nName=A\r\nDate=2\r\n");
    dir.write("B.kps", "[Preset info]\r\nName=B\r\nDate=1\r\n");
    catalog.rescan();
    catalog.markMostRecent(catalog.findByFileName(dir.file("B.kps")));
    const std::string path = dir.file("instance.ini");
    ASSERT_TRUE(tree->saveSettingsFile(path, ID_SAVE_TOTALINI, false, true, -1));
    IniSectionMap before;
    ASSERT_TRUE(readIniFile(false, path, before, nullptr));
    ASSERT_TRUE(before.hasKey("Recent presets", "00002_Activated"));

    catalog.markMostRecent(catalog.findByFileName(dir.file("A.kps")));
    number(PARAM_PreAmp).setIntValue(77);
    std::promise<void> held;
    std::promise<void> release;
    std::thread holder([&] {
        const bool locked = catalog.lock();
        held.set_value();
        release.get_future().wait();
        if (locked)
            catalog.unlock();
    });
    held.get_future().wait();
    catalog.setVisitWait(std::chrono::milliseconds(0));
    const struct {
        std::string file;
        const char* said;
    } saves[] = {
        {path, "Preset list is busy; the recent presets of the replaced file were kept\n"},
        {dir.file("first.ini"), "Preset list is busy; the recent presets were not saved\n"},
    };
    for (const auto& save : saves) {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(tree->saveSettingsFile(save.file, ID_SAVE_TOTALINI, false, true, -1));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), save.said);
        IniSectionMap after;
        ASSERT_TRUE(readIniFile(false, save.file, after, nullptr));
        EXPECT_EQ(after.value("Common", "Pre amplifier", ""), "77") << save.file;
        const bool replaced = save.file == path;
        EXPECT_EQ(after.hasSection("Recent presets"), replaced) << save.file;
        if (replaced) {
            EXPECT_EQ(after.sections().at("Recent presets"), before.sections().at("Recent presets"));
        }
    }
    release.set_value();
    holder.join();
    host.catalog = nullptr;
}

// Sixteen-digit masks are stored as signed decimal numbers; each one read from the file is the
// mask that is used and the one written back, every bit of it.
TEST(SettingsTreeFiles, SixteenDigitMasksTravelExactly)
{
    TreeTestModel model;
    TreeTestHost host;
    ScratchFolder dir;
    TreeTestPage page([](SettingsTree& t, WalkFrame& f) {
        I::marker(t, f, ID_BEGIN_ALLSETTINGS_START, "---ALLSETTINGS START---");
        t.addItem(new HexItem(t.model(), t.itemData(), PARAM_CPU_AFFINITY_GUI, 16, 5, SettingsKey("h"),
                              LabelPair("Quello Tone Configuration"), LabelPair("Affinity GUI"), ItemLabels("Mask|%llX")),
                  f);
    });
    TreePages pages;
    pages.allSettings = &page;
    SettingsTree tree(&model, &host, pages);
    model.tree = &tree;
    auto& mask = *dynamic_cast<HexItem*>(tree.itemById(PARAM_CPU_AFFINITY_GUI));

    const struct {
        const char* fileText;
        unsigned long long mask;
        const char* savedText;
        const char* said;  // the load's report of the entry; null: none
    } cases[] = {
        {"72057594037927935", 0x00FFFFFFFFFFFFFFULL, "72057594037927935", nullptr},
        {"9007199254740993", 0x0020000000000001ULL, "9007199254740993", nullptr},
        {"9223372036854775807", 0x7FFFFFFFFFFFFFFFULL, "9223372036854775807", nullptr},
        {"-9223372036854775808", 0x8000000000000000ULL, "-9223372036854775808", nullptr},
        {"-9223372036854775807", 0x8000000000000001ULL, "-9223372036854775807", nullptr},
        {"-1", ~0ULL, "-1", nullptr},
        {"18446744073709551615", ~0ULL, "-1", nullptr},
        {"9223372036854775809", 0x8000000000000001ULL, "-9223372036854775807", nullptr},
        {"6.0", 6, "6", nullptr},
        // A fraction is cut to the whole number, and that is said.
        {"6.9", 6, "6", "Affinity GUI=\"6.9\": not a whole number, \"6\" is used"},
        {"72057594037927935.75", 0x00FFFFFFFFFFFFFFULL, "72057594037927935",
         "Affinity GUI=\"72057594037927935.75\": not a whole number, \"72057594037927935\" is used"},
    };
    const std::string path = dir.file("masks.ini");
    for (const auto& c : cases) {
        mask.setIntValue(5);
        model.messages.clear();
        dir.write("in.ini", std::string("[Quello Tone Configuration]\r\nAffinity GUI=") + c.fileText + "\r\n");
        ASSERT_TRUE(tree.loadSettingsFile(false, dir.file("in.ini"), ID_SAVE_TOTALINI, false, -1)) << c.fileText;
        EXPECT_EQ(static_cast<unsigned long long>(mask.current()), c.mask) << c.fileText;
        if (c.said == nullptr) {
            EXPECT_EQ(model.messages, std::vector<std::string>{}) << c.fileText << ": every mask is a value of the setting";
        } else {
            ASSERT_EQ(model.messages.size(), 1u) << c.fileText;
            EXPECT_NE(model.messages[0].find(c.said), std::string::npos) << model.messages[0];
        }
        ASSERT_TRUE(tree.saveSettingsFile(path, ID_SAVE_TOTALINI, false, true, -1));
        IniSectionMap back;
        ASSERT_TRUE(readIniFile(false, path, back, nullptr));
        EXPECT_EQ(back.value("Quello Tone Configuration", "Affinity GUI", ""), c.savedText) << c.fileText;
    }
}

// A file of an older version has no CPU preferences: each load of one tells the conversion once,
// whichever file it is.
TEST_F(StandardTree, OlderCpuSettingsAreToldAtEachLoad)
{
    const std::string path = dir.file("instance.ini");
    ASSERT_TRUE(tree->saveSettingsFile(path, ID_SAVE_TOTALINI, false, true, -1));
    const std::string notice = "No new style CPU preferences found, will use converted legacy settings";
    auto told = [&](const std::function<void()>& load) {
        testing::internal::CaptureStderr();
        load();
        const std::string err = testing::internal::GetCapturedStderr();
        int n = 0;
        for (auto at = err.find(notice); at != std::string::npos; at = err.find(notice, at + 1))
            ++n;
        return n;
    };

    InstanceSettingsRead read;
    const struct {
        const char* what;
        std::function<bool()> load;
    } loads[] = {
        {"a preset list load", [&] { return tree->loadSettingsFile(false, path, ID_SAVE_TOTALINI, false, -1); }},
        {"the instance's file", [&] { return tree->loadInstanceSettingsFile(path, read); }},
        {"the instance's file again", [&] { return tree->loadInstanceSettingsFile(path, read); }},
        {"a reload", [&] { return tree->loadChangedSettingsFile(path, false, read); }},
        {"the same preset again", [&] { return tree->loadSettingsFile(false, path, ID_SAVE_TOTALINI, false, -1); }},
    };
    for (const auto& l : loads) {
        bool loaded = false;
        EXPECT_EQ(told([&] { loaded = l.load(); }), 1) << l.what;
        EXPECT_TRUE(loaded) << l.what;
    }
    EXPECT_EQ(told([&] { ASSERT_TRUE(tree->loadSettingsFile(false, path, ID_SAVE_PROCESSING, false, -1)); }), 0)
        << "a load without the configuration converts nothing";
}

// A settings file's language that cannot be used stays the choice: the standard texts are shown,
// the load's report says why, and the file keeps the choice at the next save; the passes after
// the load do not read the file again (until the choice changes).
TEST(SettingsTreeLanguage, AFilesLanguageThatCannotBeUsedStaysTheChoice)
{
    TreeTestModel model;
    TreeTestHost host;
    ScratchFolder folder;
    folder.write("Kapot.kpw", "Server Serveur\r\n");
    host.folder = folder.path();
    LanguagePage page;
    TreePages pages;
    pages.allSettings = &page;
    SettingsTree tree(&model, &host, pages);
    model.tree = &tree;
    const SettingsItem& server = *tree.itemById(PARAM_RurezIP);
    ASSERT_EQ(tree.languageOptions().size(), 2u);

    folder.write("settings.ini", "[Quello Tone Configuration]\r\nLanguage=Kapot\r\n");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(tree.loadSettingsFile(false, folder.file("settings.ini"), ID_SAVE_TOTALINI, false, -1));
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(server.displayLabel(0), "Server|%s");
    EXPECT_EQ(tree.itemById(PARAM_Language)->settingsText(0), "Kapot");
    ASSERT_EQ(model.messages.size(), 1u);
    EXPECT_NE(model.messages[0].find("[Quello Tone Configuration] Language=\"Kapot\": the language file "
                                     + folder.file("Kapot.kpw") + " cannot be read as a language file: it holds no "
                                     "line of the form text=translation; the standard texts are shown, and the choice "
                                     "stays in the settings file"),
              std::string::npos)
        << model.messages[0];

    folder.write("Kapot.kpw", "Server=Serveur\r\n");
    tree.refreshPageStates();
    tree.refreshEnabled();
    EXPECT_STREQ(server.displayLabel(0), "Server|%s") << "the file is not read at every pass";
    EXPECT_EQ(tree.itemById(PARAM_Language)->settingsText(0), "Kapot");
}

// A settings file whose language is empty asks for no language file: the standard texts are in
// force (also after a translation), nothing is reported and no translation warning opens.
TEST(SettingsTreeLanguage, AnEmptyLanguageInAFileIsTheStandardTexts)
{
    TreeTestModel model;
    TreeTestHost host;
    host.languages.add("Francais.kpw", "Server=Serveur\r\n");
    ScratchFolder folder;
    host.folder = folder.path();
    LanguagePage page;
    TreePages pages;
    pages.allSettings = &page;
    SettingsTree tree(&model, &host, pages);
    model.tree = &tree;
    const SettingsItem& server = *tree.itemById(PARAM_RurezIP);
    const struct {
        const char* before; // the language in force before the load ("" for the standard texts)
        const char* file;
        const char* kept; // what the next save writes
    } cases[] = {
        {"", "[Quello Tone Configuration]\r\nLanguage=\r\n", ""},
        {"Francais", "[Quello Tone Configuration]\r\nLanguage=\r\n", ""},
        {"Francais", "[Quello Tone Configuration]\r\nLanguage=Standard (English)\r\n", "Standard (English)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " / " + c.file);
        auto& language = *dynamic_cast<EnumItem*>(tree.itemById(PARAM_Language));
        language.setValue(c.before[0] == '\0' ? 0 : 1);
        tree.refreshPageStates();
        ASSERT_STREQ(server.displayLabel(0), c.before[0] == '\0' ? "Server|%s" : "Serveur|%s");
        model.messages.clear();
        host.popups.clear();
        folder.write("settings.ini", c.file);
        ASSERT_TRUE(tree.loadSettingsFile(false, folder.file("settings.ini"), ID_SAVE_TOTALINI, false, -1));
        tree.refreshPageStates();
        EXPECT_STREQ(server.displayLabel(0), "Server|%s");
        EXPECT_TRUE(model.messages.empty()) << model.messages[0];
        EXPECT_EQ(host.popups.count(PARAM_WARNING_TRANSLA), 0u);
        EXPECT_EQ(language.settingsText(0), c.kept);
        tree.refreshPageStates();
        EXPECT_STREQ(server.displayLabel(0), "Server|%s") << "a later pass keeps the standard texts";
    }
}

// Rules of the overview, all-settings, scheduler, processing and presets pages in a whole tree.

#include "dsp/chain/SimdKernelFlags.h"
#include "params/DualMeterItem.h"
#include "params/EnumItem.h"
#include "params/HexItem.h"
#include "params/ItemTextInterface.h"
#include "params/NumericItem.h"
#include "params/ParamIds.h"
#include "params/StateWords.h"
#include "params/TextItem.h"
#include "params/WidgetKind.h"
#include "settings/AllSettingsPage.h"
#include "settings/PresetsPage.h"
#include "settings/ProcessingPage.h"
#include "settings/RurezPage.h"
#include "settings/Scheduler.h"
#include "settings/SchedulerSettings.h"
#include "tests/settings/PagesFixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using PageRules = PagesTree;

int32_t testItem(int32_t row)
{
    return SchedulerSettings::kTestBase + row;
}

int32_t activeItem(int32_t row)
{
    return SchedulerSettings::kActiveBase + row;
}

} // namespace

TEST_F(PageRules, ClientSizeShowsOnlyInsideAHostWindow)
{
    refresh();
    EXPECT_FALSE(visible(PARAM_ClientWidth));
    EXPECT_FALSE(visible(PARAM_ClientHeight));
    links.attached = true;
    refresh();
    EXPECT_TRUE(visible(PARAM_ClientWidth));
    EXPECT_TRUE(visible(PARAM_ClientHeight));
    links.attached = false;
    build();
    links.attached = true;
    build();
    EXPECT_TRUE(visible(PARAM_ClientWidth)) << "the builder asks as well";
}

TEST_F(PageRules, TheWindowRecordFollowsItsItemsUnchecked)
{
    set(PARAM_MainWindowPos_X, -300);
    set(PARAM_MainWindowPos_WIDTH, 0);
    set(PARAM_MainWindowPos_MAXIMIZED, 1);
    set(PARAM_close_dontshow, 1);
    refresh();
    EXPECT_EQ(live().display.windowX, -300.0f);
    EXPECT_EQ(live().display.windowWidth, 0.0f);
    EXPECT_TRUE(live().display.maximized);

    live().display.windowY = 240.0f;
    live().display.windowHeight = 900.0f;
    tree->refreshReadouts();
    EXPECT_EQ(text(PARAM_MainWindowPos_Y), "240") << "the window's moves reach the items";
    EXPECT_EQ(text(PARAM_MainWindowPos_HEIGHT), "900");
}

// The window's placement, size and DPI, the client size, the maximised switch, the waveform
// interval, the start-up pages, two of the warnings' headings and the name of the "BUTTONS"
// pages keep their English texts and give a translator nothing; the headings beside them are
// translated and exported.
TEST_F(PageRules, TheWindowItemsStayOutOfLanguageFiles)
{
    const int32_t english[] = {PARAM_MainWindowPos_X, PARAM_MainWindowPos_Y, PARAM_MainWindow_DPI,
                               PARAM_MainWindowPos_WIDTH, PARAM_MainWindowPos_HEIGHT, PARAM_ClientWidth,
                               PARAM_ClientHeight, PARAM_MainWindowPos_MAXIMIZED, PARAM_INPUT_WAVE,
                               PARAM_DISPLAY_DI_0, PARAM_DISPLAY_DI_1, ID_Hide_Warnings, ID_Hide_Questions,
                               ID_SUBLEVEL_BUTTONS, ID_SUBLEVEL_BUTTONS_WEBINTERFACE};
    for (int32_t id : english)
        EXPECT_FALSE(item(id).translatable()) << id;
    for (int32_t id : {ID_Hide_WarningsQuestions, ID_Hide_Warnings_FM, ID_Hide_Questions_CLOSE, PARAM_NavMenu_Hidden})
        EXPECT_TRUE(item(id).translatable()) << id;

    ASSERT_TRUE(tree->saveLanguageFile(dir.path(), "", "Export"));
    const std::string exported = dir.read("Export.kpw");
    for (const char* text : {"Main Window position X", "Detected DPI", "Startup window top", "Show or hide warnings",
                             "BUTTONS"})
        EXPECT_EQ(exported.find(std::string(text) + "="), std::string::npos) << text;
    EXPECT_NE(exported.find("Warnings, questions and confirmations="), std::string::npos) << exported;
}

TEST_F(PageRules, ColoursReapplyTheThemeOncePerPass)
{
    refresh();
    const int before = links.themeUpdates;
    refresh();
    EXPECT_EQ(links.themeUpdates, before) << "no colour changed";

    set(PARAM_SKIN_MAIN_DARK, 0x102030);
    set(PARAM_SKIN_BACKGROUND, 0x010101);
    tree->refreshPageStates();
    EXPECT_EQ(links.themeUpdates, before + 1);
    EXPECT_EQ(live().theme->colours[0], 0x102030u);

    setText(PARAM_SKIN_BLOCKFADE, "0.5");
    tree->refreshPageStates();
    EXPECT_EQ(links.themeUpdates, before + 2) << "the block weight belongs to the theme";
}

// The colour theme record: five colour words, the block intensity right after them, then the
// five colour entries of 40 bytes in the colours' order. The size record: seven font sizes, the
// spacing right after them, then the blocks per row, then zoom and compactness side by side.
TEST(ThemeRecords, FieldsLieInTheirOrder)
{
    EXPECT_EQ(offsetof(ThemeValues, colours), 0u);
    EXPECT_EQ(offsetof(ThemeValues, blockWeight), 5 * sizeof(uint32_t));
    EXPECT_GT(offsetof(ThemeValues, colourEntries), offsetof(ThemeValues, blockWeight));
    EXPECT_EQ(sizeof(ColourEntry), 40u);
    EXPECT_EQ(sizeof(ThemeValues::colourEntries), 5 * 40u);
    EXPECT_EQ(offsetof(SizeValues, fontSizes), 0u);
    EXPECT_EQ(offsetof(SizeValues, spacing), 7 * sizeof(float));
    EXPECT_GT(offsetof(SizeValues, blocksPerLine), offsetof(SizeValues, spacing));
    EXPECT_GT(offsetof(SizeValues, zoom), offsetof(SizeValues, blocksPerLine));
    EXPECT_EQ(offsetof(SizeValues, compactness), offsetof(SizeValues, zoom) + sizeof(float));
    const SizeValues sizes;
    EXPECT_FLOAT_EQ(sizes.spacing, 7.0f);
    EXPECT_EQ(sizes.blocksPerLine, 3);
    EXPECT_FLOAT_EQ(sizes.zoom, 1.0f);
    EXPECT_FLOAT_EQ(sizes.compactness, 1.0f);
}

// The skin and size items start from the colour theme and size records of the tree's model, the
// colour items keep their entries there, and the page-state pass writes back into them; once the
// tree is gone the pages no longer reach them.
TEST_F(PageRules, SkinAndSizeItemsStandForTheirModelsRecords)
{
    struct RecordHost : TreeTestHost {
        ThemeValues theme;
        SizeValues sizes;
        ThemeValues* colourThemeRecord() override { return &theme; }
        SizeValues* sizeRecord() override { return &sizes; }
    } recordHost;
    recordHost.theme.colours = {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F};
    recordHost.theme.blockWeight = 0.5f;
    recordHost.sizes.fontSizes = {7.0f, 8.0f, 9.0f, 11.0f, 13.0f, 20.0f, 10.0f};
    recordHost.sizes.spacing = 4.0f;
    recordHost.sizes.blocksPerLine = 5;
    recordHost.sizes.zoom = 1.5f;
    recordHost.sizes.compactness = 0.5f;
    model.tree = nullptr;
    tree.reset();
    tree = std::make_unique<SettingsTree>(&model, &recordHost, pages->treePages());
    model.tree = tree.get();
    const int32_t colours[] = {PARAM_SKIN_MAIN_DARK, PARAM_SKIN_MAIN_LIGHT, PARAM_SKIN_MAIN_ACCENT,
                               PARAM_SKIN_BACKGROUND, PARAM_SKIN_BLOCK};
    for (std::size_t i = 0; i < 5; ++i) {
        auto& hex = dynamic_cast<HexItem&>(item(colours[i]));
        EXPECT_EQ(hex.colourTarget(), recordHost.theme.colourEntries[i].words.data()) << colours[i];
        EXPECT_EQ(hex.current(), static_cast<long long>(recordHost.theme.colours[i])) << colours[i];
    }
    const struct {
        int32_t id;
        float start;
    } numbers[] = {{PARAM_SKIN_BLOCKFADE, 0.5f},  {PARAM_FONT_PT_TINY, 7.0f},      {PARAM_FONT_PT_MEDIUM, 8.0f},
                   {PARAM_FONT_PT_NORMAL, 9.0f},  {PARAM_FONT_PT_HEADER, 11.0f},   {PARAM_FONT_PT_PAGEHEADER, 13.0f},
                   {PARAM_FONT_PT_HUGE, 20.0f},   {PARAM_FONT_PT_TOPBAR, 10.0f},   {PARAM_Zoom, 1.5f},
                   {PARAM_Compact, 0.5f},         {PARAM_BlockSpacing, 4.0f},      {PARAM_BlocksPerLine, 5.0f}};
    for (const auto& n : numbers)
        EXPECT_FLOAT_EQ(SettingsItem::currentFloat(&item(n.id)), n.start) << n.id;
    EXPECT_EQ(live().theme, &recordHost.theme);
    EXPECT_EQ(live().sizes, &recordHost.sizes);

    set(PARAM_SKIN_MAIN_DARK, 0x102030);
    setText(PARAM_FONT_PT_TINY, "12");
    tree->refreshPageStates();
    EXPECT_EQ(recordHost.theme.colours[0], 0x102030u);
    EXPECT_FLOAT_EQ(recordHost.sizes.fontSizes[0], 12.0f);

    model.tree = nullptr;
    tree.reset();
    EXPECT_NE(live().theme, &recordHost.theme) << "the records may go with their model";
    EXPECT_NE(live().sizes, &recordHost.sizes);
}

TEST_F(PageRules, ColourSettingsStandForTheirThemeColours)
{
    const struct {
        int32_t id;
        int colour;
    } colours[] = {{PARAM_SKIN_MAIN_DARK, 0}, {PARAM_SKIN_MAIN_LIGHT, 1}, {PARAM_SKIN_MAIN_ACCENT, 2},
                   {PARAM_SKIN_BACKGROUND, 3}, {PARAM_SKIN_BLOCK, 4}};
    for (const auto& c : colours) {
        auto* hex = dynamic_cast<HexItem*>(&item(c.id));
        ASSERT_NE(hex, nullptr) << c.id;
        EXPECT_EQ(hex->colourTarget(), live().theme->colourEntries[static_cast<std::size_t>(c.colour)].words.data())
            << "the item is handed its colour's entry: " << c.id;
        EXPECT_EQ(hex->current(), static_cast<long long>(live().theme->colours[static_cast<std::size_t>(c.colour)]))
            << "and starts from its colour word: " << c.id;
    }
    for (int32_t plain : {PARAM_CPU_AFFINITY_INPUT, PARAM_CPU_AFFINITY_NORM_1_NEW_0}) {
        auto* hex = dynamic_cast<HexItem*>(&item(plain));
        ASSERT_NE(hex, nullptr) << plain;
        EXPECT_EQ(hex->colourTarget(), nullptr) << "a mask is a plain number: " << plain;
    }
}

TEST_F(PageRules, SizesRecomputeTheLayoutOncePerPass)
{
    refresh();
    const struct {
        int32_t id;
        const char* value;
    } changes[] = {{PARAM_Zoom, "1.5"}, {PARAM_FONT_PT_NORMAL, "13"}, {PARAM_BlocksPerLine, "4"}};
    for (const auto& c : changes) {
        const int before = links.regionUpdates;
        setText(c.id, c.value);
        tree->refreshPageStates();
        EXPECT_EQ(links.regionUpdates, before + 1) << c.id;
        tree->refreshPageStates();
        EXPECT_EQ(links.regionUpdates, before + 1) << c.id;
    }
    setText(PARAM_Zoom, "1.25");
    setText(PARAM_Compact, "0.5");
    const int before = links.regionUpdates;
    tree->refreshPageStates();
    EXPECT_EQ(links.regionUpdates, before + 1);
}

TEST_F(PageRules, BlocksPerLineStopsAtSix)
{
    setText(PARAM_BlocksPerLine, "9");
    EXPECT_EQ(value(PARAM_BlocksPerLine), 6);
    setText(PARAM_BlocksPerLine, "0");
    EXPECT_EQ(value(PARAM_BlocksPerLine), 1) << "below the minimum";
}

TEST_F(PageRules, OldMouseSwitchHidesAtItsDefaultUnlessDeprecatedSettingsShow)
{
    refresh();
    EXPECT_FALSE(visible(PARAM_GUI_oldmouse));
    set(PARAM_Force_show_deprecated_settings, 1);
    refresh();
    refresh();
    EXPECT_TRUE(visible(PARAM_GUI_oldmouse));
    set(PARAM_Force_show_deprecated_settings, 0);
    refresh();
    refresh();
    EXPECT_FALSE(visible(PARAM_GUI_oldmouse));
    set(PARAM_GUI_oldmouse, 0);
    refresh();
    EXPECT_TRUE(visible(PARAM_GUI_oldmouse)) << "away from its default (on) it shows";
}

TEST_F(PageRules, TheDualProcessingHackAlwaysReadsOff)
{
    set(PARAM_HACK_LowLatencyDualProcessingHack, 1);
    tree->refreshReadouts();
    EXPECT_EQ(value(PARAM_HACK_LowLatencyDualProcessingHack), 0);
}

// The switch of old versions keeps its English caption in every language and gives a
// translator nothing, while the captions around it are translated and exported.
TEST_F(PageRules, TheDualProcessingHackStaysEnglishAndOutOfLanguageFiles)
{
    dir.write("Dutch.kpw", "LowLatencyDualProcessingHack=Vertraagde verwerking\r\nShow tooltips=Tips tonen\r\n");
    ASSERT_TRUE(tree->loadLanguageFile(dir.path(), "Dutch"));
    EXPECT_STREQ(item(PARAM_HACK_LowLatencyDualProcessingHack).displayLabel(0), "LowLatencyDualProcessingHack|%s");
    EXPECT_STREQ(item(PARAM_GUI_show_tooltips).displayLabel(0), "Tips tonen|%s");

    ASSERT_TRUE(tree->loadLanguageFile(dir.path(), ""));
    ASSERT_TRUE(tree->saveLanguageFile(dir.path(), "", "Export"));
    const std::string exported = dir.read("Export.kpw");
    EXPECT_EQ(exported.find("LowLatencyDualProcessingHack"), std::string::npos) << exported;
    EXPECT_NE(exported.find("Show tooltips=Show tooltips\r\n"), std::string::npos) << exported;
    EXPECT_FALSE(item(PARAM_HACK_LowLatencyDualProcessingHack).isStored());
}

// The language item starts at the display record's language when the tree is built: that is
// its factory value as well as its value. The read-out takes the language in force back into
// the record and the item.
TEST_F(PageRules, TheLanguageStartsAtTheDisplayRecordsLanguage)
{
    dir.write("Dutch.kpw", "Language=Taal\r\n");
    host.folder = dir.path();
    for (int32_t language : {1, 0}) {
        model.tree = nullptr;
        tree.reset();
        pages = std::make_unique<InstancePages>(&links, &devices, RurezPageLink{}, &processor);
        live().display.language = language;
        // The record, not the language in force, gives the start.
        host.languageIndexValue = 1 - language;
        tree = std::make_unique<SettingsTree>(&model, &host, pages->treePages());
        model.tree = tree.get();
        auto* item = dynamic_cast<EnumItem*>(tree->itemById(PARAM_Language));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->valueByKind(KIND_CURRENT), language);
        EXPECT_EQ(item->valueByKind(KIND_FACTORY_DEFAULT), language);
        EXPECT_EQ(item->valueByKind(KIND_LAST_LOADED), language);
        tree->refreshReadouts();
        EXPECT_EQ(live().display.language, 1 - language);
        EXPECT_EQ(item->valueByKind(KIND_CURRENT), 1 - language);
    }
}

namespace {

// The walk frame's group labels as each row of the all-settings page is built.
std::vector<ShortItemLabels>* sectionSetsSeen = nullptr;

void recordSectionSet(PageContext& c)
{
    sectionSetsSeen->push_back(c.frame().groupLabels);
}

class SectionRecordingPage : public AllSettingsPage {
public:
    explicit SectionRecordingPage(PageEnvironment& env) : AllSettingsPage(env)
    {
        for (PageRow& row : rows_)
            row.build = recordSectionSet;
    }
};

} // namespace

// The builder keeps the frame's section set at the section of the items it builds: the
// configuration section, the skin and sizes section for the skin and sizes group, the common
// section for the CPU page's block size rows, the scheduler's section for the scheduler; it
// hands the configuration section back.
TEST_F(PageRules, TheAllSettingsBuilderHandsOnEachGroupsSectionAndReturnsTheConfigurationSection)
{
    std::vector<ShortItemLabels> sets;
    sectionSetsSeen = &sets;
    SectionRecordingPage page(pages->env());
    WalkFrame frame = tree->startFrame();
    page.build(*tree, frame);
    sectionSetsSeen = nullptr;
    ASSERT_EQ(sets.size(), page.rows().size());
    std::set<Section> seen;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const PageRow& row = page.rows()[i];
        if (row.section == Section::None)
            continue;
        seen.insert(row.section);
        const LabelPair expected = sectionLabels(row.section);
        EXPECT_STREQ(sets[i].displayText, expected.displayText) << "position " << i + 1;
        EXPECT_STREQ(sets[i].fileText, expected.fileText) << "position " << i + 1;
    }
    EXPECT_EQ(seen, (std::set<Section>{Section::Configuration, Section::Common, Section::SkinAndSizes,
                                       Section::Polling}));
    EXPECT_EQ(frame.groupLabels.count, 2);
    EXPECT_STREQ(frame.groupLabels.displayText, "PelroKVQ Configuration");
    EXPECT_STREQ(frame.groupLabels.fileText, "Quello Tone Configuration");
}

namespace {

// A page of the instance with rows of a test's choosing in place of its own.
template <class Page>
class RowsOfATest : public Page {
public:
    RowsOfATest(PageEnvironment& env, std::vector<PageRow> rows) : Page(env) { this->rows_ = std::move(rows); }
};

PageRow groupSwitch(Section section)
{
    return {.id = -1, .kind = ItemKind::Switch, .key = "TstSw", .name = "Test switch", .labels = {"Test switch|%s"},
            .section = section};
}

} // namespace

// A value item copies the group record current as it is built: the group its row names, else
// the one its page opened last (the Rurez page its own group, the processing and presets pages
// the global processing group, a row before it its own; the title "FAKE DUMMY" before any).
// The builder leaves that record current for the next page.
TEST_F(PageRules, AValueItemTakesTheGroupCurrentInItsBuilder)
{
    struct Case {
        const char* what;
        std::function<std::unique_ptr<TablePage>(PageEnvironment&, std::vector<PageRow>)> page;
        std::vector<PageRow> rows;
        const char* title;
        const char* category;
    };
    auto plain = [](PageEnvironment& env, std::vector<PageRow> rows) {
        return std::make_unique<TablePage>(env, std::move(rows));
    };
    auto rurez = [](PageEnvironment& env, std::vector<PageRow> rows) -> std::unique_ptr<TablePage> {
        return std::make_unique<RowsOfATest<RurezPage>>(env, std::move(rows));
    };
    auto processing = [](PageEnvironment& env, std::vector<PageRow> rows) -> std::unique_ptr<TablePage> {
        return std::make_unique<RowsOfATest<ProcessingPage>>(env, std::move(rows));
    };
    auto presets = [](PageEnvironment& env, std::vector<PageRow> rows) -> std::unique_ptr<TablePage> {
        return std::make_unique<RowsOfATest<PresetsPage>>(env, std::move(rows));
    };
    const Case cases[] = {
        {"before any group", plain, {groupSwitch(Section::None)}, "FAKE DUMMY", ""},
        {"the Rurez page", rurez, {groupSwitch(Section::None)}, "Rurez", ""},
        {"the processing page", processing, {groupSwitch(Section::None)}, "Global processing settings", "Common"},
        {"the presets page", presets, {groupSwitch(Section::None)}, "Global processing settings", "Common"},
        {"after a row of its own group", plain, {groupSwitch(Section::Stereo), groupSwitch(Section::None)}, "Stereo",
         ""},
        {"a row naming its group", rurez, {groupSwitch(Section::Asio)}, "ASIO", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::unique_ptr<TablePage> page = k.page(pages->env(), k.rows);
        WalkFrame frame = tree->startFrame();
        page->build(*tree, frame);
        const LabelPair* group = tree->items().back()->groupLabels();
        ASSERT_NE(group, nullptr);
        EXPECT_STREQ(group->displayText, k.title);
        EXPECT_STREQ(group->fileText, k.category);
        EXPECT_STREQ(tree->items().back()->groupName(), k.category[0] != '\0' ? k.category : k.title);
        EXPECT_STREQ(frame.groupLabels.displayText, k.title);
        EXPECT_STREQ(frame.groupLabels.fileText, k.category);
    }
}

TEST_F(PageRules, TooltipsOnlyInEnglish)
{
    dir.write("Dutch.kpw", "Language=Taal\r\n");
    host.folder = dir.path();
    build();
    refresh();
    EXPECT_TRUE(enabled(PARAM_GUI_show_tooltips));
    set(PARAM_Language, 1);
    refresh();
    EXPECT_FALSE(enabled(PARAM_GUI_show_tooltips));
    EXPECT_EQ(host.languageIndexValue, 1) << "the page-state pass switches the language";
}

TEST_F(PageRules, TheCpuKernelPermissionsStartOnAndAreNotStored)
{
    for (int32_t id : {PARAM_CPUFEATURES_TARGET_SSE2, PARAM_CPUFEATURES_TARGET_AVX2}) {
        EXPECT_EQ(value(id), 1) << id;
        EXPECT_FALSE(item(id).isStored()) << id;
    }
    EXPECT_EQ(text(NOSAVEPARAM_SWVERSION), "10.11 BETA003");
}

// The About popup's website button says which site it opens.
TEST_F(PageRules, TheWebsiteButtonNamesTheSite)
{
    const char* caption = item(NOSAVEPARAM_BUTTON_VISITWEBSITE).labelPart(0, 0);
    ASSERT_NE(caption, nullptr);
    EXPECT_STREQ(caption, "Visit the Zorvik Rurez web site for information and updates");
}

// The two CPU feature switches are built from the process-wide kernel permissions in force.
TEST_F(PageRules, TheCpuFeatureSwitchesStartFromTheKernelPermissions)
{
    const struct {
        bool avx2, sse2;
    } cases[] = {{false, true}, {true, false}, {false, false}, {true, true}};
    for (const auto& c : cases) {
        setKernelPermissions(c.avx2, c.sse2);
        build();
        EXPECT_EQ(value(PARAM_CPUFEATURES_TARGET_AVX2), c.avx2 ? 1 : 0) << c.avx2 << " " << c.sse2;
        EXPECT_EQ(value(PARAM_CPUFEATURES_TARGET_SSE2), c.sse2 ? 1 : 0) << c.avx2 << " " << c.sse2;
    }
    setKernelPermissions(true, true);
}

// The scheduler rows over a weekly schedule.
class SchedulerRows : public PagesTree {
protected:
    Scheduler schedule;

    void SetUp() override
    {
        PagesTree::SetUp();
        pages->setScheduler(&schedule);
        build();
        set(PARAM_PollKpsTimeSchedule, 1);
        refresh();
    }

    void build()
    {
        PagesTree::build();
        pages->setScheduler(&schedule);
    }
};

TEST_F(SchedulerRows, OneRowAtATimeIsUnderTest)
{
    set(testItem(2), 1);
    refresh();
    for (int32_t r = 0; r < 12; ++r)
        EXPECT_EQ(value(testItem(r)), r == 2 ? 1 : 0) << r;
    set(testItem(5), 1);
    refresh();
    for (int32_t r = 0; r < 12; ++r)
        EXPECT_EQ(value(testItem(r)), r == 5 ? 1 : 0) << r;
    schedule.rebuildTable();  // as the program's host does when the rows change
    EXPECT_EQ(schedule.testRow(), 5) << "only the row switched on last is under test in the schedule";

    set(testItem(5), 0);
    refresh();
    for (int32_t r = 0; r < 12; ++r)
        EXPECT_EQ(value(testItem(r)), 0) << r << ": switching off changes no other row";
    schedule.rebuildTable();
    EXPECT_EQ(schedule.testRow(), -1) << "no row, not even the one switched off before, is left under test";
}

TEST_F(SchedulerRows, RowsReachTheScheduleWhichIsRebuiltOncePerChange)
{
    const int rebuilds = host.scheduleRebuilds;
    refresh();
    EXPECT_EQ(host.scheduleRebuilds, rebuilds) << "nothing changed";

    setText(SchedulerSettings::kTimeBase + 0, "mon 10:30");
    setText(SchedulerSettings::kFileBase + 0, "/srv/morning.kps");
    setText(SchedulerSettings::kTimeBase + 1, "sat sun 12:00");
    refresh();
    EXPECT_EQ(host.scheduleRebuilds, rebuilds + 1) << "once however many rows changed";
    EXPECT_EQ(schedule.rowTime(0), "mon 10:30");
    EXPECT_EQ(schedule.rowFile(0), "/srv/morning.kps");
    EXPECT_EQ(schedule.rowTime(1), "sat sun 12:00");
    EXPECT_TRUE(schedule.enabled());
}

// The row whose file the schedule loaded last shows active once that file was read, whichever
// row is current now (a later row with the same file needs no load of its own and stays off).
TEST_F(SchedulerRows, OnlyTheRowLoadedLastShowsActive)
{
    const struct {
        int32_t current;
        int32_t loadedRow;
        bool loaded;
        int32_t active;
    } cases[] = {
        {3, 3, true, 3},
        {-1, 3, true, 3},   // no row due now: row 3's file is still the one loaded
        {0, 0, true, 0},
        {2, 2, false, -1},  // its file could not be loaded
        {1, 0, true, 0},    // same file as row 0, which loaded it
    };
    for (const auto& c : cases) {
        schedule.setCurrentRow(c.current);
        schedule.setLastLoad(c.loadedRow, c.loaded);
        refresh();
        for (int32_t r = 0; r < 12; ++r)
            EXPECT_EQ(value(activeItem(r)), r == c.active ? 1 : 0) << "row " << r << " current " << c.current;
    }
}

// Moving the active row carries the mark to the target row; moving another row onto the active
// row leaves no row active.
TEST_F(SchedulerRows, MovingTheActiveRowCarriesTheMark)
{
    const struct {
        int32_t from, to, active;
    } cases[] = {{3, 5, 5}, {5, 3, -1}, {1, 2, 3}};
    for (const auto& c : cases) {
        schedule.setLastLoad(3, true);
        SchedulerSettings::moveRow(*tree, &schedule, c.from, c.to);
        EXPECT_EQ(schedule.rowInForce(), c.active) << c.from << " to " << c.to;
        EXPECT_TRUE(schedule.lastLoadResult());
        refresh();
        for (int32_t r = 0; r < 12; ++r)
            EXPECT_EQ(value(activeItem(r)), r == c.active ? 1 : 0) << "row " << r << ", " << c.from << " to " << c.to;
    }
}

// The read-out pass shows the active row afresh: a row that stays active is marked changed for
// its displays each time, an inactive row is not, and the other passes mark neither.
TEST_F(SchedulerRows, TheReadoutMarksTheActiveRowAfresh)
{
    schedule.setCurrentRow(3);
    schedule.setLastLoad(3, true);
    refresh();
    auto marked = [&](int32_t row) { return item(activeItem(row)).takeSlotFlag(SlotFlags::kForce); };
    marked(3);
    marked(4);
    tree->refreshPageStates();
    tree->refreshAfterValues(true);
    EXPECT_FALSE(marked(3));

    tree->refreshReadouts();
    EXPECT_EQ(value(activeItem(3)), 1);
    EXPECT_TRUE(marked(3));
    EXPECT_EQ(value(activeItem(4)), 0);
    EXPECT_FALSE(marked(4));
}

// A typed time is taken as it is typed, whatever its form, and the schedule reads it its own way:
// the examples the settings view gives, its odd forms, and texts that give no event, which
// nothing refuses or reports. Each event is (day, hour, minute, time of week).
TEST_F(SchedulerRows, ATypedTimeIsTakenAsTypedAndReadByTheSchedule)
{
    using Events = std::vector<std::vector<int32_t>>;
    const auto everyDay = [](int32_t hour, int32_t minute) {
        Events all;
        for (int32_t d = 0; d < 7; ++d)
            all.push_back({d, hour, minute, 60 * (1440 * d + 60 * hour + minute)});
        return all;
    };
    const struct {
        const char* typed;
        Events events;
    } cases[] = {
        {"mon 10:30", {{0, 10, 30, 37800}}},
        {"22:45", everyDay(22, 45)},
        {"sat sun 12:00", {{5, 12, 0, 475200}, {6, 12, 0, 561600}}},
        {"Monday 6", {{0, 6, 0, 21600}}},
        {"10:30 thu", {{3, 10, 30, 297000}}},
        {"daily 12:00", {}},
        {"fri", {}},
        {"10:", everyDay(10, 0)},
        {":30", everyDay(30, 0)},
        {"10:30:15", everyDay(10, 3015)},
        {"1 0:3 0", everyDay(10, 30)},
        {"10:30 11:45", everyDay(10, 301145)},
        {"weekend 10:00", {{2, 10, 0, 208800}}},
        {"tx 8", {}},
        {"mon 25:00", {{0, 25, 0, 90000}}},
        {"25:99", everyDay(25, 99)},
    };
    ItemTextInterface* time = dynamic_cast<ItemTextInterface*>(&item(SchedulerSettings::kTimeBase + 0));
    ASSERT_NE(time, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(time->textRefusal(c.typed), "");
        EXPECT_TRUE(time->setFromText(c.typed));
        refresh();
        schedule.rebuildTable();  // as the program's host does when the rows change
        EXPECT_EQ(schedule.rowTime(0), c.typed);
        Events read;
        for (int32_t i = 0; i < schedule.eventCount(); ++i) {
            const Scheduler::Event e = schedule.event(i);
            read.push_back({e.day, e.hour, e.minute, e.timeOfWeek});
        }
        EXPECT_EQ(read, c.events);
    }
}

TEST_F(SchedulerRows, TheScheduleRowsNeedTheScheduler)
{
    set(PARAM_PollKpsTimeSchedule, 0);
    refresh();
    EXPECT_FALSE(enabled(SchedulerSettings::kTimeBase + 0));
    EXPECT_FALSE(enabled(PARAM_PollKpsTimeScheduleLoadAll));
    set(NOSAVEPARAM_PollKpsFileEnabled, 1);
    refresh();
    EXPECT_TRUE(enabled(NOSAVEPARAM_PollKpsFileName)) << "polling is a switch of its own";
}

TEST_F(PageRules, ThePostAmplifierLimitFollowsTheGain)
{
    const struct {
        float gain;
        bool limitBefore;
        bool limitAfter;
        float maximum;
    } cases[] = {
        {1.5f, true, false, 10.0f},
        {1.0f, true, true, 1.0f},
        {0.5f, false, false, 10.0f},
    };
    for (const auto& c : cases) {
        build();
        live().processor.postAmpGain = c.gain;
        live().display.postAmpLimit = c.limitBefore;
        tree->refreshReadouts();
        EXPECT_EQ(value(PARAM_PostAmpLimit), c.limitAfter) << c.gain;
        EXPECT_EQ(dynamic_cast<NumericItem&>(item(PARAM_PostAmp)).rangeMax(), c.maximum) << c.gain;
    }
}

TEST_F(PageRules, OneOutputScopeAtATimeAndTheMeterStep)
{
    for (bool fm : {true, false}) {
        links.fmScope = fm;
        links.fineMeter = fm;
        refresh();
        EXPECT_EQ(visible(OUTPUT_FM_WAVE), fm);
        EXPECT_EQ(visible(OUTPUT_NORMAL_WAVE), !fm);
        EXPECT_FLOAT_EQ(dynamic_cast<DualMeterItem&>(item(OUTPUT_LEVEL_HARDLIMIT2)).clipFactor(),
                        fm ? 1.0005f : 1.025f);
    }
    EXPECT_FALSE(item(ID_ENUMACTION_DOWNLOAD).isShownInSlot(-1)) << "registered, never shown";
    EXPECT_FALSE(item(ID_ENUMACTION_PRESETPELRO).isStored());
}

// The FM flag changing under the walk, between the two scope rows, still leaves exactly one
// output scope shown after each pass.
TEST_F(PageRules, OneOutputScopeWhileTheFmFlagFlips)
{
    links.fmScopeFlips = true;
    for (int run = 0; run < 2; ++run) {
        refresh();
        EXPECT_NE(visible(OUTPUT_FM_WAVE), visible(OUTPUT_NORMAL_WAVE)) << run;
        tree->refreshPageStates();
        EXPECT_NE(visible(OUTPUT_FM_WAVE), visible(OUTPUT_NORMAL_WAVE)) << run;
    }
}

TEST_F(PageRules, ThePresetsPageKeepsTheChainToOneStage)
{
    refresh();
    ChainStageValues& stages = live().stages;
    stages.flags[5] = true;
    stages.flags[12] = true;
    stages.previousChoice = 5;
    tree->refreshPageStates();
    EXPECT_FALSE(stages.flags[5]);
    EXPECT_TRUE(stages.flags[12]);
    EXPECT_EQ(stages.previousChoice, 12);
    EXPECT_EQ(stages.stopStage, 12);
}

// The "Potential issues" panel as the builder leaves it: the three topic headings hidden, the
// panel heading, the advice texts and the button at the visible state items start with, and each
// advice text carrying the item's text flag, which its text side reports and exports.
TEST_F(PageRules, ThePotentialIssuesPanelHidesItsTopicsAndFlagsItsTexts)
{
    const struct {
        int32_t id;
        bool visible;
        bool advice; // an advice text: a display text with the text flag
    } rows[] = {
        {ID_OPEN_WEIRD, true, false},
        {PARAM_MESSAGE_NOISEGA, false, false},
        {PARAM_MESSAGE_NOISEGA_LONG, true, true},
        {PARAM_MESSAGE_LOWINPU, false, false},
        {PARAM_MESSAGE_LOWINPU_LONG, true, true},
        {ID_MESSAGE_PNR_CONTIN, false, false},
        {ID_MESSAGE_PNR_CONTIN_LONG, true, true},
        {ID_MESSAGE_PNR_CONTIN_BUTTON, true, false},
    };
    for (const auto& r : rows) {
        SettingsItem& row = item(r.id);
        EXPECT_EQ(row.visible(), r.visible) << r.id;
        auto* text = dynamic_cast<TextItem*>(&row);
        ASSERT_EQ(text != nullptr, r.advice) << r.id;
        if (text == nullptr)
            continue;
        EXPECT_TRUE(text->displayHint()) << r.id;
        std::vector<uint16_t> words(6, 0xEEEE);
        StateWords out(words.data(), words.size());
        row.exportValue(out);
        EXPECT_EQ(words[3], 1u) << r.id << ": the text flag's word";
    }
    // A display text of another page keeps the flag clear.
    int32_t plain = 0;
    for (SettingsItem* other : tree->items()) {
        auto* text = dynamic_cast<TextItem*>(other);
        if (text == nullptr || other->widgetKind() != TYPE_DISPLAYTEXT || other->id() == PARAM_MESSAGE_NOISEGA_LONG ||
            other->id() == PARAM_MESSAGE_LOWINPU_LONG || other->id() == ID_MESSAGE_PNR_CONTIN_LONG)
            continue;
        EXPECT_FALSE(text->displayHint()) << other->id();
        ++plain;
    }
    EXPECT_GT(plain, 0);
}

// The start-up pages are the tree's two fields: the items start from them, the page-state pass
// copies the items there and the read-out pass writes the fields into the items again.
TEST_F(PageRules, TheStartupPagesAreTheTreesFields)
{
    EXPECT_EQ(tree->startupTopPage, 10707);
    EXPECT_EQ(tree->startupBottomPage, 10340);
    EXPECT_EQ(value(PARAM_DISPLAY_DI_0), 10707);
    EXPECT_EQ(value(PARAM_DISPLAY_DI_1), 10340);
    set(PARAM_DISPLAY_DI_0, 10340);
    set(PARAM_DISPLAY_DI_1, 10707);
    tree->refreshPageStates();
    EXPECT_EQ(tree->startupTopPage, 10340);
    EXPECT_EQ(tree->startupBottomPage, 10707);
    tree->startupTopPage = 10707;
    tree->refreshReadouts();
    EXPECT_EQ(value(PARAM_DISPLAY_DI_0), 10707);
}

// The update notification switch is never stored: it starts from the model's byte for it, the
// page-state pass writes it back there and the read-out pass takes the byte into it again.
TEST_F(PageRules, TheUpdateNotificationSwitchIsNeverStored)
{
    EXPECT_EQ(value(PARAM_SHOW_NEWVERSION), 1);
    set(PARAM_SHOW_NEWVERSION, 0);
    refresh();
    EXPECT_FALSE(host.newVersionShown);
    EXPECT_FALSE(item(PARAM_SHOW_NEWVERSION).isStored());
    build();
    EXPECT_EQ(value(PARAM_SHOW_NEWVERSION), 0) << "a new tree starts from the model's byte";
    set(PARAM_SHOW_NEWVERSION, 1);
    refresh();
    EXPECT_TRUE(host.newVersionShown);
    // The read-out pass hands the model's byte to the switch, both ways.
    host.newVersionShown = false;
    tree->refreshReadouts();
    EXPECT_EQ(value(PARAM_SHOW_NEWVERSION), 0) << "the read-out takes the model's byte";
    host.newVersionShown = true;
    tree->refreshReadouts();
    EXPECT_EQ(value(PARAM_SHOW_NEWVERSION), 1);
}

// The two CPU feature switches are read out of the process-wide kernel permissions, so the
// read-out pass shows the permissions in force whatever the switches held.
TEST_F(PageRules, TheCpuFeatureSwitchesAreReadOutOfTheKernelPermissions)
{
    const bool avx2 = avx2KernelsPermitted();
    const bool sse2 = sseKernelsPermitted();
    for (const bool allowed : {false, true}) {
        set(PARAM_CPUFEATURES_TARGET_SSE2, allowed ? 0 : 1);
        set(PARAM_CPUFEATURES_TARGET_AVX2, allowed ? 0 : 1);
        setKernelPermissions(allowed, allowed);
        tree->refreshReadouts();
        EXPECT_EQ(value(PARAM_CPUFEATURES_TARGET_SSE2), allowed ? 1 : 0);
        EXPECT_EQ(value(PARAM_CPUFEATURES_TARGET_AVX2), allowed ? 1 : 0);
    }
    setKernelPermissions(avx2, sse2);
}

// The kernel permissions are process-wide and may change outside this tree. Only the page-state
// pass hands the two switches over to them; every other pass leaves them alone and only
// recomputes the kernel choice, the read-out pass after showing the permissions in force.
TEST_F(PageRules, OnlyThePageStatePassHandsTheCpuFeatureSwitchesToTheKernelPermissions)
{
    const bool avx2 = avx2KernelsPermitted();
    const bool sse2 = sseKernelsPermitted();
    const struct {
        const char* pass;
        void (*run)(SettingsTree&);
        std::vector<std::pair<bool, bool>> stores;
        int recomputes;
        int64_t shown;
    } cases[] = {
        {"page-state", [](SettingsTree& t) { t.refreshPageStates(); }, {{true, true}}, 0, 1},
        // The read-out pass ends with an enabled-state pass, which recomputes once more.
        {"read-out", [](SettingsTree& t) { t.refreshReadouts(); }, {}, 2, 0},
        {"after-value", [](SettingsTree& t) { t.refreshAfterValues(true); }, {}, 1, 1},
        {"enabled-state", [](SettingsTree& t) { t.refreshEnabled(); }, {}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pass);
        set(PARAM_CPUFEATURES_TARGET_SSE2, 1);
        set(PARAM_CPUFEATURES_TARGET_AVX2, 1);
        // Both permissions taken away outside this tree.
        setKernelPermissions(false, false);
        links.kernelPermissionStores.clear();
        links.kernelChoiceRecomputes = 0;
        c.run(*tree);
        EXPECT_EQ(links.kernelPermissionStores, c.stores);
        EXPECT_EQ(links.kernelChoiceRecomputes, c.recomputes);
        EXPECT_EQ(value(PARAM_CPUFEATURES_TARGET_SSE2), c.shown);
        EXPECT_EQ(value(PARAM_CPUFEATURES_TARGET_AVX2), c.shown);
    }
    setKernelPermissions(avx2, sse2);
}

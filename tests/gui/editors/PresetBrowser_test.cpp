// The presets control in the top bar and its preset browser over real preset files: rows follow
// the catalogue; tabs, filter, sort and search decide what is shown, "No results" otherwise;
// search hits are found in folded texts and highlighted; the active preset of the current tab
// has its own look; rows leave the items they are bound to when they die; the search works while
// another thread holds the preset list.

#include "tests/gui/editors/BrowserFixture.h"

#include "gui/controls/IconItemButton.h"
#include "params/ButtonItem.h"
#include "params/RegisteredTextBinding.h"
#include "gui/host/FontFace.h"
#include "gui/host/HostWindow.h"
#include "gui/host/Utf8.h"
#include "gui/host/WindowEvents.h"
#include "gui/toolkit/DelegateButton.h"
#include "gui/toolkit/GridContainer.h"
#include "gui/toolkit/ItemRow.h"
#include "gui/toolkit/PanelWidget.h"
#include "gui/toolkit/HintLabel.h"
#include "gui/toolkit/PopupDialog.h"
#include "gui/toolkit/ScrollPanel.h"
#include "gui/toolkit/TextFold.h"
#include "settings/LanguageFile.h"
#include "settings/WindowTexts.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

class PresetBrowserTest : public BrowserFixture {
protected:
    // The catalogue of the table tests: two user presets with everything, one without the
    // processing group, the built-in one; "Evening" was loaded last, "Morning Show" before it.
    void makeCatalogue()
    {
        ASSERT_NE(savePreset("Morning Show", {}, "Anna"), nullptr);
        ASSERT_NE(savePreset("Talk Repair", {ID_SUBLEVEL_TOP2}, "Bert"), nullptr);
        ASSERT_NE(savePreset("Evening", {}, "Carla"), nullptr);
        // A save makes its preset the most recent one: these two were loaded since.
        catalog().clearRecentRanks();
        catalog().markMostRecent(listed("Morning Show"));
        catalog().markMostRecent(listed("Evening"));
    }
    // Writes a search text through the browser's channel, as the search box does.
    static void search(PresetBrowser& browser, const std::string& text)
    {
        std::vector<int32_t>& searched = browser.lockSearchText();
        searched = foldUtf8(text);
        browser.unlockSearchText(true);
    }
};

} // namespace

TEST(PresetRowSearch, OccurrencesIncludeOverlapsAndNeedTheWholeSearchInOneText)
{
    const struct {
        const char* text;
        const char* search;
        std::vector<CharRange> found;
    } cases[] = {
        {"aaa", "aa", {{0, 2}, {1, 3}}},
        {"morning show", "show", {{8, 12}}},
        {"abc", "", {}},
        {"ab", "abc", {}},
        {"", "a", {}},
        {"abab", "ab", {{0, 2}, {2, 4}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetRow::occurrences(utf8ToCodePoints(c.text), utf8ToCodePoints(c.search)), c.found)
            << c.text << " / " << c.search;
}

TEST_F(PresetBrowserTest, TopBarHoldsTheFullPresetsControlWithItsBrowser)
{
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr) << "the top bar has no presets control";
    EXPECT_FALSE(control->compact());
    EXPECT_NE(control->saveButton(), nullptr);
    EXPECT_NE(control->searchEntry(), nullptr);
    EXPECT_NE(control->importButton(), nullptr);
    PresetBrowser& browser = browserOf(*control);
    EXPECT_EQ(browser.currentTab(), 4);
    // The program has no VURU or broadcasting group: those tabs are left out.
    EXPECT_FALSE(browser.tabButton(2).available());
    EXPECT_FALSE(browser.tabButton(5).available());
    for (int tab : {0, 1, 3, 4})
        EXPECT_TRUE(browser.tabButton(tab).available()) << tab;
    EXPECT_EQ(browser.rowGrid().cellsPerLine(), 1) << "one per line before the first search text";
    // Opening the popup shows the browser.
    ASSERT_TRUE(control->onClick(nullptr));
    EXPECT_TRUE(screen_->popupFrame()->isCurrentPage(&control->presetsPopup()));
}

// The full form's popup: a row of two panels holding the import and the save button, then the
// search box (search icon, then entry), both in the panel-box region with the popup content look,
// then the browser. The save button is a labelled icon button in the plain look.
TEST_F(PresetBrowserTest, FullFormHoldsAButtonRowAndASearchBoxAboveTheBrowser)
{
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    changePass();
    const GuiContext context = screen_->creationContext();
    WidgetStyle* contentStyle = context.style(GuiContext::kPopupContentStyle);
    LayoutRegion* panelBox = context.region(RegionId::panelBox);
    const std::vector<Widget*>& content = control->presetsPopup().contentBox().children();
    ASSERT_EQ(content.size(), 3u);
    EXPECT_EQ(content[2], static_cast<Widget*>(&browserOf(*control)));

    auto* row = dynamic_cast<ItemRow*>(content[0]);
    ASSERT_NE(row, nullptr) << "the buttons stand in an item row";
    EXPECT_EQ(row->titleArea(), nullptr) << "a row without item";
    EXPECT_EQ(row->region(), panelBox);
    EXPECT_EQ(row->style(), contentStyle);
    EXPECT_FALSE(row->hideRequested());
    const std::vector<Widget*> cells = row->members();
    ASSERT_EQ(cells.size(), 2u);
    const Widget* buttons[] = {control->importButton(), control->saveButton()};
    for (size_t i = 0; i < cells.size(); ++i) {
        auto* panel = dynamic_cast<PanelWidget*>(cells[i]);
        ASSERT_NE(panel, nullptr) << i;
        EXPECT_EQ(panel->mainChild(), buttons[i]) << i;
        EXPECT_EQ(panel->children(), std::vector<Widget*> {const_cast<Widget*>(buttons[i])}) << i;
        EXPECT_EQ(panel->sizePolicyX(), 4) << i;
        EXPECT_EQ(panel->sizePolicyY(), 1) << i;
    }

    ItemButton* save = control->saveButton();
    EXPECT_NE(dynamic_cast<DelegateButton*>(save), nullptr);
    EXPECT_EQ(save->styleCode(), 0);
    EXPECT_EQ(save->action(), nullptr);
    EXPECT_EQ(save->style(), context.style(25)) << "the plain button look";
    ASSERT_NE(save->icon(), nullptr);
    EXPECT_EQ(save->icon()->style(), context.style(38));
    ASSERT_NE(save->caption(), nullptr);
    EXPECT_EQ(save->caption()->text(), "Save current settings as preset...");
    EXPECT_EQ(save->caption()->style(), context.style(39));
    EXPECT_EQ(save->children(), (std::vector<Widget*> {save->icon(), save->caption()}));

    Widget* box = content[1];
    EXPECT_NE(dynamic_cast<BoxContainer*>(box), nullptr);
    EXPECT_EQ(box->region(), panelBox);
    EXPECT_EQ(box->style(), contentStyle);
    ASSERT_EQ(box->children().size(), 2u);
    EXPECT_NE(dynamic_cast<IconWidget*>(box->children()[0]), nullptr);
    EXPECT_EQ(box->children()[0]->style(), context.style(26));
    EXPECT_EQ(box->children()[1], static_cast<Widget*>(control->searchEntry()));
}

// The save button's caption is in the language in use; its width is the row's, not the caption's.
TEST_F(PresetBrowserTest, SaveButtonCaptionIsInTheLanguageInUse)
{
    LanguageTable table;
    parseLanguageText("Save current settings as preset...=De huidige instellingen als voorinstelling bewaren...\r\n",
                      table);
    WindowTexts::take(table);
    PresetsControl* control = buildScreen();
    WindowTexts::take({});
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->saveButton(), nullptr);
    ASSERT_NE(control->saveButton()->caption(), nullptr);
    EXPECT_EQ(control->saveButton()->caption()->text(), "De huidige instellingen als voorinstelling bewaren...");
}

// The import button and the clear button are icon buttons of their action items: the import
// button shows the action's caption in the plain look, the clear button only its glyph in look 1.
TEST_F(PresetBrowserTest, ImportAndClearButtonsAreIconButtonsOfTheirActions)
{
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    const struct {
        ItemButton* button;
        int32_t id;
        int16_t styleCode;
        const char* caption;
    } cases[] = {
        {control->importButton(), ID_PRESETPELRO_CREATE, 0, "Import preset from file"},
        {browserOf(*control).clearButton(), ID_PRESETPELRO_CLEAR_RECENT, 1, nullptr},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.button, nullptr) << c.id;
        EXPECT_NE(dynamic_cast<IconItemButton*>(static_cast<Widget*>(c.button)), nullptr) << c.id;
        auto* owner = dynamic_cast<ButtonItem*>(item(c.id));
        ASSERT_NE(owner, nullptr) << c.id;
        EXPECT_EQ(c.button->action(), &owner->action()) << c.id;
        EXPECT_EQ(c.button->styleCode(), c.styleCode) << c.id;
        ASSERT_NE(c.button->icon(), nullptr) << c.id;
        if (c.caption == nullptr) {
            EXPECT_EQ(c.button->caption(), nullptr) << c.id;
        } else {
            ASSERT_NE(c.button->caption(), nullptr) << c.id;
            EXPECT_EQ(c.button->caption()->text(), c.caption) << c.id;
        }
    }
}

// The rows stand in the toolkit's wrapping grid, beside "No results" in the switch: one row a
// line until the first search text, then three a line without a search text and one with one.
// After a layout each line holds that many shown rows at most, in the grid's order.
TEST_F(PresetBrowserTest, RowGridIsAWrappingGridOfThreeRowsALineWithoutSearchAndOneWithIt)
{
    for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"})
        ASSERT_NE(savePreset(name), nullptr);
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    changePass();
    PresetBrowser& browser = browserOf(*control);
    GridContainer& grid = browser.rowGrid();
    Widget* switchPanel = browser.noResultsLabel().parent();
    ASSERT_NE(switchPanel, nullptr);
    EXPECT_EQ(switchPanel->children(), (std::vector<Widget*> {&browser.noResultsLabel(), &grid}));
    EXPECT_EQ(grid.axis(), 1) << "lines stacked top to bottom";
    EXPECT_EQ(grid.packing(), 3) << "the lines do not share the height";
    EXPECT_EQ(grid.cellsPerLine(), 1);
    ASSERT_EQ(grid.cells().size(), browser.rows().size());
    for (const auto& row : browser.rows()) {
        ASSERT_NE(row->parent(), nullptr);
        EXPECT_EQ(row->parent()->parent(), &grid) << row->facts().name << " is in no line of the grid";
    }
    browser.selectTab(1);
    ASSERT_TRUE(control->onClick(nullptr));
    // The popup's first frame shows the rows in their lines: the grid decides them while it is
    // sized, and the frame lays out again for the grid's new height.
    screen_->updateLayout();
    const Point search = control->searchEntry()->absolutePosition();
    const Rect list = grid.outerRect();
    screen_->updateLayout();
    EXPECT_EQ(control->searchEntry()->absolutePosition(), search) << "the search entry moved in the second frame";
    EXPECT_EQ(grid.outerRect(), list) << "the list took its height a frame late";

    // Per non-empty line, its shown rows; and whether the lines hold the grid's cells in order.
    const auto layout = [&] {
        screen_->layout(Size {1280, 800});
        std::vector<size_t> shown;
        std::vector<Widget*> inLines;
        for (size_t i = 0; i < grid.lineCount(); ++i) {
            const std::vector<Widget*>& kids = grid.line(i).children();
            inLines.insert(inLines.end(), kids.begin(), kids.end());
            const size_t n = static_cast<size_t>(
                std::count_if(kids.begin(), kids.end(), [](const Widget* w) { return !w->hidden(); }));
            if (n != 0)
                shown.push_back(n);
        }
        EXPECT_EQ(inLines, grid.cells()) << "the lines keep the grid's order";
        return shown;
    };
    using Lines = std::vector<size_t>;
    EXPECT_EQ(layout(), Lines(7, 1)) << "one a line before the first search text";
    const struct {
        const char* search;
        int32_t perLine;
        Lines lines;
    } cases[] = {
        {"o", 1, {1, 1, 1, 1}},       // Bravo, Echo, Foxtrot, Factory Warm
        {"", 3, {3, 2, 2}},           // seven rows: never three and one at the end
        {"ha", 1, {1, 1}},            // Alpha, Charlie
        {"", 3, {3, 2, 2}},
    };
    for (const auto& c : cases) {
        control->searchEntry()->setText(c.search);
        EXPECT_EQ(grid.cellsPerLine(), c.perLine) << "search '" << c.search << "'";
        EXPECT_EQ(layout(), c.lines) << "search '" << c.search << "'";
    }
}

TEST_F(PresetBrowserTest, RowsFollowTheCatalogueOncePerPreset)
{
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    PresetBrowser& browser = browserOf(*control);
    EXPECT_EQ(browser.rows().size(), 1u) << "the built-in preset";
    ASSERT_NE(savePreset("Morning Show"), nullptr);
    ASSERT_NE(savePreset("Evening"), nullptr);
    changePass();
    EXPECT_EQ(browser.rows().size(), 3u);
    changePass();
    control->auxiliaryUpdate();
    EXPECT_EQ(browser.rows().size(), 3u) << "no second row for a preset";
    ASSERT_NE(savePreset("Night"), nullptr);
    changePass();
    EXPECT_EQ(browser.rows().size(), 4u);
    ASSERT_NE(rowNamed(browser, "Night"), nullptr);
    EXPECT_EQ(rowNamed(browser, "Night")->record(), listed("Night"));
}

// Each record points at the row made for it and loses the pointer when that row goes, so a
// screen built anew (another language) finds no dead row behind its records and lists them all.
TEST_F(PresetBrowserTest, RecordsPointAtTheirRowsUntilTheRowsGo)
{
    makeCatalogue();
    for (int build = 0; build < 2; ++build) {
        PresetsControl* control = buildScreen();
        ASSERT_NE(control, nullptr);
        const PresetBrowser& browser = browserOf(*control);
        ASSERT_EQ(browser.rows().size(), catalog().shownList().size()) << "build " << build;
        for (const auto& row : browser.rows())
            EXPECT_EQ(row->record()->row(), row.get()) << row->facts().name << ", build " << build;
        screen_.reset();
        for (const PresetRecord* record : catalog().shownList())
            EXPECT_EQ(record->row(), nullptr) << record->name() << ", build " << build;
    }
}

TEST_F(PresetBrowserTest, TabsFiltersAndSearchDecideTheShownRows)
{
    makeCatalogue();
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    changePass();
    PresetBrowser& browser = browserOf(*control);
    using Names = std::set<std::string>;
    const struct {
        int tab;
        int32_t filter;
        const char* search;
        Names shown;
    } cases[] = {
        {1, PresetBrowser::kShowEverything, "", {"Morning Show", "Talk Repair", "Evening", "Factory Warm"}},
        {4, PresetBrowser::kShowEverything, "", {"Morning Show", "Evening", "Factory Warm"}},
        {3, PresetBrowser::kShowEverything, "", {"Morning Show", "Talk Repair", "Evening"}},
        {0, PresetBrowser::kShowEverything, "", {"Morning Show", "Evening"}},
        {1, PresetBrowser::kShowBuiltIn, "", {"Factory Warm"}},
        {1, PresetBrowser::kShowUserSaved, "", {"Morning Show", "Talk Repair", "Evening"}},
        {1, PresetBrowser::kShowEverything, "SHOW", {"Morning Show"}},
        {1, PresetBrowser::kShowEverything, "bert", {"Talk Repair"}},
        {1, PresetBrowser::kShowEverything, "warm", {"Factory Warm"}},
        {1, PresetBrowser::kShowEverything, "zzz", {}},
        {0, PresetBrowser::kShowBuiltIn, "", {}},
    };
    // A first search text and its removal: from here on three rows per line without one.
    control->searchEntry()->setText("x");
    control->searchEntry()->setText("");
    for (const auto& c : cases) {
        browser.selectTab(c.tab);
        browser.filterChoice().choose(c.filter);
        control->searchEntry()->setText(c.search);
        EXPECT_EQ(shownSet(browser), c.shown) << "tab " << c.tab << ", filter " << c.filter << ", search " << c.search;
        EXPECT_EQ(browser.showsNoResults(), c.shown.empty());
        EXPECT_EQ(browser.rowGrid().cellsPerLine(), c.search[0] == '\0' ? 3 : 1);
        // The mark is on the icon; the box keeps its own states.
        EXPECT_EQ(browser.filterChoice().comboBox().icon()->hasState(8), c.filter != PresetBrowser::kShowEverything);
        EXPECT_FALSE(browser.filterChoice().comboBox().hasState(8));
    }
    EXPECT_EQ(browser.noResultsLabel().text(), "No results");
}

// The filter and sort choices are fixed icon faces that the browser lays out itself: the box in
// the browser's button look, the icon in the panel's text look, the list opening below the icon
// with its right edge at the icon's; a pick changes no part of the face.
TEST_F(PresetBrowserTest, ChoicesAreFixedIconFacesInTheBrowsersLooks)
{
    makeCatalogue();
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    changePass();
    PresetBrowser& browser = browserOf(*control);
    const GuiContext context {&regions_, &theme_, nullptr};
    const struct {
        BrowserChoiceList* choice;
        int32_t other;
    } choices[] = {{&browser.filterChoice(), PresetBrowser::kShowBuiltIn},
                   {&browser.sortChoice(), PresetBrowser::kSortByName}};
    for (const auto& c : choices) {
        auto& box = c.choice->comboBox();
        ASSERT_NE(box.icon(), nullptr);
        EXPECT_EQ(box.caption(), nullptr);
        EXPECT_EQ(box.children(), (std::vector<Widget*> {box.icon()}));
        EXPECT_EQ(box.icon()->style(), context.style(GuiContext::kPanelTextStyle));
        EXPECT_EQ(box.style(), context.style(GuiContext::kClickableStyle));
        EXPECT_EQ(box.region(), nullptr);
        EXPECT_EQ(box.placement(0), 1);
        EXPECT_EQ(box.placement(1), 1);
        // The rows take the list look of the browser's choices.
        ASSERT_FALSE(c.choice->rows().empty());
        for (OptionRow* row : c.choice->rows())
            EXPECT_EQ(row->style(), context.style(102));
        const int32_t glyph = box.icon()->codePoint();
        c.choice->choose(c.other);
        EXPECT_EQ(box.icon()->codePoint(), glyph);
        EXPECT_EQ(box.children(), (std::vector<Widget*> {box.icon()}));
    }
}

// The choices, the clear button and the captioned tabs take the normal solid icon face; the
// icon-only tabs of the compact form the larger one of the top bar.
TEST_F(PresetBrowserTest, IconsTakeTheNormalIconFaceAndCompactTabsTheLargeOne)
{
    ASSERT_NE(buildScreen(), nullptr);
    PresetBrowserMaker maker = [](const GuiContext& c, PresetDialog& dialog, SettingsItem* clear, bool compact)
        -> std::unique_ptr<PresetBrowserPanel> { return std::make_unique<PresetBrowser>(c, dialog, clear, compact); };
    const GuiContext context {&regions_, &theme_, nullptr};
    FontFace* normal = context.font(13);
    FontFace* large = context.font(20);
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "full");
        PresetsControl control(screen_->creationContext(), item(ID_ENUMACTION_PRESETPELRO), compact, maker);
        PresetBrowser& browser = browserOf(control);
        for (BrowserChoiceList* choice : {&browser.filterChoice(), &browser.sortChoice()}) {
            ASSERT_NE(choice->comboBox().icon(), nullptr);
            EXPECT_EQ(choice->comboBox().icon()->face(), normal);
        }
        ASSERT_NE(browser.clearButton(), nullptr);
        ASSERT_NE(browser.clearButton()->icon(), nullptr);
        EXPECT_EQ(browser.clearButton()->icon()->face(), normal);
        for (int tab = 0; tab < PresetBrowser::kTabCount; ++tab) {
            ASSERT_NE(browser.tabButton(tab).icon(), nullptr);
            EXPECT_EQ(browser.tabButton(tab).icon()->face(), compact ? large : normal) << "tab " << tab;
        }
    }
    // A tab beyond the six keeps the normal face in the compact form too.
    PresetsControl compact(screen_->creationContext(), item(ID_ENUMACTION_PRESETPELRO), true, maker);
    PresetTabButton unknown(PresetBrowser::kTabCount, screen_->creationContext(), browserOf(compact), nullptr);
    ASSERT_NE(unknown.icon(), nullptr);
    EXPECT_EQ(unknown.icon()->face(), normal);
    EXPECT_FALSE(unknown.available());
}

TEST_F(PresetBrowserTest, BuiltInFilterWithoutBuiltInPresetsShowsNoResults)
{
    TearDown();
    withBuiltIn_ = false;
    SetUp();
    ASSERT_NE(savePreset("Morning Show"), nullptr);
    PresetsControl* control = screenOnTab(1);
    ASSERT_NE(control, nullptr);
    PresetBrowser& browser = browserOf(*control);
    browser.filterChoice().choose(PresetBrowser::kShowBuiltIn);
    EXPECT_TRUE(browser.showsNoResults());
    EXPECT_EQ(browser.noResultsLabel().text(), "No results") << "a filter that hides every row says no more";
    browser.filterChoice().choose(PresetBrowser::kShowEverything);
    EXPECT_EQ(shownSet(browser), std::set<std::string> {"Morning Show"});
}

TEST_F(PresetBrowserTest, SortChoiceOrdersTheRows)
{
    makeCatalogue();
    PresetsControl* control = screenOnTab(1);
    ASSERT_NE(control, nullptr);
    PresetBrowser& browser = browserOf(*control);
    const struct {
        int32_t sort;
        std::vector<std::string> order;
        bool highlighted;
    } cases[] = {
        {PresetBrowser::kSortByCreation, {"Evening", "Talk Repair", "Morning Show", "Factory Warm"}, false},
        {PresetBrowser::kSortByName, {"Evening", "Factory Warm", "Morning Show", "Talk Repair"}, false},
        {PresetBrowser::kSortByLastLoaded, {"Evening", "Morning Show"}, true},
    };
    for (const auto& c : cases) {
        browser.sortChoice().choose(c.sort);
        EXPECT_EQ(shownNames(browser), c.order) << "sort " << c.sort;
        EXPECT_EQ(browser.sortChoice().comboBox().icon()->hasState(8), c.highlighted);
        EXPECT_FALSE(browser.sortChoice().comboBox().hasState(8));
    }
    // Clearing the recent presets leaves the "last loaded" order and empties "Recent".
    ASSERT_NE(browser.clearButton(), nullptr);
    ASSERT_TRUE(browser.clearButton()->onClick(nullptr));
    EXPECT_EQ(browser.sortMode(), PresetBrowser::kSortByCreation);
    changePass();
    browser.selectTab(0);
    EXPECT_TRUE(browser.showsNoResults()) << "nothing was loaded since the clear";
}

TEST_F(PresetBrowserTest, SearchHitsAreHighlightedMergedAndFoundWhateverTheCase)
{
    ASSERT_NE(savePreset("aaa", {}, "Zed"), nullptr);
    ASSERT_NE(savePreset("Bbb", {}, "Ccc"), nullptr);
    PresetsControl* control = screenOnTab(1);
    ASSERT_NE(control, nullptr);
    PresetBrowser& browser = browserOf(*control);
    PresetRow* aaa = rowNamed(browser, "aaa");
    PresetRow* bbb = rowNamed(browser, "Bbb");
    ASSERT_NE(aaa, nullptr);
    ASSERT_NE(bbb, nullptr);

    control->searchEntry()->setText("AA");
    EXPECT_EQ(aaa->nameLabel().selections(), (std::vector<CharRange> {{0, 3}})) << "two overlapping hits, one range";
    EXPECT_TRUE(bbb->hideRequested());
    // A search across the end of the name and the start of the author finds nothing.
    control->searchEntry()->setText("bc");
    EXPECT_TRUE(bbb->hideRequested());
    EXPECT_TRUE(bbb->nameLabel().selections().empty());
    control->searchEntry()->setText("ccc");
    EXPECT_FALSE(bbb->hideRequested());
    EXPECT_EQ(bbb->authorLabel().selections(), (std::vector<CharRange> {{0, 3}}));
    // Escape while editing leaves edit mode and clears the search; everything shows again.
    control->searchEntry()->beginEdit(nullptr);
    EXPECT_TRUE(control->searchEntry()->onEscape());
    EXPECT_TRUE(control->searchEntry()->codePoints().empty());
    EXPECT_TRUE(browser.searchText().empty());
    EXPECT_FALSE(aaa->hideRequested());
    EXPECT_TRUE(aaa->nameLabel().selections().empty());
    EXPECT_EQ(browser.rowGrid().cellsPerLine(), 3);
}

TEST_F(PresetBrowserTest, FoldingTakesLettersBeyondAscii)
{
    ASSERT_NE(savePreset("\xC3\x89t\xC3\xA9 Mix"), nullptr); // "Été Mix"
    PresetsControl* control = screenOnTab(1);
    ASSERT_NE(control, nullptr);
    PresetBrowser& browser = browserOf(*control);
    control->searchEntry()->setText("\xC3\xA9t\xC3\x89"); // "étÉ"
    EXPECT_EQ(shownSet(browser), std::set<std::string> {"\xC3\x89t\xC3\xA9 Mix"});
}

TEST_F(PresetBrowserTest, ActivePresetOfTheCurrentTabAloneLacksTheInactiveLook)
{
    makeCatalogue();
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    changePass();
    PresetBrowser& browser = browserOf(*control);
    PresetRecord* evening = listed("Evening");
    ASSERT_NE(evening, nullptr);
    PresetRecord* morning = listed("Morning Show");
    catalog().setActivePreset(evening, ID_PRESETPELRO_ACTIVE_PROCESSING);
    catalog().setActivePreset(morning, ID_PRESETPELRO_ACTIVE_REPAIR);
    changePass();
    browser.selectTab(4);
    for (const auto& row : browser.rows())
        EXPECT_EQ(row->hasState(16), row->record() != evening) << row->facts().name;
    // The look shows it: the active row's fill is its own, the others share one.
    const PresetRow* active = rowNamed(browser, "Evening");
    const PresetRow* other = rowNamed(browser, "Morning Show");
    ASSERT_NE(active, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(active->fillColour(), other->fillColour());
    for (const auto& row : browser.rows()) {
        if (row.get() != active) {
            EXPECT_EQ(row->fillColour(), other->fillColour()) << row->facts().name;
        }
    }
    // On the repair tab its own item names the active preset.
    browser.selectTab(3);
    for (const auto& row : browser.rows())
        EXPECT_EQ(row->hasState(16), row->record() != morning) << row->facts().name;
}

// Every row is bound to the active-preset item of each tab (the two first tabs share one), and
// all its bindings leave with the browser.
TEST_F(PresetBrowserTest, RowsAreBoundToEachTabsActivePresetItemAndLeaveItWithTheBrowser)
{
    SettingsItem* active = item(ID_PRESETPELRO_ACTIVE_PROCESSING);
    const size_t before = active->valueObservers().size();
    makeCatalogue();
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    changePass();
    PresetBrowser& browser = browserOf(*control);
    ASSERT_GE(browser.rows().size(), 4u);
    const int32_t itemOfTab[PresetBrowser::kTabCount] = {
        ID_PRESETPELRO_ACTIVE_CONFIG, ID_PRESETPELRO_ACTIVE_CONFIG, ID_PRESETPELRO_ACTIVE_VURU,
        ID_PRESETPELRO_ACTIVE_REPAIR, ID_PRESETPELRO_ACTIVE_PROCESSING, ID_PRESETPELRO_ACTIVE_TRANSMITTER};
    for (const auto& row : browser.rows())
        for (int tab = 0; tab < PresetBrowser::kTabCount; ++tab) {
            // A tab whose settings group the program lacks binds nothing.
            if (!browser.tabButton(tab).available()) {
                EXPECT_EQ(row->activeBinding(tab), nullptr) << "tab " << tab;
                continue;
            }
            ASSERT_NE(row->activeBinding(tab), nullptr) << row->facts().name << " tab " << tab;
            EXPECT_EQ(row->activeBinding(tab)->boundItem(), item(itemOfTab[tab])) << "tab " << tab;
            EXPECT_EQ(row->binding(), nullptr) << "a row is no widget of its items";
        }
    EXPECT_GE(active->valueObservers().size(), before + browser.rows().size());
    screen_.reset();
    EXPECT_EQ(active->valueObservers().size(), before);
    // A change after the rows are gone reaches nobody.
    catalog().setActivePreset(listed("Evening"), ID_PRESETPELRO_ACTIVE_PROCESSING);
    changePass();
}

// Like every bound widget a row takes the visibility of its items; the browser's next pass
// decides it by the row's own rule again.
TEST_F(PresetBrowserTest, RowTakesItsItemsVisibilityUntilTheBrowsersNextPass)
{
    makeCatalogue();
    PresetsControl* control = screenOnTab(1);
    ASSERT_NE(control, nullptr);
    PresetBrowser& browser = browserOf(*control);
    PresetRow* row = rowNamed(browser, "Evening");
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->hideRequested());
    item(ID_PRESETPELRO_ACTIVE_PROCESSING)->setVisible(false);
    changePass();
    EXPECT_TRUE(row->hideRequested());
    browser.updateRows();
    EXPECT_FALSE(row->hideRequested());
    item(ID_PRESETPELRO_ACTIVE_PROCESSING)->setVisible(true);
    changePass();
    EXPECT_FALSE(row->hideRequested());
}

// The tab's item names the preset by its file name, of which at most the characters a file
// name holds count; a preset without a file name matches an item that names none.
TEST_F(PresetBrowserTest, ActivePresetIsTheOneWhoseFileNameTheItemHolds)
{
    makeCatalogue();
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    changePass();
    PresetBrowser& browser = browserOf(*control);
    PresetRow* row = rowNamed(browser, "Evening");
    ASSERT_NE(row, nullptr);
    PresetFacts facts = row->facts();
    const std::string longName(PresetRecord::kFileNameChars, 'p');
    const struct {
        std::string fileName;
        std::string itemText;
        bool active;
    } cases[] = {
        {"a.preset", "a.preset", true},
        {"a.preset", "b.preset", false},
        {"a.preset", "", false},
        {"", "", true},
        {longName, longName, true},
    };
    for (const auto& c : cases) {
        facts.fileName = c.fileName;
        row->takeState(facts);
        SettingsItem* active = item(ID_PRESETPELRO_ACTIVE_PROCESSING);
        active->loadFromSettingsText(0, c.itemText.c_str());
        ASSERT_EQ(active->settingsText(0), c.itemText);
        EXPECT_EQ(row->isActivePreset(4), c.active) << '"' << c.fileName << "\" / \"" << c.itemText << '"';
    }
}

// A hovered row gives all five of its texts the hover look, the extra line too.
TEST_F(PresetBrowserTest, HoveredRowGivesEveryTextTheHoverLook)
{
    makeCatalogue();
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    changePass();
    PresetRow* row = rowNamed(browserOf(*control), "Evening");
    ASSERT_NE(row, nullptr);
    HostWindow window(nullptr);
    Widget::setHostWindow(&window);
    TextLabel* labels[] = {&row->nameLabel(), &row->authorLabel(), &row->creationTimeLabel(),
                           &row->descriptionLabel(), &row->extraLabel()};
    window.input().setHoveredWidget(row);
    row->updateHoverState(&window);
    EXPECT_TRUE(row->hasState(1));
    for (size_t i = 0; i < std::size(labels); ++i)
        EXPECT_TRUE(labels[i]->hasState(1)) << "label " << i;
    window.input().setHoveredWidget(nullptr);
    row->updateHoverState(&window);
    for (size_t i = 0; i < std::size(labels); ++i)
        EXPECT_FALSE(labels[i]->hasState(1)) << "label " << i;
    Widget::setHostWindow(nullptr);
}

TEST_F(PresetBrowserTest, SearchFiltersWhileAnotherThreadHoldsThePresetList)
{
    makeCatalogue();
    PresetsControl* control = screenOnTab(1);
    ASSERT_NE(control, nullptr);
    PresetBrowser& browser = browserOf(*control);
    std::atomic<bool> held {false};
    std::atomic<bool> release {false};
    std::thread holder([&] {
        ASSERT_TRUE(catalog().lock());
        held.store(true);
        while (!release.load())
            std::this_thread::yield();
        catalog().unlock();
    });
    while (!held.load())
        std::this_thread::yield();
    control->searchEntry()->setText("evening");
    const std::set<std::string> shown = shownSet(browser);
    release.store(true);
    holder.join();
    EXPECT_EQ(shown, std::set<std::string> {"Evening"});
}

// A refresh waits for the preset list while another thread keeps it (a rescan reads every preset
// file under it), up to the list's own wait: once the list is given back it takes the new preset's
// row, and the next refresh adds it no second time.
TEST_F(PresetBrowserTest, RefreshWaitsForABusyListAndTakesItsRowsOnce)
{
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    changePass();
    ASSERT_NE(savePreset("Evening"), nullptr);
    PresetBrowser& browser = browserOf(*control);
    ASSERT_EQ(rowNamed(browser, "Evening"), nullptr) << "no refresh since the save";
    std::atomic<bool> held {false};
    std::thread holder([&] {
        ASSERT_TRUE(catalog().lock());
        held.store(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        catalog().unlock();
    });
    while (!held.load())
        std::this_thread::yield();
    control->auxiliaryUpdate();
    const bool rowAfterTheWait = rowNamed(browser, "Evening") != nullptr;
    holder.join();
    EXPECT_TRUE(rowAfterTheWait) << "the refresh went on without waiting for the list";
    control->auxiliaryUpdate();
    const auto evening = std::count_if(browser.rows().begin(), browser.rows().end(),
                                       [](const auto& row) { return row->facts().name == "Evening"; });
    EXPECT_EQ(evening, 1);
}

// A text written into the search channel reaches the rows only when the writer says it changed.
TEST_F(PresetBrowserTest, SearchTextReachesTheRowsOnlyWhenReleasedAsChanged)
{
    makeCatalogue();
    PresetsControl* control = screenOnTab(1);
    ASSERT_NE(control, nullptr);
    PresetBrowser& browser = browserOf(*control);
    const std::set<std::string> all = shownSet(browser);
    ASSERT_GT(all.size(), 1u);

    browser.lockSearchText() = foldUtf8("Evening");
    browser.unlockSearchText(false);
    EXPECT_EQ(shownSet(browser), all) << "released unchanged: the rows keep their search";
    EXPECT_EQ(browser.rowGrid().cellsPerLine(), 1);

    EXPECT_EQ(browser.lockSearchText(), foldUtf8("evening")) << "the text stays as written";
    browser.unlockSearchText(true);
    EXPECT_EQ(shownSet(browser), std::set<std::string> {"Evening"});

    browser.lockSearchText().clear();
    browser.unlockSearchText(true);
    EXPECT_EQ(shownSet(browser), all);
    EXPECT_EQ(browser.rowGrid().cellsPerLine(), 3);
}

// A row made while a search is in force counts as matching until the search is next applied to
// the rows; its folded texts keep the room reserved for them.
TEST_F(PresetBrowserTest, ARowMadeDuringASearchMatchesUntilTheSearchIsApplied)
{
    ASSERT_NE(savePreset("Morning Show", {}, "Anna"), nullptr);
    PresetsControl* control = screenOnTab(1);
    ASSERT_NE(control, nullptr);
    PresetBrowser& browser = browserOf(*control);
    PresetRow* morning = rowNamed(browser, "Morning Show");
    ASSERT_NE(morning, nullptr);
    EXPECT_GE(morning->foldedName().capacity(), 64u);

    browser.lockSearchText() = foldUtf8("morning");
    browser.unlockSearchText(true);
    ASSERT_NE(savePreset("Night", {}, "Bo"), nullptr);
    changePass();
    PresetRow* night = rowNamed(browser, "Night");
    ASSERT_NE(night, nullptr);
    EXPECT_TRUE(night->matchesSearch());
    browser.lockSearchText();
    browser.unlockSearchText(true);
    EXPECT_FALSE(night->matchesSearch()) << "the search applied to every row";
    EXPECT_TRUE(morning->matchesSearch());
}

// While one writer holds the search text, the search box's edit waits for it and then writes its
// own text over it.
TEST_F(PresetBrowserTest, SearchBoxWaitsForAWriterThatHoldsTheSearchText)
{
    makeCatalogue();
    PresetsControl* control = screenOnTab(1);
    ASSERT_NE(control, nullptr);
    PresetBrowser& browser = browserOf(*control);
    std::atomic<int> order {0};
    std::atomic<int> writerDone {0};
    std::atomic<bool> held {false};
    std::thread writer([&] {
        browser.lockSearchText() = foldUtf8("morning");
        held.store(true);
        // Long enough for an edit that does not wait to come first.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        writerDone.store(++order);
        browser.unlockSearchText(false);
    });
    while (!held.load())
        std::this_thread::yield();
    control->searchEntry()->setText("evening");
    const int editDone = ++order;
    writer.join();
    EXPECT_LT(writerDone.load(), editDone) << "the edit went on while the writer held the text";
    EXPECT_EQ(browser.searchText(), foldUtf8("evening"));
    EXPECT_EQ(shownSet(browser), std::set<std::string> {"Evening"});
}

TEST_F(PresetBrowserTest, SaveButtonOpensTheDialogForTheCurrentSettings)
{
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->onClick(nullptr));
    PopupDialog& presets = control->presetsPopup();
    ASSERT_TRUE(control->openNewPresetDialog());
    EXPECT_TRUE(control->dialog().isShowing());
    EXPECT_EQ(control->dialog().subject(), &catalog().workingRecord());
    EXPECT_EQ(control->dialog().mode(), PresetDialog::kNewPresetMode);
    // The dialog opens on the control's own layer: the presets popup stays beneath.
    EXPECT_TRUE(control->dialogLayer().isCurrentPage(&control->dialog().popup()));
    EXPECT_TRUE(screen_->popupFrame()->isCurrentPage(&presets));
    // The popup's content takes all the height the popup gets.
    EXPECT_EQ(presets.fillMode(), 1);
    EXPECT_EQ(presets.contentBox().sizePolicyY(), 4);
    ASSERT_TRUE(control->openNewPresetDialog());
    // A row's click opens it for its preset in the mode of the current tab.
    ASSERT_NE(savePreset("Evening"), nullptr);
    changePass();
    PresetBrowser& browser = browserOf(*control);
    browser.selectTab(3);
    ASSERT_TRUE(rowNamed(browser, "Evening")->onClicked());
    EXPECT_EQ(control->dialog().subject(), listed("Evening"));
    EXPECT_EQ(control->dialog().mode(), 3);
}

TEST_F(PresetBrowserTest, DisabledPresetsItemHidesTheSaveButtonAndMakesTheDialogReadOnly)
{
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    control->setEnabled(false);
    EXPECT_TRUE(control->saveButton()->hideRequested());
    EXPECT_FALSE(control->dialog().enabled());
    EXPECT_TRUE(control->onClick(nullptr)) << "the popup still opens";
    control->setEnabled(true);
    EXPECT_FALSE(control->saveButton()->hideRequested());
    EXPECT_TRUE(control->dialog().enabled());
}

TEST_F(PresetBrowserTest, CaptionShowsTheLoadedPreset)
{
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->caption()->text(), "Presets") << "nothing loaded yet";
    ASSERT_NE(savePreset("Evening"), nullptr);
    changePass();
    EXPECT_EQ(control->caption()->text(), "Preset: Evening") << "a save makes its preset the loaded one";
    catalog().setActivePreset(nullptr, ID_PRESETPELRO_ACTIVE_PROCESSING);
    changePass();
    EXPECT_EQ(control->caption()->text(), "Presets");
}

TEST_F(PresetBrowserTest, RegionParameterSetsThePopupAndDialogWidths)
{
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    LayoutRegion* region = control->region();
    ASSERT_NE(region, nullptr);
    const int32_t popupHeight = control->presetsPopup().fixedSize().height;
    const int32_t dialogHeight = control->dialog().popup().fixedSize().height;
    for (int32_t unit : {300, 420}) {
        region->setLayoutParam(unit);
        EXPECT_EQ(control->presetsPopup().fixedSize().width, 3 * unit);
        EXPECT_EQ(control->dialog().popup().fixedSize().width, 2 * unit);
    }
    EXPECT_EQ(control->presetsPopup().fixedSize().height, popupHeight) << "the heights stay";
    EXPECT_EQ(control->dialog().popup().fixedSize().height, dialogHeight);
}

// The modal thread's import hands the new preset on while the model keeps a preset dialog (the
// screen's presets control built it); the window's next frame shows it in the dialog the model
// keeps. With the screen gone its dialog is off the model, and an import hands nothing on.
TEST_F(PresetBrowserTest, ImportedPresetOpensInTheDialogTheModelKeeps)
{
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(model_->presetDialog(), &control->dialog());
    const std::string outside = dir_.file("outside.rurez");
    std::ofstream(outside, std::ios::binary) << "[Preset info]\r\nName=From Outside\r\n[Common]\r\nPre amplifier=3\r\n";
    ASSERT_TRUE(model_->importPresetFile(outside));
    int mode = -1;
    PresetRecord* record = links_.takePresetToShow(mode);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record, listed("From Outside"));
    EXPECT_EQ(mode, PresetDialog::kNewPresetMode);
    EXPECT_EQ(links_.takePresetToShow(mode), nullptr) << "shown once";
    changePass();
    model_->showInPresetDialog(record, static_cast<int16_t>(mode));
    ASSERT_TRUE(control->dialog().isShowing());
    EXPECT_EQ(control->dialog().subject(), listed("From Outside"));
    EXPECT_NE(rowNamed(browserOf(*control), "From Outside"), nullptr);

    screen_.reset();
    EXPECT_EQ(model_->presetDialog(), nullptr);
    ASSERT_TRUE(model_->importPresetFile(outside));
    EXPECT_EQ(links_.takePresetToShow(mode), nullptr) << "without a dialog nothing is handed on";
    // A request taken once the dialog went finds none to show it in.
    model_->showInPresetDialog(record, PresetDialog::kNewPresetMode);
}

TEST_F(PresetBrowserTest, CompactFormHasOnlyTheBrowserWithNamesOnly)
{
    ASSERT_NE(savePreset("Morning Show", {}, "Anna"), nullptr);
    ASSERT_NE(buildScreen(), nullptr);
    PresetBrowserMaker maker = [](const GuiContext& c, PresetDialog& dialog, SettingsItem* clear, bool compact)
        -> std::unique_ptr<PresetBrowserPanel> { return std::make_unique<PresetBrowser>(c, dialog, clear, compact); };
    PresetsControl compact(screen_->creationContext(), item(ID_ENUMACTION_PRESETPELRO), true, maker);
    changePass();
    EXPECT_TRUE(compact.compact());
    // The import and save buttons and the search entry are built in both forms; the compact one
    // does not place them: the popup holds its title and the browser alone.
    const Widget* unplaced[] = {compact.saveButton(), compact.searchEntry(), compact.importButton()};
    for (const Widget* w : unplaced) {
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parent(), nullptr);
    }
    EXPECT_EQ(compact.presetsPopup().contentBox().children(),
              std::vector<Widget*> {static_cast<Widget*>(&browserOf(compact))});
    EXPECT_TRUE(compact.caption()->forcedHidden());
    EXPECT_TRUE(compact.dialog().compact());
    PresetBrowser& browser = browserOf(compact);
    EXPECT_EQ(browser.clearButton() != nullptr && browser.clearButton()->parent() != nullptr, false)
        << "no clear button in the compact form";
    PresetRow* row = rowNamed(browser, "Morning Show");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->children().size(), 1u) << "the name only";
    EXPECT_EQ(row->authorLabel().text(), "Anna") << "the author is still searched";
    browser.selectTab(1);
    search(browser, "ann");
    EXPECT_FALSE(row->hideRequested());
}

TEST_F(PresetBrowserTest, PresetWhoseFileVanishedIsHiddenWhateverTheChoices)
{
    ASSERT_NE(savePreset("Morning Show"), nullptr);
    ASSERT_NE(savePreset("Evening"), nullptr);
    PresetsControl* control = screenOnTab(1);
    ASSERT_NE(control, nullptr);
    PresetBrowser& browser = browserOf(*control);
    PresetRow* row = rowNamed(browser, "Evening");
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->hideRequested());
    // Its dialog is open, as after a click on the row.
    ASSERT_TRUE(row->onClicked());
    ASSERT_TRUE(control->dialog().isShowing());
    std::filesystem::remove(listed("Evening")->fileName());
    catalog().rescan();
    changePass();
    EXPECT_TRUE(row->hideRequested());
    EXPECT_FALSE(control->dialog().isShowing()) << "a preset without a file can be neither loaded nor deleted";
    EXPECT_FALSE(row->facts().present);
    EXPECT_EQ(rowNamed(browser, "Evening"), row) << "the row stays, hidden";
    control->searchEntry()->setText("even");
    EXPECT_TRUE(row->hideRequested());
}

TEST_F(PresetBrowserTest, HintShowsOnTheVuruTabWhileTheVuruCannotBeUsed)
{
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    PresetBrowser& browser = browserOf(*control);
    EXPECT_TRUE(browser.hintLabel().forcedHidden());
    browser.setVuruAvailable(false);
    EXPECT_TRUE(browser.hintLabel().forcedHidden()) << "only on the VURU tab";
    browser.selectTab(2);
    EXPECT_FALSE(browser.hintLabel().forcedHidden());
    browser.selectTab(1);
    EXPECT_TRUE(browser.hintLabel().forcedHidden());
    browser.selectTab(2);
    browser.setVuruAvailable(true);
    EXPECT_TRUE(browser.hintLabel().forcedHidden());
}

TEST_F(PresetBrowserTest, ClearButtonTipShowsWhileHoveredAndHidesOnlyItsOwnTip)
{
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    PresetBrowser& browser = browserOf(*control);
    ItemButton* clear = browser.clearButton();
    ASSERT_NE(clear, nullptr);
    HintLabel* tip = screen_->hintLabel();
    ASSERT_NE(tip, nullptr);
    HostWindow window(nullptr);

    // On the button: the tip.
    window.input().setHoveredWidget(clear);
    EXPECT_TRUE(browser.onClearButtonHover(&window));
    EXPECT_EQ(tip->owner(), clear);
    EXPECT_EQ(codePointsToUtf8(tip->codePoints()), "Clear recently loaded");
    EXPECT_FALSE(tip->forcedHidden());

    // Away from it: hidden again.
    window.input().setHoveredWidget(nullptr);
    EXPECT_FALSE(browser.onClearButtonHover(&window));
    EXPECT_TRUE(tip->forcedHidden());

    // A tip another widget took over stays.
    window.input().setHoveredWidget(clear);
    browser.onClearButtonHover(&window);
    Widget other;
    tip->setOwner(&other);
    window.input().setHoveredWidget(nullptr);
    browser.onClearButtonHover(&window);
    EXPECT_EQ(tip->owner(), &other);
    EXPECT_FALSE(tip->forcedHidden()) << "the other widget's tip is not hidden";
    tip->setOwner(nullptr);
}

// A tab button follows its active-preset item: hidden while the item is, shown again with it;
// while the item is disabled the button is dimmed and still opens its tab (whose presets, and on
// the VURU tab the hint, say why the group cannot be used now).
TEST_F(PresetBrowserTest, TabButtonsFollowTheVisibilityAndEnabledStateOfTheirItems)
{
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    PresetBrowser& browser = browserOf(*control);
    struct Case {
        int tab;
        int32_t item;
    } cases[] = {{0, ID_PRESETPELRO_ACTIVE_CONFIG}, {3, ID_PRESETPELRO_ACTIVE_REPAIR}};
    for (const Case& c : cases) {
        SettingsItem* item = model_->itemById(c.item);
        ASSERT_NE(item, nullptr) << c.tab;
        PresetTabButton& button = browser.tabButton(c.tab);
        ASSERT_FALSE(button.hidden()) << c.tab;
        item->setVisible(false);
        changePass();
        EXPECT_TRUE(button.hidden()) << c.tab << ": the button stayed with its item hidden";
        item->setVisible(true);
        changePass();
        EXPECT_FALSE(button.hidden()) << c.tab;

        item->setEnabled(false);
        changePass();
        EXPECT_TRUE(button.hasState(2)) << c.tab << ": no dimmed look";
        EXPECT_TRUE(button.onClicked());
        EXPECT_EQ(browser.currentTab(), c.tab);
        item->setEnabled(true);
        changePass();
        EXPECT_FALSE(button.hasState(2)) << c.tab;
        browser.selectTab(4);
    }
}

// The dimmed look follows the enabled state the item was given, not the bypass: while the
// processing is bypassed every bypass-bound item counts as disabled, but its group is still there
// to be chosen.
TEST_F(PresetBrowserTest, TabButtonIsNotDimmedWhileOnlyTheBypassDisablesItsItem)
{
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    changePass();
    PresetBrowser& browser = browserOf(*control);
    SettingsItem* item = model_->itemById(ID_PRESETPELRO_ACTIVE_REPAIR);
    ASSERT_NE(item, nullptr);
    PresetTabButton& button = browser.tabButton(3);
    ASSERT_FALSE(button.hasState(2));
    bypass = true;
    item->refreshEnabled();
    changePass();
    ASSERT_TRUE(item->enabled());
    ASSERT_FALSE(item->effectiveEnabled()) << "the bypass holds the item off";
    EXPECT_FALSE(button.hasState(2)) << "dimmed by the bypass alone";
}

// A tab button is the labelled delegate button of its icon and caption in the plain look in a
// cell, clicked through its own delegate; each available one stands in the tab bar, in tab
// order, in the one region of the tab buttons, a tab that is not available nowhere. The compact
// form's tabs have no caption.
TEST_F(PresetBrowserTest, TabButtonsAreLabelledDelegateButtonsThatStandInTheTabBar)
{
    ASSERT_NE(buildScreen(), nullptr);
    PresetBrowserMaker maker = [](const GuiContext& c, PresetDialog& dialog, SettingsItem* clear, bool compact)
        -> std::unique_ptr<PresetBrowserPanel> { return std::make_unique<PresetBrowser>(c, dialog, clear, compact); };
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "full");
        PresetsControl control(screen_->creationContext(), item(ID_ENUMACTION_PRESETPELRO), compact, maker);
        PresetBrowser& browser = browserOf(control);
        std::vector<Widget*> available;
        for (int t = 0; t < PresetBrowser::kTabCount; ++t) {
            PresetTabButton& tab = browser.tabButton(t);
            EXPECT_NE(dynamic_cast<DelegateButton*>(&tab), nullptr) << "tab " << t;
            EXPECT_EQ(tab.styleCode(), 1) << "tab " << t;
            EXPECT_NE(tab.click(), nullptr) << "tab " << t;
            EXPECT_EQ(tab.caption() != nullptr, !compact) << "tab " << t;
            if (!tab.available()) {
                EXPECT_EQ(tab.parent(), nullptr) << "tab " << t;
                continue;
            }
            available.push_back(&tab);
            EXPECT_EQ(tab.parent(), static_cast<Widget*>(&browser.tabBar())) << "tab " << t;
            ASSERT_NE(tab.region(), nullptr) << "tab " << t;
            EXPECT_EQ(tab.region(), available.front()->region()) << "tab " << t;
            EXPECT_NE(tab.region(), browser.tabBar().region()) << "tab " << t;
        }
        ASSERT_GE(available.size(), 2u);
        EXPECT_EQ(browser.tabBar().children(), available);
        // Its active-preset item is bound to it in the text-binding form.
        PresetTabButton& repair = browser.tabButton(3);
        ASSERT_TRUE(repair.available());
        const auto& observers = item(ID_PRESETPELRO_ACTIVE_REPAIR)->valueObservers();
        const auto binding = std::find_if(observers.begin(), observers.end(), [&](const ItemBinding* b) {
            return b->widget() == static_cast<BoundWidget*>(&repair);
        });
        ASSERT_NE(binding, observers.end());
        EXPECT_NE(dynamic_cast<const RegisteredTextBinding*>(*binding), nullptr);
        // A click goes through the button's delegate to the tab.
        EXPECT_TRUE(repair.click()->invoke(nullptr));
        EXPECT_EQ(browser.currentTab(), 3);
    }
}

// Which tabs a preset belongs to follows its content as a rescan rewrites its record, also for
// the record the browser last asked about.
TEST_F(PresetBrowserTest, TabsFollowTheContentOfARewrittenRecord)
{
    // One preset alone: the record asked last in one pass is the first asked in the next.
    TearDown();
    withBuiltIn_ = false;
    SetUp();
    ASSERT_NE(savePreset("Talk", {ID_SUBLEVEL_TOP2}), nullptr);
    PresetsControl* control = screenOnTab(4);
    ASSERT_NE(control, nullptr);
    PresetBrowser& browser = browserOf(*control);
    PresetRow* row = rowNamed(browser, "Talk");
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->hideRequested()) << "without the processing group";
    // A rescan that found the file saved again with every group rewrites the record in place.
    ASSERT_TRUE(catalog().lock());
    PresetRecord* record = row->record();
    const std::unordered_map<int32_t, int32_t> content = record->contentFlags();
    for (const auto& [group, state] : content)
        record->setContentState(group, 1);
    catalog().unlock();
    control->auxiliaryUpdate();
    browser.applyTab();
    EXPECT_FALSE(row->hideRequested()) << "the processing tab kept the record's old content";
}

// The rows scroll in a panel with the screen's looks: its bars, thumbs and corner are drawn in
// the scroll styles of every other panel, and its viewport shades what is scrolled away.
TEST_F(PresetBrowserTest, RowsScrollInAPanelWithTheScreensLooks)
{
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    changePass();
    PresetBrowser& browser = browserOf(*control);
    const GuiContext context = screen_->creationContext();
    ScrollPanel& scroll = browser.scrollPanel();
    ASSERT_EQ(browser.children().size(), 3u);
    EXPECT_EQ(browser.children()[2], static_cast<Widget*>(&scroll));
    EXPECT_EQ(scroll.content(), browser.noResultsLabel().parent());
    EXPECT_TRUE(scroll.optionFlag());
    EXPECT_TRUE(scroll.viewportShown());
    EXPECT_EQ(scroll.region(), context.region(RegionId::browserPanel));
    EXPECT_EQ(scroll.style(), context.style(GuiContext::kPlainStyle));
    ScrollPanel reference(context, nullptr, false);
    EXPECT_EQ(scroll.corner().style(), reference.corner().style());
    EXPECT_NE(scroll.corner().style(), nullptr);
    for (int axis = 0; axis < 2; ++axis) {
        ScrollBar& bar = scroll.bar(axis);
        EXPECT_NE(bar.style(), nullptr) << "axis " << axis;
        EXPECT_EQ(bar.style(), reference.bar(axis).style()) << "axis " << axis;
        EXPECT_EQ(bar.thumb().style(), reference.bar(axis).thumb().style()) << "axis " << axis;
        EXPECT_EQ(bar.region(), context.region(RegionId::scrollBar)) << "axis " << axis;
    }
}

// The clear button stands in the "Recent" tab as the drop-downs stand in their bar: in no
// region of its own and in their look; its icon in the clear icon's look.
TEST_F(PresetBrowserTest, ClearButtonSharesTheDropDownsLookAndHasNoRegion)
{
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    changePass();
    PresetBrowser& browser = browserOf(*control);
    const GuiContext context = screen_->creationContext();
    IconItemButton* clear = browser.clearButton();
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->parent(), static_cast<Widget*>(&browser.tabButton(0)));
    EXPECT_EQ(clear->region(), nullptr);
    EXPECT_NE(clear->style(), nullptr);
    EXPECT_EQ(clear->style(), browser.filterChoice().comboBox().style());
    EXPECT_EQ(clear->style(), browser.sortChoice().comboBox().style());
    ASSERT_NE(clear->icon(), nullptr);
    EXPECT_EQ(clear->icon()->style(), context.style(ItemButton::iconStyleFor(1)));
}

// The browser's looks are eight style records, each taken by exactly the widgets of its group:
// the clear button with both drop-downs, the clear icon, the drop-downs' parts, "No results",
// the hint, the scroll panel, the tab buttons, and the icons and captions of all tab buttons. A
// tab that is not available takes none of them.
TEST_F(PresetBrowserTest, EightStyleRecordsEachTakenByExactlyItsWidgets)
{
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    changePass();
    PresetBrowser& browser = browserOf(*control);
    IconItemButton* clear = browser.clearButton();
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(clear->icon(), nullptr);
    auto& filter = browser.filterChoice().comboBox();
    auto& sort = browser.sortChoice().comboBox();
    std::vector<const Widget*> tabs;
    std::vector<const Widget*> tabParts;
    for (int t = 0; t < PresetBrowser::kTabCount; ++t) {
        PresetTabButton& tab = browser.tabButton(t);
        if (!tab.available()) {
            EXPECT_EQ(tab.style(), nullptr) << "tab " << t;
            continue;
        }
        tabs.push_back(&tab);
        tabParts.push_back(tab.icon());
        ASSERT_NE(tab.caption(), nullptr) << "tab " << t;
        tabParts.push_back(tab.caption());
    }
    ASSERT_GE(tabs.size(), 2u);
    const struct {
        const char* what;
        std::vector<const Widget*> widgets;
    } groups[] = {
        {"the buttons beside the tabs", {clear, &filter, &sort}},
        {"the clear icon", {clear->icon()}},
        {"the drop-downs' parts", {filter.icon(), sort.icon()}},
        {"\"No results\"", {&browser.noResultsLabel()}},
        {"the hint", {&browser.hintLabel()}},
        {"the scroll panel", {&browser.scrollPanel()}},
        {"the tab buttons", tabs},
        {"the tabs' icons and captions", tabParts},
    };
    std::vector<std::pair<const WidgetStyle*, const char*>> records;
    for (const auto& g : groups) {
        SCOPED_TRACE(g.what);
        ASSERT_NE(g.widgets.front(), nullptr);
        const WidgetStyle* style = g.widgets.front()->style();
        ASSERT_NE(style, nullptr);
        for (const Widget* w : g.widgets)
            EXPECT_EQ(w->style(), style);
        for (const auto& [other, otherWhat] : records)
            EXPECT_NE(other, style) << "the record of " << otherWhat;
        records.emplace_back(style, g.what);
    }
}

// Re-deciding the rows while some stay shown leaves the grid in place: it is not dismissed
// (EVENT_ESCAPE) nor hidden on the way.
TEST_F(PresetBrowserTest, UpdatingShownRowsLeavesTheGridInPlace)
{
    makeCatalogue();
    PresetsControl* control = screenOnTab(1);
    ASSERT_NE(control, nullptr);
    PresetBrowser& browser = browserOf(*control);
    ASSERT_FALSE(browser.showsNoResults());
    int dismissed = 0;
    CallbackDelegate onEscape([&dismissed](HostWindow*) {
        ++dismissed;
        return true;
    });
    GridContainer& grid = browser.rowGrid();
    grid.subscribeMessage(EVENT_ESCAPE, &onEscape);
    browser.applyTab();
    browser.updateRows();
    search(browser, "show");
    browser.filterChoice().choose(PresetBrowser::kShowUserSaved);
    EXPECT_EQ(dismissed, 0) << "the grid was dismissed while rows stayed shown";
    EXPECT_FALSE(browser.showsNoResults());
    EXPECT_FALSE(grid.forcedHidden());
    // When no row is left, "No results" takes its place and the grid is dismissed once.
    search(browser, "zzz");
    EXPECT_TRUE(browser.showsNoResults());
    EXPECT_EQ(dismissed, 1);
    grid.subscribeMessage(EVENT_ESCAPE, nullptr);
}

// The header and both its bars share one region, "No results" and the hint another; "No
// results" elides and the hint wraps.
TEST_F(PresetBrowserTest, HeaderBarsAndTextsShareTheirRegions)
{
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    PresetBrowser& browser = browserOf(*control);
    ASSERT_EQ(browser.children().size(), 3u);
    Widget* header = browser.children()[0];
    ASSERT_NE(header->region(), nullptr);
    ASSERT_EQ(header->children().size(), 2u);
    for (Widget* bar : header->children())
        EXPECT_EQ(bar->region(), header->region());
    ASSERT_NE(browser.noResultsLabel().region(), nullptr);
    EXPECT_EQ(browser.hintLabel().region(), browser.noResultsLabel().region());
    EXPECT_EQ(browser.noResultsLabel().mode(), LABEL_ELIDED);
    EXPECT_EQ(browser.hintLabel().mode(), LABEL_WRAPPED);
}

// A row takes its record's texts when it is made, and only then: later texts of the record
// (a description written through the dialog, a rescan) are not shown, searched or followed by
// an open dialog, whose row keeps its look and its extra line.
TEST_F(PresetBrowserTest, ARowShowsTheTextsItsRecordHadWhenTheRowWasMade)
{
    ASSERT_NE(savePreset("Evening"), nullptr);
    PresetsControl* control = screenOnTab(1);
    ASSERT_NE(control, nullptr);
    PresetBrowser& browser = browserOf(*control);
    PresetRow* row = rowNamed(browser, "Evening");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->extraLabel().text(), "");
    EXPECT_EQ(row->children().back(), &row->extraLabel());
    PresetDialog& dialog = control->dialog();
    ASSERT_TRUE(row->onClicked());
    ASSERT_TRUE(dialog.isShowing());

    ASSERT_TRUE(catalog().lock());
    listed("Evening")->setDescription("Late news");
    listed("Evening")->setName("Night");
    catalog().unlock();
    control->auxiliaryUpdate();
    EXPECT_EQ(row->nameLabel().text(), "Evening");
    EXPECT_EQ(row->descriptionLabel().text(), "");
    EXPECT_TRUE(dialog.isShowing());
    EXPECT_EQ(dialog.entry(PresetInfoEntry::kDescription).value(), "") << "the dialog followed the record";
    control->searchEntry()->setText("late");
    EXPECT_TRUE(row->hideRequested()) << "the search found a text the row does not show";
    control->searchEntry()->setText("even");
    EXPECT_FALSE(row->hideRequested());
}

// A row made for a new record decides at once whether it is shown, by the filter already chosen,
// before the browser next goes over its rows.
TEST_F(PresetBrowserTest, ANewRowAppliesTheFilterWhenItIsMade)
{
    PresetsControl* control = screenOnTab(1);
    ASSERT_NE(control, nullptr);
    PresetBrowser& browser = browserOf(*control);
    browser.filterChoice().select(PresetBrowser::kShowBuiltIn);
    ASSERT_NE(savePreset("Evening"), nullptr);
    ASSERT_TRUE(catalog().lock());
    browser.takeRecords(catalog());
    catalog().unlock();
    PresetRow* row = rowNamed(browser, "Evening");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->nameLabel().text(), "Evening");
    EXPECT_EQ(listed("Evening")->row(), row);
    EXPECT_TRUE(row->hideRequested()) << "a user preset under \"Show built-in\"";
}

// At the dialog's own size the captions of its buttons are shown whole, not cut to an ellipsis.
TEST_F(PresetBrowserTest, DialogButtonsShowTheirWholeCaptions)
{
    PresetsControl* control = buildScreen();
    ASSERT_NE(control, nullptr);
    ASSERT_NE(savePreset("Evening"), nullptr);
    changePass();
    ASSERT_TRUE(control->onClick(nullptr));
    control->dialog().showForPreset(listed("Evening"), 4);
    screen_->layout(Size {1280, 800});
    screen_->layout(Size {1280, 800});
    ItemButton* buttons[] = {&control->dialog().loadButton(), &control->dialog().deleteButton()};
    for (ItemButton* b : buttons) {
        ASSERT_NE(b->caption(), nullptr);
        EXPECT_GE(b->caption()->size().width, b->caption()->naturalSize().width) << b->caption()->text();
    }
}

// A description reaches its label as the record holds it, line feeds included. The label elides:
// in a row laid out one line high it shows the first line cut with "...", and the row is no
// taller than one with a one-line description.
TEST_F(PresetBrowserTest, DescriptionReachesItsLabelWithItsLineFeeds)
{
    ASSERT_NE(savePreset("Evening"), nullptr);
    ASSERT_NE(savePreset("Morning"), nullptr);
    ASSERT_TRUE(catalog().lock());
    listed("Evening")->setDescription("Late news\nand talk");
    listed("Morning")->setDescription("Late news and talk");
    catalog().unlock();
    PresetsControl* control = screenOnTab(1);
    ASSERT_NE(control, nullptr);
    PresetBrowser& browser = browserOf(*control);
    ASSERT_TRUE(control->onClick(nullptr));
    screen_->layout(Size {1280, 800});
    PresetRow* twoLines = rowNamed(browser, "Evening");
    PresetRow* oneLine = rowNamed(browser, "Morning");
    ASSERT_NE(twoLines, nullptr);
    ASSERT_NE(oneLine, nullptr);
    TextLabel& description = twoLines->descriptionLabel();
    EXPECT_EQ(description.text(), "Late news\nand talk");
    EXPECT_EQ(description.naturalSize().height, description.face()->lineAdvance() + description.face()->lineHeight())
        << "two lines at its full size";
    EXPECT_EQ(twoLines->size().height, oneLine->size().height);
    EXPECT_EQ(description.size().height, oneLine->descriptionLabel().size().height);
    std::vector<int32_t> shown;
    for (const PlacedGlyph& g : description.layout().glyphs())
        shown.push_back(g.codePoint);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 10), 0) << "the second line is not laid out";
    EXPECT_EQ(std::vector<int32_t>(shown.end() - 3, shown.end()), ellipsisCodePoints);
}

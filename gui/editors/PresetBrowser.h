#pragma once

#include "gui/controls/PresetBrowserPanel.h"
#include "gui/editors/BrowserChoiceList.h"
#include "gui/editors/PresetRow.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/DelegateButton.h"
#include "gui/toolkit/GridContainer.h"
#include "gui/toolkit/ScrollPanel.h"
#include "gui/toolkit/SwitchPanel.h"
#include "gui/toolkit/TextLabel.h"
#include "settings/WindowTexts.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

class IconItemButton;
class ItemHost;
class PresetBrowser;
class PresetDialog;
class PresetRecord;
class SettingsGroupTree;
class SettingsItem;

// One category tab of the preset browser: the labelled delegate button of its icon and (unless
// the browser is compact) caption, its click selecting the tab. A tab whose settings group the
// program does not have is not available: it stands nowhere and is bound to nothing. An
// available tab stands in the browser's tab bar in the tab looks and follows its active-preset
// item: the dimmed look while the item is disabled (for the VURU tab also the browser's hint).
class PresetTabButton : public DelegateButton {
public:
    PresetTabButton(uint16_t tab, const GuiContext& context, PresetBrowser& browser, ItemHost* model);
    ~PresetTabButton() override;

    uint16_t tab() const { return tab_; }
    bool available() const { return available_; }
    bool onClicked();
    // The bound active-preset item's enabled flag changed: the dimmed look follows it (and, on
    // the VURU tab, whether the VURU can be used).
    void childrenChanged() override;

private:
    PresetBrowser& browser_;
    uint16_t tab_;
    bool available_ = false;
    MemberDelegate<PresetTabButton> click_;
    std::unique_ptr<ItemBinding> binding_;
};

// The preset browser of the presets popup: a header with the category tabs ("Recent", "All",
// "VURU", "Repair", "Processing", "Broadcasting"; those of groups the program lacks are left
// out) and the filter and sort choices, a hint line (the VURU tab while the VURU cannot be
// used), and a scrolling grid of preset rows, or "No results" when no row is shown. The presets
// control gives it rows and search text and re-applies its tab; a row's click opens the preset
// dialog in the mode of the current tab.
//
// Which groups a preset holds is read from its content states through a settings-group tree
// that the browser keeps for that alone (never shown), when the rows take their facts under the
// catalogue's list mutex. Filtering, sorting and searching then read only the rows' copies; the
// search text alone has a lock of its own, which its writer holds while the rows take the text.
//
// The sort choice stands beside the filter: "Sort by time of creation" (newest first, built-in
// presets last), "Sort alphabetically" (by name), "Sort/filter by last loaded" (most recently
// loaded first; presets never loaded are not shown). GUI thread only, but for the search-text
// channel.
class PresetBrowser : public PresetBrowserPanel {
public:
    static constexpr int kTabCount = 6;
    // Filter values.
    static constexpr int32_t kShowEverything = 0;
    static constexpr int32_t kShowBuiltIn = 1;
    static constexpr int32_t kShowUserSaved = 2;
    // Sort values.
    static constexpr int32_t kSortByCreation = 0;
    static constexpr int32_t kSortByLastLoaded = 1;
    static constexpr int32_t kSortByName = 2;

    // The browser's eight looks (style numbers), each a record of its own, taken by exactly the
    // widgets named: the buttons beside the tabs (the clear button and both drop-downs), the
    // clear button's icon, the drop-downs' parts, "No results", the hint line, the scroll
    // panel, the tab buttons, and the icons and captions of all tab buttons (the accent marks
    // the selected tab).
    static constexpr int kButtonStyle = 24;
    static constexpr int kClearIconStyle = 38;
    static constexpr int kChoicePartsStyle = 26;
    static constexpr int kNoResultsStyle = 30;
    static constexpr int kHintStyle = 47;
    static constexpr int kScrollStyle = 0;
    static constexpr int kTabStyle = 22;
    static constexpr int kTabPartStyle = 43;

    // The caption, icon, settings group (-1: none, always available) and active-preset item of
    // a tab.
    struct TabSpec {
        WindowText caption;
        int32_t icon;
        int32_t group;
        int32_t activeItem;
    };
    static const TabSpec& tabSpec(int tab);

    PresetBrowser(const GuiContext& context, PresetDialog& dialog, SettingsItem* clearRecentItem, bool compact);
    ~PresetBrowser() override;

    // --- PresetBrowserPanel ---

    void takeRecords(PresetCatalog& catalog) override;
    void applyTab() override;
    std::vector<int32_t>& lockSearchText() override;
    void unlockSearchText(bool changed) override;

    // --- Tabs, choices, rows ---

    // Makes a tab current (nothing when it is current already); true.
    bool selectTab(uint16_t tab);
    uint16_t currentTab() const { return currentTab_; }
    int32_t filterMode() const { return filter_->chosen(); }
    int32_t sortMode() const { return sort_->chosen(); }
    bool compact() const { return compact_; }
    bool vuruAvailable() const { return vuruAvailable_; }
    void setVuruAvailable(bool available);
    // Makes the row of a record, appends it to the rows and adds it to the row grid; the caller
    // holds the catalogue's list mutex.
    void addRow(PresetRecord* record);
    // What the rows read of a record (its texts, state and tabs); the caller holds the
    // catalogue's list mutex.
    PresetFacts recordFacts(const PresetRecord& record);
    // The tab test of a row: whether its preset belongs to the current tab. It takes the row,
    // not the record: the row holds the copy of the record's facts (with the tabs its groups
    // give) taken under the catalogue's list mutex, and the test reads that copy, as another
    // thread may be rewriting the record itself (a rescan). The group tree's refresh for a
    // record that differs from the last one happens when the copy is taken (recordFacts).
    bool showsRecord(const PresetRow& row) const;
    // Decides every row's visibility, orders the shown rows and shows them or "No results".
    void updateRows();
    // True when the tab is current and the row's preset is its active preset.
    bool isTabActivePreset(int tab, const PresetRow& row) const;
    // A row's binding to the active-preset item of a tab: null when the tab's settings group or
    // its item does not exist.
    std::unique_ptr<ItemBinding> makeActiveBinding(int tab, PresetRow& row) const;
    // The preset dialog for a record, in the current tab's mode.
    void openPresetDialog(PresetRecord* record);
    const GuiContext& context() const { return context_; }
    PresetDialog& dialog() { return dialog_; }
    ItemHost* model() const { return model_; }

    const std::vector<std::unique_ptr<PresetRow>>& rows() const { return rows_; }
    PresetTabButton& tabButton(int tab) { return *tabs_[static_cast<size_t>(tab)]; }
    // The bar the available tab buttons stand in, in tab order (each appends itself).
    BoxContainer& tabBar() { return tabBar_; }
    BrowserChoiceList& filterChoice() { return *filter_; }
    BrowserChoiceList& sortChoice() { return *sort_; }
    IconItemButton* clearButton() { return clearButton_.get(); }
    GridContainer& rowGrid() { return grid_; }
    ScrollPanel& scrollPanel() { return scroll_; }
    TextLabel& noResultsLabel() { return noResults_; }
    TextLabel& hintLabel() { return hint_; }
    // Whether "No results" stands in place of the grid.
    bool showsNoResults() const { return switch_.current() == &noResults_; }
    const std::vector<int32_t>& searchText() const { return search_; }

    // The clear button's click (before its action clears the ranks) and hover hint.
    bool onClearClicked();
    bool onClearButtonHover(HostWindow* window);

    bool applyHidden(bool notify) override;

    // A choice list's pick (either list): the filter's drop-down carries state bit 8 while the
    // filter narrows the list, the sort's while it orders by last loaded; the rows follow.
    void onValueChosen();

private:
    void refreshHint();
    // The rows in the order of the sort choice.
    std::vector<PresetRow*> sortedRows() const;
    // Hold and release the re-measuring of the row grid and its lines while many rows come, go,
    // show or hide: each change would measure a line of thousands of rows, and the grid with
    // all of them, again. A second hold before the release only takes the lines made since.
    void holdRowGrid();
    void releaseRowGrid();

    GuiContext context_;
    PresetDialog& dialog_;
    ItemHost* model_;
    bool compact_;
    std::vector<std::unique_ptr<PresetRow>> rows_;
    // The row of each record this browser has taken. Which records need a row is decided here,
    // not by the record's own row pointer: every presets widget of the screen makes a browser of
    // its own, so one record can stand in several browsers' lists at once (the full and the
    // compact presets control), and a screen built anew for a new language makes new browsers
    // for the same records. Going by the record's one pointer would leave every browser but the
    // first without rows; the record points at the row made for it last.
    std::unordered_map<const PresetRecord*, PresetRow*> rowIndex_;
    // The search text, folded, and its lock: a writer holds it from lockSearchText to
    // unlockSearchText, while the rows take the text. The lock is the writing thread's own until
    // it gives it back (taken again by that thread, it counts), so a writer that did not get it
    // in time does not release another's.
    std::vector<int32_t> search_;
    std::recursive_timed_mutex searchMutex_;
    std::atomic<std::thread::id> searchOwner_ {};
    int searchDepth_ = 0;
    BoxContainer tabBar_;
    BoxContainer choiceBar_;
    BoxContainer header_;
    std::unique_ptr<BrowserChoiceList> filter_;
    std::unique_ptr<BrowserChoiceList> sort_;
    MemberDelegate<PresetBrowser> clearHover_;
    MemberDelegate<PresetBrowser> clearClick_;
    std::unique_ptr<IconItemButton> clearButton_;
    uint16_t currentTab_ = 4;
    std::array<std::unique_ptr<PresetTabButton>, kTabCount> tabs_;
    // The rows, one line each until the first search text; three a line without a search text
    // and one a line with one.
    GridContainer grid_;
    // Whether holdRowGrid holds the grid, and how many of its lines (the first ones; lines made
    // while the grid is held are held by the next call).
    bool gridHeld_ = false;
    size_t heldLines_ = 0;
    TextLabel noResults_;
    bool vuruAvailable_ = true;
    TextLabel hint_;
    // The clear button's hint, in the language the browser was built in.
    std::vector<int32_t> clearHint_;
    SwitchPanel switch_;
    ScrollPanel scroll_;
    // The record the group tree was last refreshed for (its ticks are that record's); null until
    // the first refresh. Not owned.
    const PresetRecord* lastRecord_ = nullptr;
    // Asked which groups a preset holds when the rows take their facts (takeRecords). Beside the
    // last record, the answers are kept per set of content states, so presets that share them
    // (most do) cost one refresh between them, wherever they stand, not one each.
    std::unique_ptr<SettingsGroupTree> groupTree_;
    // The tabs of each set of content states asked during one takeRecords.
    std::map<std::vector<std::pair<int32_t, int32_t>>, std::array<bool, kTabCount>> tabsByContent_;
};

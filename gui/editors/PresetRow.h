#pragma once

#include "gui/toolkit/TextLabel.h"
#include "gui/toolkit/ItemButton.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ItemBinding;
class PresetBrowser;
class Screen;
class PresetRecord;

// What a row knows of its preset: a copy taken while the catalogue's list mutex is held, so the
// browser's filters and searches never read a record that another thread may be rewriting (a
// rescan rewrites the records of the files it finds again, on the thread that runs it).
struct PresetFacts {
    std::string fileName;
    std::string name;
    std::string author;
    std::string description;
    std::string creationTimeText;
    int64_t creationTime = 0;
    bool builtIn = false;
    bool present = true;
    int32_t recentRank = -1;
    // The record's extra text, a further line under the description (no preset fills it).
    std::string dateText;
    // Whether the preset holds the settings group of a category tab (tabs 2 to 5).
    std::array<bool, 6> inTab {};

    friend bool operator==(const PresetFacts&, const PresetFacts&) = default;
};

// One preset in the preset browser: a clickable row with the preset's name and, unless the
// browser is compact, its author, creation time, description and an extra line (which no preset
// fills, so it takes no room), as the record held them when the row was made. It keeps case-folded copies of
// the name, author and description, in which it finds the browser's search text (every
// occurrence, overlapping ones too, highlighted); it decides from the browser's tab, filter,
// sort choice and search text whether it is shown; it has the look of the active preset when
// its preset is the one last loaded for the current tab's group; a click opens the preset
// dialog for it. Each row is bound to the active-preset item of every tab that has one: the
// item's value news redraw its look, and like every bound widget it takes the item's visibility
// (the browser's next pass re-applies the row's own rule). The browser owns the rows. GUI
// thread only.
class PresetRow : public ItemButton {
public:
    // Every occurrence of a search text in a text (both folded), overlapping ones included; an
    // empty search finds nothing.
    static std::vector<CharRange> occurrences(const std::vector<int32_t>& text, const std::vector<int32_t>& search);

    PresetRow(PresetBrowser& browser, PresetRecord* record);
    ~PresetRow() override;

    PresetRecord* record() const { return record_; }
    const PresetFacts& facts() const { return facts_; }
    // Takes what the browser's rules read of the record anew (whether it is present, its recent
    // rank, its built-in flag, its file name and its tabs); the caller holds the catalogue's list
    // mutex. The texts, and the creation time the order reads, stay those of the constructor.
    void takeState(const PresetFacts& facts);

    bool matchesSearch() const { return matchesSearch_; }
    // The case-folded name (what the search and the alphabetical order compare).
    const std::vector<int32_t>& foldedName() const { return foldedName_; }
    // Finds the folded search text in the folded name, author and description and highlights
    // every occurrence; an empty search matches without highlights.
    void applySearchText(const std::vector<int32_t>& search);
    // Sets the hide request by the rule of the tab, filter, sort choice and search (the browser's
    // updateRows runs it on every row; not named updateVisibility, which is the widget's own
    // step of applying its hide flags).
    void applyVisibilityRule();
    // Whether the tab's active-preset item names the preset's file (at most the characters a
    // file name holds are compared); false for a tab without a binding.
    bool isActivePreset(int tab) const;
    // The row's binding to a tab's active-preset item (null: the tab has none).
    ItemBinding* activeBinding(int tab) const;
    // The click: the preset dialog for the preset, in the browser's current mode.
    bool onClicked();

    TextLabel& nameLabel() { return name_; }
    TextLabel& authorLabel() { return author_; }
    TextLabel& descriptionLabel() { return description_; }
    TextLabel& creationTimeLabel() { return creationTime_; }
    TextLabel& extraLabel() { return extra_; }

    // The active-preset look: state bit 16 on every row but the current tab's active preset.
    void update() override;
    // A row stays clickable whatever its watched items say.
    void setEnabled(bool enabled) override { (void)enabled; }
    // The row is built without a bound item: its active-preset bindings only feed it news, they
    // do not make it a widget of their items (the screen's widget map lists a bound button in an
    // open popup as its item's widget, and would list every row as the last tab's item).
    void setBinding(ItemBinding* binding) override { (void)binding; }
    void updateHoverState(HostWindow* window) override;

private:
    // Takes the record's texts and state (the constructor's two fills, under the catalogue's
    // list mutex), sets the hide request, and lets an open dialog of the record follow the row.
    void fillFromRecord();

    PresetBrowser& browser_;
    PresetRecord* record_;
    TextLabel name_;
    TextLabel author_;
    TextLabel description_;
    TextLabel creationTime_;
    TextLabel extra_;
    bool matchesSearch_ = true;
    std::vector<int32_t> foldedName_;
    std::vector<int32_t> foldedAuthor_;
    std::vector<int32_t> foldedDescription_;
    MemberDelegate<PresetRow> clickDelegate_;
    std::array<std::unique_ptr<ItemBinding>, 6> activeBindings_;
    // The copy of the record that the rules read (see PresetFacts): a mend of the rules reading
    // a record while a rescan on another thread rewrites it.
    PresetFacts facts_;
    // The screen whose widget map names the row, kept from the construction: the preset dialog
    // whose context the row was made in goes before the browser's rows do.
    Screen* screen_ = nullptr;
};

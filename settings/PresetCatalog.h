#pragma once

#include "platform/CSimpleMutex.h"
#include "settings/BuiltInTextTable.h"
#include "settings/PresetFiles.h"
#include "settings/IniFile.h"
#include "settings/PresetRecord.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class SettingsItem;

// What importing a file into the presets folder did.
struct PresetImport {
    enum class Outcome {
        Imported,       // the file is a new preset (record)
        Refused,        // the file is no settings or preset file (reason); nothing was written
        NotWritten,     // the new preset file could not be written or listed (reason)
    };
    Outcome outcome = Outcome::Refused;
    PresetRecord* record = nullptr;
    std::string reason;
};

// What the preset catalogue needs of the instance's model and settings tree.
class PresetCatalogHost {
public:
    virtual ~PresetCatalogHost() = default;
    // True once the instance has started (after the first rescan); rescans touch settings
    // items only then.
    virtual bool catalogStarted() const = 0;
    // The current text of a text item (an active-preset item or the presets-list item).
    virtual std::string presetItemText(int32_t itemId) = 0;
    // Gives a text item a new text through its popup rule (the item takes the text, its popup
    // opens, the model is signalled for a parameter-set update and the autosave).
    virtual void applyPresetItemText(int32_t itemId, const std::string& text) = 0;
    // Marks the presets-list item changed in every display slot, forced.
    virtual void markPresetListDirty() = 0;
    // Marks the preset list itself changed for every display slot.
    virtual void markPresetListChanged() = 0;
    // Leaves the presets-list item selecting nothing (no display slot keeps a selected preset),
    // marked as markPresetListDirty marks it. Called under the list lock; takes no list lock.
    virtual void deselectPresetList() { markPresetListDirty(); }
    // Resolves a read preset's content states over the instance's settings groups (the model's
    // sub-level tree); nothing without them.
    virtual void computePresetContent(PresetRecord& record, const IniSectionMap& map) = 0;
};

// The instance's list of presets: a record for every built-in preset and for every preset file
// ever found in the presets folder, and the shown list of those available now (user presets
// newest first, then the built-in ones). The list mutex guards the lists and the records'
// listing marks; records are never freed while the catalogue lives, so a record pointer stays
// valid after the mutex is released.
class PresetCatalog {
public:
    // Wait for the list mutex.
    static constexpr std::chrono::milliseconds kListWait{10000};
    // The five active-preset items, in the order parts are always handled.
    static constexpr int kActivePresetCount = 5;
    static const int32_t kActivePresetItems[kActivePresetCount];
    // Capacities of the texts behind the presets-list item and the active-preset items.
    static constexpr std::size_t kNameTextChars = 64;
    static constexpr std::size_t kActivePresetTextChars = 384;

    // An empty catalogue for a presets folder (ending in "/") and the built-in presets.
    PresetCatalog(PresetCatalogHost* host, std::string presetsFolder, BuiltInTextTable builtIns);
    // Frees the records under the list mutex, waiting for it at most kListWait; when the wait
    // runs out this is said on standard error and the records are left in memory.
    ~PresetCatalog();
    PresetCatalog(const PresetCatalog&) = delete;
    PresetCatalog& operator=(const PresetCatalog&) = delete;

    // Makes a record for every built-in preset that can be read, in table order.
    void addBuiltInRecords();

    // The presets folder, ending in "/".
    const std::string& presetsFolder() const { return presetsFolder_; }
    // The built-in preset texts.
    const BuiltInTextTable& builtInTable() const { return builtIns_; }
    // The record of the preset being composed for a save, import or export.
    PresetRecord& workingRecord() { return working_; }

    // --- The list mutex ---

    // Waits up to wait (kListWait unless given) for the list mutex; false on a time-out (the list
    // must then not be read). The window asks with a short wait and tries again on a later frame.
    bool lock(std::chrono::milliseconds wait = kListWait);
    // Releases the list mutex.
    void unlock();
    // The shown records in display order; read only while the list mutex is held.
    const std::vector<PresetRecord*>& shownList() const { return shown_; }
    // Number of shown records after the last rescan (readable without the mutex).
    int32_t shownCount() const { return shownCount_.load(std::memory_order_relaxed); }
    // Number of records ever made, for tests and diagnostics (takes the list mutex).
    int allRecordCount();

    // --- Reading and rescanning ---

    // Reads the preset named by the record's file name (a built-in text when builtIn) and fills
    // the record's header fields and content states; false (record unchanged) when it cannot be
    // read.
    bool readRecord(bool builtIn, PresetRecord& record);

    // Rebuilds the shown list from the presets folder. The list mutex is held from the folder's
    // listing to the new list, every file read included, so rescans on several threads follow
    // one another and readers wait meanwhile. Returns the listed record whose file name equals
    // fileName (none for an empty name, or when the list mutex could not be had).
    PresetRecord* rescan(std::string_view fileName = {});

    // The rescan of the instance's start, which a stop may cut short: stop is asked while the
    // preset files are read, and once it says true the files not yet read stay unlisted. False
    // when it was cut short. An empty stop never cuts.
    bool firstRescan(const std::function<bool()>& stop);

    // The shown record with that file name, or null.
    PresetRecord* findByFileName(std::string_view fileName);

    // --- Ranks and active presets ---

    // Makes the record the most recently loaded preset and rebuilds its display text (null is
    // ignored).
    void markMostRecent(PresetRecord* record);
    // Raises the highest rank handed out to at least rank. -1 is the rank of a preset never
    // loaded: noting it sets the highest back to -1, so that the ranks are counted afresh (the
    // next load gets 0); the configuration's restore never hands it -1, as it skips the rows
    // without a rank.
    void noteActivationRank(int32_t rank);
    // The highest rank handed out so far.
    int32_t lastRecentRank() const { return lastRecentRank_.load(std::memory_order_relaxed); }
    // Gives the shown record of that file name a restored rank (the configuration's recent
    // rows); false when no shown record has that name.
    bool restoreRecentRank(std::string_view fileName, int32_t rank);
    // Forgets every recent-load rank (the highest one too), rebuilds each record's display text
    // and marks the presets-list item changed, all under the list mutex.
    void clearRecentRanks();
    // Shows the active preset of the configuration, repair, processing and transmitter parts
    // again; a preset that is no longer listed leaves its item empty.
    void refreshActivePresetItems();
    // Makes the record (or none) the active preset of one part; for the processing part the
    // presets-list item shows the preset's name.
    void setActivePreset(PresetRecord* record, int32_t itemId);

    // --- The texts behind the preset items ---

    // The presets-list item's text (the active processing preset's name) and the texts of the
    // active-preset items (file names), index i for kActivePresetItems[i]. The items hold the
    // texts in force (files store them, loads and the active-preset rule set them); the page
    // builder makes the items on these texts and the settings tree's page-state pass copies an
    // item's text back here once per change. Read them under the tree lock, as the pass writes.
    const std::string& nameText() const { return nameText_; }
    const std::string& activePresetText(int index) const { return activePresetTexts_.at(static_cast<std::size_t>(index)); }
    // The text behind the presets-list item or an active-preset item; null for any other item.
    const std::string* itemText(int32_t itemId) const;
    // Copies the item's text here when it changed since the last copy (cut to the capacity);
    // false when it did not change or is no text of the catalogue's.
    bool takeItemText(SettingsItem& item);

    // --- Preset files ---

    // Writes the record's name, author and description into its preset file when they differ
    // from the file's; true when the file holds them afterwards. Built-in presets have no file
    // and are refused. A failed write keeps the file as it was and rescans (the record takes the
    // file's texts again); reason (when given) receives why it failed.
    bool readPresetInfo(PresetRecord& record, std::string* reason = nullptr);

    // Copies a settings file into the presets folder as a new preset under a unique name and
    // lists it as the most recently used preset. The file (or, when it cannot be read, its
    // ".bak") must be complete settings text that holds the preset header or one of readSections
    // (the sections the settings tree reads). An empty author stays empty and a missing one is
    // "Unknown author"; an empty name takes the file's, as readPresetMetadata reads it. A file
    // imported again is copied again, as a preset of its own under another file name. Failures
    // are also written to the error stream.
    PresetImport importPresetFile(const std::string& path, const SectionNames& readSections);

    // Visits every shown record in list order under the list mutex (for a display's state
    // export and the whole configuration's recent rows), waiting for it at most the visit wait;
    // false when the mutex could not be had (nothing visited).
    bool forEachShown(const std::function<void(const PresetRecord&)>& visit);
    // How long forEachShown waits for the list mutex (kListWait unless set), so that a busy list
    // can be met without waiting it out.
    void setVisitWait(std::chrono::milliseconds wait) { visitWait_ = wait; }

    // The file name a display sees: a built-in preset's whole name, else the part after the
    // last "/" or "\".
    static std::string exportedFileName(const PresetRecord& record);

private:
    // Shows the active preset of the first parts of kActivePresetItems again.
    void showActivePresetsAgain(int parts);
    struct ScannedFile;
    std::vector<ScannedFile> scanFolder(const std::function<bool()>* stop, bool& stopped);
    // The paths of the preset files of the folder's sorted names, each as the record keeps it.
    std::vector<std::string> presetPaths(const std::vector<std::string>& names) const;
    PresetRecord* rescanWith(std::string_view fileName, const std::function<bool()>* stop, bool& stopped);
    // The first shown record with that file name, or null; the list mutex is held.
    PresetRecord* shownRecordNamed(std::string_view fileName) const;
    // Puts the shown list into display order.
    void sortShown();
    // The host's content states for read presets.
    PresetContentFill contentStates();

    std::string* itemTextPlace(int32_t itemId)
    {
        return const_cast<std::string*>(static_cast<const PresetCatalog*>(this)->itemText(itemId));
    }

    PresetCatalogHost* host_;
    std::string presetsFolder_;
    BuiltInTextTable builtIns_;
    std::string nameText_;
    std::atomic<int32_t> shownCount_{0};
    std::array<std::string, kActivePresetCount> activePresetTexts_{};
    PresetRecord working_{true};
    std::vector<PresetRecord*> shown_;
    std::vector<std::unique_ptr<PresetRecord>> all_;
    std::atomic<int32_t> lastRecentRank_{0};
    CSimpleMutex listMutex_;
    std::chrono::milliseconds visitWait_ = kListWait;
    // The user records of all_ by file name (a record's file name never changes).
    std::unordered_map<std::string, PresetRecord*> userRecords_;
    // The entries under a preset's name that are no file (a pipe, a device), told once each per
    // run; rescans may run on several threads.
    std::mutex toldMutex_;
    std::unordered_set<std::string> toldNotFiles_;
};

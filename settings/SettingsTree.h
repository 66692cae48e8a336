#pragma once

#include "params/BreakItem.h"
#include "params/CopyItem.h"
#include "params/ItemData.h"
#include "params/ItemLabels.h"
#include "params/LabelPair.h"
#include "params/SettingsKey.h"
#include "params/SlotFlags.h"
#include "platform/CSimpleMutex.h"
#include "settings/BuiltInTextTable.h"
#include "settings/CpuPresets.h"
#include "settings/IniFile.h"
#include "settings/IniSectionMap.h"
#include "settings/LanguageFile.h"
#include "settings/ScratchTextRing.h"
#include "params/OptionEntry.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

struct InstanceSettingsRead;
class ItemHost;
class NumericItem;
class PresetCatalog;
class PresetRecord;
class SettingsItem;
class SettingsTree;
struct SizeValues;
struct ThemeValues;

// The walk state that a page builder and every refresh pass carry through the pages, their one
// argument list: the running position, the cursor over the items (passes only), the group labels,
// the granted level and the two per-slot mask tables.
struct WalkFrame {
    int32_t position = 0;
    std::size_t cursor = 0;
    // The current group record: the title "FAKE DUMMY" and no category until a builder copies
    // the static record of a group into it, before that group's items. Every item that takes
    // group labels copies the record current at its construction, so the group a value is
    // stored under is the one its page opened last. The builders leave it as they end; the next
    // page opens its own group before it needs one.
    ShortItemLabels groupLabels{"FAKE DUMMY"};
    int32_t grantedLevel = -1;
    int32_t slotCategoryMasks[SlotFlags::kCount] = {};
    int32_t slotSecondMasks[SlotFlags::kCount] = {};
};

// One page of the tree: its builder registers the items in display order, and each refresh pass
// meets them again in that order through the walk frame's cursor. The pages are tables of rows
// (TablePage) that the builder and every pass read alike, checking each item's identifier
// against its row. A page whose pass has nothing to do for its items keeps the defaults, which
// step over exactly the items the builder registered.
class PageSegment {
public:
    virtual ~PageSegment() = default;
    // Creates and registers the page's items in display order (SettingsTree::addItem).
    virtual void build(SettingsTree& tree, WalkFrame& frame) = 0;
    // The first refresh of the tree: per item its display-slot flags. Default: step over.
    virtual void refreshSlots(SettingsTree& tree, WalkFrame& frame);
    // The enabled-state pass. Default: every item but sub-levels and the error texts takes its
    // enabledWhen condition, and right after it the item's state rules run.
    virtual void refreshEnabled(SettingsTree& tree, WalkFrame& frame);
    // The page-state pass (values into the processing side). Default: step over.
    virtual void refreshPageStates(SettingsTree& tree, WalkFrame& frame);
    // The read-out pass (live values into the items). Default: step over.
    virtual void refreshReadouts(SettingsTree& tree, WalkFrame& frame);
    // The after-value pass (state rules after value changes). Default: applyStateRules per item.
    virtual void refreshAfterValues(SettingsTree& tree, WalkFrame& frame);

    // The enabled condition of the page's item at row (0 is the page's first item). A condition
    // reads other items as they stand at that point of the walk: earlier items already carry this
    // run's enabled state, later ones the previous run's. Default: enabled.
    virtual bool enabledWhen(SettingsTree& tree, const SettingsItem& item, int32_t row);
    // The state rules of the item at row (visibility, computed read-outs, values copied onward)
    // that the after-value pass applies and the enabled-state pass repeats right after the item's
    // enabled state. Default: none.
    virtual void applyStateRules(SettingsTree& tree, SettingsItem& item, int32_t row);

    // Number of items the builder registered (set by the tree after build).
    int32_t itemCount() const { return itemCount_; }

protected:
    // Steps the frame over this page's items without touching them.
    void skipItems(SettingsTree& tree, WalkFrame& frame) const;

private:
    friend class SettingsTree;
    int32_t itemCount_ = 0;
};

class DeviceOptionSource;

// What the tree needs of its model beyond what items need (ItemHost). Every operation has a
// harmless default so that tests and partial set-ups override only what they use.
class SettingsTreeHost {
public:
    virtual ~SettingsTreeHost() = default;
    // The instance's preset catalogue, or null.
    virtual PresetCatalog* presetCatalog() { return nullptr; }
    // Resolves the content states of a preset the tree read over the instance's settings groups
    // (the model's sub-level tree); nothing without them.
    virtual void computePresetContent(PresetRecord& record, const IniSectionMap& map)
    {
        (void)record;
        (void)map;
    }
    // Asks a display slot's level list about a settings level: true when the level is left out
    // (not ticked, or not active in the slot), false when it is ticked or the slot has no list.
    // ownGroup asks for the level's own group while a group's items are walked.
    virtual bool isLevelSelected(int32_t levelId, int32_t slot, bool ownGroup)
    {
        (void)levelId; (void)slot; (void)ownGroup;
        return false;
    }
    // Whether the model's sub-level tree has a node for the level's own group of settings.
    virtual bool levelHasOwnGroup(int32_t levelId) { (void)levelId; return false; }
    // Switches a popup item on or off.
    virtual void setPopup(int32_t id, bool on) { (void)id; (void)on; }
    // Stores the autosave-pending flag and wakes the autosave thread.
    virtual void signalGui(bool pending) { (void)pending; }
    // Forgets the group selection of a display slot after a preset load.
    virtual void clearGroupSelection(int32_t slot) { (void)slot; }
    // The processing side's copy of "keep deprecated settings".
    virtual bool keepDeprecatedSettings() { return false; }
    // Lets the processing side recompute its capture length.
    virtual void updateCaptureLength() {}
    // The processing side's hook for the tree's pending flag: the page-state pass calls it with 0
    // when it finds the flag set (after clearing it).
    virtual void onTreeFlag(int32_t value) { (void)value; }
    // Rebuilds the schedule's event table (a schedule row changed).
    virtual void rebuildSchedule() {}
    // Hands the settings snapshot to the processing side (end of the page-state pass).
    virtual void commitSettings() {}
    // Applies the CPU preset to the thread placements.
    virtual void applyCpuPreset() {}
    // The folder of the program, where language files are looked for.
    virtual std::string programFolder() { return {}; }
    // The built-in language texts.
    virtual const BuiltInTextTable* builtInLanguages() { return nullptr; }
    // A fault in a named stage: reported through the message channel and marked as an error.
    virtual void reportStageFault(const char* stage, const char* what);
    // Monotonic time in nanoseconds, for the uptime read-out.
    virtual int64_t monotonicNanoseconds();
    // The sound-card side's host-API type of a device selection value (1 DirectSound, 2 MME,
    // 11 kernel streaming, 13 WASAPI); 0 for special entries, unknown devices and without one.
    virtual int32_t deviceHostApiType(int32_t deviceValue) { (void)deviceValue; return 0; }
    // The I/O hub's overrides that keep the normal output or input 2 running whatever their
    // switches say.
    virtual bool normalOutputOverride() { return false; }
    virtual bool input2Override() { return false; }
    // The language index of the processing side's display record: the language value the
    // page-state pass handed on last. The passes load a language when it changes under them.
    virtual int32_t languageIndex() { return 0; }
    virtual void setLanguageIndex(int32_t index) { (void)index; }
    // The model's colour theme and size records, which the skin and size items start from and
    // whose colour entries the colour items keep; they must outlive the tree. Null: the pages'
    // own records.
    virtual ThemeValues* colourThemeRecord() { return nullptr; }
    virtual SizeValues* sizeRecord() { return nullptr; }
    // Copies the processing side's two mirror values into processing setup B.
    virtual void syncSetupB() {}
    // Brings the live values of the display record's bound fields to what the record holds now:
    // other code writes the record too (the window its placement), and the read-out pass, which
    // runs this under the tree lock right before it writes the items, hands those values on.
    virtual void takeDisplayRecord() {}
    // The model's byte for the update notification: the start value of the "Display update
    // notification" switch, which the page-state pass writes back.
    virtual bool showNewVersion() { return true; }
    virtual void setShowNewVersion(bool on) { (void)on; }
    // Whether the program is stopping: a long read (a language file) gives up rather than hold the
    // stop up.
    virtual bool stopRequested() { return false; }

    // The start of the running time: the time of the first call, kept for the host's lifetime
    // (a model outlives its instances, so the uptime counts from the first frame on).
    int64_t uptimeOrigin(int64_t now);

private:
    bool uptimeStarted_ = false;
    int64_t uptimeStart_ = 0;
};

// The pages of a tree in display order; any may be null (no items).
struct TreePages {
    PageSegment* overview = nullptr;
    PageSegment* allSettings = nullptr;
    PageSegment* io = nullptr;
    PageSegment* processing = nullptr;
    PageSegment* rurezServer = nullptr;
    PageSegment* presets = nullptr;
    // Settings of the program shell, registered after the presets page and walked by the
    // refresh passes after it; only the instance's complete settings file stores them, with
    // the rest.
    PageSegment* shell = nullptr;
    // The machine whose CPU presets the tree's preset lists offer (null: the detected one).
    const ProcessorInfo* processor = nullptr;
    // Runs before the first builder (the pages' option lists and default devices), and when
    // the tree goes away.
    std::function<void(SettingsTree&)> prepare;
    std::function<void(const SettingsTree&)> release;
};

// Every setting of one instance as a flat list of items in display order, indexed by identifier,
// with the operations that read and write them as settings files. One lock guards the tree:
// every refresh pass, every load, save, apply and export takes it, so a pass on the GUI thread
// and a load on the scheduler thread never walk the items at the same time.
class SettingsTree {
public:
    static constexpr int32_t kIdCount = 14639;
    static constexpr int kSlotCount = SlotFlags::kCount;
    // Wait for the tree lock.
    static constexpr int kLockWaitMs = 10000;

    // Builds the whole tree: tables, option lists, language choices, the pages in display order
    // with the four section-end markers, the untranslated labels and the first refresh.
    SettingsTree(ItemHost* model, SettingsTreeHost* host, const TreePages& pages);
    // Deletes every item in display order.
    ~SettingsTree();
    SettingsTree(const SettingsTree&) = delete;
    SettingsTree& operator=(const SettingsTree&) = delete;

    // --- Registration and lookups ---

    // Appends an item (the tree owns it from here) and, when its identifier is 0..14638, not yet
    // taken and the item is no copy item, indexes it under the identifier at position.
    void registerItem(SettingsItem* item, int32_t position);
    // The builder step: takes the item (deleted again when its label hook throws), runs the hook,
    // registers it at the frame's position and advances the position.
    SettingsItem* addItem(SettingsItem* item, WalkFrame& frame);
    // The item at the frame's cursor, advancing cursor and position (passes). Past the end of
    // the items the standard out-of-range error is thrown.
    SettingsItem* takeItem(WalkFrame& frame);
    // The item registered under an identifier; null outside 0..14638 or when there is none.
    SettingsItem* itemById(int32_t id) const;
    // The identifier's item as the whole object of the float layout (value scale, text
    // interface, float value part) around its settings-item part; null when there is none, or
    // when the item is of another layout.
    NumericItem* valueItemById(int32_t id) const;
    // The identifier's item as the whole object of its class T: the settings-item part that the
    // tree registers converted back to the object that holds it (list and text items keep other
    // parts in front of it); null stays null. The class is not tested: T is the class of the one
    // builder that registers the identifier, and a caller not certain of it tests it itself.
    template <class T>
    T* itemObjectById(int32_t id) const
    {
        return static_cast<T*>(itemById(id));
    }
    // The display position of an identifier's item; -1 when there is none.
    int32_t indexOfId(int32_t id) const;
    // All items in display order.
    const std::vector<SettingsItem*>& items() const { return items_; }
    // The model the items are built with.
    ItemHost* model() const { return model_; }
    SettingsTreeHost* host() const { return host_; }
    // The text buffers every item writes its texts into.
    ItemData* itemData() const { return itemData_.get(); }

    // --- Shared construction helpers ---

    // The tree's one label set and one key, which the page builders refill (assign) for each
    // item they build and hand to its constructor. The constructor copies what it takes of them;
    // no item keeps a reference, so the next item's refill leaves the items built before alone.
    ItemLabels& labelScratch() { return labelScratch_; }
    SettingsKey& keyScratch() { return keyScratch_; }

    // --- Display slots ---

    // Marks display slots changed (-1 all; below 3: 0, 1, 2; 30 none; others in pairs), always
    // with the forced-refresh flag 30.
    void markSlotsChanged(int32_t slot);
    SlotFlags& slotChanged() { return slotChanged_; }
    int32_t grantedLevel() const { return grantedLevel_; }
    const int32_t* slotCategoryMasks() const { return slotCategoryMasks_; }
    const int32_t* slotSecondMasks() const { return slotSecondMasks_; }
    // The walk state a builder or pass starts from.
    WalkFrame startFrame() const;

    // --- Shared queries of the page descriptions ---

    // Items whose enabled flag the enabled-state pass never touches: sub-levels and the error
    // texts keep the state they were built with.
    static bool keepsEnabledState(const SettingsItem& item);
    // True when the tree has no PARAM_USE_REAL_IO item or the low byte of its value is not 0 (its
    // enabled flag does not count).
    bool usesRealIo() const;
    // Asked with true: (the normal output's switch is on or the I/O hub overrides it) and real
    // I/O is in use. Asked with false: false. This query and input2Active read their switches by
    // the low byte of the value, through isEnabledAndOn and usesRealIo.
    bool normalOutputActive(bool asked) const;
    // Asked with true: (input 2's switch is on and real I/O is in use) or the I/O hub overrides
    // it. Asked with false: false.
    bool input2Active(bool asked) const;
    // The host-API type of the device an item selects: 0 when not asked, when no item has the
    // identifier or when its value is the unknown value -9999.
    int32_t hostApiOfItem(bool asked, int32_t id) const;
    // Whether any connection uses ASIO: input 1's device item holds the ASIO entry (the item
    // only has to exist), or one of input 2's, the normal output's, the direct output's and the
    // low-latency output's device items exists, is enabled and holds it.
    bool asioInUse() const;
    // The host-API types of the devices in use: input 1's, input 2's while input 2 is active and
    // the normal output's while it is active (0 for one not in use).
    std::array<int32_t, 3> ioHostApiTypes() const;

    // --- The language statement of the language item ---

    // Every pass runs this statement at PARAM_Language: noteLanguageIndex before the pass acts
    // on the item, applyLanguageStatement after. The latter takes the item out of stored-value
    // restores and, when the language index changed meanwhile (only the page-state pass hands
    // the item's value on), loads the chosen language from the program folder, raises the
    // translation warning when a language replaces the standard texts, and remembers the value.
    // A language is one of the built-in ones or one of the folder's, by name. One that a
    // settings file gives and that does not load stays the choice (item, index and the settings
    // file keep it) and shows the standard texts; the load's report says why. One chosen
    // otherwise (in the window) that does not load changes nothing: the texts and the choice in
    // use stay (item and index go back to it), and the message line says why. A settings file's
    // name that is no language of the program is never read: the texts stay as they were, the
    // choice stays and the report says so.
    int32_t noteLanguageIndex() const { return host_->languageIndex(); }
    void applyLanguageStatement(SettingsItem& languageItem, int32_t notedIndex);

    // --- Settings groups ---

    // The half-open display range [first, last) of a settings group; an empty range when its
    // markers or its sub-level are missing.
    void groupRange(int32_t group, int32_t& first, int32_t& last) const;
    // Number of items of the complete settings group (up to "---AUDIO/FM END---").
    int32_t totalSettingsCount() const { return totalSettingsCount_; }
    // Position of the first shell setting: the items from here on are stored only with the
    // instance's complete settings file.
    int32_t shellSettingsStart() const { return shellStart_; }
    // For a sub-level item in a selective save or export: whether the level is left out of the
    // slot's selection, recording its "Contains" entries in the map's "Preset info" on the way.
    bool recordSubLevelContents(const SettingsItem& subLevel, IniSectionMap& map, int32_t slot);

    // --- The tree lock ---

    // Takes the tree lock (recursive for its holder); false after the time-out.
    [[nodiscard]] bool lockTree(int timeoutMs = kLockWaitMs);
    void unlockTree();

    // --- Settings files ---

    // Reads a settings text (a file, or a built-in preset) and applies
    // it to the items of a group. False when it cannot be read, the tree stays busy for 10 s, or
    // applying it fails (reported as the stage "LoadKps").
    bool loadSettingsFile(bool builtIn, const std::string& path, int32_t group, bool spare, int32_t slot);
    // Loads a settings file that must be whole settings text (a scheduled one) as a group, with
    // no display slot; a file that cannot be read is read from its ".bak" when there is one.
    // False when it was not applied, with why in failure: "it does not exist",
    // "it cannot be read", what damages it ("it holds NUL bytes", "it has none of the sections the
    // program reads", ...) or "the settings were busy".
    bool loadCompleteSettingsFile(const std::string& path, int32_t group, std::string& failure);
    // The operator's message refusing a preset file that is no settings text (empty, binary, cut,
    // without a section of this program, missing); empty when the preset may be loaded. A
    // built-in preset is always whole.
    std::string presetFileRefusal(bool builtIn, const std::string& path) const;
    // Loads the instance's own settings file as the whole configuration: a damaged file is set
    // aside and its ".bak" loaded instead (readInstanceSettingsFile); what happened is in read.
    // False when nothing was applied.
    bool loadInstanceSettingsFile(const std::string& path, InstanceSettingsRead& read);
    // Loads the instance's settings file again after another program changed it
    // (readChangedSettingsFile); true when it was read and applied.
    bool loadChangedSettingsFile(const std::string& path, bool setAsideWhenDamaged, InstanceSettingsRead& read);
    // Applies a parsed settings text to the items of a group and does a load's bookkeeping.
    bool applySettingsMap(bool builtIn, const IniSectionMap& map, int32_t group, bool spare,
                          const std::string& path, int32_t slot);
    // An older file's ASIO choice for one device: an override channel of "-1" puts the channel
    // item back to channel 0, and with ASIO enabled ("1") an override of 0 or more makes ASIO
    // the device. Either item may be missing (a tree without that device); it is then left out.
    static void applyLegacyAsioChoice(SettingsItem* deviceItem, const std::string& asioEnabled,
                                      const std::string& channelOverride, SettingsItem* channelItem);
    // Makes the items of a group take their stored value of a kind.
    void applyGroupValues(int32_t group, int32_t kind, bool refreshReadoutsFirst, bool refreshAfter, int32_t slot);
    // Writes the settings of a group with the preset header through the safe save; true when the
    // file was written and moved into place. reason (when given) receives why a save failed; over
    // (when given) keeps a file that another program put in place meanwhile (saveFileSafely).
    bool saveSettingsFile(const std::string& path, int32_t group, bool excludeMarked, bool noRescan, int32_t slot,
                          std::string* reason = nullptr, SaveOver* over = nullptr);
    // The complete settings text of a group: header, recent presets (whole configuration) and
    // item entries. When the preset list stays busy, the recent rows are taken from replacedFile
    // (the file the text is to replace, when there is one) and this is said on standard error.
    void writePresetHeader(std::string& text, int32_t group, bool excludeMarked, int32_t slot,
                           const std::string& replacedFile = {});
    // The sections a settings file may hold for this tree to read something from it: those of
    // the stored items, the preset header and those of older files. The items are those the
    // constructor registered, so any thread may ask.
    SectionNames sectionsRead() const;
    // Copies a preset into a new file without the values that the slot's selection leaves out;
    // false when there is no preset, it cannot be read, or the file cannot be written. reason
    // (when given) receives why.
    bool exportPresetFile(const PresetRecord* record, int32_t group, const std::string& path, int32_t slot,
                          std::string* reason = nullptr);
    // Moves a preset file to its ".bak" name and rescans; true when the catalogue no longer
    // lists it. Built-in presets have no file and are refused.
    bool deletePresetFile(const PresetRecord& record);

    // --- Refresh cycle ---

    // The first refresh of every page (construction only).
    void refreshPages();
    // The four passes over every page in display order.
    void refreshEnabled();
    void refreshPageStates();
    void refreshReadouts();
    void refreshAfterValues(bool force);
    // Settles item states after a settings file was applied; true when items were reset.
    bool applyPendingChanges();
    int32_t pendingChangeCounter() const { return pendingChangeCounter_.load(); }
    void setPendingChangeCounter(int32_t n) { pendingChangeCounter_.store(n); }
    // The bracket of the per-frame redraw preparation.
    void beginUpdate();
    void endUpdate();
    int32_t updateNesting() const { return updateNesting_; }
    int32_t updateGeneration() const { return updateGeneration_; }
    // Writes the running time since the first call into the uptime read-out.
    void updateUptimeText();
    const std::string& uptimeText() const { return uptimeText_; }
    // Set while a settings file is applied.
    bool loadingFile() const { return loadingFile_.load(); }
    bool afterValuesRunning() const { return afterValuesRunning_.load(); }
    // A schedule row changed; the next page-state pass rebuilds the schedule's table.
    void setScheduleChanged() { scheduleChanged_.store(true); }
    // The tree's pending flag: the next page-state pass clears it and calls the host's onTreeFlag
    // with 0, before the schedule's rebuild. No step of the program is given that raises it, so
    // nothing here does; the pass answers it all the same whenever it is set.
    void setPendingFlag() { pendingFlag_.store(true); }
    bool pendingFlag() const { return pendingFlag_.load(); }

    // --- Languages ---

    // The translations in use.
    const LanguageTable& languageTable() const { return languageTable_; }
    // The language choices: "Standard (English)", then the built-in and folder languages.
    const std::vector<OptionEntry>& languageOptions() const { return languageOptions_; }
    // The CPU presets the machine offers, as the CPU page's items show them: all presets, the
    // latency presets and the throughput presets. Built once, before the pages; fixed for the
    // tree's life.
    using CpuPresetList = CpuPresets::PresetList;
    const CpuPresetList& cpuPresetOptions() const { return cpuPresetOptions_; }
    const CpuPresetList& cpuLatencyOptions() const { return cpuLatencyOptions_; }
    const CpuPresetList& cpuThroughputOptions() const { return cpuThroughputOptions_; }
    // The processor choices of the CPU page's placement items: "Any", one entry per logical
    // processor of the tree's machine, "Use mask". Built once by the constructor, after the CPU
    // preset lists; fixed for the tree's life.
    void buildCoreOptions();
    const CpuPresets::CoreOptionList& affinityOptions() const { return affinityOptions_; }

    // --- Scratch texts (keys and labels formatted by the builders and refresh passes) ---

    // The ring's next text; it is written over after eight further hand-outs.
    char* nextScratchText() { return scratchTexts_.nextText(); }
    // The next scratch text with format printed into it with the one number.
    char* formatScratch(const char* format, const int& number)
    {
        char* text = nextScratchText();
        ScratchTextRing::print(text, format, number);
        return text;
    }

    // --- Device lists (the I/O page's choices; built before the pages, fixed for the tree's life) ---

    // The sound cards' lists as the sound-card side gives them: the full input list and the
    // lists of input 1 and input 2 (each with "ASIO" first); the default input is returned and
    // the preferred card's two ports written into port1 and port2 (which the caller sets to -2).
    int32_t buildInputDeviceOptions(DeviceOptionSource& devices, int32_t& port1, int32_t& port2);
    // The full output list and the HD output's list; the default output is returned and the
    // preferred card's two outputs and a 192 kHz output written (each preset to -2).
    int32_t buildOutputDeviceOptions(DeviceOptionSource& devices, int32_t& port1, int32_t& port2, int32_t& fast);
    // The ASIO driver list; a default driver is written into driver (preset to -2).
    void buildAsioDriverOptions(DeviceOptionSource& devices, int32_t& driver);
    const std::vector<OptionEntry>& inputDeviceOptions() const { return inputDevices_; }
    const std::vector<OptionEntry>& input1DeviceOptions() const { return input1Devices_; }
    const std::vector<OptionEntry>& input2DeviceOptions() const { return input2Devices_; }
    const std::vector<OptionEntry>& outputDeviceOptions() const { return allOutputDevices_; }
    const std::vector<OptionEntry>& normalOutputDeviceOptions() const { return outputDevices_; }
    const std::vector<OptionEntry>& asioDriverOptions() const { return asioDrivers_; }
    // Fills the translation table for a language (none for an empty name), always from an empty
    // table, and lets every item rebuild its display labels, so no entry of an earlier language
    // survives a change. A file that cannot be read as a language file leaves the table empty,
    // so every item shows its standard texts (a file whose lines set no caption's key, such as
    // only "=x" lines, fills the table with what its lines set). The loader also tells why a
    // file did not load, where it is silent by its own rule: bad input gets a clear error, so a
    // language that turns the window back to its standard texts is never taken without a word.
    // The file and the reason go to the model's message line (standard error without a model),
    // once while the same file fails for the same reason, or into problem when given (nothing is
    // said then). A read cut short by a stop is said nowhere. True when the language is loaded.
    bool loadLanguageFile(const std::string& folder, const std::string& name, std::string* problem = nullptr);
    // How many languages were loaded so far (the items' labels were rebuilt from each); a window
    // that built its texts from the labels earlier shows outdated ones. Any thread.
    uint32_t languageLoads() const { return languageLoads_.load(std::memory_order_acquire); }
    // Writes every item's label keys with their current texts as a language file, then lets
    // every item rebuild its display labels; false when no file could be written.
    bool saveLanguageFile(const std::string& firstFolder, const std::string& secondFolder, const std::string& name);
    // Marks an enumerated item whose options are names (of languages, sound cards, drivers,
    // processors, CPU presets), not texts of the program's: the language export leaves them out.
    void markNamedOptions(int32_t id) { namedOptions_.insert(id); }
    // The language value applied by a pass last (-1 after construction).
    int32_t lastLanguage() const { return lastLanguage_; }
    void setLastLanguage(int32_t value) { lastLanguage_ = value; }

    // --- Members the pages read or write (declared with the tree's record below) ---

    // Number of records in each action scope list.
    static constexpr int kActionScopeOptionCount = 47;
    // The option records of the reset (0), load (1) and save (2) scope choosers; the model
    // fills them with every settings group at the start and rewrites their heads for the page
    // in view.
    OptionEntry* groupOptionLists(int action) { return groupOptionLists_[action < 0 || action > 2 ? 0 : action].data(); }

    // The placeholder item that the processing page switches; never registered.
    CopyItem& placeholderItem() { return *placeholder_; }
    // The shown state the passes finally give the placeholder (never set).
    bool placeholderShown() const { return placeholderShown_; }
    // The tree's own line break (no flags, no linked item) and plain item (TYPE_EMPTY, label
    // "|"), built with the tree and never registered.
    const BreakItem& lineBreakItem() const { return *lineBreak_; }
    const SettingsItem& plainItem() const { return *plainItem_; }

private:
    // At a start: a file of the program's own saving that lacks the RDS sender's section was cut
    // short; read.senderKeptOff says so (the caller keeps the sender off) and a copy of the file
    // is kept, or saving is blocked when no copy could be written.
    void noteSenderSectionMissing(const std::string& readFrom, const IniSectionMap& map,
                                  InstanceSettingsRead& read) const;
    using PassFunction = void (PageSegment::*)(SettingsTree&, WalkFrame&);
    // Runs a pass over every page under the tree lock; skipped (and said) when the lock stays busy.
    void runPass(const char* name, PassFunction pass);
    // Fills the three CPU preset lists from the preset table of the tree's machine.
    void buildCpuPresetLists();
    // The walk itself, without the lock.
    void walkAll(const char* name, PassFunction pass);
    // The page builders, in the order the constructor runs them. Each takes the argument list
    // every builder and refresh pass shares, carried as one walk frame: the running position
    // (one added per registered item), the cursor (passes only), the group labels, the granted
    // level and the copies of the two per-slot mask tables. A builder creates its page's items
    // from the page's table of rows (the segment the instance hands in), which the page's refresh
    // passes walk again in the same order; a tree without the page builds nothing there.
    void buildOverviewPage(WalkFrame& frame) { buildSegment(pages_.overview, frame); }
    void buildAllSettingsPage(WalkFrame& frame) { buildSegment(pages_.allSettings, frame); }
    void buildIoPage(WalkFrame& frame) { buildSegment(pages_.io, frame); }
    void buildProcessingPage(WalkFrame& frame) { buildSegment(pages_.processing, frame); }
    void buildRurezServerPage(WalkFrame& frame) { buildSegment(pages_.rurezServer, frame); }
    void buildPresetsPage(WalkFrame& frame) { buildSegment(pages_.presets, frame); }
    void buildSegment(PageSegment* page, WalkFrame& frame);
    void registerEndMarker(int32_t id, const char* caption, WalkFrame& frame);
    // The first refresh's page passes, members of the tree that refreshPages runs in this order
    // with the one walk frame; each gives its page's items their display-slot flags from the
    // page's table of rows, the table its builder read (the processing page's rows are walked
    // inside refreshPages itself).
    void refreshOverviewSlots(WalkFrame& frame) { walkSegment(pages_.overview, frame, &PageSegment::refreshSlots); }
    void refreshAllSettingsSlots(WalkFrame& frame)
    {
        walkSegment(pages_.allSettings, frame, &PageSegment::refreshSlots);
    }
    void refreshIoSlots(WalkFrame& frame) { walkSegment(pages_.io, frame, &PageSegment::refreshSlots); }
    void refreshRurezServerSlots(WalkFrame& frame)
    {
        walkSegment(pages_.rurezServer, frame, &PageSegment::refreshSlots);
    }
    void refreshPresetsSlots(WalkFrame& frame) { walkSegment(pages_.presets, frame, &PageSegment::refreshSlots); }
    void walkSegment(PageSegment* page, WalkFrame& frame, PassFunction pass);
    // Steps over the four section-end markers of the constructor (the enabled-state pass enables
    // them).
    void skipEndMarkers(WalkFrame& frame, PassFunction pass);
    // Says so when a pass did not end at the last item.
    void checkWalkEnd(const char* name, const WalkFrame& frame) const;
    void walkSegments(WalkFrame& frame, PassFunction pass);
    int32_t subLevelDepth(const SettingsItem& item) const;
    void translateAll();
    // The export's lines of the texts of an item's data that the window shows beside its labels:
    // a question's or warning's title, message and answers, a list's options (not names).
    void appendShownTexts(const SettingsItem& item, std::vector<std::pair<std::string, std::string>>& lines) const;
    // Reads a settings text through readInto under the tree lock and applies it ("LoadKps").
    bool loadWith(const std::string& path, int32_t group, bool spare, int32_t slot, bool builtIn,
                  const std::function<bool(IniSectionMap&)>& readInto);
    // Writes one item's values into a settings map.
    static void appendItemValues(const SettingsItem& item, IniSectionMap& map);
    // The recent rows of a whole configuration whose preset list stayed busy: those of the
    // replaced file when it has them, said on standard error either way.
    static void keepRecentRows(IniSectionMap& map, const std::string& replacedFile);
    // An entry of a settings file that was not used as it stands.
    struct LoadProblem {
        std::string setting;  // "[section] key", or "line 3" for a line that was no entry at all
        std::string detail;   // what was wrong and what was done, the value cut to a few dozen characters
        // A value outside its item's range or choices, tried again once the whole file is in:
        // the item and value index (null: nothing to try again) and the file's text.
        SettingsItem* item = nullptr;
        int32_t index = 0;
        std::string value{};
        // A shorter detail for a message without room for the whole one (empty: detail is short).
        std::string brief{};
        // An entry of the RDS sender's switch: told first and whole however many entries follow,
        // so that the line saying the sender stays off is never cut to a name.
        bool first = false;
    };
    // Applies a settings map's values to one item; entries that do not fit the item are left
    // out and described in problems.
    // At a start (atStart) an entry not taken leaves the setting's start value, later the value
    // the program runs with; the report says which.
    static void applyItemValues(SettingsItem& item, const IniSectionMap& map, bool escapedTexts, bool atStart,
                                std::vector<LoadProblem>& problems);
    // Gives the values of the file that were outside their item's range or choices a second
    // try, once the file's other values and the passes after them are in: a range or a list of
    // choices may follow another setting that comes later in the tree (the post amplifier's
    // range follows its limit switch). A value that fits now is taken and its problem goes; one
    // that is cut to the range it has now is cut anew and told so. True when a value changed.
    static bool retryValuesOutOfRange(std::vector<LoadProblem>& problems);
    // Describes the map's entries for a number the program sets itself and takes from no file
    // (the detected DPI) that are no value of their item at all.
    static void noteValuesNotTaken(SettingsItem& item, const IniSectionMap& map, std::vector<LoadProblem>& problems);
    // Describes the map's entries that no item of the tree takes.
    void noteUnknownEntries(const IniSectionMap& map, std::vector<LoadProblem>& problems) const;
    // Tells the user once about the entries of a file that were left out or changed, naming
    // each entry's section and key.
    void reportProblems(const std::string& path, const std::vector<LoadProblem>& problems);

    // The tree's own members first, from the two identifier tables and the items in display
    // order down to the scratch records and the embedded items; what this program keeps besides
    // them follows them. The only member initialisers that read other members are the text
    // tables' owner (built after the model) and the three embedded items (built last of the
    // tree's members, with the model and the text tables). The teardown takes the tree's order
    // (see the destructor): the registered items, the six device and driver option lists, the
    // tree lock, the three embedded items, then the members backwards. Nothing reads the items
    // vector or the identifier tables once the items are gone, so the order in which those three
    // go makes no difference.
    std::vector<int32_t> idToIndex_;
    std::vector<SettingsItem*> idToItem_;
    std::vector<SettingsItem*> items_;
    ItemHost* model_;
    std::unique_ptr<ItemData> itemData_;
    std::atomic<int32_t> pendingChangeCounter_{0};
    ScratchTextRing scratchTexts_;
    int32_t totalSettingsCount_ = 0;
    CpuPresetList cpuPresetOptions_;
    CpuPresetList cpuLatencyOptions_;
    CpuPresetList cpuThroughputOptions_;
    CpuPresets::CoreOptionList affinityOptions_;
    // All input devices, input 2's list ("ScI2Devi"), input 1's list ("ScInDevi").
    std::vector<OptionEntry> inputDevices_;
    std::vector<OptionEntry> input2Devices_;
    std::vector<OptionEntry> input1Devices_;
    // All output devices, the normal output's list ("ScNoDevi").
    std::vector<OptionEntry> allOutputDevices_;
    std::vector<OptionEntry> outputDevices_;
    std::vector<OptionEntry> asioDrivers_;
    std::vector<OptionEntry> languageOptions_;
    SlotFlags slotChanged_;
    int32_t grantedLevel_ = -1;
    // The language value a pass applied last (the translation warning compares with it).
    int32_t lastLanguage_ = -1;
    std::string uptimeText_;

public:
    // The chosen ASIO driver needs the hang-up workaround (the I/O page's page-state pass works it
    // out from the driver's name; the enabled-state pass enables the workaround's switch while it
    // is set). Off after construction. Under the tree lock, as every pass.
    bool asioDriverQuirk = false;

private:
    std::vector<OptionEntry> groupOptionLists_[3] = {std::vector<OptionEntry>(kActionScopeOptionCount),
                                                       std::vector<OptionEntry>(kActionScopeOptionCount),
                                                       std::vector<OptionEntry>(kActionScopeOptionCount)};

public:
    // The pages the window shows in its top and bottom areas at start-up: set before any builder
    // runs, the start values of the two start-up page items, which the page-state pass copies back
    // and the read-out pass writes into the items again.
    int32_t startupTopPage = 10707;
    int32_t startupBottomPage = 10340;

private:
    LanguageTable languageTable_;
    int32_t slotCategoryMasks_[kSlotCount];
    int32_t slotSecondMasks_[kSlotCount];
    std::atomic<bool> loadingFile_{false};
    std::atomic<bool> afterValuesRunning_{false};
    CSimpleMutex treeMutex_;
    bool placeholderShown_ = false;
    std::atomic<bool> scheduleChanged_{false};
    ItemLabels labelScratch_;
    SettingsKey keyScratch_;
    // The tree's own items, none of them registered: the placeholder the processing page
    // switches, a line break without flags or linked item, and a plain item. Held in place so
    // that the teardown can end them before the other members, in this order.
    std::optional<CopyItem> placeholder_;
    std::optional<BreakItem> lineBreak_;
    std::optional<SettingsItem> plainItem_;

    // This program's own, beside the members above.
    // What the tree asks of the running program: the caller's host, else the tree's own stand-in.
    SettingsTreeHost* host_;
    SettingsTreeHost defaultHost_;
    // The page builders and passes the constructor and the refresh passes run.
    TreePages pages_;
    // Position of the first item of the shell's settings, after the presets page.
    int32_t shellStart_ = 0;
    // The redraw preparation's bracket (beginUpdate, endUpdate): how deep it is nested, how many
    // outermost brackets opened so far, and the mark each opening clears.
    int32_t updateNesting_ = 0;
    int32_t updateGeneration_ = 0;
    bool pendingMark_ = false;
    // Enumerated items whose options are names, left out of the language export.
    std::unordered_set<int32_t> namedOptions_;
    // Languages loaded so far (languageLoads).
    std::atomic<uint32_t> languageLoads_{0};
    // A page-state pass is walking (set and read under the tree lock): a read-out pass run from
    // within it leaves the display record's fields where the pass put them (refreshReadouts).
    bool pageStatePassRunning_ = false;
    // The language file failure told last (empty once a language loaded).
    std::string reportedLanguageProblem_;
    // What reading the instance's own settings file did, while a load of it (not of a preset)
    // is under way; null otherwise. Held under the tree lock.
    InstanceSettingsRead* ownRead_ = nullptr;
    // The load under way is the start's read of the instance's own settings file: every setting
    // still holds its start value. Held under the tree lock.
    bool startRead_ = false;
    // The report of the settings file being applied (applySettingsMap), which the passes of the
    // load add to; null otherwise. Held under the tree lock.
    std::vector<LoadProblem>* loadProblems_ = nullptr;
    // The tree's pending flag (setPendingFlag), answered by the next page-state pass.
    std::atomic<bool> pendingFlag_{false};
};

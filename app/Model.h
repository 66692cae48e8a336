#pragma once

#include "app/ModelAutoSave.h"
#include "engine/framework/SchedulerThread.h"
#include "engine/instance/InstanceStartInfo.h"
#include "params/ItemHost.h"
#include "platform/CSimpleMutex.h"
#include "gui/toolkit/SubLevelNode.h"
#include "platform/FileSync.h"
#include "settings/BuiltInTextTable.h"
#include "settings/ModalActionThread.h"
#include "settings/PageLiveValues.h"
#include "settings/PresetCatalog.h"
#include "settings/PresetListItem.h"
#include "settings/SettingsTree.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class AsioIO;
class GroupFilter;
class GuiHost;
class HostWindow;
class InstanceProcessor;
class InstanceRunner;
class PlainModelAction;
class PageHost;
class PopupDialog;
class PresetDialog;

// What the model hands to the processing side and the GUI, supplied by the instance that owns
// them. Every hook may stay empty while its part does not exist.
struct ModelHooks {
    // Processing side.
    std::function<bool()> keepDeprecatedSettings;
    std::function<bool()> bypassProcessing;
    std::function<bool()> showDeprecatedSettings;
    std::function<void()> updateCaptureLength;
    std::function<void()> commitSettings;
    std::function<void()> applyCpuPreset;
    std::function<void(int view)> prepareRedraw;
    // GUI side.
    std::function<void(PresetRecord*, int mode)> showPresetInDialog;
    // The answer to a press of the user's for the window (already told to the operator);
    // empty: the answer is a warning like any other.
    std::function<void(const std::string&)> showPressAnswer;
    // Message channel: a warning for the user (and the messages the model tells the operator at
    // once; empty: the process's channel and its operator lines).
    std::function<void(const std::string&)> postWarning;
    // Opens one of the maker's web pages by its name ("profile", "hashtag"); empty: nothing opens.
    std::function<void(const std::string& which)> openWebPage;
    // The sound-card side's host-API type of a device selection value; empty: 0 (none).
    std::function<int32_t(int32_t deviceValue)> deviceHostApiType;
    // The I/O hub's overrides of the normal output and of input 2; empty: no override.
    std::function<bool()> normalOutputOverride;
    std::function<bool()> input2Override;
    // The language index of the processing side's display record; empty: the model keeps it.
    std::function<int32_t()> languageIndex;
    std::function<void(int32_t)> setLanguageIndex;
    // Copies the processing side's two mirror values into processing setup B (the console
    // instance sets it).
    std::function<void()> syncSetupB;
    // Takes the display record's bound fields into the pages' live values (the console instance
    // sets it); empty: the live values stay as the passes left them.
    std::function<void()> takeDisplayRecord;
    // The processing side's current I/O value that the redraw preparation of a view keeps for
    // it; empty: 0.
    std::function<float(int view)> viewIoValue;
    // Monotonic time in nanoseconds (the uptime read-out); empty: the steady clock.
    std::function<int64_t()> monotonicNanoseconds;
    // Seconds since 1970 (preset stamps); empty: the system clock.
    std::function<int64_t()> nowSeconds;
    // Sets the restart request of the instance's I/O hub (the page values' request that the next
    // settings commit hands to the sound-card side, which then closes and opens its devices);
    // empty: no sound-card side, nothing to restart. The console instance sets it.
    std::function<void()> requestSoundCardRestart;
    // What goes before the quit request reaches the model's process runner (setProcessRunner):
    // the console instance hands on its audio road's quit path, which fades the playing outputs
    // out while the processing still fills them (from the runner's request on the hand-over takes
    // no block) and asks the same runner. Empty: the runner is asked at once.
    std::function<void()> beforeQuit;
    // The ASIO host that the ASIO page's control panel and glitch reset act on (the sound-card
    // engine's; the console instance sets it); null: the process's.
    AsioIO* asioHost = nullptr;
};

// What an instance start gives the model.
struct InstanceSetup {
    // The pages of the settings tree; they must outlive the instance.
    TreePages pages;
    // When set, the start builds the instance's processing object first and then asks for the
    // pages over it (they replace `pages`; they must outlive the instance). Empty: the model runs
    // without a processing object.
    std::function<TreePages(InstanceProcessor&)> pagesFor;
    // The processing object's start record (only with pagesFor).
    InstanceStartInfo start;
    // The presets folder (ending in "/"), created when missing, and the built-in presets. Empty
    // with a processing object: the one its user paths name for the instance's number.
    std::string presetsFolder;
    BuiltInTextTable builtInPresets;
    // The instance's settings file; saved on stop and by the autosave. Empty with a processing
    // object: the one its user paths name.
    std::string settingsFilePath;
    // The program's folder (language files) for a model without a processing object (with one,
    // the tree takes it from the processing object's user paths), and the built-in languages.
    std::string programFolder;
    BuiltInTextTable builtInLanguages;
    // Asked while the start reads the preset files: true (a stop is on its way) leaves the rest
    // unread, and the settings are then not saved in this run. Empty: the reading is never cut.
    std::function<bool()> stopRequested;
};

// The model of one processing instance: its settings tree, preset catalogue, pending-update
// queue, action queue, autosave, modal file actions and the glue through which items, the tree,
// the preset catalogue and the scheduler thread reach one another.
// The GUI program tells it its GUI object and window while the window is open (attachGui); a
// console program has neither. The notices are notice items of the tree (switched by setPopup),
// the popup dialogs of its popup items are the model's, kept by identifier and shown by the
// screen's popup frame (createPopups), the window reaches the model through the hooks, and the
// page in view is kept as its settings item. A pressed button's model action runs at once under
// the processing object's higher level action mutex (1000 ms wait); one queued with queueAction
// runs so at the next frame step.
class Model : public ItemHost,
              public SettingsTreeHost,
              public PresetCatalogHost,
              public ModalActionHost,
              public PresetListHost,
              public SchedulerHost {
public:
    // Builds an idle model: no instance, the autosave and modal threads made but not started.
    // chooser shows the file dialogs of the modal actions (none: every dialog is cancelled).
    explicit Model(ModelHooks hooks = {}, FileChooser* chooser = nullptr);
    ~Model() override;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // --- Instance lifecycle ---

    // Builds the processing object (when the setup asks for one: before the tree, whose items
    // take their factory values from it), makes the preset catalogue and the settings tree, lists
    // the presets, sets the started flag and starts the autosave and modal threads. False, with a
    // message on standard error and nothing left running, when the processing object's storage
    // or the tree could not be had or an instance runs already (it has to be closed first). An
    // exception of the processing object's construction passes on, with nothing of the start
    // kept.
    bool startInstance(InstanceSetup setup);
    // The processing object of the running instance (null: none; a model can run its tree
    // without one, as the page tests do).
    InstanceProcessor* processingObject() const { return processor_.get(); }
    // What the start took over from the processing object: its start word (before the tree was
    // built) and the instance's data folder (0 and empty without one).
    int32_t startValue() const { return startValue_; }
    const std::string& dataPath() const { return dataPath_; }
    // The file step of the start-up settings (InstanceRunner::loadStartupSettings runs it on the
    // runner's first start, between the preset values and the GUI override file): loads the
    // instance's settings file, the whole configuration, into the tree; false when no file was
    // applied. Before the read it removes the temporaries of a save that a kill or a power cut
    // ended; a damaged file is set aside and its backup loaded, reported once through the
    // message channel; a file that could not be set aside turns saving off for this run; a lost
    // file or a lost end of it keeps the RDS sender off, said once. The stamp of the bytes read
    // is kept, so that an edit made after the read is loaded by checkSettingsFile.
    bool loadInstanceSettingsFile();
    // Applies the GUI override file (".kp.gui_override" in the current directory) over the
    // settings loaded at the start, the only time it is read (InstanceRunner::loadStartupSettings
    // runs it); a file that cannot be read as one (a pipe, a device, a file too large) is told once.
    // Whatever goes wrong while it is read (memory that runs out) leaves the start going: the
    // items keep what they had.
    void applyGuiOverrideFile();
    // Stops the modal and autosave threads, runs a last parameter-set update, saves the settings
    // (when saving is enabled), releases the draw buffers of the window it knows (attachGui),
    // deletes its popup dialogs, the catalogue and the tree, then the processing object (nothing
    // may still process blocks with it), and resets the model. False when the last save
    // was tried and failed (reported on standard error and through the message channel).
    bool closeInstance();
    // Puts the model's run state back to empty: no queued items or update request, no bound
    // items to reserve for, the equaliser curve size 4096, every view value 0, the three
    // identifier fields "no identifier" (14639), no current menu choice, no popup, and last no
    // sub-level tree (every root deleted with the nodes below it). It takes no lock: it runs
    // only where no other thread uses the model (the constructor, the start before the tree is
    // built, the close after its threads ended). The tree and the catalogue are gone by then
    // (closeInstance deletes them first), so what points into them goes too: the notices, the
    // shown and selected presets, the views' group selections and the action scopes (the next
    // instance writes its scope lists afresh); and what told of the last
    // instance's settings file (its stamps, a refused save, a cut-short start) and its warnings
    // goes with it, so that a new instance starts as the first did.
    void resetState();

    // The number of points of a parametric equaliser curve.
    int32_t eqCurveSize() const { return eqCurveSize_; }
    // The I/O value the redraw preparation kept for a view (0 outside 0..30).
    float viewValue(int view) const override;
    float refreshValue() const override { return viewValue(0); }
    // The model's warning flag, which the tray picture's warning mark follows. Nothing in this
    // system raises it: it stays 0 from the constructor on, whatever notices are up.
    uint8_t warningFlag() const { return warningFlag_; }
    // The three identifier fields of the model's run state (14639 when they name nothing).
    int32_t identifierField(int i) const { return identifierFields_[static_cast<std::size_t>(i) % 3]; }
    // Whether the sub-level tree holds a node for the level (a group identifier + 14639 counts
    // as the level), searched depth first, that carries a group of settings of its own besides
    // its sub-groups (it has a group node).
    bool findSubLevelNode(int32_t levelId) const;
    // The roots of the model's sub-level tree, in order: the settings groups as the preset
    // content summary and the selective saves see them (empty without an instance).
    const std::vector<std::unique_ptr<SubLevelNode>>& subLevelTree() const { return subLevelRoots_; }

    // Allows the stop and the autosave to write the settings file (once the instance runs).
    void setSettingsSaveEnabled(bool on) { settingsSaveEnabled_.store(on); }
    bool settingsSaveEnabled() const { return settingsSaveEnabled_.load(); }
    // Saves the instance's settings file now; false when saving is disabled or fails. A file
    // that another program changed since this one last read or wrote it is loaded first (see
    // checkSettingsFile), never saved over unread; one that another program puts in place while
    // the save is written stays as the file (the operator is told, and the check loads it while
    // the program runs), and false is answered. A failed save keeps the previous file and is
    // reported with the file's name and the reason on standard error and through the message
    // channel (once while the reason stays the same); a settings file that was a symbolic link
    // is replaced by a regular file, said once.
    bool saveSettings();
    // Loads the settings file when another program changed it since this one last read or
    // wrote it and the change has stood for a check (an editor may still be writing), reported
    // once through the message channel. The main loop's pass calls it; it looks once in each
    // second of the model's clock.
    void checkSettingsFile();

    // "Restart sound cards" (a model action, so the settings commit that follows it hands the
    // request on): sets the I/O hub's restart request and returns.
    void restartSoundCards()
    {
        if (hooks_.requestSoundCardRestart)
            hooks_.requestSoundCardRestart();
    }

    // "Open ASIO Control Panel": shows the loaded ASIO driver's own settings dialog and returns
    // its answer; kAsioNotPresent when no driver is loaded or the driver has no panel, which the
    // page then tells the user in its message popup (the popup does not wait, so there is no
    // answer of a message box to return).
    int32_t openAsioControlPanel();
    // "Reset glitch counters": both glitch counts of the ASIO host become 0; returns 0. The counter
    // items show the cleared counts from the next refresh pass on.
    int32_t resetAsioGlitchCounters();

    // The process runner whose quit request requestQuit sets (null: none, the model of a tree
    // without a program around it). The console instance sets it as it makes the model; the
    // runner outlives every model.
    void setProcessRunner(InstanceRunner* runner) { runner_ = runner; }
    InstanceRunner* processRunner() const { return runner_; }
    // An answer of the close questions asked the program to end: with a process runner, the
    // beforeQuit hook, then the runner's quit request (the main loop then stops the instance);
    // without one nothing happens.
    void requestQuit() override;

    // The model's own answers of the presets page: "No" on the Extreme Tweaker question and "Turn
    // off Continuous Learning". They act on the model's tree (the items it does not hold are left
    // out). GUI thread, the answer and the button hold the action mutex.
    void revertToExpertMode() override;
    void turnOffContinuousLearning() override;

    SettingsTree* tree() const { return tree_.get(); }
    PresetCatalog* catalog() const { return catalog_.get(); }
    ModelAutoSave& autosave() { return *autosave_; }
    ModalActionThread& modalActions() { return *modal_; }

    // --- Per-frame and per-change updates ---

    // Once per GUI frame: the update bracket, the uptime text, the redraw preparation of the
    // view, the warning items (checkWarnings, refreshWarnings, and the smooth-slope warning that
    // follows entry 3 of the display record's dialog answers, changed only when the entry
    // changed) and the enabled-state pass.
    void prepareParSet(int view);
    // The processing side's warnings: the FM popups (quality while the FM processing runs,
    // BS.412 and polar stereo on their switches alone), each raised when its condition begins to
    // hold and its don't-show answer is clear; the stereo-RDS and break-away items follow the I/O hub's warning bytes whenever
    // either changes. Nothing without a processing object; the caller holds the tree lock.
    void checkWarnings();
    // The Dehummer's popup (off without analysis data; on when the data's settings stop matching
    // the current ones, off when they match again) and its continuous-learning message (on while
    // the Dehummer and its continuous learning are both on), each switched when what it follows
    // changes. Nothing without a processing object; the caller holds the tree lock.
    void refreshWarnings();
    // After an action or a settings change: the pending changes or the after-value and
    // page-state passes, then the enabled-state pass and the GUI object's refresh
    // (GuiHost::refresh; none in a console program, which attaches no GUI object). Any thread.
    void updateParset() override;
    // Whether the next GUI step is to run updateParset.
    bool parsetUpdatePending() const { return parsetUpdatePending_.load(); }
    // Stores the autosave-pending flag and wakes the autosave thread.
    void signalGui(bool pending) override;
    // Whether changed settings wait for the autosave.
    bool settingsDirty() const { return autoSavePending_.load(std::memory_order_acquire); }

    // --- Presets ---

    // Saves the current settings as a new preset under a unique file name and makes it the
    // most recent and active preset of the parts it holds. index 0 takes group selection list 0.
    // A failed save leaves no file behind and says nothing: it keeps the line that names the
    // preset, its file and the reason for its caller to report (presetSaveFailure).
    bool savePreset(int32_t index) override;
    std::string presetSaveFailure() const override { return presetSaveFailure_; }
    // Queue the modal file actions (refused while one is queued).
    void requestPresetImport() override { modal_->request(ModalActionThread::kImportPreset); }
    void requestPresetExport() override { modal_->request(ModalActionThread::kExportCurrent); }
    void requestPresetFileExport() override { modal_->request(ModalActionThread::kExportPreset); }
    // Forgets every recent-load rank and leaves the presets list selecting nothing.
    void clearRecentPresets() override;
    // The preset the preset dialog shows (null: none).
    void setShownPreset(PresetRecord* record) override { shownPreset_ = record; }
    PresetRecord* shownPreset() const { return shownPreset_; }
    // The window's preset dialog, registered by the dialog itself while it lives (null: none).
    // Set on the GUI thread, which alone may use the dialog; the modal thread's import only asks
    // whether there is one.
    void setPresetDialog(PresetDialog* dialog) override { presetDialog_.store(dialog, std::memory_order_release); }
    PresetDialog* presetDialog() const override { return presetDialog_.load(std::memory_order_acquire); }
    // GUI thread: shows the record in the preset dialog the model keeps, with the preselection
    // mode (the window's frame does so for a preset an import handed on); nothing without one.
    void showInPresetDialog(PresetRecord* record, int16_t mode);
    // The group selection list of a display slot (null: none).
    void setGroupSelection(int32_t slot, const GroupFilter* selection) override;

    // --- Pages and popups ---

    // The page selection (a page brought into view, Page::selectAsPageInView): the page's
    // settings item becomes the current menu choice and the page item in view, whose group the
    // reset, load and save actions offer first (none: -1, or an identifier the tree does not
    // hold). pageInView is the current choice's identifier, which the selection compares to tell
    // a page already current. The model only keeps the choice: storing the page as the displayed
    // one (PARAM_DISPLAY_DI_0, the start page of the next run) is the selection's own step, taken
    // there when its caller asks for it (a page made current once the page registry has a
    // requested page), as a user's choice of that setting.
    void setPageInView(int32_t pageId) override;
    int32_t pageInView() const override { return menuChoice_ != nullptr ? menuChoice_->id() : -1; }
    // The current menu choice: the settings item of the page the selection made current (null:
    // none; every reset). A choice is a page's settings item, so it is kept as one.
    SettingsItem* menuChoice() const { return menuChoice_; }
    // The page item in view: the sub-level page whose settings the reset, load and save actions
    // address (null: none; every reset, for it is an item of the tree that went).
    SettingsItem* pageItemInView() const { return pageItemInView_; }
    // Fills the reset, load and save scope lists with every settings group a page offers
    // (identifier and caption), in table order: the instance start, after the tree is built, and
    // each screen's build before its reset action's widget. Only the first call for a tree fills
    // them.
    void buildSettingsGroupLists() override;
    // Rebuilds the scope options of the reset, load or save chooser for the page in view: it
    // rewrites the head of its list.
    void updateActionScopeOptions(SettingsItem* item) override;
    // Switches a popup on or off by identifier.
    void setPopup(int32_t id, bool on) override;
    // Every notice registers itself as it is built: the small warnings (widget kind 34) on one
    // list, all other notices on the other, each in the order they were built. The screen builds
    // its notice widgets from them; the lists empty when the settings tree goes.
    void registerNotice(SettingsItem* notice, bool smallWarning) override;
    const std::vector<SettingsItem*>& notices() const override { return notices_; }
    const std::vector<SettingsItem*>& smallWarnings() const override { return smallWarnings_; }
    // Makes the popup dialog of each popup item that exists (the About dialog of the About
    // action) on host, which shows them without owning them: the model owns them, by item
    // identifier, in place of those made on an earlier host, which it deletes first (that host
    // still stands: see deletePopups). Without a host nothing is made and standard error says
    // so. GUI thread.
    void createPopups(PageHost* host);
    // The popup dialog kept for an item identifier (null: none).
    PopupDialog* popup(int32_t id) const;
    // The bucket count of the popup map (the reset leaves the count the library gives for 8).
    std::size_t popupBucketCount() const { return popups_.bucket_count(); }
    // Deletes the popup dialogs of the map, which leaves it empty: the instance's close does, and
    // so does the program before the screen whose popup frame shows them goes (they stand on it
    // and use the window's regions and styles). GUI thread.
    void deletePopups();

    // The GUI step of a frame: runs a requested parameter-set update, then the queued model
    // actions, ticks the live items that are shown, and hands the queued items' changes to their
    // widgets; then shows or hides the window's screen part that can be hidden (the navigation
    // column) by the display record's flag, and takes the fill-host switch's change mark and, when
    // it was set and the switch is on, has the window fit itself to its host window.
    void processParameterChanges();
    // Queues a model action for the next frame step, which runs it (argument 0, the window's
    // display slot) under the higher level action mutex. False when the queue's lock stayed busy
    // for 1000 ms (nothing is queued then). The action must live until it ran or the instance
    // closes (the close forgets what is still queued). Any thread.
    bool queueAction(PlainModelAction* action);

    // The GUI object and the window of the GUI program, while the window is open (null: none, as
    // in a console program). GUI thread; the instance's close forgets them. The GUI object is
    // read by the parameter-set update of any thread (its refresh), so it is kept atomically.
    void attachGui(GuiHost* gui, HostWindow* window)
    {
        gui_.store(gui, std::memory_order_release);
        hostWindow_ = window;
    }
    // "Minimize to system tray" as the window takes it on its frame: an open window goes to the
    // tray (minimised when the tray cannot take it); nothing without one. GUI thread.
    void minimizeToTray();
    // While set, the item bindings' refresh leaves the items' change marks alone (the change pass
    // hands them on). Nothing in this program freezes the window; off from the constructor on.
    void setGuiFrozen(bool frozen) { guiFrozen_.store(frozen); }

    // The window's rest (an idle window builds frames a few times a second rather than at the
    // frame rate): restGui() starts it unless a change for the widgets is already waiting, and
    // from then on the first change that any thread queues for the widgets, or a parameter-set
    // update it asks for, calls the wake once, so the change is shown within a frame all the
    // same. endGuiRest() ends it. The GUI program sets the wake (a redraw request to its window)
    // before the first frame; without one the window never rests.
    void setGuiWake(std::function<void()> wake) { guiWake_ = std::move(wake); }
    bool restGui();
    void endGuiRest() { guiResting_.store(false); }

    // --- ItemHost ---

    bool lockUpdateMutex(std::chrono::milliseconds timeout) override;
    void unlockUpdateMutex() override;
    std::vector<SettingsItem*>& pendingUpdates() override { return pending_; }
    int32_t boundItemCount() const override { return bound_.load(); }
    void addBoundItem() override { bound_.fetch_add(1); }
    bool changePassStarted() const override { return changePassStarted_.load(); }
    bool guiFrozen() const override { return guiFrozen_.load(); }
    void setChangePassStarted() { changePassStarted_.store(true); }
    bool lockTickMutex(std::chrono::milliseconds timeout) override;
    void unlockTickMutex() override;
    std::vector<SettingsItem*>& tickItems() override { return ticks_; }
    // The higher level action mutex, which serialises the model actions (1000 ms waits): the
    // processing object's (InstanceProcessor::actionMutex), not a member of the model, for the
    // processing object is the type that holds it. A model without a processing object runs
    // its actions without it.
    bool lockActionMutex(std::chrono::milliseconds timeout) override;
    void unlockActionMutex() override;
    void setParsetUpdatePending() override
    {
        parsetUpdatePending_.store(true);
        noteWaitingChange();
    }
    // Set by a user's restore of an item's stored value; nothing clears it, a reset included.
    void setValuesRestored() override { valuesRestored_.store(true); }
    bool valuesRestored() const { return valuesRestored_.load(); }
    void setSettingsDirty() override;
    void signalAutosave() override;
    bool isRunning() const override { return running_.load(); }
    bool isStarted() const override { return started_.load(); }
    bool bypassProcessing() const override;
    bool showDeprecatedSettings() const override;
    float screenUpdateRate() const override;
    // The display record's flag for the sliders' step buttons (off unless the record says so).
    bool sliderPartsShown() const override;
    bool detailedDisplays() const override;
    // The processing rate of the processor's last block set-up, else (none yet) 48 kHz.
    float sampleRate() const override;
    // The parametric equaliser curves are computed with the model's curve size.
    int32_t analysisSize() const override { return eqCurveSize_; }
    int64_t nowSeconds() const override;
    SettingsItem* itemById(int32_t id) override { return tree_ ? tree_->itemById(id) : nullptr; }
    void markSlotsChanged(int32_t slot) override;
    std::string helpText(int32_t id) const override;
    bool hasHelpText(int32_t id) const override;
    void applyGroupValues(int32_t group, int32_t kind, bool readoutsFirst, bool refreshAfter, int32_t slot) override;
    void postLastMessage(const std::string& text, int32_t kind) override;
    void postPressAnswer(const std::string& text) override;

    // --- SettingsTreeHost ---

    PresetCatalog* presetCatalog() override { return catalog_.get(); }
    // The content states of a read preset over the model's sub-level tree.
    void computePresetContent(PresetRecord& record, const IniSectionMap& map) override
    {
        record.computeContentStates(subLevelRoots_, map);
    }
    void buildSubLevelTree(std::vector<std::unique_ptr<SubLevelNode>>& roots, SettingsGroupTree& widget) override;
    bool isLevelSelected(int32_t levelId, int32_t slot, bool ownGroup) override;
    bool levelHasOwnGroup(int32_t levelId) override { return findSubLevelNode(levelId); }
    int32_t deviceHostApiType(int32_t deviceValue) override;
    bool normalOutputOverride() override;
    bool input2Override() override;
    int32_t languageIndex() override;
    void setLanguageIndex(int32_t index) override;
    ThemeValues* colourThemeRecord() override { return &colourTheme_; }
    SizeValues* sizeRecord() override { return &sizes_; }
    void syncSetupB() override;
    void takeDisplayRecord() override;
    // Whether the user is told about newer versions: 1 from the constructor, the start value of
    // the "Display update notification" switch, which the page-state pass writes back. No part of
    // this edition looks for newer versions, so nothing else reads it and the notice it would
    // allow is never raised; the switch stays so that the setting, and the notice's close icon
    // that switches it off, work as the window offers them.
    bool showNewVersion() override { return showNewVersion_.load(); }
    void setShowNewVersion(bool on) override { showNewVersion_.store(on); }
    // The start's stop question (InstanceSetup::stopRequested); false without one.
    bool stopRequested() override { return setup_.stopRequested && setup_.stopRequested(); }
    void clearGroupSelection(int32_t slot) override;
    bool keepDeprecatedSettings() override;
    void updateCaptureLength() override;
    // The processing object's hook for the tree's pending flag (nothing without one).
    void onTreeFlag(int32_t value) override;
    // The processing object's schedule table (nothing without one).
    void rebuildSchedule() override;
    void commitSettings() override;
    void applyCpuPreset() override;
    // The folder of the language files: the processing object's user paths resolved it for the
    // instance; a model without one takes the start's (InstanceSetup::programFolder).
    std::string programFolder() override;
    const BuiltInTextTable* builtInLanguages() override { return &setup_.builtInLanguages; }
    void reportStageFault(const char* stage, const char* what) override;
    int64_t monotonicNanoseconds() override;

    // --- PresetCatalogHost ---

    bool catalogStarted() const override { return started_.load(); }
    std::string presetItemText(int32_t itemId) override;
    void applyPresetItemText(int32_t itemId, const std::string& text) override;
    void markPresetListDirty() override;
    void markPresetListChanged() override;
    // No display slot keeps a selected preset, and the presets list is marked.
    void deselectPresetList() override;

    // --- ModalActionHost ---

    bool importPresetFile(const std::string& path) override;
    bool exportCurrentSettings(const std::string& path, std::string& reason) override;
    bool exportShownPreset(const std::string& path, std::string& reason) override;
    void clearGroupSelection0() override { clearGroupSelection(0); }
    void postWarning(const std::string& text) override;
    // The processing object's placement of the GUI threads (none without one).
    bool guiThreadPlacement(CpuPlacement& placement) override;

    // --- PresetListHost ---

    bool presetFileLoadable(bool builtIn, const std::string& fileName) override;
    void resetGroupForLoad(int32_t group, int32_t slot) override;
    bool loadPreset(bool builtIn, const std::string& fileName, int32_t group, int32_t slot) override;
    bool deletePresetFile(const PresetRecord& record) override;
    // The selection's group (see PresetListHost), reset to its preset values and loaded from the
    // record's file; the slot's group selection is forgotten afterwards. A failure is told once,
    // with the refusal's reason when the file holds no settings.
    bool loadPresetFile(const PresetRecord& record, int32_t selection, int32_t slot) override;
    bool storePresetInfo(int32_t slot) override;
    void setSelectedPreset(int32_t slot, PresetRecord* record) override;
    // The preset a display slot selected last (null: none).
    PresetRecord* selectedPreset(int32_t slot) const;

    // --- SchedulerHost ---

    // The processing object's polled file (InstanceProcessor::setPolling); off without one.
    bool pollEnabled() override;
    std::string pollFilePath() override;
    bool pollIncludesConfiguration() override;
    // The processing object's schedule table; null without one.
    Scheduler* schedule() override;
    bool loadSettingsFile(const std::string& path, int32_t group) override;
    bool loadScheduledFile(const std::string& path, int32_t group, std::string& failure) override;
    // Into the processing object's record of the last scheduled file (nothing without one).
    void noteScheduledLoad(int32_t row, bool loaded) override;

private:
    // The change pass of the frame step: the queued items' changes to their widgets.
    void pushChangedItems();
    // The model's own sub-level tree (subLevelTree) from the settings tree's sub-level items,
    // marked by the stored settings: the same nodes as buildSubLevelTree gives a check list,
    // without rows, since every list takes the stored settings.
    void buildSubLevelTree();
    // Switches a warning item on or off (one the pages do not build is left alone).
    void switchWarning(int32_t id, bool on);
    // Switches a message item on or off; one the tree does not hold is named on standard error.
    void switchMessage(int32_t id, bool on);
    // Tells the operator a message that must not wait for the message channel, whose one slot a
    // later message may take first (a failed save, a report of the stop): once, on standard error,
    // the TCP console, the window's message line and the exceptions log (OperatorLines). A model
    // with a postWarning hook hands it there instead.
    // report: a line that belongs with the program's reports (OperatorLines::tellReport).
    void tellOperator(const std::string& text, bool report = false);
    // After a start whose settings file (or its backup, the file missing) was there but could not
    // be used, nor a backup, or was cut short before the sender's section: switches the RDS sender
    // off and tells the operator told, the one line that says why.
    void keepSenderOff(const std::string& told);
    // Keeps the line that tells why a preset save failed, with the file's name and the reason.
    void notePresetSaveFailure(const PresetRecord& record, const std::string& reason);

    // Loads the settings file when another program changed it since this one last read or wrote
    // it; beforeSave sets a damaged change aside rather than waiting for it to settle. False when
    // the file must not be saved over (under settingsFileMutex_).
    bool takeOutsideChange(bool beforeSave);
    // A change waits for the widgets: a resting window is woken (once).
    void noteWaitingChange();

    ModelHooks hooks_;
    FileChooser* chooser_;
    std::unique_ptr<FileChooser> noChooser_;
    InstanceSetup setup_;
    // The change-queue mutex. It and the action queue's mutex below are members, there from the
    // object's start: a mutex of its own object needs no creation step, and the reset, which
    // takes no lock, never touches them.
    CSimpleMutex updateMutex_;
    CSimpleMutex tickMutex_;
    // The run state that every reset puts back, in the order it lies in the object (the reset
    // walks it in its own steps). The first flag and the two state words are only ever cleared
    // by it (nothing else in the program uses them).
    uint8_t stateFlag_ = 0;
    std::atomic<bool> parsetUpdatePending_{false};
    int32_t eqCurveSize_ = 4096;
    std::array<float, SlotFlags::kCount> viewValues_{};
    std::array<int32_t, 2> stateWords_{};
    std::unique_ptr<PresetCatalog> catalog_;
    // The GUI's colour theme and size records: the skin and size items of every tree start from
    // them and the colour items keep their entries, so they lie before the tree and outlive it.
    ThemeValues colourTheme_;
    SizeValues sizes_;
    // Why the last preset save failed, as its caller reports it; empty after a save that did not.
    std::string presetSaveFailure_;
    // The roots of the sub-level tree, each owning the nodes below it.
    std::vector<std::unique_ptr<SubLevelNode>> subLevelRoots_;
    std::unique_ptr<InstanceProcessor> processor_;
    std::unique_ptr<SettingsTree> tree_;
    // Not owned: the GUI program's (attachGui).
    std::atomic<GuiHost*> gui_{nullptr};
    HostWindow* hostWindow_ = nullptr;
    std::atomic<bool> running_{false};
    std::array<int32_t, 3> identifierFields_{};
    // The current menu choice (setPageInView); an item of the tree, so the reset forgets it.
    SettingsItem* menuChoice_ = nullptr;
    std::atomic<bool> changePassStarted_{false};
    std::atomic<int32_t> bound_{0};
    std::vector<SettingsItem*> pending_;
    // Model actions for the next frame step, under their own lock; the step takes them into
    // runningActions_ (both keep their storage).
    CSimpleMutex actionQueueMutex_;
    std::vector<PlainModelAction*> actionQueue_;
    std::vector<PlainModelAction*> runningActions_;
    std::vector<SettingsItem*> ticks_;
    std::vector<SettingsItem*> notices_;
    std::vector<SettingsItem*> smallWarnings_;
    // The popup dialogs by item identifier, which the model made and owns (createPopups); their
    // host shows them without owning them. Looked up by identifier only, never walked in order;
    // every reset takes it back to eight buckets.
    std::unordered_map<int32_t, std::unique_ptr<PopupDialog>> popups_;
    // The settings-changed flag and the auto-reset event the autosave thread waits on. Any
    // thread writes them through signalGui without a lock: the flag is stored before the event
    // is set, and only the autosave thread reads it, after its wait (an atomic, so that the
    // thread's read is not a data race). The event is made in the constructor after the first
    // reset; no reset touches either.
    std::atomic<bool> autoSavePending_{false};
    std::unique_ptr<Event> autoSaveEvent_;
    // What else an instance's start and stop leave behind.
    std::atomic<bool> started_{false};
    int32_t startValue_ = 0;
    std::string dataPath_;
    // A change waits for the next frame's change pass; the window rests and wants a wake.
    std::atomic<bool> changesWaiting_{false};
    std::atomic<bool> guiResting_{false};
    std::function<void()> guiWake_;
    std::atomic<bool> closing_{false};
    std::atomic<bool> settingsSaveEnabled_{false};
    // Set when the settings file under the name may still hold the user's settings unread.
    std::atomic<bool> saveBlocked_{false};
    // The GUI override file was refused once in this run (the settings loads' thread only).
    bool overrideRefusalTold_ = false;
    // The start's reading of the presets was cut short by a stop: the preset list is not whole,
    // and a save would lose the recent-load ranks and active presets of those not read.
    std::atomic<bool> startCutShort_{false};
    // The settings file as this program last read or wrote it, an outside change that waits for
    // a second look, and what the saves reported (all under settingsFileMutex_).
    std::mutex settingsFileMutex_;
    FileStamp settingsStamp_;
    FileStamp settlingStamp_;
    int64_t lastFileCheckSecond_ = -1;
    std::string reportedSaveFailure_;
    bool linkReported_ = false;
    bool lastSaveFailed_ = false;
    // The start read the backup (the file missing or set aside): the first save that goes
    // through removes it. Guarded by settingsFileMutex_.
    bool backupInUse_ = false;
    std::unique_ptr<ModelAutoSave> autosave_;
    std::unique_ptr<ModalActionThread> modal_;
    std::atomic<PresetDialog*> presetDialog_{nullptr};
    PresetRecord* shownPreset_ = nullptr;
    std::array<const GroupFilter*, SlotFlags::kCount> groupSelections_{};
    std::array<PresetRecord*, SlotFlags::kCount> selectedPresets_{};
    std::array<int32_t, 3> actionScopeGroup_{{-1, -1, -1}};
    // The page item in view (setPageInView), set with the current menu choice; an item of the
    // tree, so the reset forgets it too.
    SettingsItem* pageItemInView_ = nullptr;
    // Not owned: the process runner (setProcessRunner); the reset leaves it alone.
    InstanceRunner* runner_ = nullptr;
    std::atomic<bool> guiFrozen_{false};
    std::atomic<bool> valuesRestored_{false};
    // The scope lists of this tree are filled; a later fill would undo the heads the page in view
    // wrote while the choosers still count them as current.
    bool settingsGroupListsBuilt_ = false;
    // The display record's don't-show answers of the three FM warnings.
    static constexpr int kFmQualityAnswer = 14;
    static constexpr int kBs412Answer = 15;
    static constexpr int kPolarStereoAnswer = 20;
    // What the warning checks saw last (-1: nothing yet).
    struct WarningMemory {
        bool fm[3] = {};
        bool stereoRds = false;
        bool breakAway = false;
        int32_t smoothSlope = 0;
        int dehummerMatch = -1;
        int dehummerLearning = 0;
        bool lowInput = false;
        bool highCpu = false;
        bool normalBuffer = false;
    } warnings_;
    uint8_t warningFlag_ = 0;
    std::atomic<int32_t> languageIndex_{0};
    // The update notification byte (showNewVersion); the reset leaves it alone.
    std::atomic<bool> showNewVersion_{true};
};

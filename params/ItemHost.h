#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Int64Item;
class NumericItem;
class SettingsGroupTree;
class SettingsItem;
class SubLevelNode;
class TextValueItem;

// What settings items need of the instance's model and settings tree. The model implements
// it; items hold a pointer to their host, given at construction, and reach the model, the
// tree and the processing instance only through it. Tests use a small fake.
class ItemHost {
public:
    virtual ~ItemHost() = default;

    // --- Pending-update queue (the GUI-side change pass drains it once per frame) ---

    // Waits up to timeout for the model's update mutex; false only when the wait timed out.
    virtual bool lockUpdateMutex(std::chrono::milliseconds timeout) = 0;
    // Releases the update mutex taken by lockUpdateMutex.
    virtual void unlockUpdateMutex() = 0;
    // The list of items waiting for the change pass; touched only under the update mutex.
    virtual std::vector<SettingsItem*>& pendingUpdates() = 0;
    // Number of items that ever had a widget binding (the list never holds more).
    virtual int32_t boundItemCount() const = 0;
    // Counts one more item with a widget binding.
    virtual void addBoundItem() = 0;
    // True once the first change pass ran (bindings built before it consume their marks).
    virtual bool changePassStarted() const = 0;
    // While true, the bindings' refresh leaves the change marks alone.
    virtual bool guiFrozen() const { return false; }

    // --- Per-frame ticks of live items ---

    // Waits up to timeout for the tick-list mutex; false only on a time-out.
    virtual bool lockTickMutex(std::chrono::milliseconds timeout) = 0;
    // Releases the tick-list mutex.
    virtual void unlockTickMutex() = 0;
    // Items ticked by the change pass while one of their widgets is shown.
    virtual std::vector<SettingsItem*>& tickItems() = 0;

    // --- Model actions ---

    // Waits up to timeout for the processing instance's "higher level action mutex"; false
    // only on a time-out.
    virtual bool lockActionMutex(std::chrono::milliseconds timeout) = 0;
    // Releases the higher level action mutex.
    virtual void unlockActionMutex() = 0;
    // Applies the settings changes to the model's parameter set.
    virtual void updateParset() = 0;
    // Asks the next GUI-side step to run updateParset.
    virtual void setParsetUpdatePending() = 0;
    // Notes that the user restored a stored value of an item (never cleared by the items).
    virtual void setValuesRestored() = 0;
    // Marks the settings changed for the autosave thread.
    virtual void setSettingsDirty() = 0;
    // Wakes the autosave thread (restarts its wait).
    virtual void signalAutosave() = 0;
    // Asks the process to quit (nothing when the model has no runner).
    virtual void requestQuit() {}
    // "No" on the Extreme Tweaker question: the operating mode goes back to the expert mode (3)
    // through its value setter, and the settings wait for the autosave. Nothing without a model.
    virtual void revertToExpertMode() {}
    // "Turn off Continuous Learning": the Dehummer's continuous learning, then the Dehummer, go off
    // through their value setters, its reset action runs under the action mutex, and the
    // parameter set follows. Nothing without a model.
    virtual void turnOffContinuousLearning() {}

    // --- Model state ---

    // True while the instance runs; layout changes go to the tree only then.
    virtual bool isRunning() const = 0;
    // True once the instance has started (after the first preset rescan).
    virtual bool isStarted() const = 0;
    // Whether the instance runs as an application of its own, with its own window and process:
    // always, so the settings that only such a process has (the tray, the close questions'
    // answers, auto-start, the crash restart) are built, shown and honoured. The model keeps
    // this answer; a test host may answer false to see who asks.
    virtual bool alwaysTrueFeatureGate() const { return true; }
    // The processing instance's bypass flag.
    virtual bool bypassProcessing() const = 0;
    // The processing instance's copy of "Show deprecated settings".
    virtual bool showDeprecatedSettings() const = 0;
    // The current time in whole seconds since 1970.
    virtual int64_t nowSeconds() const = 0;
    // Whether sliders show their step-down and step-up buttons (a display setting of the
    // instance that no page offers: off).
    virtual bool sliderPartsShown() const { return false; }
    // Whether the waveform scopes keep an eighth of their height free above and below the trace
    // instead of a twenty-fifth (the display setting "Draw scopes at half height"; off without a
    // processing side).
    virtual bool detailedDisplays() const { return false; }
    // The screen update rate in frames per second (the display settings' rate; 60 without a
    // processing side). The meters count their hold times down by it.
    virtual float screenUpdateRate() const { return 60.0f; }
    // The value the live items are brought up to date with, with display slot 0: the local
    // screen's display delay in seconds, as the redraw preparation kept it for view 0 (0 without
    // a model). The change pass ticks its live items with it and the spectrum display passes it
    // to its item in every render.
    virtual float refreshValue() const { return 0.0f; }
    // The display delay of a display slot (view) in seconds: how far back the views of that slot
    // look, as the redraw preparation kept it for the view (0 outside 0..30 and without a model).
    // The scope items end their windows this far back.
    virtual float viewValue(int view) const { (void)view; return 0.0f; }
    // The processing sample rate in Hz; 48 kHz while the processing side has set none (its
    // stored rate is negative until its first block set-up), since the curve displays halve the
    // rate for their frequency axis and a rate that is not positive would leave them none.
    static constexpr float kDefaultSampleRate = 48000.0f;
    virtual float sampleRate() const { return kDefaultSampleRate; }
    // The transform size the curve displays compute their responses for.
    static constexpr int32_t kDefaultAnalysisSize = 4096;
    virtual int32_t analysisSize() const { return kDefaultAnalysisSize; }

    // --- Settings tree ---

    // The item with that identifier, or null (always null above 14638).
    virtual SettingsItem* itemById(int32_t id) = 0;
    // Appends to roots the group nodes of the settings tree's sub-level items, in order, for a
    // settings-group check list: one node per sub-level under the closest one before it with a
    // smaller level, marked when a setting below it is one the list takes, and a group node
    // (identifier + 14639) for a settings group that is marked and has sub-groups. Every node
    // gets its check row in widget, under its parent's row, with its identifier as the row's
    // value. The list owns the nodes. Base: none (a model without a settings tree).
    virtual void buildSubLevelTree(std::vector<std::unique_ptr<SubLevelNode>>& roots, SettingsGroupTree& widget)
    {
        (void)roots;
        (void)widget;
    }
    // The item with that identifier as an integer item (the whole item, of the Int64Item
    // family) or as a float item (NumericItem and its kinds); null when there is none or it is
    // of the other layout, so a float item asked for as an integer is not found.
    Int64Item* intItemById(int32_t id);
    NumericItem* floatItemById(int32_t id);
    // The item with that identifier as a list item, the text-valued kind whose value widgets
    // read as text (the active-preset names the preset browser binds its tabs and rows to); null
    // when there is none or it holds no text.
    TextValueItem* listItemById(int32_t id);
    // A value the window sets itself (its placement, its mode flags, the fullscreen key, its
    // client size), taken as a change of the user's: only when the item accepts the value (its
    // range, or an end it pins) and takes it as new; then the item's popup opens and the model
    // hears that its parameter set is due and that the settings wait for the autosave. False
    // when there is no such item, it refuses the value or already holds it. GUI thread.
    bool setItemFromWindow(int32_t id, int64_t value);
    // Marks display slots of the tree for a new layout (-1: every display).
    virtual void markSlotsChanged(int32_t slot) = 0;
    // The help text of an identifier; empty when it has none.
    virtual std::string helpText(int32_t id) const { (void)id; return {}; }
    // Whether a control of the identifier offers "What is this?": it lies in 1 .. 14638 and its
    // help text is not empty. None without a help-text table.
    virtual bool hasHelpText(int32_t id) const { (void)id; return false; }
    // Makes the items of a settings group take their stored value of a kind, for a display slot.
    virtual void applyGroupValues(int32_t group, int32_t kind, bool flagA, bool flagB, int32_t slot)
    {
        (void)group; (void)kind; (void)flagA; (void)flagB; (void)slot;
    }
    // The page in view (its settings item's identifier; -1 for none), whose group the reset,
    // load and save selectors offer first.
    virtual void setPageInView(int32_t pageId) { (void)pageId; }
    virtual int32_t pageInView() const { return -1; }
    // Rebuilds the scope options of a reset, load or save selector for the page in view.
    virtual void updateActionScopeOptions(SettingsItem* item) { (void)item; }
    // Registers a notice item (small warnings apart from the others).
    virtual void registerNotice(SettingsItem* notice, bool smallWarning) { (void)notice; (void)smallWarning; }
    // The notice items as they registered, each list in the order they were built: the small
    // warnings, and every other notice (warnings, questions). The screen builds its notice
    // widgets from them. None without a settings tree.
    virtual const std::vector<SettingsItem*>& smallWarnings() const;
    virtual const std::vector<SettingsItem*>& notices() const;
    // Fills the option lists of the reset, load and save scope selectors with every settings
    // group; the screen asks for it before it makes the reset action's widget. Only the first
    // call for a settings tree fills them. Nothing without a settings tree.
    virtual void buildSettingsGroupLists() {}
    // Puts a text into the message channel's last-message buffer with a message kind, uncounted.
    virtual void postLastMessage(const std::string& text, int32_t kind) { (void)text; (void)kind; }
    // What a press of the user's came to (an export written, or where it could not go): shown
    // in the window at once, in place of the answer to an earlier press, and told like any
    // message. Without a window it is a message like any other.
    virtual void postPressAnswer(const std::string& text) { postLastMessage(text, 2); }
};

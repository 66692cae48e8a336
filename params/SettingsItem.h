#pragma once

#include "params/ItemData.h"
#include "params/ItemLabels.h"
#include "params/SlotFlags.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class ItemBinding;
class ItemHost;
class StateWords;
struct LabelPair;
struct ViewContext;

// The settings tree's translation table: key text to translated text, exact and case-sensitive.
using LanguageTable = std::unordered_map<std::string, std::string>;

// One item of the settings tree: a setting, an action, a page marker or a read-out. The base
// keeps the identity, the labels (source and display), the presentation state per display slot,
// the change marks that tell the displays what changed, and the links to the widget bindings.
// Value kinds derive from it (ValueItem<T>); the other kinds override the operations they need.
//
// Display slots: 31 consumers numbered 0 .. 30. Slot 0 is the local screen; a display that
// exports item state takes its own slot's marks; value mark 30 is also the settings logic's
// mark ("changed since the last refresh pass") and the force mark.
class SettingsItem {
public:
    // Number of display slots.
    static constexpr int kSlotCount = SlotFlags::kCount;
    // Number of label entries and the room of one.
    static constexpr int kMaxLabels = ItemLabels::kMaxLabels;
    static constexpr int kLabelSize = ItemLabels::kLabelSize;
    // Timed waits for the model's mutexes.
    static constexpr int kMutexWaitMs = 1000;
    // The help-box popup, never held back by the flood guard.
    static constexpr int32_t kHelpBoxId = 14461;

    // Builds the base: stores host, identifier, kind and text area; shown, translatable,
    // visible and enabled set; every slotShown and slotEnabled entry set; the labels copied
    // (at most 100 characters each) as source and as display labels; display width 100, height 50,
    // layout value and fourth layout number 0; nothing queued or bound.
    SettingsItem(ItemHost* model, ItemData* itemData, int32_t id, int32_t widgetKind, const ItemLabels& labels);
    // Releases the observer lists without destroying the bindings (they own themselves).
    // It is also the failure path of every derived constructor: when a step after the base part
    // fails and throws, the language destroys the built base part with this destructor and the
    // exception passes on to the creator. So there is no separate function that undoes a built
    // base; one called by a derived constructor as well would release the base part twice.
    virtual ~SettingsItem();
    SettingsItem(const SettingsItem&) = delete;
    SettingsItem& operator=(const SettingsItem&) = delete;

    // --- Identity ---

    // The owning model (as the item host).
    ItemHost* model() const { return model_; }
    // The identifier; -1 for items without one.
    int32_t id() const { return id_; }
    // The widget kind (TYPE_...).
    int32_t widgetKind() const { return widgetKind_; }
    // The tree's shared text area.
    ItemData* itemData() const { return itemData_; }
    // Text buffer of display slot n.
    char* textSlot(int n) const { return itemData_->slot(n); }
    // Writes typed code points (as a text entry holds its text) into display slot's text buffer
    // as a zero-terminated UTF-8 text and returns the buffer: the text entries turn what was
    // typed into the plain text they hand their item this way (with slot 0). A code point outside
    // Unicode or in the surrogate range is written as U+FFFD, since the text goes into settings
    // and preset files that must stay UTF-8; a text longer than the buffer stops at the last
    // whole character that fits. The text holds until the next text of any item for the slot.
    char* storeUtf8Text(int slot, const std::vector<int32_t>& codePoints);

    // --- Labels ---

    // Number of labels given at construction, and label i of them (empty past the count).
    int32_t sourceLabelCount() const { return sourceLabelCount_; }
    const char* sourceLabel(int i) const;
    // Number of labels shown, and display label i (empty past the entries).
    int32_t displayLabelCount() const { return displayLabelCount_; }
    const char* displayLabel(int i) const;
    // Whether translation and language export take the item (page builders clear it).
    bool translatable() const { return translatable_; }
    void setTranslatable(bool on) { translatable_ = on; }

    // Rebuilds the display labels from the source labels and the table, then labelsChanged().
    // Does nothing while the translatable flag is clear.
    void translateLabels(const LanguageTable& table);
    // Key and text of one language-file line for label variant 0..3; true when the line is to
    // be written (key not empty and not starting with '%' or '-').
    bool labelForExport(int variant, std::string& key, std::string& text) const;

    // The value part of label n as labelText gives it (text after the first '|', empty when
    // none); null when labelText gives none.
    const char* valuePart(int slot, int n);
    // The caption of label n (the '|' of the slot's buffer is overwritten); null as above.
    const char* labelPart(int slot, int n);
    // True when stored display label 0 has no value format ("|" missing or nothing after it).
    bool hasNoValuePart() const;

    // --- Layout fields (read by the screens) ---

    // The control's width (default 100) and height (default 50), the layout value and a fourth
    // layout number (both default 0), and flag bytes 0..1 (default 0). Page builders set them
    // after registration; the screens read them.
    int32_t displayWidth() const { return displayWidth_; }
    void setDisplayWidth(int32_t v) { displayWidth_ = v; }
    int32_t displayHeight() const { return displayHeight_; }
    void setDisplayHeight(int32_t v) { displayHeight_ = v; }
    int32_t layoutValue() const { return layoutValue_; }
    void setLayoutValue(int32_t v) { layoutValue_ = v; }
    int32_t fourthLayoutNumber() const { return fourthLayoutNumber_; }
    void setFourthLayoutNumber(int32_t v) { fourthLayoutNumber_ = v; }
    uint8_t layoutFlag(int i) const { return layoutFlags_[i & 1]; }
    // The text flag and the bypass-sensitive flag (see the fields); the scope item sets them.
    bool copyTextFlag() const { return copyTextFlag_; }
    bool bypassSensitive() const { return bypassSensitive_; }
    // The "any" visibility flag and a view's export mark (see the fields).
    bool anyVisibilityChanged() const { return anyVisibilityChanged_; }
    uint8_t exportMark(int view) const { return exportMarks_.get(view); }
    void setLayoutFlag(int i, uint8_t v) { layoutFlags_[i & 1] = v; }
    // The item's nesting level (0 at the top, the start value); a warning sets its own to 0. A
    // heading and a sub-level item keep their levels in fields of their own (RuleItem::level,
    // SubLevelItem::level) and leave this one at 0.
    int32_t level() const { return level_; }

    // --- Presentation state and its derived states ---

    // The item takes a place on its page.
    bool shown() const { return shown_; }
    // Requested enabled state.
    bool enabled() const { return enabled_; }
    // The item's widgets are to be visible.
    bool visible() const { return visible_; }
    // Per slot: the item belongs to that slot's item list / its category belongs to the slot.
    const SlotFlags& slotShown() const { return slotShown_; }
    const SlotFlags& slotEnabled() const { return slotEnabled_; }
    // Copy of the instance's bypass flag taken at the last setEnabled.
    bool bypassActive() const { return bypassActive_; }
    // The item counts as disabled while processing is bypassed.
    bool disabledByBypass() const { return disabledByBypass_; }
    bool hideAtDefault() const { return hideAtDefault_; }
    bool keepShown() const { return keepShown_; }
    // The shown-when-restricted flag: the item is shown in slot 0 only while it is set, on top
    // of its availability; true from construction.
    bool availableWhenChanged() const { return availableWhenChanged_; }
    // A change that moves the local screen's shown state marks slot 0's visibility changed.
    void setAvailableWhenChanged(bool on);
    bool visibleFollowsEnabled() const { return visibleFollowsEnabled_; }
    bool shownFollowsEnabled() const { return shownFollowsEnabled_; }
    // Page-builder configuration: setEnabled also sets visible / shown.
    void setVisibleFollowsEnabled(bool on) { visibleFollowsEnabled_ = on; }
    void setShownFollowsEnabled(bool on) { shownFollowsEnabled_ = on; }
    // Cleared by a "hide" line of the GUI override file.
    bool overrideVisible() const { return overrideVisible_; }
    // Cleared by a "block" line of the GUI override file: value setters refuse every value.
    bool overrideEditable() const { return overrideEditable_; }
    // GUI override: a change marks every visibility mark and queues the item.
    void setOverrideVisible(bool on);
    // GUI override: a change marks the input state changed for every display slot
    // (markControlChanged with -1, which queues the item), so that the bound controls take their
    // enabled state again, and marks the item dirty for every display slot (markDirty with -1), so
    // that every slot takes the value again under the new lock; an item without a value is left
    // without value marks.
    void setOverrideEditable(bool on);
    // Shown in one display slot only (-1: none).
    bool ownSlotOnly() const { return ownSlotOnly_; }
    int32_t ownSlot() const { return ownSlot_; }
    void setOwnSlot(bool only, int32_t slot) { ownSlotOnly_ = only; ownSlot_ = slot; }

    // hideAtDefault and not keepShown and (not enabled or at default).
    bool withdrawn() const;
    // The item takes its place on a page: shown, in display slot `slot` when that is 0 or more
    // (the slot's category flag, slotEnabled), and not withdrawn while it hides at its default.
    // A slot of -1 asks without regard to a display slot.
    bool isShownInSlot(int slot) const;
    // visible and not withdrawn and overrideVisible.
    bool effectiveVisible() const;
    // enabled and not (disabledByBypass and bypassActive).
    bool effectiveEnabled() const;
    // The local screen shows the item's widgets: visible, not hidden by the GUI override file,
    // slotEnabled of slot 0, and, for an item that hides at its default, kept shown or
    // (available when changed, enabled and off its default). With availableWhenChanged set this
    // is effective visible in slot 0.
    bool isShownInSlot0() const;

    // Stores shown (nothing while shownFollowsEnabled); a change tells the tree when running.
    SettingsItem* setShown(bool on);
    // Stores visible; a change sets every visibility mark and queues the item.
    void setVisible(bool on);
    // setVisible, then the item itself.
    SettingsItem* withVisible(bool on);
    // setShown, then withVisible, both with the same flag: the item's page membership and its
    // widgets' visibility switched together.
    void setShownAndVisible(bool on);
    // Sets the requested enabled state, copying the instance's bypass flag.
    SettingsItem* setEnabled(bool on);
    // Sets disabledByBypass, then setEnabled with the current enabled state.
    SettingsItem* refreshEnabled();
    // Stores the two availability flags and acts on changed effective states.
    SettingsItem* setAvailability(bool hideAtDefault, bool keepShown);
    // Acts on changes of effective shown (tree, when running) and effective visible (marks,
    // queue) against the values the caller noted before its change.
    void updateEffectiveState(bool wasShown, bool wasVisible);

    // --- Change marks and the update queue ---

    // Kind of the last change (markDirty stores 5).
    int32_t lastChangeKind() const { return lastChangeKind_.load(std::memory_order_relaxed); }
    void setLastChangeKind(int32_t kind) { lastChangeKind_.store(kind, std::memory_order_relaxed); }
    // Value, enabled-state and visibility marks per display slot.
    SlotFlags& valueMarks() { return valueMarks_; }
    SlotFlags& enabledMarks() { return enabledMarks_; }
    SlotFlags& visibilityMarks() { return visibilityMarks_; }
    // On the model's pending-update list.
    bool queued() const { return queued_.load(std::memory_order_acquire); }
    // A widget binding was attached (stays set).
    bool bound() const { return bound_.load(std::memory_order_acquire); }

    // Marks a value change for a display slot (-1: all) by the slot rule, ORs force into mark 30,
    // queues the item for its widgets (queueUpdate) and sets lastChangeKind to 5; returns the
    // item. Every item marks so, whatever its kind: the base item's marking follows the display
    // slots' marking rule as each kind's does (a base that marked nothing would leave a plain
    // item's widgets, a button's or a notice's, without the change), so one operation serves
    // them all and none needs its own. An item without a widget is not queued (queueUpdate), and
    // its marks stay for the other consumers.
    SettingsItem* markDirty(int slot, bool force);
    // Reads and clears the value mark of a slot.
    uint8_t takeSlotFlag(int slot) { return valueMarks_.take(slot); }
    // Puts the item once on the model's pending-update list (only when bound). A time-out of
    // the 1000 ms wait for the update mutex leaves it off the list and not marked queued; its
    // marks stay for its next change.
    void queueUpdate();
    // The change pass: clears queued and hands slot 0's marks to the bound widgets.
    void pushChangesToWidgets();
    // Counts every change of any item that the refresh passes can read (a value or its marks,
    // the visible, enabled and shown states), process-wide: a pass may leave a page out while
    // the count and its other inputs stand where they stood at the page's last run.
    static uint64_t changeGeneration() { return s_changeGeneration.load(std::memory_order_acquire); }

    // --- Widget bindings ---

    // Bindings whose item is this one, and bindings that follow this item's enabled state.
    const std::vector<ItemBinding*>& valueObservers() const { return valueObservers_; }
    const std::vector<ItemBinding*>& stateObservers() const { return stateObservers_; }
    // Registration by ItemBinding: the first attach sets bound and counts the item.
    void addValueObserver(ItemBinding* b);
    void addStateObserver(ItemBinding* b);
    // A binding leaves the item's lists (widgets destroyed before the item).
    void removeObserver(ItemBinding* b);
    // Number of bindings whose widget is shown; ticks run only while it is above 0.
    int32_t shownWidgetCount() const { return shownWidgetCount_.load(std::memory_order_relaxed); }
    void addShownWidget(int delta) { shownWidgetCount_.fetch_add(delta, std::memory_order_relaxed); }

    // --- Options of enumerated items (answers of the base: no options) ---

    // True when the index does not address an option; a TYPE_ENUM item whose unknown option
    // is not active reports an index at or above a positive count on standard error. A negative
    // index counts as invalid too (silently): its callers would otherwise read before the option
    // table.
    bool isEnumIndexInvalid(int32_t index) const;
    // Index of the first option with that value; -9999 or a missing value gives the count.
    int32_t optionIndexOf(int32_t value) const;
    // Number of options, value of option i and whether the unknown option is active: the
    // virtual answers stand behind the item's other operations (below).

    // --- The value that waits on an item ---

    // A pending number that is absent.
    static constexpr int64_t kNoPendingNumber = -9999;
    // Longest pending text, in characters.
    static constexpr int kPendingTextChars = 128;
    // Applies the value that waits on the item again, after its choices changed: when the item
    // keeps its value as text (keepsValueAsText, or a pendingText that is not empty) through
    // its text setter for all display slots; otherwise, unless the pending number is absent,
    // through the commit rule. Then the force mark is cleared: choosing again is no change by
    // the user. Never fails.
    void applyPendingValue();
    // Its answers (keepsValueAsText, pendingText, pendingNumber) stand behind the item's other
    // operations (below).

    // --- Popups ---

    // Opens (on) or closes the popup named by target by the popup rule: the 48 kHz Livewire
    // warning opens only in its situation; a target without an item is reported as
    // "Popup <name> does not exist". True when an item was triggered.
    static bool showPopup(ItemHost& host, int32_t target, bool on);
    // The after-change steps of a value change: the popup of target (none for -1), then the
    // model's parameter-set update and settings-dirty bytes and its autosave event.
    void afterChangePopup(int32_t target);

    // --- Virtual operations ---

    // The first operations stand in the order of the item table, which the value items extend:
    // (1) the destructor (declared above, the first virtual), (2) applySlotFlags ... (47)
    // isAtDefault. Where the table names an operation otherwise, its name there is given in
    // brackets. The display text of the current value (38, valueText) is the text interface's
    // (ItemTextInterface::valueText). This program's
    // further operations follow after the table's; a value item's nine value operations
    // (ValueItem) come after these further ones, as a derived class's operations do.

    // (2) Recomputes slotEnabled and slotShown from the display masks (arrays of 31).
    virtual void applySlotFlags(int32_t requiredLevel, int32_t level, int32_t mask, const int32_t* viewMasks,
                                const int32_t* activeMasks);
    // (3) A disabled item at its preset value falls back to its factory default (value items).
    virtual bool resetIfDisabled() { return false; }
    // (4) Label n of the display labels in slot's text buffer; null when n is not below the count.
    virtual char* labelText(int slot, int n);
    // (5) A command of a display; the outcome context receives the result. Base: nothing, 0.
    virtual int32_t handleCommand(ViewContext& requester, const int32_t* words, int32_t count, ViewContext& outcome);
    // (6) Appends the item's state for the export context's slot when it changed there (or a force
    // flag of the export context is set). The view context's slot decides what the view shows:
    // whether a meter is visible there and whether an option list is new to it. Base: nothing.
    // The state stream is the form in which the tree's display state leaves it; no reader of the
    // stream is part of this system, so no pass of the program drives this operation or
    // exportValue: a caller that needs the stream visits the tree's items in display order with
    // one StateWords and sizes it for the largest records (texts of up to 8,192 bytes).
    virtual void exportState(ViewContext& view, ViewContext& exportContext, StateWords& out);
    // (7, the trait export) Appends the item's value record: its fixed display properties (limits,
    // ranges, text properties). Base: nothing.
    virtual void exportValue(StateWords& out);
    // (8) Class code for the displays, by widget kind.
    virtual int32_t valueClass() const;
    // (9, the text-extent update) Called when the labels are complete (after construction and
    // after translation); the value items recompute their text extents here.
    virtual void labelsChanged() {}
    // (10) Length of label 0 (as labelText gives it for the slot) up to and including its first '|'.
    virtual int32_t labelPartLength(int slot);
    // (11, 12 optionsChanged) The item's extra per-slot mark (option list, preset list): take and
    // read; setting it stands at (46).
    virtual bool takeOptionsChanged(int slot) { (void)slot; return false; }
    virtual bool listChangedInSlot(int slot) const { (void)slot; return false; }
    // (13, 14) Two queries that answer false in every item, and (15) an operation that does
    // nothing in every item. The table keeps their places; no pass of the program asks them.
    virtual bool reservedQueryA() const { return false; }
    virtual bool reservedQueryB() const { return false; }
    virtual void reservedOperation() {}
    // Settings-group application (value items).
    // (16 inGroupApplication, 17 groupModeLowBit)
    virtual bool hasClassBit2() const { return false; }
    virtual int32_t classBit1() const { return 0; }
    // (18 setGroupMode) Returns the item, as every configuring setter does.
    virtual SettingsItem* setClassBits(int32_t mode) { (void)mode; return this; }
    // (19)
    virtual bool restoreStored(int32_t kind, bool notify) { (void)kind; (void)notify; return false; }
    // (20 acceptsGroupValues, 21 acceptsGroupValueIn)
    virtual bool isHeld(bool asked) const { (void)asked; return false; }
    virtual bool isHeldInSlot(bool asked, int slot) const { (void)asked; (void)slot; return false; }
    // (22 setTakesGroupValues, 23 setTakesGroupValuesWhenAsked) Return the item, as every
    // configuring setter does.
    virtual SettingsItem* setHeld(bool on) { (void)on; return this; }
    virtual SettingsItem* setHeldOnRequest(bool on) { (void)on; return this; }
    // (24 isControlEnabledIn) Whether the item's control takes input in a slot (slot < 0: any).
    // Base: the item's enabled state, not a plain false (see the body).
    virtual bool isHighlightedInSlot(int slot) const;
    // (25 setControlEnabled) Returns the item.
    virtual SettingsItem* setHighlighted(bool on) { (void)on; return this; }
    // (26, 27)
    virtual void markControlChanged(int slot) { (void)slot; }
    virtual bool takeControlChanged(int slot) { (void)slot; return false; }
    // Names and keys under which settings files store the item (value items).
    // (28 sectionName, 29 sectionRecord, 30 nameRecord, 31 valueCount)
    virtual const char* groupName() const { return ""; }
    virtual const LabelPair* groupLabels() const { return nullptr; }
    virtual const LabelPair* extraLabels() const { return nullptr; }
    virtual int32_t valueCount() const { return 0; }
    // (32 itemName, 33 isSaved, 34 isSavedIn)
    virtual const char* longName(int index) const { (void)index; return ""; }
    virtual bool isStored() const { return false; }
    virtual bool isStoredInSlot(int slot) const { (void)slot; return false; }
    // (35 setSaved) Returns the item.
    virtual SettingsItem* setStored(bool on) { (void)on; return this; }
    // (36, 37) The value as settings files store it, and setting it back from such a text.
    virtual std::string settingsText(int index) const { (void)index; return {}; }
    virtual bool loadFromSettingsText(int slot, const char* text) { (void)slot; (void)text; return false; }
    // (39)
    virtual const char* secondKey() const { return ""; }
    // (40, the operation that answers true in the value items) Whether the item holds a value of
    // its own (the value items). Base: no.
    virtual bool isValueItem() const { return false; }
    // (41 key)
    virtual const char* settingsKey() const { return ""; }
    // (42 isExcludable)
    virtual bool isSecondStored() const { return false; }
    // (43 setExcludable) Returns the item.
    virtual SettingsItem* setSecondStored(bool on) { (void)on; return this; }
    // (44, 45) The current value as a position 0 .. 1, and setting it from one. barPosition takes a
    // display slot as setBarPosition does, but the position is the same in every slot: it is not
    // read.
    virtual float barPosition(int slot) const
    {
        (void)slot;
        return 0.0f;
    }
    virtual bool setBarPosition(int slot, float position) { (void)slot; (void)position; return false; }
    // (46) Sets the extra per-slot mark (option list, preset list).
    virtual void markOptionsChanged(int slot) { (void)slot; }
    // (47) Whether the value is at its factory default. Plain items: false.
    virtual bool isAtDefault() const { return false; }

    // --- This program's further operations ---

    // The text setter: the value a text stands for, through the commit rule, and no more (the
    // last-loaded value stays). Returns whether the current value changed.
    virtual bool selectFromText(int slot, const char* text) { (void)slot; (void)text; return false; }

    // Whether value index has a settings text at all; a value without one is never taken from a
    // file (an empty text of such a value is no value to load).
    virtual bool hasSettingsText(int index) const { (void)index; return true; }
    // The current value's number text, for a caller that wants the number alone, without label
    // or pin text: the numeric items' display number, the 64-bit items' value in at most seven
    // characters. The text lives in a buffer of the item's class for the calling thread and stays
    // valid until that thread's next call on an item of the class. Base: the empty text.
    virtual const char* numberText() const { return ""; }
    // The text an edit of the value begins from: the value in the form the item reads back from
    // typed text (the entry field starts its edit from it, not from the text it shows).
    virtual std::string editText() { return {}; }
    // The current value of an integer value item as a signed 32-bit integer (option items the
    // option's value, 64-bit items their low 32 bits, float items their value cut toward zero);
    // 0 for other items.
    virtual int32_t currentValue() const { return 0; }
    // Sets an integer value item's value through its commit rule; false when refused.
    virtual bool setIntValue(int64_t value) { (void)value; return false; }
    // Per-slot byte: selector 0 a sub-level item's own table, 1 slotEnabled, others 0.
    virtual uint8_t slotFlag(int32_t selector, int slot) const;
    // Editable from a slot (slot < 0: any): the editable byte and the slot's editable byte,
    // which the value part keeps (ValueItem). Base: false.
    virtual bool isEditableInSlot(int slot) const;
    // Whether the item takes a display's commands in a slot (slot < 0: any): its command flag
    // and the slot's command flag. Only the text items keep command flags; every other item
    // answers false.
    virtual bool acceptsCommands(int slot) const { (void)slot; return false; }
    // Switches a popup-like item on or off. Base: shown and visible follow. The bound answer and
    // the repeat guard (16 s window, blocked from the fifth switch for 30 s) are the notice's
    // (NoticeItem::trigger): the guard's counts and the answer live in the notice item, and an
    // item without them has nothing to count or run.
    virtual void trigger(bool on);
    // Notice texts (the help popup's title and message). Base: nothing.
    virtual void setTitle(const char* text) { (void)text; }
    virtual void setText(const char* text) { (void)text; }
    // Live items: ticked once per frame while a widget is shown, with the local screen's display
    // delay in seconds (how far back the displays look so that they show what is heard).
    virtual bool wantsTicks() const { return false; }
    virtual void tick(float displayDelay) { (void)displayDelay; }
    // Brings per-slot read-out values up to date, timeOffset seconds back (meters).
    virtual void refreshSlot(int slot, float timeOffset) { (void)slot; (void)timeOffset; }
    // Buffer-information item: new rate information. Base: nothing.
    virtual void setRateInfo(int32_t rate, int32_t granularity, int32_t processingLatency, float extraLatencySeconds)
    {
        (void)rate; (void)granularity; (void)processingLatency; (void)extraLatencySeconds;
    }
    // Dual meter: over-range threshold fine (1.0005) or coarse (1.025). Base: nothing.
    virtual void selectFactor(bool fine) { (void)fine; }
    // Meter read-out items answer true.
    virtual bool isMeter() const { return false; }
    // Whether the item is a choice that starts an action: the action choosers (TYPE_ENUMACTION,
    // TYPE_ENUMACTION2) and the presets list (TYPE_PRESETS) answer true, every other item false.
    virtual bool isActionEnum() const { return false; }
    // The item's link to the next item of its follow chain; null at the chain's end and for
    // every item that follows none. Only a scope display that shares another's window has one,
    // and it keeps the pointer among its own fields, in the place its layout gives the followed
    // item; the base reads it through this operation rather than holding a second copy. A link is
    // given at construction to an item built before, and nothing changes it: no chain closes on
    // itself.
    virtual const SettingsItem* followLink() const { return nullptr; }
    // Number of options, value of option i and whether the unknown option is active.
    virtual int32_t optionCount() const { return 0; }
    virtual int32_t optionValueAt(int32_t index) const { (void)index; return 0; }
    virtual bool isUnknownActive() const { return false; }
    // Answers of applyPendingValue; the base keeps no value (false, "", kNoPendingNumber).
    // An enumerated item answers with its value outside the list, its remembered label and
    // its current value.
    virtual bool keepsValueAsText() const { return false; }
    virtual const char* pendingText() const { return ""; }
    virtual int64_t pendingNumber() const { return kNoPendingNumber; }

    // --- Helpers over the operations above ---

    // A reset from the value context menu (kind 1 factory default, 2 last loaded): restores
    // with the after-change effects (the parameter-set update request among them) and, when the
    // value changed, notes in the model that values were restored.
    bool restoreByUser(int32_t kind);
    // Whether the value context menu offers "Reset to factory default" (the item takes part in
    // group restores) and "Reset to last loaded value" (which also shows a slider's last-loaded
    // marker), by the item's group mode.
    bool offersFactoryReset() const { return hasClassBit2(); }
    bool offersLastLoadedReset() const { return classBit1() != 0; }
    // The current value of a value item as a 32-bit float (float items their value, integer and
    // option items theirs converted); 0 for a missing item or an item without a number.
    static float currentFloat(const SettingsItem* item);
    // The current value as a 32-bit int (option items the option's value, 64-bit items their low
    // 32 bits); 0 for a missing item.
    static int32_t currentInt(const SettingsItem* item);
    // The item is on: it is enabled (the requested flag) and the low byte of its current value is
    // not 0. A switch's value is read as a byte, so a disabled item is never on, whatever its
    // value, and an integer item holding 256 counts as off.
    bool isEnabledAndOn() const;
    // A level or window value at or below this is off: 0.0025 x 1.001 in single precision.
    static constexpr float kEffectivelyOffLimit = 0.0025f * 1.001f;
    // Follows the item's follow links (followLink) to the last item of the chain (the item itself
    // when it has no link) and answers whether that item's current value, as a float, is at most
    // kEffectivelyOffLimit.
    bool isEffectivelyOff() const;
    // The "What is this?" action: shows this item's caption and help text in the help popup
    // (identifier 14461). Always true: the menu entry's choice is handled, also when no help
    // popup is there to show it.
    bool showHelp();
    // Puts a live item on the model's tick list once (its first binding asks). When the wait for
    // the tick-list mutex times out the item stays off the list and is queued instead, so that
    // the next change pass asks again: a live item never stays unticked. True once listed.
    bool registerForTicks();
    bool tickListed() const { return tickListed_.load(std::memory_order_acquire); }

protected:
    // An item without an identifier (a member item of the tree that is never registered) is
    // reached by no rule's look-up: its changes move nothing that a pass reads.
    void noteChange()
    {
        if (id_ >= 0)
            s_changeGeneration.fetch_add(1, std::memory_order_acq_rel);
    }
    // Copies at most 100 characters into a label entry and terminates it.
    static void copyLabel(char* dst, const char* src);
    // Writes text into the slot's buffer (cut to the buffer) and returns the buffer.
    char* writeSlot(int slot, const char* text);

    ItemHost* model_;
    int32_t id_;
    int32_t widgetKind_;
    bool shown_ = true;
    bool translatable_ = true;
    SlotFlags slotShown_{1};
    SlotFlags slotEnabled_{1};
    bool enabled_ = true;
    int32_t sourceLabelCount_ = 0;
    char sourceLabels_[kMaxLabels][kLabelSize] = {};
    int32_t displayLabelCount_ = 0;
    char displayLabels_[kMaxLabels][kLabelSize] = {};
    ItemData* itemData_;
    int32_t displayWidth_ = 100;
    int32_t displayHeight_ = 50;
    int32_t layoutValue_ = 0;
    int32_t fourthLayoutNumber_ = 0;
    uint8_t layoutFlags_[2] = {0, 0};
    int32_t level_ = 0;
    // The text flag (the item gives a settings text: read by the scope item's copyText) and the
    // bypass-sensitive flag (the item reports "Bypass is on" while processing is bypassed: read
    // by the scope item's value text). Both clear from construction.
    bool copyTextFlag_ = false;
    bool bypassSensitive_ = false;

    std::atomic<int32_t> lastChangeKind_{0};
    SlotFlags valueMarks_;
    SlotFlags enabledMarks_;
    SlotFlags visibilityMarks_;
    // Beside the visibility marks: the "any" flag, and the per-view export marks. Both start
    // clear; the state export of this program goes by the value marks, so nothing sets them.
    bool anyVisibilityChanged_ = false;
    SlotFlags exportMarks_;
    // The requests and modes that decide the effective state, ahead of the visible flag as the
    // record lays them out.
    bool bypassActive_ = false;
    bool disabledByBypass_ = false;
    bool hideAtDefault_ = false;
    bool keepShown_ = false;
    // The item's visibility and change tracking, in the order the record lays them out: the
    // available-when-changed byte directly before visible, then the one-slot pair, the queue and
    // registration bytes, the two follow-enabled modes, the two override flags and the tick-list
    // bookkeeping; the two binding lists come after all of them.
    bool availableWhenChanged_ = true;
    bool visible_ = true;
    bool ownSlotOnly_ = false;
    int32_t ownSlot_ = -1;
    std::atomic<bool> queued_{false};
    std::atomic<bool> bound_{false};
    bool visibleFollowsEnabled_ = false;
    bool shownFollowsEnabled_ = false;
    bool overrideVisible_ = true;
    bool overrideEditable_ = true;

    std::atomic<bool> tickListed_{false};
    std::atomic<int32_t> shownWidgetCount_{0};
    // The bindings of widgets to the item: the value bindings and the state bindings.
    std::vector<ItemBinding*> valueObservers_;
    std::vector<ItemBinding*> stateObservers_;
    static std::atomic<uint64_t> s_changeGeneration;
};

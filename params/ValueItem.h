#pragma once

#include "params/ItemHost.h"
#include "params/LabelPair.h"
#include "params/SettingsItem.h"
#include "params/SettingsKey.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

// Stored-value kinds: the argument of valueByKind and restoreStored.
enum ValueKind : int32_t {
    KIND_FACTORY_DEFAULT = 0,   // 0 and 1: the value the item was built with
    KIND_FACTORY_DEFAULT_B = 1,
    KIND_LAST_LOADED = 2,       // the value last read from a settings file
    KIND_PRESET = 3,            // 3 and 4: the value a preset or settings group brings
    KIND_PRESET_B = 4,
    KIND_CURRENT = 5,           // 5 and every other kind: the value in force
};

// The four value places of a value part, by type: a number's or a switch's places hold the values
// themselves. A text item's places are pointers, null as the value part is built: the concrete
// text item points them at its own four text buffers (TextValueItem::setValuePlaces) before it
// stores a text, and empties them again when it goes.
template <typename T>
struct ValuePlaces {
    T values[4] = {};
    T& at(int i) { return values[i]; }
    const T& at(int i) const { return values[i]; }
};
template <>
struct ValuePlaces<std::string> {
    std::string* values[4] = {};
    std::string& at(int i) { return *values[i]; }
    const std::string& at(int i) const { return *values[i]; }
};

// The value part shared by every item that holds a value (switch, enumerated choice, 64-bit
// integer, float, text): four stored values of T, per-slot control state, the section and
// name records, the settings keys, the popup a change opens, and the commit rule by which a
// new current value is taken. Derived classes add their range, text and option logic.
template <typename T>
class ValueItem : public SettingsItem {
public:
    // Builds the SettingsItem part, then the value part: stored values T{}, control enabled in
    // every display slot (the first refresh then sets the slots from the masks), group mode 3,
    // saved, takes group values, excludable, no popup, the value-text buffer in the second half of
    // text buffer 0, the key and both records copied, and the section and item names taken from
    // the records (file text when set, else display text).
    ValueItem(ItemHost* model, ItemData* itemData, int32_t id, int32_t widgetKind, const ItemLabels& labels,
              const SettingsKey& keys, const LabelPair& section, const LabelPair& name)
        : SettingsItem(model, itemData, id, widgetKind, labels), controlEnabledIn_(1), sectionRecord_(section),
          nameRecord_(name), keys_(keys)
    {
        valueTextBuffer_ = itemData->text[0] + ItemData::kValueTextOffset;
        copyName(sectionName_, section);
        copyName(itemName_, name);
    }

    // --- Stored values ---

    // The value in force.
    const T& current() const { return stored_.at(slotOf(KIND_CURRENT)); }
    // The item's own stored value of a kind, whatever valueByKind answers: the setters, restores
    // and loads below always work on these.
    T& storedValue(int32_t kind) { return stored_.at(slotOf(kind)); }
    const T& storedValue(int32_t kind) const { return stored_.at(slotOf(kind)); }

    // --- Value operations ---

    // The nine operations of a value item, in the order of the value items' table, which follows
    // the item table's operations. Where the table names an operation otherwise, its name there
    // is given in brackets. C++ puts a base's virtual operations before those a derived class
    // adds, so SettingsItem's further operations (after its (47), isAtDefault) come before these
    // nine: they are the base's, and a value item's table extends the base's as it stands.

    // (valueByKind) The stored value of a kind: 0/1 factory default, 2 last loaded, 3/4 preset,
    // else current. What callers read; a class may answer another item's (a scope item that
    // follows one).
    virtual T& valueByKind(int32_t kind) { return storedValue(kind); }
    virtual const T& valueByKind(int32_t kind) const { return storedValue(kind); }
    // (setValue) Commits a new current value: refused (false) when equal to the current one or
    // while the GUI override blocks the item; otherwise stores it, marks every slot (forced) and
    // acts on changed effective states.
    virtual bool setValue(const T& value)
    {
        if (valuesEqual(current(), value) || !overrideEditable_)
            return false;
        const bool wasShown = isShownInSlot(-1);
        const bool wasVisible = effectiveVisible();
        storeValue(storedValue(KIND_CURRENT), value);
        markDirty(-1, true);
        updateEffectiveState(wasShown, wasVisible);
        return true;
    }
    // (optionText) Label n with value v filled in, in slot's text buffer; null when n is not
    // below the count.
    virtual char* labelWithValue(int slot, int n, const T& value) = 0;
    // (isOwnKind) Whether the widget kind is one of the class's own kinds.
    virtual bool kindMatches() const = 0;
    // (valuesEqual) Equality of two values. Base: operator==.
    virtual bool valuesEqual(const T& a, const T& b) const { return a == b; }
    // (storeValue) Writes a value into a stored place. Base: plain copy.
    virtual void storeValue(T& place, const T& value) { place = value; }
    // (parseValue) The value that a settings text stands for.
    virtual T valueForText(int slot, const char* text) = 0;
    // (valueForFraction) The value at a bar position 0 .. 1, the inverse of barPosition.
    virtual T valueFromBarPosition(int slot, float position) = 0;
    // (acceptsValue) Whether a value is admissible. Base: always.
    virtual bool isValueAllowed(const T& value) const { (void)value; return true; }

    // --- This program's further value operations ---

    // A user's choice: admitted and taken values open the item's popup and mark the model.
    // False (and nothing else) when the value is not admitted or not taken.
    virtual bool activateChoice(const T& value)
    {
        if (!isValueAllowed(value) || !setValue(value))
            return false;
        afterChangePopup(linkedItemId_);
        return true;
    }

    // --- SettingsItem operations of value items ---

    // Label n with the current value filled in.
    char* labelText(int slot, int n) override { return labelWithValue(slot, n, current()); }

    // Slot masks, then the per-slot control state: while the control is enabled, a changed slot
    // is marked for the bound control only (the control marks, which queue the item). The value
    // marks stay as they are: the control takes its new input state from the control marks, and
    // a display slot's state export carries the item when its value changed, not when its input
    // state did.
    // The value-item base's own rule gives the control marks here; the summaries of the settings
    // pages' refresh speak of the value marks (markDirty on the slot), but they do not define the
    // value item, and its own rule holds.
    // Mend of a fault: marking the value marks instead would leave the bound control as it was,
    // since the widget pass (pushChangesToWidgets) tells the bound controls of a new enabled
    // state (ItemBinding::applyEnabled) only through the control marks: after a second-mask
    // change a control would keep its old enabled look, drawn live where the slot no longer lets
    // it edit or greyed where it now may, until some other change came by; this marks the
    // control marks, which reach applyEnabled, and leaves the value marks alone.
    void applySlotFlags(int32_t requiredLevel, int32_t level, int32_t mask, const int32_t* viewMasks,
                        const int32_t* activeMasks) override
    {
        SettingsItem::applySlotFlags(requiredLevel, level, mask, viewMasks, activeMasks);
        if (activeMasks == nullptr)
            return;
        controlEnabledIn_.setFromMasks(activeMasks, mask, [this](int i) {
            if (controlEnabled_)
                markControlChanged(i);
        });
    }

    // A disabled item that still holds the preset value the page builder gave it goes back to
    // its factory default; a value the user set stays. The restore opens no popup of the item's:
    // the reset is the program's, and the pass that asks (the pending changes' settling) tells
    // of every automatic change at once with its own notice and runs the passes after it.
    bool resetIfDisabled() override
    {
        if (enabled_ || !resetWhenDisabled_ || !valuesEqual(valueByKind(KIND_CURRENT), storedValue(KIND_PRESET)))
            return false;
        restoreStored(KIND_FACTORY_DEFAULT_B, false);
        return true;
    }

    // Makes a stored value the current one (kind 1 the factory default, others the last-loaded
    // value after kinds 0 / 3 / 4 made it the reference). With notify a taken value opens the
    // popup and marks the model. True when the current value changed.
    // Every value family restores by this one rule, the numeric items too, rather than copying
    // the stored value of the kind into the current one: kind 4 is how a settings group brings
    // a preset (the audio group at start-up, a preset load), and an item the preset leaves at its
    // factory default keeps the value it holds instead of being reset; and a factory or preset
    // value taken becomes the last-loaded one, so that "Reset to last loaded value" afterwards
    // goes back to what was just applied, not to an older file's value. That is the value items'
    // own account of the restore, step by step; the numeric value part's account that copies the
    // kind's value does not define it.
    bool restoreStored(int32_t kind, bool notify) override
    {
        if (!overrideEditable_ || groupMode_ == 0)
            return false;
        T& lastLoaded = storedValue(KIND_LAST_LOADED);
        if (kind == KIND_PRESET_B && valuesEqual(storedValue(KIND_PRESET), storedValue(KIND_FACTORY_DEFAULT))) {
            setLastChangeKind(kind);
            return false;
        }
        if (kind == KIND_FACTORY_DEFAULT || kind == KIND_PRESET || kind == KIND_PRESET_B) {
            const T& reference = storedValue(kind == KIND_FACTORY_DEFAULT ? KIND_FACTORY_DEFAULT : KIND_PRESET);
            if (!valuesEqual(lastLoaded, reference)) {
                const bool wasShown = isShownInSlot(-1);
                const bool wasVisible = effectiveVisible();
                storeValue(lastLoaded, reference);
                markDirty(-1, true);
                updateEffectiveState(wasShown, wasVisible);
            }
        }
        const T target = kind == KIND_FACTORY_DEFAULT_B ? storedValue(KIND_FACTORY_DEFAULT) : lastLoaded;
        const bool changed = setValue(target);
        if (changed && notify)
            afterChangePopup(linkedItemId_);
        setLastChangeKind(kind);
        return changed;
    }

    bool selectFromText(int slot, const char* text) override { return setValue(valueForText(slot, text)); }

    // Sets the value from its settings text; the resulting current value also becomes the
    // last-loaded value. Returns whether the current value changed.
    bool loadFromSettingsText(int slot, const char* text) override
    {
        const bool changed = setValue(valueForText(slot, text));
        T& lastLoaded = storedValue(KIND_LAST_LOADED);
        if (!valuesEqual(lastLoaded, current())) {
            const bool wasShown = isShownInSlot(-1);
            const bool wasVisible = effectiveVisible();
            storeValue(lastLoaded, current());
            if (!changed)
                markDirty(-1, false);
            updateEffectiveState(wasShown, wasVisible);
        }
        setLastChangeKind(KIND_LAST_LOADED);
        return changed;
    }

    // Sets the value at a bar position through the commit rule.
    bool setBarPosition(int slot, float position) override { return setValue(valueFromBarPosition(slot, position)); }

    // Current value and last-loaded value both equal the factory default.
    bool isAtDefault() const override
    {
        const T& def = storedValue(KIND_FACTORY_DEFAULT);
        return valuesEqual(current(), def) && valuesEqual(storedValue(KIND_LAST_LOADED), def);
    }

    // The current value of an integer item, the low 32 bits of a 64-bit one (0 for non-arithmetic
    // values).
    int32_t currentValue() const override
    {
        if constexpr (std::is_arithmetic_v<T>)
            return static_cast<int32_t>(static_cast<int64_t>(current()));
        else
            return 0;
    }
    // Sets an integer value through the commit rule.
    bool setIntValue(int64_t value) override
    {
        if constexpr (std::is_arithmetic_v<T>)
            return setValue(static_cast<T>(value));
        else
            return (void)value, false;
    }

    // Group application: mode bit 2 admits the item, bit 1 is kept for its accessor.
    bool hasClassBit2() const override { return (groupMode_ & 2) != 0; }
    int32_t classBit1() const override { return groupMode_ & 1; }
    SettingsItem* setClassBits(int32_t mode) override
    {
        groupMode_ = mode;
        return this;
    }
    int32_t groupMode() const { return groupMode_; }
    bool isHeld(bool asked) const override { return takesGroupValues_ || (asked && takesGroupValuesWhenAsked_); }
    bool isHeldInSlot(bool asked, int slot) const override
    {
        return isHeld(asked) && (slot < 0 || controlEnabledIn_.get(slot) != 0);
    }
    SettingsItem* setHeld(bool on) override
    {
        takesGroupValues_ = on;
        return this;
    }
    SettingsItem* setHeldOnRequest(bool on) override
    {
        takesGroupValuesWhenAsked_ = on;
        return this;
    }

    // Control state: master switch and per-slot flags, with per-slot change marks.
    bool isHighlightedInSlot(int slot) const override
    {
        return controlEnabled_ && (slot < 0 || controlEnabledIn_.get(slot) != 0);
    }
    // A display's commands change the value only where its control may: the editable flag and
    // the slot's editable flag (any slot when negative). The GUI override file's lock is not
    // asked here: the commit rule refuses every value of a locked item, so a command on it moves
    // nothing (the slider, which also must not move its thumb, asks the lock itself).
    bool isEditableInSlot(int slot) const override
    {
        return controlEnabled_ && (slot < 0 || controlEnabledIn_.get(slot) != 0);
    }
    SettingsItem* setHighlighted(bool on) override
    {
        if (on == controlEnabled_)
            return this;
        controlEnabled_ = on;
        // Every display slot learns of the new input state through the control marks, which the
        // bound controls take as their enabled state (ItemBinding::applyEnabled).
        markControlChanged(-1);
        // Mend of a fault: the control marks alone would leave the slider's loaded-value marker
        // as it was. The slider shows that marker only while the item is editable and decides it
        // in its value update (SliderControl::updateMarker), which the control marks do not run:
        // an item made not editable would keep the marker shown, and a click on it would still
        // put the loaded value back. So the value marks are set too (not forced), and the value
        // update redraws the marker.
        markDirty(-1, false);
        return this;
    }
    // Marks by the slot rule, always sets entry 30, and queues the item once.
    void markControlChanged(int slot) override
    {
        controlChanged_.markBySlotRule(slot, true);
        queueUpdate();
    }
    bool takeControlChanged(int slot) override { return controlChanged_.take(slot) != 0; }
    bool controlEnabled() const { return controlEnabled_; }
    const SlotFlags& controlEnabledIn() const { return controlEnabledIn_; }
    SlotFlags& controlChanged() { return controlChanged_; }

    // Names, keys and storage flags.
    const char* groupName() const override { return sectionName_; }
    const LabelPair* groupLabels() const override { return &sectionRecord_; }
    const LabelPair* extraLabels() const override { return &nameRecord_; }
    int32_t valueCount() const override { return 1; }
    bool isValueItem() const override { return true; }
    const char* longName(int index) const override { (void)index; return itemName_; }
    bool isStored() const override { return saved_; }
    // A display's save holds the items shown in its slot. (The level-based list of a slot is
    // empty while no display grants a level, which would leave every display's save empty.)
    bool isStoredInSlot(int slot) const override { return saved_ && (slot < 0 || slotEnabled_.get(slot) != 0); }
    SettingsItem* setStored(bool on) override
    {
        saved_ = on;
        return this;
    }
    const char* settingsKey() const override { return keys_.key; }
    const char* secondKey() const override { return keys_.secondKey; }
    const SettingsKey& keys() const { return keys_; }
    bool isSecondStored() const override { return excludable_ && saved_; }
    SettingsItem* setSecondStored(bool on) override
    {
        excludable_ = on;
        return this;
    }

    // The popup a value change opens (-1: none).
    int32_t linkedItemId() const { return linkedItemId_; }
    void setLinkedItemId(int32_t id) { linkedItemId_ = id; }
    // Set when the page builder gave the item a preset value: a disabled item still at that
    // value falls back to its factory default.
    bool resetWhenDisabled() const { return resetWhenDisabled_; }
    void setResetWhenDisabled(bool on) { resetWhenDisabled_ = on; }
    // Buffer for the text of the value: the second half of text buffer 0.
    char* valueTextBuffer() const { return valueTextBuffer_; }

    // Page builders: a preset value that differs from the stored one is stored, the item falls
    // back from it while disabled (resetWhenDisabled), and every slot is marked (forced).
    // Returns the item. No page builder of the program gives such a value now: the CPU page's
    // forced switches, which would be given on this way, are built on through the commit rule
    // instead, because the fall-back would lose a saved "on" of a disabled switch when the
    // settings file is read back (CpuLatencyPage's forcedOn says why).
    ValueItem* setValueIfChanged(const T& value)
    {
        if (valuesEqual(storedValue(KIND_PRESET), value))
            return this;
        resetWhenDisabled_ = true;
        storeValue(storedValue(KIND_PRESET), value);
        markDirty(-1, true);
        return this;
    }

    // Stores v into all four stored values (constructors of the derived classes): the current
    // value, the factory default, the preset value and the last-loaded value, in this order.
    void storeAll(const T& value)
    {
        storeValue(storedValue(KIND_CURRENT), value);
        storeValue(storedValue(KIND_FACTORY_DEFAULT), value);
        storeValue(storedValue(KIND_PRESET), value);
        storeValue(storedValue(KIND_LAST_LOADED), value);
    }

protected:
    // Index of a kind's place in stored_: 0 current, 1 factory default, 2 preset, 3 last loaded.
    static int slotOf(int32_t kind)
    {
        switch (kind) {
        case KIND_FACTORY_DEFAULT:
        case KIND_FACTORY_DEFAULT_B:
            return 1;
        case KIND_PRESET:
        case KIND_PRESET_B:
            return 2;
        case KIND_LAST_LOADED:
            return 3;
        default:
            return 0;
        }
    }
    static void copyName(char* dst, const LabelPair& pair)
    {
        const char* src = pair.lookupName();
        const std::size_t n = strnlen(src, LabelPair::kTextSize - 1);
        std::memcpy(dst, src, n);
        dst[n] = '\0';
    }

    ValuePlaces<T> stored_;
    // The editable byte, its per-slot bytes and their change marks are the value part's, not the
    // plain item's: an item without a value has no control whose input state they would keep.
    bool controlEnabled_ = true;
    // Enabled in every slot from the start, for every kind of value (switch, enumerated choice,
    // text, 64-bit integer, float): the value part starts them all so, whatever the kind. The
    // value part's own description, which gives each of its fields with its start value, holds
    // here over two shorter accounts (the tree's accessor list and the widgets' slot rules) that
    // start the per-slot bytes of every kind but the switch at 0. The
    // tree's first refresh sets every entry from the slot masks (every value item of the program
    // stands on a table page, whose first refresh walks it), and a slot whose entry changes there
    // marks its control.
    SlotFlags controlEnabledIn_;
    SlotFlags controlChanged_;
    int32_t groupMode_ = 3;
    bool saved_ = true;
    bool takesGroupValues_ = true;
    bool takesGroupValuesWhenAsked_ = false;
    LabelPair sectionRecord_;
    LabelPair nameRecord_;
    char sectionName_[LabelPair::kTextSize] = {};
    char itemName_[LabelPair::kTextSize] = {};
    char* valueTextBuffer_ = nullptr;
    SettingsKey keys_;
    bool excludable_ = true;
    int32_t linkedItemId_ = -1;
    bool resetWhenDisabled_ = false;
};

#pragma once

#include "params/SlotFlags.h"
#include "params/TextItem.h"
#include "params/WidgetKind.h"

#include <cstdint>
#include <string>
#include <vector>

class GroupFilter;
class PresetCatalog;
class PresetDialog;
class PresetRecord;

// What the presets-list item's commands and the window's preset widgets (the presets control,
// its browser and the preset dialog) run, supplied by the model.
class PresetListHost {
public:
    virtual ~PresetListHost() = default;
    // The instance's preset catalogue, or null.
    virtual PresetCatalog* presetCatalog() = 0;
    // Resets the items of a group to a stored value kind before a preset is loaded.
    virtual void resetGroupForLoad(int32_t group, int32_t slot) = 0;
    // False, after telling the operator why, when a preset file is no settings text at all:
    // such a file is not loaded, and the group is not reset for it either.
    virtual bool presetFileLoadable(bool builtIn, const std::string& fileName) = 0;
    // Loads a preset (a built-in text or a file) into the items of a group for a display slot.
    virtual bool loadPreset(bool builtIn, const std::string& fileName, int32_t group, int32_t slot) = 0;
    // Saves the current settings as a new preset from the catalogue's working record. A failed
    // save says nothing itself: the caller reports presetSaveFailure().
    virtual bool savePreset(int32_t slot) = 0;
    // The line that tells why the last save failed (the preset's name, its file and the reason);
    // empty after a save that did not fail.
    virtual std::string presetSaveFailure() const = 0;
    // Moves a preset file aside; true when the catalogue no longer lists it.
    virtual bool deletePresetFile(const PresetRecord& record) = 0;
    // Loads a preset's file (a built-in text or a file) for a display slot into the settings group
    // a selection names: 0 none; 1 to 5 the repair, processing, audio, audio and FM, and all
    // settings groups; 6 to 24 the further groups; another number up to 10000 none; from 10001
    // up the group identifier itself (ID_SAVE_SELECTED_SUBLEVELS: the groups ticked in the
    // slot's group selection). As loadPresetGroups: true when the preset was applied.
    virtual bool loadPresetFile(const PresetRecord& record, int32_t selection, int32_t slot) = 0;
    // Brings the file of the display slot's preset record (the one setSelectedPreset gave) in line
    // with the record's name, author and description; true when the file holds them afterwards,
    // false without a record, for a built-in preset and when the file could not be written.
    virtual bool storePresetInfo(int32_t slot) = 0;
    // Forgets the group selection of a display slot (after a load).
    virtual void clearGroupSelection(int32_t slot) = 0;
    // The preset a display slot has selected.
    virtual void setSelectedPreset(int32_t slot, PresetRecord* record) = 0;

    // Loads the groups of a preset for a display slot as a display asks for it: the group's
    // items take their preset value first, then the preset's values; the slot's group selection
    // is forgotten afterwards. True when the preset was applied.
    bool loadPresetGroups(bool builtIn, const std::string& fileName, int32_t group, int32_t slot);

    // --- The window's preset widgets ---

    // The check list (a display's choice of settings groups) that the next save, load or export
    // of a display slot follows; null forgets it.
    virtual void setGroupSelection(int32_t slot, const GroupFilter* selection) = 0;
    // The window's preset dialog, which the dialog registers when it is built and withdraws when
    // it goes, so that what shows a preset in it (an import among them) finds it here; null
    // while there is none.
    virtual void setPresetDialog(PresetDialog* dialog) = 0;
    virtual PresetDialog* presetDialog() const = 0;
    // The preset the preset dialog shows: the one an export of "this preset" writes.
    virtual void setShownPreset(PresetRecord* record) = 0;
    // Queue the modal file actions: import a preset, export the current settings, export the
    // shown preset.
    virtual void requestPresetImport() = 0;
    virtual void requestPresetExport() = 0;
    virtual void requestPresetFileExport() = 0;
    // Forgets every recent-load rank.
    virtual void clearRecentPresets() = 0;
};

// The presets-list item (ID_ENUMACTION_PRESETPELRO, TYPE_PRESETS): it shows the active
// processing preset's name ("Presets|Preset: %s"), takes the preset commands of a display
// (load, save, change texts, delete) and keeps per display slot a mark that the preset list
// must be sent to that slot again.
class PresetListItem : public TextItem {
public:
    // Command codes.
    static constexpr int32_t kLoad = 1;
    static constexpr int32_t kSaveFailed = 2;
    static constexpr int32_t kSaveNew = 3;
    static constexpr int32_t kChangeTexts = 98;
    static constexpr int32_t kDelete = 99;

    // The list over the owning model, which also carries out its commands and feeds the preset
    // widgets when it is a PresetListHost (otherwise nothing runs), with the catalogue's
    // presets-list text as its initial text.
    PresetListItem(ItemHost* model, ItemData* itemData, const char* initialText);

    // Decodes a command (word 1: its code; texts as a length word and one character per word),
    // runs it for the requesting display's slot and records the outcome in the outcome context.
    // Returns the outcome of the command's kind. A command whose fields run past its end runs
    // nothing.
    int32_t handleCommand(ViewContext& requester, const int32_t* words, int32_t count, ViewContext& outcome) override;
    // Appends the header, the two texts and, when the list changed for the slot, every shown
    // preset.
    void exportState(ViewContext& view, ViewContext& exportContext, StateWords& out) override;
    // The list has no value record: its state export carries everything a display shows of it,
    // so neither its value record export nor the one of its text interface (which the first
    // forwards to for a text item) writes a word.
    void exportValue(StateWords& out) override { (void)out; }
    void exportState(StateWords& out) override { (void)out; }
    // The list-changed marks: take, read, and set by the display-slot rule (slot 29 with 30, no force), then the
    // item is queued and marked changed without force.
    bool takeListChanged(int slot) { return listChanged_.take(slot) != 0; }
    // The extra mark that bindings and the change pass take of any item is the list-changed mark.
    bool takeOptionsChanged(int slot) override { return takeListChanged(slot); }
    bool listChangedInSlot(int slot) const override { return listChanged_.get(slot) != 0; }
    void markOptionsChanged(int slot) override;
    bool kindMatches() const override;
    // With a value part after label 0's first '|', the length of the label text (label 0 with
    // the current name, buffer 0) up to and including that '|'. Without one, label 0 formatted
    // with the empty name in the slot's buffer, up to and including its first '|' (all of it
    // without one), plus the longest name: the list's caption keeps room for every name it can
    // show. (A plain text item's caption is its label up to its first '|', as every item's.)
    int32_t labelPartLength(int slot) override;
    // The list's control state in a slot: the GUI override and whether the slot shows the list
    // (the item's own flags, not those of a text read-out, which is never editable). Its
    // commands ask the command flags instead (handleCommand).
    // The presets list is a choice that starts an action (TYPE_PRESETS).
    bool isActionEnum() const override { return widgetKind() == TYPE_PRESETS; }
    bool isHighlightedInSlot(int slot) const override
    {
        return overrideEditable() && (slot < 0 || slotEnabled().get(slot) != 0);
    }
    // What the item's commands and the preset widgets run (null: nothing).
    PresetListHost* host() const { return host_; }

private:
    PresetListHost* host_;
    SlotFlags listChanged_;
};

#pragma once

#include "params/SlotFlags.h"
#include "params/TextItem.h"

#include <cstdint>
#include <string>

class PresetCatalog;
class PresetRecord;

// What the presets-list item's commands run, supplied by the model.
class PresetListHost {
public:
    virtual ~PresetListHost() = default;
    // The instance's preset catalogue, or null.
    virtual PresetCatalog* presetCatalog() = 0;
    // Resets the items of a group to a stored value kind before a preset is loaded.
    virtual void resetGroupForLoad(int32_t group, int32_t slot) = 0;
    // Loads a preset (a built-in text or a file) into the items of a group for a display slot.
    virtual bool loadPreset(bool builtIn, const std::string& fileName, int32_t group, int32_t slot) = 0;
    // Saves the current settings as a new preset from the catalogue's working record.
    virtual bool savePreset(int32_t slot) = 0;
    // Moves a preset file aside; true when the catalogue no longer lists it.
    virtual bool deletePreset(const PresetRecord& record) = 0;
    // Forgets the group selection of a display slot (after a load).
    virtual void clearGroupSelection(int32_t slot) = 0;
    // The preset a display slot has selected.
    virtual void setSelectedPreset(int32_t slot, PresetRecord* record) = 0;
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

    PresetListItem(ItemHost* model, ItemData* itemData, PresetListHost* host, const char* initialText);

    // Decodes a command (word 1: its code; texts as a length word and one character per word),
    // runs it for the requesting display's slot and records the outcome in the outcome context.
    // Returns the outcome of the command's kind. A command whose fields run past its end runs
    // nothing.
    int32_t handleCommand(ViewContext& requester, const int32_t* words, int32_t count, ViewContext& outcome) override;
    // Appends the header, the two texts and, when the list changed for the slot, every shown
    // preset.
    void exportState(ViewContext& view, StateWords& out) override;
    // The presets list exports no text properties.
    void exportInfo(StateWords& out) override { (void)out; }
    // The list-changed marks: take, read, and set by the display-slot rule (never 30), then the
    // item is queued and marked changed without force.
    bool takeOptionsChanged(int slot) override { return listChanged_.take(slot) != 0; }
    bool optionsChanged(int slot) const override { return listChanged_.get(slot) != 0; }
    void markOptionsChanged(int slot) override;
    bool kindMatches() const override;

private:
    PresetListHost* host_;
    SlotFlags listChanged_;
};

#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/GuiContext.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class PresetCatalog;
class PresetDialog;
class SettingsItem;

// The list part of the presets popup: the preset browser (tabs, filter, sort, the rows of the
// presets). The presets control owns it and drives it through these operations; the editors
// module supplies the browser itself. GUI thread only.
class PresetBrowserPanel : public BoxContainer {
public:
    PresetBrowserPanel() : BoxContainer(1) {}
    ~PresetBrowserPanel() override = default;

    // Called while the caller holds the catalogue's list mutex: gives every listed preset that
    // has no row one, and lets every row take its preset's texts and state afresh (a rescan on
    // another thread may have changed them). Nothing else reads the records.
    virtual void takeRecords(PresetCatalog& catalog) = 0;
    // Re-applies the current category tab: decides every row's visibility again.
    virtual void applyTab() = 0;
    // The search text: lockSearchText waits for the text's lock (bounded) and gives the text,
    // folded, for writing; unlockSearchText, when the text changed, hands it to the rows and
    // decides what is shown; either way it releases the lock.
    virtual std::vector<int32_t>& lockSearchText() = 0;
    virtual void unlockSearchText(bool changed) = 0;
};

// Makes the browser of a presets control: the construction context, the control's preset dialog,
// the "Clear recent presets" action item and the compact flag.
using PresetBrowserMaker = std::function<std::unique_ptr<PresetBrowserPanel>(
    const GuiContext& context, PresetDialog& dialog, SettingsItem* clearRecentItem, bool compact)>;

#pragma once

#include "gui/controls/IconItemButton.h"
#include "gui/controls/PresetBrowserPanel.h"
#include "gui/controls/PresetDialog.h"
#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/DelegateButton.h"
#include "gui/toolkit/IconWidget.h"
#include "gui/toolkit/PanelWidget.h"
#include "gui/toolkit/CloseButton.h"
#include "gui/toolkit/PopupMenuButton.h"
#include "gui/toolkit/TextEntryField.h"

#include <memory>

class ItemRow;
class PresetListHost;
class PopupDialog;

// The search box of the presets popup: every change of its text hands the text to the preset
// browser, which filters its rows by it. Escape leaves editing and clears the search.
class PresetSearchEntry : public TextEntryField {
public:
    PresetSearchEntry(const GuiContext& context, PresetBrowserPanel& browser);

    void refreshText() override;
    // Escape: leaves edit mode and empties a text that is not empty; true when it did either.
    bool onEscape();

private:
    PresetBrowserPanel& browser_;
    MemberDelegate<PresetSearchEntry> escape_;
};

// The control of the presets list item (TYPE_PRESETS, "Presets|Preset: %s") in the top bar:
// a button that shows the loaded preset's name and opens the presets popup. The popup holds the
// preset browser and, in the full form, the "Import preset from file" and "Save current settings
// as preset..." buttons and the search box. The control owns the preset dialog, which the save
// button, the browser's rows and a preset import show; the dialog and its questions open on the
// presets popup's own layer, which lies over the popup, so closing them shows the popup again,
// and the dialog closes with the popup.
//
// The control follows its item: a change of the preset list gives rows to new presets and lets
// every row take its preset's state (under the catalogue's list mutex, waited on briefly; a busy
// list is taken at the next change); a change of the item's text (the loaded preset) re-applies
// the browser's tab. While the item may not be edited the dialog is read-only and the save
// button is hidden; the popup still opens. GUI thread only.
class PresetsControl : public PopupMenuButton {
public:
    // The longest caption in characters.
    static constexpr int32_t kCaptionLimit = 72;

    // context.screen must be set: the presets popup lives on the screen's popup frame, and the
    // dialog on the popup's own layer. makeBrowser supplies the browser.
    PresetsControl(const GuiContext& context, SettingsItem* item, bool compact, const PresetBrowserMaker& makeBrowser);
    ~PresetsControl() override;

    // --- The binding's calls ---

    void auxiliaryUpdate() override;
    void update() override;
    void setEnabled(bool enabled) override;
    // The region's parameter sets the width of the presets popup (three times) and of the
    // dialog (twice).
    void regionWidthChanged() override;

    // The save button's click: the dialog for the current settings as a new preset.
    bool openNewPresetDialog();

    bool compact() const { return compact_; }
    PresetDialog& dialog() { return dialog_; }
    PresetBrowserPanel& browser() { return *browser_; }
    PopupDialog& presetsPopup() { return *popup(); }
    // The layer the dialog opens on: the presets popup's own (PopupDialog::attachedWidget).
    CloseButton& dialogLayer() { return *popup()->attachedWidget(); }
    ItemButton* saveButton() { return saveButton_.get(); }
    IconItemButton* importButton() { return importButton_.get(); }
    PresetSearchEntry* searchEntry() { return searchEntry_.get(); }

private:
    // Gives the browser the catalogue's records when the list mutex can be had.
    void takeRecords();
    void updateCaption();

    PresetListHost* host_;
    bool compact_;
    MemberDelegate<PresetsControl> saveClick_;
    // The full form's row of the import and save buttons (the popup owns it; null when compact).
    ItemRow* firstRow_ = nullptr;
    PanelWidget importPanel_;
    std::unique_ptr<IconItemButton> importButton_;
    PanelWidget savePanel_;
    std::unique_ptr<DelegateButton> saveButton_;
    std::unique_ptr<PresetBrowserPanel> browser_;
    std::unique_ptr<IconWidget> searchIcon_;
    std::unique_ptr<PresetSearchEntry> searchEntry_;
    std::unique_ptr<BoxContainer> searchBox_;
    // Built in place, last: its popup stands on the presets popup's own layer, which exists once
    // the popup menu button part has made the popup.
    PresetDialog dialog_;
};

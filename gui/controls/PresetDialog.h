#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/DelegateButton.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/ItemButton.h"
#include "gui/toolkit/PopupMenuButton.h"
#include "gui/toolkit/TextEntryField.h"
#include "gui/toolkit/TextLabel.h"
#include "settings/WindowTexts.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ItemHost;
class ItemRow;
class ListRow;
class ListWidget;
class PageHost;
class PopupDialog;
class PresetCatalog;
class PresetDialog;
class PresetListHost;
class PresetRecord;
class SettingsGroupTree;
class SettingsItem;

// The name, author or description entry of the preset dialog. Committing a text (Enter, or a
// press elsewhere after a change) makes it the entry's value and hands it to the dialog, which
// stores it into the record it shows (for a stored preset also into its file); an empty name is
// held back.
class PresetInfoEntry : public TextEntryField {
public:
    enum Field : int { kName = 0, kAuthor = 1, kDescription = 2 };

    PresetInfoEntry(const GuiContext& context, PresetDialog& dialog, Field field);

    Field field() const { return field_; }
    // Shows a text as the entry's committed value, leaving edit mode without committing.
    void setValue(const std::string& utf8);
    // The committed value (UTF-8).
    std::string value() const;

    void apply() override;

private:
    Field field_;
    PresetDialog& dialog_;
};

// The popup in which a user inspects one preset, edits its name, author and description, loads
// chosen settings groups from it, saves the current settings as a new preset (optionally
// exporting them at once), exports the preset to a file or deletes it. The presets control
// builds it once; the preset browser, the control's save button and a preset import show it for
// a record. The dialog keeps no preset: it shows the record it is given and calls the model's
// preset operations for every file operation; its include list is handed to the model for the
// save (the groups left unticked stay out of the preset), its load list for the load.
//
// A committed text goes into the subject's record at once: for a new preset into the catalogue's
// working record, which the save then writes; for a stored preset into its record and its file.
// When that write fails the preset list is read again from the folder and the entry keeps the
// typed text. A save never writes over
// another preset: a name that another preset already has gives a second preset under a file
// name of its own, made of the name's safe characters only. Failures of the file operations are
// reported on standard error.
//
// The dialog's popup lives on the layer given, which owns it and must outlive the dialog; its
// delete confirmation opens over it, on the dialog popup's own layer. GUI thread only.
class PresetDialog {
public:
    // The preselection mode of a new preset: configuration, I/O and VURU unticked.
    static constexpr int16_t kNewPresetMode = 6;

    // A dialog not built yet: its owner keeps the storage and builds the dialog in it (build).
    PresetDialog();
    ~PresetDialog();
    PresetDialog(const PresetDialog&) = delete;
    PresetDialog& operator=(const PresetDialog&) = delete;

    // Builds the dialog, once, and registers it with the model. layer: where the popups open,
    // which also gives the parts their creation context (theme, fonts, regions); host and model
    // are the instance's model, its preset operations and its items (the dialog's titles and
    // buttons); compact: the short form (load and texts only).
    void build(PageHost& layer, PresetListHost& host, ItemHost* model, bool compact);

    // Makes the record the dialog's subject (and the model's shown preset), fills the dialog for
    // it with the preselection mode of the group lists, and shows it.
    void showForPreset(PresetRecord* record, int16_t mode);
    // The presets control's enabled state: a disabled dialog is read-only. An open dialog is
    // filled again.
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }

    PresetRecord* subject() const { return subject_; }
    int16_t mode() const { return mode_; }
    bool compact() const { return compact_; }
    const GuiContext& context() const { return context_; }
    PresetListHost& host() { return *host_; }
    ItemHost* model() const { return model_; }
    PopupDialog& popup() { return *popup_; }
    // Whether the dialog is the popup in view on its layer.
    bool isShowing() const;
    // Closes the dialog when it is in view; true then.
    bool closeIfCurrent();

    // --- The buttons' actions (each answers whether it acted) ---

    bool beforeExport();
    bool loadSelected();
    bool saveAsNew();
    bool saveAndExport();
    bool deleteConfirmed();

    // An entry's commit: an empty name marks the entry and disables the save buttons and is
    // stored nowhere; any other commit enables them (in an enabled dialog) and its text goes into
    // the subject's record (for a stored preset also into its file).
    void entryCommitted(PresetInfoEntry& entry);

    // --- Parts, for the presets control and tests ---

    PresetInfoEntry& entry(PresetInfoEntry::Field field) { return *fields_[static_cast<size_t>(field)].entry; }
    SettingsGroupTree& includeList() { return *includeList_; }
    SettingsGroupTree& loadList() { return *loadList_; }
    ItemButton& saveAsNewButton() { return *saveAsNew_; }
    ItemButton& saveAndExportButton() { return *saveAndExport_; }
    ItemButton& loadButton() { return *load_; }
    ItemButton& deleteButton() { return *delete_; }
    ItemButton& confirmDeleteButton() { return *confirmDelete_; }
    ItemButton& cancelButton() { return *cancel_; }
    ItemButton& confirmCancelButton() { return *confirmCancel_; }
    DelegateButton* exportButton() { return export_.get(); }
    TextLabel& timeText() { return *timeText_; }
    Widget& descriptionBox() { return *fields_[PresetInfoEntry::kDescription].box; }
    Widget& timeBox() { return *timeBox_; }
    Widget& includeBox() { return *includeBox_; }
    // The untitled section of the texts, and the options row (load, export, delete).
    ListWidget& infoSection() { return *infoSection_; }
    ItemRow& optionsSection() { return *optionsSection_; }
    PopupDialog& deleteConfirmation() { return *deletePopup_; }

private:
    struct ShownTexts {
        std::string name, author, description;
        int64_t creationTime = 0;
        std::string creationTimeText;
    };

    std::unique_ptr<ItemButton> makeButton(int32_t glyph, WindowText caption, MemberDelegate<PresetDialog>& click,
                                           bool (PresetDialog::*member)());
    std::unique_ptr<ItemButton> makeButton(int32_t glyph, WindowText caption, Delegate* click);
    // The dialog's popup on its layer, with a title row reading the title.
    PopupDialog* makePopup(PageHost& layer, WindowText title);
    std::unique_ptr<TextLabel> makeCaption(const std::string& text);
    std::unique_ptr<BoxContainer> makeBox(int axis, std::initializer_list<Widget*> children);
    void buildWith(const GuiContext& context, PageHost& layer, PresetListHost& host, ItemHost* model, bool compact);
    void fill();
    void name(Widget* widget, const char* key);
    // The texts of the subject as the catalogue holds them (read under its list mutex).
    ShownTexts subjectTexts() const;
    PresetCatalog* catalog() const;
    bool isNewPreset() const;
    bool editable() const;
    // Enables or disables the save buttons: they want an enabled dialog and a name.
    void refreshSaveButtons();
    // Enables or disables the buttons with the dialog, hiding the export button while disabled.
    void enableButtons();
    // Stores a committed text into the subject's record and, for a stored preset, its file.
    void storeText(PresetInfoEntry& entry);
    bool saveNew(bool exportAfter);
    void commitEntries();
    void report(const std::string& text) const;

    // The instance's model leads: the browser and the rows reach items through it. Then the
    // popup, the preselection mode, the enabled flag, the preset information item (its title
    // bar's, and the text slot of the committed texts), the information section and the options
    // row; what the dialog keeps besides follows them.
    ItemHost* model_;
    PopupDialog* popup_ = nullptr;
    int16_t mode_ = kNewPresetMode;
    bool enabled_ = true;
    SettingsItem* infoItem_ = nullptr;
    ListWidget* infoSection_ = nullptr;
    ItemRow* optionsSection_ = nullptr;
    GuiContext context_;
    PageHost* layer_ = nullptr;
    PresetListHost* host_ = nullptr;
    bool compact_ = false;
    // The record shown, kept by the dialog as well as given to the model (setShownPreset, which
    // the export of "this preset" reads): the window builds a dialog for each presets control, the
    // full and the compact one, and one dialog's callbacks must not act on the record another
    // dialog shows.
    PresetRecord* subject_ = nullptr;

    PopupDialog* deletePopup_ = nullptr;

    // Name, author and description: each a caption, its entry and the box holding the two.
    struct InfoField {
        std::unique_ptr<TextLabel> caption;
        std::unique_ptr<PresetInfoEntry> entry;
        std::unique_ptr<BoxContainer> box;
    };
    std::array<InfoField, 3> fields_;
    std::unique_ptr<TextLabel> timeCaption_, timeText_;
    std::unique_ptr<BoxContainer> timeBox_;
    std::unique_ptr<TextLabel> includeCaption_;
    std::unique_ptr<SettingsGroupTree> includeList_;
    std::unique_ptr<BoxContainer> includeBox_;
    std::unique_ptr<TextLabel> loadCaption_;
    std::unique_ptr<SettingsGroupTree> loadList_;
    std::unique_ptr<BoxContainer> loadBox_;
    std::unique_ptr<DelegateButton> export_;
    std::unique_ptr<ItemButton> load_, saveAsNew_, saveAndExport_, cancel_;
    // The two save buttons, and that box with "Cancel".
    std::unique_ptr<BoxContainer> saveBox_, actionBox_;
    // "Delete preset" with its question (the popup is its own), the question's box and answers.
    std::unique_ptr<PopupMenuButton> delete_;
    std::unique_ptr<BoxContainer> confirmBox_;
    std::unique_ptr<ItemButton> confirmDelete_, confirmCancel_;
    // The five delegates of the dialog's own buttons; the two "Cancel" buttons run their popups'
    // close delegates.
    MemberDelegate<PresetDialog> loadClick_, confirmDeleteClick_, saveAsNewClick_, saveAndExportClick_,
        beforeExportClick_;

    // Name and author side by side in the information section's first line.
    std::unique_ptr<BoxContainer> nameAuthorBox_;
    ListRow* manageRow_ = nullptr;
    ItemRow* questionRow_ = nullptr;
    std::vector<Widget*> named_;
};

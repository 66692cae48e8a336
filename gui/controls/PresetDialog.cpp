#include "gui/controls/PresetDialog.h"

#include "core/TerminalText.h"
#include "gui/host/ColourTheme.h"
#include "gui/host/Utf8.h"
#include "gui/toolkit/DelegateButton.h"
#include "gui/toolkit/ItemRow.h"
#include "gui/toolkit/ListRow.h"
#include "gui/toolkit/ListWidget.h"
#include "gui/toolkit/MenuPopup.h"
#include "gui/toolkit/PageHost.h"
#include "gui/toolkit/CloseButton.h"
#include "gui/toolkit/PopupMenuButton.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/SettingsGroupTree.h"
#include "params/ButtonItem.h"
#include "params/ItemHost.h"
#include "params/OptionEntry.h"
#include "params/ParamIds.h"
#include "params/SettingsItem.h"
#include "settings/PresetCatalog.h"
#include "settings/PresetListItem.h"
#include "settings/PresetRecord.h"
#include "settings/WindowTexts.h"

#include <cstdio>

namespace {

// Glyphs of the icon font.
constexpr int32_t kExportGlyph = 0xF56E;
constexpr int32_t kLoadGlyph = 0xF56F;
constexpr int32_t kSaveGlyph = 0xF0C7;
constexpr int32_t kCancelGlyph = 0xF057;
constexpr int32_t kDeleteGlyph = 0xF2ED;
constexpr int32_t kIconFace = 14;
// Longest texts the entries take; the record keeps at most 384 bytes of the description.
constexpr int32_t kNameLength = 64;
constexpr int32_t kDescriptionLength = 464;
// Looks: captions, framed field boxes, the time text, the confirm button and the delete
// question's box.
constexpr int kCaptionStyle = 30;
constexpr int kFieldBoxStyle = 15;
constexpr int kTimeTextStyle = GuiContext::kPanelTextStyle;
constexpr int kConfirmButtonStyle = 25;
constexpr int kConfirmBoxStyle = GuiContext::kPopupContentStyle;

} // namespace

// --- PresetInfoEntry ---

PresetInfoEntry::PresetInfoEntry(const GuiContext& context, PresetDialog& dialog, Field field)
    : TextEntryField(context, false, field == kDescription), field_(field), dialog_(dialog)
{
    const int32_t length = field == kDescription ? kDescriptionLength : kNameLength;
    setMaxLength(length, length);
    setSizePolicy(4, 1);
    if (context.regions != nullptr)
        attachToRegion(context.region(RegionId::dialogEntry));
}

void PresetInfoEntry::setValue(const std::string& utf8)
{
    leaveEditMode();
    setText(utf8);
    saveText();
}

std::string PresetInfoEntry::value() const
{
    return codePointsToUtf8(savedText());
}

void PresetInfoEntry::apply()
{
    TextEntryField::apply();
    dialog_.entryCommitted(*this);
}

// --- PresetDialog ---

PresetDialog::PresetDialog() = default;

PresetDialog::~PresetDialog()
{
    if (context_.screen != nullptr)
        for (Widget* w : named_)
            context_.screen->forgetNamedWidget(w);
    // The model must not keep asking a list that goes, nor showing a dialog that goes. A dialog
    // never built has given the model nothing.
    if (host_ != nullptr) {
        host_->setGroupSelection(0, nullptr);
        if (host_->presetDialog() == this)
            host_->setPresetDialog(nullptr);
    }
    closeIfCurrent();
    // The parts leave the popups' section rows and the popups (which the layer owns, and which
    // keep their rows) while both still live: a section grid keeps a list of its cells.
    const auto leave = [](Widget* w) {
        if (w != nullptr && w->parent() != nullptr)
            w->parent()->removeChild(w);
    };
    if (questionRow_ != nullptr) {
        const std::vector<Widget*> cells = questionRow_->rowBox().cells();
        for (Widget* cell : cells)
            questionRow_->removeChild(cell);
    }
    for (InfoField& field : fields_)
        for (Widget* w : {static_cast<Widget*>(field.caption.get()), static_cast<Widget*>(field.entry.get()),
                          static_cast<Widget*>(field.box.get())})
            leave(w);
    for (Widget* w : {static_cast<Widget*>(timeCaption_.get()), static_cast<Widget*>(timeText_.get()),
                      static_cast<Widget*>(timeBox_.get()), static_cast<Widget*>(includeCaption_.get()),
                      static_cast<Widget*>(includeList_.get()), static_cast<Widget*>(includeBox_.get()),
                      static_cast<Widget*>(loadCaption_.get()), static_cast<Widget*>(loadList_.get()),
                      static_cast<Widget*>(loadBox_.get()), static_cast<Widget*>(export_.get()),
                      static_cast<Widget*>(saveBox_.get()), static_cast<Widget*>(actionBox_.get()),
                      static_cast<Widget*>(delete_.get()), static_cast<Widget*>(confirmBox_.get()),
                      static_cast<Widget*>(nameAuthorBox_.get())})
        leave(w);
    for (auto* button : {&load_, &saveAsNew_, &saveAndExport_, &cancel_, &confirmDelete_, &confirmCancel_})
        leave(button->get());
    for (PopupDialog* p : {popup_, deletePopup_})
        if (p != nullptr)
            p->contentBox().removeAllChildren();
}

std::unique_ptr<ItemButton> PresetDialog::makeButton(int32_t glyph, WindowText caption,
                                                     MemberDelegate<PresetDialog>& click, bool (PresetDialog::*member)())
{
    click.bind(this, member);
    return makeButton(glyph, caption, &click);
}

std::unique_ptr<ItemButton> PresetDialog::makeButton(int32_t glyph, WindowText caption, Delegate* click)
{
    // A labelled button of style code 0: its caption keeps the room of its text (at least five
    // characters), so the row gives it its whole width.
    return DelegateButton::initLabelled(context_, kIconFace, glyph, WindowTexts::text(caption), click, 0, true);
}

PopupDialog* PresetDialog::makePopup(PageHost& layer, WindowText title)
{
    PopupDialog* p = layer.newPopup(WindowTexts::text(title));
    // The dialog shows its title (a question says what it asks in its content).
    p->createTitleBar(nullptr);
    p->setFillMode(0);
    return p;
}

std::unique_ptr<TextLabel> PresetDialog::makeCaption(const std::string& text)
{
    auto label = std::make_unique<TextLabel>(context_, 1, text, LABEL_ELIDED, true, 0, -1);
    label->setStyle(context_.style(kCaptionStyle));
    label->setSizePolicy(4, 0);
    return label;
}

std::unique_ptr<BoxContainer> PresetDialog::makeBox(int axis, std::initializer_list<Widget*> children)
{
    auto box = std::make_unique<BoxContainer>(axis);
    for (Widget* child : children)
        box->addChild(child);
    return box;
}

void PresetDialog::name(Widget* widget, const char* key)
{
    if (context_.screen == nullptr || widget == nullptr)
        return;
    context_.screen->nameWidget(widget, key);
    named_.push_back(widget);
}

void PresetDialog::build(PageHost& layer, PresetListHost& host, ItemHost* model, bool compact)
{
    buildWith(layer.creationContext(), layer, host, model, compact);
}

void PresetDialog::buildWith(const GuiContext& context, PageHost& layer, PresetListHost& host, ItemHost* model,
                             bool compact)
{
    model_ = model;
    context_ = context;
    layer_ = &layer;
    host_ = &host;
    compact_ = compact;
    // The dialog is titled "Preset"; its title bar is that of the preset information item
    // (its caption and what the item shows in a title), "Preset" without the item.
    popup_ = makePopup(layer, "Preset");
    mode_ = kNewPresetMode;
    enabled_ = true;
    infoItem_ = nullptr;
    infoSection_ = nullptr;
    optionsSection_ = nullptr;
    infoItem_ = model_ != nullptr ? model_->itemById(ID_OPEN_PRESETPELRO_INFO) : nullptr;
    if (infoItem_ != nullptr)
        popup_->createTitleBar(infoItem_);

    // The three entries, each under its caption in a framed box.
    const WindowText captions[] = {"Name", "Author", "Description"};
    for (size_t i = 0; i < fields_.size(); ++i) {
        InfoField& field = fields_[i];
        field.caption = makeCaption(WindowTexts::text(captions[i]));
        field.entry = std::make_unique<PresetInfoEntry>(context_, *this, static_cast<PresetInfoEntry::Field>(i));
        field.box = makeBox(1, {field.caption.get(), field.entry.get()});
        field.box->setStyle(context_.style(kFieldBoxStyle));
        if (context_.regions != nullptr)
            field.box->attachToRegion(context_.region(RegionId::dialogField));
    }
    name(fields_[0].entry.get(), "preset-dialog:name");
    name(fields_[1].entry.get(), "preset-dialog:author");
    name(fields_[2].entry.get(), "preset-dialog:description");

    timeCaption_ = makeCaption(WindowTexts::text("Time of creation"));
    timeText_ = std::make_unique<TextLabel>(context_, 8, std::string(), LABEL_PLAIN, true, 0, 20);
    timeText_->setStyle(context_.style(kTimeTextStyle));
    timeBox_ = makeBox(1, {timeCaption_.get(), timeText_.get()});
    timeBox_->setStyle(context_.style(kFieldBoxStyle));
    if (context_.regions != nullptr) {
        timeText_->attachToRegion(context_.region(RegionId::dialogEntry));
        timeBox_->attachToRegion(context_.region(RegionId::dialogField));
    }

    // The include list chooses what a save holds; the load list what a load takes.
    includeList_ = std::make_unique<SettingsGroupTree>(context_, model_, 1);
    loadList_ = std::make_unique<SettingsGroupTree>(context_, model_, 0);
    // The widget map names each group's row and check mark of the include list.
    std::vector<const SubLevelNode*> nodes;
    for (const auto& root : includeList_->roots())
        nodes.push_back(root.get());
    while (context_.screen != nullptr && !nodes.empty()) {
        const SubLevelNode* node = nodes.back();
        nodes.pop_back();
        for (const auto& child : node->children)
            nodes.push_back(child.get());
        if (node->row == nullptr || node->row->checkMarks() == nullptr)
            continue;
        context_.screen->nameWidget(node->row->checkMarks(), "preset-include:" + std::to_string(node->id));
        context_.screen->nameWidget(&node->row->line(), "preset-include-row:" + std::to_string(node->id));
        named_.push_back(node->row->checkMarks());
        named_.push_back(&node->row->line());
    }
    includeCaption_ = makeCaption(WindowTexts::text("Select settings to include"));
    includeBox_ = makeBox(1, {includeCaption_.get(), includeList_.get()});
    includeBox_->setStyle(context_.style(kFieldBoxStyle));
    loadCaption_ = makeCaption(WindowTexts::text("Select settings to load"));
    loadBox_ = makeBox(1, {loadCaption_.get(), loadList_.get()});
    loadBox_->setStyle(context_.style(kFieldBoxStyle));
    if (context_.regions != nullptr) {
        loadBox_->attachToRegion(context_.region(RegionId::dialogBox));
        includeBox_->attachToRegion(context_.region(RegionId::dialogField));
    }

    // The buttons.
    // The export button runs the export item's action (captioned with its text) after putting the
    // shown name back; the action itself refuses while its item cannot be used.
    auto* exportItem =
        dynamic_cast<ButtonItem*>(model_ != nullptr ? model_->itemById(ID_PRESETPELRO_EXPORT_PRESET) : nullptr);
    beforeExportClick_.bind(this, &PresetDialog::beforeExport);
    if (exportItem != nullptr)
        export_ = std::make_unique<DelegateButton>(context_, kIconFace, kExportGlyph, &exportItem->action(),
                                                   exportItem->action().text(), &beforeExportClick_, true, 0);
    load_ = makeButton(kLoadGlyph, "Load selected settings", loadClick_, &PresetDialog::loadSelected);
    saveAsNew_ = makeButton(kSaveGlyph, "Save as new preset", saveAsNewClick_, &PresetDialog::saveAsNew);
    saveAndExport_ = makeButton(kExportGlyph, "Save and export", saveAndExportClick_, &PresetDialog::saveAndExport);
    // "Cancel" only closes the dialog: committed texts stay in the record, and the next showing
    // fills the entries from it again.
    cancel_ = makeButton(kCancelGlyph, "Cancel", popup_->closeDelegate());
    // "Delete preset" is the menu button of its question: a click shows the question, and the
    // button goes with it when the question has nothing to show. The question opens over the
    // dialog, on the dialog's own layer: the dialog stays in view beneath it, and closing the
    // dialog takes the question with it.
    delete_ = PopupMenuButton::fromTitle(kIconFace, kDeleteGlyph, WindowTexts::text("Delete preset"),
                                         *popup_->attachedWidget(), 0);
    deletePopup_ = delete_->popup();
    deletePopup_->setFillMode(0);
    confirmDelete_ =
        makeButton(kDeleteGlyph, "Yes, delete this preset", confirmDeleteClick_, &PresetDialog::deleteConfirmed);
    confirmDelete_->setStyle(context_.style(kConfirmButtonStyle));
    // The question's "Cancel" closes the question alone; the dialog beneath stays as it was.
    confirmCancel_ = makeButton(kCancelGlyph, "Cancel", deletePopup_->closeDelegate());
    // What backs out or throws away takes the theme's cancel look: the icons of both "Cancel"
    // buttons, "Delete preset" and the answer that deletes, and that answer's caption.
    if (context_.theme != nullptr) {
        WidgetStyle* cancelLook = &context_.theme->style(1);
        for (ItemButton* button : {cancel_.get(), static_cast<ItemButton*>(delete_.get()), confirmDelete_.get(),
                                   confirmCancel_.get()})
            if (button->icon() != nullptr)
                button->icon()->setStyle(cancelLook);
        if (confirmDelete_->caption() != nullptr)
            confirmDelete_->caption()->setStyle(cancelLook);
    }
    name(load_.get(), "preset-dialog:load");
    name(saveAsNew_.get(), "preset-dialog:save");
    name(saveAndExport_.get(), "preset-dialog:save-export");
    name(cancel_.get(), "preset-dialog:cancel");
    name(delete_.get(), "preset-dialog:delete");
    name(confirmDelete_.get(), "preset-dialog:confirm-delete");
    name(confirmCancel_.get(), "preset-dialog:confirm-delete-cancel");
    name(export_.get(), "preset-dialog:export");

    saveBox_ = makeBox(0, {saveAsNew_.get(), saveAndExport_.get()});
    saveBox_->setPacking(2);
    actionBox_ = makeBox(0, {saveBox_.get(), cancel_.get()});
    actionBox_->setPacking(1);
    if (context_.regions != nullptr) {
        saveBox_->attachToRegion(context_.region(RegionId::gapSpaced));
        actionBox_->attachToRegion(context_.region(RegionId::gapSpaced));
    }

    // The popup is made of sections as the pages are. The information section stands in a
    // section row of its own, untitled (the title bar already names it): one list row with name
    // and author side by side, then the description and (full form) the
    // time of creation, the include list and the save buttons. The options row, titled by its
    // item and shown as that item is, holds the load section and (full form) the manage section
    // with export and delete. The compact form loads and edits texts only: its options row comes
    // first, and it has no time, include list, save buttons, export or delete.
    auto item = [this](int32_t id) { return model_ != nullptr ? model_->itemById(id) : nullptr; };
    const auto addInfoRow = [&] {
        infoSection_ = popup_->addItemRow(nullptr)->addMenu(infoItem_, false, std::string());
        if (infoSection_->caption() != nullptr)
            infoSection_->caption()->setText(std::string());
        // The texts take the dialog's width, as its title bar does.
        infoSection_->setSizePolicy(4, 4);
        nameAuthorBox_ = makeBox(0, {fields_[0].box.get(), fields_[1].box.get()});
        nameAuthorBox_->setPacking(2);
        infoSection_->addRow(false, false)->addChild(nameAuthorBox_.get());
        infoSection_->addChild(fields_[2].box.get());
        if (!compact_) {
            infoSection_->addChild(timeBox_.get());
            infoSection_->addChild(includeBox_.get());
            infoSection_->addChild(actionBox_.get());
        }
    };
    const auto addOptionsRow = [&] {
        optionsSection_ = popup_->addItemRow(item(ID_OPEN_PRESETPELRO_OPTIONS));
        ListRow* loadRow = optionsSection_->addMenu(item(ID_OPEN_PRESETPELRO_LOAD), false, std::string())->addRow(false, false);
        loadRow->addChild(loadBox_.get());
        loadRow->addChild(load_.get());
        if (!compact_) {
            manageRow_ =
                optionsSection_->addMenu(item(ID_OPEN_PRESETPELRO_MANAGE), false, std::string())->addRow(false, false);
            if (export_)
                manageRow_->addChild(export_.get());
            manageRow_->addChild(delete_.get());
        }
    };
    if (compact_) {
        addOptionsRow();
        addInfoRow();
    } else {
        addInfoRow();
        addOptionsRow();
    }

    // The confirmations.
    confirmBox_ = makeBox(0, {confirmDelete_.get(), confirmCancel_.get()});
    confirmBox_->setPacking(1);
    confirmBox_->setStyle(context_.style(kConfirmBoxStyle));
    if (context_.regions != nullptr)
        confirmBox_->attachToRegion(context_.region(RegionId::panelBox));
    questionRow_ = deletePopup_->addItemRow(nullptr);
    questionRow_->addChild(confirmBox_.get());
    // The model keeps the dialog: what shows a preset in the window finds it there.
    host_->setPresetDialog(this);
}

PresetCatalog* PresetDialog::catalog() const
{
    return host_->presetCatalog();
}

bool PresetDialog::isNewPreset() const
{
    return subject_ != nullptr && subject_->isWorkingRecord();
}

bool PresetDialog::editable() const
{
    return enabled_ && subject_ != nullptr && !subject_->isBuiltIn();
}

bool PresetDialog::isShowing() const
{
    return popup_ != nullptr && layer_->isCurrentPage(popup_);
}

bool PresetDialog::closeIfCurrent()
{
    return popup_ != nullptr && popup_->closeIfCurrent();
}

PresetDialog::ShownTexts PresetDialog::subjectTexts() const
{
    ShownTexts texts;
    if (subject_ == nullptr)
        return texts;
    // A rescan on another thread rewrites listed records under the list mutex; the working
    // record belongs to the window and the saves.
    PresetCatalog* c = catalog();
    const bool locked = !isNewPreset() && c != nullptr && c->lock();
    texts.name = subject_->name();
    texts.author = subject_->author();
    texts.description = subject_->description();
    texts.creationTime = subject_->creationTime();
    texts.creationTimeText = subject_->creationTimeText();
    if (locked)
        c->unlock();
    return texts;
}

void PresetDialog::showForPreset(PresetRecord* record, int16_t mode)
{
    if (record == nullptr)
        return;
    mode_ = mode;
    subject_ = record;
    host_->setShownPreset(record);
    fill();
    popup_->show();
}

void PresetDialog::fill()
{
    if (subject_ == nullptr)
        return;
    const bool fresh = isNewPreset();
    const bool canEdit = editable();
    const ShownTexts shown = subjectTexts();
    const std::string* texts[] = {&shown.name, &shown.author, &shown.description};
    for (size_t i = 0; i < fields_.size(); ++i) {
        fields_[i].entry->setValue(*texts[i]);
        fields_[i].entry->setEnabled(canEdit);
    }
    fields_[0].entry->setAlternateStyle(false);
    fields_[2].box->setHidden(!canEdit && shown.description.empty());

    timeBox_->setHidden(shown.creationTime == 0 || fresh);
    timeText_->setText(shown.creationTimeText);

    if (fresh)
        includeList_->refresh(subject_, mode_, true);
    loadList_->refresh(subject_, mode_, true);
    includeBox_->setHidden(!fresh);

    // A new preset shows the save buttons; a stored one its load, export and delete.
    SettingsItem* options = model_ != nullptr ? model_->itemById(ID_OPEN_PRESETPELRO_OPTIONS) : nullptr;
    // The options are available by the rule by which an item binding enables its widget.
    const bool optionsAvailable = options == nullptr || options->isHighlightedInSlot(0);
    optionsSection_->setHidden(fresh || !optionsAvailable);
    delete_->setHidden(fresh || !canEdit);
    enableButtons();
}

void PresetDialog::enableButtons()
{
    if (export_) {
        export_->setHidden(!enabled_);
        export_->setEnabled(enabled_);
    }
    load_->setEnabled(enabled_);
    // The menu button leaves its enabling to an item binding, and this one has none: the dialog
    // enables it itself.
    delete_->ItemButton::setEnabled(enabled_);
    confirmDelete_->setEnabled(enabled_);
    refreshSaveButtons();
}

void PresetDialog::refreshSaveButtons()
{
    const bool fresh = isNewPreset();
    const bool canSave = enabled_ && !fields_[0].entry->value().empty();
    saveAsNew_->setHidden(!fresh);
    saveAndExport_->setHidden(!fresh);
    saveAsNew_->setEnabled(canSave);
    saveAndExport_->setEnabled(canSave);
    actionBox_->setHidden(!fresh);
}

void PresetDialog::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (isShowing())
        fill();
    else
        enableButtons();
}

void PresetDialog::entryCommitted(PresetInfoEntry& entry)
{
    // An empty name stays in the entry, marked, and is stored nowhere; every other name is kept
    // as typed (a save makes its file name of the name's safe characters only).
    const bool emptyName = entry.field() == PresetInfoEntry::kName && entry.value().empty();
    entry.setAlternateStyle(emptyName);
    // Only this commit's text decides: an author or description committed while the name is still
    // empty enables the save buttons, and a save then refuses the empty name itself (saveAsNew).
    const bool canSave = enabled_ && !emptyName;
    saveAsNew_->setEnabled(canSave);
    saveAndExport_->setEnabled(canSave);
    if (emptyName)
        return;
    // A read-only preset (built in, or a disabled dialog) has its entries disabled, and a disabled
    // entry commits nothing that was typed. Mend of a fault: before its first showing the dialog
    // has no record, and a commit then would store through a null one.
    if (subject_ == nullptr)
        return;
    storeText(entry);
}

void PresetDialog::storeText(PresetInfoEntry& entry)
{
    // The typed code points become UTF-8 through the text slot of the preset information item,
    // as every text entry hands its text to its item (a code point no UTF-8 can hold becomes
    // U+FFFD). Without a settings tree there is no item: the entry's own conversion stands in.
    // The record's setters keep each text to its field's length on a whole character.
    const std::string text =
        infoItem_ != nullptr ? std::string(infoItem_->storeUtf8Text(0, entry.savedText())) : entry.value();
    const auto setField = [&] {
        switch (entry.field()) {
        case PresetInfoEntry::kName: subject_->setName(text); break;
        case PresetInfoEntry::kAuthor: subject_->setAuthor(text); break;
        case PresetInfoEntry::kDescription: subject_->setDescription(text); break;
        }
    };
    // The new preset's record belongs to the window and the saves: it keeps the text until the
    // save writes it.
    if (isNewPreset()) {
        setField();
        return;
    }
    PresetCatalog* c = catalog();
    if (c == nullptr)
        return;
    // A rescan on another thread rewrites listed records under the list mutex: a text written
    // into the record outside it races with that rewrite and can leave the record torn, half the
    // old text and half the new. A lock not had in its time stores nothing and is reported as a
    // failed write below.
    bool stored = c->lock();
    if (stored) {
        setField();
        c->unlock();
    }
    // The file takes all three texts of the record, as the model writes them for the window's
    // preset record in use; a file that cannot be read or written is left as it was. The model
    // writes the file of display slot 0's preset record: the subject is made that record first,
    // or the texts would go into the file of whichever preset slot 0 chose last, rewriting
    // another preset's name, author and description.
    host_->setSelectedPreset(0, subject_);
    stored = stored && host_->storePresetInfo(0);
    if (!stored) {
        // The list shows again what the preset files hold; the entry keeps the typed text.
        c->rescan();
        std::fprintf(stderr, "Failed to save preset, updated list to be sure\n");
    }
}

void PresetDialog::commitEntries()
{
    // All three, edited or not: each commit runs the entry's own step, so an empty name that was
    // never edited takes its mark as a typed one does.
    for (InfoField& field : fields_)
        field.entry->applyAndLeaveEditMode();
}

// A failed file operation is said on standard error, one line each.
void PresetDialog::report(const std::string& text) const
{
    printTerminalLine(stderr, text);
}

bool PresetDialog::saveAsNew()
{
    commitEntries();
    if (!isNewPreset() || fields_[0].entry->value().empty())
        return false;
    return saveNew(false);
}

bool PresetDialog::saveAndExport()
{
    commitEntries();
    if (!isNewPreset() || fields_[0].entry->value().empty())
        return false;
    return saveNew(true);
}

bool PresetDialog::saveNew(bool exportAfter)
{
    PresetRecord* record = subject_;
    if (record == nullptr || !record->isWorkingRecord())
        return false;
    closeIfCurrent();
    host_->setGroupSelection(0, includeList_.get());
    const bool saved = host_->savePreset(0);
    // The model's save tells nothing itself (the presets list's save command says it in its own
    // way): without this line a failed save would close the dialog without a word, the new
    // preset missing with nothing to say why. The dialog says it on standard error, as it does
    // for a failed load or delete.
    if (!saved && !host_->presetSaveFailure().empty())
        report(host_->presetSaveFailure());
    // The export that follows a save writes what the save wrote: the groups the include list
    // leaves out stay out of it too. List 0 stays set for it, and the modal thread clears it once
    // the export ran (the dialog's destructor clears it as well); cleared here, the export would
    // write every group, the unticked ones included.
    if (!saved || !exportAfter) {
        host_->setGroupSelection(0, nullptr);
        return saved;
    }
    host_->requestPresetExport();
    return true;
}

bool PresetDialog::loadSelected()
{
    // A dialog never shown has no preset to load from.
    if (subject_ == nullptr)
        return false;
    const std::string name = subjectTexts().name;
    fields_[0].entry->setValue(name);
    fields_[0].entry->setAlternateStyle(false);
    closeIfCurrent();
    host_->setGroupSelection(0, loadList_.get());
    if (!host_->loadPresetFile(*subject_, ID_SAVE_SELECTED_SUBLEVELS, 0))
        report("Failed to load preset " + name);
    return true;
}

bool PresetDialog::beforeExport()
{
    if (subject_ == nullptr)
        return false;
    const std::string name = subjectTexts().name;
    const bool changed = fields_[0].entry->value() != name;
    fields_[0].entry->setValue(name);
    fields_[0].entry->setAlternateStyle(false);
    return changed;
}

bool PresetDialog::deleteConfirmed()
{
    deletePopup_->closeIfCurrent();
    closeIfCurrent();
    // Only a stored user preset has a file of its own to set aside: the working record of a new
    // preset has none yet, and a built-in preset's name is no file in the folder, so moving it
    // aside could take a user's file of that name.
    if (subject_ == nullptr || isNewPreset() || subject_->isBuiltIn())
        return false;
    const std::string name = subjectTexts().name;
    if (!host_->deletePresetFile(*subject_))
        report("Failed to delete preset " + name);
    return true;
}


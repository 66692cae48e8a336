#include "gui/controls/PresetsControl.h"

#include "gui/host/Utf8.h"
#include "gui/toolkit/ItemRow.h"
#include "gui/toolkit/MenuPopup.h"
#include "gui/toolkit/CloseButton.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/TextFold.h"
#include "params/ButtonItem.h"
#include "params/ItemBinding.h"
#include "params/ParamIds.h"
#include "params/SettingsItem.h"
#include "settings/PresetCatalog.h"
#include "settings/PresetListItem.h"
#include "settings/WindowTexts.h"

#include <chrono>

namespace {

constexpr int32_t kImportGlyph = 0xF07C;
constexpr int32_t kSaveGlyph = 0xF0C7;
constexpr int32_t kSearchGlyph = 0xF002;
constexpr int32_t kIconFace = 14;
// The search box takes up to 64 characters in the compact form, 256 in the full one.
constexpr int32_t kSearchLength = 64;
constexpr int32_t kFullSearchLength = 256;
// How long the window waits for the preset list while another thread rewrites it: the list's own
// wait (ten seconds). A list still busy after it is taken at the next change, which the rewriting
// thread announces.
constexpr std::chrono::milliseconds kListWait = PresetCatalog::kListWait;

PresetListHost* hostOf(SettingsItem* item)
{
    auto* list = dynamic_cast<PresetListItem*>(item);
    return list != nullptr ? list->host() : nullptr;
}

} // namespace

// --- PresetSearchEntry ---

PresetSearchEntry::PresetSearchEntry(const GuiContext& context, PresetBrowserPanel& browser)
    : TextEntryField(context, false, false), browser_(browser)
{
    setMaxLength(kSearchLength, kSearchLength);
    escape_.bind(this, &PresetSearchEntry::onEscape);
    subscribeMessage(EVENT_ESCAPE, &escape_);
}

void PresetSearchEntry::refreshText()
{
    TextEntryField::refreshText();
    std::vector<int32_t>& search = browser_.lockSearchText();
    search = foldCodePoints(codePoints());
    browser_.unlockSearchText(true);
}

bool PresetSearchEntry::onEscape()
{
    const bool left = leaveEditMode();
    if (codePoints().empty())
        return left;
    setText(std::string());
    saveText();
    return true;
}

// --- PresetsControl ---

namespace {

ItemHost* modelOf(SettingsItem* item)
{
    return item != nullptr ? item->model() : nullptr;
}

std::unique_ptr<IconItemButton> makeImportButton(const GuiContext& context, SettingsItem* item)
{
    ItemHost* model = modelOf(item);
    auto* importItem = dynamic_cast<ButtonItem*>(model != nullptr ? model->itemById(ID_PRESETPELRO_CREATE) : nullptr);
    if (importItem == nullptr)
        return nullptr;
    return std::make_unique<IconItemButton>(context, kIconFace, kImportGlyph, importItem, nullptr, true, 0, nullptr);
}

} // namespace

// The buttons, the search icon and box and then the dialog are built as members, in their order;
// the buttons and the search box are built in both forms, and only the full form places them.
PresetsControl::PresetsControl(const GuiContext& context, SettingsItem* item, bool compact,
                               const PresetBrowserMaker& makeBrowser)
    : PopupMenuButton(item, item, *context.screen->popupFrame(), nullptr, 2), host_(hostOf(item)), compact_(compact),
      importButton_(makeImportButton(context, item)),
      saveButton_(DelegateButton::initLabelled(context, kIconFace, kSaveGlyph,
                                               WindowTexts::text("Save current settings as preset..."), &saveClick_,
                                               0, true)),
      searchIcon_(std::make_unique<IconWidget>(*context.regions, kIconFace, kSearchGlyph)),
      searchBox_(std::make_unique<BoxContainer>(0))
{
    // The popup frame made the presets popup with this control as its opener; the dialog is built
    // on that popup's own layer, which gives it the creation context too.
    dialog_.build(*popup()->attachedWidget(), *host_, modelOf(item), compact);
    saveClick_.bind(this, &PresetsControl::openNewPresetDialog);
    // The browser is made once the dialog is built, not before it: it takes the instance's model
    // from the dialog as it is made, and an unbuilt dialog has none to give.
    ItemHost* model = modelOf(item);
    SettingsItem* clearRecent = model != nullptr ? model->itemById(ID_PRESETPELRO_CLEAR_RECENT) : nullptr;
    browser_ = makeBrowser(context, dialog_, clearRecent, compact);
    searchEntry_ = std::make_unique<PresetSearchEntry>(context, *browser_);
    searchBox_->setPacking(1);

    if (compact_)
        caption()->forceHide();
    // The binding of the base ran before the control's parts existed: bring them in line now.
    if (ItemBinding* b = binding())
        b->refresh();
    attachToRegion(context.region(RegionId::presetsControl));
    regionWidthChanged();

    // The presets popup is titled by the item and fills what it is given.
    PopupDialog* presets = popup();
    presets->createTitleBar(item);
    presets->setSizePolicy(4, 4);
    if (!compact_) {
        // The two buttons stand side by side in a row of their own, each in a panel that takes
        // the row's width and the button's height.
        firstRow_ = presets->addItemRow(nullptr);
        firstRow_->attachToRegion(context.region(RegionId::panelBox));
        firstRow_->setStyle(context.style(GuiContext::kPopupContentStyle));
        const std::pair<PanelWidget*, ItemButton*> panels[] = {{&importPanel_, importButton_.get()},
                                                               {&savePanel_, saveButton_.get()}};
        for (const auto& [panel, button] : panels) {
            if (button == nullptr)
                continue;
            panel->setSizePolicy(4, 1);
            panel->addChild(button, true);
            firstRow_->addChild(panel);
        }

        presets->addStyledContent(searchBox_.get());
        searchIcon_->setStyle(context.style(GuiContext::kPanelTextStyle));
        searchIcon_->setSizePolicy(0, 3);
        searchBox_->attachToRegion(context.region(RegionId::panelBox));
        searchBox_->setStyle(context.style(GuiContext::kPopupContentStyle));
        searchBox_->addChild(searchIcon_.get());
        searchBox_->addChild(searchEntry_.get());
        searchEntry_->setMaxLength(kFullSearchLength, kFullSearchLength);
        Screen* screen = context.screen;
        screen->nameWidget(saveButton_.get(), "presets:save");
        screen->nameWidget(searchEntry_.get(), "presets:search");
        if (importButton_)
            screen->nameWidget(importButton_.get(), "presets:import");
    }
    presets->contentBox().addChild(browser_.get());
}

PresetsControl::~PresetsControl()
{
    if (Screen* screen = context_.screen) {
        screen->forgetNamedWidget(saveButton_.get());
        screen->forgetNamedWidget(searchEntry_.get());
        screen->forgetNamedWidget(importButton_.get());
    }
    // The row stays with the popup: the panels leave its grid before they go, and the popup's
    // content lets go of the search box and the browser.
    if (firstRow_ != nullptr) {
        firstRow_->removeChild(&importPanel_);
        firstRow_->removeChild(&savePanel_);
    }
    if (PopupDialog* presets = popup())
        presets->contentBox().removeAllChildren();
    searchEntry_.reset();
    // The members go in the reverse of their order: the dialog first (the browser's rows may
    // point at it), then the search box, the browser, the buttons and their panels.
}

void PresetsControl::takeRecords()
{
    PresetCatalog* catalog = host_ != nullptr ? host_->presetCatalog() : nullptr;
    if (catalog == nullptr || !browser_)
        return;
    if (!catalog->lock(kListWait))
        return;
    // Given back however takeRecords ends: a failed allocation there must not leave the list
    // locked for every later reader.
    struct Unlock {
        PresetCatalog& catalog;
        ~Unlock() { catalog.unlock(); }
    } unlock{*catalog};
    browser_->takeRecords(*catalog);
}

void PresetsControl::auxiliaryUpdate()
{
    takeRecords();
    if (browser_)
        browser_->applyTab();
}

void PresetsControl::updateCaption()
{
    SettingsItem* item = binding() != nullptr ? binding()->boundItem() : nullptr;
    if (item == nullptr || !caption())
        return;
    const bool loaded = !item->settingsText(0).empty();
    const char* text = loaded ? item->valuePart(0, 0) : item->labelPart(0, 0);
    std::vector<int32_t> shown = utf8ToCodePoints(text != nullptr ? text : "");
    // The caption's account gives its label a room of 72 glyphs; the label here is the popup
    // button's own, made before the control knows its caption, so the text is held to those 72
    // where it is set: the label shows what a label of that room would.
    if (shown.size() > static_cast<size_t>(kCaptionLimit))
        shown.resize(static_cast<size_t>(kCaptionLimit));
    caption()->setCodePoints(shown);
}

void PresetsControl::update()
{
    // Mend of a fault: the rows kept a preset's old rank and texts. Ranks and texts change
    // without a change of the list (a load ranks its preset, clearing the recent presets drops
    // every rank, an edit rewrites a preset's texts): the catalogue marks only the item's value,
    // and the change pass then calls this alone, not the rows' refresh before it, so the
    // "Recent" tab kept showing presets cleared from it. The rows take their presets afresh
    // here, then the caption follows the item and the tab is applied over the rows just taken.
    takeRecords();
    updateCaption();
    if (browser_)
        browser_->applyTab();
}

void PresetsControl::setEnabled(bool enabled)
{
    dialog_.setEnabled(enabled);
    if (saveButton_) {
        saveButton_->setInactive(!enabled, !enabled);
        saveButton_->setHidden(!enabled);
    }
}

void PresetsControl::regionWidthChanged()
{
    PopupMenuButton::regionWidthChanged();
    if (region_ == nullptr)
        return;
    const int32_t unit = region_->layoutParam();
    // Mend of a fault: a region whose parameter is not set yet (0 or less) would fix both popups
    // at no width, or a negative one, and they would show nothing until the next change; their
    // widths stay as they are until the region has its parameter.
    if (unit <= 0)
        return;
    PopupDialog* presets = popup();
    presets->setFixedSize(Size {3 * unit, presets->fixedSize().height});
    PopupDialog& dialogPopup = dialog_.popup();
    dialogPopup.setFixedSize(Size {2 * unit, dialogPopup.fixedSize().height});
}

bool PresetsControl::openNewPresetDialog()
{
    PresetCatalog* catalog = host_ != nullptr ? host_->presetCatalog() : nullptr;
    if (catalog == nullptr)
        return false;
    dialog_.showForPreset(&catalog->workingRecord(), PresetDialog::kNewPresetMode);
    return true;
}

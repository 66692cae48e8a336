#include "gui/editors/PresetBrowser.h"

#include "gui/controls/IconItemButton.h"
#include "params/ButtonItem.h"
#include "gui/controls/PresetDialog.h"
#include "gui/host/HostWindow.h"
#include "gui/host/WindowEvents.h"
#include "gui/host/Utf8.h"
#include "gui/toolkit/HintLabel.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/SettingsGroupTree.h"
#include "gui/toolkit/TextFold.h"
#include "params/ItemBinding.h"
#include "params/ItemHost.h"
#include "params/ParamIds.h"
#include "params/SettingsItem.h"
#include "params/RegisteredTextBinding.h"
#include "settings/PresetCatalog.h"
#include "settings/PresetListItem.h"
#include "settings/PresetRecord.h"
#include "settings/WindowTexts.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <utility>
#include <vector>

namespace {

// The icon font has no "filter-list" and no "trash-can-clock": "filter" and "trash-can" stand in.
constexpr int32_t kFilterGlyph = 0xF0B0;
constexpr int32_t kSortGlyph = 0xF884;
constexpr int32_t kClearGlyph = 0xF2ED;
// Icon faces: the solid icons at the normal text size, and at the top bar's size for the
// icon-only tabs of the compact form.
constexpr int32_t kIconFace = 13;
constexpr int32_t kCompactTabFace = 20;
constexpr const char* kNoResults = "No results";
constexpr const char* kVuruHint = "To use the Built-In Microphone Processor, use your second input for the VURU";
constexpr const char* kClearHint = "Clear recently loaded";
// Rows per line of the grid while no search text narrows the list, and while one does.
constexpr int32_t kRowsPerLine = 3;
constexpr int32_t kRowsPerLineSearching = 1;
// The longest wait for the search text's lock.
constexpr std::chrono::milliseconds kSearchWait {10000};

const PresetBrowser::TabSpec kTabs[PresetBrowser::kTabCount] = {
    {"Recent", 0xF017, -1, ID_PRESETPELRO_ACTIVE_CONFIG},
    {"All", 0xF0AC, -1, ID_PRESETPELRO_ACTIVE_CONFIG},
    {"VURU", 0xF130, ID_SUBLEVEL_VURU, ID_PRESETPELRO_ACTIVE_VURU},
    {"Repair", 0xF462, ID_SUBLEVEL_TOP1, ID_PRESETPELRO_ACTIVE_REPAIR},
    {"Processing", 0xF001, ID_SUBLEVEL_TOP2, ID_PRESETPELRO_ACTIVE_PROCESSING},
    {"Broadcasting", 0xF519, ID_SUBLEVEL_SIGNAL, ID_PRESETPELRO_ACTIVE_TRANSMITTER},
};
const PresetBrowser::TabSpec kUnknownTab = {"Unknown tab", 0, -2, -1};

} // namespace

const PresetBrowser::TabSpec& PresetBrowser::tabSpec(int tab)
{
    return tab >= 0 && tab < kTabCount ? kTabs[tab] : kUnknownTab;
}

// --- PresetTabButton ---

namespace {

// The icon face of a tab: the top bar's for the icon-only tabs of the compact form; a tab beyond
// the six has no icon of its own and keeps the normal face in either form.
int32_t tabIconFace(int tab, bool compact)
{
    return compact && tab >= 0 && tab < PresetBrowser::kTabCount ? kCompactTabFace : kIconFace;
}

} // namespace

// The labelled delegate button of the tab's icon and caption (a caption only in the full form),
// in the plain look in a cell; its click delegate is its own, bound below.
PresetTabButton::PresetTabButton(uint16_t tab, const GuiContext& context, PresetBrowser& browser, ItemHost* model)
    : DelegateButton(context, tabIconFace(tab, browser.compact()), PresetBrowser::tabSpec(tab).icon,
                     WindowTexts::text(PresetBrowser::tabSpec(tab).caption), &click_, 1, !browser.compact()),
      browser_(browser), tab_(tab)
{
    const PresetBrowser::TabSpec& spec = PresetBrowser::tabSpec(tab);
    click_.bind(this, &PresetTabButton::onClicked);
    available_ = spec.group == -1 || (spec.group >= 0 && model != nullptr && model->itemById(spec.group) != nullptr);
    // A tab that is not available stands nowhere, is bound to nothing and takes none of the
    // tabs' looks.
    if (!available_)
        return;
    // The tab buttons' region and look, and one look for the icons and captions of all of them.
    attachToRegion(context.region(RegionId::textButton));
    setLook(context.style(PresetBrowser::kTabStyle), context.style(PresetBrowser::kTabPartStyle));
    browser.tabBar().addChild(this);
    if (model == nullptr)
        return;
    if (TextValueItem* item = model->listItemById(spec.activeItem)) {
        // The button follows its item's visibility and enabled state; childrenChanged gives it
        // the look of the item's enabled flag.
        binding_ = std::make_unique<RegisteredTextBinding>(item, this, nullptr);
        binding_->refresh();
    }
}

PresetTabButton::~PresetTabButton()
{
    binding_.reset();
    click_.bind(nullptr, static_cast<MemberDelegate<PresetTabButton>::WithoutArgument>(nullptr));
}

bool PresetTabButton::onClicked()
{
    return browser_.selectTab(tab_);
}

void PresetTabButton::childrenChanged()
{
    SettingsItem* item = binding_ != nullptr ? binding_->boundItem() : nullptr;
    if (item == nullptr)
        return;
    // The state the item was given, not the bypass's hold on it: a bypassed instance still has
    // every group, and its tabs should not look as if one were missing.
    const bool enabled = item->enabled();
    // The dimmed look, not the inactive one: an inactive button takes no click (issue 69, "A
    // control drawn disabled takes no click, no key and no wheel"), and a tab whose group cannot
    // be used now must still open, to show its presets and the hint that says why.
    setDimmed(!enabled, !enabled);
    if (tab_ == 2)
        browser_.setVuruAvailable(enabled);
}

// --- PresetBrowser ---

PresetBrowser::PresetBrowser(const GuiContext& context, PresetDialog& dialog, SettingsItem* clearRecentItem,
                             bool compact)
    : context_(context), dialog_(dialog), model_(dialog.model()), compact_(compact), tabBar_(0), choiceBar_(0),
      header_(0), grid_(1, false), noResults_(context, 4, WindowTexts::text(kNoResults), LABEL_ELIDED, true, 0, -1),
      hint_(context, 4, WindowTexts::text(kVuruHint), LABEL_WRAPPED, true, 0, -1),
      scroll_(context, &switch_, true)
{
    // The group tree stands with the other members; the tab buttons made later look their
    // groups up in the model, not in it.
    groupTree_ = std::make_unique<SettingsGroupTree>(context, model_, 0);
    search_.reserve(64);
    clearHint_ = utf8ToCodePoints(WindowTexts::text(kClearHint));
    filter_ = std::make_unique<BrowserChoiceList>(context, this, kIconFace, kFilterGlyph);
    filter_->addOption(WindowTexts::text("Show everything"), kShowEverything);
    filter_->addOption(WindowTexts::text("Show built-in"), kShowBuiltIn);
    filter_->addOption(WindowTexts::text("Show user-saved"), kShowUserSaved);
    filter_->select(kShowEverything);
    sort_ = std::make_unique<BrowserChoiceList>(context, this, kIconFace, kSortGlyph);
    sort_->addOption(WindowTexts::text("Sort by time of creation"), kSortByCreation);
    sort_->addOption(WindowTexts::text("Sort alphabetically"), kSortByName);
    sort_->addOption(WindowTexts::text("Sort/filter by last loaded"), kSortByLastLoaded);
    sort_->select(kSortByCreation);

    clearClick_.bind(this, &PresetBrowser::onClearClicked);
    clearHover_.bind(this, &PresetBrowser::onClearButtonHover);
    if (auto* clearItem = dynamic_cast<ButtonItem*>(clearRecentItem)) {
        clearButton_ = std::make_unique<IconItemButton>(context, kIconFace, kClearGlyph, clearItem, &clearClick_, false,
                                                        1, nullptr);
        // It sits inside the "Recent" tab, laid out by the tab: no region of its own, the look
        // of the drop-downs beside the tabs.
        clearButton_->detachFromRegion();
        clearButton_->setStyle(context.style(kButtonStyle));
        if (clearButton_->icon() != nullptr)
            clearButton_->icon()->setStyle(context.style(kClearIconStyle));
        // The hover handler takes the place of the button's own (it sets the cursor too).
        clearButton_->subscribeMessage(EVENT_POINTER_MOVE, &clearHover_);
    }

    for (uint16_t tab = 0; tab < kTabCount; ++tab) {
        // An available tab button appends itself to the tab bar.
        tabs_[static_cast<size_t>(tab)] = std::make_unique<PresetTabButton>(tab, context, *this, model_);
        PresetTabButton* button = tabs_[static_cast<size_t>(tab)].get();
        if (context.screen != nullptr)
            context.screen->nameWidget(button, "presets:tab:" + std::to_string(tab));
    }
    if (clearButton_ && !compact_)
        tabs_[0]->addChild(clearButton_.get());

    // The header and its two bars share one region; "No results" and the hint share another.
    tabBar_.attachToRegion(context.region(RegionId::tabBar));
    tabBar_.setPacking(0);
    tabBar_.setSizePolicy(3, 4);
    choiceBar_.attachToRegion(context.region(RegionId::tabBar));
    choiceBar_.setPacking(2);
    choiceBar_.setSizePolicy(0, 4);
    choiceBar_.addChild(&filter_->comboBox());
    choiceBar_.addChild(&sort_->comboBox());
    header_.setPacking(1);
    header_.attachToRegion(context.region(RegionId::tabBar));
    header_.addChild(&tabBar_);
    header_.addChild(&choiceBar_);

    noResults_.setStyle(context.style(kNoResultsStyle));
    noResults_.setSizePolicy(3, 4);
    noResults_.attachToRegion(context.region(RegionId::labelCell));
    hint_.setStyle(context.style(kHintStyle));
    hint_.setSizePolicy(3, 4);
    hint_.forceHide();
    hint_.attachToRegion(context.region(RegionId::labelCell));
    grid_.attachToRegion(context.region(RegionId::browserList));
    grid_.setPacking(2);
    grid_.setLayoutParam(kRowsPerLineSearching);
    switch_.addChild(&noResults_);
    switch_.addChild(&grid_);
    scroll_.attachToRegion(context.region(RegionId::browserPanel));
    // The rows' overflow bands are as wide as those of the popups' own scrolled content.
    scroll_.applyLayout(context.region(RegionId::scrollArea));
    scroll_.setStyle(context.style(kScrollStyle));

    addChild(&header_);
    addChild(&hint_);
    addChild(&scroll_);
    if (context.screen != nullptr) {
        context.screen->nameWidget(&noResults_, "presets:no-results");
        context.screen->nameWidget(&filter_->comboBox(), "presets:filter");
        context.screen->nameWidget(&sort_->comboBox(), "presets:sort");
    }
    applyTab();
}

PresetBrowser::~PresetBrowser()
{
    if (Screen* screen = context_.screen) {
        screen->forgetNamedWidget(&noResults_);
        screen->forgetNamedWidget(&filter_->comboBox());
        screen->forgetNamedWidget(&sort_->comboBox());
        for (auto& tab : tabs_)
            screen->forgetNamedWidget(tab.get());
    }
    // The tab buttons, then the rows; the clear button first leaves the "Recent" tab it sits in.
    if (clearButton_ && clearButton_->parent() != nullptr)
        clearButton_->parent()->removeChild(clearButton_.get());
    tabBar_.removeAllChildren();
    for (auto& tab : tabs_)
        tab.reset();
    // The rows leave the grid before they go, last made first: each leaves the lists of styles,
    // fonts and regions where it stands near their end.
    holdRowGrid();
    while (!grid_.cells().empty())
        grid_.removeChild(grid_.cells().back());
    releaseRowGrid();
    rowIndex_.clear();
    while (!rows_.empty())
        rows_.pop_back();
    clearButton_.reset();
    choiceBar_.removeAllChildren();
    header_.removeAllChildren();
    switch_.removeAllChildren();
    removeAllChildren();
    groupTree_.reset();
}

std::unique_ptr<ItemBinding> PresetBrowser::makeActiveBinding(int tab, PresetRow& row) const
{
    if (tab < 0 || tab >= kTabCount || model_ == nullptr)
        return nullptr;
    const TabSpec& spec = kTabs[tab];
    if (spec.group >= 0 && model_->itemById(spec.group) == nullptr)
        return nullptr;
    TextValueItem* item = model_->listItemById(spec.activeItem);
    if (item == nullptr)
        return nullptr;
    // The text-binding form: the row reads the active preset's name through it, and reads
    // nothing once the item is no longer the model's.
    return std::make_unique<RegisteredTextBinding>(item, &row, nullptr);
}

void PresetBrowser::takeRecords(PresetCatalog& catalog)
{
    holdRowGrid();
    // Which tabs a preset belongs to follows from its content states alone, and may have
    // changed since the last call (a rescan rewrites the records): asked afresh on each call.
    tabsByContent_.clear();
    // Mend of a fault: a record a rescan rewrote keeps its address, so taken for the record the
    // tree was last refreshed for, it would keep the ticks of its old content. The tree's ticks
    // belong to no record until its next refresh.
    lastRecord_ = nullptr;
    for (PresetRecord* record : catalog.shownList()) {
        if (rowIndex_.count(record) != 0)
            continue;
        addRow(record);
        holdRowGrid();
    }
    // Records stay while the catalogue lives; one that left the list is no longer present.
    for (auto& row : rows_)
        row->takeState(recordFacts(*row->record()));
    releaseRowGrid();
}

void PresetBrowser::addRow(PresetRecord* record)
{
    rows_.push_back(std::make_unique<PresetRow>(*this, record));
    rowIndex_[record] = rows_.back().get();
    grid_.addChild(rows_.back().get());
}

PresetFacts PresetBrowser::recordFacts(const PresetRecord& r)
{
    PresetFacts facts;
    facts.fileName = r.fileName();
    facts.name = r.name();
    facts.author = r.author();
    facts.description = r.description();
    facts.creationTime = r.creationTime();
    facts.creationTimeText = r.creationTimeText();
    facts.builtIn = r.isBuiltIn();
    facts.present = r.isPresent();
    facts.recentRank = r.recentRank();
    facts.dateText = r.dateText();
    // Presets that share their content states (most do) go through the group tree once.
    std::vector<std::pair<int32_t, int32_t>> content(r.contentFlags().begin(), r.contentFlags().end());
    std::sort(content.begin(), content.end());
    const auto [tabs, fresh] = tabsByContent_.try_emplace(std::move(content));
    if (fresh) {
        // The tree holds the ticks of the record it was last refreshed for; another record's
        // need a refresh.
        if (&r != lastRecord_) {
            lastRecord_ = &r;
            groupTree_->refresh(&r, static_cast<int16_t>(currentTab_), false);
        }
        for (int tab = 2; tab < kTabCount; ++tab)
            tabs->second[static_cast<size_t>(tab)] = groupTree_->isGroupTicked(kTabs[tab].group) != 0;
    }
    facts.inTab = tabs->second;
    return facts;
}

bool PresetBrowser::showsRecord(const PresetRow& row) const
{
    const PresetFacts& facts = row.facts();
    switch (currentTab_) {
    case 1: return true;
    case 0: return facts.recentRank >= 0;
    default:
        if (currentTab_ >= kTabCount || !tabs_[static_cast<size_t>(currentTab_)]->available())
            return false;
        return facts.inTab[static_cast<size_t>(currentTab_)];
    }
}

std::vector<PresetRow*> PresetBrowser::sortedRows() const
{
    std::vector<PresetRow*> order;
    order.reserve(rows_.size());
    for (const auto& row : rows_)
        order.push_back(row.get());
    auto newestFirst = [](const PresetRow* a, const PresetRow* b) {
        // Built-in presets carry no time: they come after the user's.
        return a->facts().creationTime > b->facts().creationTime;
    };
    switch (sortMode()) {
    case kSortByName: {
        std::stable_sort(order.begin(), order.end(), [&](const PresetRow* a, const PresetRow* b) {
            const std::vector<int32_t>& fa = a->foldedName();
            const std::vector<int32_t>& fb = b->foldedName();
            if (fa != fb)
                return fa < fb;
            return newestFirst(a, b);
        });
        break;
    }
    case kSortByLastLoaded:
        std::stable_sort(order.begin(), order.end(), [](const PresetRow* a, const PresetRow* b) {
            return a->facts().recentRank > b->facts().recentRank;
        });
        break;
    default:
        std::stable_sort(order.begin(), order.end(), newestFirst);
        break;
    }
    return order;
}

void PresetBrowser::holdRowGrid()
{
    if (!gridHeld_)
        grid_.holdLayout();
    gridHeld_ = true;
    for (; heldLines_ < grid_.lineCount(); ++heldLines_)
        grid_.line(heldLines_).holdLayout();
}

void PresetBrowser::releaseRowGrid()
{
    // The lines first: what they ask of the grid waits for the grid's own release.
    for (size_t i = 0; i < heldLines_; ++i)
        grid_.line(i).releaseLayout();
    heldLines_ = 0;
    if (gridHeld_)
        grid_.releaseLayout();
    gridHeld_ = false;
}

void PresetBrowser::updateRows()
{
    // The grid and its lines hold their layout while the rows show or hide: a row shown in a line
    // among thousands of hidden ones would otherwise be measured and placed at once, and each
    // such step visits the whole line. The grid stays current meanwhile: switching away would
    // dismiss and hide it on every update.
    holdRowGrid();
    bool anyShown = false;
    for (auto& row : rows_) {
        row->applyVisibilityRule();
        anyShown = anyShown || !row->hideRequested();
    }
    // The grid places its cells in the order they were added: a new order takes them all out
    // and adds them again.
    const std::vector<PresetRow*> order = sortedRows();
    if (!std::equal(order.begin(), order.end(), grid_.cells().begin(), grid_.cells().end())) {
        while (!grid_.cells().empty())
            grid_.removeChild(grid_.cells().back());
        for (PresetRow* row : order)
            grid_.addChild(row);
    }
    releaseRowGrid();
    switch_.setCurrent(anyShown ? static_cast<Widget*>(&grid_) : static_cast<Widget*>(&noResults_));
}

std::vector<int32_t>& PresetBrowser::lockSearchText()
{
    // A writer that holds the text longer than kSearchWait is taken for stuck: the edit goes on
    // without the lock rather than freeze the window.
    if (searchMutex_.try_lock_for(kSearchWait)) {
        searchOwner_.store(std::this_thread::get_id());
        ++searchDepth_;
    }
    return search_;
}

void PresetBrowser::unlockSearchText(bool changed)
{
    if (changed) {
        grid_.setLayoutParam(search_.empty() ? kRowsPerLine : kRowsPerLineSearching);
        for (auto& row : rows_)
            row->applySearchText(search_);
        updateRows();
    }
    // Only a writer that got the lock gives it back.
    if (searchOwner_.load() == std::this_thread::get_id() && searchDepth_ > 0) {
        if (--searchDepth_ == 0)
            searchOwner_.store(std::thread::id());
        searchMutex_.unlock();
    }
}

void PresetBrowser::refreshHint()
{
    hint_.setForcedShown(!vuruAvailable_ && currentTab_ == 2);
}

void PresetBrowser::setVuruAvailable(bool available)
{
    vuruAvailable_ = available;
    refreshHint();
}

void PresetBrowser::applyTab()
{
    refreshHint();
    for (auto& tab : tabs_)
        tab->setSelected(false);
    if (currentTab_ < kTabCount)
        tabs_[static_cast<size_t>(currentTab_)]->setSelected(true);
    // Mend of rows that marked the previous tab's active preset as loaded: the active look
    // depends on the current tab, so every row takes it for the new tab at once, not only when
    // its items next change.
    for (auto& row : rows_)
        row->update();
    updateRows();
}

bool PresetBrowser::selectTab(uint16_t tab)
{
    if (tab == currentTab_)
        return true;
    currentTab_ = tab;
    applyTab();
    return true;
}

bool PresetBrowser::applyHidden(bool notify)
{
    if (!PresetBrowserPanel::applyHidden(notify))
        return false;
    applyTab();
    return true;
}

bool PresetBrowser::isTabActivePreset(int tab, const PresetRow& row) const
{
    return tab == currentTab_ && row.isActivePreset(tab);
}

void PresetBrowser::openPresetDialog(PresetRecord* record)
{
    dialog_.showForPreset(record, static_cast<int16_t>(currentTab_));
}

void PresetBrowser::onValueChosen()
{
    filter_->comboBox().forwardState(8, 0, filterMode() != kShowEverything);
    sort_->comboBox().forwardState(8, 0, sortMode() == kSortByLastLoaded);
    updateRows();
}

bool PresetBrowser::onClearClicked()
{
    // Forgetting the ranks empties the "last loaded" order: back to the time of creation.
    if (sortMode() == kSortByLastLoaded) {
        sort_->select(kSortByCreation);
        sort_->comboBox().forwardState(8, 0, false);
    }
    return true;
}

bool PresetBrowser::onClearButtonHover(HostWindow* window)
{
    if (!clearButton_)
        return false;
    const bool hovered = clearButton_->applyCursor(window);
    HintLabel* hint = context_.screen != nullptr ? context_.screen->hintLabel() : nullptr;
    // A refusal's hint outweighs a tooltip for its time.
    if (hint == nullptr || hint->holdsRefusal())
        return hovered;
    if (hovered) {
        hint->setOwner(clearButton_.get());
        hint->setFace(context_.font(1));
        hint->setCodePoints(clearHint_);
        const Point pointer = InputState::process().pointerPosition;
        const Widget* layer = hint->parent();
        const Point base = layer != nullptr ? layer->contentOrigin() : Point {};
        hint->placeAt(Point {pointer.x - base.x, pointer.y - base.y - hint->layout().size().height});
        hint->setForcedShown(true);
    } else if (hint->owner() == clearButton_.get()) {
        hint->setForcedShown(false);
    }
    return hovered;
}

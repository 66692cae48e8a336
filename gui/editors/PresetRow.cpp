#include "gui/editors/PresetRow.h"

#include "gui/controls/PresetDialog.h"
#include "gui/editors/PresetBrowser.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/TextFold.h"
#include "settings/PresetRecord.h"
#include "params/ItemBinding.h"
#include "params/ItemHost.h"
#include "params/SettingsItem.h"

#include <algorithm>

namespace {

// Looks (screen numbering): a row, its texts. The row look fills the active preset's row in the
// accent colour and every other row (state bit 16) in a faint ink of the panel, each lighter or
// darker while hovered, so the list shows which preset is loaded.
constexpr int kRowStyle = 132;
constexpr int kTextStyle = GuiContext::kPanelTextStyle;

} // namespace

std::vector<CharRange> PresetRow::occurrences(const std::vector<int32_t>& text, const std::vector<int32_t>& search)
{
    std::vector<CharRange> found;
    if (search.empty() || search.size() > text.size())
        return found;
    const size_t last = text.size() - search.size();
    for (size_t start = 0; start <= last; ++start)
        if (std::equal(search.begin(), search.end(), text.begin() + static_cast<std::ptrdiff_t>(start)))
            found.push_back(CharRange {static_cast<int32_t>(start), static_cast<int32_t>(start + search.size())});
    return found;
}

PresetRow::PresetRow(PresetBrowser& browser, PresetRecord* record)
    : ItemButton(browser.dialog().context(), nullptr, &clickDelegate_, 1, true, 1), browser_(browser), record_(record),
      name_(browser.dialog().context(), 3, std::string(), LABEL_ELIDED, true, 0, 64),
      author_(browser.dialog().context(), 2, std::string(), LABEL_ELIDED, true, 0, 64),
      description_(browser.dialog().context(), 2, std::string(), LABEL_ELIDED_COMPACT, true, -1, 384),
      creationTime_(browser.dialog().context(), 1, std::string(), LABEL_PLAIN, true, 0, 64),
      extra_(browser.dialog().context(), 2, std::string(), LABEL_ELIDED, true, 0, 64)
{
    const GuiContext& context = browser.dialog().context();
    clickDelegate_.bind(this, &PresetRow::onClicked);
    fillFromRecord();
    for (TextLabel* label : std::initializer_list<TextLabel*> {&name_, &author_, &creationTime_, &description_, &extra_})
        label->setStyle(context.style(kTextStyle));
    attachToRegion(context.region(RegionId::panelBox));
    setStyle(context.style(kRowStyle));
    addChild(&name_);
    if (!browser.compact()) {
        addChild(&author_);
        addChild(&creationTime_);
        addChild(&description_);
        addChild(&extra_);
    }
    foldedName_.reserve(64);
    foldedAuthor_.reserve(64);
    foldedDescription_.reserve(384);
    // The active-preset items: all bindings first, then each brought in line once, which gives
    // the row the items' visibility and its active-preset look.
    for (size_t tab = 0; tab < activeBindings_.size(); ++tab)
        activeBindings_[tab] = browser.makeActiveBinding(static_cast<int>(tab), *this);
    for (auto& binding : activeBindings_)
        if (binding != nullptr)
            binding->refresh();
    if (record_ != nullptr)
        record_->setRow(this);
    fillFromRecord();
    // The widget map names the row after its preset, for the screen's test and remote tools.
    screen_ = context.screen;
    if (screen_ != nullptr)
        screen_->nameWidget(this, "preset:" + facts_.name);
}

PresetRow::~PresetRow()
{
    for (auto& binding : activeBindings_)
        binding.reset();
    // The record outlives its rows (the catalogue keeps its records while it lives, and the
    // row's bindings need that catalogue's model too): a record whose row went has none again,
    // so the browser of a screen built later makes one for it instead of finding a dead row.
    if (record_ != nullptr && record_->row() == this)
        record_->setRow(nullptr);
    if (screen_ != nullptr)
        screen_->forgetNamedWidget(this);
    removeAllChildren();
}

void PresetRow::takeState(const PresetFacts& facts)
{
    const bool vanished = facts_.present && !facts.present;
    facts_.fileName = facts.fileName;
    facts_.builtIn = facts.builtIn;
    facts_.present = facts.present;
    facts_.recentRank = facts.recentRank;
    facts_.inTab = facts.inTab;
    update();
    // Mend of a dialog left open on a preset whose file went: it could neither load nor delete
    // the preset, so it closes with it.
    PresetDialog& dialog = browser_.dialog();
    if (vanished && dialog.isShowing() && dialog.subject() == record_)
        dialog.closeIfCurrent();
}

void PresetRow::fillFromRecord()
{
    if (record_ != nullptr)
        facts_ = browser_.recordFacts(*record_);
    // Folded into the room reserved at construction.
    auto foldInto = [](std::vector<int32_t>& folded, const std::string& text) {
        const std::vector<int32_t> f = foldUtf8(text);
        folded.assign(f.begin(), f.end());
    };
    foldInto(foldedName_, facts_.name);
    foldInto(foldedAuthor_, facts_.author);
    foldInto(foldedDescription_, facts_.description);
    name_.setText(facts_.name);
    author_.setText(facts_.author);
    creationTime_.setText(facts_.creationTime != 0 ? facts_.creationTimeText : std::string());
    description_.setText(facts_.description);
    extra_.setText(facts_.dateText);
    applyVisibilityRule();
    // Open means the dialog's popup is the current page of its page host (isShowing asks the
    // host exactly that; a dialog not yet built has no popup and is not open).
    PresetDialog& dialog = browser_.dialog();
    if (!dialog.isShowing() || dialog.subject() != record_)
        return;
    if (hideRequested())
        dialog.closeIfCurrent();
    else
        dialog.showForPreset(record_, dialog.mode());
}

void PresetRow::applySearchText(const std::vector<int32_t>& search)
{
    // These labels never have an active range, so collapsing drops every highlight.
    for (TextLabel* label : {&name_, &author_, &description_})
        label->collapseSelection();
    matchesSearch_ = search.empty();
    if (search.empty())
        return;
    const std::pair<const std::vector<int32_t>*, TextLabel*> fields[] = {
        {&foldedName_, &name_}, {&foldedAuthor_, &author_}, {&foldedDescription_, &description_}};
    for (const auto& [text, label] : fields) {
        for (const CharRange& hit : occurrences(*text, search)) {
            label->addSelectionRange(hit);
            matchesSearch_ = true;
        }
    }
}

void PresetRow::applyVisibilityRule()
{
    const int32_t sort = browser_.sortMode();
    const int32_t filter = browser_.filterMode();
    const bool shown = facts_.present && browser_.showsRecord(*this) && matchesSearch_
                    && !(sort == PresetBrowser::kSortByLastLoaded && facts_.recentRank < 0)
                    && !(filter == PresetBrowser::kShowUserSaved && facts_.builtIn)
                    && !(filter == PresetBrowser::kShowBuiltIn && !facts_.builtIn);
    setHidden(!shown);
}

bool PresetRow::isActivePreset(int tab) const
{
    const ItemBinding* binding = activeBinding(tab);
    const SettingsItem* item = binding != nullptr ? binding->item() : nullptr;
    if (item == nullptr)
        return false;
    const std::string text = item->settingsText(0);
    return std::string_view(text).substr(0, PresetRecord::kFileNameChars) == facts_.fileName;
}

ItemBinding* PresetRow::activeBinding(int tab) const
{
    if (tab < 0 || static_cast<size_t>(tab) >= activeBindings_.size())
        return nullptr;
    return activeBindings_[static_cast<size_t>(tab)].get();
}

void PresetRow::update()
{
    bool active = false;
    for (int tab = 0; tab < PresetBrowser::kTabCount && !active; ++tab)
        active = browser_.isTabActivePreset(tab, *this);
    setState(16, 0, !active);
}

void PresetRow::updateHoverState(HostWindow* window)
{
    ItemButton::updateHoverState(window);
    const bool hover = pointerOver_ && isInteractive();
    for (TextLabel* label : std::initializer_list<TextLabel*> {&name_, &author_, &creationTime_, &description_, &extra_})
        label->setState(1, 0, hover);
}

bool PresetRow::onClicked()
{
    browser_.openPresetDialog(record_);
    return true;
}

#include "settings/PresetListItem.h"

#include "core/TerminalText.h"
#include "params/ParamIds.h"
#include "params/StateWords.h"
#include "params/ViewContext.h"
#include "params/WidgetKind.h"
#include "settings/PresetCatalog.h"
#include "settings/PresetRecord.h"
#include "settings/TreeQueries.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace {

// Reads the command's fields in order; a field that runs past the command's end marks it bad.
class CommandReader {
public:
    CommandReader(const int32_t* words, int32_t count) : words_(words), count_(count) {}

    int32_t number()
    {
        if (pos_ >= count_) {
            bad_ = true;
            return 0;
        }
        return words_[pos_++];
    }
    std::string text(std::size_t limit)
    {
        const int32_t length = number();
        if (bad_ || length < 0 || length > count_ - pos_) {
            bad_ = true;
            return {};
        }
        std::string out;
        for (int32_t i = 0; i < length; ++i) {
            if (out.size() < limit)
                out += static_cast<char>(words_[pos_ + i] & 0xFF);
        }
        pos_ += length;
        return out;
    }
    bool bad() const { return bad_; }

private:
    const int32_t* words_;
    int32_t count_;
    int32_t pos_ = 2;
    bool bad_ = false;
};

// The record at a list position with its name as a display sees it, taken under the list mutex.
struct Found {
    PresetRecord* record = nullptr;
    std::string exportedName;
    std::string fileName;
    bool builtIn = false;
};

Found findAt(PresetCatalog* catalog, int32_t index)
{
    Found found;
    if (catalog == nullptr || !catalog->lock())
        return found;
    const auto& list = catalog->shownList();
    if (index >= 0 && index < static_cast<int32_t>(list.size())) {
        found.record = list[static_cast<std::size_t>(index)];
        found.exportedName = PresetCatalog::exportedFileName(*found.record);
        found.fileName = found.record->fileName();
        found.builtIn = found.record->isBuiltIn();
    }
    catalog->unlock();
    return found;
}

bool namesMatch(const Found& found, const std::string& name)
{
    return found.record != nullptr
        && found.exportedName.substr(0, PresetRecord::kFileNameChars + 1) == name.substr(0, PresetRecord::kFileNameChars + 1);
}

} // namespace

bool PresetListHost::loadPresetGroups(bool builtIn, const std::string& fileName, int32_t group, int32_t slot)
{
    // The reset gives every item of the group its preset value, so a file that holds no settings
    // at all (an empty or binary file named .kps) would otherwise set the whole group to
    // defaults, the RDS sender and its target among them.
    // The groups picked for this load are let go whether or not it runs: a pick left pending
    // would steer the next load or save.
    if (!presetFileLoadable(builtIn, fileName)) {
        clearGroupSelection(slot);
        return false;
    }
    resetGroupForLoad(group, slot);
    const bool result = loadPreset(builtIn, fileName, group, slot);
    clearGroupSelection(slot);
    return result;
}

PresetListItem::PresetListItem(ItemHost* model, ItemData* itemData, const char* initialText)
    : TextItem(model, itemData, ID_ENUMACTION_PRESETPELRO, TYPE_PRESETS, 64, initialText, ItemLabels("Presets|Preset: %s")),
      host_(dynamic_cast<PresetListHost*>(model))
{
    // The highlight flag stays off as the text base leaves it: the presets page's selector
    // (PresetSelectorItem) is the one that switches it on.
    // The slot-controlled flag is set: the list takes a display's commands in every slot whose
    // slotEnabled flag is set.
    setCommandFlag(true);
}

bool PresetListItem::kindMatches() const
{
    return widgetKind() == TYPE_PRESETS;
}

void PresetListItem::markOptionsChanged(int slot)
{
    listChanged_.markBySlotRule(slot, false);
    queueUpdate();
    markDirty(slot, false);
}

int32_t PresetListItem::handleCommand(ViewContext& requester, const int32_t* words, int32_t count, ViewContext& outcome)
{
    if (count <= 0 || words == nullptr)
        return 0;
    outcome.force = 1;
    if (count < 2)
        return 0;
    const int32_t slot = requester.slot;
    // The slot-controlled flag and the slot's slotEnabled flag decide, and a list that the GUI
    // override file blocks takes none: the block holds for a display's commands as for every
    // other way to change the item.
    const bool accepts = acceptsCommands(slot) && overrideEditable();
    PresetCatalog* catalog = host_ != nullptr ? host_->presetCatalog() : nullptr;
    CommandReader in(words, count);
    switch (words[1]) {
    case kLoad: {
        const int32_t index = in.number();
        const int32_t groupNumber = in.number();
        const std::string name = in.text(PresetRecord::kFileNameChars);
        const Found found = accepts && !in.bad() ? findAt(catalog, index) : Found{};
        if (namesMatch(found, name)) {
            const int32_t group = groupIdFromNumber(groupNumber);
            const bool result = host_->loadPresetGroups(found.builtIn, found.fileName, group, slot);
            outcome.loadSucceeded = result ? 1 : 0;
            outcome.loadFailed = result ? 0 : 1;
            return result ? 1 : 0;
        }
        outcome.loadFailed = outcome.loadSucceeded ? 0 : 1;
        return outcome.loadSucceeded;
    }
    case kSaveFailed:
        outcome.saveFailed = 1;
        return 0;
    case kSaveNew: {
        const std::string name = in.text(PresetRecord::kNameChars);
        const std::string author = in.text(PresetRecord::kAuthorChars);
        const std::string description = in.text(PresetRecord::kDescriptionChars);
        if (accepts && !in.bad() && catalog != nullptr) {
            PresetRecord& working = catalog->workingRecord();
            // The name and the author each refresh the record's display text after their copy.
            working.setName(name);
            working.setAuthor(author);
            working.setDescription(description);
            outcome.saveSucceeded = host_->savePreset(slot) ? 1 : 0;
            // The save tells nothing itself; the display that sent the command learns the outcome,
            // and the operator reads why on standard error.
            if (outcome.saveSucceeded == 0 && !host_->presetSaveFailure().empty())
                printTerminalLine(stderr, host_->presetSaveFailure());
        }
        outcome.saveFailed = outcome.saveSucceeded ? 0 : 1;
        return outcome.saveSucceeded;
    }
    case kChangeTexts: {
        const int32_t index = in.number();
        const std::string fileName = in.text(PresetRecord::kFileNameChars);
        const std::string name = in.text(PresetRecord::kNameChars);
        const std::string author = in.text(PresetRecord::kAuthorChars);
        const std::string description = in.text(PresetRecord::kDescriptionChars);
        const Found found = !in.bad() ? findAt(catalog, index) : Found{};
        if (accepts && namesMatch(found, fileName)) {
            host_->setSelectedPreset(slot, found.record);
            // The name and the author each refresh the record's display text after their copy.
            found.record->setName(name);
            found.record->setAuthor(author);
            found.record->setDescription(description);
            const bool result = catalog->readPresetInfo(*found.record);
            outcome.saveSucceeded = result ? 1 : 0;
            outcome.saveFailed = result ? 0 : 1;
            return result ? 1 : 0;
        }
        outcome.saveFailed = outcome.saveSucceeded ? 0 : 1;
        return outcome.saveSucceeded;
    }
    case kDelete: {
        const int32_t index = in.number();
        const std::string fileName = in.text(PresetRecord::kFileNameChars);
        const Found found = !in.bad() ? findAt(catalog, index) : Found{};
        if (accepts && namesMatch(found, fileName)) {
            const bool result = host_->deletePresetFile(*found.record);
            outcome.deleteSucceeded = result ? 1 : 0;
            outcome.deleteFailed = result ? 0 : 1;
            return result ? 1 : 0;
        }
        outcome.deleteFailed = outcome.deleteSucceeded ? 0 : 1;
        return outcome.deleteSucceeded;
    }
    default:
        return 0;
    }
}

void PresetListItem::exportState(ViewContext& view, ViewContext& exportContext, StateWords& out)
{
    // The presets list does not send the two texts alone, as the other text items do: its record
    // is its own, a header with the shown count and the outcomes of the slot's preset commands,
    // the two texts, then the shown list when it changed. A view needs the outcomes and the list
    // to show the presets, and the two texts keep the place they have in every text record.
    // Everything of this record is the exported slot's: its marks, its force flags and the outcome
    // of its last preset commands.
    (void)view;
    const int slot = exportContext.slot;
    const bool forced = exportContext.forced();
    const bool stateChanged = valueMarks().take(slot) != 0 || forced;
    const bool listChanged = takeListChanged(slot) || forced;
    if (!stateChanged && !listChanged)
        return;
    PresetCatalog* catalog = host_ != nullptr ? host_->presetCatalog() : nullptr;
    out.putWord(static_cast<uint32_t>(catalog != nullptr ? catalog->shownCount() : 0) & 0xFFFF);
    out.putWord((exportContext.loadSucceeded ? 1u : 0u) | (exportContext.saveSucceeded ? 2u : 0u) | (exportContext.deleteSucceeded ? 4u : 0u));
    out.putWord((exportContext.loadFailed ? 1u : 0u) | (exportContext.saveFailed ? 2u : 0u) | (exportContext.deleteFailed ? 4u : 0u));
    const char* valuePart = this->valuePart(slot, 0);
    out.putText(valuePart != nullptr ? valuePart : "", StateWords::kMaxTextLength);
    out.putText(current().c_str(), StateWords::kMaxTextLength);
    if (!listChanged || catalog == nullptr)
        return;
    const bool listed = catalog->forEachShown([&](const PresetRecord& r) {
        out.putInt32(r.recentRank());
        out.putByte(r.isBuiltIn() ? 1 : 0);
        out.putWord(static_cast<uint32_t>(r.contentMask()));
        out.putWord(static_cast<uint32_t>(r.latencySamples()) & 0xFFFF);
        const uint64_t time = r.isBuiltIn() ? 0 : static_cast<uint64_t>(r.creationTime());
        out.putInt32(static_cast<int32_t>(static_cast<uint32_t>(time & 0xFFFFFFFFu)));
        out.putInt32(static_cast<int32_t>(static_cast<uint32_t>(time >> 32)));
        out.putText(PresetCatalog::exportedFileName(r).c_str(), PresetRecord::kFileNameChars);
        out.putText(r.author().data(), PresetRecord::kAuthorChars);
        out.putText(r.name().data(), PresetRecord::kNameChars);
        out.putText(r.description().data(), PresetRecord::kDescriptionChars);
        out.putText(r.format().data(), PresetRecord::kFormatChars);
    });
    // A list that could not be read now is sent with the slot's next export.
    if (!listed)
        listChanged_.set(slot, 1);
}

int32_t PresetListItem::labelPartLength(int slot)
{
    // With a value part the caption is measured in text buffer 0 whatever slot asks.
    if (!hasNoValuePart())
        return SettingsItem::labelPartLength(0);
    const char* t = labelWithValue(slot, 0, std::string());
    std::size_t caption = 0;
    if (t != nullptr) {
        const char* bar = std::strchr(t, '|');
        caption = bar != nullptr ? static_cast<std::size_t>(bar - t + 1) : std::strlen(t);
    }
    return static_cast<int32_t>(caption) + maxLength();
}

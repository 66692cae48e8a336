#include "settings/SettingsTree.h"

#include "params/NumericItem.h"

#include "core/StageGuard.h"
#include "core/TerminalText.h"
#include "params/BeginItem.h"
#include "params/BreakItem.h"
#include "params/CopyItem.h"
#include "params/ItemHost.h"
#include "params/ParamIds.h"
#include "params/SettingsItem.h"
#include "params/SubLevelItem.h"
#include "params/TextValueItem.h"
#include "params/WidgetKind.h"
#include "params/EnumItem.h"
#include "params/Int64Item.h"
#include "params/NoticeAction.h"
#include "params/QuestionItem.h"
#include "params/WarningItem.h"
#include "settings/DeviceOptionSource.h"
#include "settings/IniFile.h"
#include "settings/ItemStates.h"
#include "settings/PresetCatalog.h"
#include "settings/PresetFiles.h"
#include "settings/PresetRecord.h"
#include "settings/SettingsTextCheck.h"
#include "settings/TreeQueries.h"
#include "settings/ValueEscaping.h"
#include "platform/FileSync.h"
#include "tables/SectionNames.h"
#include "platform/OperatorLines.h"
#include "settings/WindowTexts.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <set>
#include <stdexcept>
#include <thread>

namespace {

// Characters over which two consecutive value keys of one item are compared.
constexpr std::size_t kKeyCompareChars = 127;
// Value index of a parametric equaliser that older files may store under an older key.
constexpr int kPeqLegacyIndex = 212;
constexpr int kPeqValueCount = 256;
// Sleeps of 1 ms with which a load waits for an after-value pass that was already under way.
constexpr int kAfterValueWaits = 100;

bool oneOf(int32_t group, std::initializer_list<int32_t> groups)
{
    for (int32_t g : groups) {
        if (g == group)
            return true;
    }
    return false;
}

// Sets value index 0 of an item from a settings text.
void setText(SettingsItem* item, const char* text)
{
    if (item != nullptr)
        item->loadFromSettingsText(0, text);
}

// The text of a text item's current value; empty for other items.
std::string itemText(const SettingsItem* item)
{
    if (item == nullptr)
        return {};
    return item->settingsText(0);
}

// Sections a settings file may hold besides the items' own: the preset header, the list of
// recent presets, and entries of older files that the conversions read. Each section is named by
// the record of its settings group, whose file section the items registered under it use too.
constexpr SettingsSection kOtherSections[] = {SettingsSection::PresetInfo, SettingsSection::RecentPresets};
constexpr std::pair<SettingsSection, const char*> kLegacyEntries[] = {
    {SettingsSection::Asio, "ASIO Enabled"},
    {SettingsSection::DirectSoundcardAccess, "FM transmitter synchronization enabled"},
    {SettingsSection::Configuration, "Affinity Processing main - list"},
    {SettingsSection::Configuration, "Affinity Processing secondary - list"},
    {SettingsSection::Configuration, "Affinity GUI - list"},
    {SettingsSection::Configuration, "CPU preferences"},
    {SettingsSection::Configuration, "CPU preset"},
    {SettingsSection::Configuration, "CPU opt throughput"},
    {SettingsSection::Configuration, "CPU opt latency"},
};

struct TreeLockGuard {
    explicit TreeLockGuard(SettingsTree& t) : tree(t), held(t.lockTree()) {}
    ~TreeLockGuard()
    {
        if (held)
            tree.unlockTree();
    }
    SettingsTree& tree;
    bool held;
};

} // namespace

// --- PageSegment defaults ---

void PageSegment::skipItems(SettingsTree& tree, WalkFrame& frame) const
{
    for (int32_t i = 0; i < itemCount_; ++i)
        tree.takeItem(frame);
}

void PageSegment::refreshSlots(SettingsTree& tree, WalkFrame& frame) { skipItems(tree, frame); }

void PageSegment::refreshEnabled(SettingsTree& tree, WalkFrame& frame)
{
    for (int32_t row = 0; row < itemCount_; ++row) {
        SettingsItem* item = tree.takeItem(frame);
        if (!SettingsTree::keepsEnabledState(*item))
            item->setEnabled(enabledWhen(tree, *item, row));
        applyStateRules(tree, *item, row);
    }
}

void PageSegment::refreshPageStates(SettingsTree& tree, WalkFrame& frame) { skipItems(tree, frame); }
void PageSegment::refreshReadouts(SettingsTree& tree, WalkFrame& frame) { skipItems(tree, frame); }

void PageSegment::refreshAfterValues(SettingsTree& tree, WalkFrame& frame)
{
    for (int32_t row = 0; row < itemCount_; ++row)
        applyStateRules(tree, *tree.takeItem(frame), row);
}

bool PageSegment::enabledWhen(SettingsTree& tree, const SettingsItem& item, int32_t row)
{
    (void)tree;
    (void)item;
    (void)row;
    return true;
}

void PageSegment::applyStateRules(SettingsTree& tree, SettingsItem& item, int32_t row)
{
    (void)tree;
    (void)item;
    (void)row;
}

// --- SettingsTreeHost defaults ---

void SettingsTreeHost::reportStageFault(const char* stage, const char* what)
{
    std::fprintf(stderr, "%s\n(Exception: %s)\n", stage, what);
}

int64_t SettingsTreeHost::monotonicNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t SettingsTreeHost::uptimeOrigin(int64_t now)
{
    if (!uptimeStarted_) {
        uptimeStarted_ = true;
        uptimeStart_ = now;
    }
    return uptimeStart_;
}

// --- Construction and teardown ---

SettingsTree::SettingsTree(ItemHost* model, SettingsTreeHost* host, const TreePages& pages)
    : idToIndex_(kIdCount, -1), idToItem_(kIdCount, nullptr), model_(model), itemData_(std::make_unique<ItemData>()),
      placeholder_(std::in_place, model_, itemData_.get(), -1, 0, 0, 0, 0, 0),
      lineBreak_(std::in_place, model_, itemData_.get(), false, false, nullptr),
      plainItem_(std::in_place, model_, itemData_.get(), -1, TYPE_EMPTY, ItemLabels("|")),
      host_(host != nullptr ? host : &defaultHost_), pages_(pages)
{
    for (int s = 0; s < kSlotCount; ++s) {
        slotCategoryMasks_[s] = -1;
        slotSecondMasks_[s] = -1;
    }
    try {
        markSlotsChanged(-1);
        buildCpuPresetLists();
        buildCoreOptions();
        if (pages_.prepare)
            pages_.prepare(*this);

        // The language choices: the built-in languages (the program's eleven, builtInLanguageFiles,
        // which the instance start hands in), then the language files of the program's folder.
        const BuiltInTextTable* builtIns = host_->builtInLanguages();
        const BuiltInTextTable none;
        const std::vector<std::string> names = listLanguageNames(host_->programFolder(), builtIns ? *builtIns : none);
        languageOptions_.emplace_back(0, "Standard (English)", "Standard (English)");
        for (std::size_t k = 0; k < names.size(); ++k)
            languageOptions_.emplace_back(static_cast<int>(k + 1), std::string_view(names[k]), std::string_view(names[k]));

        WalkFrame frame = startFrame();
        buildOverviewPage(frame);
        buildAllSettingsPage(frame);
        buildIoPage(frame);
        buildProcessingPage(frame);
        buildRurezServerPage(frame);
        // The complete settings end where the processing ends, and then, once its end markers
        // are in, where the audio/FM range ends.
        totalSettingsCount_ = static_cast<int32_t>(items_.size());
        registerEndMarker(ID_BEGIN_PROCESSING_END, "---PROCESSING END---", frame);
        registerEndMarker(ID_BEGIN_AUDIO_END, "---AUDIO END---", frame);
        loadLanguageFile({}, {});
        totalSettingsCount_ = static_cast<int32_t>(items_.size());
        registerEndMarker(ID_BEGIN_AUDIOFM_END, "---AUDIO/FM END---", frame);
        registerEndMarker(ID_BEGIN_ALLSETTINGS_END, "---ALLSETTINGS END---", frame);
        loadLanguageFile({}, {});
        buildPresetsPage(frame);
        // The pages above are the whole tree as it is shown. One segment more follows them:
        // the TCP console's IP whitelist. The console answers peers on the network, so which
        // peers it accepts must be a setting the operator sees, stores and restores with the
        // instance's other settings rather than a fixed rule. No page holds it: the item is the
        // program's IP whitelist under the whitelist's identifier (PARAM_WebServer_Whitelist;
        // "127.0.0.1/32", this machine alone, until it is set), which the console follows. The
        // settings files keep it as "TCP console whitelist" in the configuration section, where
        // the console program reads it before the instance starts. It comes last so that it
        // moves no page, no save group and no position the pages' own passes count on.
        shellStart_ = static_cast<int32_t>(items_.size());
        buildSegment(pages_.shell, frame);
        host_->updateCaptureLength();
        refreshPages();
    } catch (...) {
        for (SettingsItem* item : items_)
            delete item;
        items_.clear();
        if (pages_.release)
            pages_.release(*this);
        throw;
    }
}

SettingsTree::~SettingsTree()
{
    if (pages_.release)
        pages_.release(*this);
    // Every registered item in display order, each entry cleared (the vector keeps its length
    // until the members go).
    for (SettingsItem*& item : items_) {
        delete item;
        item = nullptr;
    }
    // The six option lists of the devices and drivers, whose items went above.
    for (std::vector<OptionEntry>* list :
         {&inputDevices_, &input2Devices_, &input1Devices_, &allOutputDevices_, &outputDevices_, &asioDrivers_}) {
        list->clear();
        list->shrink_to_fit();
    }
    treeMutex_.close();
    // The three embedded items, then the members backwards.
    placeholder_.reset();
    lineBreak_.reset();
    plainItem_.reset();
}

void SettingsTree::buildSegment(PageSegment* page, WalkFrame& frame)
{
    if (page == nullptr)
        return;
    const std::size_t before = items_.size();
    page->build(*this, frame);
    page->itemCount_ = static_cast<int32_t>(items_.size() - before);
}

void SettingsTree::registerEndMarker(int32_t id, const char* caption, WalkFrame& frame)
{
    addItem(new BeginItem(model_, itemData_.get(), id, caption), frame);
}

// --- Registration and lookups ---

void SettingsTree::registerItem(SettingsItem* item, int32_t position)
{
    items_.push_back(item);
    const int32_t id = item->id();
    if (id == -1 || item->widgetKind() == TYPE_COPY)
        return;
    if (static_cast<uint32_t>(id) >= static_cast<uint32_t>(kIdCount))
        return;
    if (idToItem_[id] != nullptr)
        return;
    idToItem_[id] = item;
    idToIndex_[id] = position;
}

SettingsItem* SettingsTree::addItem(SettingsItem* item, WalkFrame& frame)
{
    // The tree owns the item from the call on: a label hook that throws, or an append that
    // runs out of memory, deletes it instead of leaving it to nobody.
    std::unique_ptr<SettingsItem> owned(item);
    owned->labelsChanged();
    if (items_.size() == items_.capacity())
        items_.reserve(items_.size() + items_.size() / 2 + 1);
    registerItem(owned.release(), frame.position);
    ++frame.position;
    return item;
}

SettingsItem* SettingsTree::takeItem(WalkFrame& frame)
{
    SettingsItem* item = items_.at(frame.cursor);
    ++frame.cursor;
    ++frame.position;
    return item;
}

SettingsItem* SettingsTree::itemById(int32_t id) const
{
    if (static_cast<uint32_t>(id) >= static_cast<uint32_t>(kIdCount))
        return nullptr;
    return idToItem_[id];
}

NumericItem* SettingsTree::valueItemById(int32_t id) const
{
    return dynamic_cast<NumericItem*>(itemById(id));
}

int32_t SettingsTree::indexOfId(int32_t id) const
{
    if (static_cast<uint32_t>(id) >= static_cast<uint32_t>(kIdCount))
        return -1;
    return idToIndex_[id];
}

void SettingsTree::markSlotsChanged(int32_t slot)
{
    slotChanged_.markBySlotRule(slot, true);
}

WalkFrame SettingsTree::startFrame() const
{
    WalkFrame frame;
    frame.grantedLevel = grantedLevel_;
    for (int s = 0; s < kSlotCount; ++s) {
        frame.slotCategoryMasks[s] = slotCategoryMasks_[s];
        frame.slotSecondMasks[s] = slotSecondMasks_[s];
    }
    return frame;
}

// --- Shared queries of the page descriptions ---

bool SettingsTree::keepsEnabledState(const SettingsItem& item)
{
    return item.widgetKind() == TYPE_SUBLEVEL || item.id() == ID_ZORVIK_ZOZI_ERRORS;
}

bool SettingsTree::usesRealIo() const
{
    const SettingsItem* realIo = itemById(PARAM_USE_REAL_IO);
    // The switch is read as a byte, as the I/O page's builder reads it for its "Inputs" heading and
    // as SettingsItem::isEnabledAndOn reads every other switch, but its enabled flag does not
    // count: real I/O is a matter of its value alone. normalOutputActive and input2Active take it
    // from here, so the builder, the passes and those queries agree on one reading. For the
    // switch's values 0 and 1 this is "not 0"; a value stored wider, such as 256, counts as off.
    return realIo == nullptr || (realIo->currentValue() & 0xFF) != 0;
}

bool SettingsTree::normalOutputActive(bool asked) const
{
    const SettingsItem* output = itemById(PARAM_NORMALOUTPUT_Enabled);
    return asked && ((output != nullptr && output->isEnabledAndOn()) || host_->normalOutputOverride()) && usesRealIo();
}

bool SettingsTree::input2Active(bool asked) const
{
    const SettingsItem* input2 = itemById(PARAM_INPUT2_Enabled);
    return asked && ((input2 != nullptr && input2->isEnabledAndOn() && usesRealIo()) || host_->input2Override());
}

int32_t SettingsTree::hostApiOfItem(bool asked, int32_t id) const
{
    const SettingsItem* item = itemById(id);
    if (!asked || item == nullptr)
        return 0;
    const int32_t value = SettingsItem::currentInt(item);
    if (value == -9999)
        return 0;
    return host_->deviceHostApiType(value);
}

bool SettingsTree::asioInUse() const
{
    const SettingsItem* input1 = itemById(NOSAVEPARAM_INPUT1_Device);
    if (input1 != nullptr && isAsioDeviceValue(SettingsItem::currentInt(input1)))
        return true;
    for (int32_t id : {NOSAVEPARAM_INPUT2_Device, NOSAVEPARAM_NORMALOUTPUT_Device, NOSAVEPARAM_DSO_Device,
                       NOSAVEPARAM_LQLLOUTPUT_Device}) {
        const SettingsItem* device = itemById(id);
        if (device != nullptr && device->enabled() && isAsioDeviceValue(SettingsItem::currentInt(device)))
            return true;
    }
    return false;
}

std::array<int32_t, 3> SettingsTree::ioHostApiTypes() const
{
    return {hostApiOfItem(true, NOSAVEPARAM_INPUT1_Device), hostApiOfItem(input2Active(true), NOSAVEPARAM_INPUT2_Device),
            hostApiOfItem(normalOutputActive(true), NOSAVEPARAM_NORMALOUTPUT_Device)};
}

void SettingsTree::applyLanguageStatement(SettingsItem& languageItem, int32_t notedIndex)
{
    // The language is chosen from the list, never restored from a stored value.
    languageItem.setClassBits(0);
    if (host_->languageIndex() == notedIndex)
        return;
    const int32_t value = SettingsItem::currentInt(&languageItem);
    const auto* choices = dynamic_cast<const EnumItem*>(&languageItem);
    // A language is a built-in one or one of the folder's (or the standard texts), chosen by its
    // name; a settings file's text that names none of them ("../x") is no language.
    bool listed = value == 0;
    std::string name;
    if (value > 0 && choices != nullptr) {
        const int32_t index = choices->optionIndexOf(value);
        if (index >= 0 && index < choices->optionCount()) {
            name = choices->options()[index].text;
            listed = true;
        }
    }
    // An empty name (a hand-written "Language=") asks for no language file: the standard texts.
    const bool noName = !listed && value != 0 && choices != nullptr && choices->unknownLabel()[0] == '\0';
    if (noName) {
        loadLanguageFile(host_->programFolder(), {});
        lastLanguage_ = 0;
        return;
    }
    std::string problem;
    const bool fromFile = loadProblems_ != nullptr;
    if (listed) {
        // The choice stays the choice whether or not its file loads (one that does not shows the
        // standard texts and is told), so the list, the settings and the index agree with it.
        const bool loaded = loadLanguageFile(host_->programFolder(), name, fromFile ? &problem : nullptr);
        if (value != 0 && lastLanguage_ == 0)
            host_->setPopup(PARAM_WARNING_TRANSLA, true);
        lastLanguage_ = value;
        if (!loaded && fromFile && !problem.empty())
            loadProblems_->push_back({"[" + std::string(languageItem.groupName()) + "] " + languageItem.longName(0),
                                      "=" + shownSettingsValue(name) + ": " + problem
                                          + "; the standard texts are shown, and the choice stays in the settings file"});
        return;
    }
    if (fromFile) {
        // A settings file's name that is no language of the folder stays the choice, and so in the
        // file, but is never read: the texts stay as they were, and the index keeps the choice so
        // that no pass looks for it again.
        const std::string chosen = choices != nullptr ? choices->unknownLabel() : std::string();
        loadProblems_->push_back({"[" + std::string(languageItem.groupName()) + "] " + languageItem.longName(0),
                                  "=" + shownSettingsValue(chosen) + ": not a language of the program's language folder "
                                      + host_->programFolder()
                                      + "; the texts stay as they were, and the choice stays in the settings file"});
        return;
    }
    const int32_t inForce = lastLanguage_ < 0 ? 0 : lastLanguage_;
    languageItem.setIntValue(inForce);
    host_->setLanguageIndex(inForce);
}

// --- Settings groups ---

int32_t SettingsTree::subLevelDepth(const SettingsItem& item) const
{
    const auto* sub = dynamic_cast<const SubLevelItem*>(&item);
    return sub != nullptr ? sub->level() : 0;
}

void SettingsTree::groupRange(int32_t group, int32_t& first, int32_t& last) const
{
    auto between = [&](int32_t from, int32_t to) {
        first = indexOfId(from);
        last = indexOfId(to);
        if (first < 0 || last < 0 || last < first)
            first = last = 0;
    };
    switch (group) {
    case ID_SAVE_TOTALINI:
        first = 0;
        last = totalSettingsCount_;
        return;
    case ID_SAVE_AUDIO:
        between(ID_BEGIN_AUDIO_START, ID_BEGIN_AUDIO_END);
        return;
    case ID_SAVE_AUDIOFM:
        between(ID_BEGIN_AUDIOFM_START, ID_BEGIN_AUDIOFM_END);
        return;
    case ID_SAVE_ALLSETTINGS:
    case ID_SAVE_SELECTED_SUBLEVELS:
        between(ID_BEGIN_ALLSETTINGS_START, ID_BEGIN_ALLSETTINGS_END);
        return;
    case ID_SAVE_REPAIR:
        between(ID_BEGIN_REPAIR_START, ID_BEGIN_REPAIR_END);
        return;
    case ID_SAVE_PROCESSING:
        between(ID_BEGIN_PROCESSING_START, ID_BEGIN_PROCESSING_END);
        return;
    case ID_SAVE_REPAIR_NOPNR:
        between(ID_SUBLEVEL_VIRIVUZED, ID_BEGIN_REPAIR_END);
        return;
    default:
        break;
    }
    const int32_t index = indexOfId(group);
    if (index < 0) {
        first = last = 0;
        return;
    }
    const int32_t depth = subLevelDepth(*items_.at(static_cast<std::size_t>(index)));
    first = index + 1;
    last = static_cast<int32_t>(items_.size());
    for (int32_t i = first; i < static_cast<int32_t>(items_.size()); ++i) {
        const SettingsItem& item = *items_[static_cast<std::size_t>(i)];
        if (item.widgetKind() == TYPE_SUBLEVEL && subLevelDepth(item) <= depth) {
            last = i;
            break;
        }
    }
}

bool SettingsTree::recordSubLevelContents(const SettingsItem& subLevel, IniSectionMap& map, int32_t slot)
{
    const int32_t id = subLevel.id();
    const bool leftOut = host_->isLevelSelected(id, slot, true);
    const auto* sub = dynamic_cast<const SubLevelItem*>(&subLevel);
    if (sub == nullptr || !sub->isGroup() || sub->groupTitle() == nullptr)
        return leftOut;
    const bool own = host_->levelHasOwnGroup(id);
    map.set(kPresetInfoSection, preset_contains_text(sub->groupTitle(), own), leftOut ? "0" : "1");
    if (own) {
        const bool wholeLeftOut = leftOut || host_->isLevelSelected(id, slot, false);
        map.set(kPresetInfoSection, preset_contains_text(sub->groupTitle(), false), wholeLeftOut ? "0" : "1");
    }
    return leftOut;
}

void SettingsTree::buildCpuPresetLists()
{
    const ProcessorInfo& machine = pages_.processor != nullptr ? *pages_.processor : processorInfo();
    CpuPresets::buildCpuPresetOptions(machine.cpuPresetTable, cpuPresetOptions_, cpuLatencyOptions_,
                                      cpuThroughputOptions_);
}

void SettingsTree::buildCoreOptions()
{
    const ProcessorInfo& machine = pages_.processor != nullptr ? *pages_.processor : processorInfo();
    CpuPresets::buildCoreOptions(machine.logicalProcessorCount, affinityOptions_, scratchTexts_);
}

int32_t SettingsTree::buildInputDeviceOptions(DeviceOptionSource& devices, int32_t& port1, int32_t& port2)
{
    return devices.buildInputDeviceOptions(inputDevices_, input1Devices_, input2Devices_, port1, port2);
}

int32_t SettingsTree::buildOutputDeviceOptions(DeviceOptionSource& devices, int32_t& port1, int32_t& port2,
                                               int32_t& fast)
{
    return devices.buildOutputDeviceOptions(allOutputDevices_, outputDevices_, port1, port2, fast);
}

void SettingsTree::buildAsioDriverOptions(DeviceOptionSource& devices, int32_t& driver)
{
    // The driver item points into the list: it lets go of it before the list is refilled (which
    // may move it) and takes the new array and count after. At the tree's start the item is not
    // there yet and only the list is built.
    EnumItem* item = itemObjectById<EnumItem>(NOSAVEPARAM_ASIO_Device);
    if (item != nullptr) {
        item->setOptions(nullptr);
        item->setOptionCount(0);
    }
    asioDrivers_.clear();
    devices.buildAsioDriverOptions(asioDrivers_, driver);
    if (item != nullptr) {
        item->setOptions(asioDrivers_.empty() ? nullptr : asioDrivers_.data());
        item->setOptionCount(static_cast<int32_t>(asioDrivers_.size()));
    }
}

// --- The tree lock ---

bool SettingsTree::lockTree(int timeoutMs)
{
    return treeMutex_.tryLockFor(timeoutMs);
}

void SettingsTree::unlockTree()
{
    treeMutex_.unlock();
}

// --- Settings files ---

bool SettingsTree::loadSettingsFile(bool builtIn, const std::string& path, int32_t group, bool spare, int32_t slot)
{
    PresetCatalog* catalog = host_->presetCatalog();
    return loadWith(path, group, spare, slot, builtIn, [&](IniSectionMap& map) {
        return readIniFile(builtIn, path, map, catalog != nullptr ? &catalog->builtInTable() : nullptr);
    });
}

bool SettingsTree::loadCompleteSettingsFile(const std::string& path, int32_t group, std::string& failure)
{
    failure.clear();
    bool read = false;
    const bool loaded = loadWith(path, group, false, -1, false, [&](IniSectionMap& map) {
        read = true;
        // A file that cannot be read is taken from its ".bak", where a save cut short leaves it.
        return readCompleteSettingsFileOrBackup(path, map, sectionsRead(), failure);
    });
    if (!loaded && failure.empty())
        failure = read ? "its settings could not be applied" : "the settings were busy";
    return loaded;
}

std::string SettingsTree::presetFileRefusal(bool builtIn, const std::string& path) const
{
    if (builtIn)
        return {};
    IniSectionMap map;
    std::string fault;
    if (readCompleteSettingsFile(path, map, sectionsRead(), fault))
        return {};
    return "The preset file " + path + " was not loaded because " + (fault.empty() ? "it cannot be read" : fault)
         + "; no setting was changed.";
}

bool SettingsTree::loadInstanceSettingsFile(const std::string& path, InstanceSettingsRead& read)
{
    return loadWith(path, ID_SAVE_TOTALINI, false, -1, false, [&](IniSectionMap& map) {
        read = readInstanceSettingsFile(path, map, sectionsRead());
        if (read.source != InstanceSettingsRead::Source::Nothing)
            noteSenderSectionMissing(read.source == InstanceSettingsRead::Source::File ? path : path + ".bak", map, read);
        ownRead_ = &read;
        startRead_ = true;
        return read.source != InstanceSettingsRead::Source::Nothing;
    });
}

void SettingsTree::noteSenderSectionMissing(const std::string& readFrom, const IniSectionMap& map,
                                           InstanceSettingsRead& read) const
{
    // Every save of the program writes the RDS sender's section, and its preset header before it
    // (the sections go in name order). A file that has the header but not the sender's section
    // lost its end, at a line end: it reads as whole settings text, and the sender would start
    // from its default, on, and send the default data set although the lost part may have
    // switched it off. It stays off, and the file is kept as it was found. A file written by hand
    // (no header of the program's) needs no section it does not set.
    const SettingsItem* sender = itemById(PARAM_Rurez_on);
    if (sender == nullptr || !map.hasKey(kPresetInfoSection, "Software name"))
        return;
    const std::string section = sender->groupName();
    if (section.empty() || map.hasSection(section))
        return;
    std::string& told = read.senderKeptOff;
    told = "The settings file " + readFrom + " has no [" + section
         + "] section, which every save of the program writes: it was cut short. ";
    const std::string keptAs = keepDamagedCopy(readFrom);
    if (!keptAs.empty()) {
        told += "A copy was kept as " + keptAs + ";";
    } else {
        told += "No copy of it could be kept, so settings will not be saved until it is repaired or removed;";
        read.saveAllowed = false;
    }
    told += " the other settings were loaded, and the RDS sender stays off until it is switched on.";
}

bool SettingsTree::loadChangedSettingsFile(const std::string& path, bool setAsideWhenDamaged, InstanceSettingsRead& read)
{
    return loadWith(path, ID_SAVE_TOTALINI, false, -1, false, [&](IniSectionMap& map) {
        read = readChangedSettingsFile(path, map, setAsideWhenDamaged, sectionsRead());
        ownRead_ = &read;
        return read.source != InstanceSettingsRead::Source::Nothing;
    });
}

SectionNames SettingsTree::sectionsRead() const
{
    SectionNames names;
    for (const SettingsSection other : kOtherSections)
        names.emplace(sectionFileName(other));
    for (const auto& entry : kLegacyEntries)
        names.emplace(sectionFileName(entry.first));
    for (const SettingsItem* item : items_) {
        // An item without a value name stores nothing (see appendItemValues).
        const char* key = item->longName(0);
        if (key != nullptr && key[0] != '\0')
            names.insert(item->groupName());
    }
    return names;
}

bool SettingsTree::loadWith(const std::string& path, int32_t group, bool spare, int32_t slot, bool builtIn,
                            const std::function<bool(IniSectionMap&)>& readInto)
{
    TreeLockGuard lock(*this);
    if (!lock.held) {
        std::fprintf(stderr, "Settings are busy; %s was not loaded\n", terminalText(path).c_str());
        return false;
    }
    loadingFile_.store(true);
    // A pass that raised its flag before the loading flag went up may still be on its way:
    // give it up to 100 ms to finish. A pass that starts now skips its walk.
    for (int i = 0; i < kAfterValueWaits && afterValuesRunning_.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ownRead_ = nullptr;
    startRead_ = false;
    IniSectionMap map;
    bool result = readInto(map);
    if (result) {
        // A fault the crash handler catches inside the applier names this stage.
        const StageScope stage("LoadKps");
        try {
            result = applySettingsMap(builtIn, map, group, spare, path, slot);
        } catch (const std::exception& e) {
            host_->reportStageFault("LoadKps", e.what());
            result = false;
        } catch (...) {
            host_->reportStageFault("LoadKps", "unknown exception");
            result = false;
        }
    }
    loadingFile_.store(false);
    ownRead_ = nullptr;
    startRead_ = false;
    return result;
}

bool SettingsTree::applySettingsMap(bool builtIn, const IniSectionMap& map, int32_t group, bool spare,
                                    const std::string& path, int32_t slot)
{
    (void)spare;
    // The loader holds the tree lock already and the lock is recursive for its holder, so from
    // the loader this is a second hold that is had at once and the refusal below never comes; the
    // hold keeps the applier under the lock whoever calls it.
    TreeLockGuard lock(*this);
    if (!lock.held) {
        std::fprintf(stderr, "Settings are busy; %s was not applied\n", terminalText(path).c_str());
        return false;
    }
    const bool selective = group == ID_SAVE_SELECTED_SUBLEVELS && slot >= 0;
    // A level the display slot's list does not leave out counts, also one the list knows nothing
    // of (the transmitter and VURU levels): the loaded preset becomes the active preset of their
    // parts as well.
    auto bySelection = [&](int32_t level) { return selective && !host_->isLevelSelected(level, slot, false); };
    const bool whole = group == ID_SAVE_TOTALINI;
    const bool configuration = oneOf(group, {ID_SAVE_ALLSETTINGS, ID_SAVE_TOTALINI}) || bySelection(ID_SUBLEVEL_GLOBAL);
    const bool processing = oneOf(group, {ID_SAVE_AUDIO, ID_SAVE_AUDIOFM, ID_SAVE_ALLSETTINGS, ID_SAVE_TOTALINI,
                                          ID_SUBLEVEL_TOP2, ID_SAVE_PROCESSING})
                         || bySelection(ID_SUBLEVEL_TOP2);
    const bool repair = oneOf(group, {ID_SAVE_AUDIO, ID_SAVE_AUDIOFM, ID_SAVE_ALLSETTINGS, ID_SAVE_TOTALINI,
                                      ID_SUBLEVEL_TOP1, ID_SAVE_REPAIR, ID_SAVE_REPAIR_NOPNR})
                     || bySelection(ID_SUBLEVEL_TOP1);
    const bool io = configuration || oneOf(group, {ID_SUBLEVEL_GLOBAL, ID_SUBLEVEL_IO}) || bySelection(ID_SUBLEVEL_IO);
    const bool vuru = oneOf(group, {ID_SAVE_ALLSETTINGS, ID_SAVE_TOTALINI}) || bySelection(ID_SUBLEVEL_VURU);
    const bool transmitter = bySelection(ID_SUBLEVEL_SIGNAL);

    static const std::string empty;
    const double version = std::atof(map.value(kPresetInfoSection, "Software version", empty).c_str());
    const bool escapedTexts = version == 0.0 || version >= 9.699999;

    // Item values; entries that do not fit their item are collected and reported once. The lines
    // of the instance's own file that could not be read were skipped by the reader; they lead the
    // report, as they lead the entries in the file.
    std::vector<LoadProblem> problems;
    if (ownRead_ != nullptr)
        for (const std::string& line : ownRead_->unreadableLines)
            problems.push_back({line, ": neither a section nor a setting, skipped"});
    // The passes of the load (its language) add to the report until it is told.
    struct ReportOpen {
        std::vector<LoadProblem>*& open;
        ~ReportOpen() { open = nullptr; }
    } reportOpen{loadProblems_};
    loadProblems_ = &problems;
    int32_t first = 0;
    int32_t last = 0;
    groupRange(group, first, last);
    bool skipping = false;
    for (int32_t i = first; i < last; ++i) {
        SettingsItem* item = items_.at(static_cast<std::size_t>(i));
        if (selective && item->widgetKind() == TYPE_SUBLEVEL)
            skipping = host_->isLevelSelected(item->id(), slot, true);
        if (skipping || !item->isStored())
            continue;
        if (!item->isHeldInSlot(whole, slot)) {
            if (whole && !item->isHeld(true))
                noteValuesNotTaken(*item, map, problems);
            continue;
        }
        applyItemValues(*item, map, escapedTexts, startRead_, problems);
    }
    // The shell's settings come with the instance's complete settings file only.
    if (whole) {
        for (std::size_t i = static_cast<std::size_t>(shellStart_); i < items_.size(); ++i) {
            SettingsItem* item = items_[i];
            if (item->isStored() && item->isHeldInSlot(true, slot))
                applyItemValues(*item, map, escapedTexts, startRead_, problems);
        }
    }
    noteUnknownEntries(map, problems);

    PresetCatalog* catalog = host_->presetCatalog();
    if (catalog != nullptr) {
        // Recently loaded presets.
        if (whole) {
            for (int n = 1; n <= 1024; ++n) {
                char key[32];
                std::snprintf(key, sizeof key, "%05d_Name", n);
                // Written escaped (see writePresetHeader).
                const std::string name = unescapedCopy(map.value(sectionFileName(SettingsSection::RecentPresets), key, empty));
                if (name.empty())
                    break;
                std::snprintf(key, sizeof key, "%05d_Activated", n);
                static const std::string none = "-1";
                const int32_t rank = static_cast<int32_t>(std::atoi(map.value(sectionFileName(SettingsSection::RecentPresets), key, none).c_str()));
                if (rank != -1)
                    catalog->restoreRecentRank(name, rank);
            }
            // The rows' ranks are in: the parts' active presets are shown again, by the catalog's
            // own refresh, the one its rescans run. That refresh leaves the VURU part's text as it
            // is, here too (the five parts are not re-applied); the whole configuration's own
            // active presets, VURU's among them, follow below.
            catalog->refreshActivePresetItems();
        }
        // Active presets.
        const struct {
            bool flag;
            int32_t item;
        } parts[] = {{configuration, ID_PRESETPELRO_ACTIVE_CONFIG},
                     {processing, ID_PRESETPELRO_ACTIVE_PROCESSING},
                     {repair, ID_PRESETPELRO_ACTIVE_REPAIR},
                     {vuru, ID_PRESETPELRO_ACTIVE_VURU},
                     {transmitter, ID_PRESETPELRO_ACTIVE_TRANSMITTER}};
        PresetRecord* loaded = nullptr;
        if (!whole) {
            loaded = catalog->findByFileName(path);
            catalog->markMostRecent(loaded);
        }
        for (const auto& part : parts) {
            if (!part.flag)
                continue;
            PresetRecord* record = whole ? catalog->findByFileName(itemText(itemById(part.item))) : loaded;
            catalog->setActivePreset(record, part.item);
            // The current preset's description follows the processing part at once, before the
            // parts after it.
            if (part.item == ID_PRESETPELRO_ACTIVE_PROCESSING) {
                const std::string described = whole ? itemText(itemById(ID_PRESETPELRO_ACTIVE_PROCESSING)) : path;
                PresetRecord& current = catalog->workingRecord();
                readPresetMetadata(described, map, current, builtIn,
                                   [this](PresetRecord& r, const IniSectionMap& m) { host_->computePresetContent(r, m); });
                current.setFileName(described);
            }
        }
    }

    // Affinity lists of older configurations.
    if (whole) {
        const struct {
            const char* key;
            int32_t oldItem;
            int32_t maskItem;
        } lists[] = {
            {"Affinity Processing main - list", PARAM_CPU_AFFINITY_NORM_1_NEW_0, PARAM_CPU_AFFINITY_NORM_1_E_NEW_0},
            {"Affinity Processing secondary - list", PARAM_CPU_AFFINITY_NORM_2_NEW_0, PARAM_CPU_AFFINITY_NORM_2_E_NEW_0},
            {"Affinity GUI - list", PARAM_CPU_AFFINITY_GUI, PARAM_CPU_AFFINITY_GUI_E},
        };
        for (const auto& l : lists) {
            SettingsItem* oldItem = itemById(l.oldItem);
            SettingsItem* maskItem = itemById(l.maskItem);
            if (map.value(sectionFileName(SettingsSection::Configuration), l.key, empty).empty() && oldItem != nullptr
                && oldItem->currentValue() != -1 && maskItem != nullptr)
                maskItem->setIntValue(1023);
        }
    }

    // ASIO choices and the stream source of older configurations.
    if (io) {
        const std::string asioEnabled = map.value(sectionFileName(SettingsSection::Asio), "ASIO Enabled", empty);
        const struct {
            const char* section;
            int32_t device;
            int32_t channel;
        } devices[] = {{sectionFileName(SettingsSection::SoundcardInput), NOSAVEPARAM_INPUT1_Device, PARAM_AsioInput1_1},
                       {sectionFileName(SettingsSection::SoundcardInput2), NOSAVEPARAM_INPUT2_Device,
                        PARAM_AsioInput2_1},
                       {sectionFileName(SettingsSection::SoundcardNormalOutput), NOSAVEPARAM_NORMALOUTPUT_Device,
                        PARAM_AsioNormOut1}};
        for (const auto& d : devices)
            applyLegacyAsioChoice(itemById(d.device), asioEnabled,
                                  map.value(d.section, "ASIO Override channel 1", empty), itemById(d.channel));
        if (map.value(sectionFileName(SettingsSection::DirectSoundcardAccess), "FM transmitter synchronization enabled", empty) == "1"
            && map.value(sectionFileName(SettingsSection::SoundcardInput), "Device ID", empty) == "Stream (via VLC)")
            setText(itemById(PARAM_sample_rate_follow_enabled), "1");
    }

    host_->updateCaptureLength();

    // CPU preferences of older configurations.
    if (configuration) {
        const std::string preferences = map.value(sectionFileName(SettingsSection::Configuration), "CPU preferences", empty);
        SettingsItem* presets = itemById(PARAM_CPU_PRESETS);
        if (!preferences.empty()) {
            if (presets != nullptr)
                presets->takeSlotFlag(SlotFlags::kForce);
            setText(itemById(PARAM_CPU_PREFERENCES), preferences.c_str());
            static const std::string zero = "0";
            setText(itemById(PARAM_CPU_OPT_THRGHPT), map.value(sectionFileName(SettingsSection::Configuration), "CPU opt throughput", zero).c_str());
            setText(itemById(PARAM_CPU_OPT_LATENCY), map.value(sectionFileName(SettingsSection::Configuration), "CPU opt latency", zero).c_str());
            // Mend of a fault: the file's core counts, set here, would count as a choice the user
            // just made, and a changed count would set "Assign threads to preferred CPU cores" over
            // the file's own value of it; their forced marks are taken at once, so no pass sees one.
            for (int32_t count : {PARAM_CPU_OPT_THRGHPT, PARAM_CPU_OPT_LATENCY})
                if (SettingsItem* item = itemById(count))
                    item->takeSlotFlag(SlotFlags::kForce);
        } else {
            // Told at every load that converts: whichever file it is, its CPU settings are taken
            // by the older rules below.
            OperatorLines::process().tell("No new style CPU preferences found, will use converted legacy settings");
            std::fflush(stdout);
            if (!map.value(sectionFileName(SettingsSection::Configuration), "CPU preset", empty).empty() && presets != nullptr) {
                const int64_t p = presets->currentValue();
                // The switch's value is what the file gave it: whether the page offers the
                // switch at the moment has no say in what the older file meant.
                const SettingsItem* multipleSwitch = itemById(PARAM_CPU_MULTIPLE);
                const bool multiple = multipleSwitch != nullptr && multipleSwitch->currentValue() != 0;
                if ((p >= 2 && p <= 8 && !multiple) || (p >= 9 && p <= 15 && multiple))
                    presets->setIntValue(0);
            }
        }
    }

    // A realtime priority request becomes the realtime process priority, read by its value alone.
    SettingsItem* realtime = itemById(PARAM_PROCESS_PRIORITY_RT_DESIRED);
    if (realtime != nullptr && realtime->currentValue() != 0) {
        realtime->setIntValue(0);
        if (SettingsItem* priority = itemById(PARAM_PROCESS_PRIORITY))
            priority->setIntValue(2);
    }

    refreshPageStates();
    refreshAfterValues(true);
    if (retryValuesOutOfRange(problems)) {
        refreshPageStates();
        refreshAfterValues(true);
    }
    pendingChangeCounter_.store(1);
    if (model_ != nullptr)
        model_->updateParset();
    loadProblems_ = nullptr;
    reportProblems(path, problems);
    return true;
}

void SettingsTree::applyLegacyAsioChoice(SettingsItem* deviceItem, const std::string& asioEnabled,
                                         const std::string& channelOverride, SettingsItem* channelItem)
{
    if (channelOverride == "-1")
        setText(channelItem, "0");
    // An override asks for ASIO when it reads as a channel of 0 or more; "-1" and words do not.
    char* end = nullptr;
    const long number = std::strtol(channelOverride.c_str(), &end, 10);
    if (asioEnabled == "1" && !channelOverride.empty() && end != channelOverride.c_str() && number >= 0)
        setText(deviceItem, "ASIO");
}

void SettingsTree::appendItemValues(const SettingsItem& item, IniSectionMap& map)
{
    const std::string section = item.groupName();
    const std::string key0 = item.longName(0);
    // An item without a value name (a display) has nothing a file could give back to it: a line
    // "=" would only be read as an entry of no setting.
    if (key0.empty())
        return;
    const int32_t count = item.valueCount();
    for (int32_t j = 0; j < count; ++j) {
        // A value without a settings text (a scope window) has no line: the loader would not take
        // one back, and "key=" would read as an empty value to any other reader.
        if (!item.hasSettingsText(j))
            continue;
        std::string value = item.settingsText(j);
        if (j == 0) {
            if (item.widgetKind() == TYPE_STRING)
                escapeValue(value);
            map.set(section, key0, value);
            continue;
        }
        const std::string key = item.longName(j);
        const std::string previous = item.longName(j - 1);
        if (key.compare(0, kKeyCompareChars, previous, 0, kKeyCompareChars) == 0)
            continue;
        // Further values follow the first as lines of their own, in value order.
        static const std::string none;
        std::string joined = map.value(section, key0, none);
        joined += "\n" + key + "=" + value;
        map.set(section, key0, joined);
    }
}

void SettingsTree::applyItemValues(SettingsItem& item, const IniSectionMap& map, bool escapedTexts, bool atStart,
                                   std::vector<LoadProblem>& problems)
{
    static const std::string empty;
    // Nothing is stored for an item without a value name; a line "=" that older files hold is
    // no value of it.
    const char* name = item.longName(0);
    if (name == nullptr || name[0] == '\0')
        return;
    const int32_t count = item.valueCount();
    for (int32_t j = 0; j < count; ++j) {
        // A value without a settings text keeps what it has: its empty text would read as a
        // value (a scope window of 0 switches the scope off).
        if (!item.hasSettingsText(j))
            continue;
        const std::string section = item.groupName();
        std::string key = item.longName(j);
        if (item.widgetKind() == TYPE_PEQ && count == kPeqValueCount && j == kPeqLegacyIndex) {
            std::string value = map.value(section, key, empty);
            const auto old = key.find("6298");
            if (value.empty() && old != std::string::npos) {
                key.replace(old, 4, "6299");
                const std::string current = item.settingsText(j);
                value = map.value(section, key, current);
            }
            if (!value.empty())
                item.loadFromSettingsText(j, value.c_str());
            continue;
        }
        const std::string current = item.settingsText(j);
        if (!map.hasKey(section, key)) {
            item.loadFromSettingsText(j, current.c_str());
            continue;
        }
        std::string value = map.value(section, key, current);
        if (item.widgetKind() == TYPE_STRING && escapedTexts)
            unescapeValue(value);
        SettingsTextCheck check = checkSettingsText(item, j, value);
        // The value in force when the entry is not taken.
        std::string kept = current;
        if (check.verdict == SettingsTextVerdict::WrongType || check.verdict == SettingsTextVerdict::Refused)
            check.kept = keptValueWords(current, atStart);
        if (atStart && check.verdict == SettingsTextVerdict::WrongType && item.id() == PARAM_Rurez_on) {
            // The RDS sender's switch starts on; an entry that reads as neither 0 nor 1 ("off",
            // "false", a damaged line) may have meant off, and the encoder would put the data set
            // on air at once. Off it stays, as after a lost settings file. A later edit that
            // cannot be read keeps the switch as it runs.
            kept = "0";
            check.kept = shownSettingsValue(kept) + " is used: the RDS sender stays off until it is switched on";
        }
        const bool taken = check.verdict != SettingsTextVerdict::WrongType && check.verdict != SettingsTextVerdict::Refused;
        if (taken && !item.overrideEditable() && settingsTextChangesValue(item, j, check.text)) {
            // The GUI override file locked the setting: it refuses the file's value as every other
            // change, and the report says so, or the edit would seem to have been taken.
            problems.push_back({"[" + section + "] " + key, "=" + shownSettingsValue(value)
                                                              + ": locked by the GUI override file, "
                                                              + shownSettingsValue(current) + " is kept"});
            problems.back().first = item.id() == PARAM_Rurez_on;
        } else if (check.verdict != SettingsTextVerdict::Accepted) {
            LoadProblem problem{"[" + section + "] " + key, "=" + shownSettingsValue(value) + ": " + describeVerdict(check)};
            if (std::string brief = briefVerdict(check); !brief.empty())
                problem.brief = "=" + shownSettingsValue(value) + ": " + brief;
            if (check.verdict == SettingsTextVerdict::Clamped || check.verdict == SettingsTextVerdict::UnknownChoice) {
                problem.item = &item;
                problem.index = j;
                problem.value = value;
            }
            problem.first = item.id() == PARAM_Rurez_on;
            problems.push_back(std::move(problem));
        }
        if (!taken) {
            // The item keeps its value, as for an entry the file does not have.
            item.loadFromSettingsText(j, kept.c_str());
            continue;
        }
        // A choice the item does not offer is applied as it stands too: it finds no choice, and the
        // item goes back to its start value, at a start and in an edit of the file while the
        // program runs alike (an edit does not leave the choice it meant to replace in force).
        item.loadFromSettingsText(j, check.text.c_str());
    }
}

bool SettingsTree::retryValuesOutOfRange(std::vector<LoadProblem>& problems)
{
    bool changed = false;
    std::vector<LoadProblem> left;
    left.reserve(problems.size());
    for (LoadProblem& problem : problems) {
        if (problem.item == nullptr) {
            left.push_back(std::move(problem));
            continue;
        }
        SettingsItem& item = *problem.item;
        const SettingsTextCheck check = checkSettingsText(item, problem.index, problem.value);
        if (check.verdict == SettingsTextVerdict::Accepted || check.verdict == SettingsTextVerdict::Clamped
            || check.verdict == SettingsTextVerdict::UnknownChoice) {
            const std::string before = item.settingsText(problem.index);
            item.loadFromSettingsText(problem.index, check.text.c_str());
            changed = changed || item.settingsText(problem.index) != before;
        }
        if (check.verdict == SettingsTextVerdict::Accepted)
            continue;
        // Built by appending: GCC 12 takes "=" + a temporary string here for an overlapping
        // copy and warns (-Wrestrict), and the build counts a warning as an error.
        std::string quoted = "=";
        quoted += shownSettingsValue(problem.value);
        quoted += ": ";
        problem.detail = quoted;
        problem.detail += describeVerdict(check);
        const std::string brief = briefVerdict(check);
        problem.brief.clear();
        if (!brief.empty()) {
            problem.brief = quoted;
            problem.brief += brief;
        }
        left.push_back(std::move(problem));
    }
    problems.swap(left);
    return changed;
}

void SettingsTree::noteValuesNotTaken(SettingsItem& item, const IniSectionMap& map,
                                      std::vector<LoadProblem>& problems)
{
    // Texts that no file gives back (read-outs) are no numbers the program sets.
    if (dynamic_cast<Int64Item*>(&item) == nullptr)
        return;
    static const std::string empty;
    const std::string section = item.groupName();
    for (int32_t j = 0; j < item.valueCount(); ++j) {
        const char* name = item.longName(j);
        if (name == nullptr || name[0] == '\0' || !item.hasSettingsText(j) || !map.hasKey(section, name))
            continue;
        const std::string value = map.value(section, name, empty);
        if (checkSettingsText(item, j, value).verdict != SettingsTextVerdict::Accepted)
            problems.push_back({"[" + section + "] " + name,
                                "=" + shownSettingsValue(value) + ": no value of this setting, which the program "
                                                                  "sets itself"});
    }
}

void SettingsTree::noteUnknownEntries(const IniSectionMap& map, std::vector<LoadProblem>& problems) const
{
    std::set<std::pair<std::string, std::string>> known;
    for (const SettingsItem* item : items_)
        for (int32_t j = 0; j < item->valueCount(); ++j)
            known.emplace(item->groupName(), item->longName(j));
    for (const auto& sectionEntries : map.sections()) {
        const std::string& section = sectionEntries.first;
        const auto& entries = sectionEntries.second;
        if (std::find_if(std::begin(kOtherSections), std::end(kOtherSections),
                         [&](SettingsSection s) { return section == sectionFileName(s); })
            != std::end(kOtherSections))
            continue;
        for (const auto& entry : entries) {
            const std::string& key = entry.first;
            if (known.count({section, key}) != 0)
                continue;
            const bool legacy = std::find_if(std::begin(kLegacyEntries), std::end(kLegacyEntries), [&](const auto& e) {
                return section == sectionFileName(e.first) && key == e.second;
            }) != std::end(kLegacyEntries);
            if (!legacy)
                problems.push_back({"[" + shownSettingsName(section) + "] " + shownSettingsName(key),
                                    ": not a setting of this program, ignored"});
        }
    }
}

void SettingsTree::reportProblems(const std::string& path, const std::vector<LoadProblem>& problems)
{
    if (problems.empty())
        return;
    const std::string& lead = ownRead_ != nullptr ? ownRead_->report : std::string();
    // One message for the whole file, whole within the 510 characters that the main loop shows
    // of a message on the terminal and in the window. The sender's switch comes first and whole:
    // an entry that keeps the sender off must not hide behind a list of names. Every other entry
    // is named with what was done about it, in file order: in its whole detail as long as room is
    // left for the others, else in the short one (a long form help comes to what the setting
    // takes), and only past the room of the short ones by name alone, as many as fit.
    constexpr std::size_t kMessageRoom = 510;
    constexpr std::size_t kNamesRoom = 200;
    constexpr std::size_t kTailRoom = 32;  // "\nAlso " and " (and 9999 more)."
    auto brief = [](const LoadProblem* p) -> const std::string& { return p->brief.empty() ? p->detail : p->brief; };
    std::vector<const LoadProblem*> firsts;
    std::vector<const LoadProblem*> others;
    for (const LoadProblem& p : problems)
        (p.first ? firsts : others).push_back(&p);
    std::vector<std::size_t> namesAfter(others.size() + 1, 0);
    for (std::size_t i = others.size(); i-- > 0;)
        namesAfter[i] = namesAfter[i + 1] + others[i]->setting.size() + 2;
    std::string text = "Some entries of the settings file " + path +
                       " could not be used as they are; every other setting was loaded:";
    // What reading the instance's own file did (a damaged file set aside, its backup read) leads
    // the message when both fit: the channel keeps one text until the main loop takes it, so a
    // second message would take this one's place. When they do not fit, the report of the read
    // goes through the channel and this one to the terminal only.
    for (const LoadProblem* p : firsts)
        text += "\n" + p->setting + p->detail;
    const bool withLead = !lead.empty() && lead.size() + 1 + text.size() + kTailRoom <= kMessageRoom;
    if (withLead) {
        text = lead + "\n" + text;
        ownRead_->reportTold = true;
    }
    std::size_t briefSize = text.size();
    for (const LoadProblem* p : others)
        briefSize += 1 + p->setting.size() + brief(p).size();
    if (briefSize <= kMessageRoom) {
        // Every entry fits in short: the whole details where they fit too, in file order.
        for (const LoadProblem* p : others) {
            const bool whole = briefSize - brief(p).size() + p->detail.size() <= kMessageRoom;
            if (whole)
                briefSize += p->detail.size() - brief(p).size();
            text += "\n" + p->setting + (whole ? p->detail : brief(p));
        }
    } else {
        std::size_t shown = 0;
        for (; shown < others.size(); ++shown) {
            const LoadProblem* p = others[shown];
            const std::size_t rest =
                shown + 1 < others.size() ? std::min(namesAfter[shown + 1] + kTailRoom, kNamesRoom) : 0;
            if (text.size() + 1 + p->setting.size() + brief(p).size() + rest > kMessageRoom)
                break;
            text += "\n" + p->setting + brief(p);
        }
        std::string names;
        std::size_t named = shown;
        for (; named < others.size(); ++named) {
            const std::string& setting = others[named]->setting;
            if (text.size() + names.size() + setting.size() + 2 + kTailRoom > kMessageRoom)
                break;
            names += (named == shown ? "" : ", ") + setting;
        }
        // Names after details are the others; names alone are the entries themselves.
        const std::string also = shown == 0 && firsts.empty() ? "\n" : "\nAlso ";
        if (named == shown)
            text += "\nAnd " + std::to_string(others.size() - shown) + " more entries.";
        else if (named < others.size())
            text += also + names + " (and " + std::to_string(others.size() - named) + " more).";
        else
            text += also + names + ".";
    }
    // Through the model it reaches the terminal, the window and the log once each.
    if (model_ != nullptr && (lead.empty() || withLead))
        model_->postLastMessage(text, 2);
    else
        printTerminalLine(stderr, text);
}

void SettingsTree::applyGroupValues(int32_t group, int32_t kind, bool refreshReadoutsFirst, bool refreshAfter, int32_t slot)
{
    // The loads that follow a reset hold the tree lock already (it is recursive); the pages'
    // reset actions run on the window's thread while a scheduled or polled load may run on the
    // scheduler's, so the reset takes the lock too rather than walk the items beside a load.
    TreeLockGuard lock(*this);
    if (!lock.held) {
        std::fprintf(stderr, "Settings are busy; the settings group was not reset\n");
        return;
    }
    const bool selective = group == ID_SAVE_SELECTED_SUBLEVELS && slot >= 0;
    auto bySelection = [&](int32_t level) { return selective && !host_->isLevelSelected(level, slot, false); };
    const bool configuration = group == ID_SAVE_ALLSETTINGS || bySelection(ID_SUBLEVEL_GLOBAL);
    const bool cpu = group == ID_SAVE_ALLSETTINGS || bySelection(ID_SUBLEVEL_GLOBAL_CPU);
    const bool processing = oneOf(group, {ID_SAVE_AUDIO, ID_SAVE_AUDIOFM, ID_SAVE_ALLSETTINGS, ID_SAVE_TOTALINI,
                                          ID_SUBLEVEL_TOP2, ID_SAVE_PROCESSING})
                         || bySelection(ID_SUBLEVEL_TOP2);
    const bool repair = oneOf(group, {ID_SAVE_AUDIO, ID_SAVE_AUDIOFM, ID_SAVE_ALLSETTINGS, ID_SAVE_TOTALINI,
                                      ID_SUBLEVEL_TOP1, ID_SAVE_REPAIR, ID_SAVE_REPAIR_NOPNR})
                     || bySelection(ID_SUBLEVEL_TOP1);
    const bool vuru = group == ID_SAVE_ALLSETTINGS || bySelection(ID_SUBLEVEL_VURU);
    const bool transmitter = oneOf(group, {ID_SAVE_AUDIOFM, ID_SAVE_ALLSETTINGS}) || bySelection(ID_SUBLEVEL_SIGNAL);

    if (refreshReadoutsFirst)
        refreshReadouts();

    if (PresetCatalog* catalog = host_->presetCatalog()) {
        const struct {
            bool flag;
            int32_t item;
        } parts[] = {{configuration, ID_PRESETPELRO_ACTIVE_CONFIG},
                     {repair, ID_PRESETPELRO_ACTIVE_REPAIR},
                     {processing, ID_PRESETPELRO_ACTIVE_PROCESSING},
                     {vuru, ID_PRESETPELRO_ACTIVE_VURU},
                     {transmitter, ID_PRESETPELRO_ACTIVE_TRANSMITTER}};
        for (const auto& part : parts) {
            if (part.flag)
                catalog->setActivePreset(nullptr, part.item);
        }
    }

    // Mend of a fault: the reset before a preset load leaves the RDS sender's settings (its
    // switch, the encoder's address, the PI codes and texts) as they are. A preset that lacks a
    // key of them, cut short or written by hand, otherwise switched the sender on and sent the
    // default data set (another PI code, empty texts) to the default port in place of the
    // station's, on air. The keys the preset holds still come in.
    const SettingsItem* sender = kind == KIND_PRESET ? itemById(PARAM_Rurez_on) : nullptr;
    const std::string senderSection = sender != nullptr ? sender->groupName() : "";

    int32_t first = 0;
    int32_t last = 0;
    groupRange(group, first, last);
    bool skipping = false;
    for (int32_t i = first; i < last; ++i) {
        SettingsItem* item = items_.at(static_cast<std::size_t>(i));
        if (selective && item->widgetKind() == TYPE_SUBLEVEL)
            skipping = host_->isLevelSelected(item->id(), slot, true);
        if (skipping || !item->hasClassBit2())
            continue;
        if (!senderSection.empty() && senderSection == item->groupName())
            continue;
        if (item->isHeldInSlot(true, slot))
            item->restoreStored(kind, false);
        else if (!item->isHeld(true))
            item->restoreStored(kind == 3 || kind == 4 ? 1 : kind, false);
    }
    if (cpu)
        host_->applyCpuPreset();
    if (refreshAfter) {
        refreshEnabled();
        refreshPageStates();
    }
}

void SettingsTree::writePresetHeader(std::string& text, int32_t group, bool excludeMarked, int32_t slot,
                                     const std::string& replacedFile)
{
    text.clear();
    TreeLockGuard lock(*this);
    if (!lock.held) {
        std::fprintf(stderr, "Settings are busy; no settings text was built\n");
        return;
    }
    const bool selective = group == ID_SAVE_SELECTED_SUBLEVELS && slot >= 0;
    auto bySelection = [&](int32_t level) { return selective && !host_->isLevelSelected(level, slot, false); };
    const bool configuration = oneOf(group, {ID_SAVE_ALLSETTINGS, ID_SAVE_TOTALINI}) || bySelection(ID_SUBLEVEL_GLOBAL);
    const bool processing = oneOf(group, {ID_SAVE_AUDIO, ID_SAVE_AUDIOFM, ID_SAVE_ALLSETTINGS, ID_SAVE_TOTALINI,
                                          ID_SUBLEVEL_TOP2, ID_SAVE_PROCESSING})
                         || bySelection(ID_SUBLEVEL_TOP2);
    const bool repair = oneOf(group, {ID_SAVE_AUDIO, ID_SAVE_AUDIOFM, ID_SAVE_ALLSETTINGS, ID_SAVE_TOTALINI,
                                      ID_SUBLEVEL_TOP1, ID_SAVE_REPAIR, ID_SAVE_REPAIR_NOPNR})
                     || bySelection(ID_SUBLEVEL_TOP1);

    IniSectionMap map;
    PresetCatalog* catalog = host_->presetCatalog();
    PresetRecord blank;
    putPresetHeader(map, catalog != nullptr ? catalog->workingRecord() : blank, repair, processing, configuration);

    if (group == ID_SAVE_TOTALINI && catalog != nullptr) {
        int n = 0;
        const bool listed = catalog->forEachShown([&](const PresetRecord& r) {
            ++n;
            char key[32];
            std::snprintf(key, sizeof key, "%05d_Name", n);
            // Escaped as text values are: a file name may hold a line break, which written
            // as it is would end the line and start an entry of its own.
            map.set(sectionFileName(SettingsSection::RecentPresets), key, escapedCopy(std::string(r.fileName())));
            std::snprintf(key, sizeof key, "%05d_Internal", n);
            map.set(sectionFileName(SettingsSection::RecentPresets), key, r.isBuiltIn() ? "Yes" : "No");
            std::snprintf(key, sizeof key, "%05d_Activated", n);
            map.set(sectionFileName(SettingsSection::RecentPresets), key, r.recentRankText());
        });
        // A list still busy after the wait must not cost the recent ranks without a word: the
        // next load would find none. The rows of the file being replaced are the best there is.
        if (!listed)
            keepRecentRows(map, replacedFile);
    }

    int32_t first = 0;
    int32_t last = 0;
    groupRange(group, first, last);
    bool skipping = false;
    for (int32_t i = first; i < last; ++i) {
        const SettingsItem* item = items_.at(static_cast<std::size_t>(i));
        if (selective && item->widgetKind() == TYPE_SUBLEVEL)
            skipping = recordSubLevelContents(*item, map, slot);
        if (skipping || !item->isStoredInSlot(slot) || (excludeMarked && item->isSecondStored()))
            continue;
        appendItemValues(*item, map);
    }
    if (group == ID_SAVE_TOTALINI) {
        for (std::size_t i = static_cast<std::size_t>(shellStart_); i < items_.size(); ++i)
            if (items_[i]->isStoredInSlot(slot))
                appendItemValues(*items_[i], map);
    }
    writeIniSection(map, text);
}

void SettingsTree::keepRecentRows(IniSectionMap& map, const std::string& replacedFile)
{
    IniSectionMap previous;
    const auto rows = !replacedFile.empty() && readIniFile(false, replacedFile, previous, nullptr)
                          ? previous.sections().find(sectionFileName(SettingsSection::RecentPresets))
                          : previous.sections().end();
    if (rows == previous.sections().end()) {
        std::fprintf(stderr, "Preset list is busy; the recent presets were not saved\n");
        return;
    }
    for (const auto& [key, value] : rows->second)
        map.set(sectionFileName(SettingsSection::RecentPresets), key, value);
    std::fprintf(stderr, "Preset list is busy; the recent presets of the replaced file were kept\n");
}

bool SettingsTree::saveSettingsFile(const std::string& path, int32_t group, bool excludeMarked, bool noRescan, int32_t slot,
                                    std::string* reason, SaveOver* over)
{
    host_->signalGui(false);
    TreeLockGuard lock(*this);
    if (!lock.held) {
        std::fprintf(stderr, "Settings are busy; %s was not saved\n", terminalText(path).c_str());
        if (reason != nullptr)
            *reason = "the settings were busy";
        return false;
    }
    std::string text;
    writePresetHeader(text, group, excludeMarked, slot, path);
    if (text.empty() && reason != nullptr)
        *reason = "there was nothing to write";
    const bool saved = !text.empty() && saveFileSafely(path, text, reason, over);
    if (saved && !noRescan) {
        if (PresetCatalog* catalog = host_->presetCatalog())
            catalog->rescan();
    }
    return saved;
}

bool SettingsTree::exportPresetFile(const PresetRecord* record, int32_t group, const std::string& path, int32_t slot,
                                    std::string* reason)
{
    std::string ignored;
    std::string& why = reason != nullptr ? *reason : ignored;
    why.clear();
    if (record == nullptr) {
        why = "no preset is shown";
        return false;
    }
    group = groupIdFromNumber(group);
    PresetCatalog* catalog = host_->presetCatalog();
    IniSectionMap list;
    const std::string presetPath(record->fileName());
    if (!readIniFile(record->isBuiltIn(), presetPath, list, catalog != nullptr ? &catalog->builtInTable() : nullptr)) {
        why = "its preset file " + presetPath + " cannot be read";
        return false;
    }
    // The export only reads items, but a pass or a load on the scheduler's thread may be writing
    // them at the same time from the window's; the tree lock keeps the two apart, and a tree
    // still busy past the lock's time-out is answered as a failed export, not waited for.
    TreeLockGuard lock(*this);
    if (!lock.held) {
        std::fprintf(stderr, "Settings are busy; the preset was not exported\n");
        why = "the settings were busy";
        return false;
    }
    const bool selective = group == ID_SAVE_SELECTED_SUBLEVELS && slot >= 0;
    int32_t first = 0;
    int32_t last = 0;
    groupRange(group, first, last);
    bool excluded = false;
    for (int32_t i = first; i < last; ++i) {
        const SettingsItem* item = items_.at(static_cast<std::size_t>(i));
        if (selective && item->widgetKind() == TYPE_SUBLEVEL)
            excluded = recordSubLevelContents(*item, list, slot);
        if (!item->isStored() || !(excluded || !item->isStoredInSlot(slot)))
            continue;
        // Only values the item writes are taken out; the preset's line of a value without a
        // settings text is none of the slot's and passes as it stands.
        for (int32_t j = 0; j < item->valueCount(); ++j)
            if (item->hasSettingsText(j))
                list.removeKey(item->groupName(), item->longName(j));
    }
    std::string text;
    writeIniSection(list, text);
    return saveFileSafely(path, text, &why);
}

bool SettingsTree::deletePresetFile(const PresetRecord& record)
{
    if (record.isBuiltIn()) {
        std::fprintf(stderr, "Built-in preset %s has no file and cannot be deleted\n", record.fileName().data());
        return false;
    }
    TreeLockGuard lock(*this);
    if (!lock.held) {
        std::fprintf(stderr, "Settings are busy; %s was not deleted\n", terminalText(record.fileName()).c_str());
        return false;
    }
    // The backup's name: the file name (its first 384 bytes) and ".bak".
    char backupName[PresetRecord::kFileNameChars + 5] = {};
    copyPresetFileName(backupName, record.fileName());
    std::strcat(backupName, ".bak");
    const std::string fileName(record.fileName());
    const std::string backup(backupName);
    file_remove(backup);
    if (file_existsNotFolder(fileName)) {
        if (!file_rename(fileName, backup))
            return false;
    } else {
        std::fprintf(stderr, "Deleted file already did not exist anymore\n");
    }
    PresetCatalog* catalog = host_->presetCatalog();
    return catalog == nullptr || catalog->rescan(fileName) == nullptr;
}

// --- Refresh cycle ---

void SettingsTree::walkSegment(PageSegment* page, WalkFrame& frame, PassFunction pass)
{
    if (page != nullptr)
        (page->*pass)(*this, frame);
}

void SettingsTree::skipEndMarkers(WalkFrame& frame, PassFunction pass)
{
    for (int i = 0; i < 4; ++i) {
        SettingsItem* marker = takeItem(frame);
        if (pass == &PageSegment::refreshEnabled)
            marker->setEnabled(true);
    }
}

void SettingsTree::walkSegments(WalkFrame& frame, PassFunction pass)
{
    for (PageSegment* page : {pages_.overview, pages_.allSettings, pages_.io, pages_.processing, pages_.rurezServer})
        walkSegment(page, frame, pass);
    skipEndMarkers(frame, pass);
    for (PageSegment* page : {pages_.presets, pages_.shell})
        walkSegment(page, frame, pass);
}

void SettingsTree::runPass(const char* name, PassFunction pass)
{
    TreeLockGuard lock(*this);
    if (!lock.held) {
        std::fprintf(stderr, "Settings tree is busy; the %s pass was skipped\n", name);
        return;
    }
    walkAll(name, pass);
}

void SettingsTree::walkAll(const char* name, PassFunction pass)
{
    WalkFrame frame = startFrame();
    walkSegments(frame, pass);
    checkWalkEnd(name, frame);
}

void SettingsTree::checkWalkEnd(const char* name, const WalkFrame& frame) const
{
    // A page whose pass meets fewer or more items than its builder registered puts every later
    // page out of step; say so rather than let it pass unnoticed.
    if (frame.cursor != items_.size())
        std::fprintf(stderr, "The %s pass ended at item %zu of %zu: a page and its pass are out of step\n", name,
                     frame.cursor, items_.size());
}

void SettingsTree::refreshPages()
{
    // The constructor's last step: no other thread can reach the tree yet, so the walk takes no
    // lock and can neither wait nor be skipped.
    WalkFrame frame = startFrame();
    refreshOverviewSlots(frame);
    refreshAllSettingsSlots(frame);
    refreshIoSlots(frame);
    walkSegment(pages_.processing, frame, &PageSegment::refreshSlots);
    refreshRurezServerSlots(frame);
    skipEndMarkers(frame, &PageSegment::refreshSlots);
    refreshPresetsSlots(frame);
    // This edition's last page, the TCP console's address rule, follows the presets page.
    walkSegment(pages_.shell, frame, &PageSegment::refreshSlots);
    checkWalkEnd("first refresh", frame);
}

void SettingsTree::refreshEnabled()
{
    runPass("enabled-state", &PageSegment::refreshEnabled);
}

void SettingsTree::refreshPageStates()
{
    TreeLockGuard lock(*this);
    if (!lock.held) {
        std::fprintf(stderr, "Settings tree is busy; the page-state pass was skipped\n");
        return;
    }
    {
        // Restores the flag however the walk ends (a nested pass leaves the outer one's set).
        struct Running {
            bool& flag;
            const bool before;
            explicit Running(bool& f) : flag(f), before(f) { flag = true; }
            ~Running() { flag = before; }
        } running(pageStatePassRunning_);
        runPass("page-state", &PageSegment::refreshPageStates);
    }
    if (pendingFlag_.exchange(false))
        host_->onTreeFlag(0);
    if (scheduleChanged_.exchange(false))
        host_->rebuildSchedule();
    host_->commitSettings();
}

void SettingsTree::refreshReadouts()
{
    {
        // The display record's fields are taken under the same hold as the walk that hands them
        // to the items, so no one writes the record between the two.
        TreeLockGuard lock(*this);
        if (lock.held) {
            // Within a page-state pass (its presets segment after a changed stage selection) the
            // earlier pages' items have just been copied into the live values, and the record
            // takes them only at the pass's commit: taking the record now would hand its older
            // values to the items over what the user set.
            if (!pageStatePassRunning_)
                host_->takeDisplayRecord();
            runPass("read-out", &PageSegment::refreshReadouts);
        } else {
            std::fprintf(stderr, "Settings tree is busy; the read-out pass was skipped\n");
        }
    }
    refreshEnabled();
}

void SettingsTree::refreshAfterValues(bool force)
{
    // The flag goes up before the loading test, so that a load that begins now sees this pass
    // and waits for it (see loadWith); an unforced pass while a load runs skips its walk.
    afterValuesRunning_.store(true);
    if (!loadingFile_.load() || force) {
        // The flag alone cannot keep a pass and a load apart: a load stops waiting for it after
        // about 100 ms and a pass past its loading test could then walk the items while the load
        // applies its values. The walk therefore also holds the tree lock, which the load holds
        // throughout; a pass that was past its test when a load began walks after that load.
        TreeLockGuard lock(*this);
        if (lock.held)
            runPass("after-value", &PageSegment::refreshAfterValues);
        else
            std::fprintf(stderr, "Settings tree is busy; the after-value pass was skipped\n");
    }
    afterValuesRunning_.store(false);
}

bool SettingsTree::applyPendingChanges()
{
    // The settling is otherwise a pass that never fails and takes no lock, but it runs on the
    // scheduler's thread as well as the window's, and both write this one tree: the tree lock
    // keeps the two apart. A tree still busy past the lock's time-out leaves the changes pending
    // (the counter is untouched) for the next call to settle, rather than waiting without end.
    TreeLockGuard lock(*this);
    if (!lock.held) {
        std::fprintf(stderr, "Settings tree is busy; pending changes were not applied\n");
        return false;
    }
    const int32_t n = pendingChangeCounter_.load();
    if (n <= 0)
        return false;
    bool result = false;
    if (!host_->keepDeprecatedSettings()) {
        for (int run = 0; run < 4; ++run)
            refreshEnabled();
        pendingChangeCounter_.store(0);
        int32_t first = 0;
        int32_t last = 0;
        groupRange(ID_SAVE_TOTALINI, first, last);
        for (int32_t i = first; i < last; ++i) {
            if (items_.at(static_cast<std::size_t>(i))->resetIfDisabled())
                result = true;
        }
    }
    if (n == 1)
        host_->setPopup(PARAM_WARNING_AUTODEP, result);
    if (result) {
        refreshAfterValues(false);
        refreshPageStates();
    }
    return result;
}

void SettingsTree::beginUpdate()
{
    if (updateNesting_++ == 0)
        updateGeneration_ = static_cast<int32_t>(static_cast<uint32_t>(updateGeneration_) + 1u);
    pendingMark_ = false;
}

void SettingsTree::endUpdate()
{
    if (--updateNesting_ < 0)
        updateNesting_ = 0;
}

void SettingsTree::updateUptimeText()
{
    SettingsItem* item = itemById(NOSAVEPARAM_SWUPTIME);
    if (item == nullptr)
        return;
    const int64_t now = host_->monotonicNanoseconds();
    const int64_t s = static_cast<int64_t>(static_cast<double>(now - host_->uptimeOrigin(now)) * 1e-9);
    const int64_t m = s / 60;
    const int64_t h = m / 60;
    const int64_t d = h / 24;
    char text[64];
    std::snprintf(text, sizeof text, "%d day%s, %d:%02d:%02d", static_cast<int>(d), d == 1 ? "" : "s",
                  static_cast<int>(h % 24), static_cast<int>(m % 60), static_cast<int>(s % 60));
    uptimeText_ = text;
    if (auto* textItem = dynamic_cast<TextValueItem*>(item))
        textItem->setValue(uptimeText_);
}

// --- Languages ---

void SettingsTree::translateAll()
{
    for (SettingsItem* item : items_)
        item->translateLabels(languageTable_);
}

bool SettingsTree::loadLanguageFile(const std::string& folder, const std::string& name, std::string* problemOut)
{
    // The table and every item's display labels are read by whoever holds the tree: a refresh
    // pass building a page's texts, a save writing the items' names, the language export, the
    // console reading the settings on its own thread. The refresh passes that load a language
    // hold the tree already (the lock is recursive, so for them this takes nothing new); a
    // load from any other thread would rewrite the labels from under such a reader, a race on
    // the label buffers. So the load holds the tree too, and one that cannot have it within the
    // lock's time-out changes nothing and says so rather than running unlocked.
    TreeLockGuard lock(*this);
    if (!lock.held) {
        std::fprintf(stderr, "Settings tree is busy; the language was not changed\n");
        return false;
    }
    const BuiltInTextTable* builtIns = host_->builtInLanguages();
    const BuiltInTextTable none;
    std::string problem;
    LanguageTable read;
    const bool loaded = loadLanguageTable(folder, name, builtIns != nullptr ? *builtIns : none, read, &problem,
                                          [this] { return host_->stopRequested(); });
    languageTable_ = std::move(read);
    // The labels follow the table whether or not the language loaded: one that did not leaves
    // the table empty (or with what its lines set), so every item shows its standard texts.
    // One short account of the load ends by setting "two cached indices of the tree" back to -1;
    // the loader's own account has no such step and no account names them, and this tree keeps
    // no index that a language change would leave stale (items are found by identifier and
    // display position, neither of which a translation moves), so there is nothing to reset.
    translateAll();
    WindowTexts::take(languageTable_);
    languageLoads_.fetch_add(1, std::memory_order_release);
    if (loaded) {
        reportedLanguageProblem_.clear();
        return true;
    }
    // A read that a stop cut short is no fault of the file.
    if (host_->stopRequested())
        return false;
    if (problemOut != nullptr) {
        // "The language file ... cannot be read ...: why." as a part of a report.
        *problemOut = problem;
        if (!problemOut->empty() && problemOut->back() == '.')
            problemOut->pop_back();
        if (!problemOut->empty() && (*problemOut)[0] == 'T')
            (*problemOut)[0] = 't';
        return false;
    }
    // The operator hears why every text went back to the standard ones: a missing, damaged or
    // foreign file must not do that without a word of the reason (bad input gets a clear error;
    // the loader itself, as it fills the table, says nothing).
    problem += " The standard texts are shown.";
    if (problem != reportedLanguageProblem_) {
        reportedLanguageProblem_ = problem;
        // Through the model it reaches the terminal, the window and the log once each.
        if (model_ != nullptr)
            model_->postLastMessage(problem, 2);
        else
            printTerminalLine(stderr, problem);
    }
    return false;
}

void SettingsTree::appendShownTexts(const SettingsItem& item,
                                    std::vector<std::pair<std::string, std::string>>& lines) const
{
    // An item left out of translation keeps its data's texts English too.
    if (!item.translatable())
        return;
    if (const auto* notice = dynamic_cast<const NoticeItem*>(&item)) {
        WindowTexts::addExportLines(notice->builtTitle(), lines);
        WindowTexts::addExportLines(notice->builtMessage(), lines);
        if (const auto* question = dynamic_cast<const QuestionItem*>(notice))
            for (const auto& answer : question->answers())
                WindowTexts::addExportLines(answer->text(), lines);
        if (const auto* warning = dynamic_cast<const WarningItem*>(notice))
            WindowTexts::addExportLines(warning->closeAction().text(), lines);
        return;
    }
    const auto* list = dynamic_cast<const EnumItem*>(&item);
    if (list == nullptr || !item.shown() || namedOptions_.count(item.id()) != 0)
        return;
    for (int32_t i = 0; i < list->optionCount(); ++i)
        WindowTexts::addExportLines(list->options()[i].text, lines);
}

bool SettingsTree::saveLanguageFile(const std::string& firstFolder, const std::string& secondFolder, const std::string& name)
{
    TreeLockGuard lock(*this);
    if (!lock.held) {
        // Mend of a fault (a race on the items' labels): the labels are rebuilt whether or not a
        // file was written, but not without the tree: whoever holds it past the lock's time-out
        // (a refresh pass reading the labels, a language load refilling the table) would see
        // them rewritten from under it.
        // Nothing is lost by leaving them: the export changes no text of the language table, so
        // the labels stay what the last rebuild made of it, and a load that changes the table
        // rebuilds them itself. The failure is told rather than passed over.
        std::fprintf(stderr, "Settings tree is busy; the language file was not written\n");
        return false;
    }
    bool written = false;
    if (!name.empty()) {
        std::vector<std::pair<std::string, std::string>> lines;
        for (const SettingsItem* item : items_) {
            for (int variant = 0; variant < 3; ++variant) {
                std::string key;
                std::string text;
                if (item->labelForExport(variant, key, text))
                    lines.emplace_back(std::move(key), std::move(text));
            }
        }
        // The texts of the items' data the window shows (the questions and warnings, the lists'
        // options), then the window's own (buttons, dialogs, hints): the program draws its
        // popups, file dialogs and buttons itself, so their texts are translated with the rest.
        // These lines go beyond the items' labels at the operators' request: every text the
        // window shows is in the export (issue 69 item 8, issue 93 "Languages kept"). They come
        // after every label, so a label's key keeps the text its first item gives it.
        for (const SettingsItem* item : items_)
            appendShownTexts(*item, lines);
        for (auto& line : WindowTexts::exportLines())
            lines.push_back(std::move(line));
        std::string where;
        std::string reason;
        written = writeLanguageFile(firstFolder, secondFolder, name, lines, &where, &reason);
        // The operator pressed a button: the file is somewhere, or nowhere, and is told so.
        // Operators asked that the export say where the file went (issue 61 item 9, "writes
        // Export.kpw and says nothing"); and a file that could not be written is a failure, which
        // passed over silently would read as success (Mend of a fault: the reason is told, as the
        // closing note of issues 67 to 71 records). Whether the file was written is also this
        // call's result, which the export's tests read (the page's action does not need it).
        if (model_ != nullptr) {
            if (written)
                model_->postPressAnswer("The language file was exported to " + where + ".");
            else if (where.empty())
                model_->postPressAnswer("The language file " + name + ".kpw was not written: there is no folder "
                                        "to write it to.");
            else
                model_->postPressAnswer("The language file could not be written to " + where + ": " + reason + ".");
        }
    }
    translateAll();
    return written;
}

#include "settings/TablePage.h"

#include "params/BeginItem.h"
#include "params/ButtonItem.h"
#include "params/DecItem.h"
#include "params/EnumItem.h"
#include "params/FloatItem.h"
#include "params/HexItem.h"
#include "params/Int64Item.h"
#include "params/NumericItem.h"
#include "params/ParamIdNames.h"
#include "params/PopupButtonItem.h"
#include "params/RuleItem.h"
#include "params/SettingsKey.h"
#include "params/StringItem.h"
#include "params/SubLevelItem.h"
#include "params/TextItem.h"
#include "params/TiltItem.h"
#include "params/TextValueItem.h"
#include "params/ValueItem.h"
#include "params/WidgetKind.h"
#include "settings/DeviceChoiceItem.h"
#include "settings/ItemStates.h"
#include "tables/SectionNames.h"

#include <array>
#include <cstdio>
#include <stdexcept>

std::string rowText(const char* format, int number)
{
    char text[128];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

LabelPair sectionLabels(Section section)
{
    struct Name {
        const char* first;
        const char* second;
    };
    auto names = [](Section s) -> Name {
        switch (s) {
        case Section::None: return {nullptr, nullptr};
        case Section::Configuration: return {"PelroKVQ Configuration", "Quello Tone Configuration"};
        case Section::Common: return {"Global processing settings", "Common"};
        case Section::SkinAndSizes: return {"Skin and sizes", nullptr};
        case Section::Polling: return {"Polling", "Quello Tone Dynamic Settings"};
        case Section::PresetInfo: return {"Preset info", nullptr};
        case Section::SoundcardInput: return {"Soundcard - Input", nullptr};
        case Section::Asio: return {"ASIO", nullptr};
        case Section::SoundcardInput2: return {"Soundcard - Input 2", nullptr};
        case Section::NormalOutput: return {"Soundcard - Normal output", nullptr};
        case Section::LowLatency: return {"Low latency output", nullptr};
        case Section::SelfTest: return {"I/O self test", nullptr};
        case Section::QuickAdjust: return {"Quick adjust", nullptr};
        case Section::Stereo: return {"Stereo", nullptr};
        case Section::Rurez: return {"Rurez", nullptr};
        case Section::PhaseEqualizer: return {"Phase Equalizer", nullptr};
        }
        return {nullptr, nullptr};
    };
    const Name n = names(section);
    if (n.first == nullptr)
        return LabelPair();
    // The pages use the settings groups of the common table; a name missing there would be a
    // section no other part of the program knows.
    const NamePair* record = findSettingsSection(n.first, n.second != nullptr ? n.second : "");
    if (record == nullptr)
        throw std::logic_error(std::string("unknown settings section ") + n.first);
    return LabelPair(record->first, record->second[0] != '\0' ? record->second : nullptr);
}

namespace {

// Whether a row's item is built from the tree's shared label set and key: headings and markers
// make their own one-text set from their caption, and a custom row's factory refills the records
// itself for a class that takes them.
bool takesSharedRecords(ItemKind kind)
{
    return kind != ItemKind::Rule && kind != ItemKind::Begin && kind != ItemKind::Custom;
}

const OptionEntry* optionData(const std::vector<OptionEntry>& list)
{
    return list.empty() ? nullptr : list.data();
}

void presetOptions(const CpuPresets::PresetList& list, const OptionEntry*& data, int32_t& count)
{
    data = list.count > 0 ? list.entries.data() : nullptr;
    count = list.count;
}

// The options of an enumerated row and their count.
void optionsOf(PageContext& c, const PageRow& row, const OptionEntry*& data, int32_t& count)
{
    const std::vector<OptionEntry>* list = nullptr;
    switch (row.optionSource) {
    case Options::Fixed: {
        const OptionList fixed = row.options != nullptr ? row.options() : OptionList();
        data = fixed.data();
        count = fixed.size();
        return;
    }
    case Options::None:
        data = nullptr;
        count = 0;
        return;
    case Options::Input1Devices: list = &c.tree().input1DeviceOptions(); break;
    case Options::Input2Devices: list = &c.tree().input2DeviceOptions(); break;
    case Options::OutputDevices: list = &c.tree().normalOutputDeviceOptions(); break;
    case Options::AsioDrivers: list = &c.tree().asioDriverOptions(); break;
    case Options::CpuPresets: return presetOptions(c.tree().cpuPresetOptions(), data, count);
    case Options::CpuLatency: return presetOptions(c.tree().cpuLatencyOptions(), data, count);
    case Options::CpuThroughput: return presetOptions(c.tree().cpuThroughputOptions(), data, count);
    case Options::Processors: {
        const CpuPresets::CoreOptionList& processors = c.tree().affinityOptions();
        data = processors.count > 0 ? processors.entries.data() : nullptr;
        count = processors.count;
        return;
    }
    case Options::Languages: list = &c.tree().languageOptions(); break;
    }
    data = optionData(*list);
    count = static_cast<int32_t>(list->size());
}

double liveNumber(PageContext& c, const PageRow& row)
{
    if (row.start != nullptr)
        return row.start(c);
    void* p = row.live.address != nullptr ? row.live.address(c.live()) : nullptr;
    switch (row.live.type) {
    case LiveType::Float: return static_cast<double>(*static_cast<float*>(p));
    case LiveType::Int: return static_cast<double>(*static_cast<int32_t*>(p));
    case LiveType::Flag: return *static_cast<bool*>(p) ? 1.0 : 0.0;
    case LiveType::Mask: return static_cast<double>(*static_cast<uint64_t*>(p));
    case LiveType::Text:
    case LiveType::None: break;
    }
    return row.initial;
}

long long liveInteger(PageContext& c, const PageRow& row)
{
    if (row.start == nullptr && row.live.type == LiveType::Mask)
        return static_cast<long long>(*static_cast<uint64_t*>(row.live.address(c.live())));
    return static_cast<long long>(liveNumber(c, row));
}

std::string liveText(PageContext& c, const PageRow& row)
{
    if (row.startText != nullptr)
        return row.startText(c);
    if (row.live.type == LiveType::Text)
        return *static_cast<std::string*>(row.live.address(c.live()));
    return row.initialText != nullptr ? row.initialText : "";
}

void applyAfterRegistration(const PageRow& row, SettingsItem& item)
{
    const uint32_t a = row.after;
    if (a & kVisibleFollowsEnabled)
        item.setVisibleFollowsEnabled(true);
    if (a & kShownFollowsEnabled)
        item.setShownFollowsEnabled(true);
    if (a & kNotStored)
        item.setStored(false);
    if (a & kNotEditable)
        item.setHighlighted(false);
    if (a & kKeepsGroupValue)
        item.setClassBits(1);
    if (a & kNoReset)
        item.setClassBits(0);
    if (a & kNotTranslated)
        item.setTranslatable(false);
    if (a & kHidden)
        item.withVisible(false);
    if (a & kMadeVisible)
        item.withVisible(true);
    if (a & kStored)
        item.setStored(true);
    if (a & kNotShown)
        item.setShown(false);
    if (a & kNotFromAnyFile)
        item.setHeld(false);
    if (a & kInstanceFileOnly) {
        item.setHeld(false);
        item.setHeldOnRequest(true);
    }
    if (row.width > 0)
        item.setDisplayWidth(row.width);
    if (row.height >= 0)
        item.setDisplayHeight(row.height);
    if (a & kTakeForce)
        item.takeSlotFlag(SlotFlags::kForce);
    if (a & kTextFlag)
        if (auto* text = dynamic_cast<TextItem*>(&item); text != nullptr)
            text->setTextFlag(true);
}

} // namespace

TablePage::TablePage(PageEnvironment& env, std::vector<PageRow> rows, Section openingGroup)
    : rows_(std::move(rows)), env_(env), openingGroup_(openingGroup)
{
}

SettingsItem* TablePage::makeItem(PageContext& c, const PageRow& row)
{
    ItemHost* model = c.tree().model();
    ItemData* data = c.tree().itemData();
    // The tree's one label set and key, refilled with this row's texts for its item (the item
    // copies them).
    ItemLabels& labels = c.tree().labelScratch();
    SettingsKey& key = c.tree().keyScratch();
    if (takesSharedRecords(row.kind)) {
        labels.assign(row.labels[0], row.labels[1], row.labels[2], row.labels[3]);
        key.assign(row.key);
    }
    // The group record current in the builder: the row's own group when it names one (buildRow
    // opened it), else the group its page opened last.
    const ShortItemLabels& section = c.groupLabels();
    const LabelPair name(row.name, row.fileName);
    const float min = static_cast<float>(row.min);
    const float max = static_cast<float>(row.max);
    const float scale = static_cast<float>(row.scale);
    const float curve = static_cast<float>(row.curve);
    const float factor = static_cast<float>(row.factor);

    switch (row.kind) {
    case ItemKind::Rule:
        return new RuleItem(model, data, row.id, row.labels[0] != nullptr ? row.labels[0] : "", true, row.ruleNumber,
                            -1, -1);
    case ItemKind::Begin:
        return new BeginItem(model, data, row.id, row.labels[0]);
    case ItemKind::SubLevel:
        return new SubLevelItem(model, data, row.id, row.depth, row.group, section, labels);
    case ItemKind::Enum:
    case ItemKind::DeviceChoice: {
        const OptionEntry* options = nullptr;
        int32_t count = 0;
        optionsOf(c, row, options, count);
        // Options that are names (of languages, sound cards, processors) are no texts to
        // translate: the language export leaves them out.
        if (row.optionSource != Options::Fixed && row.optionSource != Options::None)
            c.tree().markNamedOptions(row.id);
        if (row.kind == ItemKind::DeviceChoice)
            return new DeviceChoiceItem(model, data, row.id, TYPE_ENUM, options, row.unknownAllowed, count, row.limit,
                                        static_cast<int32_t>(liveNumber(c, row)), key, section, name, labels,
                                        row.asList);
        return new EnumItem(model, data, row.id, TYPE_ENUM, options, row.unknownAllowed, count, row.limit,
                            static_cast<int32_t>(liveNumber(c, row)), key, section, name, labels, row.asList);
    }
    case ItemKind::Switch:
        return new PopupButtonItem(model, data, row.id, liveNumber(c, row) != 0.0, row.mode, key, section, name, labels,
                                   row.inverted);
    case ItemKind::Number:
        return new NumericItem(model, data, row.id, TYPE_FLOAT, min, max, scale, static_cast<float>(liveNumber(c, row)),
                               row.format, curve, key, section, name, labels, factor, false, false);
    case ItemKind::Decibel:
        return new FloatItem(model, data, row.id, min, max, scale, static_cast<float>(liveNumber(c, row)), row.format,
                             curve, static_cast<float>(row.reference), factor, key, section, name, labels);
    case ItemKind::Tilt:
        return new TiltItem(model, data, row.id, max, scale, static_cast<float>(liveNumber(c, row)), row.format, key,
                            section, name, labels);
    case ItemKind::Integer:
        return new Int64Item(model, data, row.id, TYPE_INT, static_cast<long long>(row.min),
                             static_cast<long long>(row.max), static_cast<long long>(row.scale), liveInteger(c, row), key,
                             section, name, labels);
    case ItemKind::Hex: {
        // A colour setting is handed its colour's entry in the theme record; given it, the screen
        // shows the colour widget instead of the plain number field.
        uint32_t* colour = row.colourEntry != nullptr ? row.colourEntry(c.live()) : nullptr;
        return new HexItem(model, data, row.id, row.digits, liveInteger(c, row), key, section, name, labels, colour);
    }
    case ItemKind::Decimal:
        return new DecItem(model, data, row.id, row.digits, static_cast<int32_t>(liveInteger(c, row)), key, section,
                           name, labels);
    case ItemKind::Text:
        return new StringItem(model, data, row.id, row.maxLength, liveText(c, row).c_str(), key, section, name, labels);
    case ItemKind::DisplayText:
        return new TextItem(model, data, row.id, TYPE_DISPLAYTEXT, row.maxLength, liveText(c, row).c_str(), labels);
    case ItemKind::Button: {
        ButtonPress press = row.press;
        PageEnvironment* env = &c.env();
        ModelAction::Operation operation;
        if (press != nullptr)
            operation = [press, env](int32_t) { press(*env); };
        return new ButtonItem(model, data, row.id, std::move(operation), labels);
    }
    case ItemKind::Custom:
        if (row.make == nullptr)
            throw std::logic_error("page row without a factory");
        return row.make(c);
    }
    throw std::logic_error("unknown item kind");
}

void TablePage::copyToLive(PageContext& c, const PageRow& row, SettingsItem& item)
{
    if (row.live.type == LiveType::None || row.live.address == nullptr)
        return;
    void* p = row.live.address(c.live());
    switch (row.live.type) {
    case LiveType::Float:
        *static_cast<float*>(p) = SettingsItem::currentFloat(&item);
        break;
    case LiveType::Int:
        *static_cast<int32_t*>(p) = SettingsItem::currentInt(&item);
        break;
    case LiveType::Flag:
        *static_cast<bool*>(p) = item.currentValue() != 0;
        break;
    case LiveType::Mask:
        // The placement records keep the low 32 bits of a mask.
        *static_cast<uint64_t*>(p) = static_cast<uint32_t>(item.currentValue());
        break;
    case LiveType::Text:
        // A text reaches its field once per change.
        if (auto* text = dynamic_cast<StringItem*>(&item))
            text->takeText(*static_cast<std::string*>(p));
        else if (auto* display = dynamic_cast<TextItem*>(&item))
            display->takeText(*static_cast<std::string*>(p));
        break;
    case LiveType::None:
        break;
    }
}

void TablePage::copyFromLive(PageContext& c, const PageRow& row, SettingsItem& item)
{
    if (row.live.type == LiveType::None || row.live.address == nullptr)
        return;
    void* p = row.live.address(c.live());
    switch (row.live.type) {
    case LiveType::Float:
        if (auto* value = dynamic_cast<ValueItem<float>*>(&item))
            value->setValue(*static_cast<float*>(p));
        break;
    case LiveType::Int:
        item.setIntValue(*static_cast<int32_t*>(p));
        break;
    case LiveType::Flag:
        item.setIntValue(*static_cast<bool*>(p) ? 1 : 0);
        break;
    case LiveType::Mask:
        item.setIntValue(static_cast<long long>(*static_cast<uint64_t*>(p)));
        break;
    case LiveType::Text:
        if (auto* value = dynamic_cast<TextValueItem*>(&item))
            value->setValue(*static_cast<std::string*>(p));
        break;
    case LiveType::None:
        break;
    }
}

void TablePage::build(SettingsTree& tree, WalkFrame& frame)
{
    PageContext c(tree, env_, PagePass::Build, frame);
    openGroup(frame, openingGroup_);
    for (const PageRow& row : rows_)
        buildRow(c, row);
}

void TablePage::buildRow(PageContext& c, const PageRow& row)
{
    openGroup(c.frame(), row.section);
    c.setRow(row, nullptr);
    SettingsItem* item = c.tree().addItem(makeItem(c, row), c.frame());
    runRow(c, row, item);
}

void TablePage::openGroup(WalkFrame& frame, Section group)
{
    if (group != Section::None)
        frame.groupLabels = sectionLabels(group);
}

namespace {

// The flags rows of one walk hand on to later rows.
std::array<bool, 8> walkFlags(const PageContext& c)
{
    return {c.themeChanged,    c.layoutChanged, c.throughputChanged, c.latencyChanged,
            c.preferenceChanged, c.manualChange, c.scheduleChanged,  c.rowChanged};
}

} // namespace

void TablePage::walk(SettingsTree& tree, WalkFrame& frame, PagePass pass)
{
    PageContext c(tree, env_, pass, frame);
    if (pass != PagePass::Enabled) {
        for (const PageRow& row : rows_)
            runRow(c, row, tree.takeItem(frame));
        return;
    }
    rowsReachingOut_.assign(rows_.size(), 0);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        c.clearReadOutside();
        const std::array<bool, 8> before = walkFlags(c);
        runRow(c, rows_[i], tree.takeItem(frame));
        rowsReachingOut_[i] = c.readOutside() || walkFlags(c) != before;
    }
}

TablePage::EnabledInputs TablePage::enabledInputs(SettingsTree& tree, const WalkFrame& frame)
{
    EnabledInputs in;
    in.changes = SettingsItem::changeGeneration();
    in.grantedLevel = frame.grantedLevel;
    for (int s = 0; s < SlotFlags::kCount; ++s) {
        in.slotCategoryMasks[s] = frame.slotCategoryMasks[s];
        in.slotSecondMasks[s] = frame.slotSecondMasks[s];
    }
    in.bypass = tree.model() != nullptr && tree.model()->bypassProcessing();
    return in;
}

std::atomic<bool> TablePage::s_wholeEnabledRuns {false};

void TablePage::refreshEnabled(SettingsTree& tree, WalkFrame& frame)
{
    const EnabledInputs stamp = enabledInputs(tree, frame);
    if (enabledRan_ && stamp == enabledStamp_ && rowsReachingOut_.size() == rows_.size()
        && !s_wholeEnabledRuns.load(std::memory_order_relaxed)) {
        // Nothing the other rows read has moved: they would give what they gave. Once a row
        // that runs changes an item or a flag of the walk, every later row runs, as later rows
        // of a whole run would see that change.
        PageContext c(tree, env_, PagePass::Enabled, frame);
        bool all = false;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            SettingsItem* item = tree.takeItem(frame);
            if (!all && rowsReachingOut_[i] == 0)
                continue;
            const std::array<bool, 8> before = walkFlags(c);
            runRow(c, rows_[i], item);
            all = all || walkFlags(c) != before || SettingsItem::changeGeneration() != stamp.changes;
        }
        return;
    }
    walk(tree, frame, PagePass::Enabled);
    // The inputs as they were before the run: a change the run made itself moves the count, so
    // the next pass runs every row again.
    enabledStamp_ = stamp;
    enabledRan_ = true;
}

void TablePage::runRow(PageContext& c, const PageRow& row, SettingsItem* item)
{
    if (item->id() != row.id && !stepReported_) {
        // Only a page whose builder and passes disagree gets here; every later item would be
        // handled as another one.
        stepReported_ = true;
        std::fprintf(stderr, "Page out of step: item %s found where %s was expected\n", IdNameTable(item->id()),
                     IdNameTable(row.id));
    }
    c.setRow(row, item);
    const bool language = row.languageStatement && c.pass() != PagePass::Build && c.pass() != PagePass::First;
    const int32_t noted = language ? c.tree().noteLanguageIndex() : 0;
    switch (c.pass()) {
    case PagePass::Build:
        applyAfterRegistration(row, *item);
        if (row.build != nullptr)
            row.build(c);
        break;
    case PagePass::First:
        if (row.level != kSkipRow)
            item->applySlotFlags(row.level, c.frame().grantedLevel, row.mask, c.frame().slotCategoryMasks,
                                 c.frame().slotSecondMasks);
        if (ItemRule rule = row.first != nullptr ? row.first : row.state)
            rule(c);
        break;
    case PagePass::Enabled:
        if (!SettingsTree::keepsEnabledState(*item))
            item->setEnabled(row.enabled != nullptr ? row.enabled(c) : true);
        if (row.state != nullptr)
            row.state(c);
        break;
    case PagePass::PageState:
        copyToLive(c, row, *item);
        if (row.state != nullptr)
            row.state(c);
        if (row.pageState != nullptr)
            row.pageState(c);
        break;
    case PagePass::Readout:
        copyFromLive(c, row, *item);
        if (row.state != nullptr)
            row.state(c);
        if (row.readout != nullptr)
            row.readout(c);
        break;
    case PagePass::AfterValue:
        if (row.state != nullptr)
            row.state(c);
        break;
    }
    if (language)
        c.tree().applyLanguageStatement(*item, noted);
}

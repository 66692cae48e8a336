#include "settings/RurezPage.h"

#include "dsp/chain/SharedRurezSettings.h"
#include "params/DecItem.h"
#include "params/MeterReadout.h"
#include "params/ParamIds.h"
#include "params/SettingsKey.h"
#include "params/StringItem.h"
#include "params/ValueMath.h"
#include "settings/PageContext.h"
#include "tables/OptionLists.h"

#include <cstring>
#include <string>

namespace {

// The encoder port: five digits like other port fields (a plain decimal item would take 0 to
// 99999). Mend of a fault: port 0 and the ports above 65535 are no UDP ports, and the sender
// cannot send to them, so a port typed or loaded there would be taken, shown and saved while
// no data reached the encoder. The item holds the range kMinPort..kMaxPort instead: such a port
// is refused when typed and held to the range when loaded.
class PortItem final : public DecItem {
public:
    PortItem(ItemHost* owner, ItemData* textSlots, int32_t id, int32_t initialValue, const SettingsKey& keys,
             const LabelPair& groupLabels, const LabelPair& extraLabels, const ItemLabels& labels)
        : DecItem(owner, textSlots, id, 5, initialValue, keys, groupLabels, extraLabels, labels)
    {
        rangeMin_ = RurezPage::kMinPort;
        rangeMax_ = RurezPage::kMaxPort;
        barScale_ = RurezPage::kMaxPort;
    }
};

// A text of a record field, which may fill its array without a terminating zero.
template <std::size_t N>
std::string fieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

RurezSettings record(PageContext& c)
{
    return RurezPageRefresh::initialSettings(c.env().rurez());
}

SettingsItem* makePort(PageContext& c)
{
    const PageRow& r = c.row();
    return new PortItem(c.tree().model(), c.tree().itemData(), r.id, record(c).port,
                        c.tree().keyScratch().assign(r.key), c.groupLabels(), LabelPair(r.name),
                        c.tree().labelScratch().assign(r.labels[0]));
}

// The encoder's host name or address: a name too long for the record's field is refused, never
// cut, since the cut name would be looked up as another host.
SettingsItem* makeHost(PageContext& c)
{
    const PageRow& r = c.row();
    auto* item = new StringItem(c.tree().model(), c.tree().itemData(), r.id, r.maxLength,
                                fieldText(record(c).host).c_str(), c.tree().keyScratch().assign(r.key),
                                c.groupLabels(), LabelPair(r.name), c.tree().labelScratch().assign(r.labels[0]));
    item->setRefusesLongerTexts(true);
    return item;
}

// The level shown as a percentage of full scale, fetched from the level history that the
// processing fills once per block (no source: the read-out shows no value).
SettingsItem* makeLevel(PageContext& c)
{
    return new MeterReadout(c.tree().model(), c.tree().itemData(), c.row().id, 2, 100, 0, 25, 5,
                            c.env().rurez().levelSource, 0, 0, 1, nullptr, -1, true,
                            c.tree().labelScratch().assign("|"));
}

constexpr int32_t kList = static_cast<int32_t>(RurezSettings::kMaxListLength);
constexpr int32_t kMain = static_cast<int32_t>(RurezSettings::kMaxMainLength);

// A heading of the page: never shown in a display slot (required level 100).
PageRow heading(int32_t id, const char* caption)
{
    return {.id = id, .kind = ItemKind::Rule, .labels = {caption}, .level = 100, .mask = 0x8,
            .enabled = RurezPageRefresh::enabledWithTheSwitch};
}

// A value row of the page's settings group: active in a display slot from level 0 unless the
// row names another level.
PageRow setting(PageRow row)
{
    row.section = Section::Rurez;
    if (row.level == PageRow{}.level)
        row.level = 0;
    row.mask = 0x8;
    if (row.enabled == nullptr)
        row.enabled = RurezPageRefresh::enabledWithTheSwitch;
    return row;
}

// An AF list of a state (0 open, 1 closed), shown by one method.
PageRow afList(int32_t id, int32_t state, int32_t method, int32_t maxLength, std::string (*start)(PageContext&),
               const char* key, const char* name, const char* label)
{
    return setting({.id = id, .kind = ItemKind::Text, .key = key, .name = name, .labels = {label},
                    .maxLength = maxLength, .mode = method, .startText = start,
                    .index = state, .enabled = RurezPageRefresh::afListEnabled,
                    .build = RurezPageRefresh::afListVisibility, .state = RurezPageRefresh::afListVisibility});
}

} // namespace

// The page opens the Rurez group before its first item.
RurezPage::RurezPage(PageEnvironment& env) : TablePage(env, makeRows(), Section::Rurez) {}

// The items start from setup B's record; the page-state pass commits them into it, and the
// read-out pass hands what the record holds back to the items (RurezPage::walk).
std::vector<PageRow> RurezPage::makeRows()
{
    using R = RurezPageRefresh;
    return {
        // Page, switch and headings.
        {.id = ID_SUBLEVEL_RUREZ, .kind = ItemKind::SubLevel, .labels = {"Rurez"}, .section = Section::Rurez,
         .depth = 1, .group = "Rurez", .level = 1, .mask = 0x8},
        {.id = PARAM_Rurez_on, .kind = ItemKind::Switch, .key = "ZV4On", .name = "Enabled", .labels = {"Rurez|%s"},
         .section = Section::Rurez, .mode = 1, .start = [](PageContext& c) { return record(c).enabled != 0 ? 1.0 : 0.0; },
         .level = 0, .mask = 0x8},
        heading(ID_SUBLEVEL_RUREZ_SERVER, "Server settings"),
        heading(ID_SUBLEVEL_RUREZ_DATA, "RDS data"),
        heading(ID_SUBLEVEL_RUREZ_DATA_OPEN, "RDS data when rurez is open"),
        heading(ID_SUBLEVEL_RUREZ_DATA_CLOSED, "RDS data when rurez is closed"),
        // Detection threshold (-24 dB .. 0 dB) and the detected level.
        setting({.id = PARAM_RUREZ_THRESHOLD, .kind = ItemKind::Decibel, .key = "ZV4Thres",
                 .name = "Detection threshold", .labels = {"Detection threshold|%+.1f dB (%.0f%%)"}, .min = 0.0625,
                 .max = 1.0, .scale = 100.0, .format = 1, .curve = 1.0, .reference = 1.0, .factor = 100.0,
                 .start = [](PageContext& c) { return static_cast<double>(record(c).threshold); }, .level = 1}),
        {.id = ID_Rurez_Level, .kind = ItemKind::Custom, .make = makeLevel, .level = 0, .mask = 0x8,
         .enabled = R::enabledWithTheSwitch, .build = [](PageContext& c) { c.item().refreshEnabled(); }},
        // The encoder's address.
        setting({.id = PARAM_RurezIP, .kind = ItemKind::Custom, .key = "ZV4Serv", .name = "IP address",
                 .labels = {"Target server IP/name|%s"}, .maxLength = static_cast<int32_t>(RurezSettings::kMaxHostLength),
                 .make = makeHost}),
        setting({.id = PARAM_RurezPort, .kind = ItemKind::Custom, .key = "ZV4Port", .name = "Port",
                 .labels = {"Port|%d"}, .make = makePort}),
        // PI codes and AF methods of the two states.
        setting({.id = PARAM_RUREZ_PI_0, .kind = ItemKind::Hex, .key = "ZV4Pi0", .name = "Rurez OFF PI",
                 .labels = {"Rurez OPEN PI code|%X", "Open PI|%X"}, .digits = 4,
                 .start = [](PageContext& c) { return static_cast<double>(record(c).piCode[0]); }}),
        setting({.id = PARAM_RUREZ_PI_1, .kind = ItemKind::Hex, .key = "ZV4Pi1", .name = "Rurez ON PI",
                 .labels = {"Rurez CLOSED PI code|%X", "Closed PI|%X"}, .digits = 4,
                 .start = [](PageContext& c) { return static_cast<double>(record(c).piCode[1]); }}),
        setting({.id = PARAM_RUREZ_AFMETHOD_0, .kind = ItemKind::Enum, .key = "ZV4AFAB0", .name = "Rurez OFF AF method",
                 .labels = {"Rurez OPEN AF method|%s"}, .options = rurezAfMethodOptions, .limit = 8,
                 .start = [](PageContext& c) { return static_cast<double>(record(c).afMethod[0]); }}),
        setting({.id = PARAM_RUREZ_AFMETHOD_1, .kind = ItemKind::Enum, .key = "ZV4AFAB1", .name = "Rurez ON AF method",
                 .labels = {"Rurez CLOSED AF method|%s"}, .options = rurezAfMethodOptions, .limit = 8,
                 .start = [](PageContext& c) { return static_cast<double>(record(c).afMethod[1]); }}),
        // AF lists: each shown only while its state's method selects it.
        afList(PARAM_RUREZ_AFA_0, 0, R::kMethodA, kList, [](PageContext& c) { return fieldText(record(c).afAList[0]); },
               "ZVAFA0", "Rurez OFF AF A", "Rurez OPEN AF method A|%s"),
        afList(PARAM_RUREZ_AFA_1, 1, R::kMethodA, kList, [](PageContext& c) { return fieldText(record(c).afAList[1]); },
               "ZVAFA1", "Rurez ON AF A", "Rurez CLOSED AF method A|%s"),
        afList(PARAM_RUREZ_AFB0MAIN_0, 0, R::kMethodB, kMain,
               [](PageContext& c) { return fieldText(record(c).afBMain[0]); }, "ZVB0M0", "Rurez OFF AF-B main",
               "Rurez OPEN AF method B main frequency|%s"),
        afList(PARAM_RUREZ_AFB0MAIN_1, 1, R::kMethodB, kMain,
               [](PageContext& c) { return fieldText(record(c).afBMain[1]); }, "ZVB0M1", "Rurez ON AF-B main",
               "Rurez CLOSED AF method B main frequency|%s"),
        afList(PARAM_RUREZ_AFB0SAME_0, 0, R::kMethodB, kList,
               [](PageContext& c) { return fieldText(record(c).afBSame[0]); }, "ZVB0S0", "Rurez OFF AF-B same",
               "Rurez OPEN AF method B same content|%s"),
        afList(PARAM_RUREZ_AFB0SAME_1, 1, R::kMethodB, kList,
               [](PageContext& c) { return fieldText(record(c).afBSame[1]); }, "ZVB0S1", "Rurez ON AF-B same",
               "Rurez CLOSED AF method B same content|%s"),
        afList(PARAM_RUREZ_AFB0REGI_0, 0, R::kMethodB, kList,
               [](PageContext& c) { return fieldText(record(c).afBRegional[0]); }, "ZVB0R0", "Rurez OFF AF-B region",
               "Rurez OPEN AF method B regional content|%s"),
        afList(PARAM_RUREZ_AFB0REGI_1, 1, R::kMethodB, kList,
               [](PageContext& c) { return fieldText(record(c).afBRegional[1]); }, "ZVB0R1", "Rurez ON AF-B region",
               "Rurez CLOSED AF method B regional content|%s"),
        // RadioTexts, shown whatever the methods.
        setting({.id = PARAM_RUREZ_RT_0, .kind = ItemKind::Text, .key = "ZVRT0", .name = "Rurez OFF RT",
                 .labels = {"Rurez OPEN RadioText|%s"}, .maxLength = kList,
                 .startText = [](PageContext& c) { return fieldText(record(c).radioText[0]); }}),
        setting({.id = PARAM_RUREZ_RT_1, .kind = ItemKind::Text, .key = "ZVRT1", .name = "Rurez ON RT",
                 .labels = {"Rurez CLOSED RadioText|%s"}, .maxLength = kList,
                 .startText = [](PageContext& c) { return fieldText(record(c).radioText[1]); }}),
        // Resend interval in whole seconds (the fraction of the record's value is cut off). 0 is
        // a setting like any other: the sender then sends the data set again with every block.
        setting({.id = PARAM_RurezRepeatInterval, .kind = ItemKind::Integer, .key = "ZV4Rep",
                 .name = "Repeat interval", .labels = {"Repeat interval|%d seconds"}, .min = 0, .max = 3600,
                 .scale = 604800, .start = [](PageContext& c) {
                     return static_cast<double>(ValueMath::truncInt64(record(c).repeatInterval));
                 }}),
        // The sender's read-outs: shown, never stored.
        setting({.id = NOSAVEPARAM_RUREZ_PI_ACTIVE, .kind = ItemKind::Hex, .name = "",
                 .labels = {"Active PI code|%X"}, .digits = 4,
                 .start = [](PageContext& c) { return static_cast<double>(R::activePi(c.env().rurez())); },
                 .after = kNotStored | kNotEditable, .build = R::showActivePi, .state = R::showActivePi}),
        // The sender's result at the build is the read-out's start text and so every stored value:
        // the page shows the result from the build on, and the state passes bring the later ones.
        setting({.id = NOSAVEPARAM_RurezStatus, .kind = ItemKind::Text, .name = "", .labels = {"Last transmit result|%s"},
                 .maxLength = kList, .startText = [](PageContext& c) { return R::lastResult(c.env().rurez()); },
                 .after = kNotStored | kNotEditable, .state = R::showLastResult}),
        // The next page opens the phase equaliser's group.
        {.id = ID_SUBLEVEL_DYNAMICS, .kind = ItemKind::SubLevel, .labels = {"Dynamics"},
         .section = Section::PhaseEqualizer, .depth = 1, .group = "Dynamics", .level = 0, .mask = 0x8},
    };
}

void RurezPage::build(SettingsTree& tree, WalkFrame& frame)
{
    TablePage::build(tree, frame);
    setCommitted(RurezPageRefresh::initialSettings(env().rurez()));
}

void RurezPage::walk(SettingsTree& tree, WalkFrame& frame, PagePass pass)
{
    const SharedRurezSettings* shared = env().rurez().settings;
    if (pass == PagePass::Readout && shared != nullptr) {
        // Each item takes the record's value before its state rule runs, so the AF lists'
        // visibility follows the methods just taken.
        // Mend of a fault: handing every item the record's value would undo an edit made on an
        // item since the page's last commit (not yet in the record), as the older value came back
        // before the next commit took the edit. Only what the record holds other than that
        // commit, a change made elsewhere, is handed over; the rest is the page's own.
        const RurezSettings record = shared->current();
        const RurezSettings last = committed();
        PageContext c(tree, env(), pass, frame);
        for (const PageRow& row : rows_) {
            SettingsItem* item = tree.takeItem(frame);
            RurezPageRefresh::showRecordValue(*item, record, last);
            runRow(c, row, item);
        }
        return;
    }
    TablePage::walk(tree, frame, pass);
    if (pass == PagePass::PageState && shared != nullptr) {
        PageContext c(tree, env(), pass, frame);
        setCommitted(RurezPageRefresh::publish(c));
    }
}

RurezSettings RurezPage::committed() const
{
    std::lock_guard<std::mutex> lock(committedMutex_);
    return committed_;
}

void RurezPage::setCommitted(const RurezSettings& record)
{
    std::lock_guard<std::mutex> lock(committedMutex_);
    committed_ = record;
}

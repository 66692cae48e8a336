#include "settings/RurezPage.h"

#include "params/DecItem.h"
#include "params/EnumItem.h"
#include "params/FloatItem.h"
#include "params/HexItem.h"
#include "params/Int64Item.h"
#include "params/ItemLabels.h"
#include "params/LabelPair.h"
#include "params/MeterReadout.h"
#include "params/ParamIds.h"
#include "params/PopupButtonItem.h"
#include "params/RuleItem.h"
#include "params/SettingsKey.h"
#include "params/StringItem.h"
#include "params/SubLevelItem.h"
#include "params/ValueMath.h"
#include "params/WidgetKind.h"
#include "tables/OptionLists.h"

#include <cstring>
#include <string>
#include <utility>

namespace {

// The encoder port: five digits like other port fields, but only a UDP port other than 0 is
// taken, typed or loaded, so the page never shows a port the sender would not send to.
class PortItem final : public DecItem {
public:
    PortItem(ItemHost* owner, ItemData* textSlots, int32_t id, int32_t initialValue, const SettingsKey& keys,
             const LabelPair& sectionRecord, const LabelPair& nameRecord, const ItemLabels& labels)
        : DecItem(owner, textSlots, id, 5, initialValue, keys, sectionRecord, nameRecord, labels)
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

// Captions of the RuleItem headings; the item keeps the pointer.
constexpr const char* kServerHeading = "Server settings";
constexpr const char* kDataHeading = "RDS data";
constexpr const char* kOpenHeading = "RDS data when rurez is open";
constexpr const char* kClosedHeading = "RDS data when rurez is closed";

} // namespace

RurezPage::RurezPage(RurezPageLink link) : refresh_(std::move(link)) {}

void RurezPage::build(SettingsTree& tree, WalkFrame& frame)
{
    ItemHost* model = tree.model();
    ItemData* data = tree.itemData();
    const RurezSettings s = refresh_.initialSettings();
    const LabelPair group("Rurez");
    frame.groupLabels = group;

    auto heading = [&](int32_t id, const char* caption) {
        tree.addItem(new RuleItem(model, data, id, caption, true, 1, -1, -1), frame);
    };
    auto text = [&](int32_t id, int32_t maxLength, const std::string& initial, const char* key, const char* name,
                    const char* label) {
        auto* item = new StringItem(model, data, id, maxLength, initial.c_str(), SettingsKey(key), group,
                                    LabelPair(name), ItemLabels(label));
        tree.addItem(item, frame);
        return item;
    };
    auto method = [&](int32_t id, int32_t initial, const char* key, const char* name, const char* label) {
        const OptionList options = rurezAfMethodOptions();
        auto* item = new EnumItem(model, data, id, TYPE_ENUM, options.data(), false, options.size(), 8, initial,
                                  SettingsKey(key), group, LabelPair(name), ItemLabels(label), false);
        tree.addItem(item, frame);
        return item;
    };
    auto piCode = [&](int32_t id, int32_t initial, const char* key, const char* name, const char* label,
                      const char* shortLabel) {
        tree.addItem(new HexItem(model, data, id, 4, static_cast<long long>(initial), SettingsKey(key), group,
                                 LabelPair(name), ItemLabels(label, shortLabel)),
                     frame);
    };

    // Page, switch and headings.
    tree.addItem(new SubLevelItem(model, data, ID_SUBLEVEL_RUREZ, 1, "Rurez", group, ItemLabels("Rurez")), frame);
    tree.addItem(new PopupButtonItem(model, data, PARAM_Rurez_on, s.enabled != 0, 1, SettingsKey("ZV4On"), group,
                                     LabelPair("Enabled"), ItemLabels("Rurez|%s"), false),
                 frame);
    heading(ID_SUBLEVEL_RUREZ_SERVER, kServerHeading);
    heading(ID_SUBLEVEL_RUREZ_DATA, kDataHeading);
    heading(ID_SUBLEVEL_RUREZ_DATA_OPEN, kOpenHeading);
    heading(ID_SUBLEVEL_RUREZ_DATA_CLOSED, kClosedHeading);

    // Detection threshold (-24 dB .. 0 dB) and the detected level.
    tree.addItem(new FloatItem(model, data, PARAM_RUREZ_THRESHOLD, 0.0625f, 1.0f, 100.0f, s.threshold, 1, 1.0f, 1.0f,
                               100.0f, SettingsKey("ZV4Thres"), group, LabelPair("Detection threshold"),
                               ItemLabels("Detection threshold|%+.1f dB (%.0f%%)")),
                 frame);
    // The level shown as a percentage of full scale, fetched from the level history that the
    // processing fills once per block (no source: the read-out shows no value).
    tree.addItem(new MeterReadout(model, data, ID_Rurez_Level, 2, 100, 0, 25, 5, refresh_.levelSource(), 0, 0, 1,
                                  nullptr, -1, true, ItemLabels("|")),
                 frame)
        ->refreshEnabled();

    // The encoder's address.
    text(PARAM_RurezIP, static_cast<int32_t>(RurezSettings::kMaxHostLength), fieldText(s.host), "ZV4Serv",
         "IP address", "Target server IP/name|%s");
    tree.addItem(new PortItem(model, data, PARAM_RurezPort, s.port, SettingsKey("ZV4Port"), group, LabelPair("Port"),
                              ItemLabels("Port|%d")),
                 frame);

    // PI codes and AF methods of the two states.
    piCode(PARAM_RUREZ_PI_0, s.piCode[0], "ZV4Pi0", "Rurez OFF PI", "Rurez OPEN PI code|%X", "Open PI|%X");
    piCode(PARAM_RUREZ_PI_1, s.piCode[1], "ZV4Pi1", "Rurez ON PI", "Rurez CLOSED PI code|%X", "Closed PI|%X");
    const int32_t openMethod = static_cast<int32_t>(
        method(PARAM_RUREZ_AFMETHOD_0, s.afMethod[0], "ZV4AFAB0", "Rurez OFF AF method", "Rurez OPEN AF method|%s")
            ->currentValue());
    const int32_t closedMethod = static_cast<int32_t>(
        method(PARAM_RUREZ_AFMETHOD_1, s.afMethod[1], "ZV4AFAB1", "Rurez ON AF method", "Rurez CLOSED AF method|%s")
            ->currentValue());
    const int32_t methods[2] = {openMethod, closedMethod};

    // AF lists: each shown only while its state's method selects it.
    constexpr int32_t kList = static_cast<int32_t>(RurezSettings::kMaxListLength);
    constexpr int32_t kMain = static_cast<int32_t>(RurezSettings::kMaxMainLength);
    auto afList = [&](int state, int32_t listMethod, int32_t id, int32_t maxLength, const std::string& initial,
                      const char* key, const char* name, const char* label) {
        text(id, maxLength, initial, key, name, label)
            ->withVisible(RurezPageRefresh::afListVisible(methods[state], listMethod));
    };
    afList(0, 1, PARAM_RUREZ_AFA_0, kList, fieldText(s.afAList[0]), "ZVAFA0", "Rurez OFF AF A",
           "Rurez OPEN AF method A|%s");
    afList(1, 1, PARAM_RUREZ_AFA_1, kList, fieldText(s.afAList[1]), "ZVAFA1", "Rurez ON AF A",
           "Rurez CLOSED AF method A|%s");
    afList(0, 2, PARAM_RUREZ_AFB0MAIN_0, kMain, fieldText(s.afBMain[0]), "ZVB0M0", "Rurez OFF AF-B main",
           "Rurez OPEN AF method B main frequency|%s");
    afList(1, 2, PARAM_RUREZ_AFB0MAIN_1, kMain, fieldText(s.afBMain[1]), "ZVB0M1", "Rurez ON AF-B main",
           "Rurez CLOSED AF method B main frequency|%s");
    afList(0, 2, PARAM_RUREZ_AFB0SAME_0, kList, fieldText(s.afBSame[0]), "ZVB0S0", "Rurez OFF AF-B same",
           "Rurez OPEN AF method B same content|%s");
    afList(1, 2, PARAM_RUREZ_AFB0SAME_1, kList, fieldText(s.afBSame[1]), "ZVB0S1", "Rurez ON AF-B same",
           "Rurez CLOSED AF method B same content|%s");
    afList(0, 2, PARAM_RUREZ_AFB0REGI_0, kList, fieldText(s.afBRegional[0]), "ZVB0R0", "Rurez OFF AF-B region",
           "Rurez OPEN AF method B regional content|%s");
    afList(1, 2, PARAM_RUREZ_AFB0REGI_1, kList, fieldText(s.afBRegional[1]), "ZVB0R1", "Rurez ON AF-B region",
           "Rurez CLOSED AF method B regional content|%s");

    // RadioTexts, shown whatever the methods.
    text(PARAM_RUREZ_RT_0, kList, fieldText(s.radioText[0]), "ZVRT0", "Rurez OFF RT", "Rurez OPEN RadioText|%s");
    text(PARAM_RUREZ_RT_1, kList, fieldText(s.radioText[1]), "ZVRT1", "Rurez ON RT", "Rurez CLOSED RadioText|%s");

    // Resend interval in whole seconds (the fraction of the record's value is cut off).
    tree.addItem(new Int64Item(model, data, PARAM_RurezRepeatInterval, TYPE_INT, 0, 3600, 604800,
                               ValueMath::truncInt64(s.repeatInterval), SettingsKey("ZV4Rep"), group,
                               LabelPair("Repeat interval"), ItemLabels("Repeat interval|%d seconds")),
                 frame);

    // The sender's read-outs: shown, never stored.
    const int32_t pi = refresh_.activePi();
    SettingsItem* activePi = tree.addItem(new HexItem(model, data, NOSAVEPARAM_RUREZ_PI_ACTIVE, 4,
                                                      static_cast<long long>(pi), SettingsKey(""), group,
                                                      LabelPair(""), ItemLabels("Active PI code|%X")),
                                          frame);
    activePi->setSaved(false);
    activePi->setIntValue(pi);
    StringItem* status = text(NOSAVEPARAM_RurezStatus, kList, refresh_.lastResult(), "", "", "Last transmit result|%s");
    status->setSaved(false);

    // The next page opens the phase equaliser's group.
    frame.groupLabels = LabelPair("Phase Equalizer");
    tree.addItem(new SubLevelItem(model, data, ID_SUBLEVEL_DYNAMICS, 1, "Dynamics", frame.groupLabels,
                                  ItemLabels("Dynamics")),
                 frame);
}

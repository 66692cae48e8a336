#include "settings/RurezPageRefresh.h"

#include "core/TerminalText.h"
#include "dsp/chain/SharedRurezSettings.h"
#include "params/ParamIds.h"
#include "params/StringItem.h"
#include "params/ValueItem.h"
#include "params/ValueMath.h"
#include "settings/ItemStates.h"
#include "settings/PageContext.h"
#include "settings/SettingsTree.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

// Copies a text into a record field: at most size - 1 bytes, byte for byte (line feeds and all),
// the rest of the field cleared so the record holds nothing of an older, longer text.
template <std::size_t N>
void copyText(const std::string& value, char (&field)[N])
{
    const std::size_t n = strnlen(value.c_str(), std::min(value.size(), N - 1));
    std::memcpy(field, value.data(), n);
    std::memset(field + n, 0, N - n);
}

// An item's text into its field only when it changed since the last copy (clearing the item's
// text-changed flag), so a field changed elsewhere keeps its text until the page's text changes.
template <std::size_t N>
void takeChangedText(SettingsItem* item, char (&field)[N])
{
    auto* text = dynamic_cast<StringItem*>(item);
    if (text == nullptr || !text->textChanged())
        return;
    std::string value;
    text->takeText(value);
    copyText(value, field);
}

// A record field's text into its item, when the field holds another text than the page's last
// commit put there.
template <std::size_t N>
void showChangedText(SettingsItem& item, const char (&field)[N], const char (&committed)[N])
{
    if (std::strncmp(field, committed, N) == 0)
        return;
    if (auto* text = dynamic_cast<StringItem*>(&item))
        text->setValue(std::string(field, strnlen(field, N)));
}

// A record field's number into its item, likewise.
template <typename T>
void showChangedNumber(SettingsItem& item, T field, T committed, long long value)
{
    if (field != committed)
        item.setIntValue(value);
}

// The AF method item of a state.
int32_t methodItemOf(int32_t state)
{
    return state == 0 ? PARAM_RUREZ_AFMETHOD_0 : PARAM_RUREZ_AFMETHOD_1;
}

} // namespace

RurezSettings RurezPageRefresh::initialSettings(const RurezPageLink& link)
{
    RurezSettings settings;
    // Only the settings side publishes; a read that meets a publish simply tries again.
    if (link.settings != nullptr)
        while (!link.settings->tryRead(settings))
            std::this_thread::yield();
    return settings;
}

int32_t RurezPageRefresh::activePi(const RurezPageLink& link)
{
    return link.activePi ? link.activePi() : 0xFFFF;
}

std::string RurezPageRefresh::lastResult(const RurezPageLink& link)
{
    if (!link.lastResult)
        return {};
    // Mend of a fault: the status quotes the host name as the settings file or a preset gave
    // it, control characters and all; shown as it is, such a text would hand raw escape
    // sequences to whatever displays the page's texts. They are shown escaped.
    // The sender's status holds at most 1,024 characters (its record's text), so the cut takes
    // off only what the escaping added, and the read-out is set once with the whole status.
    std::string text = terminalText(link.lastResult());
    if (text.size() > kMaxResultLength)
        text.resize(kMaxResultLength);
    return text;
}

bool RurezPageRefresh::enabledWithTheSwitch(PageContext& c)
{
    // The switch's row comes first: it carries this run's enabled state by now.
    return c.on(PARAM_Rurez_on);
}

bool RurezPageRefresh::afListEnabled(PageContext& c)
{
    return c.on(PARAM_Rurez_on) && c.value(methodItemOf(c.row().index)) == c.row().mode;
}

void RurezPageRefresh::afListVisibility(PageContext& c)
{
    c.item().withVisible(afListVisible(c.value(methodItemOf(c.row().index)), c.row().mode));
}

void RurezPageRefresh::showActivePi(PageContext& c)
{
    c.item().setIntValue(activePi(c.env().rurez()));
}

void RurezPageRefresh::showLastResult(PageContext& c)
{
    auto* status = dynamic_cast<StringItem*>(&c.item());
    if (status == nullptr)
        return;
    // The page-state pass drops a change made on the read-out itself before it shows the result.
    if (c.pass() == PagePass::PageState) {
        std::string dropped;
        status->takeText(dropped);
    }
    status->setValue(lastResult(c.env().rurez()));
}

void RurezPageRefresh::showRecordValue(SettingsItem& item, const RurezSettings& record, const RurezSettings& committed)
{
    const RurezSettings& r = record;
    const RurezSettings& was = committed;
    switch (item.id()) {
    case PARAM_Rurez_on:
        showChangedNumber(item, r.enabled, was.enabled, r.enabled != 0 ? 1 : 0);
        break;
    case PARAM_RUREZ_THRESHOLD:
        if (auto* threshold = dynamic_cast<ValueItem<float>*>(&item); threshold != nullptr && r.threshold != was.threshold)
            threshold->setValue(r.threshold);
        break;
    case PARAM_RurezIP: showChangedText(item, r.host, was.host); break;
    case PARAM_RurezPort: showChangedNumber(item, r.port, was.port, r.port); break;
    case PARAM_RUREZ_PI_0: showChangedNumber(item, r.piCode[0], was.piCode[0], r.piCode[0]); break;
    case PARAM_RUREZ_PI_1: showChangedNumber(item, r.piCode[1], was.piCode[1], r.piCode[1]); break;
    case PARAM_RUREZ_AFMETHOD_0: showChangedNumber(item, r.afMethod[0], was.afMethod[0], r.afMethod[0]); break;
    case PARAM_RUREZ_AFMETHOD_1: showChangedNumber(item, r.afMethod[1], was.afMethod[1], r.afMethod[1]); break;
    case PARAM_RUREZ_AFA_0: showChangedText(item, r.afAList[0], was.afAList[0]); break;
    case PARAM_RUREZ_AFA_1: showChangedText(item, r.afAList[1], was.afAList[1]); break;
    case PARAM_RUREZ_AFB0MAIN_0: showChangedText(item, r.afBMain[0], was.afBMain[0]); break;
    case PARAM_RUREZ_AFB0MAIN_1: showChangedText(item, r.afBMain[1], was.afBMain[1]); break;
    case PARAM_RUREZ_AFB0SAME_0: showChangedText(item, r.afBSame[0], was.afBSame[0]); break;
    case PARAM_RUREZ_AFB0SAME_1: showChangedText(item, r.afBSame[1], was.afBSame[1]); break;
    case PARAM_RUREZ_AFB0REGI_0: showChangedText(item, r.afBRegional[0], was.afBRegional[0]); break;
    case PARAM_RUREZ_AFB0REGI_1: showChangedText(item, r.afBRegional[1], was.afBRegional[1]); break;
    case PARAM_RUREZ_RT_0: showChangedText(item, r.radioText[0], was.radioText[0]); break;
    case PARAM_RUREZ_RT_1: showChangedText(item, r.radioText[1], was.radioText[1]); break;
    case PARAM_RurezRepeatInterval:
        // The page keeps whole seconds: the fraction is cut off.
        showChangedNumber(item, r.repeatInterval, was.repeatInterval, ValueMath::truncInt64(r.repeatInterval));
        break;
    default:
        break;
    }
}

void RurezPageRefresh::copyValues(SettingsTree& tree, RurezSettings& out)
{
    auto item = [&tree](int32_t id) { return tree.itemById(id); };
    out.enabled = SettingsItem::currentInt(item(PARAM_Rurez_on)) != 0 ? 1 : 0;
    if (const auto* threshold = tree.itemObjectById<const ValueItem<float>>(PARAM_RUREZ_THRESHOLD))
        out.threshold = threshold->current();
    // The host is a text like the ten below: it reaches the record once per change of the page's
    // host, so a host written into the record elsewhere stays until the page's host changes.
    takeChangedText(item(PARAM_RurezIP), out.host);
    out.port = SettingsItem::currentInt(item(PARAM_RurezPort));
    out.piCode[0] = SettingsItem::currentInt(item(PARAM_RUREZ_PI_0));
    out.piCode[1] = SettingsItem::currentInt(item(PARAM_RUREZ_PI_1));
    out.afMethod[0] = SettingsItem::currentInt(item(PARAM_RUREZ_AFMETHOD_0));
    out.afMethod[1] = SettingsItem::currentInt(item(PARAM_RUREZ_AFMETHOD_1));
    // The ten RDS texts in the page's order, each list open before closed.
    takeChangedText(item(PARAM_RUREZ_AFA_0), out.afAList[0]);
    takeChangedText(item(PARAM_RUREZ_AFA_1), out.afAList[1]);
    takeChangedText(item(PARAM_RUREZ_AFB0MAIN_0), out.afBMain[0]);
    takeChangedText(item(PARAM_RUREZ_AFB0MAIN_1), out.afBMain[1]);
    takeChangedText(item(PARAM_RUREZ_AFB0SAME_0), out.afBSame[0]);
    takeChangedText(item(PARAM_RUREZ_AFB0SAME_1), out.afBSame[1]);
    takeChangedText(item(PARAM_RUREZ_AFB0REGI_0), out.afBRegional[0]);
    takeChangedText(item(PARAM_RUREZ_AFB0REGI_1), out.afBRegional[1]);
    takeChangedText(item(PARAM_RUREZ_RT_0), out.radioText[0]);
    takeChangedText(item(PARAM_RUREZ_RT_1), out.radioText[1]);
    // The page keeps whole seconds.
    if (const SettingsItem* interval = item(PARAM_RurezRepeatInterval))
        out.repeatInterval = static_cast<float>(interval->currentValue());
}

RurezSettings RurezPageRefresh::publish(PageContext& c)
{
    SharedRurezSettings* shared = c.env().rurez().settings;
    RurezSettings published;
    if (shared == nullptr)
        return published;
    SettingsTree& tree = c.tree();
    shared->update([&tree, &published](RurezSettings& record) {
        copyValues(tree, record);
        published = record;
    });
    return published;
}

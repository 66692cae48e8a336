#include "settings/RurezPageRefresh.h"

#include "core/TerminalText.h"
#include "dsp/chain/SharedRurezSettings.h"
#include "params/ParamIds.h"
#include "params/StringItem.h"
#include "params/ValueItem.h"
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

// An item's current text into its field, on every pass.
template <std::size_t N>
void copyCurrentText(SettingsItem* item, char (&field)[N])
{
    if (const auto* text = dynamic_cast<const StringItem*>(item))
        copyText(text->text(), field);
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
    // The status may quote the host name from the settings, control characters and all.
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

void RurezPageRefresh::copyValues(SettingsTree& tree, RurezSettings& out)
{
    auto item = [&tree](int32_t id) { return tree.itemById(id); };
    out.enabled = SettingsItem::currentInt(item(PARAM_Rurez_on)) != 0 ? 1 : 0;
    if (const auto* threshold = dynamic_cast<const ValueItem<float>*>(item(PARAM_RUREZ_THRESHOLD)))
        out.threshold = threshold->current();
    // The host is copied on every pass; only the ten texts below wait for a change.
    copyCurrentText(item(PARAM_RurezIP), out.host);
    out.port = SettingsItem::currentInt(item(PARAM_RurezPort));
    out.piCode[0] = SettingsItem::currentInt(item(PARAM_RUREZ_PI_0));
    out.piCode[1] = SettingsItem::currentInt(item(PARAM_RUREZ_PI_1));
    out.afMethod[0] = SettingsItem::currentInt(item(PARAM_RUREZ_AFMETHOD_0));
    out.afMethod[1] = SettingsItem::currentInt(item(PARAM_RUREZ_AFMETHOD_1));
    // The ten texts in the page's order, each list open before closed.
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

void RurezPageRefresh::publish(PageContext& c)
{
    SharedRurezSettings* shared = c.env().rurez().settings;
    if (shared == nullptr)
        return;
    SettingsTree& tree = c.tree();
    shared->update([&tree](RurezSettings& record) { copyValues(tree, record); });
}

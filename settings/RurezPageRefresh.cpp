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

// Copies an item's text into a record field when it changed since the last copy (and clears the
// item's text-changed flag), so a field changed elsewhere keeps its text until the page's text
// changes: at most size - 1 bytes, byte for byte (line feeds and all), the rest of the field
// cleared so the record holds nothing of an older, longer text.
template <std::size_t N>
void takeChangedText(SettingsItem* item, char (&field)[N])
{
    auto* text = dynamic_cast<StringItem*>(item);
    if (text == nullptr || !text->textChanged())
        return;
    std::string value;
    text->takeText(value);
    const std::size_t n = strnlen(value.c_str(), std::min(value.size(), N - 1));
    std::memcpy(field, value.data(), n);
    std::memset(field + n, 0, N - n);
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
    takeChangedText(item(PARAM_RurezIP), out.host);
    out.port = SettingsItem::currentInt(item(PARAM_RurezPort));
    const struct {
        int32_t pi, method, afA, afBMain, afBSame, afBRegional, radioText;
    } states[2] = {
        {PARAM_RUREZ_PI_0, PARAM_RUREZ_AFMETHOD_0, PARAM_RUREZ_AFA_0, PARAM_RUREZ_AFB0MAIN_0, PARAM_RUREZ_AFB0SAME_0,
         PARAM_RUREZ_AFB0REGI_0, PARAM_RUREZ_RT_0},
        {PARAM_RUREZ_PI_1, PARAM_RUREZ_AFMETHOD_1, PARAM_RUREZ_AFA_1, PARAM_RUREZ_AFB0MAIN_1, PARAM_RUREZ_AFB0SAME_1,
         PARAM_RUREZ_AFB0REGI_1, PARAM_RUREZ_RT_1},
    };
    for (int state = 0; state < 2; ++state) {
        const auto& ids = states[state];
        out.piCode[state] = SettingsItem::currentInt(item(ids.pi));
        out.afMethod[state] = SettingsItem::currentInt(item(ids.method));
        takeChangedText(item(ids.afA), out.afAList[state]);
        takeChangedText(item(ids.afBMain), out.afBMain[state]);
        takeChangedText(item(ids.afBSame), out.afBSame[state]);
        takeChangedText(item(ids.afBRegional), out.afBRegional[state]);
        takeChangedText(item(ids.radioText), out.radioText[state]);
    }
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

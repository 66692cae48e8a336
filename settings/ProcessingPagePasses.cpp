#include "settings/ProcessingPagePasses.h"

#include "params/CopyItem.h"
#include "params/ItemHost.h"
#include "params/NumericItem.h"
#include "params/ParamIds.h"
#include "params/SettingsItem.h"
#include "settings/PageContext.h"
#include "settings/SettingsTree.h"

#include <cmath>
#include <cstdio>

namespace {

// An item's caption for messages, or the text given.
std::string captionOf(SettingsItem& item, const char* otherwise)
{
    const char* label = item.sourceLabelCount() > 0 ? item.labelPart(0, 0) : nullptr;
    return std::string(label != nullptr && *label != '\0' ? label : otherwise);
}

constexpr const char* kLimitCaption = "Don't allow above 0 dB";

} // namespace

void ProcessingPagePasses::applyPostAmpRule(SettingsTree& tree)
{
    NumericItem* postAmp = tree.valueItemById(PARAM_PostAmp);
    SettingsItem* limit = tree.itemById(PARAM_PostAmpLimit);
    if (postAmp == nullptr || limit == nullptr)
        return;
    if (aboveLimit(*postAmp))
        limit->setIntValue(0);
    // The switch is read again: a post-amplifier above 0 dB always leaves the range open.
    const bool limited = limit->currentValue() != 0;
    postAmp->setMaximum(limited ? kLimitedMaximum : kOpenMaximum);
    // A value typed above 0 dB is refused naming the switch that holds the range there, so the
    // user knows where to open it.
    postAmp->setMaximumCondition(limited ? "\"" + captionOf(*limit, kLimitCaption) + "\" is on" : std::string());
}

bool ProcessingPagePasses::aboveLimit(const NumericItem& postAmp)
{
    return postAmp.current() > kLimitedMaximum;
}

std::string ProcessingPagePasses::limitRefusal(ItemHost& host)
{
    // The check box asks this through its item's model, any ItemHost and not the tree, so it has
    // only the settings-item part to go by: the class is tested here.
    auto* postAmp = dynamic_cast<NumericItem*>(host.itemById(PARAM_PostAmp));
    SettingsItem* limit = host.itemById(PARAM_PostAmpLimit);
    if (postAmp == nullptr || limit == nullptr || !aboveLimit(*postAmp))
        return {};
    char gain[32];
    std::snprintf(gain, sizeof gain, "%+.1f dB", 20.0 * std::log10(static_cast<double>(postAmp->current())));
    return captionOf(*postAmp, "The post amplifier") + " is at " + gain + ", above 0 dB: \""
        + captionOf(*limit, kLimitCaption) + "\" can be switched on once it is at 0 dB or below.";
}

void ProcessingPagePasses::syncSetupB(SettingsTree& tree)
{
    tree.host()->syncSetupB();
}

void ProcessingPagePasses::updatePlaceholder(SettingsTree& tree, const SettingsItem& levels)
{
    const bool levelsShown = levels.isShownInSlot(-1);
    CopyItem& placeholder = tree.placeholderItem();
    for (int i = 0; i < 3; ++i) {
        placeholder.setShown(levelsShown);
        placeholder.setDisplayWidth(kPlaceholderWidth);
        placeholder.setShown(tree.placeholderShown());
    }
}

void ProcessingPagePasses::postAmpRule(PageContext& c)
{
    applyPostAmpRule(c.tree());
}

void ProcessingPagePasses::setupBRule(PageContext& c)
{
    syncSetupB(c.tree());
}

void ProcessingPagePasses::placeholderRule(PageContext& c)
{
    updatePlaceholder(c.tree(), c.item());
}

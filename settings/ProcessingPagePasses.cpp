#include "settings/ProcessingPagePasses.h"

#include "params/CopyItem.h"
#include "params/NumericItem.h"
#include "params/ParamIds.h"
#include "params/SettingsItem.h"
#include "settings/PageContext.h"
#include "settings/SettingsTree.h"

void ProcessingPagePasses::applyPostAmpRule(SettingsTree& tree)
{
    auto* postAmp = dynamic_cast<NumericItem*>(tree.itemById(PARAM_PostAmp));
    SettingsItem* limit = tree.itemById(PARAM_PostAmpLimit);
    if (postAmp == nullptr || limit == nullptr)
        return;
    if (postAmp->current() > 1.0f)
        limit->setIntValue(0);
    // The switch is read again: a post-amplifier above 0 dB always leaves the range open.
    postAmp->setMaximum(limit->currentValue() != 0 ? kLimitedMaximum : kOpenMaximum);
}

void ProcessingPagePasses::syncSetupB(SettingsTree& tree)
{
    tree.host()->syncSetupB();
}

void ProcessingPagePasses::updatePlaceholder(SettingsTree& tree, const SettingsItem& levels)
{
    const bool levelsShown = levels.effectiveShown();
    CopyItem& placeholder = tree.placeholderItem();
    for (int i = 0; i < 3; ++i) {
        placeholder.setShown(levelsShown);
        placeholder.setLayoutNumber(0, kPlaceholderWidth);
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

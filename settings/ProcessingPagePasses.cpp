#include "settings/ProcessingPagePasses.h"

#include "params/CopyItem.h"
#include "params/NumericItem.h"
#include "params/ParamIds.h"
#include "params/SettingsItem.h"
#include "settings/ItemStates.h"

const std::array<int32_t, ProcessingPagePasses::kRowCount> ProcessingPagePasses::kRequiredLevels = {
    100, 100, 100, 100, 0,                              // edition headings, "Repair"
    kSkipped, kSkipped, kSkipped, kSkipped, kSkipped,   // section markers
    0, 100, 100, 100,                                   // "Processing", amplifiers, limit
    100, 100, 100, 100, 100, 100,                       // quick-adjust and overview headings
    0, 0,                                               // spectrum, levels
};

const std::array<int32_t, ProcessingPagePasses::kRowCount> ProcessingPagePasses::kCategoryMasks = {
    0x8, 0x8, 0x8, 0x8, 0x8,
    0, 0, 0, 0, 0,
    0x8, 0x8, 0x8, 0x8,
    0x4, 0x4, 0x4, 0x4, 0x4, 0x4,
    0x4, 0x8,
};

std::array<SettingsItem*, ProcessingPagePasses::kRowCount> ProcessingPagePasses::takePage(SettingsTree& tree,
                                                                                          WalkFrame& frame) const
{
    std::array<SettingsItem*, kRowCount> items{};
    for (SettingsItem*& item : items)
        item = tree.takeItem(frame);
    return items;
}

void ProcessingPagePasses::sharedStatementAt(SettingsTree& tree, const std::array<SettingsItem*, kRowCount>& items,
                                             int32_t row)
{
    switch (row) {
    case kPostAmpLimit:
        applyPostAmpRule(tree);
        break;
    case kSpectrum:
        syncSetupB(tree);
        break;
    case kLevels:
        updatePlaceholder(tree, *items[kLevels]);
        break;
    default:
        break;
    }
}

void ProcessingPagePasses::refreshSlots(SettingsTree& tree, WalkFrame& frame)
{
    const auto items = takePage(tree, frame);
    for (int32_t row = 0; row < kRowCount; ++row) {
        if (kRequiredLevels[row] != kSkipped)
            items[row]->applySlotFlags(kRequiredLevels[row], frame.grantedLevel, kCategoryMasks[row],
                                       frame.slotCategoryMasks, frame.slotSecondMasks);
        sharedStatementAt(tree, items, row);
    }
}

void ProcessingPagePasses::refreshEnabled(SettingsTree& tree, WalkFrame& frame)
{
    const auto items = takePage(tree, frame);
    for (int32_t row = 0; row < kRowCount; ++row) {
        SettingsItem* item = items[row];
        if (!SettingsTree::keepsEnabledState(*item))
            item->setEnabled(row != kLowLatency && row != kLowLatencyGlitches && row != kShowMetersAnyway);
        sharedStatementAt(tree, items, row);
    }
}

void ProcessingPagePasses::sharedStatements(SettingsTree& tree, WalkFrame& frame) const
{
    const auto items = takePage(tree, frame);
    for (int32_t row = 0; row < kRowCount; ++row)
        sharedStatementAt(tree, items, row);
}

void ProcessingPagePasses::refreshAfterValues(SettingsTree& tree, WalkFrame& frame) { sharedStatements(tree, frame); }
void ProcessingPagePasses::refreshPageStates(SettingsTree& tree, WalkFrame& frame) { sharedStatements(tree, frame); }
void ProcessingPagePasses::refreshReadouts(SettingsTree& tree, WalkFrame& frame) { sharedStatements(tree, frame); }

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

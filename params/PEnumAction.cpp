#include "params/PEnumAction.h"

#include "params/ItemHost.h"
#include "params/WidgetKind.h"

#include <cstdio>

namespace {
constexpr int32_t kResetSelector = 10371; // ID_ENUMACTION_RESET
}

PEnumAction::PEnumAction(ItemHost* model, ItemData* itemData, int32_t id, int32_t widgetKind,
                         const OptionEntry* options, int32_t optionCount, const LabelPair& name,
                         const ItemLabels& labels, bool showAsList)
    : EnumItem(model, itemData, id, widgetKind, options, false, optionCount, 0, kNoValue, SettingsKey(""),
               LabelPair(), name, labels, showAsList)
{
}

int32_t PEnumAction::execute(int slot)
{
    if (id_ == kResetSelector) {
        if (model_ != nullptr)
            model_->applyGroupValues(current(), KIND_FACTORY_DEFAULT, true, true, slot);
    } else {
        std::fputs("Trying to execute an unknown PEnumAction\n", stderr);
    }
    return 0;
}

void PEnumAction::refreshScope()
{
    if (model_ != nullptr)
        model_->updateActionScopeOptions(this);
    pushChangesToWidgets();
}

bool PEnumAction::isActionEnum() const
{
    return widgetKind() == TYPE_ENUMACTION || widgetKind() == TYPE_ENUMACTION2;
}

#include "params/ButtonAction.h"

#include "params/ButtonItem.h"

ButtonAction::ButtonAction(ButtonItem& item, ItemHost* model, Operation operation, std::string caption)
    : ModelAction(model, std::move(operation), std::move(caption)), item_(item)
{
}

void ButtonAction::run(int32_t s)
{
    if (!item_.enabled() || !item_.isHighlightedInSlot(s) || !hasOperation())
        return;
    runOperation(s);
}

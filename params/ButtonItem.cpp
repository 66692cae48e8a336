#include "params/ButtonItem.h"

#include "params/ViewContext.h"
#include "params/WidgetKind.h"

namespace {
// Label 0 as the item's label text hands it out (the labels hold at most 100 characters each), up
// to its first "|".
std::string captionOf(const ItemLabels& labels)
{
    if (labels.count <= 0)
        return {};
    std::string caption(labels.labels[0]);
    const std::size_t bar = caption.find('|');
    if (bar != std::string::npos)
        caption.resize(bar);
    return caption;
}
} // namespace

ButtonItem::ButtonItem(ItemHost* model, ItemData* itemData, int32_t id, ModelAction::Operation operation,
                       const ItemLabels& labels)
    : SettingsItem(model, itemData, id, TYPE_BUTTON, labels), action_(*this, model, std::move(operation), captionOf(labels))
{
}

void ButtonItem::trigger(bool on)
{
    if (on)
        action_.run(0);
}

void ButtonItem::labelsChanged()
{
    if (displayLabelCount() <= 0)
        return;
    std::string caption(displayLabel(0));
    const std::size_t bar = caption.find('|');
    if (bar != std::string::npos)
        caption.resize(bar);
    action_.setText(std::move(caption));
}

void ButtonItem::applySlotFlags(int32_t requiredLevel, int32_t level, int32_t mask, const int32_t* viewMasks,
                                const int32_t* activeMasks)
{
    SettingsItem::applySlotFlags(requiredLevel, level, mask, viewMasks, activeMasks);
    if (activeMasks == nullptr)
        return;
    controlEnabledIn_.setFromMasks(activeMasks, mask, [this](int i) {
        if (controlEnabled_)
            markControlChanged(i);
    });
}

int32_t ButtonItem::handleCommand(ViewContext& requester, const int32_t* words, int32_t count, ViewContext& outcome)
{
    (void)requester;
    (void)words;
    if (count < 1)
        return 0;
    action_.run(outcome.slot);
    return 1;
}

bool ButtonItem::isHighlightedInSlot(int slot) const
{
    return controlEnabled_ && (slot < 0 || controlEnabledIn_.get(slot) != 0) && overrideEditable();
}

SettingsItem* ButtonItem::setHighlighted(bool on)
{
    if (on == controlEnabled_)
        return this;
    controlEnabled_ = on;
    markControlChanged(30);
    return this;
}

void ButtonItem::markControlChanged(int slot)
{
    controlChanged_.markBySlotRule(slot, true);
    queueUpdate();
}

#include "gui/toolkit/TitleRow.h"

#include "gui/toolkit/Screen.h"
#include "params/ItemKinds.h"
#include "params/SettingsItem.h"

TitleRow::TitleRow(const GuiContext& context, SettingsItem* item, bool large)
    : BoxContainer(0), large_(large), caption_(context, large ? 5 : 4, LABEL_ELIDED), monitorGroup_(0)
{
    attachToRegion(context.region(large ? RegionId::gapPadded : RegionId::controlSpaced));
    setStyle(context.style(large ? GuiContext::kTopBarStyle : GuiContext::kPanelStyle));
    setSizePolicy(4, 0);
    setPacking(1);
    caption_.setStyle(context.style(large ? GuiContext::kDarkTextStyle : GuiContext::kPanelTextStyle));
    caption_.setSizePolicy(4, 3);
    caption_.bindItem(item);
    addChild(&caption_);
    monitorGroup_.attachToRegion(context.region(RegionId::controlSpaced));
    monitorGroup_.setSizePolicy(0, 3);
    addChild(&monitorGroup_);
    if (item != nullptr) {
        binding_ = std::make_unique<KindItemBinding>(&isAnyItem, item, this);
        if (context.screen != nullptr)
            context.screen->attachHelp(*binding_, this);
        binding_->refresh();
    }
}

TitleRow::~TitleRow()
{
    binding_.reset();
}

void TitleRow::addWidget(Widget* widget)
{
    if (widget == nullptr)
        return;
    monitorGroup_.addChild(widget);
}

void TitleRow::makeCompact()
{
    caption_.setSizePolicy(0, 3);
    monitorGroup_.setSizePolicy(0, 4);
    setPacking(3);
    reserveChildren(2);
}

void TitleRow::childrenChanged()
{
    const bool dimmed = binding_ && binding_->item() != nullptr && !binding_->item()->effectiveEnabled();
    setState(2, 0, dimmed);
    caption_.setState(2, 0, dimmed);
}

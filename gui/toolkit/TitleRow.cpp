#include "gui/toolkit/TitleRow.h"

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
}

TitleRow::~TitleRow() = default;

void TitleRow::addWidget(Widget* widget)
{
    if (widget != nullptr)
        monitorGroup_.addChild(widget);
}

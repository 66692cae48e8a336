#include "gui/toolkit/MeterBar.h"

#include "gui/toolkit/ListWidget.h"
#include "gui/toolkit/PageHost.h"
#include "gui/toolkit/PopupDialog.h"

MeterBar::MeterBar(PopupDialog* popup) : BoxContainer(0), ListGroup(popup)
{
    const GuiContext& context = popup->context();
    attachToRegion(context.region(RegionId::meterBar));
    setStyle(context.style(GuiContext::kPageStyle));
    setSizePolicy(4, 0);
    setPacking(1);
}

MeterBar::~MeterBar()
{
    lists_.clear();
}

ListWidget* MeterBar::addMenu(SettingsItem* item, bool advanced, const std::string& url)
{
    lists_.push_back(std::make_unique<ListWidget>(popup_, item, popup_->host(), url, true, 0));
    ListWidget* list = lists_.back().get();
    (void)advanced;
    addChild(list);
    return list;
}

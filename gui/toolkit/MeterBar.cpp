#include "gui/toolkit/MeterBar.h"

#include "gui/toolkit/ListWidget.h"
#include "gui/toolkit/PageHost.h"
#include "gui/toolkit/PopupDialog.h"

#include <algorithm>

MeterBar::MeterBar(PopupDialog* popup) : BoxContainer(0), ListGroup(popup), inner_(0)
{
    const GuiContext& context = popup->context();
    attachToRegion(context.region(RegionId::meterBar));
    setStyle(context.style(GuiContext::kPageStyle));
    setSizePolicy(4, 0);
    // The menus keep the gaps of the bar's region.
    if (region_ != nullptr)
        ownRegion_.setSpacing(region_->spacing());
    inner_.attachToRegion(&ownRegion_);
    inner_.setSizePolicy(4, 0);
    inner_.setPacking(1);
    addChild(&inner_);
}

MeterBar::~MeterBar()
{
    lists_.clear();
    removeChild(&inner_);
}

ListWidget* MeterBar::addMenu(SettingsItem* item, bool advanced, const std::string& url)
{
    lists_.push_back(std::make_unique<ListWidget>(popup_, item, popup_->host(), url, true, 0));
    ListWidget* list = lists_.back().get();
    (void)advanced;
    inner_.addChild(list);
    return list;
}

int32_t MeterBar::heightLimit() const
{
    if (region_ == nullptr || !region_->sizeHintSet())
        return 0;
    const int32_t e = std::max(region_->sizeHint().width, 0);
    return 4 * e / 3;
}

void MeterBar::setReservedHeight(int32_t h)
{
    if (h >= 0) {
        const int32_t limit = heightLimit();
        reservedHeight_ = std::min(h, limit);
        ownRegion_.setSize(Size {0, limit - reservedHeight_});
    } else {
        if (h == -1)
            reservedHeight_ = -1;
        ownRegion_.setSize(Size {0, 0});
    }
    // While a height is reserved the bar stands at what its region leaves it (never below what
    // its meters need); without one it takes its meters' natural height.
    inner_.setFixedSize(Size {kUnset, reservedHeight_ >= 0 ? 0 : kUnset});
}

int32_t MeterBar::freeHeight() const
{
    if (reservedHeight_ == -1)
        return 0;
    return heightLimit() - inner_.measuredMinimum().height;
}

int32_t MeterBar::slackHeight() const
{
    const Insets in = inner_.regionInsets();
    const int32_t needed = in.top + in.bottom + inner_.decorationSize().height + inner_.minimumSize().height;
    return inner_.measuredMinimum().height - needed;
}

bool MeterBar::spacingChanged()
{
    if (region_ != nullptr)
        ownRegion_.setSpacing(region_->spacing());
    return BoxContainer::spacingChanged();
}

void MeterBar::propagateLayoutChange()
{
    if (reservedHeight_ >= 0)
        setReservedHeight(reservedHeight_);
    Widget::propagateLayoutChange(this);
}

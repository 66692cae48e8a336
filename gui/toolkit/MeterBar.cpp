#include "gui/toolkit/MeterBar.h"

#include "gui/toolkit/ListWidget.h"
#include "gui/toolkit/PageHost.h"
#include "gui/toolkit/PopupDialog.h"

#include <algorithm>

MeterBar::MeterBar(PopupDialog* popup)
    : ScrollPanel(popup->creationContext(), new BoxContainer(0)), ListGroup(popup), ownRegion_(),
      inner_(static_cast<BoxContainer*>(content()))
{
    const GuiContext& context = popup->creationContext();
    attachToRegion(context.region(RegionId::meterBar));
    setStyle(context.style(GuiContext::kPageStyle));
    // The bar spans its row and keeps the height its meters (or its reserved height) give it;
    // the inner box spans the bar the same way and grows its menus by their preferred widths.
    // With a keep-preferred policy across (3) the scroll panel would leave the inner box at its
    // preferred width, and the menus would stop short of the width the lanes are laid out for.
    setSizePolicy(4, 0);
    applyLayout(context.region(RegionId::meterBar));
    // The menus keep the gaps of the bar's region.
    if (region_ != nullptr)
        ownRegion_.setSpacing(region_->spacing());
    lastRegionWidth_ = regionWidth();
    inner_->attachToRegion(&ownRegion_);
    inner_->setSizePolicy(4, 0);
    inner_->setPacking(0);
}

MeterBar::~MeterBar()
{
    // The content leaves first: taking it out re-lays out the bar's lanes, which must still be
    // there then.
    removeChild(inner_.get());
    lists_.clear();
}

ListWidget* MeterBar::addMenu(SettingsItem* item, bool advanced, const std::string& url)
{
    lists_.push_back(std::make_unique<ListWidget>(popup_, item, popup_->host(), url, true, 0, this));
    ListWidget* list = lists_.back().get();
    (void)advanced;
    addLane(list);
    inner_->addChild(list);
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
    // its meters need); without one it takes its meters' natural height. The inner box must not
    // be fixed at the whole limit: a fixed height is the box's preferred height, so the bar would
    // then stand at the limit whatever is reserved, and never fold away under the wheel.
    inner_->setFixedSize(Size {kUnset, reservedHeight_ >= 0 ? 0 : kUnset});
}

int32_t MeterBar::freeHeight() const
{
    if (reservedHeight_ == -1)
        return 0;
    return heightLimit() - inner_->measuredMinimum().height;
}

int32_t MeterBar::slackHeight() const
{
    const Insets in = inner_->regionInsets();
    const int32_t needed = in.top + in.bottom + inner_->decorationSize().height + inner_->minimumSize().height;
    return inner_->measuredMinimum().height - needed;
}

bool MeterBar::isHideRequested()
{
    return hideRequested_ || allHiddenOrDisabled();
}

bool MeterBar::spacingChanged()
{
    if (region_ != nullptr)
        ownRegion_.setSpacing(region_->spacing());
    return ScrollPanel::spacingChanged();
}

void MeterBar::propagateLayoutChange()
{
    if (reservedHeight_ >= 0)
        setReservedHeight(reservedHeight_);
    Widget::propagateLayoutChange(this);
}

int32_t MeterBar::regionWidth() const
{
    return region_ != nullptr && region_->sizeSet() ? std::max(region_->size().width, 0) : 0;
}

bool MeterBar::onSizeChanged()
{
    const int32_t width = regionWidth();
    if (width == lastRegionWidth_)
        return ScrollPanel::onSizeChanged();
    lastRegionWidth_ = width;
    Widget::propagateLayoutChange(this);
    return true;
}

int32_t MeterBar::laneWidth(int32_t barWidth) const
{
    const Insets in = regionInsets();
    return barWidth - in.left - in.right;
}

void MeterBar::arrangeChildren()
{
    // The insets are read now: a zoom step may change them while the bar keeps its width.
    MeterBarLayout::update(laneWidth(barWidth_ != kUnset ? barWidth_ : size_.width));
    ScrollPanel::arrangeChildren();
}

void MeterBar::resize(Size proposed, bool defer)
{
    if (hidden_)
        return;
    // A bar marked for a new layout, or a new size the preferred size takes in: the least lane
    // unit follows it, and the layout change goes up the tree, whose next arrange lays the lanes
    // out for the new width.
    if ((layoutLevel_ == 2 || proposed != size_) && setPreferredSize(proposed, false)) {
        // The layout keeps the bar's least lane unit, the region's width or a seventh of the
        // bar's inner height when that is more; its distribution does not read it.
        const Insets in = regionInsets();
        const int32_t inner = proposed.height - in.top - in.bottom - decorationSize().height;
        setLeastUnit(std::max(lastRegionWidth_, inner / 7));
        barWidth_ = proposed.width;
        Widget::propagateLayoutChange(this);
    }
    ScrollPanel::resize(proposed, defer);
}

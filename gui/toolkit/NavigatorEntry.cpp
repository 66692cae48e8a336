#include "gui/toolkit/NavigatorEntry.h"

#include "gui/toolkit/PageTree.h"

namespace {

int32_t captionFont(int16_t style)
{
    switch (style) {
    case 0:
    case 1: return 2;
    case 2: return 7;
    case 3: return 4;
    case 4: return 5;
    default: return 2;
    }
}

} // namespace

NavigatorEntry::NavigatorEntry(const GuiContext& context, const WidgetPlacement& placement, const std::string& caption,
                               int32_t iconFace, int32_t iconCode)
    : ItemButton(context, nullptr), placement_(placement)
{
    attachToRegion(context.region(placement.style == 2 ? RegionId::topBarItem : RegionId::dropDownButton));
    setLook(context.style(GuiContext::kClickableStyle), context.style(GuiContext::kDarkTextStyle));
    if (iconCode != 0 && iconCode != -1)
        setIcon(iconFace, iconCode);
    if (!caption.empty())
        setCaption(caption, captionFont(placement.style));
    entryPress_.bind(this, &NavigatorEntry::onEntryPress);
    subscribeMessage(EVENT_LEFT_PRESS, &entryPress_);
    outsidePress_.bind(this, &NavigatorEntry::onOutsidePress);
}

NavigatorEntry::~NavigatorEntry()
{
    if (panel_ && panel_->parent() != nullptr)
        panel_->parent()->removeChild(panel_.get());
    panel_.reset();
}

void NavigatorEntry::setOptionSource(PageTree* list)
{
    list_ = list;
    panel_ = std::make_unique<ScrollPanel>(list, false);
    panel_->attachToRegion(context_.region(RegionId::dropListBody));
    panel_->setStyle(context_.style(GuiContext::kPanelStyle));
    panel_->setFreePlacement(true);
    panel_->setSizePolicy(0, 0);
    panel_->forceHide();
    panel_->subscribeMessage(EVENT_LEFT_PRESS, &outsidePress_);
    list->onChosen = [this] { setOpen(false); };
    if (placement_.popupLayer != nullptr)
        placement_.popupLayer->addChild(panel_.get());
    propagateLayoutChange(this);
}

void NavigatorEntry::setOpen(bool open)
{
    if (!panel_ || open == open_)
        return;
    open_ = open;
    if (open) {
        const Widget* layer = panel_->parent();
        const Point base = layer != nullptr ? layer->contentOrigin() : Point {};
        panel_->setPosition(Point {absolutePosition_.x - base.x, absolutePosition_.y + size_.height - base.y});
        panel_->unforceHide();
        if (list_ != nullptr && list_->hasValue())
            list_->setFocusItem(list_->currentValueRow(), false, true);
    } else {
        panel_->forceHide();
        if (list_ != nullptr)
            list_->setKeyboardFocusFlag(false, false, false);
    }
}

void NavigatorEntry::forwardState(uint32_t mask1, uint32_t mask2, bool on)
{
    if (icon_)
        icon_->setState(mask1, mask2, on);
    if (caption_)
        caption_->setState(mask1, mask2, on);
}

bool NavigatorEntry::onEntryPress(HostWindow* window)
{
    if (!tryCapturePointer(window))
        return false;
    if (!open_ && list_ != nullptr && !list_->isEmpty() && list_->firstShownRow() != nullptr) {
        setOpen(true);
        return true;
    }
    setOpen(false);
    sendMessage(kEntryClicked, window);
    return true;
}

bool NavigatorEntry::onOutsidePress(HostWindow* window)
{
    (void)window;
    if (open_ && !panel_->isPointerInside() && !isPointerInside())
        setOpen(false);
    return false;
}

#include "gui/toolkit/CloseButton.h"

#include "gui/toolkit/PopupDialog.h"
#include "gui/toolkit/Screen.h"

CloseButton::CloseButton(const GuiContext& context)
    : PageHost(context, SwitchPanel::Keep::None), closeIcon_(*context.regions, 18, 0xF00D)
{
    click_.bind(this, &CloseButton::onClick);
    iconHover_.bind(this, &CloseButton::onIconHover);
    setStyle(context.style(GuiContext::kPopupLayerStyle));
    pages_.setStyle(context.style(GuiContext::kPlainStyle));
    pages_.setSizePolicy(3, 3);
    closeIcon_.attachToRegion(context.region(RegionId::closeButton));
    closeIcon_.setStyle(context.style(GuiContext::kCloseIconStyle));
    closeIcon_.setSizePolicy(2, 3);
    closeIcon_.subscribeMessage(EVENT_POINTER_MOVE, &iconHover_);
    closeIcon_.setCursor(CURSOR_HAND);
    closeIcon_.setFreePlacement(true);
    Widget::addChild(&closeIcon_);
    subscribeMessage(EVENT_LEFT_PRESS, &click_);
}

CloseButton::~CloseButton()
{
    if (closeIcon_.parent() != nullptr && closeIcon_.parent() != this)
        closeIcon_.parent()->removeChild(&closeIcon_);
}

bool CloseButton::isInvisible()
{
    if (pages_.current() == nullptr)
        return true;
    return PageHost::isInvisible();
}

bool CloseButton::showPage(PopupDialog* popup)
{
    if (popup == pages_.current())
        return false;
    if (popup != nullptr && (popup->hiddenApplied() || popup->floating()))
        return false;
    PopupDialog* previous = currentPage();
    pages_.setCurrent(popup);
    // A popup opened from inside the one that goes closes with it: its layer lies beside that
    // popup, not in it, and would otherwise come back with it.
    if (previous != nullptr)
        if (PopupDialog* inner = previous->attachedPage())
            inner->closeIfCurrent();
    if (popup != nullptr) {
        popup->reveal();
        if (ItemTitleBar* title = popup->titleBar()) {
            closeIcon_.setSizePolicy(2, 3);
            closeIcon_.setStyle(context_.style(GuiContext::kTitleCloseIconStyle));
            closeIcon_.detachFromRegion();
            // At the bar's end, beside the row that holds the caption and its controls: the bar
            // places it, so it keeps no place of its own there.
            closeIcon_.setFreePlacement(false);
            Widget::bringToFront(&closeIcon_, title);
        } else {
            closeIcon_.setSizePolicy(2, 1);
            closeIcon_.setStyle(context_.style(GuiContext::kCloseIconStyle));
            closeIcon_.attachToRegion(context_.region(RegionId::closeButton));
            closeIcon_.setFreePlacement(true);
            Widget::bringToFront(&closeIcon_, this);
        }
    }
    updateHidden(true);
    if (owner_ != nullptr) {
        // Mend of a fault: a popup shown on the layer of a popup out of view (the preset dialog
        // an import from a settings page shows, on the presets popup's layer) stayed unseen, as
        // the layer lies beside its popup in the popup layer that shows nothing. The popup whose
        // layer this is comes into view first; a page of the registry is left where it is.
        if (popup != nullptr && owner_->host() != nullptr && owner_->host()->isPopupLayer()
            && !owner_->host()->isCurrentPage(owner_))
            owner_->show();
        owner_->layerChanged();
    }
    return true;
}

bool CloseButton::onClick(HostWindow* window)
{
    PopupDialog* current = currentPage();
    if (current == nullptr)
        return false;
    if (closeIcon_.tryCapturePointer(window)) {
        current->closeIfCurrent();
        updateHidden(true);
        return true;
    }
    const bool overKeypad = context_.screen != nullptr && context_.screen->isPointerOverKeypad();
    // The layer takes the pointer first. A press beside a popup that is not modal closes it; no
    // popup of this program carries a modal mark of its own, and the one state in which a popup
    // must hold against such a press is while it shows a popup of its own: a press beside them is
    // that one's to take, so the popup stays. That is what counts as modal here.
    if (tryCapturePointer(window) && current->attachedPage() == nullptr && !current->isPointerInside()
        && !overKeypad) {
        current->closeIfCurrent();
        updateHidden(true);
        return true;
    }
    return false;
}

#pragma once

#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/IconWidget.h"
#include "gui/toolkit/PageHost.h"

// The popup layer: shows one popup dialog at a time over a dimmed screen, with a close icon
// (placed in the popup's title when it has one). A click on the icon, or outside the popup
// while it shows no popup of its own (PopupDialog::attachedPage), closes the popup. Escape is the
// popup's own: every popup the layer makes takes it (PopupDialog::applyStyle), when nothing inside
// the popup takes it first (an open drop-down, an entry being edited); the layer subscribes no
// key. A popup that goes takes the popup open on its own layer with it. Invisible while it shows
// no popup.
class CloseButton : public PageHost {
public:
    explicit CloseButton(const GuiContext& context);
    ~CloseButton() override;

    bool showPage(PopupDialog* popup) override;
    bool isPopupLayer() const override { return true; }
    bool onClick(HostWindow* window);
    bool onIconHover(HostWindow* window) { return closeIcon_.applyCursor(window); }
    bool isInvisible() override;
    IconWidget& closeIcon() { return closeIcon_; }
    // The popup whose own layer this is (PopupDialog::attachedWidget); it hears of every popup
    // opened or closed here. Null for the screen's frame and the layers of single controls.
    void setOwner(PopupDialog* owner) { owner_ = owner; }

private:
    MemberDelegate<CloseButton> click_;
    IconWidget closeIcon_;
    MemberDelegate<CloseButton> iconHover_;
    PopupDialog* owner_ = nullptr;
};

#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/TextLabel.h"

#include <memory>

// A box that reacts to the pointer: the hand cursor, an enabled and a dimmed flag, an optional
// caption it owns, and a left press turned into a click. The click itself is the subclass's
// (the item buttons click on the release, the switches on the press). GUI thread only.
class ClickArea : public BoxContainer {
public:
    ~ClickArea() override;

    // The dimmed look: controlDimmed on the control (bit 2, re-applying the enabled flag when it
    // changes), captionDimmed on the caption.
    virtual void setDimmed(bool controlDimmed, bool captionDimmed);
    // Whether the control takes clicks: the enabled flag.
    virtual bool isEnabled() const { return enabled_; }
    // What a click does; true when it handled the message.
    virtual bool onClick(HostWindow* window) = 0;
    // A left press inside that holds or takes the pointer capture clicks at once (the switches
    // act on the press); otherwise it is not handled.
    virtual bool onPress(HostWindow* window);

    // The hover look: state bit 1 on the control and its caption while it is the window's hovered
    // widget or cursor owner and takes clicks.
    void updateHoverState(HostWindow* window) override;

    TextLabel* caption() { return caption_.get(); }
    bool enabledFlag() const { return enabled_; }
    bool dimmed() const { return dimmed_; }

protected:
    // Subscribes the press (left press) and the cursor (pointer move) and shows the hand cursor.
    ClickArea(const GuiContext& context, int axis);

    GuiContext context_;
    MemberDelegate<ClickArea> press_;
    MemberDelegate<ClickArea> move_;
    std::unique_ptr<TextLabel> caption_;
    bool dimmed_ = false;
    bool enabled_ = true;
};

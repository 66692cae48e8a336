#include "gui/toolkit/HintLabel.h"

HintLabel::HintLabel(const GuiContext& context)
    : TextLabel(context, 2, std::vector<int32_t> {}, LABEL_WRAPPED, true, 0, 512)
{
    dismissDelegate_.bind(this, &HintLabel::dismiss);
    setFreePlacement(true);
    setPointerTransparent(true);
    attachToRegion(context.region(47));
    setStyle(context.style(GuiContext::kHintStyle));
    setSizePolicy(0, 0);
    forceHide();
    subscribeMessage(EVENT_POINTER_MOVE, &dismissDelegate_);
}

void HintLabel::placeAt(Point p)
{
    anchor_ = p;
    setPosition(p);
}

void HintLabel::resize(Size proposed, bool defer)
{
    TextLabel::resize(proposed, defer);
    if (!forcedHidden())
        setPosition(anchor_);
}

bool HintLabel::dismiss()
{
    if (owner_ != nullptr && owner_->effectivelyHidden()) {
        forceHide();
        owner_ = nullptr;
    }
    return false;
}

void HintLabel::forgetDescendant(Widget* w)
{
    TextLabel::forgetDescendant(w);
}

#include "gui/toolkit/HintLabel.h"

#include "gui/host/Utf8.h"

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

void HintLabel::showAbove(Widget& owner, FontFace* face, const std::string& utf8, std::chrono::milliseconds shownFor)
{
    setOwner(&owner);
    setFace(face);
    setCodePoints(utf8ToCodePoints(utf8));
    const Rect box = owner.boxRect();
    const Widget* layer = parent();
    const Point base = layer != nullptr ? layer->contentOrigin() : Point {};
    placeAt(Point {box.left - base.x, box.top - base.y - layout().height()});
    setForcedShown(true);
    if (shownFor.count() > 0)
        hideAt_ = Clock::now() + shownFor;
}

bool HintLabel::expire(Clock::time_point now)
{
    if (!hideAt_ || now < *hideAt_)
        return false;
    hideAt_.reset();
    owner_ = nullptr;
    forceHide();
    return true;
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

#include "gui/toolkit/HintLabel.h"

#include "gui/host/Utf8.h"

#include <algorithm>

namespace {

// Room kept between a refusal's hint and the control it speaks of.
constexpr int32_t kBesideGap = 6;

} // namespace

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
    beside_ = false;
    anchor_ = p;
    setPosition(p);
}

void HintLabel::resize(Size proposed, bool defer)
{
    // Beside its owner the hint takes its whole size at the place it chose for that size: the
    // overlay offers the room beyond the place it stood at before, which a longer text outgrows.
    if (beside_ && owner_ != nullptr && !forcedHidden()) {
        const Size wanted = expectedSize();
        anchor_ = besidePlace(wanted);
        setPosition(anchor_);
        const Widget* layer = parent();
        if (layer != nullptr)
            proposed = Size {std::min(wanted.width, layer->contentSize().width - std::max(anchor_.x, 0)),
                             std::min(wanted.height, layer->contentSize().height - std::max(anchor_.y, 0))};
        proposed = Size {std::max(proposed.width, 0), std::max(proposed.height, 0)};
    }
    TextLabel::resize(proposed, defer);
    if (!forcedHidden())
        setPosition(anchor_);
}

Size HintLabel::expectedSize() const
{
    const Size measured = measuredPreferred();
    if (measured.width > 0 && measured.height > 0)
        return measured;
    const Insets in = regionInsets();
    const Size text = naturalSize();
    return Size {text.width + in.left + in.right, text.height + in.top + in.bottom};
}

Point HintLabel::besidePlace(Size size) const
{
    const Widget* layer = parent();
    const Point base = layer != nullptr ? layer->contentOrigin() : Point {};
    const Size room = layer != nullptr ? layer->contentSize() : Size {};
    const Rect box = owner_->boxRect().translated(Point {-base.x, -base.y});
    // Right or left of the box, on its row.
    const int32_t rowTop = std::clamp(box.top + (box.height() - size.height) / 2, 0, std::max(room.height - size.height, 0));
    if (box.right + kBesideGap + size.width <= room.width)
        return Point {box.right + kBesideGap, rowTop};
    if (box.left - kBesideGap - size.width >= 0)
        return Point {box.left - kBesideGap - size.width, rowTop};
    // Too wide for either side: below the box, or above it where there is no room below.
    const int32_t left = std::clamp(box.left, 0, std::max(room.width - size.width, 0));
    if (box.bottom + kBesideGap + size.height <= room.height)
        return Point {left, box.bottom + kBesideGap};
    return Point {left, box.top - kBesideGap - size.height};
}

bool HintLabel::followOwner()
{
    if (!beside_ || owner_ == nullptr || forcedHidden())
        return false;
    const Point p = besidePlace(size() != Size {} ? size() : expectedSize());
    if (p == anchor_)
        return false;
    anchor_ = p;
    setPosition(p);
    return true;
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

void HintLabel::showBeside(Widget& owner, FontFace* face, const std::string& utf8, std::chrono::milliseconds shownFor)
{
    setOwner(&owner);
    setFace(face);
    setCodePoints(utf8ToCodePoints(utf8));
    beside_ = true;
    anchor_ = besidePlace(expectedSize());
    setPosition(anchor_);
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
    beside_ = false;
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

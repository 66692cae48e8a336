#include "gui/controls/OverlayLabel.h"

void OverlayLabel::commitGeometry(bool notifyParent)
{
    const Rect cover = effectivelyHidden_ || codePoints_.empty() ? Rect {} : outerRect_;
    if (cover == coverRect_)
        return;
    coverRect_ = cover;
    if (notifyParent && parent_ != nullptr)
        parent_->commitGeometry(true);
}

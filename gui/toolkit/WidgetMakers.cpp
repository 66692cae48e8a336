#include "gui/toolkit/WidgetMakers.h"

WidgetMakers& WidgetMakers::process()
{
    static WidgetMakers makers;
    return makers;
}

void WidgetMakers::set(int kind, WidgetMaker maker)
{
    if (kind >= 0 && kind < kKindCount)
        makers_[static_cast<size_t>(kind)] = std::move(maker);
}

const WidgetMaker* WidgetMakers::find(int kind) const
{
    if (kind < 0 || kind >= kKindCount || !makers_[static_cast<size_t>(kind)])
        return nullptr;
    return &makers_[static_cast<size_t>(kind)];
}

void WidgetMakers::setWarningOptOut(WidgetMaker maker)
{
    warningOptOut_ = std::move(maker);
}

const WidgetMaker* WidgetMakers::warningOptOut() const
{
    return warningOptOut_ ? &warningOptOut_ : nullptr;
}

void WidgetMakers::clear()
{
    for (WidgetMaker& m : makers_)
        m = nullptr;
    warningOptOut_ = nullptr;
}

#include "gui/toolkit/MeterLaneControl.h"

#include "gui/toolkit/Widget.h"

bool MeterLaneControl::invisible() const
{
    return widget_->hidden();
}

int32_t MeterLaneControl::minimumWidth() const
{
    return widget_->hidden() ? 0 : widget_->measuredMinimum().width;
}

int32_t MeterLaneControl::fixedHeight() const
{
    return widget_->fixedSize().height;
}

void MeterLaneControl::setFixedSize(int32_t width, int32_t height)
{
    widget_->setFixedSize(Size {width, height});
}

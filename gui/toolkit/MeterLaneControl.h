#pragma once

#include "gui/host/MeterBarLayout.h"

class Widget;

// A control in a menu of a meter bar as the bar's width distribution sees it: its visibility,
// its minimum width, its fixed height, and the fixed width the distribution gives it.
class MeterLaneControl : public MeterBarItem {
public:
    explicit MeterLaneControl(Widget* widget) : widget_(widget) {}

    Widget* widget() const { return widget_; }
    bool invisible() const override;
    int32_t minimumWidth() const override;
    int32_t fixedHeight() const override;
    void setFixedSize(int32_t width, int32_t height) override;

private:
    Widget* widget_;
};

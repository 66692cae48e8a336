#pragma once

#include "gui/host/LayoutRegion.h"
#include "gui/toolkit/Widget.h"

// A widget with a layout region of its own that follows a host region's spacing: the viewport
// a scroll panel lays over its content. Its own region's margins are the overflow bands, which
// it draws as a shaded frame in its fill colour; the area inside the bands stays untouched, and
// it takes no pointer input. A widget without a style counts as opaque.
class RegionWidget : public Widget {
public:
    explicit RegionWidget(WidgetStyle* style);
    ~RegionWidget() override;

    LayoutRegion& ownRegion() { return own_; }
    LayoutRegion* hostRegion() const { return host_; }
    // Follows a host region (the widget joins its list once, however often it is attached).
    void attachHostRegion(LayoutRegion* region);

    void refresh(bool updateVisibility) override;
    bool spacingChanged() override;
    bool isOpaque() const override { return style_ == nullptr; }
    void fillBackground(ImageSurface& surface) override { (void)surface; }
    // Its area is never filled, with a style or without.
    bool paintsOverItsArea() const override { return false; }
    void drawBackground(ImageSurface& surface) override;
    void addDamageRect(const Rect& r) override;
    // The bands of a rectangle with margins: top, left, right, bottom.
    static void bands(const Rect& box, const Insets& margins, Rect out[4]);

private:
    LayoutRegion* host_ = nullptr;
    LayoutRegion own_;
};

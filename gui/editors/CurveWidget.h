#pragma once

#include "gui/displays/DisplayWidget.h"

class CurveEditor;
class PlotRenderer;

// The base of the equaliser curve editor: a display whose size is twice its region's, whose
// pointer read-out follows every change of the item and of the widget and goes when the widget is
// hidden, which is active while its item is enabled, and whose background is filled only around
// its plot. The plot and the read-out graph are members of the widget made from it. (The
// multiband curve display keeps the display base's whole background fill and derives from the
// display base itself.) GUI thread only.
class CurveWidget : public DisplayWidget {
public:
    void update() override;
    void childrenChanged() override;
    bool onSizeChanged() override;
    // Sizes the plot to the new content; the read-out spans the content's width, so it follows
    // at once rather than at the pointer's next move.
    void layoutChildren(bool force) override;
    void updateVisibility() override;
    bool isItemActive() const override;
    void fillBackground(ImageSurface& surface) override;
    bool paintsOverItsArea() const override;

protected:
    // plot and graph live as long as the widget (members of the widget made from this class).
    CurveWidget(const GuiContext& context, PlotRenderer* plot, CurveEditor* graph);

    // Shows or hides the pointer read-out for the pointer as it is now.
    virtual void refreshReadout() = 0;

private:
    PlotRenderer* plot_;
    CurveEditor* graph_;
};

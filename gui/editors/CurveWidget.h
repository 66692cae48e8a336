#pragma once

#include "gui/displays/DisplayWidget.h"

class CurveEditor;
class PlotRenderer;

// The base of the equaliser curve editor: a display whose size is twice its region's, whose
// pointer read-out follows every change of the item and of the widget and goes when the widget is
// hidden, and which is active while its item is enabled. Drawing is the display base's. The plot
// and the read-out graph are members of the widget made from it. (The multiband curve display
// derives from the display base itself.) GUI thread only.
class CurveWidget : public DisplayWidget {
public:
    void update() override;
    void childrenChanged() override;
    bool onSizeChanged() override;
    // The read-out follows the widget's size as well as its children: the owner of the read-out
    // shows it anew after its size changed. Mend of a fault: the read-out spans the content's
    // width, so after a resize under a resting pointer it showed the frequency of the old layout
    // until the pointer moved.
    void layoutChildren(bool force) override;
    // Mend of a fault: the read-out lives in the overlay, where neither the hiding of the page
    // nor its escape message reaches it; without this it stayed on screen over the next page.
    void updateVisibility() override;
    bool isItemActive() const override;

protected:
    // plot and graph live as long as the widget (members of the widget made from this class).
    CurveWidget(const GuiContext& context, PlotRenderer* plot, CurveEditor* graph);

    // Shows or hides the pointer read-out for the pointer as it is now.
    virtual void refreshReadout() = 0;

private:
    PlotRenderer* plot_;
    CurveEditor* graph_;
};

#pragma once

#include "gui/displays/DisplayWidget.h"
#include "gui/displays/PeqCurveRenderer.h"
#include "gui/editors/PeqCurveGraph.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/KindItemBinding.h"

#include <memory>

class PeqCurveItem;

// The parametric-equaliser curve editor (TYPE_PEQ): the item's set values and the equaliser's
// response over a log-frequency grid, which the user draws with the mouse. A press sets the point
// under the pointer, a drag sets every point passed over by linear interpolation between the last
// point and the new one; a point's value comes from the pointer's height on the item's scale
// (+range at the top edge, -range or 0 at the bottom edge, and beyond them outside the widget).
// The pointer read-out shows the frequency under the
// pointer and, for the equaliser, the set and effective values. The value context menu offers
// the factory default and the last loaded value. Its size is twice its region's; it is active
// while its item is enabled; drawing is the display base's. GUI thread only.
class PeqCurveEditor : public DisplayWidget {
public:
    PeqCurveEditor(const GuiContext& context, SettingsItem* item);
    ~PeqCurveEditor() override;

    // The point index and value under a pointer position (fractions of the widget's width and height).
    struct Point2 {
        int32_t index;
        float value;
    };
    static Point2 pointAt(const PeqCurveItem& item, float fx, float fy);
    // Sets the points from one index to the other (either order) on the straight line between
    // their values; the end point last.
    static void drawBetween(PeqCurveItem& item, Point2 from, Point2 to);

    bool onPress(HostWindow* window);
    bool onDrag(HostWindow* window);
    bool onRelease(HostWindow* window);
    bool onPointerMove(HostWindow* window);
    bool resetToFactory();
    bool resetToLastLoaded();

    bool applyCursor(HostWindow* window) override;
    void setEnabled(bool enabled) override;
    // The read-out refresh, then the display base's per-frame update.
    void update() override;
    // The display base's active-state refresh, then the read-out refresh.
    void childrenChanged() override;
    // Twice the region's size, fixed; else the base's.
    bool onSizeChanged() override;
    // The item's enabled flag.
    bool isItemActive() const override;
    // The read-out follows the widget's size as well as its children: it is shown anew after the
    // layout changed. Mend of a fault: the read-out spans the content's width, so after a resize
    // under a resting pointer it showed the frequency of the old layout until the pointer moved.
    void layoutChildren(bool force) override;
    // Mend of a fault: the read-out lives in the overlay, where neither the hiding of the page
    // nor its escape message reaches it; without this it stayed on screen over the next page.
    void updateVisibility() override;

    bool dragging() const { return pressPoint_ != kNoPoint; }
    PeqCurveGraph& graph() { return graph_; }
    PeqCurveRenderer& plot() { return renderer_; }

private:
    PeqCurveItem* curveItem() const;
    Point2 pointUnderPointer() const;
    // Shows or hides the pointer read-out for the pointer as it is now.
    void refreshReadout();
    void endDrag(HostWindow* window);

    PeqCurveGraph graph_;
    MemberDelegate<PeqCurveEditor> resetFactoryDelegate_;
    MemberDelegate<PeqCurveEditor> resetLoadedDelegate_;
    Point pressPoint_ = kNoPoint;
    MemberDelegate<PeqCurveEditor> pressDelegate_;
    MemberDelegate<PeqCurveEditor> dragDelegate_;
    MemberDelegate<PeqCurveEditor> releaseDelegate_;
    MemberDelegate<PeqCurveEditor> cursorDelegate_;
    int32_t lastIndex_ = -1;
    float lastValue_ = 0.0f;
    PeqCurveRenderer renderer_;
    KindItemBinding binding_;
    // Whether the widget took the cursor at the last pointer move; outside a drag the read-out
    // is shown only then.
    bool hasCursor_ = false;
};

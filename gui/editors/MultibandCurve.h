#pragma once

#include "gui/displays/DisplayWidget.h"
#include "gui/displays/MultibandCurveRenderer.h"
#include "gui/editors/MultibandCurveGraph.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/KindItemBinding.h"

#include <memory>

// The multiband curve display (TYPE_MBBANDS): one curve per band over a log-frequency grid and a
// 48 dB level grid, with the frequency under the pointer shown while the pointer is over it (not
// while the item is disabled). Its size is twice its region's; it is active while its item is
// enabled. Drawing, the inactive look and the sizing of the plot are the display base's. GUI
// thread only.
class MultibandCurve : public DisplayWidget {
public:
    MultibandCurve(const GuiContext& context, SettingsItem* item);
    ~MultibandCurve() override;

    bool onPointerMove(HostWindow* window);
    bool applyCursor(HostWindow* window) override;
    void update() override;
    void childrenChanged() override;
    bool onSizeChanged() override;
    bool isItemActive() const override;
    // Mend of a fault: the read-out lives in the overlay, where neither the hiding of the page
    // nor its escape message reaches it; without this it stayed on screen over the next page.
    void updateVisibility() override;
    // Mend of a fault: the read-out spans the content's width, so after a resize under a resting
    // pointer it showed the frequency of the old layout until the pointer moved.
    void layoutChildren(bool force) override;

    MultibandCurveGraph& graph() { return graph_; }
    MultibandCurveRenderer& plot() { return renderer_; }

private:
    // Shows or hides the pointer read-out for the pointer as it is now.
    void refreshReadout();

    MultibandCurveGraph graph_;
    MemberDelegate<MultibandCurve> cursorDelegate_;
    MultibandCurveRenderer renderer_;
    KindItemBinding binding_;
};

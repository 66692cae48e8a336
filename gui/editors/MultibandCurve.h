#pragma once

#include "gui/displays/MultibandCurveRenderer.h"
#include "gui/editors/CurveWidget.h"
#include "gui/editors/MultibandCurveGraph.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/KindItemBinding.h"

#include <memory>

// The multiband curve display (TYPE_MBBANDS): one curve per band over a log-frequency grid and a
// 48 dB level grid, with the frequency under the pointer shown while the pointer is over it (not
// while the item is disabled). GUI thread only.
class MultibandCurve : public CurveWidget {
public:
    MultibandCurve(const GuiContext& context, SettingsItem* item);
    ~MultibandCurve() override;

    bool onPointerMove(HostWindow* window);
    bool applyCursor(HostWindow* window) override;

    MultibandCurveGraph& graph() { return graph_; }
    MultibandCurveRenderer& plot() { return renderer_; }

private:
    void refreshReadout() override;

    MultibandCurveGraph graph_;
    MemberDelegate<MultibandCurve> cursorDelegate_;
    MultibandCurveRenderer renderer_;
    std::unique_ptr<KindItemBinding> binding_;
};

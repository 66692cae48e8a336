#pragma once

#include "gui/displays/DisplayWidget.h"
#include "gui/displays/ScopeLayer.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/KindItemBinding.h"
#include "gui/toolkit/PanelWidget.h"
#include "gui/toolkit/TextLabel.h"

class ScopeItem;

// The waveform scope (TYPE_WAVE): a panel with the scope's window text as a caption above the
// plot. The mouse wheel zooms the window (factor e^(0.1 x the wheel amount)); the pointer shows
// the cross cursor. The caption is hidden while the scope is inactive, switched off by its zoom
// or by the processing bypass. Fixed at twice the scope region's size unit wide and one high.
//
// The plot is a display widget over the scope's own waveform layer, both held inside the panel:
// the view is built first and keeps the layer's address, the layer next, so the layer goes before
// the view that draws it, and the binding, built last, goes first.
class WaveScope : public PanelWidget {
public:
    // The layer reads the scope's sample window from its construction on: the item is a scope
    // item (the display makers place no waveform scope for any other).
    WaveScope(const GuiContext& context, ScopeItem* item);
    ~WaveScope() override;

    DisplayWidget& scopeView() { return scopeView_; }
    ScopeLayer& scopeLayer() { return scopeLayer_; }
    TextLabel& caption() { return caption_; }

    void update() override;
    void childrenChanged() override;
    void regionUnitChanged() override;
    void setState(uint32_t mask1, uint32_t mask2, bool on) override;
    bool onWheel(HostWindow* window);
    bool onMove(HostWindow* window) { return applyCursor(window); }

private:
    TextLabel caption_;
    DisplayWidget scopeView_;
    ScopeLayer scopeLayer_;
    MemberDelegate<WaveScope> wheelHandler_;
    MemberDelegate<WaveScope> moveHandler_;
    KindItemBinding binding_;
};

#pragma once

#include "gui/displays/PlotView.h"
#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/KindItemBinding.h"
#include "gui/toolkit/PanelWidget.h"
#include "gui/toolkit/TextLabel.h"

#include <memory>

// The waveform scope (TYPE_WAVE): a panel with the scope's window text as a caption above the
// plot. The mouse wheel zooms the window (factor e^(0.1 x the wheel amount)); the pointer shows
// the cross cursor. The caption is hidden while the scope is inactive, switched off by its zoom
// or by the processing bypass. Fixed at twice the scope region's size unit wide and one high.
class WaveScope : public PanelWidget {
public:
    WaveScope(const GuiContext& context, SettingsItem* item);
    ~WaveScope() override;

    PlotView& scopeView() { return scopeView_; }
    TextLabel& caption() { return caption_; }

    void update() override;
    void childrenChanged() override;
    void regionWidthChanged() override;
    void setState(uint32_t mask1, uint32_t mask2, bool on) override;
    bool onWheel(HostWindow* window);
    bool onMove(HostWindow* window) { return applyCursor(window); }

private:
    TextLabel caption_;
    PlotView scopeView_;
    MemberDelegate<WaveScope> wheelHandler_;
    MemberDelegate<WaveScope> moveHandler_;
    std::unique_ptr<KindItemBinding> binding_;
};

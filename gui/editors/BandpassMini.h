#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/KindItemBinding.h"
#include "gui/toolkit/IconWidget.h"
#include "gui/toolkit/PanelWidget.h"
#include "gui/toolkit/TextLabel.h"


class SettingsItem;

// The band-pass read-out of a TYPE_BANDPASSMINI item: the lower and upper limits as "%d Hz"
// with a direction icon between them (left-right in a row, up-down in a column), and, while the
// broadcast mode would narrow the band without doing so, its limit as "(AM: %d Hz)" or
// "(FM: %d Hz)". The mode's limit replaces the upper limit while it is active. The inactive look
// follows the item's enabled state. GUI thread only.
class BandpassMini : public PanelWidget {
public:
    // orientation 0: the parts side by side; 1: stacked.
    BandpassMini(const GuiContext& context, SettingsItem* item, int orientation);
    ~BandpassMini() override;

    TextLabel& lowLabel() { return low_; }
    TextLabel& highLabel() { return high_; }
    TextLabel& hintLabel() { return hint_; }
    IconWidget& directionIcon() { return direction_; }

    void update() override;
    void childrenChanged() override;
    void setEnabled(bool enabled) override { (void)enabled; }

private:
    SettingsItem* boundItem() const;

    BoxContainer box_;
    // Each text is formatted into its own buffer, whose size is its cut: 9 characters for a
    // limit, 15 for the hint.
    char lowText_[10] {};
    TextLabel low_;
    IconWidget direction_;
    char highText_[10] {};
    TextLabel high_;
    char hintText_[16] {};
    TextLabel hint_;
    KindItemBinding binding_;
};

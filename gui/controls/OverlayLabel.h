#pragma once

#include "gui/toolkit/TextLabel.h"

// A text label without a fill of its own that is drawn over another widget (a slider's label
// and value over its bar): it covers its whole box and draws its text whenever what lies under
// it is redrawn.
class OverlayLabel : public TextLabel {
public:
    using TextLabel::TextLabel;

    void commitGeometry(bool notifyParent) override;
    bool paintsOwnArea() const override;
};

#pragma once

#include "gui/toolkit/TextLabel.h"

// A text label without a fill of its own that is drawn over another widget (a slider's label
// and value over its bar): it covers its box while it has a text, and, as every label, draws its
// text again whenever what lies under it is redrawn.
class OverlayLabel : public TextLabel {
public:
    using TextLabel::TextLabel;

    void commitGeometry(bool notifyParent) override;
};

#pragma once

#include "gui/toolkit/TextLabel.h"

// The "Last loaded value" label that the slider controls show over the last-loaded marker of
// the slider under the pointer; only its current control moves and shows it. It lives on the
// screen's hint overlay and starts hidden.
class LastLoadedLegend {
public:
    explicit LastLoadedLegend(const GuiContext& context);

    TextLabel& label() { return label_; }
    Widget* currentControl = nullptr;

private:
    TextLabel label_;
};

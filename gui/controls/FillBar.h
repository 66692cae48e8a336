#pragma once

#include "gui/displays/WidgetRenderer.h"

// The filled part of a slider's bar: a rectangle of the size the track gives it, painted in one
// colour from its top-left corner. GUI thread only.
class FillBar : public WidgetRenderer {
public:
    explicit FillBar(SettingsItem* item) : WidgetRenderer(item) {}

protected:
    void paint(Point position) override;
};

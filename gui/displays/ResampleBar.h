#pragma once

#include "gui/displays/DisplayWidget.h"

#include <memory>

class WidgetRenderer;
class SettingsItem;

// The bar of one resampler read-out half: the rate bar (index 0) or the buffer-filling bar
// (index 1); any other index has no bar, draws nothing and is never active. Active while the item is enabled and its resampler in use; the filling bar also only
// while the item is not switched off by the processing bypass.
class ResampleBar : public DisplayWidget {
public:
    // A bar keeps a thickness of its own where its region sets none (the status panel's rows).
    Size minimumSize() const override;
    ResampleBar(const GuiContext& context, SettingsItem* item, int16_t index);
    ~ResampleBar() override;

    int16_t index() const { return index_; }
    bool isItemActive() const override;

private:
    ResampleBar(const GuiContext& context, int16_t index, std::unique_ptr<WidgetRenderer> layer);
    static std::unique_ptr<WidgetRenderer> makeLayer(const GuiContext& context, SettingsItem* item, int16_t index);

    std::unique_ptr<WidgetRenderer> layer_;
    int16_t index_;
};

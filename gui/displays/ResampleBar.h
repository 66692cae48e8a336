#pragma once

#include "gui/displays/DisplayWidget.h"

#include <memory>

class RegionSet;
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
    // 0: a resampler bar has no bar mode of its own.
    uint8_t barMode() const { return barMode_; }
    bool isItemActive() const override;

private:
    // The bar's layer for the index (null for any index but 0 and 1); the bar keeps it and the
    // display base draws it.
    static std::unique_ptr<WidgetRenderer> makeLayer(const GuiContext& context, SettingsItem* item, int16_t index);
    // The layer is made before the display base, which is handed its address.
    ResampleBar(const GuiContext& context, std::unique_ptr<WidgetRenderer> layer, int16_t index);

    // The bar owns its layer here, not through the display base's pointer: the base's own account
    // keeps that pointer unowned and gives the ownership to the concrete display, which ends the
    // layer before the base (the bars' account, which has the base own it, agrees on that order).
    // First of the members, so that it goes last of them: nothing of the bar outlives its layer but
    // the display base, which no longer reads it then.
    std::unique_ptr<WidgetRenderer> layer_;

    // The bar's own thickness where its region sets none comes from the region set's measures.
    RegionSet* regions_;
    int16_t index_;
    uint8_t barMode_ = 0;
};

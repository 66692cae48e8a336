#pragma once

#include "gui/displays/DisplayWidget.h"
#include "gui/displays/ScaleLabelLayer.h"
#include "gui/toolkit/KindItemBinding.h"

#include <memory>

// The level scale of a TYPE_DISPLAYDBS item: the numbers of its meter scale beside the meter
// bars (the factory builds it for the item's own place; the two-value meter group builds it under
// its bar). It is also the shared implementation of its two sisters, DisplayOneScale and
// ResampleScale, which differ only in the kind of item they show, where the range comes from and
// when they count as active. Sized by its labels' extent; it follows the label font's size.
class DbScale : public DisplayWidget {
public:
    // axis: 0 horizontal, 1 vertical; styleValue: 2 from every caller but the resampler groups.
    DbScale(const GuiContext& context, SettingsItem* item, SettingsItem* secondItem, uint8_t axis, int16_t styleValue);
    ~DbScale() override;

    ScaleLabelLayer& labels() { return labels_; }
    ItemBinding& binding() { return *binding_; }

    void fontChanged() override;
    Size minimumSize() const override { return labels_.labelExtent(); }
    Size maximumSize() const override { return labels_.labelExtent(); }

protected:
    DbScale(const GuiContext& context, SettingsItem* item, SettingsItem* secondItem, uint8_t axis, int16_t styleValue,
            const LevelScale* range, KindItemBinding::KindTest test);

private:
    static const LevelScale* ownRange(SettingsItem* item);

    RegionSet* regions_;
    ScaleLabelLayer labels_;
    // The scale's own binding. It binds the widget as a whole (the binding registers with the
    // item and may be refreshed at once), so it is made in the constructor's body, once the
    // widget and its label layer stand, and let go first in the destructor, while they still
    // do: held by pointer for that order, owned by the scale alone.
    std::unique_ptr<KindItemBinding> binding_;
};

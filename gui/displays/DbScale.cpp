#include "gui/displays/DbScale.h"

#include "gui/host/NumberLabelCache.h"
#include "gui/host/RegionSet.h"
#include "gui/toolkit/Screen.h"
#include "params/ItemKinds.h"
#include "params/MeteringItem.h"

const LevelScale* DbScale::ownRange(SettingsItem* item)
{
    auto* metering = dynamic_cast<MeteringItem*>(item);
    return metering != nullptr ? &metering->scale() : nullptr;
}

DbScale::DbScale(const GuiContext& context, SettingsItem* item, SettingsItem* secondItem, uint8_t axis,
                 int16_t styleValue)
    : DbScale(context, item, secondItem, axis, styleValue, ownRange(item), &isDisplayDbsItem)
{
}

DbScale::DbScale(const GuiContext& context, SettingsItem* item, SettingsItem* secondItem, uint8_t axis,
                 int16_t styleValue, const LevelScale* range, KindItemBinding::KindTest test)
    : DisplayWidget(context, &labels_), regions_(context.regions),
      labels_(context.regions, item, axis, styleValue, range)
{
    binding_ = std::make_unique<KindItemBinding>(item, this, secondItem, test);
    if (regions_ != nullptr)
        regions_->numberLabels().addFontUser(this);
    labels_.measure();
    propagateLayoutChange(this);
    invalidateRect(paintedRect(), 3);
    setStyle(context.style(kScaleStyle));
    if (context.screen != nullptr)
        context.screen->attachHelp(*binding_, this);
    binding_->refresh();
}

DbScale::~DbScale()
{
    if (regions_ != nullptr)
        regions_->numberLabels().removeFontUser(this);
    binding_.reset();
}

void DbScale::fontChanged()
{
    labels_.measure();
    propagateLayoutChange(this);
    invalidateRect(paintedRect(), 3);
}

#include "gui/displays/SpectrumDisplay.h"

#include "gui/host/LayoutRegion.h"
#include "gui/toolkit/Screen.h"
#include "params/ItemKinds.h"

SpectrumDisplay::SpectrumDisplay(const GuiContext& context, SettingsItem* item)
    : renderer_(context.theme, item), spectrumView_(context, &renderer_)
{
    binding_ = std::make_unique<KindItemBinding>(item, this, nullptr, &isSpectrumItem);
    attachToRegion(context.region(RegionId::scope));
    addChild(&spectrumView_, true);
    regionWidthChanged();
    if (context.screen != nullptr)
        context.screen->attachHelp(*binding_, this);
    binding_->refresh();
}

SpectrumDisplay::~SpectrumDisplay()
{
    binding_.reset();
    removeChild(&spectrumView_);
}

void SpectrumDisplay::childrenChanged()
{
    spectrumView_.childrenChanged();
    setState(2, 0, !spectrumView_.renderer()->visible());
}

void SpectrumDisplay::regionWidthChanged()
{
    if (region() == nullptr)
        return;
    const int32_t unit = region()->layoutParam();
    setFixedSize(Size {2 * unit, unit});
}

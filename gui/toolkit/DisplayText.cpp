#include "gui/toolkit/DisplayText.h"

#include "gui/toolkit/KindItemBinding.h"
#include "gui/toolkit/Screen.h"
#include "params/ItemKinds.h"
#include "params/SettingsItem.h"

#include <cstring>

namespace {

constexpr int kDisplayTextStyle = 36;

} // namespace

DisplayText::DisplayText(const GuiContext& context, int32_t fontIndex, SettingsItem* item, bool textRegion,
                         int32_t mode)
    : TextLabel(context, fontIndex, std::vector<int32_t> {}, mode, false, 0, -1), helpHost_(context.screen)
{
    setStyle(context.style(kDisplayTextStyle));
    attachToRegion(context.region(textRegion ? RegionId::framedCellPadded : RegionId::displayText));
    setSizePolicy(4, 3);
    // Last, so that the binding's first refresh finds the look and the region in place.
    bindItem(item);
}

DisplayText::~DisplayText()
{
    binding_.reset();
}

void DisplayText::bindItem(SettingsItem* item)
{
    if (binding_ || item == nullptr)
        return;
    // The caption with its '|' and an ellipsis fit without the layout growing.
    setGlyphCapacity(item->labelPartLength(0) + static_cast<int32_t>(ellipsisCodePoints.size()) - 1);
    // The binding answers the item only while it is of a widget kind, as every item shown on a
    // screen is.
    binding_ = std::make_unique<KindItemBinding>(item, this, nullptr, &isAnyItem);
    if (helpHost_ != nullptr)
        helpHost_->attachHelp(*binding_, this);
    binding_->refresh();
}

SettingsItem* DisplayText::item() const
{
    return binding_ ? binding_->item() : nullptr;
}

void DisplayText::update()
{
    SettingsItem* shown = item();
    if (shown == nullptr)
        return;
    const char* caption = shown->labelPart(0, 0);
    setText(caption != nullptr ? std::string(caption) : std::string());
}

void DisplayText::childrenChanged()
{
    // The item's own enabled flag: a caption stays in its active look while the processing
    // bypass holds its item off.
    if (SettingsItem* shown = item())
        setState(2, 0, !shown->enabled());
}

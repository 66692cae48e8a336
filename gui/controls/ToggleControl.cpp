#include "gui/controls/ToggleControl.h"

#include "gui/toolkit/CaptionFont.h"
#include "gui/host/Utf8.h"
#include "gui/toolkit/Screen.h"
#include "gui/toolkit/WidgetOptions.h"
#include "params/PopupButtonItem.h"
#include "params/ShortLabel.h"

namespace {

constexpr int32_t kCrossCircle = 0xF057;
constexpr int32_t kCheckCircle = 0xF058;
constexpr int32_t kIconFace = 14;

} // namespace

ToggleControl::ToggleControl(const GuiContext& context, SettingsItem* item, const WidgetPlacement& placement)
    : ClickArea(context, 0), iconOnly_(placement.compact != 0),
      offDisabled_(*context.regions, kIconFace, kCrossCircle, true),
      onDisabled_(*context.regions, kIconFace, kCheckCircle, true),
      offEnabled_(*context.regions, kIconFace, kCrossCircle, true),
      onEnabled_(*context.regions, kIconFace, kCheckCircle, true), binding_(item, this, placement.pairedItem)
{
    attachToRegion(context.region(RegionId::framedControl));
    iconSwitch_.attachToRegion(context.region(RegionId::innerCell));
    iconSwitch_.addPage(&offDisabled_);
    iconSwitch_.addPage(&onDisabled_);
    iconSwitch_.addPage(&offEnabled_);
    iconSwitch_.addPage(&onEnabled_);
    addChild(&iconSwitch_);
    if (iconOnly_) {
        clearStyle();
        setSizePolicy(3, 4);
        offDisabled_.setStyle(context.style(50));
        onDisabled_.setStyle(context.style(50));
        offEnabled_.setStyle(context.style(53));
        onEnabled_.setStyle(context.style(52));
    } else {
        setStyle(context.style(48));
        const int32_t styleCode = placement.style;
        caption_ = std::make_unique<TextLabel>(context, captionFontForStyleCode(styleCode),
                                               utf8ToCodePoints(shortLabel(item)), LABEL_ELIDED, true,
                                               captionMinimumCharacters(styleCode), -1);
        caption_->setStyle(context.style(styleCode >= 2 && styleCode <= 4 ? 31 : 26));
        caption_->setSizePolicy(4, 3);
        if (styleCode == 0)
            caption_->attachToRegion(context.region(RegionId::controlInset));
        addChild(caption_.get());
        caption_->setStyle(context.style(49));
        offDisabled_.setStyle(context.style(53));
        onDisabled_.setStyle(context.style(52));
        offEnabled_.setStyle(context.style(51));
        onEnabled_.setStyle(context.style(51));
    }
    // The click area shows the hand over it as the other on/off controls do, though a click
    // changes nothing.
    if (context.screen != nullptr)
        context.screen->attachHelp(binding_, this);
    binding_.refresh();
}

ToggleControl::~ToggleControl()
{
    // The binding, the four icons and the icon switch go after this body, in that order, then the
    // click area.
    removeAllChildren();
    iconSwitch_.removeAllChildren();
}

bool ToggleControl::shownValue() const
{
    return binding_.shownValue();
}

void ToggleControl::update()
{
    const bool value = shownValue();
    const bool itemEnabled = binding_.boundItem()->effectiveEnabled();
    setState(8, 0, value);
    if (caption_) {
        caption_->setState(8, 0, value);
        iconSwitch_.setState(8, 0, value);
    }
    iconSwitch_.setCurrentIndex((value ? 1 : 0) + (itemEnabled ? 2 : 0));
    iconSwitch_.setState(2, 0, !itemEnabled);
}

void ToggleControl::childrenChanged()
{
    SettingsItem* item = binding_.boundItem();
    SettingsItem* second = binding_.secondItem() != nullptr ? binding_.secondItem() : item;
    ClickArea::setDimmed(!item->effectiveEnabled(), !second->effectiveEnabled());
    update();
}

bool ToggleControl::onClick(HostWindow* window)
{
    (void)window;
    // The click of an indicator: nothing happens, and the press counts as unanswered.
    return false;
}

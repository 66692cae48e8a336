#include "gui/toolkit/EnumControlBase.h"

#include "gui/toolkit/CaptionFont.h"

namespace {

// The icon controls' part look: dark ink, greyed while inactive, the accent while the control is
// marked current or pressed (the page navigator marks its current level so).
constexpr int kPartStyle = 44;

} // namespace

EnumControlBase::EnumControlBase(const GuiContext& context, int16_t styleCode, Widget* container, int32_t iconFace,
                                 int32_t iconCode)
    : DropDown(context, styleCode, container, 1, 0)
{
    attachToRegion(context.region(styleCode == 2 ? RegionId::controlSpacedExtra : RegionId::list));
    // -1 is the icon options' "no glyph given", so it gets no icon either.
    if (iconCode != 0 && iconCode != -1 && context.regions != nullptr) {
        icon_ = std::make_unique<IconWidget>(*context.regions, iconFace, iconCode, true);
        icon_->setStyle(context.style(kPartStyle));
        addChild(icon_.get());
    }
}

EnumControlBase::EnumControlBase(const GuiContext& context, int16_t styleCode, Widget* container,
                                 const std::string& caption, int32_t iconFace, int32_t iconCode)
    : EnumControlBase(context, styleCode, container, iconFace, iconCode)
{
    caption_ = std::make_unique<TextLabel>(context, captionFontForStyleCode(styleCode), caption, LABEL_ELIDED, true, 0, -1);
    caption_->setStyle(context.style(kPartStyle));
    caption_->setSizePolicy(3, 3);
    addChild(caption_.get());
}

EnumControlBase::~EnumControlBase()
{
    if (caption_)
        removeChild(caption_.get());
    if (icon_)
        removeChild(icon_.get());
}

void EnumControlBase::forwardState(uint32_t mask1, uint32_t mask2, bool on)
{
    if (icon_)
        icon_->setState(mask1, mask2, on);
    if (caption_)
        caption_->setState(mask1, mask2, on);
}

void EnumControlBase::setPartsStyle(WidgetStyle* style)
{
    if (icon_)
        icon_->setStyle(style);
    if (caption_)
        caption_->setStyle(style);
}

void EnumControlBase::setEnabled(bool enabled)
{
    forwardState(16, 0, !enabled);
    setState(16, 0, !enabled);
}

void EnumControlBase::setInactive(bool inactive, bool second)
{
    DropDown::setInactive(inactive, second);
    forwardState(2, 0, inactive);
}

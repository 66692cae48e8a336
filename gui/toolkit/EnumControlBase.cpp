#include "gui/toolkit/EnumControlBase.h"

#include "gui/toolkit/CaptionFont.h"

namespace {

// The looks of the face's parts: text on a page's panels, text on the dark bars.
constexpr int kPanelPartStyle = GuiContext::kPanelTextStyle;
constexpr int kBarPartStyle = GuiContext::kDarkTextStyle;

} // namespace

EnumControlBase::EnumControlBase(const GuiContext& context, int16_t styleCode, Widget* container, int32_t iconFace,
                                 int32_t iconCode)
    : DropDown(context, styleCode, container, 1)
{
    attachToRegion(context.region(styleCode == 2 ? RegionId::topBarItem : RegionId::dropDownButton));
    if (iconCode != 0 && iconCode != -1 && context.regions != nullptr) {
        icon_ = std::make_unique<IconWidget>(*context.regions, iconFace, iconCode);
        icon_->setStyle(context.style(styleCode >= 2 && styleCode <= 4 ? kBarPartStyle : kPanelPartStyle));
        addChild(icon_.get());
    }
}

EnumControlBase::EnumControlBase(const GuiContext& context, int16_t styleCode, Widget* container,
                                 const std::string& caption, int32_t iconFace, int32_t iconCode)
    : EnumControlBase(context, styleCode, container, iconFace, iconCode)
{
    if (caption.empty())
        return;
    caption_ = std::make_unique<TextLabel>(context, captionFontForStyleCode(styleCode), caption, LABEL_ELIDED, true, 0, -1);
    caption_->setStyle(context.style(styleCode >= 2 && styleCode <= 4 ? kBarPartStyle : kPanelPartStyle));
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

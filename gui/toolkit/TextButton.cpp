#include "gui/toolkit/TextButton.h"

namespace {

constexpr int32_t kSideButtonStyle = 64;
constexpr int32_t kSideInnerStyle = 65;

} // namespace

TextButton::TextButton(const GuiContext& context, int32_t iconFace, int32_t iconCode, PlainModelAction* action,
                       const std::string& caption, Delegate* click, bool showCaption, int16_t styleCode)
    : ItemButton(context, action, click, styleCode, showCaption), inner_(0)
{
    if (iconCode >= 0)
        setIcon(iconFace, iconCode, !showCaption);
    if (showCaption)
        buildCaption(caption);
    const bool framedCode = styleCode >= 2 && styleCode <= 4;
    attachToRegion(context.region(framedCode ? RegionId::insetCorner : RegionId::sideButton));
    setStyle(context.style(kSideButtonStyle));
    inner_.setStyle(context.style(kSideInnerStyle));
    if (icon_) {
        Widget::bringToFront(icon_.get(), &inner_);
        if (styleCode == 0)
            icon_->attachToRegion(context.region(RegionId::sideButtonIcon));
    }
    if (caption_) {
        Widget::bringToFront(caption_.get(), &inner_);
        inner_.setSizePolicy(3, 3);
    }
    addChild(&inner_);
}

TextButton::~TextButton()
{
    // The icon and caption leave the inner box before the button's parts go.
    inner_.removeAllChildren();
    removeChild(&inner_);
}

void TextButton::setDimmed(bool controlDimmed, bool captionDimmed)
{
    ItemButton::setDimmed(controlDimmed, captionDimmed);
    inner_.setState(2, 0, controlDimmed);
}

void TextButton::updateHoverState(HostWindow* window)
{
    ItemButton::updateHoverState(window);
    inner_.setState(1, 0, pointerOver_ && isEnabled());
}

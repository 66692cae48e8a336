#pragma once

#include "gui/toolkit/CaptionFont.h"
#include "gui/toolkit/DropDown.h"
#include "gui/toolkit/IconWidget.h"
#include "gui/toolkit/TextLabel.h"

#include <memory>
#include <string>

// A drop-down with a fixed face, an icon and/or a caption, instead of the current value:
// pressing it opens the list below. The base of the enum action buttons and of the page
// navigator's entries; the preset browser's choices (filter, sort) are plain icon forms of it,
// whose list the browser owns. The caption's font follows the style code (0 and 1 the body font, 2 the
// top-bar font, 3 the section-title font, 4 the page-title font); the box sits in the icon
// controls' region, style code 2 in its wide variant, and icon and caption take the icon
// controls' part look. Over the drop-down's option source: the option list view's router for the
// action buttons and the browser's choices, the page tree's router for the navigator's entries.
template <class Router>
class EnumControlBase : public DropDown<Router> {
public:
    // Icon form; no icon for code point 0 or -1.
    EnumControlBase(const GuiContext& context, int16_t styleCode, Widget* container, int32_t iconFace,
                    int32_t iconCode);
    // Caption form: the icon (when any) and then the caption label, which is there even for an
    // empty caption.
    EnumControlBase(const GuiContext& context, int16_t styleCode, Widget* container, const std::string& caption,
                    int32_t iconFace, int32_t iconCode);
    ~EnumControlBase() override;

    IconWidget* icon() const { return icon_.get(); }
    TextLabel* caption() const { return caption_.get(); }
    // Applies a state to the icon and the caption only; the box keeps its own.
    void forwardState(uint32_t mask1, uint32_t mask2, bool on);
    // Gives the icon and the caption (those there are) a look of the owner's choosing, in place
    // of the icon controls' part look (the preset browser's choices take the panel's text look).
    void setPartsStyle(WidgetStyle* style);

    void setEnabled(bool enabled) override;
    void setInactive(bool inactive, bool second) override;

protected:
    // The icon controls' part look: dark ink, greyed while inactive, the accent while the control
    // is marked current or pressed (the page navigator marks its current level so).
    static constexpr int kPartStyle = 44;

    std::unique_ptr<IconWidget> icon_;
    std::unique_ptr<TextLabel> caption_;
};

template <class Router>
EnumControlBase<Router>::EnumControlBase(const GuiContext& context, int16_t styleCode, Widget* container,
                                         int32_t iconFace, int32_t iconCode)
    : DropDown<Router>(context, styleCode, container, 1, 0)
{
    this->attachToRegion(context.region(styleCode == 2 ? RegionId::controlSpacedExtra : RegionId::list));
    // -1 is the icon options' "no glyph given", so it gets no icon either.
    if (iconCode != 0 && iconCode != -1 && context.regions != nullptr) {
        icon_ = std::make_unique<IconWidget>(*context.regions, iconFace, iconCode, true);
        icon_->setStyle(context.style(kPartStyle));
        this->addChild(icon_.get());
    }
}

template <class Router>
EnumControlBase<Router>::EnumControlBase(const GuiContext& context, int16_t styleCode, Widget* container,
                                         const std::string& caption, int32_t iconFace, int32_t iconCode)
    : EnumControlBase(context, styleCode, container, iconFace, iconCode)
{
    caption_ = std::make_unique<TextLabel>(context, captionFontForStyleCode(styleCode), caption, LABEL_ELIDED, true, 0, -1);
    caption_->setStyle(context.style(kPartStyle));
    caption_->setSizePolicy(3, 3);
    this->addChild(caption_.get());
}

template <class Router>
EnumControlBase<Router>::~EnumControlBase()
{
    if (caption_)
        this->removeChild(caption_.get());
    if (icon_)
        this->removeChild(icon_.get());
}

template <class Router>
void EnumControlBase<Router>::forwardState(uint32_t mask1, uint32_t mask2, bool on)
{
    if (icon_)
        icon_->setState(mask1, mask2, on);
    if (caption_)
        caption_->setState(mask1, mask2, on);
}

template <class Router>
void EnumControlBase<Router>::setPartsStyle(WidgetStyle* style)
{
    if (icon_)
        icon_->setStyle(style);
    if (caption_)
        caption_->setStyle(style);
}

template <class Router>
void EnumControlBase<Router>::setEnabled(bool enabled)
{
    forwardState(16, 0, !enabled);
    this->setState(16, 0, !enabled);
}

template <class Router>
void EnumControlBase<Router>::setInactive(bool inactive, bool second)
{
    DropDown<Router>::setInactive(inactive, second);
    forwardState(2, 0, inactive);
}

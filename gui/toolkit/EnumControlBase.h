#pragma once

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
// controls' part look.
class EnumControlBase : public DropDown {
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
    std::unique_ptr<IconWidget> icon_;
    std::unique_ptr<TextLabel> caption_;
};

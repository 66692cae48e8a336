#pragma once

#include "gui/toolkit/DropDown.h"
#include "gui/toolkit/IconWidget.h"
#include "gui/toolkit/TextLabel.h"

// The drop-down of one of the preset browser's choices (filter, sort): an icon, the text of the
// current choice and a down chevron; a press opens the choice list below it, right-aligned with it.
class BrowserCombo : public DropDown {
public:
    BrowserCombo(const GuiContext& context, int32_t iconFace, int32_t iconCode);
    ~BrowserCombo() override;

    TextLabel& valueLabel() { return valueLabel_; }
    IconWidget& icon() { return icon_; }

    void showValueText(const std::string& text) override;
    void reserveValueGlyphs(int32_t count) override;
    // Style bit 8 (the highlight look) on the box and its parts: a choice that narrows the list.
    void setHighlighted(bool on);

private:
    IconWidget icon_;
    TextLabel valueLabel_;
    IconWidget chevron_;
};

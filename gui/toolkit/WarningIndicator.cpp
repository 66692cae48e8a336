#include "gui/toolkit/WarningIndicator.h"

#include "gui/toolkit/Screen.h"
#include "gui/toolkit/WidgetMakers.h"
#include "gui/toolkit/WidgetOptions.h"
#include "params/WarningItem.h"

namespace {

// The check-box glyphs of a warning, face 11: the square with a tick (ticked) and the empty
// square (unticked). The record does not ask for the icon alone: the box has its caption.
WidgetOptions checkBoxGlyphs()
{
    WidgetOptions glyphs;
    glyphs.iconFace = 11;
    glyphs.hasIcon = 0;
    glyphs.iconCode = 0xF14A;
    glyphs.secondIconCode = 0xF0C8;
    return glyphs;
}

} // namespace

WarningIndicator::WarningIndicator(const GuiContext& context, WarningItem* warning, NoticePanel* panel)
    : NoticeBox(context, warning, panel, Variant::warning),
      closeButton_(context, warning != nullptr ? &warning->closeAction() : nullptr, nullptr, 0)
{
    const WidgetMakers& makers = context.screen != nullptr ? context.screen->makers() : WidgetMakers::process();
    const WidgetMaker* makeCheckBox = makers.warningOptOut();
    if (warning != nullptr && warning->withChoices() && makeCheckBox != nullptr) {
        WidgetPlacement placement;
        WidgetOptions glyphs = checkBoxGlyphs();
        checkBox_ = (*makeCheckBox)(context, warning, placement, glyphs);
    }
    if (checkBox_) {
        checkBox_->setStyle(context.style(kOptOutStyle));
        checkBox_->setSizePolicy(4, 3);
        bodyBox().addChild(checkBox_.get());
    }
    closeButton_.setStyle(context.style(kButtonStyle));
    bodyBox().addChild(&closeButton_);
}

WarningIndicator::~WarningIndicator()
{
    if (checkBox_)
        bodyBox().removeChild(checkBox_.get());
    checkBox_.reset();
    bodyBox().removeChild(&closeButton_);
}

#include "gui/toolkit/WarningIndicator.h"

#include "params/WarningItem.h"

WarningIndicator::WarningIndicator(const GuiContext& context, WarningItem* warning, NoticePanel* panel)
    : NoticeBox(context, warning, panel, Variant::warning)
{
    closeButton_ = ItemButton::initLabelled(context, warning != nullptr ? &warning->closeAction() : nullptr, nullptr, 0);
    if (warning != nullptr && warning->withChoices()) {
        optOutBox_ = std::make_unique<WarningOptOutBox>(context, warning);
        optOutBox_->setStyle(context.style(kOptOutStyle));
        optOutBox_->setSizePolicy(4, 3);
        bodyBox().addChild(optOutBox_.get());
    }
    closeButton_->setStyle(context.style(kButtonStyle));
    bodyBox().addChild(closeButton_.get());
}

WarningIndicator::~WarningIndicator()
{
    if (optOutBox_)
        bodyBox().removeChild(optOutBox_.get());
    optOutBox_.reset();
    bodyBox().removeChild(closeButton_.get());
}

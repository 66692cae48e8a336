#include "gui/displays/ValueTextBlock.h"

ValueTextBlock::ValueTextBlock(const GuiContext& context, const std::string& title)
    : titleLabel_(context, 1, std::string(), LABEL_ELIDED, true, 0, static_cast<int32_t>(kTitleRoom)),
      valueLabel_(context, 1, std::string(), LABEL_PLAIN, true, -1, static_cast<int32_t>(kValueRoom)), textRow_(0)
{
    titleLabel_.setStyle(context.style(kMeterTextStyle));
    valueLabel_.setStyle(context.style(kMeterTextStyle));
    textRow_.attachToRegion(context.region(RegionId::sliderRow));
    textRow_.setStyle(context.style(GuiContext::kPlainStyle));
    textRow_.setPacking(3);
    textRow_.addChild(&titleLabel_);
    textRow_.addChild(&valueLabel_);
    setTitle(title);
}

void ValueTextBlock::setTitle(const std::string& text)
{
    titleText_ = text.substr(0, kTitleRoom);
    titleLabel_.setText(titleText_);
}

void ValueTextBlock::setValue(const std::string& text)
{
    valueText_ = text.substr(0, kValueRoom);
    valueLabel_.setText(valueText_);
}

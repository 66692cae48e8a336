#include "gui/toolkit/WarningOptOutBox.h"

#include "params/WarningItem.h"

namespace {

// The check-box glyphs: an empty square and a square with a tick.
constexpr int32_t kCheckFace = 11;
constexpr int32_t kSquare = 0xF0C8;
constexpr int32_t kSquareCheck = 0xF14A;

} // namespace

WarningOptOutBox::WarningOptOutBox(const GuiContext& context, WarningItem* warning)
    : BoxContainer(0), warning_(warning), square_(*context.regions, kCheckFace, kSquare),
      squareCheck_(*context.regions, kCheckFace, kSquareCheck),
      caption_(context, 3, std::string(kCaption), LABEL_WRAPPED, false, 0, -1)
{
    setStyle(context.style(GuiContext::kPlainStyle));
    setPacking(1);
    setSizePolicy(4, 3);
    marks_.setStyle(context.style(GuiContext::kPlainStyle));
    marks_.setSizePolicy(0, 3);
    square_.setStyle(context.style(GuiContext::kPanelTextStyle));
    squareCheck_.setStyle(context.style(GuiContext::kPanelTextStyle));
    marks_.addPage(&square_);
    marks_.addPage(&squareCheck_);
    caption_.attachToRegion(context.region(3));
    caption_.setStyle(context.style(GuiContext::kPanelTextStyle));
    caption_.setSizePolicy(3, 0);
    addChild(&marks_);
    addChild(&caption_);
    setCursor(CURSOR_HAND);
    press_.bind(this, &WarningOptOutBox::onPress);
    subscribeMessage(EVENT_LEFT_PRESS, &press_);
    refresh();
}

WarningOptOutBox::~WarningOptOutBox()
{
    removeChild(&caption_);
    removeChild(&marks_);
    marks_.removeAllChildren();
}

void WarningOptOutBox::refresh()
{
    const bool on = warning_ != nullptr && warning_->closeAction().applyValue();
    marks_.setCurrentIndex(on ? 1 : 0);
}

bool WarningOptOutBox::onPress(HostWindow* window)
{
    if (warning_ == nullptr || !tryCapturePointer(window))
        return false;
    warning_->toggleRemember();
    refresh();
    return true;
}

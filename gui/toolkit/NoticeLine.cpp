#include "gui/toolkit/NoticeLine.h"

namespace {

// Looks of the mini warning line (screen numbering): the light bar and the dark text on it.
constexpr int kLineStyle = 80;
constexpr int kTextStyle = 81;
// The font face of the mini warning lines.
constexpr int32_t kTextFace = 3;

} // namespace

NoticeLine::Text::Text(const GuiContext& context)
    : TextLabel(context, kTextFace, std::vector<int32_t> {}, LABEL_WRAPPED, true, -1, -1)
{
    layout().setBreakLongRuns(true);
}

NoticeLine::NoticeLine(const GuiContext& context) : BoxContainer(0), label_(context)
{
    attachToRegion(context.region(3));
    setStyle(context.style(kLineStyle));
    setSizePolicy(4, 0);
    label_.attachToRegion(context.region(3));
    label_.setStyle(context.style(kTextStyle));
    label_.setSizePolicy(4, 3);
    addChild(&label_);
}

NoticeLine::~NoticeLine()
{
    removeAllChildren();
}

void NoticeLine::setText(const std::string& utf8)
{
    label_.setText(utf8);
}

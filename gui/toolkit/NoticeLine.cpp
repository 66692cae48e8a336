#include "gui/toolkit/NoticeLine.h"

namespace {

// Looks of the mini warning line (screen numbering): the light bar and the dark text on it.
constexpr int kLineStyle = 80;
constexpr int kTextStyle = 81;
// The font face of the mini warning lines.
constexpr int32_t kTextFace = 3;
// The close cross of the notices ("xmark").
constexpr int32_t kCloseFace = 17;
constexpr int32_t kCrossGlyph = 0xF00D;

} // namespace

NoticeLine::Text::Text(const GuiContext& context)
    : TextLabel(context, kTextFace, std::vector<int32_t> {}, LABEL_WRAPPED, true, -1, -1)
{
    layout().setBreakLongRuns(true);
}

NoticeLine::NoticeLine(const GuiContext& context)
    : BoxContainer(0), label_(context), closeIcon_(*context.regions, kCloseFace, kCrossGlyph)
{
    attachToRegion(context.region(3));
    setStyle(context.style(kLineStyle));
    setSizePolicy(4, 0);
    label_.attachToRegion(context.region(3));
    label_.setStyle(context.style(kTextStyle));
    label_.setSizePolicy(4, 3);
    addChild(&label_);
    closeIcon_.setStyle(context.style(kTextStyle));
    closeIcon_.setSizePolicy(2, 3);
    closeIcon_.setCursor(CURSOR_HAND);
    closePress_.bind(this, &NoticeLine::onCloseIconPressed);
    closeHover_.bind(this, &NoticeLine::onCloseHover);
    closeIcon_.subscribeMessage(EVENT_LEFT_PRESS, &closePress_);
    closeIcon_.subscribeMessage(EVENT_POINTER_MOVE, &closeHover_);
    // No notice yet: no cross either.
    closeIcon_.setHidden(true);
    addChild(&closeIcon_);
}

NoticeLine::~NoticeLine()
{
    removeAllChildren();
}

void NoticeLine::setText(const std::string& utf8)
{
    label_.setText(utf8);
    closeIcon_.setHidden(utf8.empty());
}

bool NoticeLine::onCloseIconPressed(HostWindow* window)
{
    if (label_.text().empty() || !closeIcon_.tryCapturePointer(window))
        return false;
    setText(std::string());
    return true;
}

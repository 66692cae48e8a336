#include "gui/toolkit/NoticeLine.h"

#include "settings/WindowTexts.h"

#include <algorithm>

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
    // Mend of a fault: wrapped text keeps a word wider than its line whole on a line of its own,
    // where it overflows; but a notice quotes what it cannot cut (a path, a place in a file, a
    // value as typed), and kept whole such a word ran past the line's end and the window's edge,
    // its end cut off unread. The notice line alone breaks such a word between its characters;
    // every other text keeps it whole.
    layout().setBreakLongRuns(true);
}

NoticeLine::NoticeLine(const GuiContext& context)
    : BoxContainer(0), label_(context), count_(context, kTextFace, std::string(), LABEL_PLAIN, true, -1, -1),
      closeIcon_(*context.regions, kCloseFace, kCrossGlyph)
{
    attachToRegion(context.region(3));
    setStyle(context.style(kLineStyle));
    setSizePolicy(4, 0);
    // The text takes the room the count and the cross leave: laid out from the end, the cross
    // was the first of them to stretch and took the blank of a short text, where a click meant
    // for nothing closed the notice.
    setPacking(1);
    label_.attachToRegion(context.region(3));
    label_.setStyle(context.style(kTextStyle));
    label_.setSizePolicy(4, 3);
    addChild(&label_);
    // How many more lines wait, between the text and the cross.
    count_.attachToRegion(context.region(3));
    count_.setStyle(context.style(kTextStyle));
    count_.setSizePolicy(2, 3);
    addChild(&count_);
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

void NoticeLine::add(const std::string& utf8, Kind kind)
{
    if (utf8.empty())
        return;
    // The user has seen the answer to an earlier press: the new one takes its place.
    if (kind == Kind::Answer)
        std::erase_if(lines_, [&](const Line& l) { return l.kind == Kind::Answer && l.text != utf8; });
    const auto same = std::find_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == utf8; });
    if (same != lines_.end()) {
        same->kind = std::max(same->kind, kind);
    } else {
        lines_.push_back(Line {utf8, kind});
        if (lines_.size() > kKept) {
            const std::size_t shown = shownIndex();
            std::size_t drop = lines_.size();
            for (std::size_t i = 0; i < lines_.size(); ++i)
                if (i != shown && (drop == lines_.size() || lines_[i].kind < lines_[drop].kind))
                    drop = i;
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(drop));
        }
    }
    showCurrent();
}

std::size_t NoticeLine::shownIndex() const
{
    std::size_t shown = lines_.size();
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (shown == lines_.size() || lines_[i].kind > lines_[shown].kind)
            shown = i;
    return shown;
}

void NoticeLine::showCurrent()
{
    const std::size_t shown = shownIndex();
    const std::string text = shown < lines_.size() ? lines_[shown].text : std::string();
    const std::string more = lines_.size() > 1 ? WindowTexts::format("({} more)", {std::to_string(lines_.size() - 1)}) : std::string();
    if (text == label_.text() && more == count_.text())
        return;
    label_.setText(text);
    count_.setText(more);
    closeIcon_.setHidden(text.empty());
    // The widget map lists what the line shows.
    descendantsMoved();
}

bool NoticeLine::onCloseIconPressed(HostWindow* window)
{
    const std::size_t shown = shownIndex();
    if (shown >= lines_.size() || !closeIcon_.tryCapturePointer(window))
        return false;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(shown));
    showCurrent();
    return true;
}

#include "gui/host/HostStatusView.h"

#include "gui/host/ClipScope.h"
#include "gui/host/HostWindow.h"
#include "gui/host/PixelOps.h"
#include "gui/host/Utf8.h"
#include "settings/WindowTexts.h"

#include <algorithm>

HostStatusView::HostStatusView(std::string title) : title_(std::move(title)) {}

HostStatusView::~HostStatusView() = default;

void HostStatusView::attach(HostWindow& window)
{
    window_ = &window;
    RegionSet& r = window.regions();
    language_ = WindowTexts::languageChanges();
    titleText_ = std::make_unique<TextLayout>(r.font(7), utf8ToCodePoints(title_));
    statusText_ = std::make_unique<TextLayout>(r.font(2), utf8ToCodePoints(statusShown()));
    inputText_ = std::make_unique<TextLayout>(r.font(8), utf8ToCodePoints(lastInputShown()));
    hoverText_ = std::make_unique<TextLayout>(r.font(3), utf8ToCodePoints(WindowTexts::text("Point here")));
    dirty_ = true;
}

void HostStatusView::setText(TextLayout& layout, const std::string& text)
{
    LayoutCursor cursor = layout.freshCursor();
    std::vector<int32_t> cps = utf8ToCodePoints(text);
    layout.addGlyphs(cps.data(), static_cast<int32_t>(cps.size()), cursor);
    if (layout.finishLayout(cursor))
        dirty_ = true;
}

std::string HostStatusView::statusShown() const
{
    return statusGiven_ ? status_ : WindowTexts::text("The processing runs. Messages of the program appear here.");
}

std::string HostStatusView::lastInputShown() const
{
    const std::string name = eventName(lastInput_);
    if (name.empty())
        return WindowTexts::text("Last input: none");
    std::string text = WindowTexts::format("Last input: {}", {name});
    if (lastInput_ == EVENT_CHARACTER)
        text += " '" + codePointsToUtf8({lastCharacter_}) + "'";
    return text;
}

void HostStatusView::followLanguage()
{
    const uint32_t language = WindowTexts::languageChanges();
    if (language == language_ || !statusText_)
        return;
    language_ = language;
    setText(*statusText_, statusShown());
    setText(*inputText_, lastInputShown());
    setText(*hoverText_, WindowTexts::text("Point here"));
}

void HostStatusView::setStatus(const std::string& status)
{
    status_ = status;
    statusGiven_ = true;
    if (statusText_)
        setText(*statusText_, status_);
}

Size HostStatusView::minimumClientSize() const
{
    if (window_ == nullptr)
        return Size {320, 200};
    const RegionSet::Measures& m = window_->regions().measures();
    return Size {2 * m.wide, m.topBarH + 4 * m.rowH + 4 * m.gap};
}

void HostStatusView::computeLayout()
{
    const RegionSet::Measures& m = window_->regions().measures();
    topBar_ = Rect {0, size_.width, 0, m.topBarH};
    panel_ = Rect {m.gap, size_.width - m.gap, m.topBarH + m.gap, size_.height - m.gap};
    const int32_t top = panel_.top + m.gap + 3 * m.rowH;
    hoverBlock_ = Rect {panel_.left + m.gap, panel_.left + m.gap + m.wide, top, top + m.rowH};
}

Size HostStatusView::layout(Size client)
{
    size_ = client;
    if (window_ != nullptr)
        computeLayout();
    dirty_ = true;
    return client;
}

void HostStatusView::draw(ImageSurface& s, bool full)
{
    if (window_ == nullptr)
        return;
    followLanguage();
    if ((!dirty_ && !full) || s.width() == 0 || s.height() == 0)
        return;
    dirty_ = false;
    ColourTheme& theme = window_->theme();
    const RegionSet::Measures& m = window_->regions().measures();
    const ClipScope clip(s, Rect {0, s.width(), 0, s.height()});

    s.fillClip(theme.style(9).fill().resolve(0, 0));
    s.fillRectangle(topBar_.left, topBar_.top, topBar_.width(), topBar_.height(), theme.style(76).fill().resolve(0, 0));
    const int32_t titleY = topBar_.top + (topBar_.height() - titleText_->height()) / 2;
    titleText_->drawAt(s, Point {m.gap, titleY}, theme.style(28).text().resolve(0, 0));

    s.fillRectangle(panel_.left, panel_.top, panel_.width(), panel_.height(), theme.style(10).fill().resolve(0, 0));
    s.fillFrame(panel_, Rect {1, 1, 1, 1}, theme.style(12).content().resolve(0, 0));
    const uint32_t ink = theme.style(23).text().resolve(0, 0);
    statusText_->drawAt(s, Point {panel_.left + m.gap, panel_.top + m.gap}, ink);
    inputText_->drawAt(s, Point {panel_.left + m.gap, panel_.top + m.gap + m.rowH}, ink);

    // The block takes its colours from the button style: its fill lights up on hover (state bit 1).
    const WidgetStyle& button = theme.style(21);
    const uint32_t base = theme.style(10).fill().resolve(0, 0);
    const uint32_t fill = blendArgb(base, button.fill().resolve(hovered_ ? 1u : 0u, 0));
    const uint32_t shown = hovered_ ? blendArgb(fill, theme.colour(11) & 0x99FFFFFFu) : fill;
    s.fillRectangle(hoverBlock_.left, hoverBlock_.top, hoverBlock_.width(), hoverBlock_.height(), shown);
    s.fillFrame(hoverBlock_, Rect {1, 1, 1, 1}, theme.style(23).text().resolve(2, 0));
    hoverText_->drawAt(s, Point {hoverBlock_.left + m.u5, hoverBlock_.top + (m.rowH - hoverText_->height()) / 2}, ink);

    s.damageAll();
}

std::string HostStatusView::eventName(WindowEventKind kind)
{
    const auto shown = [](WindowText t) { return WindowTexts::text(t); };
    switch (kind) {
    case EVENT_SCROLL: return shown("Scroll");
    case EVENT_LEFT_PRESS: return shown("Left press");
    case EVENT_LEFT_RELEASE: return shown("Left release");
    case EVENT_LEFT_DRAG: return shown("Left drag");
    case EVENT_LONG_PRESS: return shown("Long press");
    case EVENT_RIGHT_PRESS: return shown("Right press");
    case EVENT_RIGHT_RELEASE: return shown("Right release");
    case EVENT_MIDDLE_PRESS: return shown("Middle press");
    case EVENT_MIDDLE_RELEASE: return shown("Middle release");
    case EVENT_ESCAPE: return shown("Escape");
    case EVENT_SPACE: return shown("Space");
    case EVENT_ENTER: return shown("Enter");
    case EVENT_CHARACTER: return shown("Character");
    case EVENT_ARROW_LEFT: return shown("Left arrow");
    case EVENT_ARROW_RIGHT: return shown("Right arrow");
    case EVENT_ARROW_UP: return shown("Up arrow");
    case EVENT_ARROW_DOWN: return shown("Down arrow");
    case EVENT_TOGGLE_FULLSCREEN: return shown("Toggle fullscreen");
    default: return std::string();
    }
}

bool HostStatusView::deliver(WindowEventKind kind)
{
    if (window_ == nullptr)
        return false;
    const Point p = getPointerPosition(window_->inputState());
    const bool inside = p.x >= hoverBlock_.left && p.x < hoverBlock_.right && p.y >= hoverBlock_.top
                        && p.y < hoverBlock_.bottom;
    if (inside != hovered_) {
        hovered_ = inside;
        dirty_ = true;
    }
    if (kind == EVENT_POINTER_MOVE || eventName(kind).empty())
        return kind == EVENT_POINTER_MOVE && inside;
    lastInput_ = kind;
    lastCharacter_ = window_->inputState().typedCharacter;
    setText(*inputText_, lastInputShown());
    // The fullscreen toggle is the window's own.
    return kind != EVENT_TOGGLE_FULLSCREEN;
}

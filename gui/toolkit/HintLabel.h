#pragma once

#include "gui/toolkit/TextLabel.h"

#include <chrono>
#include <optional>
#include <string>

// The hover hint: a wrapped label on the screen's hint overlay that a widget shows at the
// pointer while it is hovered (the navigators' history buttons, and labels that cut their text,
// which show it whole here), or above itself for a while (a refused value says why there). It
// records the widget it serves; a pointer move while that widget is hidden hides the hint, and
// so does the frame after the time it was shown for. It starts hidden.
class HintLabel : public TextLabel {
public:
    using Clock = std::chrono::steady_clock;
    // How long a refusal's hint stays when nothing else takes it away first.
    static constexpr std::chrono::milliseconds kRefusalTime {5000};

    explicit HintLabel(const GuiContext& context);

    Widget* owner() const { return owner_; }
    // A new owner's hint stays until its owner takes it away.
    void setOwner(Widget* owner)
    {
        owner_ = owner;
        hideAt_.reset();
    }
    // Shows the UTF-8 text in the face above the owner's box, for the time given (0: until the
    // owner takes it back).
    void showAbove(Widget& owner, FontFace* face, const std::string& utf8, std::chrono::milliseconds shownFor);
    // Whether the hint goes by itself after a time (a refusal's), rather than when its owner says.
    bool timed() const { return hideAt_.has_value(); }
    // The frame's look at the time: hides a hint whose time is up; true when it did.
    bool expire(Clock::time_point now);
    // Puts the hint's top-left corner at a point of its overlay. The point is kept and taken
    // again each time the hint is sized: the overlay has its size only once something on it
    // shows, so the first hint of a run would otherwise be pushed into the overlay's corner.
    void placeAt(Point p);
    void resize(Size proposed, bool defer) override;
    // Pointer moves: hides the hint once its owner is hidden; never handles the event.
    bool dismiss();
    void forgetDescendant(Widget* w) override;

private:
    Widget* owner_ = nullptr;
    // When the hint goes by itself (none: when its owner says so).
    std::optional<Clock::time_point> hideAt_;
    Point anchor_ {};
    MemberDelegate<HintLabel> dismissDelegate_;
};

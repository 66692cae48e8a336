#pragma once

#include "gui/toolkit/TextLabel.h"

#include <chrono>
#include <optional>
#include <string>

// The hover hint: a wrapped label on the screen's hint overlay that a widget shows at the
// pointer while it is hovered (the navigators' history buttons, and labels that cut their text,
// which show it whole here), above itself (a value field's whole text), or beside itself for a
// while (a refusal says why there, wherever the pointer goes meanwhile). It records the widget it
// serves; a pointer move while that widget is hidden hides the hint, and so does the frame after
// the time it was shown for. It starts hidden.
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
        beside_ = false;
    }
    // Shows the UTF-8 text in the face above the owner's box, for the time given (0: until the
    // owner takes it back).
    void showAbove(Widget& owner, FontFace* face, const std::string& utf8, std::chrono::milliseconds shownFor);
    // Shows the UTF-8 text in the face beside the owner's box, never over it, for the time given:
    // right of it where the hint fits there, else left of it, else below or above it. The hint
    // follows the box when the page beneath moves (followOwner).
    void showBeside(Widget& owner, FontFace* face, const std::string& utf8, std::chrono::milliseconds shownFor);
    // Whether the hint goes by itself after a time (a refusal's), rather than when its owner says.
    bool timed() const { return hideAt_.has_value(); }
    // Whether it shows a refusal now: a timed hint not hidden yet. Hover hints leave it alone.
    bool holdsRefusal() const { return timed() && !forcedHidden(); }
    // A hint beside its owner takes its place beside the owner's box again when the box moved
    // (a notice that came moved the page down); true when it moved.
    bool followOwner();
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
    // The place beside the owner's box for a hint of the size, in the overlay's coordinates.
    Point besidePlace(Size size) const;
    // The size the hint takes for its text: as measured once laid out, else its text's size.
    Size expectedSize() const;

    Widget* owner_ = nullptr;
    // Whether the hint stands beside its owner (a refusal's) and keeps that place.
    bool beside_ = false;
    // When the hint goes by itself (none: when its owner says so).
    std::optional<Clock::time_point> hideAt_;
    Point anchor_ {};
    MemberDelegate<HintLabel> dismissDelegate_;
};

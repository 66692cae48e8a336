#pragma once

#include "gui/toolkit/TextLabel.h"

// The hover hint: a wrapped label on the screen's hint overlay that a widget shows at the
// pointer while it is hovered (the navigators' history buttons, and labels that cut their text,
// which show it whole here). It records the widget it serves; a pointer move while that widget
// is hidden hides the hint. It starts hidden.
class HintLabel : public TextLabel {
public:
    explicit HintLabel(const GuiContext& context);

    Widget* owner() const { return owner_; }
    void setOwner(Widget* owner) { owner_ = owner; }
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
    Point anchor_ {};
    MemberDelegate<HintLabel> dismissDelegate_;
};

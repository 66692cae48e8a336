#pragma once

#include "gui/toolkit/Widget.h"

// A plain container: every shown child gets the panel's whole content size and places its own
// content by its size policies. A freely placed child (a hint, a value menu, a drop-down list)
// keeps its own position and gets the room left beyond it, at most its preferred size; what of
// it would stand past the panel's right or bottom edge is moved back in by its scroll offset.
// The panel's content bounds (the minimum and preferred sizes it reports) are those of its main
// child when it has one, else the largest over its shown children that are not freely placed.
// With a main child that is hidden the panel is invisible too. With oneAtATime set it shows at
// most its current child (the base of switch panels).
class PanelWidget : public Widget {
public:
    explicit PanelWidget(bool oneAtATime = false) : oneAtATime_(oneAtATime) {}

    using Widget::addChild;
    // Adds a child; with makeMain it becomes the main child.
    void addChild(Widget* child, bool makeMain);
    // The child whose size limits the panel takes (null: none); a change re-evaluates the
    // panel's visibility and re-lays out its ancestors.
    void setMainChild(Widget* child);
    Widget* mainChild() const { return main_; }
    bool oneAtATime() const { return oneAtATime_; }

    // A main child that leaves is no longer the main child.
    void childLeft(Widget* child) override;
    bool isInvisible() override;
    void arrangeChildren() override;
    void layoutChildren(bool force) override;
    Size minimumSize() const override { return boundsMinimum_; }
    Size maximumSize() const override { return boundsPreferred_; }

protected:
    // After main_ changed: re-evaluates the panel's visibility and re-lays out its ancestors.
    void mainChildChanged();

    Widget* main_ = nullptr;
    Size boundsMinimum_ {};
    Size boundsPreferred_ {};
    bool oneAtATime_;
};

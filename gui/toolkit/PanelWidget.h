#pragma once

#include "gui/toolkit/Widget.h"

// A plain container: every shown child gets the panel's whole content size and places its own
// content by its size policies. A freely placed child (a hint, a value menu, a drop-down list)
// keeps its own position and gets the panel's whole room, at most its preferred size; what of it
// would stand past the panel's right or bottom edge is moved back in by its scroll offset, never
// before the panel's start. The panel's content bounds (the minimum and preferred sizes it
// reports) are those of its main child when it has one, else the largest over its shown children
// that are not freely placed. With a main child that is hidden the panel is invisible too.
// The panel has no constructor of its own: its fields start empty and the kinds built on it
// (switch panels, the layers of popups and controls) set them.
//
// It is the system's one composite widget: a plain composite (a tree row's indent area) is a
// panel itself, and the composite that shows one child at a time is its SwitchPanel kind, which
// keeps that mode, as no other composite uses it.
class PanelWidget : public Widget {
public:
    using Widget::addChild;
    // Adds a child; with makeMain it becomes the main child.
    void addChild(Widget* child, bool makeMain);
    // The child whose size limits the panel takes (null: none); a change re-evaluates the
    // panel's visibility and re-lays out its ancestors.
    void setMainChild(Widget* child);
    Widget* mainChild() const { return main_; }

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
};

#pragma once

#include "gui/toolkit/Widget.h"

// Lines up its children along one axis, as a row (axis 0, left to right) or a column (axis 1,
// top to bottom), the base of nearly every composite widget. It draws nothing of its own; it
// answers the layout questions (minimum and preferred content, the gaps) and sizes and places
// its children when its parent sizes it, by one of four packing modes:
//   0 proportional: with room to spare stretchable children grow by their preferred sizes,
//     with too little every child gives up room by (preferred - minimum);
//   1 forward and 3 backward (the default): children take their preferred sizes in visiting
//     order and the first stretchable child visited takes what is left;
//   2 equal: stretchable children share the room the fixed ones leave in equal parts; the
//     fixed ones keep their preferred lengths.
// A child is fixed along the axis when its size policy there is 0. A box with no shown child
// other than floating ones is invisible and takes no room.
class BoxContainer : public Widget {
public:
    explicit BoxContainer(int axis);

    int axis() const { return axis_; }
    int32_t packing() const { return packing_; }
    // The gap between two shown children: the region's spacing along the axis, 0 without one.
    virtual int32_t spacing() const;
    // Changing to or from mode 2 re-measures the box (its hints depend on it).
    virtual void setPacking(int32_t mode);
    // Sizes a child with the cross-axis rule applied to size (which is also the base).
    void resizeChild(Widget* child, Size size);

    Size decorationSize() const override;
    bool spacingChanged() override;
    void arrangeChildren() override;
    Size minimumSize() const override { return reportedMinimum_; }
    Size maximumSize() const override { return reportedPreferred_; }
    void layoutChildren(bool force) override;
    void placeChildren() override;
    void commitGeometry(bool notifyParent) override;
    bool isInvisible() override;
    void redrawAbove(ImageSurface& surface, Widget* child, const Rect& r) override;

protected:
    // The proposed length across for a child with the given base value.
    int32_t crossLength(const Widget* child, int32_t base) const;
    void resizeAlong(Widget* child, int32_t length, Size base);
    void layoutSequential(bool forward);
    void layoutEqual();
    void layoutProportional();

    uint8_t axis_;
    Size reportedMinimum_ {};
    Size reportedPreferred_ {};
    int32_t packing_ = 3;
    Size layoutMinimum_ {};
    Size layoutPreferred_ {};
    int32_t stretchCount_ = 0;
    int32_t fixedPreferredSum_ = 0;
};

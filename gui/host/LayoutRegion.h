#pragma once

#include "gui/host/MemberList.h"
#include "gui/host/Rect.h"

#include <cstdint>
#include <vector>

// What a layout region tells the widgets that joined it when one of its groups changes; the
// widget base implements it (base versions may do nothing). A member keeps its place in two
// regions at once (a widget's own region and the region a viewport follows) without a search.
class RegionMember : public MemberList<RegionMember, 2>::Places {
public:
    virtual ~RegionMember() = default;
    // The minimum size changed; true when the member took the change in (its geometry changed).
    virtual bool onSizeChanged() = 0;
    // Padding or margins changed; frameChanged: the margins switched between all zero and not.
    virtual void refresh(bool frameChanged) = 0;
    // The spacing changed; true when the member laid itself out again (a widget with nothing
    // spaced gives false).
    virtual bool requestLayout() = 0;
    // The layout parameter changed.
    virtual void layoutParamChanged() = 0;
    // The size hint changed: re-measure up the parent chain.
    virtual void propagateLayoutChange() = 0;
};

// Four insets {left, right, top, bottom}. Axis 0 is (left, right), axis 1 (top, bottom).
struct Insets {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    static Insets uniform(int32_t v) { return Insets {v, v, v, v}; }
    int32_t& side(int axis, int which) { return axis == 0 ? (which == 0 ? left : right) : (which == 0 ? top : bottom); }
    bool allZero() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
    friend bool operator==(const Insets&, const Insets&) = default;
};

// A shared set of layout properties that a group of widgets follows: minimum size, padding,
// margins (the frame a member draws), size hint (-1000 = none), spacing between children and one
// integer layout parameter. Each group has a set flag, so a region also works as a partial style
// (mergeFrom copies only the groups set in the source). A setter sets the flag, and only when the
// value changes stores it and tells every member. No lock: the GUI thread uses it.
class LayoutRegion {
public:
    static constexpr int32_t kUnset = -1000;

    LayoutRegion() = default;
    LayoutRegion(const LayoutRegion&) = delete;
    LayoutRegion& operator=(const LayoutRegion&) = delete;

    void setSize(Size size);
    void setSizeComponent(int axis, int32_t value);
    void setPadding(const Insets& padding);
    void setPaddingPair(int axis, int32_t first, int32_t second);
    void setPaddingComponent(int axis, int side, int32_t value);
    void setMargins(const Insets& margins);
    void setMarginComponent(int axis, int side, int32_t value);
    void setSizeHint(Size hint);
    void setSizeHintComponent(int axis, int32_t value);
    void setSpacing(Size spacing);
    void setUniformSpacing(int32_t value);
    void setLayoutParam(int32_t value);
    // The gap: the layout parameter as a text entry reads it, its caret width and the margin it
    // keeps beside the caret, in pixels (the region set sets it when it updates the regions).
    // A change tells every member as setLayoutParam does; a widget hears it as
    // regionWidthChanged, which the entry answers as it answers onRegionChanged (it scrolls to
    // its caret again with the new width).
    void setGap(int32_t gap) { setLayoutParam(gap); }
    int32_t gap() const { return layoutParam_; }
    // Copies every group set in source, in the order layout parameter, size, padding, margins,
    // size hint, spacing, each by the setter rule. Returns this region so merges chain.
    LayoutRegion& mergeFrom(const LayoutRegion& source);

    // Members join through the widget (attachToRegion appends); removeWidget takes the first
    // place of the widget and keeps the order of the others. Both take constant time: a big
    // screen's pages all join the same few regions.
    void addWidget(RegionMember* widget) { members_.add(widget); }
    void removeWidget(RegionMember* widget) { members_.remove(widget); }
    // The members in the order they joined.
    std::vector<RegionMember*> members() const { return members_.members(); }

    bool sizeSet() const { return sizeSet_; }
    Size size() const { return size_; }
    bool paddingSet() const { return paddingSet_; }
    const Insets& padding() const { return padding_; }
    bool marginsSet() const { return marginsSet_; }
    const Insets& margins() const { return margins_; }
    bool sizeHintSet() const { return sizeHintSet_; }
    Size sizeHint() const { return sizeHint_; }
    bool spacingSet() const { return spacingSet_; }
    Size spacing() const { return spacing_; }
    bool layoutParamSet() const { return layoutParamSet_; }
    int32_t layoutParam() const { return layoutParam_; }
    // Padding plus margin of one side.
    Insets insets() const;

private:
    // Tells every member; the list is copied first, since a member may leave while it is told.
    template <class Fn>
    void tell(Fn fn)
    {
        const std::vector<RegionMember*> told = members_.members();
        for (RegionMember* m : told)
            fn(*m);
    }
    void storeMargins(const Insets& margins);
    void storePadding(const Insets& padding);
    void storeSize(Size size);
    void storeHint(Size hint);
    void storeSpacing(Size spacing);

    bool sizeSet_ = false;
    Size size_ {0, 0};
    bool paddingSet_ = false;
    Insets padding_ {};
    bool marginsSet_ = false;
    Insets margins_ {};
    bool sizeHintSet_ = false;
    Size sizeHint_ {kUnset, kUnset};
    bool spacingSet_ = false;
    Size spacing_ {0, 0};
    bool layoutParamSet_ = false;
    int32_t layoutParam_ = 0;
    MemberList<RegionMember, 2> members_;
};

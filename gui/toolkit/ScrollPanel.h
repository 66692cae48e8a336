#pragma once

#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/GuiContext.h"
#include "gui/toolkit/RegionWidget.h"
#include "gui/toolkit/ScrollBar.h"
#include "gui/toolkit/Widget.h"

// A viewport over one content widget that may be larger than the room the panel gets. The
// content gets the panel's inner area as its visible size and, inside it, the inner size (at
// least its minimum); what does not fit is moved by a content offset per axis (0 or negative)
// that follows the scroll position, a fraction 0..1 held by the axis' scroll bar. The bars lie
// over the content and show only on an axis that overflows, with a corner square where both meet; their
// thickness is the integer parameter of the panel's layout region. A viewport over the content
// draws shaded bands along the edges beyond which content is hidden, each at most as wide as the
// spacing of the region the creator gives it (applyLayout). The wheel over the panel moves the
// vertical bar, or the horizontal one when only that shows (one scroller takes an axis per
// gesture, innermost first). A descendant that asks to be revealed is scrolled into view, and
// stays in view through later layouts until the user scrolls. The panel's minimum size is the
// content's, limited by the minimum-size caps of its region (a negative cap is none): the caps
// are what lets it get less room than its content needs, and scroll. Invisible while its
// content is.
class ScrollPanel : public Widget {
public:
    // content: the scrolled widget (not owned); optionFlag: kept for the creator (popups and
    // lists pass false, the preset browser true), read by nothing of the panel.
    explicit ScrollPanel(const GuiContext& context, Widget* content, bool optionFlag = false);
    ~ScrollPanel() override;

    Widget* content() const { return content_; }
    bool optionFlag() const { return optionFlag_; }
    RegionWidget& viewport() { return viewport_; }
    bool viewportShown() const { return viewportShown_; }
    ScrollBar& bar(int axis) { return *bars_[axis & 1]; }
    Widget& corner() { return corner_; }
    bool barShown(int axis) const { return barShown_[axis & 1]; }
    // The content offset last given to the content, per axis (0 or negative).
    Point offset() const { return Point {offset_[0], offset_[1]}; }
    const Insets& baseMargins() const { return baseMargins_; }
    Widget* scrollTarget() const { return target_; }
    int32_t targetMode() const { return targetMode_; }

    // The region whose spacing bounds the overflow bands; shows the viewport the first time.
    void applyLayout(LayoutRegion* region);
    // Keeps a descendant in view: mode 0 aligns its start with the visible start, mode 1 scrolls
    // as little as needed.
    void setScrollTarget(Widget* widget, int32_t mode);
    void clearScrollTarget() { target_ = nullptr; }
    // Scrolls back to the content's start on both axes.
    void scrollToStart();
    // Gives the content its offsets from the bars' positions and sets the overflow bands.
    void applyScrollOffsets();
    // The wheel: the bars take the amounts of their axes while the panel is hovered.
    bool handleWheel(HostWindow* window);
    // The bars' part of the wheel, for a handler that has tested the hover itself (a page that
    // hands the wheel between its meter bar and its content).
    bool takeWheel();
    // A content drag (an input source that drags the content itself; the window sends none):
    // the content follows the pointer while the panel holds the pointer capture.
    bool beginContentDrag(HostWindow* window);
    bool dragContent(HostWindow* window);
    bool endContentDrag(HostWindow* window);
    bool canReleaseCapture() override { return dragPress_ == Point {kUnset, kUnset}; }

    // A content that leaves is no longer scrolled.
    void childLeft(Widget* child) override;
    bool isInvisible() override;
    void arrangeChildren() override;
    Size minimumSize() const override { return minimum_; }
    Size maximumSize() const override { return maximum_; }
    // keepOffsets (the framework's re-layout after a size change): the content keeps its pixel
    // offsets and the fractions follow; clear: the fractions stay and the offsets follow.
    void layoutChildren(bool keepOffsets) override;
    // The bars along the right and bottom edges of the inner area, the corner where they meet.
    void placeChildren() override;
    bool spacingChanged() override { return false; }
    void regionWidthChanged() override { propagateLayoutChange(this); }
    void revealDescendant(Widget* w) override;
    void forgetDescendant(Widget* w) override;

private:
    // Overflow d = visible - full of the content on an axis (0 while it is hidden).
    int32_t overflow(int axis) const;
    int32_t barThickness() const;
    void keepTargetInView();

    Widget* content_;
    bool optionFlag_;
    bool viewportShown_ = false;
    Insets baseMargins_ {};
    RegionWidget viewport_;
    ScrollBar horizontal_;
    ScrollBar vertical_;
    // The two bars by axis (0 horizontal, 1 vertical).
    ScrollBar* bars_[2];
    Widget corner_;
    bool barShown_[2] = {false, false};
    Widget* target_ = nullptr;
    int32_t targetMode_ = 0;
    Size minimum_ {};
    Size maximum_ {};
    int32_t offset_[2] = {0, 0};
    Point dragPress_ {kUnset, kUnset};
    int32_t dragStart_[2] = {kUnset, kUnset};
    MemberDelegate<ScrollPanel> wheelDelegate_;
    MemberDelegate<ScrollPanel> dragStartDelegate_;
    MemberDelegate<ScrollPanel> dragMoveDelegate_;
    MemberDelegate<ScrollPanel> dragEndDelegate_;
};

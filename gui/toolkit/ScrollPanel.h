#pragma once

#include "gui/toolkit/Delegate.h"
#include "gui/toolkit/Widget.h"

// A viewport over one content widget that may be larger than the room the panel gets: the
// content is laid out at its preferred size (never below the view) and moved by the scroll
// offset, the panel clipping it. The wheel over the panel scrolls it (one axis is taken by one
// scroller per gesture, innermost first); a descendant asking to be revealed is scrolled into
// view. Its minimum size is small along the scrolled axes, so a page longer than the window
// still fits. Invisible while its content is.
class ScrollPanel : public Widget {
public:
    // content: the scrolled widget (not owned); horizontal: scroll sideways too.
    explicit ScrollPanel(Widget* content, bool horizontal = true);
    ~ScrollPanel() override;

    Widget* content() const { return content_; }
    Point offset() const { return offset_; }
    // Scrolls to an offset (clamped to the content); true when it moved.
    bool scrollTo(Point offset);
    // The wheel handler: takes the pending wheel amount of each axis it can scroll.
    bool onWheel(HostWindow* window);
    // Pixels per wheel notch.
    static constexpr int32_t kNotchPixels = 48;

    bool isInvisible() override;
    void arrangeChildren() override;
    Size minimumSize() const override { return minimum_; }
    Size maximumSize() const override { return preferred_; }
    void layoutChildren(bool force) override;
    void revealDescendant(Widget* w) override;
    void forgetDescendant(Widget* w) override;

private:
    Point limits() const;

    Widget* content_;
    bool horizontal_;
    Point offset_ {0, 0};
    Size minimum_ {};
    Size preferred_ {};
    Widget* revealTarget_ = nullptr;
    MemberDelegate<ScrollPanel> wheelDelegate_;
};

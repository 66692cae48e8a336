#pragma once

#include "gui/host/LayoutRegion.h"
#include "gui/toolkit/MeterBarLayout.h"
#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/ListGroup.h"
#include "gui/toolkit/ScrollPanel.h"

#include <memory>

// The bar of meters above a page's content (and the rows of the meter page): its menus side by
// side in an inner box that scrolls sideways when the menus need more than the bar's width, and
// lives in a layout region of the bar's own. The controls of all its menus share the bar's width
// through one unit (the lane layout, a base of the bar, built and destroyed with it). While the
// screen folds meter bars, the bar reserves a height R of at most L, four thirds of the width
// hint of its region: its own region then gives the inner box the least height L - R, so R = 0
// shows the bar whole at L and a larger R folds it away, down to what its meters need. Without
// a reserved height (-1) the bar keeps its natural height. The unit the meters share comes from
// the lane layout alone; each new size still hands the layout the bar's least lane unit (the
// width of the bar's region, or a seventh of its inner height when that is more), which the
// layout keeps without using it. Meters that need more than the bar's width scroll sideways. It
// hides while every menu is hidden or disabled. GUI thread only.
class MeterBar : public ScrollPanel, public MeterBarLayout, public ListGroup {
public:
    explicit MeterBar(PopupDialog* popup);
    ~MeterBar() override;

    ListWidget* addMenu(SettingsItem* item, bool advanced, const std::string& url) override;
    std::vector<Widget*> members() const override { return inner_->children(); }
    BoxContainer& inner() { return *inner_; }
    MeterBarLayout& laneLayout() { return *this; }
    int32_t reservedHeight() const { return reservedHeight_; }
    // h = -1: no reserved height; below -1: R stays and the inner box gets no least height;
    // 0 or more: R = min(h, L) and the inner box gets the least height L - R.
    void setReservedHeight(int32_t h);
    // L in pixels (0 without a region or width hint).
    int32_t heightLimit() const;
    // The height folded away now: L less the inner box's measured minimum (0 without R).
    int32_t freeHeight() const;
    // The room the inner box has above what its meters need.
    int32_t slackHeight() const;

    bool isHideRequested() override;
    bool spacingChanged() override;
    // The region's width hint changed: L follows it, and so does what R leaves the inner box.
    void propagateLayoutChange() override;
    // Lays the lanes out for the bar's width before the panel measures its content.
    void arrangeChildren() override;
    // The region's size changed: the least unit follows its width.
    bool onSizeChanged() override;
    // A new size, or any size while the bar is marked for a new layout, that the preferred size
    // takes in sets the least unit and sends a layout change up the tree; the next arrange lays
    // the lanes out for the new width.
    void resize(Size proposed, bool defer) override;

private:
    int32_t regionWidth() const;
    int32_t laneWidth(int32_t barWidth) const;

    // The region outlives the inner box that is attached to it.
    LayoutRegion ownRegion_;
    std::unique_ptr<BoxContainer> inner_;
    // A second content pointer, kept null: no bar of this program scrolls a second content.
    [[maybe_unused]] Widget* secondContent_ = nullptr;
    int32_t reservedHeight_ = -1;
    // The width of the bar's region when the bar last looked.
    int32_t lastRegionWidth_ = 0;
    // The bar width the lanes were last laid out for (unset before the first resize); the lanes
    // get it less the insets of the bar's region as they are at each arrange.
    int32_t barWidth_ = kUnset;
};

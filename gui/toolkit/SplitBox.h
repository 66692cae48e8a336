#pragma once

#include "gui/toolkit/BoxContainer.h"
#include "gui/toolkit/DragController.h"
#include "gui/toolkit/GuiContext.h"

// A box of at most two children with a draggable divider (the gap between them): the sized
// child's length is set by dragging, between its minimum and preferred length; the other child
// takes the rest. Packing 1 makes the first child the sized one, any other packing the second.
// While pinned (the start) the sized child follows its largest allowed length.
class SplitBox : public BoxContainer, public DragController {
public:
    SplitBox(const GuiContext& context, int axis);
    ~SplitBox() override;

    void addChild(Widget* child) override;
    int32_t sizedIndex() const { return sizedIndex_; }
    int32_t extent() const { return extent_; }
    bool pinned() const { return pinned_; }

    bool spacingChanged() override;
    void regionWidthChanged() override;
    void commitGeometry(bool notifyParent) override;
    void layoutChildren(bool force) override;
    bool countShownChildren() override;

    bool acceptsEvent(HostWindow* window) override;
    bool updateHover(HostWindow* window) override;
    void updateHandle() override;
    int32_t updateExtent() override;
    void applyDrag() override;
    void setDragging(bool dragging) override;
    int32_t currentLength() override;
    int32_t minimumLength() override;
    int32_t maximumLength() override;
    int32_t otherLength() override;
    int32_t gapLength() override { return spacing(); }

private:
    Widget* sizedChild() const;
    Widget* otherChild() const;
    int32_t alongOf(Size s) const { return BoxContainer::axis_ == 0 ? s.width : s.height; }

    bool pinned_ = true;
    int32_t extent_ = 0;
    int16_t sizedIndex_ = -1;
};

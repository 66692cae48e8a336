// The drag controller: its record (owner and axis, the four pointer handlers, then the drag
// state: accumulated movement, pending fraction, press point, handle rectangle, position, in that
// order, with the axis held in one byte) and how a drag move is measured.

#include "gui/host/WindowEvents.h"
#include "gui/toolkit/DragController.h"
#include "gui/toolkit/Widget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>
#include <vector>

namespace {

// The least a controller needs, with its fields' places in the object.
class PlainDrag : public DragController {
public:
    explicit PlainDrag(Widget* owner) : DragController(owner, 1) {}
    bool acceptsEvent(HostWindow*) override { return false; }
    bool updateHover(HostWindow*) override { return false; }
    void updateHandle() override {}
    int32_t updateExtent() override { return 0; }
    void applyDrag() override {}
    void setDragging(bool) override {}
    int32_t currentLength() override { return 0; }
    int32_t gapLength() override { return 0; }

    std::uintptr_t offsetOf(const void* field) const
    {
        return reinterpret_cast<std::uintptr_t>(field) - reinterpret_cast<std::uintptr_t>(this);
    }
    std::vector<std::uintptr_t> fieldOffsets() const
    {
        return {offsetOf(&owner_),          offsetOf(&axis_),           offsetOf(&dragMoveHandler_),
                offsetOf(&pressHandler_),   offsetOf(&releaseHandler_), offsetOf(&hoverHandler_),
                offsetOf(&accumulatedDrag), offsetOf(&pendingFraction), offsetOf(&pressPoint),
                offsetOf(&handleRect),      offsetOf(&position)};
    }
    bool axisIsOneByte() const { return std::is_same_v<std::remove_cv_t<decltype(axis_)>, uint8_t>; }
};

} // namespace

TEST(DragController, KeepsItsFieldsInTheRecordsOrderWithAOneByteAxis)
{
    Widget owner;
    PlainDrag drag(&owner);
    const std::vector<std::uintptr_t> offsets = drag.fieldOffsets();
    for (size_t i = 1; i < offsets.size(); ++i)
        EXPECT_LT(offsets[i - 1], offsets[i]) << "field " << i << " stands before field " << i - 1;
    EXPECT_TRUE(drag.axisIsOneByte());
    EXPECT_EQ(drag.axis(), 1);
    // The drag state starts unset.
    EXPECT_EQ(drag.accumulatedDrag, 0);
    EXPECT_EQ(drag.pendingFraction, 0.0f);
    EXPECT_EQ(drag.pressPoint.x, -1000);
    EXPECT_EQ(drag.pressPoint.y, -1000);
    EXPECT_EQ(drag.position, 0.0f);
}

namespace {

// A vertical controller that takes every event and keeps the movement it is handed.
class TakingDrag : public PlainDrag {
public:
    using PlainDrag::PlainDrag;
    bool acceptsEvent(HostWindow*) override { return true; }
};

// The process-wide pointer state as a test left it is put back for the next.
class DragMoveTest : public ::testing::Test {
protected:
    void TearDown() override { InputState::process() = saved_; }
    InputState saved_ = InputState::process();
};

} // namespace

// A drag move adds the pointer's distance from where the drag was last seen, and is seen from the
// pointer as the widgets see it next: while the cursor is hidden the pointer is put back at the
// anchor after every move, so each move counts from the anchor. Measured from where the previous
// move took the pointer, a fine drag would take back each move's distance at the next.
TEST_F(DragMoveTest, EachMoveCountsFromWhereTheWidgetsSeeThePointer)
{
    struct Case {
        const char* name;
        Point anchor;  // kNoPoint: the cursor shows
        std::vector<Point> moves;
        int32_t accumulated;
        Point seenFrom;
    };
    const Case cases[] = {
        {"12 pixels down with the cursor shown", kNoPoint, {{10, 62}}, 12, {10, 62}},
        {"two moves with the cursor shown", kNoPoint, {{10, 53}, {10, 58}}, 8, {10, 58}},
        {"two moves with the cursor put back at the press point", {10, 50}, {{10, 53}, {10, 55}}, 8, {10, 50}},
        {"up and down again from the anchor", {10, 50}, {{10, 46}, {10, 53}, {30, 51}}, 0, {10, 50}},
    };
    for (const Case& c : cases) {
        Widget owner;
        TakingDrag drag(&owner);
        drag.handleRect = Rect {0, 20, 40, 60};
        InputState& in = InputState::process();
        in.dragAnchor = kNoPoint;
        in.pointerPosition = Point {10, 50};
        ASSERT_TRUE(drag.onPress(nullptr)) << c.name;
        EXPECT_EQ(drag.pressPoint, (Point {10, 50})) << c.name;
        in.dragAnchor = c.anchor;
        for (Point p : c.moves) {
            in.pointerPosition = p;
            EXPECT_TRUE(drag.onDragMove(nullptr)) << c.name;
        }
        EXPECT_EQ(drag.accumulatedDrag, c.accumulated) << c.name;
        EXPECT_EQ(drag.pressPoint, c.seenFrom) << c.name;
    }
}

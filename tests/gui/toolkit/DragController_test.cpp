// The drag controller's record: its owner and axis, the four pointer handlers, then the drag
// state (accumulated movement, pending fraction, press point, handle rectangle, position), in
// that order, with the axis held in one byte.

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

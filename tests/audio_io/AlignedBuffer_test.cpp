#include "audio_io/AlignedBuffer.h"
#include "platform/AlignedAlloc.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace {

// An entry is its storage pointer and capacity, then the two flag bytes of its management.
static_assert(sizeof(AlignedBuffer<float>) == sizeof(void*) + sizeof(std::size_t) + alignof(std::size_t));
static_assert(sizeof(AlignedBuffer<uint8_t>) == sizeof(AlignedBuffer<float>));

// The flags say what the last prepare did with the storage: replaced it by a larger one, or
// failed to grow it (the old storage and capacity stay); a reuse and a release clear both.
TEST(AlignedBuffer, FlagsTellAGrowthAFailedGrowthAndAReuse)
{
    AlignedBuffer<float> buffer;
    EXPECT_FALSE(buffer.replaced());
    EXPECT_FALSE(buffer.growFailed());

    struct Step {
        const char* what;
        std::size_t count;
        bool failAllocation;
        bool result;
        std::size_t capacity;
        bool replaced;
        bool growFailed;
    };
    const Step steps[] = {
        {"first room", 16, false, true, 16, true, false},
        {"smaller reuse", 8, false, true, 16, false, false},
        {"growth that cannot be had", 32, true, false, 16, false, true},
        {"same size again", 16, false, true, 16, false, false},
        {"growth", 64, false, true, 64, true, false},
    };
    for (const Step& step : steps) {
        fail_aligned_allocation_after(step.failAllocation ? 0 : -1);
        EXPECT_EQ(buffer.prepare(step.count), step.result) << step.what;
        fail_aligned_allocation_after(-1);
        EXPECT_EQ(buffer.capacity(), step.capacity) << step.what;
        EXPECT_EQ(buffer.replaced(), step.replaced) << step.what;
        EXPECT_EQ(buffer.growFailed(), step.growFailed) << step.what;
        EXPECT_FALSE(buffer.empty()) << step.what;
    }

    buffer.release();
    EXPECT_TRUE(buffer.empty());
    EXPECT_FALSE(buffer.replaced());
    EXPECT_FALSE(buffer.growFailed());
}

} // namespace

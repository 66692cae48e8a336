#include "dsp/chain/BlockDescriptor.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <type_traits>

// The block record's ten fields lie in their order: the fourth the overlap ratio, a float at byte
// 12 right after the three ints, the window set eighth, between the over-half flag and the pool;
// the overlap-add block and the substitute flag, this system's additions, come after the hop. A
// fresh record carries the configuration's defaults and points at nothing.
TEST(BlockDescriptor, TheRecordsFieldsLieInTheirOrderAndTheAdditionsFollowTheHop)
{
    const std::size_t offsets[] = {
        offsetof(BlockDescriptor, frames),       offsetof(BlockDescriptor, overlap),
        offsetof(BlockDescriptor, overlapCopy),  offsetof(BlockDescriptor, overlapRatio),
        offsetof(BlockDescriptor, order),        offsetof(BlockDescriptor, sampleRate),
        offsetof(BlockDescriptor, overlapsHalf), offsetof(BlockDescriptor, windowSet),
        offsetof(BlockDescriptor, samplePool),   offsetof(BlockDescriptor, hop),
        offsetof(BlockDescriptor, overlapAdd),   offsetof(BlockDescriptor, substituteInput),
    };
    for (std::size_t k = 1; k < std::size(offsets); ++k)
        EXPECT_LT(offsets[k - 1], offsets[k]) << "field " << k;
    // The pool follows the window set directly, as the record's two pointers lie.
    EXPECT_EQ(offsetof(BlockDescriptor, samplePool), offsetof(BlockDescriptor, windowSet) + sizeof(void*));
    // Three 32-bit ints, then the ratio as a 32-bit float at byte 12, then the order.
    EXPECT_TRUE((std::is_same_v<decltype(BlockDescriptor::overlapCopy), int32_t>));
    EXPECT_TRUE((std::is_same_v<decltype(BlockDescriptor::overlapRatio), float>));
    EXPECT_EQ(offsetof(BlockDescriptor, overlapRatio), 12u);
    EXPECT_TRUE((std::is_same_v<decltype(BlockDescriptor::order), int32_t>));
    EXPECT_TRUE((std::is_same_v<decltype(BlockDescriptor::sampleRate), float>));

    const BlockDescriptor d;
    EXPECT_EQ(d.frames, 4096);
    EXPECT_EQ(d.overlap, 2048);
    EXPECT_EQ(d.overlapCopy, d.overlap);
    EXPECT_EQ(d.overlapRatio, 1.0f) << "2 x 2048 / 4096";
    EXPECT_EQ(d.order, 12);
    EXPECT_EQ(d.sampleRate, 44100.0f);
    EXPECT_FALSE(d.overlapsHalf);
    EXPECT_EQ(d.windowSet, nullptr);
    EXPECT_EQ(d.samplePool, nullptr);
    EXPECT_EQ(d.hop, d.frames - d.overlap);
    EXPECT_EQ(d.overlapAdd, nullptr);
    EXPECT_FALSE(d.substituteInput);
}

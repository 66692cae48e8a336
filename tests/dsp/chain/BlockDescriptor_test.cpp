#include "dsp/chain/BlockDescriptor.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>

// The frame record's fields lie in their order, the input rate (a float) fourth, between the
// overlap's second copy and the order, and a fresh record carries the configuration's defaults.
TEST(BlockDescriptor, TheFieldsLieInTheirOrderWithTheInputRateFourth)
{
    const std::size_t offsets[] = {
        offsetof(BlockDescriptor, frames),     offsetof(BlockDescriptor, overlap),
        offsetof(BlockDescriptor, overlapCopy), offsetof(BlockDescriptor, inputRate),
        offsetof(BlockDescriptor, order),      offsetof(BlockDescriptor, sampleRate),
        offsetof(BlockDescriptor, overlapsHalf), offsetof(BlockDescriptor, windowSet),
        offsetof(BlockDescriptor, samplePool), offsetof(BlockDescriptor, hop),
        offsetof(BlockDescriptor, substituteInput),
    };
    for (std::size_t k = 1; k < std::size(offsets); ++k)
        EXPECT_LT(offsets[k - 1], offsets[k]) << "field " << k;
    const BlockDescriptor d;
    EXPECT_EQ(d.inputRate, 176400.0f);
    EXPECT_EQ(d.sampleRate, 44100.0f);
    EXPECT_EQ(d.overlapCopy, d.overlap);
}

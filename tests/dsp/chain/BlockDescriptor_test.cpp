#include "dsp/chain/BlockDescriptor.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>

// The frame record's ten fields lie in their order, the input rate (a float) fourth and the
// block's overlap-add block eighth, between the over-half flag and the pool; the window set and
// the substitute flag, this system's additions, come after the hop. A fresh record carries the
// configuration's defaults and points at nothing.
TEST(BlockDescriptor, TheRecordsFieldsLieInTheirOrderAndTheAdditionsFollowTheHop)
{
    const std::size_t offsets[] = {
        offsetof(BlockDescriptor, frames),       offsetof(BlockDescriptor, overlap),
        offsetof(BlockDescriptor, overlapCopy),  offsetof(BlockDescriptor, inputRate),
        offsetof(BlockDescriptor, order),        offsetof(BlockDescriptor, sampleRate),
        offsetof(BlockDescriptor, overlapsHalf), offsetof(BlockDescriptor, overlapAdd),
        offsetof(BlockDescriptor, samplePool),   offsetof(BlockDescriptor, hop),
        offsetof(BlockDescriptor, windowSet),    offsetof(BlockDescriptor, substituteInput),
    };
    for (std::size_t k = 1; k < std::size(offsets); ++k)
        EXPECT_LT(offsets[k - 1], offsets[k]) << "field " << k;
    // The pool follows the overlap-add block directly, as the record's two pointers lie.
    EXPECT_EQ(offsetof(BlockDescriptor, samplePool), offsetof(BlockDescriptor, overlapAdd) + sizeof(void*));

    const BlockDescriptor d;
    EXPECT_EQ(d.frames, 4096);
    EXPECT_EQ(d.overlap, 2048);
    EXPECT_EQ(d.overlapCopy, d.overlap);
    EXPECT_EQ(d.inputRate, 176400.0f);
    EXPECT_EQ(d.order, 12);
    EXPECT_EQ(d.sampleRate, 44100.0f);
    EXPECT_FALSE(d.overlapsHalf);
    EXPECT_EQ(d.overlapAdd, nullptr);
    EXPECT_EQ(d.samplePool, nullptr);
    EXPECT_EQ(d.hop, d.frames - d.overlap);
    EXPECT_EQ(d.windowSet, nullptr);
    EXPECT_FALSE(d.substituteInput);
}

#include "dsp/chain/StereoFrameLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ChainBlockSupport.h"
#include "dsp/chain/BlockDescriptor.h"

namespace {

constexpr int kStride = kBlockChannelStride;

std::vector<float> planarBlock()
{
    std::vector<float> planar(2 * kStride, -7.0f);
    for (int i = 0; i < kStride; ++i) {
        planar[static_cast<size_t>(i)] = static_cast<float>(i) * 0.25f;
        planar[static_cast<size_t>(kStride + i)] = -static_cast<float>(i) - 1.0f;
    }
    return planar;
}

}  // namespace

// Every kernel family converts every frame, 13 of them included: the vector kernels' whole
// groups are finished by the plain routine, so that the interleaved set of a block of no whole
// number of groups holds no stale frames for the input copy to take. The join followed by the split gives the planes back bit
// for bit.
TEST(StereoFrameLayout, StereoJoinAndSplitConvertEveryFrameWithEveryKernelFamily)
{
    for (KernelFamily family : availableKernelFamilies()) {
        for (int frames : {13, 4096, 1}) {
            SCOPED_TRACE(std::string(familyName(family)) + " " + std::to_string(frames) + " frames");
            KernelFamilyScope scope(family);
            const std::vector<float> planar = planarBlock();
            std::vector<float> interleaved(2 * static_cast<size_t>(frames) + 2, 99.0f);
            join_stereo_frames(planar.data(), interleaved.data(), 2, 2, frames);
            for (int i = 0; i < frames; ++i) {
                ASSERT_EQ(interleaved[2 * static_cast<size_t>(i)], planar[static_cast<size_t>(i)]);
                ASSERT_EQ(interleaved[2 * static_cast<size_t>(i) + 1], planar[static_cast<size_t>(kStride + i)]);
            }
            EXPECT_EQ(interleaved[2 * static_cast<size_t>(frames)], 99.0f);

            std::vector<float> back(2 * kStride, 5.0f);
            split_stereo_frames(interleaved.data(), back.data(), 2, 2, frames);
            EXPECT_TRUE(sameBits(back.data(), planar.data(), frames));
            EXPECT_TRUE(sameBits(back.data() + kStride, planar.data() + kStride, frames));
            EXPECT_EQ(back[static_cast<size_t>(frames)], 5.0f) << "nothing beyond the frames";
        }
    }
}

TEST(StereoFrameLayout, MonoDuplicatesOnJoinAndAveragesOnSplit)
{
    std::vector<float> planar(2 * kStride, 0.0f);
    const float samples[5] = {1.0f, -2.0f, 3.5f, 0.0f, 7.0f};
    std::copy(samples, samples + 5, planar.begin());
    planar[kStride] = 1234.0f;  // the second plane is not read
    std::vector<float> interleaved(12, -1.0f);
    join_stereo_frames(planar.data(), interleaved.data(), 2, 1, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(interleaved[2 * static_cast<size_t>(i)], samples[i]);
        EXPECT_EQ(interleaved[2 * static_cast<size_t>(i) + 1], samples[i]);
    }
    EXPECT_EQ(interleaved[10], -1.0f);

    const float frames[8] = {1.0f, 3.0f, 2.0f, 2.0f, 3e38f, 3e38f, -4.0f, 5.0f};
    std::vector<float> out(2 * kStride, 9.0f);
    split_stereo_frames(frames, out.data(), 2, 1, 4);
    EXPECT_EQ(out[0], 2.0f);
    EXPECT_EQ(out[1], 2.0f);
    EXPECT_TRUE(std::isinf(out[2])) << "the sum is formed first, in single precision";
    EXPECT_EQ(out[3], 0.5f);
    EXPECT_EQ(out[kStride], 9.0f) << "the second plane is not written";

    // A mono join followed by a split gives the samples back.
    std::vector<float> mono(2 * kStride, 0.0f);
    split_stereo_frames(interleaved.data(), mono.data(), 2, 1, 5);
    EXPECT_TRUE(sameBits(mono.data(), samples, 5));
}

TEST(StereoFrameLayout, ChannelCountsOtherThanOneAreStereoAndNoFramesTouchNothing)
{
    const std::vector<float> planar = planarBlock();
    for (int channels : {0, 3}) {
        std::vector<float> interleaved(8, 0.0f);
        join_stereo_frames(planar.data(), interleaved.data(), 2, channels, 4);
        EXPECT_EQ(interleaved[1], planar[kStride]) << channels << " channels";
    }
    for (int frames : {0, -3}) {
        std::vector<float> interleaved(8, 42.0f);
        std::vector<float> out(2 * kStride, 42.0f);
        join_stereo_frames(planar.data(), interleaved.data(), 2, 2, frames);
        split_stereo_frames(interleaved.data(), out.data(), 2, 1, frames);
        split_stereo_frames(interleaved.data(), out.data(), 2, 2, frames);
        EXPECT_EQ(std::count(interleaved.begin(), interleaved.end(), 42.0f), 8);
        EXPECT_EQ(std::count(out.begin(), out.end(), 42.0f), 2 * kStride);
    }
}

// The frame width in third place is the callers' (the chain passes 2) and is not read: any value
// gives the conversion of 2, mono and stereo alike.
TEST(StereoFrameLayout, TheFrameWidthArgumentIsNotRead)
{
    const std::vector<float> planar = planarBlock();
    for (int channels : {1, 2}) {
        std::vector<float> joinedBy2(16, 3.0f);
        std::vector<float> splitBy2(2 * kStride, 3.0f);
        join_stereo_frames(planar.data(), joinedBy2.data(), 2, channels, 7);
        split_stereo_frames(joinedBy2.data(), splitBy2.data(), 2, channels, 7);
        for (int width : {0, 1, -4, 1000}) {
            SCOPED_TRACE(std::to_string(channels) + " channels, width " + std::to_string(width));
            std::vector<float> joined(16, 3.0f);
            std::vector<float> split(2 * kStride, 3.0f);
            join_stereo_frames(planar.data(), joined.data(), width, channels, 7);
            split_stereo_frames(joined.data(), split.data(), width, channels, 7);
            EXPECT_EQ(joined, joinedBy2);
            EXPECT_EQ(split, splitBy2);
        }
    }
}

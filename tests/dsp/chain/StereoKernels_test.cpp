#include "dsp/chain/StereoKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "ChainBlockSupport.h"

namespace {

// Inputs of exactly the size a movement may read, so that a read past them is a heap overflow.
std::vector<float> numbered(int count, float base)
{
    std::vector<float> v(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        v[static_cast<size_t>(i)] = base + static_cast<float>(i);
    return v;
}

int binsOf(int n)
{
    return n / 2 >= 0 ? n / 2 + 1 : 0;
}

}  // namespace

// Frame movements convert whole groups of the family's width (the plain routine every frame) and
// leave the rest of the destination alone; spectrum movements move bins 0..n/2 in every family.
// No routine reads or writes outside what it moves.
TEST(StereoKernels, EveryFamilyMovesWhatThePlainRoutineMovesAndNothingOutsideIt)
{
    for (KernelFamily family : availableKernelFamilies()) {
        for (int count = -2; count <= 21; ++count) {
            SCOPED_TRACE(std::string(familyName(family)) + " count " + std::to_string(count));
            const int frames = std::max(count, 0);
            const int converted = count > 0 ? count - count % kernelSet(family).group : 0;

            // The vector interleavings load and store aligned vectors: 64-byte aligned planes.
            GuardedFloats first(frames);
            GuardedFloats second(frames);
            for (int i = 0; i < frames; ++i) {
                first[i] = 100.0f + static_cast<float>(i);
                second[i] = 500.0f + static_cast<float>(i);
            }
            GuardedFloats out(2 * frames, -1.0f);
            kernelSet(family).interleaveStereo(first.data(), second.data(), out.data(), count);
            for (int i = 0; i < frames; ++i) {
                EXPECT_EQ(out[2 * i], i < converted ? first[i] : -1.0f) << i;
                EXPECT_EQ(out[2 * i + 1], i < converted ? second[i] : -1.0f) << i;
            }
            EXPECT_TRUE(out.guardsIntact());

            const std::vector<float> frameData = numbered(2 * frames, 1.0f);
            GuardedFloats left(frames, -1.0f);
            GuardedFloats right(frames, -1.0f);
            kernelSet(family).deinterleaveStereo(left.data(), right.data(), frameData.data(), count);
            for (int i = 0; i < frames; ++i) {
                EXPECT_EQ(left[i], i < converted ? frameData[static_cast<size_t>(2 * i)] : -1.0f) << i;
                EXPECT_EQ(right[i], i < converted ? frameData[static_cast<size_t>(2 * i + 1)] : -1.0f) << i;
            }
            EXPECT_TRUE(left.guardsIntact() && right.guardsIntact());

            // The plain pack moves bins 0..n/2; a vector pack moves whole steps (two bins for
            // SSE, four for AVX2), n/4 + 1 or n/8 + 1 of them, past bin n/2 into the room its
            // caller gives, the first bins being the plain result.
            const bool plain = family == KernelFamily::Plain;
            const int bins = binsOf(count);
            const int width = kernelSet(family).group / 2;
            const int packedBins = plain ? bins : std::max((count / (2 * width)) * width + width, 0);
            const std::vector<float> specA = numbered(2 * packedBins, 10.0f);
            const std::vector<float> specB = numbered(2 * packedBins, 900.0f);
            GuardedFloats packed(4 * packedBins, -1.0f);
            kernelSet(family).interleave64(specA.data(), specB.data(), packed.data(), count);
            for (int k = 0; k < packedBins; ++k) {
                EXPECT_EQ(packed[4 * k], specA[static_cast<size_t>(2 * k)]);
                EXPECT_EQ(packed[4 * k + 1], specA[static_cast<size_t>(2 * k + 1)]);
                EXPECT_EQ(packed[4 * k + 2], specB[static_cast<size_t>(2 * k)]);
                EXPECT_EQ(packed[4 * k + 3], specB[static_cast<size_t>(2 * k + 1)]);
            }
            EXPECT_TRUE(packed.guardsIntact());

            // The plain split moves bins 0..n/2; a vector split moves whole groups (two bins for
            // SSE, four for AVX2) up to the group that holds bin n/2, into aligned areas with room
            // for them, and is only asked for n >= 0.
            if (!plain && count < 0)
                continue;
            const int moved = plain ? bins : (count / (2 * width)) * width + width;
            GuardedFloats packedIn(4 * moved);
            for (int i = 0; i < 4 * moved; ++i)
                packedIn[i] = 3.0f + static_cast<float>(i);
            GuardedFloats specL(2 * moved, -1.0f);
            GuardedFloats specR(2 * moved, -1.0f);
            kernelSet(family).deinterleave64(specL.data(), specR.data(), packedIn.data(), count);
            for (int k = 0; k < moved; ++k) {
                EXPECT_EQ(specL[2 * k], packedIn[4 * k]) << k;
                EXPECT_EQ(specL[2 * k + 1], packedIn[4 * k + 1]) << k;
                EXPECT_EQ(specR[2 * k], packedIn[4 * k + 2]) << k;
                EXPECT_EQ(specR[2 * k + 1], packedIn[4 * k + 3]) << k;
            }
            EXPECT_TRUE(specL.guardsIntact() && specR.guardsIntact());
        }
    }
}

TEST(StereoKernels, WorkedCountsOfTheFrameAndSpectrumMovements)
{
    struct Case {
        const char* what;
        KernelFamily family;
        int count;
        int floatsWritten;  // of each destination
    };
    const Case cases[] = {
        {"interleave 12 frames, 4-wide: all", KernelFamily::Sse, 12, 24},
        {"interleave 12 frames, 8-wide: the first 8", KernelFamily::Avx2, 12, 16},
        {"deinterleave 12 frames, 8-wide: entries 0..7", KernelFamily::Avx2, 12, 8},
        {"deinterleave 3 frames, 4-wide: nothing", KernelFamily::Sse, 3, 0},
        {"deinterleave 3 frames, plain: entries 0..2", KernelFamily::Plain, 3, 3},
        {"pack n = 8, plain: bins 0..4, ten elements", KernelFamily::Plain, 8, 20},
        {"pack n = 8, 2-bin steps: twelve elements", KernelFamily::Sse, 8, 24},
        {"pack n = 8, 4-bin steps: sixteen elements", KernelFamily::Avx2, 8, 32},
        {"pack n = 0, plain: bin 0 only", KernelFamily::Plain, 0, 4},
        {"pack n = 0, 2-bin steps: four elements", KernelFamily::Sse, 0, 8},
        {"pack n = 0, 4-bin steps: eight elements", KernelFamily::Avx2, 0, 16},
        {"pack n = 7: bins 0..3, eight elements", KernelFamily::Plain, 7, 16},
        {"pack n = 1, 2-bin steps: four elements", KernelFamily::Sse, 1, 8},
        {"unpack n = 2: bins 0 and 1", KernelFamily::Plain, 2, 4},
        {"unpack n = 8, plain: bins 0..4", KernelFamily::Plain, 8, 10},
        {"unpack n = 8, 2-bin groups: bins 0..5", KernelFamily::Sse, 8, 12},
        {"unpack n = 8, 4-bin groups: bins 0..7", KernelFamily::Avx2, 8, 16},
        {"unpack n = 12, 4-bin groups: bins 0..7", KernelFamily::Avx2, 12, 16},
        {"unpack n = 1, 2-bin groups: bins 0 and 1", KernelFamily::Sse, 1, 4},
        {"unpack n = 1, plain: bin 0", KernelFamily::Plain, 1, 2},
    };
    const std::vector<KernelFamily> families = availableKernelFamilies();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::find(families.begin(), families.end(), c.family) == families.end())
            continue;
        // Aligned areas: the vector spectrum splits store whole aligned groups.
        GuardedFloats a(64);
        GuardedFloats b(64);
        for (int i = 0; i < 64; ++i) {
            a[i] = 1.0f + static_cast<float>(i);
            b[i] = 101.0f + static_cast<float>(i);
        }
        GuardedFloats out(64, 0.0f);
        GuardedFloats out2(64, 0.0f);
        const std::string what = c.what;
        if (what.rfind("interleave", 0) == 0)
            kernelSet(c.family).interleaveStereo(a.data(), b.data(), out.data(), c.count);
        else if (what.rfind("deinterleave", 0) == 0)
            kernelSet(c.family).deinterleaveStereo(out.data(), out2.data(), a.data(), c.count);
        else if (what.rfind("pack", 0) == 0)
            kernelSet(c.family).interleave64(a.data(), b.data(), out.data(), c.count);
        else
            kernelSet(c.family).deinterleave64(out.data(), out2.data(), a.data(), c.count);
        const auto written = std::count_if(out.data(), out.data() + 64, [](float x) { return x != 0.0f; });
        EXPECT_EQ(written, c.floatsWritten);
    }
}

TEST(StereoKernels, BitPatternsPassUnchanged)
{
    const float patterns[8] = {std::bit_cast<float>(0x7FA00001u), -0.0f, std::bit_cast<float>(0xFFC12345u), 1e-40f,
                               std::bit_cast<float>(0x7F800000u), 2.0f, std::bit_cast<float>(0x00000001u), -3.0f};
    // Eight frames, a whole group for every family, on the vector interleavings' boundary.
    alignas(32) float frames[16];
    for (int i = 0; i < 16; ++i)
        frames[i] = patterns[(i * 3) % 8];
    for (KernelFamily family : availableKernelFamilies()) {
        SCOPED_TRACE(familyName(family));
        alignas(32) float l[8];
        alignas(32) float r[8];
        alignas(32) float back[16];
        kernelSet(family).deinterleaveStereo(l, r, frames, 8);
        kernelSet(family).interleaveStereo(l, r, back, 8);
        EXPECT_TRUE(sameBits(back, frames, 16));
        // Room and alignment for the vector splits' whole groups past bin 4.
        alignas(32) float specL[16];
        alignas(32) float specR[16];
        float packed[32];
        alignas(32) float spectrum[32] = {};
        for (int i = 0; i < 20; ++i)
            spectrum[i] = patterns[(i * 5) % 8];
        kernelSet(family).deinterleave64(specL, specR, spectrum, 8);
        kernelSet(family).interleave64(specL, specR, packed, 8);
        EXPECT_TRUE(sameBits(packed, spectrum, 20));
    }
}

// The vector interleavings load and store aligned vectors (16 bytes for SSE, 32 for AVX2): a
// destination off that boundary faults in them rather than being written unaligned.
TEST(StereoKernelsDeathTest, VectorInterleavingsStoreOnlyAlignedVectors)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (KernelFamily family : availableKernelFamilies()) {
        if (family == KernelFamily::Plain)
            continue;
        SCOPED_TRACE(familyName(family));
        GuardedFloats first(8, 1.0f);
        GuardedFloats second(8, 2.0f);
        GuardedFloats out(20);
        EXPECT_DEATH(kernelSet(family).interleaveStereo(first.data(), second.data(), out.data() + 1, 8), "");
    }
}

// The 8-wide interleaving takes its planes from any address: only its destination lies on its
// 32-byte boundary.
TEST(StereoKernels, TheEightWideInterleavingTakesPlanesOffTheVectorBoundary)
{
    const auto families = availableKernelFamilies();
    if (std::find(families.begin(), families.end(), KernelFamily::Avx2) == families.end())
        GTEST_SKIP() << "no 256-bit vectors here";
    for (const int shift : {1, 2, 3}) {
        SCOPED_TRACE(shift);
        GuardedFloats first(16 + shift);
        GuardedFloats second(16 + shift);
        for (int i = 0; i < 16 + shift; ++i) {
            first[i] = 10.0f + static_cast<float>(i);
            second[i] = 70.0f + static_cast<float>(i);
        }
        GuardedFloats out(32, -1.0f);
        kernelSet(KernelFamily::Avx2).interleaveStereo(first.data() + shift, second.data() + shift, out.data(), 16);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(out[2 * i], first[i + shift]) << i;
            EXPECT_EQ(out[2 * i + 1], second[i + shift]) << i;
        }
        EXPECT_TRUE(out.guardsIntact());
    }
}

// Planes and frames off the family's boundary, each in turn and all at once, are interleaved by
// the plain routine throughout: every frame converted, nothing written outside the frames.
TEST(StereoKernels, CompleteInterleavingOffTheVectorBoundaryConvertsEveryFrame)
{
    constexpr int kFrames = 21;
    const int offsets[][3] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 1}, {3, 5, 6}, {4, 4, 4}};
    for (KernelFamily family : availableKernelFamilies()) {
        for (const auto& offset : offsets) {
            SCOPED_TRACE(testing::Message() << familyName(family) << " offsets " << offset[0] << " " << offset[1]
                                            << " " << offset[2]);
            GuardedFloats first(kFrames + 8);
            GuardedFloats second(kFrames + 8);
            for (int i = 0; i < kFrames + 8; ++i) {
                first[i] = 100.0f + static_cast<float>(i);
                second[i] = 500.0f + static_cast<float>(i);
            }
            GuardedFloats out(2 * kFrames + 8, -1.0f);
            const float* a = first.data() + offset[0];
            const float* b = second.data() + offset[1];
            float* to = out.data() + offset[2];
            completeInterleave(family, a, b, to, kFrames);
            for (int i = 0; i < kFrames; ++i) {
                EXPECT_EQ(to[2 * i], a[i]) << i;
                EXPECT_EQ(to[2 * i + 1], b[i]) << i;
            }
            for (int i = 0; i < out.size(); ++i) {
                const bool frame = i >= offset[2] && i < offset[2] + 2 * kFrames;
                EXPECT_TRUE(frame || out[i] == -1.0f) << i;
            }
            EXPECT_TRUE(out.guardsIntact());
        }
    }
}

// The plain routines' two builds move the same bits to the same places for odd and whole counts
// and on arrays that are neither 16- nor 32-byte aligned (every array starts one or two floats
// past an aligned address), and neither writes outside what it moves.
TEST(StereoKernels, BothBuildsOfThePlainRoutinesGiveTheSameBits)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "no AVX2 and FMA here";
    using Build = ProcessorBuild::Build;
    const Build builds[2] = {Build::Baseline, Build::Wide};
    // Bit patterns a conversion would change: NaN payloads, a negative zero, a denormal.
    const uint32_t patterns[4] = {0x7FA00001u, 0x80000000u, 0x00000003u, 0xFFC12345u};
    auto fill = [&](float* to, int count, uint32_t base) {
        for (int i = 0; i < count; ++i)
            to[i] = i % 5 == 0 ? std::bit_cast<float>(patterns[(i / 5) % 4]) : std::bit_cast<float>(base + static_cast<uint32_t>(i));
    };
    for (int offset : {1, 2}) {
        for (int count : {-3, 0, 1, 7, 8, 13, 4096}) {
            SCOPED_TRACE(testing::Message() << "count " << count << " offset " << offset);
            const int frames = std::max(count, 0);
            const int bins = binsOf(count);
            // Inputs of exactly the elements a routine reads; outputs guarded both sides.
            std::vector<float> a(static_cast<size_t>(offset + 4 * bins + 2 * frames + 8));
            std::vector<float> b(a.size());
            fill(a.data(), static_cast<int>(a.size()), 0x3F800000u);
            fill(b.data(), static_cast<int>(b.size()), 0x42000000u);
            const float* inA = a.data() + offset;
            const float* inB = b.data() + offset;

            std::vector<float> results[2][6];
            for (int k = 0; k < 2; ++k) {
                GuardedFloats frameOut(offset + 2 * frames, -1.0f);
                interleave_stereo_as(builds[k], inA, inB, frameOut.data() + offset, count);
                GuardedFloats left(offset + frames, -1.0f);
                GuardedFloats right(offset + frames, -1.0f);
                deinterleave_stereo_as(builds[k], left.data() + offset, right.data() + offset, inA, count);
                GuardedFloats packed(offset + 4 * bins, -1.0f);
                interleave64_as(builds[k], inA, inB, packed.data() + offset, count);
                GuardedFloats specL(offset + 2 * bins, -1.0f);
                GuardedFloats specR(offset + 2 * bins, -1.0f);
                deinterleave64_as(builds[k], specL.data() + offset, specR.data() + offset, inA, count);
                GuardedFloats* outs[6] = {&frameOut, &left, &right, &packed, &specL, &specR};
                for (int o = 0; o < 6; ++o) {
                    EXPECT_TRUE(outs[o]->guardsIntact()) << "output " << o << " build " << k;
                    results[k][o].assign(outs[o]->data(), outs[o]->data() + outs[o]->size());
                }
            }
            for (int o = 0; o < 6; ++o) {
                ASSERT_EQ(results[0][o].size(), results[1][o].size());
                EXPECT_TRUE(sameBits(results[0][o].data(), results[1][o].data(), static_cast<int>(results[0][o].size())))
                    << "output " << o;
            }
            // And both are the routines' result: the frames and bins they move, nothing before.
            const std::vector<float>& joined = results[1][0];
            for (int i = 0; i < frames; ++i) {
                EXPECT_TRUE(sameBits(&joined[static_cast<size_t>(offset + 2 * i)], inA + i, 1)) << i;
                EXPECT_TRUE(sameBits(&joined[static_cast<size_t>(offset + 2 * i + 1)], inB + i, 1)) << i;
            }
            const std::vector<float>& pair = results[1][3];
            for (int k = 0; k < bins; ++k) {
                EXPECT_TRUE(sameBits(&pair[static_cast<size_t>(offset + 4 * k)], inA + 2 * k, 2)) << k;
                EXPECT_TRUE(sameBits(&pair[static_cast<size_t>(offset + 4 * k + 2)], inB + 2 * k, 2)) << k;
            }
            for (int i = 0; i < offset; ++i)
                EXPECT_EQ(joined[static_cast<size_t>(i)], -1.0f);
        }
    }
}

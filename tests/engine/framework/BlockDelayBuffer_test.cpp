#include "engine/framework/AppendSamples.h"
#include "engine/framework/BlockDelayBuffer.h"
#include "platform/AlignedAlloc.h"
#include "platform/RealFft.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A direct buffer of 52,672 samples and a four-times one of 124,672, as the delay bank builds them.
constexpr int32_t kDirectLength = 52672;

std::vector<float> ramp(int32_t n, float from = 1.0f)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = from + static_cast<float>(i);
    return v;
}

float ringAt(const BlockDelayBuffer& b, int32_t i)
{
    return b.storage.load()->samples[i];
}

TEST(BlockDelayBuffer, RingLengthsFollowTheNominalSamplesAndFactor)
{
    struct Case {
        int32_t samples, factor;
        bool compact;
        int32_t length;
    };
    for (const Case& c : {Case{192000, 1, false, 52672}, Case{192000, 4, false, 124672}, Case{19200, 1, false, 31072},
                          Case{48000, 1, false, 34672}, Case{192000, 4, true, 76672}, Case{192000, 1, true, 40672}}) {
        BlockDelayBuffer b(FftContext{}, c.samples, c.factor, c.compact);
        EXPECT_EQ(b.length(), c.length) << c.samples << " x" << c.factor;
        EXPECT_EQ(b.hasStaging(), c.factor > 1);
        EXPECT_EQ(b.kind(), 1) << "the builder sets the kind";
        EXPECT_EQ(ringAt(b, c.length - 1), 1e-11f);
    }
    BlockDelayBuffer direct(FftContext{}, 192000, 1, false);
    direct.setKind(4);
    EXPECT_EQ(direct.kind(), 1) << "a buffer without staging blocks stays direct";
}

// A four-times buffer allocates its two input frames (288 floats each) and then its two spectrum
// frames (1056 floats each), then the ring (its record, then its samples), and its own work block
// last: failing each allocation in turn shows the order by the sizes the failures report.
TEST(BlockDelayBuffer, TheFourTimesFramesAreAllocatedInputFramesFirst)
{
    const int ringBytes = static_cast<int>(sizeof(float)) * (48000 * 4 / 8 + 28672);
    const int recordBytes = static_cast<int>(sizeof(CaptureStorage));
    fail_aligned_allocation_after(-1);
    { BlockDelayBuffer counted(FftContext{}, 48000, 4, false); }
    const long total = aligned_allocations_counted();
    std::vector<int> frameSizes;
    for (long n = 0; n < total; ++n) {
        testing::internal::CaptureStderr();
        fail_aligned_allocation_after(n);
        try {
            BlockDelayBuffer b(FftContext{}, 48000, 4, false);
        } catch (const std::bad_alloc&) {
        }
        fail_aligned_allocation_after(-1);
        std::istringstream lines(testing::internal::GetCapturedStderr());
        for (std::string line; std::getline(lines, line);) {
            int size = 0;
            if (std::sscanf(line.c_str(), "Memory allocation of size %d failed.", &size) == 1
                && (size == 288 * 4 || size == 1056 * 4 || size == ringBytes || size == recordBytes))
                frameSizes.push_back(size);
        }
    }
    EXPECT_EQ(frameSizes,
              (std::vector<int>{288 * 4, 288 * 4, 1056 * 4, 1056 * 4, recordBytes, ringBytes, 1056 * 4}));
}

// A four-times buffer whose staging block, transform block or own work buffer cannot be had is
// kept with that pointer null, and the builder's kind 4 leaves it direct: every way of writing it
// stores its samples straight into the ring, a twin write included, and nothing is staged. A
// buffer object or a ring that cannot be had gives no buffer.
TEST(BlockDelayBuffer, AFourTimesBufferWithoutItsBlocksIsKeptAndWrittenDirect)
{
    fail_aligned_allocation_after(-1);
    { std::unique_ptr<BlockDelayBuffer> counted(BlockDelayBuffer::build(FftContext{}, 48000, 4, false)); }
    const long total = aligned_allocations_counted();
    const int ringBytes = static_cast<int>(sizeof(float)) * (48000 * 4 / 8 + 28672);
    const int recordBytes = static_cast<int>(sizeof(CaptureStorage));
    const int objectBytes = static_cast<int>(sizeof(BlockDelayBuffer));
    const std::vector<float> v = ramp(600);
    int kept = 0;
    for (long n = 0; n < total; ++n) {
        testing::internal::CaptureStderr();
        fail_aligned_allocation_after(n);
        std::unique_ptr<BlockDelayBuffer> b(BlockDelayBuffer::build(FftContext{}, 48000, 4, false));
        fail_aligned_allocation_after(-1);
        int size = 0;
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(std::sscanf(err.c_str(), "Memory allocation of size %d failed.", &size), 1) << n << ": " << err;
        if (size == objectBytes || size == recordBytes || size == ringBytes) {
            EXPECT_EQ(b, nullptr) << n;
            continue;
        }
        ASSERT_NE(b, nullptr) << "failed allocation of " << size << " bytes";
        ++kept;
        EXPECT_EQ(b->length(), 52672);
        EXPECT_FALSE(b->interpolates()) << size;
        b->setKind(4);
        EXPECT_EQ(b->kind(), 1) << size;
        b->writeBlock(v.data(), 300);
        b->writeSample(v[300]);
        BlockDelayBuffer twin(FftContext{}, 48000, 4, false);
        twin.setKind(4);
        b->writeBlockWithTwin(twin, v.data() + 301, 299);
        EXPECT_EQ(b->stagingFill(), 0) << size;
        EXPECT_EQ(b->writeIndex(), 600) << size;
        for (int32_t i = 0; i < 600; ++i)
            ASSERT_EQ(ringAt(*b, i), v[static_cast<std::size_t>(i)]) << size << " at " << i;
        EXPECT_EQ(twin.stagingFill(), 299 - 256 + 32) << "the twin stages and completes as it would alone";
    }
    EXPECT_EQ(kept, 5) << "the four blocks and the own work buffer";
}

// The completion's transforms work in the work buffer of the context pair the owner hands in:
// the buffer makes no work buffer of its own then. Only a pair without one gets the buffer's own,
// and the ring comes out the same either way.
TEST(BlockDelayBuffer, TheTransformsWorkInTheWorkBufferThePairHandsIn)
{
    AlignedFloats pairWork = allocateFloats(static_cast<std::size_t>(maxFftWorkBytes) / sizeof(float), true);
    const FftContext pair{nullptr, pairWork.get()};
    fail_aligned_allocation_after(-1);
    { BlockDelayBuffer counted(pair, 192000, 4, false); }
    const long withPair = aligned_allocations_counted();
    fail_aligned_allocation_after(-1);
    { BlockDelayBuffer counted(FftContext{}, 192000, 4, false); }
    const long withoutPair = aligned_allocations_counted();
    EXPECT_EQ(withoutPair, withPair + 1) << "a work buffer of its own only without the pair's";

    BlockDelayBuffer handed(pair, 192000, 4, false);
    BlockDelayBuffer own(FftContext{}, 192000, 4, false);
    const BlockDelayBuffer direct(pair, 192000, 1, false);
    EXPECT_EQ(handed.transformWork(), pairWork.get());
    ASSERT_NE(own.transformWork(), nullptr);
    EXPECT_NE(own.transformWork(), pairWork.get());
    EXPECT_EQ(direct.transformWork(), nullptr) << "a direct buffer transforms nothing";

    handed.setKind(4);
    own.setKind(4);
    const std::vector<float> input = ramp(2000);
    handed.writeBlock(input.data(), 2000);
    own.writeBlock(input.data(), 2000);
    ASSERT_EQ(handed.writeIndex(), own.writeIndex());
    ASSERT_GT(handed.writeIndex(), 0);
    for (int32_t i = 0; i < handed.writeIndex(); ++i)
        ASSERT_EQ(ringAt(handed, i), ringAt(own, i)) << i;
}

TEST(BlockDelayBuffer, RingWritesSplitAtTheEndAndCountTheWraps)
{
    struct Case {
        int32_t start, count, endPosition, wraps;
    };
    // 1,024 at 52,600: 72 up to the end, 952 from 0. A block ending exactly at the end leaves 0.
    // A block longer than the ring wraps once per pass over its end.
    for (const Case& c : {Case{52600, 1024, 952, 1}, Case{52600, 72, 0, 1}, Case{0, 100, 100, 0},
                          Case{10, 2 * kDirectLength + 5, 15, 2}}) {
        BlockDelayBuffer b(FftContext{}, 192000, 1, false);
        b.writePosition.store(c.start);
        const std::vector<float> v = ramp(c.count);
        b.writeBlock(v.data(), c.count);
        EXPECT_EQ(b.writeIndex(), c.endPosition) << c.start << "+" << c.count;
        EXPECT_EQ(b.wrapCount.load(), c.wraps) << c.start << "+" << c.count;
        EXPECT_EQ(ringAt(b, (c.endPosition + kDirectLength - 1) % kDirectLength), v.back());
    }
    BlockDelayBuffer b(FftContext{}, 192000, 1, false);
    b.writePosition.store(52600);
    const std::vector<float> v = ramp(1024);
    b.writeBlockDirect(v.data(), 1024);
    EXPECT_EQ(ringAt(b, 52671), 72.0f);
    EXPECT_EQ(ringAt(b, 0), 73.0f);
    EXPECT_EQ(ringAt(b, 951), 1024.0f);
}

TEST(BlockDelayBuffer, SnapshotsRecordUnderTheSlotOrAllSlots)
{
    BlockDelayBuffer b(FftContext{}, 192000, 1, false);
    const std::vector<float> v = ramp(300);
    b.writeBlock(v.data(), 300);
    b.snapshotPosition(3);
    EXPECT_EQ(b.positionSnapshot(3), 300);
    EXPECT_EQ(b.positionSnapshot(4), 0);
    b.writeBlock(v.data(), 0);
    b.snapshotPosition(4);
    EXPECT_EQ(b.positionSnapshot(4), 300) << "a count of 0 still records the position";
    b.snapshotPosition(-1);
    for (int s = 0; s < 17; ++s)
        EXPECT_EQ(b.positionSnapshot(s), 300) << s;
}

TEST(BlockDelayBuffer, AFrozenRingDropsBlocksButSampleWritesAndStagingMoveOn)
{
    BlockDelayBuffer b(FftContext{}, 192000, 1, false);
    b.frozen.store(true);
    const std::vector<float> v = ramp(100);
    b.writeBlockDirect(v.data(), 100);
    EXPECT_EQ(b.writeIndex(), 0);
    EXPECT_EQ(ringAt(b, 0), 1e-11f);
    const float five = 5.0f;
    b.pushSamples(&five, 1);
    EXPECT_EQ(b.writeIndex(), 1) << "a sample write moves on while nothing is stored";
    EXPECT_EQ(ringAt(b, 0), 1e-11f);

    BlockDelayBuffer four(FftContext{}, 192000, 4, false);
    four.setKind(4);
    four.frozen.store(true);
    four.writeBlock(v.data(), 100);
    EXPECT_EQ(four.stagingFill(), 100) << "the staged path goes on staging";
}

// One sample straight into the ring, whatever the kind: stored at the write position unless the
// ring is frozen, the position moving on in either case and wrapping at the ring's end with a
// counted wrap. writeSample takes the same way on a direct buffer.
TEST(BlockDelayBuffer, ASamplePushIsStoredUnlessFrozenAndWrapsAtTheRingsEnd)
{
    struct Case {
        const char* name;
        int32_t factor;
        bool frozen;
        bool atEnd;
        bool throughWriteSample;
    };
    const Case cases[] = {
        {"direct", 1, false, false, false},
        {"frozen", 1, true, false, false},
        {"last entry", 1, false, true, false},
        {"four-times buffer", 4, false, false, false},
        {"writeSample, direct", 1, false, true, true},
    };
    for (const Case& c : cases) {
        BlockDelayBuffer b(FftContext{}, 192000, c.factor, false);
        b.setKind(c.factor);
        const int32_t at = c.atEnd ? b.length() - 1 : 40;
        b.writePosition.store(at);
        const int32_t wraps = b.wrapCount.load();
        b.frozen.store(c.frozen);
        if (c.throughWriteSample)
            b.writeSample(5.0f);
        else
            b.pushSample(5.0f);
        b.frozen.store(false);
        EXPECT_EQ(ringAt(b, at), c.frozen ? 1e-11f : 5.0f) << c.name;
        EXPECT_EQ(b.writeIndex(), c.atEnd ? 0 : at + 1) << c.name;
        EXPECT_EQ(b.wrapCount.load(), wraps + (c.atEnd ? 1 : 0)) << c.name;
        EXPECT_EQ(b.stagingFill(), 0) << c.name;
    }
}

TEST(BlockDelayBuffer, StagedWritesCompleteEvery256AndCarry32)
{
    BlockDelayBuffer b(FftContext{}, 192000, 4, false);
    b.setKind(4);
    const std::vector<float> first = ramp(256);
    b.writeBlock(first.data(), 255);
    EXPECT_EQ(b.writeIndex(), 0) << "255 staged samples leave the ring alone";
    b.writeBlock(first.data() + 255, 1);
    EXPECT_EQ(b.writeIndex(), 896);
    EXPECT_EQ(b.stagingFill(), 32);
    EXPECT_EQ(b.stagingIndex(), 1);
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(b.stagingBlock(1)[k], first[static_cast<std::size_t>(224 + k)]) << "raw, before the taper";
    // 300 at a fill of 32: 224 complete the block, 76 go to the other one.
    const std::vector<float> more = ramp(300, 1000.0f);
    b.writeBlock(more.data(), 300);
    EXPECT_EQ(b.stagingFill(), 108);
    EXPECT_EQ(b.stagingIndex(), 0);
    EXPECT_EQ(b.writeIndex(), 2 * 896);
    EXPECT_EQ(b.stagingBlock(0)[107], more.back());
}

TEST(BlockDelayBuffer, OutOfRangeStagedValuesRestartTheRunCount)
{
    struct Case {
        float last;
        int32_t run;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : {Case{32768.0f, 1}, Case{-32769.0f, 1}, Case{32767.5f, 4}, Case{-32768.5f, 4}, Case{nan, 4}}) {
        BlockDelayBuffer b(FftContext{}, 192000, 4, false);
        b.setKind(4);
        const float v[4] = {1.0f, 2.0f, 3.0f, c.last};
        b.writeBlock(v, 4);
        EXPECT_EQ(b.rangeRunCount(), c.run) << c.last;
    }
    BlockDelayBuffer b(FftContext{}, 192000, 4, false);
    b.setKind(4);
    for (float x : {0.0f, 40000.0f, 0.0f, 0.0f})
        b.writeSample(x);
    EXPECT_EQ(b.rangeRunCount(), 3);
}

// Every buffer computes its own tables, a direct one as well as a four-times one, and the two
// fades mirror each other.
TEST(BlockDelayBuffer, CompletionTablesArePowerComplementary)
{
    const BlockDelayBuffer direct(FftContext{}, 48000, 1, false);
    const BlockDelayBuffer fourTimes(FftContext{}, 192000, 4, false);
    for (const BlockDelayBuffer* b : {&direct, &fourTimes}) {
        EXPECT_NEAR(b->edgeWindow(0), 0.024541f, 1e-6f);
        EXPECT_NEAR(b->edgeWindow(31), 0.999699f, 1e-6f);
        EXPECT_EQ(b->edgeWindow(255), b->edgeWindow(0));
        EXPECT_EQ(b->edgeWindow(224), b->edgeWindow(31));
        EXPECT_NEAR(b->fadeInGain(0), 0.0061359f, 1e-6f);
        EXPECT_NEAR(b->fadeInGain(127), 0.999981f, 1e-6f);
        EXPECT_NEAR(b->fadeOutGain(0), 0.999981f, 1e-6f);
        EXPECT_EQ(b->fadeInGain(0), b->fadeOutGain(127));
        for (int k = 0; k < 128; ++k) {
            const float in = b->fadeInGain(k);
            const float out = b->fadeOutGain(k);
            EXPECT_NEAR(in * in + out * out, 1.0f, 1e-6f) << k;
            // The mirror, within the rounding of the two cosines.
            EXPECT_NEAR(out, b->fadeInGain(127 - k), 2e-7f) << k;
        }
        // Every entry as single-precision arithmetic gives it: the fade-out from its own
        // half-cosine, not from the fade-in's complement.
        const float pi = 3.14159265358979f;
        for (int k = 0; k < 32; ++k) {
            const float x = (static_cast<float>(k) + 0.5f) * pi / 32.0f;
            ASSERT_EQ(b->edgeWindow(k), std::sqrt(0.5f - 0.5f * std::cos(x))) << k;
        }
        for (int k = 0; k < 128; ++k) {
            const float c = std::cos((static_cast<float>(k) + 0.5f) * pi / 128.0f);
            ASSERT_EQ(b->fadeInGain(k), std::sqrt(0.5f - 0.5f * c)) << k;
            ASSERT_EQ(b->fadeOutGain(k), std::sqrt(0.5f + 0.5f * c)) << k;
        }
    }
}

TEST(BlockDelayBuffer, FourTimesInterpolationCarriesAQuarterOfTheAmplitude)
{
    BlockDelayBuffer b(FftContext{}, 192000, 4, false);
    b.setKind(4);
    const std::vector<float> constant(224 * 12 + 32, 1000.0f);
    b.writeBlock(constant.data(), static_cast<int32_t>(constant.size()));
    ASSERT_EQ(b.writeIndex(), 12 * 896);
    // Away from the first block, across the joins too.
    for (int32_t i = 3 * 896; i < 12 * 896; ++i)
        ASSERT_NEAR(ringAt(b, i), 250.0f, 2.0f) << i;
    // The first completion fades in against a previous block of zeros.
    BlockDelayBuffer fresh(FftContext{}, 192000, 4, false);
    fresh.setKind(4);
    fresh.writeBlock(constant.data(), 256);
    const float* T = fresh.transformBlock(0);
    for (int k = 0; k < 128; ++k)
        EXPECT_EQ(ringAt(fresh, k), T[k] * fresh.fadeInGain(k) + 0.0f * fresh.fadeOutGain(k));
    for (int k = 128; k < 896; ++k)
        EXPECT_EQ(ringAt(fresh, k), T[k]);
}

// Writing a buffer together with its twin stores in both rings exactly what two separate writes
// store: when the two stage the same samples (the shared interpolation), when one of them had
// samples of its own before (each completes on its own until they meet again), and for a direct
// twin.
TEST(BlockDelayBuffer, ATwinWriteStoresWhatSeparateWritesStore)
{
    std::vector<float> signal(5000);
    for (std::size_t i = 0; i < signal.size(); ++i)
        signal[i] = 3000.0f * std::sin(0.01f * static_cast<float>(i)) + static_cast<float>(i % 7);
    struct Case {
        const char* name;
        int32_t twinKind;
        int32_t twinHead; // samples the twin alone took first
    };
    const Case cases[] = {{"in step", 4, 0}, {"twin ahead", 4, 100}, {"direct twin", 1, 0}};
    for (const Case& c : cases) {
        BlockDelayBuffer a(FftContext{}, 192000, 4, false), twin(FftContext{}, 192000, 4, false);
        BlockDelayBuffer a2(FftContext{}, 192000, 4, false), twin2(FftContext{}, 192000, 4, false);
        for (BlockDelayBuffer* b : {&a, &a2})
            b->setKind(4);
        for (BlockDelayBuffer* b : {&twin, &twin2})
            b->setKind(c.twinKind);
        twin.writeBlock(signal.data(), c.twinHead);
        twin2.writeBlock(signal.data(), c.twinHead);
        // Blocks of uneven sizes, so that completions fall inside them and at their ends.
        const int32_t sizes[] = {1, 255, 256, 700, 37, 1024, 2000};
        int32_t at = 0;
        for (int32_t n : sizes) {
            a.writeBlockWithTwin(twin, signal.data() + at, n);
            a2.writeBlock(signal.data() + at, n);
            twin2.writeBlock(signal.data() + at, n);
            at += n;
        }
        ASSERT_EQ(a.writeIndex(), a2.writeIndex()) << c.name;
        ASSERT_EQ(twin.writeIndex(), twin2.writeIndex()) << c.name;
        EXPECT_GT(a.writeIndex(), 896 * 10) << c.name;
        EXPECT_EQ(a.stagingFill(), a2.stagingFill()) << c.name;
        EXPECT_EQ(twin.stagingFill(), twin2.stagingFill()) << c.name;
        EXPECT_EQ(a.rangeRunCount(), a2.rangeRunCount()) << c.name;
        for (int32_t i = 0; i < a.writeIndex(); ++i)
            ASSERT_EQ(ringAt(a, i), ringAt(a2, i)) << c.name << " at " << i;
        for (int32_t i = 0; i < twin.writeIndex(); ++i)
            ASSERT_EQ(ringAt(twin, i), ringAt(twin2, i)) << c.name << " twin at " << i;
    }
}

TEST(BlockDelayBuffer, CompletionNearTheRingEndWrapsAndAFrozenOneStillSwitches)
{
    BlockDelayBuffer b(FftContext{}, 192000, 4, false);
    b.setKind(4);
    const int32_t length = b.length();
    b.writePosition.store(length - 100);
    const std::vector<float> v = ramp(256);
    b.writeBlock(v.data(), 256);
    EXPECT_EQ(b.writeIndex(), 796) << "the fade itself crosses the end";
    EXPECT_EQ(b.wrapCount.load(), 1);
    EXPECT_EQ(ringAt(b, 0), b.transformBlock(0)[100] * b.fadeInGain(100));

    BlockDelayBuffer frozen(FftContext{}, 192000, 4, false);
    frozen.setKind(4);
    frozen.frozen.store(true);
    frozen.writeBlock(v.data(), 256);
    EXPECT_EQ(frozen.writeIndex(), 0);
    EXPECT_EQ(frozen.wrapCount.load(), 0);
    EXPECT_EQ(frozen.stagingIndex(), 1);
    EXPECT_EQ(frozen.stagingFill(), 32);
    // The next completion fades against the skipped block's last interpolated samples.
    frozen.frozen.store(false);
    frozen.writeBlock(v.data(), 224);
    const float* previous = frozen.transformBlock(0);
    const float* current = frozen.transformBlock(1);
    EXPECT_EQ(ringAt(frozen, 5),
              current[5] * frozen.fadeInGain(5) + previous[896 + 5] * frozen.fadeOutGain(5));
}

TEST(BlockDelayBuffer, ReadIndexSitsTheDisplayDelayBehindTheRecordedPosition)
{
    struct Case {
        float ringRate, delay;
        int32_t recorded, stagingFill, kind, readIndex;
    };
    // 0.046439908 s: 2,229.12 samples at 48 kHz (2,229), exactly 2,048 at 44.1 kHz; a lag of
    // 2.5 rounds to 3, 2.4 to 2, -0.7 to 0; a four-times buffer adds 4 per staged sample.
    for (const Case& c : {Case{48000.0f, 0.046439908f, 10000, 0, 1, 10000 - 2229},
                          Case{44100.0f, 0.046439908f, 10000, 0, 1, 10000 - 2048}, Case{1.0f, 2.5f, 100, 0, 1, 97},
                          Case{1.0f, 2.4f, 100, 0, 1, 98}, Case{1.0f, -0.7f, 100, 0, 1, 100},
                          Case{48000.0f, 0.046439908f, 1000, 0, 1, 1000 - 2229 + kDirectLength},
                          Case{4.0f, 0.0f, 100, 32, 4, 228}}) {
        BlockDelayBuffer b(FftContext{}, 192000, c.kind, false);
        b.setKind(c.kind);
        b.setFrameRate(c.ringRate / static_cast<float>(c.kind));
        if (c.stagingFill > 0) {
            const std::vector<float> v = ramp(256 + c.stagingFill - 32);
            b.writeBlock(v.data(), static_cast<int32_t>(v.size()));
            ASSERT_EQ(b.stagingFill(), c.stagingFill);
        }
        b.blockEnd[5].store(c.recorded);
        b.setDisplayDelay(c.delay);
        b.updateReadPosition(5);
        EXPECT_EQ(b.readIndex(), c.readIndex) << c.ringRate << " x " << c.delay;
    }
    BlockDelayBuffer b(FftContext{}, 192000, 1, false);
    b.setFrameRate(48000.0f);
    b.blockEnd[2].store(777);
    b.setDisplayDelay(std::numeric_limits<float>::quiet_NaN());
    b.updateReadPosition(2);
    EXPECT_EQ(b.readIndex(), 777) << "a delay that is not a number publishes no lag";
}

TEST(BlockDelayBuffer, PositionsComeIntoTheRingByWholeRingLengths)
{
    CaptureRing ring(1000);
    struct Case {
        int64_t p;
        int32_t wrapped;
    };
    for (const Case& c : {Case{1000, 0}, Case{2999, 999}, Case{-1, 999}, Case{-1000, 0}, Case{-1001, 999},
                          Case{INT32_MIN, static_cast<int32_t>((int64_t{INT32_MIN} % 1000 + 1000) % 1000)}})
        EXPECT_EQ(ring.wrap(c.p), c.wrapped) << c.p;
}

// The growth starts in the collect step's alignment, with the storage that the display side made
// beforehand: the alignment allocates nothing, and the display side starts no growth itself. The
// ring keeps its length until the display side completes the growth, which frees the old storage
// only once nobody holds it.
TEST(BlockDelayBuffer, GrowthStartsInTheAlignmentAndFreesOnlyStorageNobodyHolds)
{
    BlockDelayBuffer b(FftContext{}, 192000, 1, false);
    const std::vector<float> v = ramp(100);
    b.writeBlock(v.data(), 100);
    CaptureStorage* const first = b.storage.load();
    b.requestLength(100000);
    b.updateReadPosition(0);
    EXPECT_EQ(b.storage.load(), first) << "no storage ready yet: the growth waits";
    b.releaseIfIdle(0);
    EXPECT_EQ(b.storage.load(), first) << "the display side only prepares the storage";
    EXPECT_EQ(b.retiredStorage.load(), nullptr);
    {
        HeapCallCounter counter;
        b.updateReadPosition(0);
        const HeapCalls calls = counter.calls();
        EXPECT_EQ(calls.total(), 0) << calls;
    }
    EXPECT_TRUE(b.pendingResize.load());
    EXPECT_EQ(b.pendingLength.load(), 128688);
    EXPECT_EQ(b.length(), kDirectLength) << "the writers keep the old length until the release";
    EXPECT_EQ(b.storage.load()->capacity, 128688);
    EXPECT_EQ(b.storage.load()->samples[99], 100.0f) << "the old samples are copied";
    EXPECT_EQ(b.storage.load()->samples[kDirectLength + 10], 1e-11f);
    CaptureStorage* retired = b.retiredStorage.load();
    ASSERT_EQ(retired, first);

    // A reader holding the retired storage keeps it alive: the release does not even wait.
    retired->readers[3].fetch_add(1);
    b.releaseIfIdle(0);
    EXPECT_EQ(b.retiredStorage.load(), retired);
    EXPECT_EQ(b.length(), kDirectLength);
    retired->readers[3].fetch_sub(1);

    // A writer inside its access mark keeps it too, however long it stays.
    {
        BlockDelayBuffer::AccessMark writer(b);
        std::thread display([&] { b.releaseIfIdle(0); });
        display.join();
        EXPECT_EQ(b.retiredStorage.load(), retired) << "never freed after a time-out";
        EXPECT_FALSE(b.frozen.load());
    }
    b.releaseIfIdle(0);
    EXPECT_EQ(b.retiredStorage.load(), nullptr);
    EXPECT_EQ(b.length(), 128688);
    b.writePosition.store(128600);
    b.writeBlock(v.data(), 100);
    EXPECT_EQ(b.writeIndex(), 12) << "the writers wrap at the new length";
}

// A growth start takes only a storage of the length the request now gives; one the display side
// made for a shorter request is given back, and the growth waits for the right one. While a
// growth is pending no second one starts, however far the request rises.
TEST(BlockDelayBuffer, AGrowthStartTakesOnlyAStorageOfTheLengthNowAskedFor)
{
    BlockDelayBuffer b(FftContext{}, 192000, 1, false);
    CaptureStorage* const first = b.storage.load();
    const int32_t grownFor70000 = ((70000 + 16) & ~15) + 28672;
    b.requestLength(60000);
    b.releaseIfIdle(0);
    b.requestLength(70000);
    b.updateReadPosition(0);
    EXPECT_EQ(b.storage.load(), first) << "the storage made for the shorter request is not taken";
    b.releaseIfIdle(0);
    b.updateReadPosition(0);
    ASSERT_NE(b.storage.load(), first);
    EXPECT_EQ(b.storage.load()->capacity, grownFor70000);
    EXPECT_EQ(b.pendingLength.load(), grownFor70000);
    CaptureStorage* const grown = b.storage.load();
    first->readers[2].fetch_add(1);
    b.requestLength(200000);
    b.releaseIfIdle(0);
    b.updateReadPosition(0);
    EXPECT_EQ(b.storage.load(), grown) << "no second growth before the completion";
    EXPECT_EQ(b.pendingLength.load(), grownFor70000);
    first->readers[2].fetch_sub(1);
    b.releaseIfIdle(0);
    EXPECT_EQ(b.length(), grownFor70000);
    b.releaseIfIdle(0);
    b.updateReadPosition(0);
    EXPECT_EQ(b.storage.load()->capacity, ((200000 + 16) & ~15) + 28672) << "the next growth after it";
}

TEST(AppendSamples, BothKernelsStoreTheSameAndNothingBeyondTheRun)
{
    alignas(16) float source[64];
    for (int i = 0; i < 64; ++i)
        source[i] = static_cast<float>(i) + 0.25f;
    for (int32_t count : {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 16, 20, 24, 32}) {
        for (int32_t sourceIndex : {0, 1, 4, 8}) {
            for (int32_t start : {0, 3, 4, 8}) {
                for (int32_t shift : {0, 1}) {
                    alignas(16) float plain[80];
                    alignas(16) float vector[80];
                    for (int i = 0; i < 80; ++i)
                        plain[i] = vector[i] = -1.0f;
                    int32_t p1 = start;
                    int32_t p2 = start;
                    append_samples(count, sourceIndex, &p1, source + shift, plain);
                    append_samples_sse2(count, sourceIndex, &p2, source + shift, vector);
                    ASSERT_EQ(p1, start + count);
                    ASSERT_EQ(p2, start + count);
                    for (int i = 0; i < 80; ++i) {
                        const bool inRun = i >= start && i < start + count;
                        ASSERT_EQ(vector[i], plain[i]) << count << "/" << sourceIndex << "/" << start << " @" << i;
                        ASSERT_EQ(plain[i], inRun ? source[shift + sourceIndex + i - start] : -1.0f) << i;
                    }
                }
            }
        }
    }
}

} // namespace

// The two builds write the same rings bit for bit: straight, staged with the four-times
// interpolation, and with a twin that shares the interpolation, over blocks of uneven sizes.
TEST(BlockDelayBuffer, BothBuildsWriteTheSameRings)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "no AVX2 and FMA here";
    using Build = ProcessorBuild::Build;
    std::vector<float> signal(5000);
    for (std::size_t i = 0; i < signal.size(); ++i)
        signal[i] = 3000.0f * std::sin(0.013f * static_cast<float>(i)) + static_cast<float>(i % 7);
    for (int32_t kind : {1, 4}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<BlockDelayBuffer> rings[2][2];
        for (int b = 0; b < 2; ++b) {
            for (auto& r : rings[b]) {
                r = std::make_unique<BlockDelayBuffer>(FftContext{}, 192000, 4, false);
                r->setKind(kind);
            }
            const Build build = b == 0 ? Build::Baseline : Build::Wide;
            const int32_t sizes[] = {1, 255, 256, 700, 37, 1024, 2000};
            int32_t at = 0;
            for (int32_t n : sizes) {
                rings[b][0]->writeBlockAs(build, signal.data() + at, n);
                rings[b][1]->writeBlockWithTwinAs(build, *rings[b][0], signal.data() + at, n);
                at += n;
            }
        }
        for (int r = 0; r < 2; ++r) {
            ASSERT_EQ(rings[0][r]->writeIndex(), rings[1][r]->writeIndex()) << r;
            EXPECT_GT(rings[1][r]->writeIndex(), 4000) << r;
            EXPECT_EQ(rings[0][r]->stagingFill(), rings[1][r]->stagingFill()) << r;
            EXPECT_EQ(std::memcmp(rings[0][r]->storage.load()->samples, rings[1][r]->storage.load()->samples,
                                  sizeof(float) * static_cast<std::size_t>(rings[1][r]->length())),
                      0)
                << r;
        }
    }
}

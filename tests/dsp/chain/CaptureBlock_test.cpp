#include "dsp/chain/CaptureBlock.h"
#include "tests/support/CaptureWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <signal.h>

#include "dsp/chain/BlockDescriptor.h"
#include "platform/AlignedAlloc.h"
#include "tests/support/HeapCallCounter.h"

namespace {

float entry(const CaptureBlock& ring, int i)
{
    return ring.storage.load()->samples[i];
}

std::vector<float> ramp(int n, float base)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = base + static_cast<float>(i);
    return v;
}

}  // namespace

TEST(CaptureBlock, NewRingSizeAndFill)
{
    // The base length is rate x oversampling / 8 (/ 16 compact), truncated; the spare entries
    // come on top. The context pair is kept as given.
    uint8_t scratch[8];
    float work[8];
    struct Case {
        int rate, factor;
        bool compact;
        int capacity;
    };
    for (const Case& c : {Case{48000, 1, false, 6000 + 28672}, Case{192000, 4, false, 96000 + 28672},
                          Case{192000, 4, true, 48000 + 28672}, Case{192000, 1, true, 12000 + 28672},
                          Case{19200, 1, false, 2400 + 28672}, Case{44100, 1, false, 5512 + 28672}}) {
        CaptureBlock ring(FftContext{scratch, work}, c.rate, c.factor, c.compact);
        EXPECT_EQ(ring.ringLength.load(), c.capacity);
        EXPECT_EQ(ring.pendingLength.load(), c.capacity) << "the first ring's pending length, applied";
        EXPECT_FALSE(ring.pendingResize.load());
        EXPECT_FALSE(ring.frozen.load());
        EXPECT_EQ(ring.retiredStorage.load(), nullptr);
        EXPECT_EQ(ring.requestedLength.load(), 0);
        EXPECT_EQ(ring.sampleCount, c.rate * c.factor);
        EXPECT_EQ(ring.context().scratchArea, scratch);
        EXPECT_EQ(ring.context().transformWork, work);
        EXPECT_EQ(ring.oversampling.load(), 1) << "whatever the factor: the owner sets it afterwards";
        const CaptureStorage* s = ring.storage.load();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(std::count(s->samples, s->samples + c.capacity, 1e-11f), c.capacity);
        EXPECT_EQ(ring.readOrigin[30], -1);
        EXPECT_EQ(ring.take(0), -1) << "every advance starts broken";
    }
}

TEST(CaptureBlock, OverlapZeroCopiesTheFrameAndMovesOnByItsLength)
{
    CaptureBlock ring(FftContext{}, 0, 1, false);
    const std::vector<float> frame = ramp(64, 1.0f);
    HeapCallCounter counter;
    EXPECT_EQ(ring.write(64, 0, nullptr, frame.data(), 3), 64);
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(entry(ring, i), frame[static_cast<size_t>(i)]);
    EXPECT_EQ(entry(ring, 64), 1e-11f) << "nothing ahead";
    EXPECT_EQ(ring.blockEnd[3].load(), 64);
}

// With V = N/2 each frame after the first fades over V samples from the previous frame's weighted
// tail to its own weighted head, with weights (c + 0.5) / V.
TEST(CaptureBlock, HalfOverlapFadesFromTheStoredTailToTheNewHead)
{
    CaptureBlock ring(FftContext{}, 0, 1, false);
    const int n = 8;
    const int v = 4;
    const float weights[8] = {0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f};
    const std::vector<float> first = ramp(n, 10.0f);
    const std::vector<float> second = ramp(n, 100.0f);
    EXPECT_EQ(ring.write(n, v, weights, first.data(), 0), 4);
    // The first frame's fade joins the fill value; its tail waits ahead.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(entry(ring, 4 + c), weights[4 + c] * first[static_cast<size_t>(4 + c)]);
    EXPECT_EQ(ring.write(n, v, weights, second.data(), 1), 8);
    for (int c = 0; c < 4; ++c) {
        const float x = (static_cast<float>(c) + 0.5f) / 4.0f;
        const float old = weights[4 + c] * first[static_cast<size_t>(4 + c)];
        EXPECT_FLOAT_EQ(entry(ring, 4 + c), old * (1.0f - x) + weights[c] * x * second[static_cast<size_t>(c)]) << c;
    }
    EXPECT_EQ(ring.blockEnd[0].load(), 4);
    EXPECT_EQ(ring.blockEnd[1].load(), 8);
}

// The fade weight (c + 0.5) / F is worked out at the start of a run and then rises by 1 / F per
// sample, in single precision, whether or not F is a power of two (at 96 most weights differ in
// their last bits from a division per sample).
TEST(CaptureBlock, FadeWeightsRiseByOneOverTheFadeLengthFromTheRunsStart)
{
    for (const int f : {3, 6, 8, 96}) {
        SCOPED_TRACE(f);
        CaptureBlock ring(FftContext{}, 0, 1, false);
        const std::vector<float> ones(static_cast<size_t>(2 * f), 1.0f);
        const float before = entry(ring, 0);
        ring.write(2 * f, f, ones.data(), ones.data(), 0);
        const float step = 1.0f / static_cast<float>(f);
        float x = 0.5f * step;
        for (int c = 0; c < f; ++c) {
            EXPECT_EQ(entry(ring, c), before * (1.0f - x) + 1.0f * x * 1.0f) << c;
            x += step;
        }
    }
}

TEST(CaptureBlock, OverlapAboveHalfFadesOverTheHopOnly)
{
    CaptureBlock ring(FftContext{}, 0, 1, false);
    const std::vector<float> ones(8, 1.0f);
    const std::vector<float> frame = ramp(8, 1.0f);
    const std::vector<float> next = ramp(8, 50.0f);
    ring.write(8, 6, ones.data(), frame.data(), 0);  // hop 2
    EXPECT_EQ(ring.writePosition.load(), 2);
    ring.write(8, 6, ones.data(), next.data(), 0);
    // Fade over F = 2 samples, then the new tail overwrites the rest of the old one.
    EXPECT_FLOAT_EQ(entry(ring, 2), frame[2] * 0.75f + next[0] * 0.25f);
    EXPECT_FLOAT_EQ(entry(ring, 3), frame[3] * 0.25f + next[1] * 0.75f);
    for (int i = 4; i < 10; ++i)
        EXPECT_EQ(entry(ring, i), next[static_cast<size_t>(i - 2)]) << i;
}

TEST(CaptureBlock, FramesWrapAtTheRingsEndAndCountTheWraps)
{
    CaptureBlock ring(FftContext{}, 0, 1, false);
    const int length = ring.ringLength.load();
    ring.writePosition.store(length - 3);
    const std::vector<float> ones(8, 1.0f);
    const std::vector<float> frame = ramp(8, 1.0f);
    EXPECT_EQ(ring.write(8, 4, ones.data(), frame.data(), 2), 1);
    EXPECT_EQ(ring.wrapCount.load(), 1);
    EXPECT_FLOAT_EQ(entry(ring, 0), 0.875f * frame[3]) << "the fade's last sample lands at entry 0";
    for (int c = 4; c < 8; ++c)
        EXPECT_EQ(entry(ring, c - 3), frame[static_cast<size_t>(c)]) << "tail ahead, no further wrap count";
    // The fade's weight is recomputed from c when a run restarts at entry 0.
    ring.writePosition.store(length - 1);
    ring.wrapCount.store(0);
    const std::vector<float> zeros(8, 0.0f);
    ring.storage.load()->samples[length - 1] = 8.0f;
    ring.storage.load()->samples[0] = 8.0f;
    ring.write(8, 4, ones.data(), zeros.data(), 2);
    EXPECT_FLOAT_EQ(entry(ring, length - 1), 8.0f * (1.0f - 0.125f));
    EXPECT_FLOAT_EQ(entry(ring, 0), 8.0f * (1.0f - 0.375f));
    EXPECT_EQ(ring.wrapCount.load(), 1);
}

// The frame's plain copy and its weighted tail each break at the ring's end and go on at entry
// 0: the copy counts its wrap and moves the write position, the tail (ahead of it) does neither.
TEST(CaptureBlock, TheCopyAndTheTailGoOnAtEntryZeroPastTheRingsEnd)
{
    struct Case {
        const char* what;
        int startBeforeEnd;  // the write position, this many entries before the ring's end
        int overlap;
        int endAfterStart;  // the returned write position, this many entries after the start
        int wraps;
    };
    for (const Case c : {Case{"the copy wraps", 3, 0, 8, 1}, Case{"the tail wraps", 7, 2, 6, 0},
                         Case{"both end at the ring's end", 6, 2, 6, 1}}) {
        SCOPED_TRACE(c.what);
        CaptureBlock ring(FftContext{}, 0, 1, false);
        const int length = ring.ringLength.load();
        const int start = length - c.startBeforeEnd;
        ring.writePosition.store(start);
        const std::vector<float> ones(8, 1.0f);
        const std::vector<float> frame = ramp(8, 1.0f);
        EXPECT_EQ(ring.write(8, c.overlap, ones.data(), frame.data(), 2), (start + c.endAfterStart) % length);
        EXPECT_EQ(ring.wrapCount.load(), c.wraps);
        // Past the fade every frame sample lands at its own offset from the start, wrapped.
        for (int k = std::min(c.overlap, 8 - c.overlap); k < 8; ++k)
            EXPECT_EQ(entry(ring, (start + k) % length), frame[static_cast<size_t>(k)]) << "sample " << k;
    }
}

TEST(CaptureBlock, FrozenRingOnlyRecordsTheBlockEnd)
{
    CaptureBlock ring(FftContext{}, 0, 1, false);
    ring.writePosition.store(17);
    ring.frozen.store(true);
    const std::vector<float> frame = ramp(16, 1.0f);
    EXPECT_EQ(ring.write(16, 0, nullptr, frame.data(), 5), 17);
    EXPECT_EQ(ring.blockEnd[5].load(), 17);
    EXPECT_EQ(entry(ring, 17), 1e-11f);
    EXPECT_EQ(ring.busy.load(), 0);
    // A ring position outside the stage ring records nothing and is no fault.
    ring.frozen.store(false);
    EXPECT_EQ(ring.write(16, 0, nullptr, frame.data(), 17), 33);
}

// A frame left out because another chain thread is inside still records where its block ends,
// so the publish for its ring position does not take an end from a stage round earlier.
TEST(CaptureBlock, RefusedExclusiveWriteStillRecordsTheBlockEnd)
{
    CaptureBlock ring(FftContext{}, 0, 1, false);
    std::vector<float> window(16, 2.0f);
    BlockDescriptor desc;
    desc.frames = 16;
    desc.overlap = 8;
    const BlockWindowSet windows{nullptr, window.data()};
    desc.windowSet = &windows;
    const std::vector<float> frame = ramp(16, 1.0f);
    ring.writePosition.store(17);
    ring.blockEnd[3].store(5);
    ring.writerInside.store(true);  // another writer's frame is under way
    EXPECT_FALSE(ring.writeExclusive(desc, frame.data(), 3));
    EXPECT_EQ(ring.blockEnd[3].load(), 17);
    EXPECT_EQ(ring.writePosition.load(), 17);
    EXPECT_EQ(entry(ring, 17), 1e-11f) << "the refused frame is not mixed in";
    EXPECT_TRUE(ring.writerInside.load()) << "the mark stays the other writer's";
    EXPECT_FALSE(ring.writeExclusive(desc, frame.data(), 17)) << "an outside position records nothing";

    ring.writerInside.store(false);
    EXPECT_TRUE(ring.writeExclusive(desc, frame.data(), 3));
    EXPECT_EQ(ring.blockEnd[3].load(), 25);
    EXPECT_FALSE(ring.writerInside.load());
}

TEST(CaptureBlock, WriteTakesTheDescriptorsGeometryAndCaptureWindow)
{
    CaptureBlock ring(FftContext{}, 0, 1, false);
    std::vector<float> window(16, 2.0f);
    BlockDescriptor desc;
    desc.frames = 16;
    desc.overlap = 8;
    const BlockWindowSet windows{nullptr, window.data()};
    desc.windowSet = &windows;
    const std::vector<float> frame = ramp(16, 1.0f);
    EXPECT_EQ(ring.write(desc, frame.data(), 4), 8);
    EXPECT_EQ(entry(ring, 8), 2.0f * frame[8]);
}

// The block's oversampling is the factor its readers restore: once the creator stores 4, a copy
// comes out at four times what the ring holds.
TEST(CaptureBlock, ReadersMultiplyByTheOversamplingTheCreatorStores)
{
    CaptureBlock ring(FftContext{}, 0, 4, false);
    const std::vector<float> frame = ramp(64, 1.0f);
    ring.write(64, 0, nullptr, frame.data(), 0);
    ring.oversampling = 4;
    float values[64] = {};
    ASSERT_TRUE(copyWindow(ring, 0, values, 64, 0, 64, 0));
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(values[i], 4.0f * frame[static_cast<size_t>(i)]) << i;
}

TEST(CaptureBlock, PublishedPositionLagsTheBlockEndByTheDelay)
{
    CaptureBlock ring(FftContext{}, 0, 1, false);
    const int length = ring.ringLength.load();
    ring.setRingRate(48000.0f);
    ring.blockEnd[2].store(1000);
    struct Case {
        float delay;
        int oversampling, fill;
        int expected;
    };
    const Case cases[] = {
        {0.01f, 1, 7, 520},
        {0.1f, 1, 0, 1000 - 4800 + length},
        {0.01f, 4, 7, 548},
        {std::numeric_limits<float>::quiet_NaN(), 1, 0, 1000},
    };
    for (const Case& c : cases) {
        ring.delay.store(c.delay);
        ring.oversampling.store(c.oversampling);
        ring.publishReadPosition(2, c.fill);
        EXPECT_EQ(ring.publishedPosition.load(), c.expected) << c.delay;
    }
}

// A growth, started by the alignment with the storage the display side prepared, installs the
// larger storage at once and keeps the old one until nothing uses it: not while a reader holds it,
// not while a writer is inside its access. Then the ring length grows.
TEST(CaptureBlock, GrowthKeepsReplacedStorageUntilNoReaderOrWriterUsesIt)
{
    CaptureBlock ring(FftContext{}, 0, 1, false);
    const int length = ring.ringLength.load();
    ring.storage.load()->samples[5] = 42.0f;
    ring.requestLength(length + 100);
    ring.releaseIfIdle(0);
    ring.blockEnd[2].store(123);
    ring.publishReadPosition(2);
    CaptureStorage* old = ring.retiredStorage.load();
    ASSERT_NE(old, nullptr);
    ASSERT_TRUE(ring.pendingResize.load());
    const int capacity = ((length + 100 + 16) & ~15) + 28672;
    EXPECT_EQ(ring.pendingLength.load(), capacity);
    EXPECT_EQ(ring.ringLength.load(), length) << "positions stay valid until the release";
    EXPECT_EQ(entry(ring, 5), 42.0f);
    EXPECT_EQ(ring.storage.load()->samples[capacity - 1], 1e-11f);

    CaptureStorage* held = old;
    held->readers[9].fetch_add(1);  // a reader that took the old storage
    EXPECT_EQ(ring.releaseIfIdle(4), 123) << "the position it recorded";
    EXPECT_EQ(ring.viewPosition[4].load(), 123);
    EXPECT_EQ(ring.viewPosition[5].load(), 123);
    EXPECT_EQ(ring.retiredStorage.load(), old);
    held->readers[9].fetch_sub(1);

    {
        CaptureRing::AccessMark writer(ring);  // a write that outlasts the release's patience
        ring.releaseIfIdle(0);
        EXPECT_EQ(ring.retiredStorage.load(), old) << "storage in use is never freed";
        EXPECT_FALSE(ring.frozen.load());
    }
    ring.releaseIfIdle(0);
    EXPECT_EQ(ring.retiredStorage.load(), nullptr);
    EXPECT_FALSE(ring.pendingResize.load());
    EXPECT_EQ(ring.ringLength.load(), capacity);
}

TEST(CaptureBlock, ReleaseWaitsForAWriteToFinish)
{
    CaptureBlock ring(FftContext{}, 0, 1, false);
    ring.requestLength(ring.ringLength.load() + 1);
    ring.releaseIfIdle(0);
    ring.publishReadPosition(0);
    ASSERT_NE(ring.retiredStorage.load(), nullptr);
    std::atomic<bool> inside{false};
    std::thread writer([&] {
        CaptureRing::AccessMark mark(ring);
        inside = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    });
    while (!inside)
        std::this_thread::yield();
    ring.releaseIfIdle(0);
    writer.join();
    EXPECT_EQ(ring.retiredStorage.load(), nullptr);
}

// Accesses are counted, not flagged: a copying reader that ends its access while a writer is
// still inside leaves the mark to the writer, and the release frees the replaced storage only
// once the writer has left.
TEST(CaptureBlock, AReleaseWaitsForTheLastOfOverlappingAccesses)
{
    CaptureBlock ring(FftContext{}, 0, 1, false);
    ring.requestLength(ring.ringLength.load() + 1);
    ring.releaseIfIdle(0);
    ring.publishReadPosition(0);
    ASSERT_NE(ring.retiredStorage.load(), nullptr);
    std::atomic<bool> inside{false};
    std::atomic<bool> freedWhileInside{false};
    std::thread writer;
    {
        CaptureRing::AccessMark reader(ring);
        writer = std::thread([&] {
            CaptureRing::AccessMark mark(ring);
            inside = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            freedWhileInside = ring.retiredStorage.load() == nullptr;
        });
        while (!inside)
            std::this_thread::yield();
    }
    ring.releaseIfIdle(0);
    writer.join();
    EXPECT_FALSE(freedWhileInside.load());
    EXPECT_EQ(ring.retiredStorage.load(), nullptr);
    EXPECT_EQ(ring.busy.load(), 0);
}

// A growth start copies the ring only while no access is under way and never waits for one: a
// write under way defers it, unchanged, to a later alignment, which then grows the ring.
TEST(CaptureBlock, AGrowthStartIsDeferredPastAWriteUnderWay)
{
    CaptureBlock ring(FftContext{}, 0, 1, false);
    CaptureStorage* first = ring.storage.load();
    ring.requestLength(ring.ringLength.load() + 1);
    ring.releaseIfIdle(0);
    std::atomic<bool> inside{false};
    std::atomic<bool> leave{false};
    std::thread writer([&] {
        CaptureRing::AccessMark mark(ring);
        inside = true;
        while (!leave)
            std::this_thread::yield();
    });
    while (!inside)
        std::this_thread::yield();
    ring.publishReadPosition(0);
    EXPECT_EQ(ring.storage.load(), first) << "no copy while a writer is inside";
    EXPECT_EQ(ring.retiredStorage.load(), nullptr);
    EXPECT_FALSE(ring.frozen.load());
    leave = true;
    writer.join();
    EXPECT_EQ(ring.storage.load(), first) << "nor once it has left, until the next alignment";
    ring.publishReadPosition(0);
    EXPECT_NE(ring.storage.load(), first);
    EXPECT_EQ(ring.retiredStorage.load(), first);
}

// The block's record follows the frame block's header in the record's order: the frames, the
// ring's length, storage and positions, the rates, the trigger state, delay and oversampling,
// the input frame's fill and index, the context pair, the in-range run and the wrap record, the
// view travel and start, the growth fields, the sample count, the tables, and the access marks
// last.
TEST(CaptureBlock, TheRingFieldsFollowTheHeaderInTheirOrder)
{
    struct Exposed : CaptureBlock {
        using CaptureBlock::CaptureBlock;
        std::vector<std::ptrdiff_t> order() const
        {
            const auto at = [this](const void* field) {
                return reinterpret_cast<const char*>(field) - reinterpret_cast<const char*>(this);
            };
            return {at(&hopShift),           at(&inputFrames_),       at(&spectrumFrames_),
                    at(&ringLength),         at(&storage),            at(&writePosition),
                    at(&blockEnd),           at(&viewPosition),       at(&publishedPosition),
                    at(&frameRate_),         at(&ringRate_),          at(&trackPosition),
                    at(&trackLevel),         at(&delay),              at(&oversampling),
                    at(&inputFill_),         at(&inputFrame_),        at(&contextScratch_),
                    at(&contextWork_),       at(&samplesSinceOverload), at(&wrapCount),
                    at(&lastWritePosition),  at(&viewTravel),         at(&readOrigin),
                    at(&retiredStorage),     at(&slotClaim),          at(&pendingLength),
                    at(&requestedLength),    at(&pendingResize),      at(&sampleCount),
                    at(&taper_),
                    at(&fadeIn_),            at(&fadeOut_),           at(&busy),
                    at(&frozen)};
        }
    };
    const Exposed block(FftContext{}, 4096, 1, false);
    const std::vector<std::ptrdiff_t> order = block.order();
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1], order[i]) << "field " << i;
}

// A block built with a factor above 1 allocates its two input frames, then its two spectrum
// frames, then the ring's record and its samples; with factor 1 it has no frames. Failing each
// allocation in turn shows the order by the sizes the failures report, and a failed frame leaves
// that frame null and the rest of the block built.
TEST(CaptureBlock, FramesComeBeforeTheRingAndExistOnlyAboveFactorOne)
{
    const int ringBytes = static_cast<int>(sizeof(float)) * (48000 * 4 / 8 + 28672);
    const int recordBytes = static_cast<int>(sizeof(CaptureStorage));
    fail_aligned_allocation_after(-1);
    { CaptureBlock counted(FftContext{}, 48000, 4, false); }
    const long total = aligned_allocations_counted();
    ASSERT_EQ(total, 6);
    std::vector<int> sizes;
    for (long n = 0; n < total; ++n) {
        testing::internal::CaptureStderr();
        fail_aligned_allocation_after(n);
        {
            CaptureBlock b(FftContext{}, 48000, 4, false);
            EXPECT_EQ(b.hasInputFrames(), n >= 4) << n;
            EXPECT_EQ(b.ringLength.load() > 0, n < 4) << n;
            EXPECT_EQ(b.fadeOut(127), b.fadeIn(0)) << "the tables are computed all the same";
        }
        fail_aligned_allocation_after(-1);
        int size = 0;
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(std::sscanf(err.c_str(), "Memory allocation of size %d failed.", &size), 1) << err;
        sizes.push_back(size);
    }
    EXPECT_EQ(sizes, (std::vector<int>{288 * 4, 288 * 4, 1056 * 4, 1056 * 4, recordBytes, ringBytes}));

    CaptureBlock fourTimes(FftContext{}, 48000, 4, false);
    ASSERT_TRUE(fourTimes.hasInputFrames());
    EXPECT_EQ(std::count(fourTimes.inputFrame(1), fourTimes.inputFrame(1) + 288, 0.0f), 288);
    EXPECT_EQ(std::count(fourTimes.spectrumFrame(0), fourTimes.spectrumFrame(0) + 1056, 0.0f), 1056);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(fourTimes.spectrumFrame(1)) % 64, 0u);
    EXPECT_EQ(fourTimes.frameRate(), 0.0f);
    EXPECT_EQ(fourTimes.oversampling.load(), 1);
    const CaptureBlock direct(FftContext{}, 48000, 1, false);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(direct.inputFrame(i), nullptr);
        EXPECT_EQ(direct.spectrumFrame(i), nullptr);
    }
}

// Each block keeps its own taper and fade tables, computed in single precision; the fade-out is
// its own half-cosine, so that it mirrors the fade-in.
TEST(CaptureBlock, EveryBlockComputesItsOwnTaperAndFades)
{
    const CaptureBlock a(FftContext{}, 48000, 1, false);
    const CaptureBlock b(FftContext{}, 192000, 4, true);
    const float pi = 3.14159265358979f;
    for (const CaptureBlock* block : {&a, &b}) {
        EXPECT_NEAR(block->taper(0), 0.024541f, 1e-6f);
        EXPECT_EQ(block->taper(255), block->taper(0));
        EXPECT_NEAR(block->taper(31), 0.999699f, 1e-6f);
        EXPECT_EQ(block->taper(224), block->taper(31));
        EXPECT_NEAR(block->fadeIn(0), 0.0061359f, 1e-6f);
        EXPECT_EQ(block->fadeIn(0), block->fadeOut(127));
        for (int k = 0; k < 128; ++k) {
            const float c = std::cos((static_cast<float>(k) + 0.5f) * pi / 128.0f);
            ASSERT_EQ(block->fadeOut(k), std::sqrt(0.5f + 0.5f * c)) << k;
            ASSERT_NEAR(block->fadeOut(k), block->fadeIn(127 - k), 2e-7f) << k;
            ASSERT_NEAR(block->fadeIn(k) * block->fadeIn(k) + block->fadeOut(k) * block->fadeOut(k), 1.0f, 1e-6f);
        }
    }
}

// The block's own fields follow the ring's record: the exclusive-writer mark and the display
// events after the access marks.
TEST(CaptureBlock, TheBlocksFieldsFollowTheRingsInTheirOrder)
{
    const CaptureBlock block(FftContext{}, 4096, 1, false);
    const auto at = [&block](const void* field) {
        return reinterpret_cast<const char*>(field) - reinterpret_cast<const char*>(&block);
    };
    const std::ptrdiff_t order[] = {at(&block.frozen), at(&block.writerInside), at(&block.signalDisplays),
                                    at(&block.displayEvents)};
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(order[i - 1], order[i]) << "field " << i;
}

// The two builds write the same ring bit for bit: fades of half, less than half and more than
// half the frame, fade lengths that are and are not powers of two, across the ring's end. Neither
// allocates.
TEST(CaptureBlock, BothBuildsWriteTheSameRing)
{
    if (!ProcessorBuild::wideRuns())
        GTEST_SKIP() << "no AVX2 and FMA here";
    using Build = ProcessorBuild::Build;
    const struct {
        int frames, overlap;
    } cases[] = {{4096, 2048}, {4096, 1000}, {600, 500}, {192, 96}, {64, 0}};
    CaptureBlock ring0(FftContext{}, 0, 1, false);
    CaptureBlock ring1(FftContext{}, 0, 1, false);
    CaptureBlock* rings[2] = {&ring0, &ring1};
    const int length = ring0.ringLength.load();
    std::vector<float> weights(4096);
    for (size_t i = 0; i < weights.size(); ++i)
        weights[i] = 0.5f + 0.5f * std::sin(0.0017f * static_cast<float>(i));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames * 10000 + c.overlap);
        const std::vector<float> frame = ramp(c.frames, 0.3f);
        for (int b = 0; b < 2; ++b) {
            rings[b]->writePosition.store(length - c.frames / 3);
            HeapCallCounter counter;
            for (int k = 0; k < 3; ++k)
                rings[b]->writeAs(b == 0 ? Build::Baseline : Build::Wide, c.frames, c.overlap, weights.data(),
                                  frame.data(), k);
            const HeapCalls calls = counter.calls();
            EXPECT_EQ(calls.total(), 0) << calls;
        }
        EXPECT_EQ(ring0.writePosition.load(), ring1.writePosition.load());
        EXPECT_EQ(ring0.wrapCount.load(), ring1.wrapCount.load());
        EXPECT_NE(entry(ring1, 0), 0.0f);
        EXPECT_EQ(std::memcmp(ring0.storage.load()->samples, ring1.storage.load()->samples,
                              sizeof(float) * static_cast<size_t>(length)),
                  0);
    }
}

namespace {

// The ring that the interrupting signal looks at, and what it saw.
CaptureBlock* g_watched = nullptr;
std::atomic<int> g_interruptions{0};
std::atomic<int> g_idleInterruptions{0};
std::atomic<int> g_staleEnds{0};

// Runs on the writer's own thread, between any two of its instructions: while the ring is not
// marked busy, the slot must already hold the position the last write ended at.
void checkIdleRing(int)
{
    g_interruptions.fetch_add(1, std::memory_order_relaxed);
    if (g_watched->busy.load() != 0)
        return;
    g_idleInterruptions.fetch_add(1, std::memory_order_relaxed);
    if (g_watched->blockEnd[3].load(std::memory_order_relaxed) != g_watched->writePosition.load(std::memory_order_relaxed))
        g_staleEnds.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// A reader that sees the ring no longer busy sees the block's end in its slot: the write records it
// before it drops its mark. The writer is interrupted at random points of its writes, and each
// interruption checks the two against each other.
TEST(CaptureBlock, SlotHoldsTheBlocksEndBeforeTheBusyMarkClears)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the race checker hands a signal to its handler at its own safe points, not where it interrupts";
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    GTEST_SKIP() << "the race checker hands a signal to its handler at its own safe points, not where it interrupts";
#endif
#endif
    CaptureBlock ring(FftContext{}, 0, 1, false);
    const std::vector<float> frame = ramp(4, 1.0f);
    g_watched = &ring;
    struct sigaction action = {};
    struct sigaction previous = {};
    action.sa_handler = checkIdleRing;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR2, &action, &previous), 0);

    std::atomic<bool> stop{false};
    std::atomic<bool> started{false};
    pthread_t writerThread{};
    std::thread writer([&] {
        writerThread = pthread_self();
        started.store(true);
        // Short blocks, so that the end of a write is a good part of each one.
        while (!stop.load(std::memory_order_relaxed))
            ring.write(4, 0, nullptr, frame.data(), 3);
    });
    while (!started.load())
        std::this_thread::yield();
    constexpr int kInterruptions = 20000;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (g_interruptions.load() < kInterruptions && std::chrono::steady_clock::now() < giveUp) {
        pthread_kill(writerThread, SIGUSR2);
        std::this_thread::yield();
    }
    stop.store(true);
    writer.join();
    sigaction(SIGUSR2, &previous, nullptr);
    g_watched = nullptr;

    EXPECT_GE(g_interruptions.load(), kInterruptions) << "the writer was interrupted too seldom to tell";
    EXPECT_GT(g_idleInterruptions.load(), 0);
    EXPECT_EQ(g_staleEnds.load(), 0) << "of " << g_idleInterruptions.load() << " interruptions outside the mark";
}

// The tap markers move to the write position without a sample written: one marker for a tap
// 0..16, all 17 for a negative tap (here right after a wrap, at position 0), none for a tap of
// 17 or more; a second reset without a write between leaves them where they are.
TEST(CaptureBlock, TapMarkersMoveToTheWritePosition)
{
    CaptureBlock ring(FftContext{}, 0, 1, false);
    for (int i = 0; i < CaptureRing::kRingPositions; ++i)
        ring.blockEnd[i].store(100 + i);
    ring.writePosition.store(0);
    ring.resetTapEnds(5);
    EXPECT_EQ(ring.blockEnd[5].load(), 0);
    EXPECT_EQ(ring.blockEnd[4].load(), 104);
    ring.resetTapEnds(17);
    EXPECT_EQ(ring.blockEnd[16].load(), 116) << "no marker 17";
    ring.resetTapEnds(-1);
    for (int i = 0; i < CaptureRing::kRingPositions; ++i)
        EXPECT_EQ(ring.blockEnd[i].load(), 0) << i;
    ring.writePosition.store(300);
    ring.resetTapEnds(-1);
    ring.resetTapEnds(-1);
    for (int i = 0; i < CaptureRing::kRingPositions; ++i)
        EXPECT_EQ(ring.blockEnd[i].load(), 300) << i;
    EXPECT_EQ(ring.storage.load()->samples[0], CaptureRing::kFillValue) << "no sample is written";
}

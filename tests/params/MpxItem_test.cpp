// The composite-signal item: the spectrum of its newest window, the horizontal position of a
// sample (from which its display takes the number of points it shows), its planes and its
// per-frame slot update.

#include "params/LabelPair.h"
#include "params/MpxItem.h"
#include "params/SettingsKey.h"
#include "params/WidgetKind.h"
#include "platform/RealFft.h"
#include "tests/params/FakeItemHost.h"
#include "tests/params/TestCaptureRing.h"
#include "tests/support/HeapCallCounter.h"
#include "tests/support/HeapExhaustion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Without the process-wide transform set-ups, as before start-up or after exit.
class MpxItemWithoutFftTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
};

// With the process-wide transform set-ups the program makes at start.
class MpxItemTest : public MpxItemWithoutFftTest {
protected:
    void SetUp() override { ASSERT_TRUE(RealFft::acquireTables().ok()); }
    void TearDown() override { RealFft::releaseTables(); }
};

// A tone on bin `bin` of a `period`-point transform, in a ring of `length` samples.
std::vector<float> toneRing(int32_t length, double bin, double period)
{
    constexpr double kPi = 3.14159265358979323846;
    std::vector<float> ring(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i)
        ring[static_cast<size_t>(i)] = static_cast<float>(10000.0 * std::sin(2.0 * kPi * bin * i / period));
    return ring;
}

} // namespace

// The horizontal position of a sample: 0.5 plus the index times the step, which is the horizontal
// scale over the ring's rate over its step, or the scale itself below a rate of 1 and without a
// capture, and never more than half a unit per sample. The scale is kept as built, a fraction too.
TEST_F(MpxItemTest, SamplePositionStepsByTheScaleOverTheRateAtMostHalfAUnit)
{
    constexpr float kNone = -1.0f;
    struct Case {
        float scale;
        float rate; // kNone: no capture
        int32_t step, index;
        float position;
    };
    const Case cases[] = {
        {10000.0f, 192000.0f, 1, 8192, 427.16667f},
        {10000.0f, 192000.0f, 1, 0, 0.5f},
        // The rate that counts is the ring's rate over its step.
        {10000.0f, 192000.0f, 4, 8192, 1707.16667f},
        {10000.5f, 48000.0f, 1, 96, 20.50100f},
        // At most half a unit per sample.
        {100000.0f, 192000.0f, 1, 8192, 4096.5f},
        {100000.0f, 192000.0f, 1, 4095, 2048.0f},
        {1.0e9f, 48000.0f, 1, 1000, 500.5f},
        {0.0f, 192000.0f, 1, 8192, 0.5f},
        {-50.0f, 192000.0f, 1, 8192, -1.63333f},
        // Below a rate of 1, and without a capture, the step is the scale itself.
        {0.25f, 0.5f, 1, 100, 25.5f},
        {0.25f, 2.0f, 1, 100, 13.0f},
        {0.1f, kNone, 1, 100, 10.5f},
        {1000.0f, kNone, 1, 100, 50.5f},
    };
    for (const Case& c : cases) {
        TestCaptureRing ring(std::vector<float>(16, 0.0f), c.rate, c.step);
        MpxItem item(&host, data.get(), 1, 1024, c.scale, false, c.rate == kNone ? nullptr : &ring);
        EXPECT_EQ(item.horizontalScale(), c.scale);
        EXPECT_NEAR(item.samplePosition(c.index), c.position, 1e-3f) << c.scale << " at " << c.rate << ", " << c.index;
    }
    // The composite-signal display shows the truncated position of its window's sample count as
    // its points, and a pass without a new window the points of the one before.
    TestCaptureRing ring(std::vector<float>(16, 0.0f), 192000.0f);
    MpxItem item(&host, data.get(), 1, 1024, 10000.0f, false, &ring);
    const int32_t chain[] = {8192, 427, 22, 1, 0};
    for (size_t k = 0; k + 1 < std::size(chain); ++k)
        EXPECT_EQ(static_cast<int32_t>(item.samplePosition(chain[k])), chain[k + 1]);
}

TEST_F(MpxItemTest, SpectrumPeaksAtTheToneBinWithZerosAroundTheMagnitudes)
{
    constexpr int32_t kRing = 4096;
    constexpr double kPi = 3.14159265358979323846;
    std::vector<float> tone(kRing);
    // Bin 32 of a 1024-point transform: 1500 Hz at 48 kHz, 10000 peak.
    for (int32_t i = 0; i < kRing; ++i)
        tone[static_cast<size_t>(i)] = static_cast<float>(10000.0 * std::sin(2.0 * kPi * 32.0 * i / 1024.0));
    TestCaptureRing ring(tone, 48000.0f);
    ring.viewAt(kRing);
    MpxItem item(&host, data.get(), 1, 1024, 24000, false, &ring);
    std::vector<float> spectrum(2048, -1.0f);
    ASSERT_TRUE(item.readSamples(0, 0.0f, spectrum.data(), 1024));
    EXPECT_EQ(spectrum[0], 0.0f);
    for (int k = 513; k <= 515; ++k)
        EXPECT_EQ(spectrum[static_cast<size_t>(k)], 0.0f) << k;
    EXPECT_EQ(spectrum[516], -1.0f);
    const auto peak = std::max_element(spectrum.begin() + 1, spectrum.begin() + 513) - spectrum.begin();
    EXPECT_EQ(peak, 33); // bin 32 is entry 33
    // The taper's coherent gain (0.3635819) times half the length times the amplitude.
    EXPECT_NEAR(spectrum[33], 0.3635819f * 512.0f * 10000.0f, 0.01f * 1861539.0f);
    EXPECT_LT(spectrum[60], spectrum[33] * 1e-4f);

    // A step of 2 reads every other sample, times 2.
    TestCaptureRing steppedRing(tone, 48000.0f, 2);
    steppedRing.viewAt(kRing);
    MpxItem stepped(&host, data.get(), 2, 512, 24000, false, &steppedRing);
    ASSERT_TRUE(stepped.readSamples(0, 0.0f, spectrum.data(), 512));
    const auto steppedPeak = std::max_element(spectrum.begin() + 1, spectrum.begin() + 257) - spectrum.begin();
    EXPECT_EQ(steppedPeak, 33);
    EXPECT_NEAR(spectrum[33], 0.3635819f * 256.0f * 20000.0f, 0.01f * 1861539.0f);
}

// While a release of the ring runs nothing is copied from it: the spectrum is that of the window
// read last, whatever the ring holds meanwhile. Every read holds the ring's storage for its slot
// and marks its access, and gives both back when it is done.
TEST_F(MpxItemTest, AReadHoldsTheRingAndCopiesNothingWhileItIsReleased)
{
    constexpr int32_t kRing = 4096;
    TestCaptureRing ring(toneRing(kRing, 32.0, 1024.0), 48000.0f);
    ring.viewAt(kRing);
    MpxItem item(&host, data.get(), 1, 1024, 24000, false, &ring);
    std::vector<float> before(1024 + 4);
    ASSERT_TRUE(item.readSamples(0, 0.0f, before.data(), 1024));
    EXPECT_EQ(ring.storage.load()->readers[0].load(), 0);
    EXPECT_EQ(ring.busy.load(), 0);

    // A reader that held the storage (as the release waits for) sees the read pass by.
    CaptureStorage* other = ring.hold(0);
    ASSERT_TRUE(item.readSamples(0, 0.0f, before.data(), 1024));
    EXPECT_EQ(ring.storage.load()->readers[0].load(), 1);
    ring.release(0, other);

    ring.frozen.store(true);
    ring.load(toneRing(kRing, 100.0, 1024.0));
    std::vector<float> held(1024 + 4, -1.0f);
    ASSERT_TRUE(item.readSamples(0, 0.0f, held.data(), 1024));
    for (size_t j = 0; j < 512 + 4; ++j)
        ASSERT_EQ(held[j], before[j]) << j;

    EXPECT_EQ(ring.busy.load(), 0);

    // Released, the ring's new window is read.
    ring.frozen.store(false);
    std::vector<float> after(1024 + 4);
    ASSERT_TRUE(item.readSamples(0, 0.0f, after.data(), 1024));
    const auto peak = std::max_element(after.begin() + 1, after.begin() + 513) - after.begin();
    EXPECT_EQ(peak, 101);
}

TEST_F(MpxItemTest, WindowsTheTransformCannotTakeReadAsSilence)
{
    TestCaptureRing ring(std::vector<float>(256, 1000.0f), 48000.0f);
    std::vector<float> spectrum(8, -1.0f);
    // No capture: nothing is written.
    MpxItem bare(&host, data.get(), 1, 1024, 24000, false);
    EXPECT_FALSE(bare.readSamples(0, 0.0f, spectrum.data(), 4));
    EXPECT_EQ(spectrum[0], -1.0f);
    MpxItem item(&host, data.get(), 1, 1024, 24000, false, &ring);
    EXPECT_FALSE(item.readSamples(0, 0.0f, spectrum.data(), 0));
    EXPECT_TRUE(item.readSamples(0, 0.0f, spectrum.data(), 1));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(spectrum[static_cast<size_t>(k)], 0.0f);
    EXPECT_EQ(spectrum[4], -1.0f);
    std::vector<float> big(MpxItem::kMaxTransformWindow / 2 + 5, -1.0f);
    EXPECT_TRUE(item.readSamples(0, 0.0f, big.data(), MpxItem::kMaxTransformWindow + 1));
    EXPECT_TRUE(std::all_of(big.begin(), big.end() - 1, [](float v) { return v == 0.0f; }));
}

TEST_F(MpxItemTest, TickHandsOnTheWindowOnceAWholeWindowOfNewSamplesArrived)
{
    TestCaptureRing ring(std::vector<float>(4096, 0.0f), 48000.0f);
    int64_t written = 0;
    MpxItem bare(&host, data.get(), 1, 1024, 24000, true);
    EXPECT_TRUE(bare.isShortWindow());
    bare.tick(0.0f);
    EXPECT_EQ(bare.plotSource(0).sampleCount, 0) << "no capture, nothing to show";
    MpxItem item(&host, data.get(), 1, 1024, 24000, true, &ring);
    // The first tick takes the window: it is new to the slot. The slot's delay is the model's
    // display delay of the slot, not the value the tick passes.
    host.views[0] = 0.25f;
    item.tick(0.0f);
    EXPECT_EQ(item.plotSource(0).sampleCount, 1024);
    EXPECT_EQ(item.plotSource(0).timeOffset, 0.25f);
    EXPECT_FALSE(item.plotSource(0).updateDue) << "the new-data byte is used up by the update";

    // Later ticks wait for more new samples than the window holds (counted from the position
    // before the ring's first one until a frame was due by its samples); a tick that is not due
    // leaves the slot as the display last took it, delay included.
    const struct {
        int32_t advance;
        float delay;
        bool due;
    } steps[] = {
        {0, 0.5f, false},
        {1000, 0.5f, false},
        {24, 0.5f, true},         // 1025 on from before the first position
        {1000, 0.75f, false},
        {24, 0.75f, false},       // 1024 new samples: not more than the window
        {1, 0.75f, true},         // 1025
        {3000, 1.0f, true},       // across the ring's end
        {4096 + 10, 1.25f, false}, // a whole turn of the ring reads as 10 samples
    };
    float offset = 0.25f;
    for (const auto& c : steps) {
        item.plotSource(0).sampleCount = 5;
        written += c.advance;
        ring.viewAt(written);
        host.views[0] = c.delay;
        item.tick(-c.delay);
        if (c.due)
            offset = c.delay;
        EXPECT_EQ(item.plotSource(0).sampleCount, c.due ? 1024 : 5) << c.advance;
        EXPECT_EQ(item.plotSource(0).timeOffset, offset) << c.advance;
        EXPECT_FALSE(item.plotSource(0).updateDue) << c.advance;
    }
}

TEST_F(MpxItemTest, PlanesAreZeroedWhenTheirLengthChanges)
{
    MpxItem item(&host, data.get(), 1, 1024, 24000, false);
    item.ensureCapacity(0, 64);
    ASSERT_NE(item.bufferB(0), nullptr);
    // A growth leaves the length last cleared (none yet) and the pending clear of a new item:
    // the next call of the same size clears once more, the one after keeps the planes.
    item.bufferA(0)[3] = 4;
    item.bufferB(0)[5] = 6;
    item.ensureCapacity(0, 64);
    EXPECT_EQ(item.bufferA(0)[3], 0);
    EXPECT_EQ(item.bufferB(0)[5], 0);
    item.bufferA(0)[3] = 4;
    item.ensureCapacity(0, 64);
    EXPECT_EQ(item.bufferA(0)[3], 4);
    item.ensureCapacity(0, 32);
    EXPECT_EQ(item.bufferA(0)[3], 0);
    EXPECT_EQ(item.bufferCapacity(0), 64);
    if (HeapExhaustion::available()) {
        {
            HeapExhaustion exhausted;
            item.ensureCapacity(0, 128);
        }
        EXPECT_EQ(item.bufferCapacity(0), 0);
        EXPECT_EQ(item.bufferA(0), nullptr);
    }
}

// A clear of the planes marks the item changed, so that its next count of new samples starts
// the picture over.
TEST_F(MpxItemTest, ClearingThePlanesMarksTheItemChanged)
{
    TestCaptureRing ring(std::vector<float>(4096, 0.0f), 48000.0f);
    MpxItem item(&host, data.get(), 1, 1024, 24000, false, &ring);
    item.ensureCapacity(0, 64);
    item.ensureCapacity(0, 64);
    // The item's own count is always -1 and consumes nothing; the scope's count clears the mark.
    ring.take(0);
    ring.add(0, 1);
    item.ScopeItem::takeNewSampleCount(0);
    ASSERT_FALSE(item.restartMark());
    item.ensureCapacity(0, 64);
    EXPECT_FALSE(item.restartMark()) << "nothing was cleared";
    item.ensureCapacity(0, 32);
    EXPECT_TRUE(item.restartMark());
}

// The spectrum is drawn whole at every pass: the item's count of new samples is always -1, and
// it takes nothing from the ring's counters, which a waveform on the same ring counts with.
TEST_F(MpxItemTest, ItsCountOfNewSamplesIsAlwaysMinusOneAndTakesNothing)
{
    TestCaptureRing ring(std::vector<float>(4096, 0.0f), 48000.0f);
    EXPECT_EQ(MpxItem(&host, data.get(), 3, 1024, 24000, false).takeNewSampleCount(0), -1) << "without a ring";
    MpxItem item(&host, data.get(), 1, 1024, 24000, false, &ring);
    ScopeItem wave(&host, data.get(), 2, TYPE_WAVE, &ring, nullptr, nullptr, 0, 0.05f, 0, 0, SettingsKey(),
                   LabelPair(), LabelPair());
    ring.take(0);
    ring.add(0, 1);
    wave.takeNewSampleCount(0);
    const struct {
        int slot;
        int32_t arrived;
    } cases[] = {{0, 800}, {0, 0}, {3, 300}, {30, 5}};
    for (const auto& c : cases) {
        ring.take(c.slot);
        ring.add(c.slot, c.arrived);
        EXPECT_EQ(item.takeNewSampleCount(c.slot), -1) << c.slot << " " << c.arrived;
        EXPECT_EQ(wave.takeNewSampleCount(c.slot), c.arrived > 0 ? c.arrived : -1)
            << c.slot << ": the waveform still finds its count";
    }
    EXPECT_TRUE(item.restartMark()) << "left alone";
}

TEST_F(MpxItemTest, AnOrderChangeWithinTheBuffersHeldTouchesNoHeap)
{
    TestCaptureRing ring(toneRing(8192, 32.0, 1024.0), 48000.0f);
    ring.viewAt(8192);
    MpxItem item(&host, data.get(), 1, 4096, 24000, false, &ring);
    std::vector<float> spectrum(4096, -1.0f);
    ASSERT_TRUE(item.readSamples(0, 0.0f, spectrum.data(), 4096));
    for (int32_t n : {1024, 2048, 256, 4096}) {
        SCOPED_TRACE(n);
        std::fill(spectrum.begin(), spectrum.end(), -1.0f);
        HeapCallCounter counter;
        const bool read = item.readSamples(0, 0.0f, spectrum.data(), n);
        const HeapCalls calls = counter.calls();
        ASSERT_TRUE(read);
        EXPECT_EQ(calls.total(), 0) << calls;
        // The tone is still where it belongs: bin 32 of 1024 points is bin 32 n / 1024.
        const auto peak = std::max_element(spectrum.begin() + 1, spectrum.begin() + n / 2 + 1) - spectrum.begin();
        EXPECT_EQ(peak, 1 + 32 * n / 1024);
    }
}

TEST_F(MpxItemWithoutFftTest, WithoutTheSharedTransformAWindowReadsAsSilence)
{
    TestCaptureRing ring(toneRing(4096, 32.0, 1024.0), 48000.0f);
    ring.viewAt(4096);
    MpxItem item(&host, data.get(), 1, 1024, 24000, false, &ring);
    std::vector<float> spectrum(1024, -1.0f);
    ASSERT_TRUE(item.readSamples(0, 0.0f, spectrum.data(), 1024));
    EXPECT_TRUE(std::all_of(spectrum.begin(), spectrum.begin() + 516, [](float v) { return v == 0.0f; }));
    EXPECT_EQ(spectrum[516], -1.0f);
}

// The analyser records the order, the transform length and what follows from it, with a taper
// of (N / 2) >> shift entries, rebuilt (and the run state cleared) only when the order changes.
TEST_F(MpxItemTest, TheAnalyserTapersHalfTheWindowShiftedByItsTaperShift)
{
    struct Case {
        int32_t shift;
        int32_t n;
        int32_t order;
        int32_t taper;
    };
    for (const Case c : {Case {0, 1024, 10, 512}, Case {1, 1024, 10, 256}, Case {3, 4096, 12, 256},
                         Case {-2, 256, 8, 128}}) {
        SCOPED_TRACE(c.shift);
        TestCaptureRing ring(toneRing(8192, 32.0, 1024.0), 48000.0f);
        ring.viewAt(8192);
        MpxItem item(&host, data.get(), 1, c.n, 24000, false, &ring, c.shift);
        const SpectrumAnalyser& a = item.analyser();
        EXPECT_EQ(a.windowShift, std::max(c.shift, 0));
        EXPECT_EQ(a.order, 0) << "nothing computed before the first read";
        std::vector<float> spectrum(8192, -1.0f);
        ASSERT_TRUE(item.readSamples(0, 0.0f, spectrum.data(), c.n));
        EXPECT_EQ(a.order, c.order);
        EXPECT_EQ(a.frameSize, c.n);
        EXPECT_EQ(a.frameMask, c.n - 1);
        EXPECT_EQ(a.halfFrame, c.n / 2);
        EXPECT_EQ(a.halfMask, c.n / 2 - 1);
        EXPECT_EQ(a.doubleFrame, 2 * c.n);
        EXPECT_EQ(a.halfWindowLength, c.taper);
        EXPECT_EQ(a.windowTable.size(), static_cast<size_t>(c.taper));
        EXPECT_EQ(a.overlapLength, 2 * (c.n - c.taper));
        EXPECT_EQ(a.innerLength, 2 * c.n - 4 * c.taper);
        EXPECT_EQ(a.overlapMark, 2 * (c.n - c.taper) + 1);
        EXPECT_EQ(a.overlapRingLength, 2 * (c.n - c.taper) + 2);
        // The rising half of the four-term window: near 0 at the edge, towards 1 at its end.
        EXPECT_NEAR(a.windowTable.front(), 0.3635819f - 0.4891775f + 0.1365995f - 0.0106411f, 1e-6f);
        EXPECT_GT(a.windowTable.back(), 0.99f);
        for (int32_t w : a.runState)
            EXPECT_EQ(w, 0);
    }
}

// The persistence flag is the scope item's own persistence switch, and the item answers with it
// alone.
TEST_F(MpxItemTest, PersistenceIsTheScopeItemsSwitch)
{
    TestCaptureRing ring(toneRing(4096, 32.0, 1024.0), 48000.0f);
    for (bool persistent : {false, true}) {
        MpxItem item(&host, data.get(), 1, 1024, 24000, persistent, &ring);
        EXPECT_EQ(item.shortWindowAllowed(), persistent);
        EXPECT_EQ(item.isShortWindow(), persistent);
    }
}

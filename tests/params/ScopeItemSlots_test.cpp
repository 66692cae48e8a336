// The scope item's per-slot state: the renderer's bitmaps, the follow chain, the short-window
// test, the capture reservation, the per-frame refresh of the plot source, the plot source's
// first redrawn index and the pair reader.

#include "core/CaptureRing.h"
#include "params/PlotSource.h"
#include "params/ScopeItem.h"
#include "params/WidgetKind.h"
#include "platform/RealFft.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <memory>
#include <vector>

namespace {

class ScopeSlotTest : public ::testing::Test {
protected:
    std::unique_ptr<ScopeItem> make(float value, CaptureRing* ring, CaptureRing* second = nullptr,
                                    ScopeItem* followed = nullptr)
    {
        auto item = std::make_unique<ScopeItem>(&host, data.get(), 12000, TYPE_WAVE, value, nullptr, followed,
                                                SettingsKey(), LabelPair(), LabelPair());
        item->setCaptureRings(ring, second);
        return item;
    }

    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
};

TEST_F(ScopeSlotTest, BitmapsGrowZeroedAndAreClearedAgainByTheNextResetOfThatSize)
{
    CaptureRing ring {1000};
    CaptureRing second {1000};
    auto item = make(0.2f, &ring, &second);
    EXPECT_EQ(item->bufferA(0), nullptr);
    item->ensureCapacity(0, 100);
    ASSERT_NE(item->bufferA(0), nullptr);
    ASSERT_NE(item->bufferB(0), nullptr);
    EXPECT_EQ(item->bufferCapacity(0), 100);
    EXPECT_TRUE(std::all_of(item->bufferA(0), item->bufferA(0) + 100, [](uint8_t b) { return b == 0; }));

    // A new length clears and marks a restart; the same length again changes nothing.
    item->takeNewSampleCount(0);
    item->bufferA(0)[5] = 9;
    item->bufferB(0)[5] = 9;
    item->resetSlot(0, 100);
    EXPECT_EQ(item->bufferA(0)[5], 0);
    EXPECT_EQ(item->bufferB(0)[5], 0);
    EXPECT_TRUE(item->restartMark());
    item->takeNewSampleCount(0);
    item->bufferA(0)[5] = 9;
    item->resetSlot(0, 100);
    EXPECT_EQ(item->bufferA(0)[5], 9);
    EXPECT_FALSE(item->restartMark());
    // A zoom asks for a clear at the same length.
    EXPECT_TRUE(item->zoomValue(1.0333333f));
    item->resetSlot(0, 100);
    EXPECT_EQ(item->bufferA(0)[5], 0);

    // A growth keeps the recorded length, so the reset of the grown size clears once more.
    item->ensureCapacity(0, 200);
    item->bufferA(0)[150] = 9;
    item->ensureCapacity(0, 200);
    EXPECT_EQ(item->bufferA(0)[150], 0);

    // Without a second ring there is no second bitmap.
    auto single = make(0.2f, &ring);
    single->ensureCapacity(0, 50);
    EXPECT_FALSE(single->hasSecondBuffer());
    EXPECT_NE(single->bufferA(0), nullptr);
    EXPECT_EQ(single->bufferB(0), nullptr);
    EXPECT_EQ(single->bufferA(31), nullptr);
}

TEST_F(ScopeSlotTest, FollowChainRecordsFiveFollowersAndAnswersFromItsEnd)
{
    CaptureRing ring {1000};
    ring.setRingRate(48000.0f);
    auto root = make(0.05f, &ring);
    auto middle = make(0.5f, &ring, nullptr, root.get());
    auto last = make(0.5f, &ring, nullptr, middle.get());
    EXPECT_FALSE(last->rootMode());
    EXPECT_TRUE(last->isShortWindow()) << "a follower asks the end of its chain";
    std::vector<std::unique_ptr<ScopeItem>> more;
    for (int i = 0; i < 5; ++i)
        more.push_back(make(0.5f, &ring, nullptr, root.get()));
    EXPECT_EQ(root->followerCount(), 5);
    EXPECT_EQ(root->follower(0), middle.get());
    EXPECT_EQ(more.back()->followedItem(), root.get()) << "a sixth follower still follows";
    EXPECT_EQ(root->follower(5), nullptr);
}

TEST_F(ScopeSlotTest, ShortWindowsAreAtMostATenthOfASecondAndAtMost60Ms)
{
    CaptureRing ring {1000};
    ring.setRingRate(48000.0f);
    struct Case {
        float value;
        bool expected;
    } cases[] = {{0.05f, true}, {0.06f, true}, {0.08f, false}, {0.2f, false}, {-4096.0f, true}, {-9600.0f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(make(c.value, &ring)->isShortWindow(), c.expected) << c.value;
    EXPECT_FALSE(make(0.05f, nullptr)->isShortWindow()) << "no capture";
    auto refused = make(0.05f, &ring);
    refused->setShortWindowAllowed(false);
    EXPECT_FALSE(refused->isShortWindow());
}

TEST_F(ScopeSlotTest, ReservationAsksForTheWindowWithASpareAndComparesRates)
{
    CaptureRing ring {80000};
    ring.setRingRate(192000.0f);
    auto item = make(0.05f, &ring);
    // 65536 spare + 9600 window + 0.01 s x 192000 back (a short window looks back too).
    EXPECT_TRUE(item->reserveCapture(0, 0.01f, 9600 - 1920));
    EXPECT_EQ(ring.requestedLength.load(), 65536 + 9600);
    EXPECT_FALSE(item->reserveCapture(0, 0.0f, 20000));
    EXPECT_EQ(ring.requestedLength.load(), 65536 + 20000);

    CaptureRing second {80000};
    auto pair = make(0.05f, &ring, &second);
    struct Case {
        float first, second;
        bool compatible;
    } cases[] = {{192000, 48000, true}, {192000, 96000, true}, {48000, 48000, true}, {192000, 44100, false},
                 {192000, 24000, false}};
    for (const Case& c : cases) {
        ring.setRingRate(c.first);
        second.setRingRate(c.second);
        EXPECT_EQ(pair->ratesCompatible(), c.compatible) << c.first << "/" << c.second;
    }
    EXPECT_FALSE(item->ratesCompatible()) << "no second ring";
}

TEST_F(ScopeSlotTest, RefreshWaitsForAWindowOfNewSamplesOnShortWindowsAndTellsFollowers)
{
    CaptureRing ring {200000};
    ring.setRingRate(192000.0f);
    auto item = make(0.05f, &ring);
    auto follower = make(0.5f, &ring, nullptr, item.get());
    PlotSource& source = item->plotSource(0);

    // The first frame always updates (the value is new) and asks for a full redraw.
    ring.viewPosition[0].store(20000);
    item->refreshSlot(0, 0.0f);
    EXPECT_EQ(source.sampleCount, 9600);
    EXPECT_EQ(source.newSampleCount, -1);
    EXPECT_TRUE(source.resetPending);
    EXPECT_TRUE(follower->plotSource(0).updateDue);

    // 9600 new entries are not more than the window; 9601 are.
    source.resetPending = false;
    source.sampleCount = 0;
    ring.viewPosition[0].store(20000 + 9600);
    item->refreshSlot(0, 0.0f);
    EXPECT_EQ(source.sampleCount, 0) << "not due";
    ring.viewPosition[0].store(20000 + 9601);
    item->refreshSlot(0, 0.0f);
    EXPECT_EQ(source.sampleCount, 9600);

    // A window of 0.06 s or more updates as soon as more than one entry arrived.
    auto longer = make(0.2f, &ring);
    longer->refreshSlot(0, 0.0f);
    longer->plotSource(0).sampleCount = 0;
    ring.viewPosition[0].store(20000 + 9603);
    longer->refreshSlot(0, 0.0f);
    EXPECT_EQ(longer->plotSource(0).sampleCount, 38400);

    // A window the ring cannot hold is not read; the ring is asked to grow.
    auto huge = make(1.0f, &ring);
    huge->refreshSlot(0, 0.0f);
    EXPECT_EQ(huge->plotSource(0).sampleCount, 0);
    EXPECT_GE(ring.requestedLength.load(), 192000);
    // The window ends at most 10 s back.
    huge->setValue(9.5f);
    huge->refreshSlot(0, 1.0f);
    EXPECT_FLOAT_EQ(huge->plotSource(0).timeOffset, 0.5f);
}

TEST_F(ScopeSlotTest, FirstVisibleIndexBacksOffThreeColumnsFromTheFirstNewSample)
{
    CaptureRing ring {1000};
    ring.setRingRate(48000.0f);
    auto item = make(0.5f, &ring);
    auto shortItem = make(0.05f, &ring);
    struct Case {
        int32_t length, fresh, width;
        bool shortWindow;
        int32_t expected;
    } cases[] = {
        {1000, 100, 501, false, 894}, {1000, 0, 501, false, 0},   {1000, 1000, 501, false, 0},
        {1000, -1, 501, false, 0},    {1000, 100, 501, true, 0},  {1000, 100, 1, false, 0},
        {1000, 100, 0, false, 0},     {1000, 100, 4, false, 0},   {0, 0, 100, false, 0},
    };
    for (const Case& c : cases) {
        PlotSource s;
        s.sampleCount = c.length;
        s.newSampleCount = c.fresh;
        s.owner = c.shortWindow ? shortItem.get() : item.get();
        EXPECT_EQ(s.firstVisibleIndex(c.width), c.expected) << c.length << " " << c.fresh << " " << c.width;
    }
}

TEST_F(ScopeSlotTest, PairReaderRewritesFromThePointBeforeTheFirstUndrawn)
{
    CaptureRing ring {24000};
    CaptureRing second {24000};
    for (CaptureRing* r : {&ring, &second}) {
        CaptureStorage* s = r->storage.load();
        for (int i = 0; i < s->capacity; ++i)
            s->samples[i] = static_cast<float>(i) + (r == &second ? 0.5f : 0.0f);
        r->setRingRate(48000.0f);
        r->viewPosition[0].store(10);
    }
    auto item = make(0.2f, &ring, &second);
    std::vector<float> a(100, -1.0f);
    std::vector<float> b(100, -1.0f);
    // Offset 0: the window ends 256 entries before the position and wraps to the ring's end.
    item->readSamplePairs(0, a.data(), b.data(), 100, 0);
    EXPECT_EQ(a[0], 23654.0f);
    EXPECT_EQ(a[99], 23753.0f);
    EXPECT_EQ(b[0], 23654.5f);
    std::fill(a.begin(), a.end(), -1.0f);
    item->readSamplePairs(0, a.data(), nullptr, 100, 10);
    EXPECT_EQ(a[8], -1.0f);
    EXPECT_EQ(a[9], 23663.0f);

    auto none = make(0.2f, nullptr);
    std::fill(a.begin(), a.end(), -1.0f);
    none->readSamplePairs(0, a.data(), b.data(), 100, 0);
    EXPECT_EQ(a[0], -1.0f);
}

TEST_F(ScopeSlotTest, SamplePositionNeverAdvancesMoreThanHalfAUnitPerPoint)
{
    CaptureRing ring {1000};
    ring.setRingRate(192000.0f);
    auto item = make(0.2f, &ring);
    item->setTopFrequency(60000);
    EXPECT_EQ(item->samplePosition(8192), 2560);
    item->setTopFrequency(96000);
    EXPECT_EQ(item->samplePosition(8192), 4096);
    item->setTopFrequency(150000);
    EXPECT_EQ(item->samplePosition(8192), 4096);
}

} // namespace

namespace {

class ScopeSpectrumTest : public ScopeSlotTest {
protected:
    void SetUp() override { ASSERT_TRUE(RealFft::acquireTables().ok()); }
    void TearDown() override { RealFft::releaseTables(); }
};

} // namespace

TEST_F(ScopeSpectrumTest, SpectrumOfTheNewestWindowPeaksOnTheTonesBin)
{
    CaptureRing ring {24000};
    ring.setRingRate(48000.0f);
    ring.viewPosition[0].store(10000);
    CaptureStorage* s = ring.storage.load();
    // Bin 32 of a 1024-point transform; the window ends 256 entries before the view position.
    for (int i = 0; i < s->capacity; ++i)
        s->samples[i] = 1000.0f * static_cast<float>(std::cos(2.0 * M_PI * 32.0 * i / 1024.0));
    auto item = make(0.2f, &ring);
    std::vector<float> values(1024 + 4, -1.0f);
    item->readSamples(0, 0.0f, values.data(), 1024);
    EXPECT_EQ(values[0], 0.0f);
    const auto peak = std::max_element(values.begin() + 1, values.begin() + 513) - values.begin();
    EXPECT_EQ(peak, 33) << "bin k lands on entry k + 1";
    EXPECT_EQ(values[513], 0.0f);
    EXPECT_EQ(values[515], 0.0f);

    // A constant gives the sum of the window weights on the first entry; nothing else.
    std::fill(s->samples, s->samples + s->capacity, 2.0f);
    item->readSamples(0, 1e-9f, values.data(), 1024);
    const std::vector<float>& w = item->spectrumWindow();
    ASSERT_EQ(w.size(), 512u);
    EXPECT_NEAR(w[0], 0.0003628f, 1e-6f) << "the four-term window starts near 0";
    const double sum = 2.0 * std::accumulate(w.begin(), w.end(), 0.0);
    EXPECT_NEAR(values[1], 2.0 * sum, 1e-3 * sum);
    EXPECT_LT(values[5], 1e-3f * values[1]);

    // A four-channel ring: every fourth entry, times four.
    for (int i = 0; i < s->capacity; ++i)
        s->samples[i] = static_cast<float>(i % 4 + 1);
    ring.decimation.store(4);
    std::vector<float> flat(64 + 4);
    item->readSamples(0, 1e-9f, flat.data(), 2);
    EXPECT_EQ(flat[0], 0.0f);
    // The window starts 1024 + 8 entries back from 10000: channel 0 (value 1) twice, times 4.
    EXPECT_FLOAT_EQ(flat[1], 4.0f * 1.0f * 2.0f * item->spectrumWindow()[0]);

    // Nothing without a ring or without a count.
    auto none = make(0.2f, nullptr);
    std::fill(values.begin(), values.end(), -1.0f);
    none->readSamples(0, 0.0f, values.data(), 1024);
    item->readSamples(0, 0.0f, values.data(), 0);
    EXPECT_EQ(values[0], -1.0f);
}

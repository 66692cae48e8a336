#include "core/CaptureRing.h"
#include "params/ScopeItem.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A scope item over a ring of 2000 entries that hold their own index (entry i = i), unless a test
// writes other values.
class ScopeReaderTest : public ::testing::Test {
protected:
    ScopeReaderTest() { numberEntries(ring); }

    // An item on the fixture's ring unless given another (and a second ring when given one).
    std::unique_ptr<ScopeItem> make(float value, ScopeItem* followed = nullptr, CaptureRing* capture = nullptr,
                                    CaptureRing* second = nullptr)
    {
        return std::make_unique<ScopeItem>(&host, data.get(), 12000, TYPE_WAVE, capture != nullptr ? capture : &ring,
                                           second, followed, 0, value, 0, 0, SettingsKey(), LabelPair(), LabelPair());
    }

    static void numberEntries(CaptureRing& r)
    {
        CaptureStorage* s = r.storage.load();
        for (int i = 0; i < s->capacity; ++i)
            s->samples[i] = static_cast<float>(i);
    }

    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    CaptureRing ring{2000};
};

}  // namespace

// The slot step notices new samples when the ring moved on by more than it needs (one entry for
// a window of 0.06 s or more) since the position last seen, -1 before the first; a read of the
// window sees the slot's position too, so the step measures from the read. A noticed step takes
// the model's display delay of the slot as the slot's time offset, never the value it is passed;
// the first step always does (the value is new to it).
TEST_F(ScopeReaderTest, TheSlotStepNoticesNewSamplesSinceTheLastStepOrRead)
{
    auto item = make(0.1f);
    std::vector<float> values(10, 0.0f);
    int32_t code = 0;
    struct Step {
        int32_t view;
        bool read;
        bool due;
    };
    float delay = 0.0f;
    for (const Step& s : {Step{0, false, true}, Step{0, false, false}, Step{5, false, true}, Step{5, true, false},
                          Step{6, true, false}, Step{7, false, false}, Step{9, false, true}}) {
        ring.viewPosition[0].store(s.view);
        if (s.read)
            item->readNewSamples(0, values.data(), nullptr, 10, &code, 0);
        const float before = item->plotSource(0).timeOffset;
        delay += 0.125f;
        host.views[0] = delay;
        item->refreshSlot(0, -delay);
        EXPECT_EQ(item->plotSource(0).timeOffset, s.due ? delay : before)
            << s.view << (s.read ? " after a read" : "");
    }
}

TEST_F(ScopeReaderTest, NoWindowOnlyClearsTheOffsetAndTheCode)
{
    auto item = make(0.05f);
    ring.trackPosition[0] = 77;
    int32_t code = 3;
    item->advanceSlot(0, 0.0f, 0, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(item->timeOffset(0), 0.0f);
    EXPECT_EQ(ring.trackPosition[0], 77);
    EXPECT_EQ(ring.readOrigin[0], -1);
}

TEST_F(ScopeReaderTest, LongWindowEndsAMarginBeforeTheViewPositionScaledByTheDecimation)
{
    auto item = make(0.05f);
    ring.setRingRate(1000.0f);
    ring.oversampling.store(2);
    ring.viewPosition[0].store(1500);
    ring.trackLevel[0] = 3.0f;
    int32_t code = 0;
    item->advanceSlot(0, 0.0f, 500, &code);
    EXPECT_EQ(item->timeOffset(0), 0.0f);
    EXPECT_EQ(ring.trackLevel[0], 0.0f);
    std::vector<float> values(500, -1.0f);
    item->readNewSamples(0, values.data(), nullptr, 500, &code, 0);
    for (int i = 0; i < 500; i += 50)
        EXPECT_EQ(values[static_cast<size_t>(i)], 2.0f * static_cast<float>(1500 - 512 - 500 + i)) << i;
}

// A short window of an item below 0.06 s is centred on the peak of the smoothed signal: a single
// spike lands in the middle of the copied window. At 0.06 s or more the window ends half a window
// after the previous search end.
TEST_F(ScopeReaderTest, ShortWindowIsCentredOnTheSmoothedPeak)
{
    CaptureStorage* s = ring.storage.load();
    std::fill(s->samples, s->samples + s->capacity, 0.0f);
    s->samples[700] = 1.0f;
    ring.setRingRate(10000.0f);
    ring.viewPosition[0].store(1200);
    ring.trackPosition[0] = 400;

    auto triggered = make(0.05f);
    int32_t code = 0;
    triggered->advanceSlot(0, 0.0f, 200, &code);
    EXPECT_EQ(ring.trackPosition[0], 1200 - 200 - 256);
    EXPECT_FLOAT_EQ(triggered->timeOffset(0), 400.0f / 10000.0f);
    std::vector<float> values(200, -1.0f);
    triggered->readNewSamples(0, values.data(), nullptr, 200, &code, 0);
    EXPECT_EQ(values[100], 1.0f);
    EXPECT_EQ(std::count(values.begin(), values.end(), 0.0f), 199);

    ring.trackPosition[0] = 400;
    auto untriggered = make(0.5f);
    untriggered->advanceSlot(0, 0.0f, 200, &code);
    EXPECT_FLOAT_EQ(untriggered->timeOffset(0), (1200.0f - 500.0f) / 10000.0f);
}

// The trigger search reads the ring inside an access mark under the slot's hold: a ring frozen for
// a release is not searched (the last search end stands as the trigger point), the unfrozen ring
// gives its trigger point, and the hold and the mark are let go once the origin is updated.
TEST_F(ScopeReaderTest, TheTriggerSearchWaitsWhileTheRingIsFrozen)
{
    CaptureStorage* s = ring.storage.load();
    std::fill(s->samples, s->samples + s->capacity, 0.0f);
    s->samples[700] = 1.0f;
    ring.setRingRate(10000.0f);
    ring.viewPosition[0].store(1200);
    ring.trackPosition[0] = 400;
    ring.frozen.store(true);

    auto triggered = make(0.05f);
    int32_t code = 0;
    triggered->advanceSlot(0, 0.0f, 200, &code);
    EXPECT_FLOAT_EQ(triggered->timeOffset(0), 700.0f / 10000.0f) << "1200 - (400 + 100): no search";
    EXPECT_EQ(s->readers[0].load(), 0);
    EXPECT_EQ(ring.busy.load(), 0);
    ring.frozen.store(false);
    ring.trackPosition[0] = 400;
    triggered->advanceSlot(0, 0.0f, 200, &code);
    EXPECT_FLOAT_EQ(triggered->timeOffset(0), 400.0f / 10000.0f) << "1200 - (700 + 100): the peak at 700";
    EXPECT_EQ(s->readers[0].load(), 0);
    EXPECT_EQ(ring.busy.load(), 0);
}

TEST_F(ScopeReaderTest, FollowerTakesTheFollowedOffsetAtItsOwnRate)
{
    CaptureRing other(2000);
    other.setRingRate(2000.0f);
    other.viewPosition[0].store(900);
    ring.setRingRate(10000.0f);
    ring.viewPosition[0].store(1200);
    ring.trackPosition[0] = 400;
    auto leader = make(0.05f);
    auto follower = make(0.05f, leader.get(), &other);
    int32_t code = 0;
    leader->advanceSlot(0, 0.0f, 200, &code);
    follower->advanceSlot(0, 0.0f, 200, &code);
    EXPECT_EQ(follower->timeOffset(0), leader->timeOffset(0));
    EXPECT_EQ(other.readOrigin[0], 900 - static_cast<int32_t>(leader->timeOffset(0) * 2000.0f));
}

TEST_F(ScopeReaderTest, AdvanceCountsTheOriginsMoveAndBreaksWhenTheWriterRanAway)
{
    auto item = make(0.05f);
    ring.setRingRate(1000.0f);
    int32_t code = 0;
    ring.viewPosition[0].store(100);
    item->advanceSlot(0, 0.0f, 500, &code);
    EXPECT_EQ(ring.readOrigin[0], 100);
    ring.take(0);  // the item's update takes the advance: counting starts
    ring.viewPosition[0].store(350);
    ring.writePosition.store(400);
    item->advanceSlot(0, 0.0f, 500, &code);
    EXPECT_EQ(ring.peek(0), 250);

    ring.viewPosition[0].store(50);  // wraps: 1700 entries on
    ring.writePosition.store(600);
    item->advanceSlot(0, 0.0f, 500, &code);
    EXPECT_EQ(ring.peek(0), 250 + 1700);

    ring.wrapCount.store(1);  // a whole ring since the last look
    item->advanceSlot(0, 0.0f, 500, &code);
    EXPECT_EQ(ring.readOrigin[0], -1);
    EXPECT_EQ(ring.peek(0), -1);
    EXPECT_EQ(ring.wrapCount.load(), 0) << "the update takes the wraps and clears the count";
    EXPECT_EQ(ring.lastWritePosition.load(), 600);
}

TEST_F(ScopeReaderTest, SecondTraceFollowsTheRateRatio)
{
    struct Case {
        float rate, secondRate;
        int32_t code;
        int copied;
    };
    for (const Case& c : {Case{192000.0f, 48000.0f, 2, 100}, Case{144000.0f, 48000.0f, 0, 400},
                          Case{96000.0f, 48000.0f, 1, 200}}) {
        SCOPED_TRACE(c.rate);
        CaptureRing second(2000);
        numberEntries(second);
        second.setRingRate(c.secondRate);
        second.viewPosition[0].store(1000);
        ring.setRingRate(c.rate);
        ring.viewPosition[0].store(1500);
        auto item = make(0.05f, nullptr, &ring, &second);
        int32_t code = 0;  // as advanceSlot leaves it; the slot's time offset is 0
        std::vector<float> values(400, -1.0f);
        std::vector<float> secondValues(400, -1.0f);
        item->readNewSamples(0, values.data(), secondValues.data(), 400, &code, 0);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(400 - std::count(secondValues.begin(), secondValues.end(), -1.0f), c.copied);
        EXPECT_EQ(secondValues[static_cast<size_t>(c.copied - 1)], static_cast<float>(1000 - (256 >> c.code) - 1));

        // An empty window copies nothing but still sets the code.
        int32_t emptyCode = 0;
        item->readNewSamples(0, values.data(), secondValues.data(), 0, &emptyCode, 0);
        EXPECT_EQ(emptyCode, c.code);

        // 402 samples: at a ratio of 4 the last two read entry 100, which no copy fills; it is
        // cleared rather than left as it was. Whole entries leave the entry after them alone.
        std::vector<float> longValues(402, -1.0f);
        std::vector<float> longer(404, -1.0f);
        item->readNewSamples(0, longValues.data(), longer.data(), 402, &code, 0);
        const int32_t whole = 402 >> c.code;
        const bool partial = (whole << c.code) < 402;
        EXPECT_EQ(longer[static_cast<size_t>(whole)], partial ? 0.0f : -1.0f);
        EXPECT_EQ(longer[static_cast<size_t>(whole) + 1], -1.0f);
    }
}

TEST_F(ScopeReaderTest, StartIndexKeepsEarlierEntriesAndLongCopiesStopAfterOneTurn)
{
    auto item = make(0.05f);
    ring.setRingRate(1000.0f);
    ring.viewPosition[0].store(1000);
    int32_t code = 0;
    item->advanceSlot(0, 0.0f, 500, &code);
    std::vector<float> values(300, -1.0f);
    item->readNewSamples(0, values.data(), nullptr, 300, &code, 5);
    EXPECT_EQ(std::count(values.begin(), values.begin() + 4, -1.0f), 4) << "entries 0..3 kept";
    EXPECT_EQ(values[4], static_cast<float>(1000 - 256 - 300 + 4));

    std::vector<float> huge(4500, -1.0f);
    item->readNewSamples(0, huge.data(), nullptr, 4500, &code, 0);
    // The window starts at 1000 - 256 - 4500 = -3756, i.e. entry 244: to the end, then one turn.
    EXPECT_EQ(huge[0], 244.0f);
    EXPECT_EQ(huge[1755], 1999.0f);
    EXPECT_EQ(huge[1756], 0.0f);
    EXPECT_EQ(huge[3755], 1999.0f);
    EXPECT_EQ(huge[3756], -1.0f);
}

TEST_F(ScopeReaderTest, NothingHappensWithoutARingOrWhileTheRingIsFrozen)
{
    auto item = std::make_unique<ScopeItem>(&host, data.get(), 12000, TYPE_WAVE, nullptr, nullptr, nullptr, 0, 0.05f,
                                            0, 0, SettingsKey(), LabelPair(), LabelPair());
    int32_t code = 5;
    std::vector<float> values(10, -1.0f);
    item->advanceSlot(0, 0.0f, 10, &code);
    item->readNewSamples(0, values.data(), nullptr, 10, &code, 0);
    EXPECT_EQ(code, 5);
    EXPECT_EQ(std::count(values.begin(), values.end(), -1.0f), 10);

    auto frozenItem = make(0.05f);
    ring.frozen.store(true);
    frozenItem->readNewSamples(0, values.data(), nullptr, 10, &code, 0);
    EXPECT_EQ(std::count(values.begin(), values.end(), -1.0f), 10);
    EXPECT_EQ(ring.busy.load(), 0);
}

// A zoom lets the view settle for 2 s plus the window (at most 1/30 s); every read of new samples
// takes one window's worth off that time.
TEST_F(ScopeReaderTest, EveryReadShortensTheSettlingTimeOfAZoomByTheWindow)
{
    auto item = make(0.01f);
    ASSERT_TRUE(item->zoomValue(2.0f));
    EXPECT_FLOAT_EQ(item->zoomSettle(), 2.02f);
    std::vector<float> values(10, -1.0f);
    int32_t code = 0;
    item->readNewSamples(0, values.data(), nullptr, 10, &code, 0);
    EXPECT_FLOAT_EQ(item->zoomSettle(), 2.0f);
    item->readNewSamples(0, values.data(), nullptr, 10, &code, 0);
    EXPECT_FLOAT_EQ(item->zoomSettle(), 1.98f);

    // A long window takes off no more than 1/30 s per read.
    auto wide = make(2.0f);
    ASSERT_TRUE(wide->zoomValue(1.5f));
    EXPECT_FLOAT_EQ(wide->zoomSettle(), 2.03333f);
    wide->readNewSamples(0, values.data(), nullptr, 10, &code, 0);
    EXPECT_FLOAT_EQ(wide->zoomSettle(), 2.0f);
}

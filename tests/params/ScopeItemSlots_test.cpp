// The scope item's per-slot state: the renderer's bitmaps, the follow chain, the short-window
// test, the capture reservation, the per-frame refresh of the plot source and the plot source's
// first redrawn index (the goniometer kind's pair reader is GoniometerScopeItem_test's).

#include "core/CaptureRing.h"
#include "params/PlotSource.h"
#include "params/ScopeItem.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

class ScopeSlotTest : public ::testing::Test {
protected:
    // An item with a second ring keeps second bitmaps unless told otherwise; short windows are
    // allowed unless told otherwise.
    std::unique_ptr<ScopeItem> make(float value, CaptureRing* ring, CaptureRing* second = nullptr,
                                    ScopeItem* followed = nullptr, int secondBuffers = -1,
                                    uint8_t shortWindowAllowed = 1)
    {
        const auto keep = static_cast<uint8_t>(secondBuffers < 0 ? second != nullptr : secondBuffers != 0);
        return std::make_unique<ScopeItem>(&host, data.get(), 12000, TYPE_WAVE, ring, second, followed, keep, value,
                                           0, shortWindowAllowed, SettingsKey(), LabelPair(), LabelPair());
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
    ring.take(0);
    ring.add(0, 1);
    item->takeNewSampleCount(0);
    item->bufferA(0)[5] = 9;
    item->bufferB(0)[5] = 9;
    item->resetSlot(0, 100);
    EXPECT_EQ(item->bufferA(0)[5], 0);
    EXPECT_EQ(item->bufferB(0)[5], 0);
    EXPECT_TRUE(item->restartMark());
    ring.take(0);
    ring.add(0, 1);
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

// The second bitmaps follow the construction byte alone; the second plane is drawn only when a
// second ring at a compatible rate gives the plot source its second channel as well. An item
// without second bitmaps never reserves its second ring's window, so it takes no second channel
// even with a second ring at a compatible rate: reading that ring would read a window it need
// not hold.
TEST_F(ScopeSlotTest, SecondBitmapsAreKeptAsBuiltAndTheSecondChannelNeedsASecondRing)
{
    const struct {
        bool secondBuffers, secondRing, secondChannel;
    } cases[] = {
        {true, false, false},
        {true, true, true},
        {false, true, false},
        {false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "buffers " << c.secondBuffers << " ring " << c.secondRing);
        CaptureRing ring {200000};
        CaptureRing second {200000};
        ring.setRingRate(48000.0f);
        second.setRingRate(48000.0f);
        auto item = make(0.05f, &ring, c.secondRing ? &second : nullptr, nullptr, c.secondBuffers ? 1 : 0);
        EXPECT_EQ(item->hasSecondBuffer(), c.secondBuffers);
        item->ensureCapacity(0, 100);
        ASSERT_EQ(item->bufferB(0) != nullptr, c.secondBuffers);
        if (c.secondBuffers) {
            // Kept second bitmaps are cleared with the first.
            item->bufferB(0)[7] = 9;
            item->resetSlot(0, 100);
            EXPECT_EQ(item->bufferB(0)[7], 0);
        }
        ring.viewPosition[0].store(20000);
        second.viewPosition[0].store(20000);
        item->refreshSlot(0, 0.0f);
        EXPECT_EQ(item->plotSource(0).sampleCount, 2400);
        EXPECT_EQ(item->plotSource(0).secondChannel, c.secondChannel);
    }
}

// A kind of scope item that decides its second trace itself.
class SecondTraceScope : public ScopeItem {
public:
    SecondTraceScope(ItemHost* host, ItemData* data, CaptureRing* ring, CaptureRing* second, bool usable)
        : ScopeItem(host, data, 12000, TYPE_WAVE, ring, second, nullptr, 1, 0.05f, 0, 1, SettingsKey(), LabelPair(),
                    LabelPair()),
          usable_(usable)
    {
    }
    bool secondTraceUsable() const override { return usable_; }

private:
    bool usable_;
};

// The per-frame step takes the second channel from the item's own answer on whether its second
// trace can be drawn, not from the rate check of the base: an answer of true at rates the base
// would refuse, and false at rates it would take.
TEST_F(ScopeSlotTest, TheSecondChannelIsTheAnswerOfTheItemsOwnSecondTraceCheck)
{
    const struct {
        float secondRate;
        bool usable;
    } cases[] = {{44100.0f, true}, {48000.0f, false}, {48000.0f, true}, {44100.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.secondRate << " Hz, usable " << c.usable);
        CaptureRing ring {200000};
        CaptureRing second {200000};
        ring.setRingRate(48000.0f);
        second.setRingRate(c.secondRate);
        SecondTraceScope item(&host, data.get(), &ring, &second, c.usable);
        ring.viewPosition[0].store(20000);
        second.viewPosition[0].store(20000);
        item.refreshSlot(0, 0.0f);
        ASSERT_EQ(item.plotSource(0).sampleCount, 2400);
        EXPECT_EQ(item.plotSource(0).secondChannel, c.usable);
    }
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

// The window in entries of the linked ring: a negative value counts entries, any other is seconds
// at the ring's rate (its stage rate times its channels), truncated and saturated.
TEST_F(ScopeSlotTest, LengthInSamplesCountsNegativeValuesAsEntriesOthersAsSeconds)
{
    CaptureRing stereo48k {16};
    stereo48k.setRingRate(96000.0f);
    struct Case {
        float value;
        CaptureRing* ring;
        int32_t entries;
    } cases[] = {
        {-4096.0f, nullptr, 4096}, {-4096.0f, &stereo48k, 4096}, {0.5f, &stereo48k, 48000},
        {0.5f, nullptr, 0},        {-0.7f, nullptr, 0},          {1e30f, &stereo48k, 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(make(c.value, c.ring)->lengthInSamples(), c.entries) << c.value << (c.ring ? " linked" : "");
    // A follower counts the window of the item it follows at its own ring's rate.
    auto followed = make(0.25f, nullptr);
    EXPECT_EQ(make(2.0f, &stereo48k, nullptr, followed.get())->lengthInSamples(), 24000);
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
    // Built without the short-window byte, even the shortest window is not short, and neither is
    // the window of an item that follows it.
    auto refused = make(0.05f, &ring, nullptr, nullptr, -1, 0);
    EXPECT_FALSE(refused->isShortWindow());
    EXPECT_FALSE(make(0.05f, &ring, nullptr, refused.get())->isShortWindow());
    // The construction bytes are the item's own: the first keeps second bitmaps, the second fixes
    // the trigger window, the third allows short windows.
    const ScopeItem built(&host, data.get(), 12000, TYPE_WAVE, nullptr, nullptr, nullptr, 0, 0.05f, 1, 0,
                          SettingsKey(), LabelPair(), LabelPair());
    EXPECT_FALSE(built.hasSecondBuffer());
    EXPECT_TRUE(built.fixedSpan());
    EXPECT_FALSE(built.shortWindowAllowed());
}

TEST_F(ScopeSlotTest, ReservationAsksForTheWindowWithASpareAndComparesRates)
{
    CaptureRing ring {80000};
    ring.setRingRate(192000.0f);
    auto item = make(0.05f, &ring);
    // 65536 spare + 9600 window + 0.01 s x 192000 back (a short window looks back too).
    EXPECT_TRUE(item->requestCaptureLength(0, 0.01f, 9600 - 1920));
    EXPECT_EQ(ring.requestedLength.load(), 65536 + 9600);
    EXPECT_FALSE(item->requestCaptureLength(0, 0.0f, 20000));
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
        EXPECT_EQ(pair->secondTraceUsable(), c.compatible) << c.first << "/" << c.second;
    }
    EXPECT_FALSE(item->secondTraceUsable()) << "no second ring";
}

// With two rings the second is asked for the window only once the first holds it; the answer is
// whether both hold it. An item without second bitmaps keeps no second trace and leaves its
// second ring alone.
TEST_F(ScopeSlotTest, ReservationAsksTheSecondRingOnceTheFirstHoldsTheWindow)
{
    constexpr int32_t kNeed = 65536 + 20000;
    struct Case {
        int32_t firstLength, secondLength;
        bool held;
        int32_t secondAsked;
        int secondBuffers;
    } cases[] = {{1000, 1000, false, 0, -1},
                 {1000, 100000, false, 0, -1},
                 {100000, 1000, false, kNeed, -1},
                 {100000, 100000, true, kNeed, -1},
                 {100000, 1000, true, 0, 0},
                 {100000, 100000, true, 0, 0}};
    for (const Case& c : cases) {
        CaptureRing first {c.firstLength};
        CaptureRing second {c.secondLength};
        first.setRingRate(48000.0f);
        second.setRingRate(48000.0f);
        auto pair = make(0.5f, &first, &second, nullptr, c.secondBuffers);
        EXPECT_EQ(pair->requestCaptureLength(0, 0.0f, 20000), c.held) << c.firstLength << "/" << c.secondLength;
        EXPECT_EQ(first.requestedLength.load(), kNeed) << c.firstLength << "/" << c.secondLength;
        EXPECT_EQ(second.requestedLength.load(), c.secondAsked) << c.firstLength << "/" << c.secondLength;
    }
}

// A window of at most a tenth of a second also gets room for the look-back; a window of exactly
// a tenth is still short.
TEST_F(ScopeSlotTest, ReservationLooksBackForWindowsOfAtMostATenthOfASecond)
{
    struct Case {
        int32_t length;
        int32_t requested;
    } cases[] = {{4800, 65536 + 4800 + 48000}, {4801, 65536 + 4801}, {100, 65536 + 100 + 48000}};
    for (const Case& c : cases) {
        CaptureRing ring {1000};
        ring.setRingRate(48000.0f);
        auto item = make(0.5f, &ring);
        EXPECT_FALSE(item->requestCaptureLength(0, 1.0f, c.length));
        EXPECT_EQ(ring.requestedLength.load(), c.requested) << c.length;
    }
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

    // A window the ring cannot hold keeps its length but is not read until a refresh finds room;
    // the ring is asked to grow.
    auto huge = make(1.0f, &ring);
    EXPECT_FALSE(huge->readDeferred(0)) << "nothing deferred before the first refresh";
    huge->refreshSlot(0, 0.0f);
    EXPECT_EQ(huge->plotSource(0).sampleCount, 192000);
    EXPECT_TRUE(huge->readDeferred(0));
    EXPECT_EQ(huge->plotSource(0).newSampleCount, -1) << "no count taken";
    EXPECT_GE(ring.requestedLength.load(), 192000);
    huge->setValue(0.5f);
    huge->refreshSlot(0, 0.0f);
    EXPECT_EQ(huge->plotSource(0).sampleCount, 96000);
    EXPECT_FALSE(huge->readDeferred(0)) << "a window that fits is read again";
    // The window ends at most 10 s back.
    huge->setValue(9.5f);
    host.views[0] = 1.0f;
    huge->refreshSlot(0, 0.0f);
    EXPECT_FLOAT_EQ(huge->plotSource(0).timeOffset, 0.5f);
}

// A slot's window looks back by the model's display delay of that slot, whatever the caller
// passes (the change pass passes view 0's delay to every item), limited so that it ends at most
// 10 s back; the reservation asks for that look-back on a window of at most 0.1 s.
TEST_F(ScopeSlotTest, TheWindowLooksBackByTheModelsDelayOfItsSlot)
{
    const auto throughDelay = [](float window, float delay) {
        const float lifted = (10.0f - window) + delay;
        return lifted - delay;
    };
    const struct {
        int slot;
        float slotDelay;
        float passed;
        float value;
        float offset;
        int32_t requested;
    } cases[] = {
        {0, 0.25f, 0.0f, 0.05f, 0.25f, 65536 + 50 + 250},
        {3, 0.5f, 0.25f, 0.05f, 0.5f, 65536 + 50 + 500},
        {3, 0.0f, 0.75f, 0.05f, 0.0f, 65536 + 50},
        {0, 1.0f, 0.0f, 9.5f, 0.5f, 65536 + 9500},
        // The limit goes by way of the delay, ((10 - window) + delay) - delay in single precision:
        // for this pair that rounds differently from 10 s less the window.
        {0, 2.9766f, 0.0f, 7.0244f, throughDelay(7.0244f, 2.9766f), 65536 + 7024},
    };
    for (const auto& c : cases) {
        CaptureRing ring {200000};
        ring.setRingRate(1000.0f);
        auto item = make(c.value, &ring);
        host.views.fill(0.125f);
        host.views[static_cast<size_t>(c.slot)] = c.slotDelay;
        host.refresh = c.passed;
        item->refreshSlot(c.slot, c.passed);
        EXPECT_EQ(item->plotSource(c.slot).timeOffset, c.offset) << c.slot << " " << c.passed;
        EXPECT_EQ(ring.requestedLength.load(), c.requested) << c.slot << " " << c.passed;
    }
    host.views.fill(0.0f);
    host.refresh = 0.0f;
}

TEST_F(ScopeSlotTest, TheCompositeSignalKindKeepsItsWindowLengthWithoutReading)
{
    CaptureRing ring {200000};
    ring.setRingRate(192000.0f);
    auto item = std::make_unique<ScopeItem>(&host, data.get(), 12000, TYPE_MPX, &ring, nullptr, nullptr, 0, 0.05f, 0,
                                            0, SettingsKey(), LabelPair(), LabelPair());
    ring.viewPosition[0].store(20000);
    item->refreshSlot(0, 0.0f);
    EXPECT_EQ(item->plotSource(0).sampleCount, 9600);
    EXPECT_EQ(item->plotSource(0).newSampleCount, -1) << "the window is not read here";
}

TEST_F(ScopeSlotTest, EachDisplaySlotHasAMutexOfItsOwn)
{
    auto item = make(0.2f, nullptr);
    std::vector<CSimpleMutex*> seen;
    for (int slot = 0; slot < ScopeItem::kDisplaySlots; ++slot) {
        CSimpleMutex& m = item->slotMutex(slot);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), &m), 0) << slot;
        seen.push_back(&m);
        ASSERT_TRUE(m.tryLock());
        m.unlock();
    }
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
        // 100 new samples span 10.1 columns of 101; three new ones 0.75 of a column of 500.
        {1000, 100, 101, false, 870}, {2000, 3, 500, false, 1985},
    };
    for (const Case& c : cases) {
        PlotSource s;
        s.sampleCount = c.length;
        s.newSampleCount = c.fresh;
        s.owner = c.shortWindow ? shortItem.get() : item.get();
        EXPECT_EQ(s.firstVisibleIndex(c.width), c.expected) << c.length << " " << c.fresh << " " << c.width;
    }
}

} // namespace

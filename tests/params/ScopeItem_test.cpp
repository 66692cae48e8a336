#include "params/ScopeItem.h"

#include "core/CaptureCounters.h"
#include "core/CaptureRing.h"
#include "params/ViewContext.h"
#include "params/WidgetKind.h"
#include "platform/CSimpleMutex.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The layout test reaches the item's private fields through pointers to members that an explicit
// instantiation may name.
struct CaptureField {
    using type = CaptureRing* ScopeItem::*;
};
struct SecondCaptureField {
    using type = CaptureRing* ScopeItem::*;
};
struct LastPositionField {
    using type = int32_t (ScopeItem::*)[ScopeItem::kDisplaySlots];
};
struct TimeOffsetField {
    using type = float (ScopeItem::*)[ScopeItem::kDisplaySlots];
};
struct FixedSpanField {
    using type = uint8_t ScopeItem::*;
};
struct FollowedField {
    using type = ScopeItem* ScopeItem::*;
};
struct SlotBaseField {
    using type = int32_t ScopeItem::*;
};
struct RestartMarkField {
    using type = bool ScopeItem::*;
};
struct ShortWindowField {
    using type = uint8_t ScopeItem::*;
};
struct SourcesField {
    using type = PlotSource (ScopeItem::*)[ScopeItem::kDisplaySlots];
};
struct BitmapAField {
    using type = std::unique_ptr<uint8_t[]> (ScopeItem::*)[ScopeItem::kDisplaySlots];
};
struct BitmapBField {
    using type = std::unique_ptr<uint8_t[]> (ScopeItem::*)[ScopeItem::kDisplaySlots];
};
struct BitmapCapacityField {
    using type = int32_t (ScopeItem::*)[ScopeItem::kDisplaySlots];
};
struct BitmapLengthField {
    using type = int32_t (ScopeItem::*)[ScopeItem::kDisplaySlots];
};
struct SecondBuffersField {
    using type = uint8_t ScopeItem::*;
};
struct FollowerCountField {
    using type = int ScopeItem::*;
};
struct FollowersField {
    using type = ScopeItem* (ScopeItem::*)[ScopeItem::kMaxFollowers];
};
struct DriftCorrectionField {
    using type = float ScopeItem::*;
};
struct ZoomSettleField {
    using type = float ScopeItem::*;
};
struct LastValueField {
    using type = float (ScopeItem::*)[ScopeItem::kDisplaySlots];
};
struct ResetPendingField {
    using type = bool ScopeItem::*;
};
struct DetailedModeField {
    using type = bool ScopeItem::*;
};
struct SlotMutexesField {
    using type = std::unique_ptr<CSimpleMutex[]> ScopeItem::*;
};
CaptureField::type memberOf(CaptureField);
SecondCaptureField::type memberOf(SecondCaptureField);
LastPositionField::type memberOf(LastPositionField);
TimeOffsetField::type memberOf(TimeOffsetField);
FixedSpanField::type memberOf(FixedSpanField);
FollowedField::type memberOf(FollowedField);
SlotBaseField::type memberOf(SlotBaseField);
RestartMarkField::type memberOf(RestartMarkField);
ShortWindowField::type memberOf(ShortWindowField);
SourcesField::type memberOf(SourcesField);
BitmapAField::type memberOf(BitmapAField);
BitmapBField::type memberOf(BitmapBField);
BitmapCapacityField::type memberOf(BitmapCapacityField);
BitmapLengthField::type memberOf(BitmapLengthField);
SecondBuffersField::type memberOf(SecondBuffersField);
FollowerCountField::type memberOf(FollowerCountField);
FollowersField::type memberOf(FollowersField);
DriftCorrectionField::type memberOf(DriftCorrectionField);
ZoomSettleField::type memberOf(ZoomSettleField);
LastValueField::type memberOf(LastValueField);
ResetPendingField::type memberOf(ResetPendingField);
DetailedModeField::type memberOf(DetailedModeField);
SlotMutexesField::type memberOf(SlotMutexesField);

template <typename Field, typename Field::type Member>
struct FieldAccess {
    friend typename Field::type memberOf(Field) { return Member; }
};
template struct FieldAccess<CaptureField, &ScopeItem::capture_>;
template struct FieldAccess<SecondCaptureField, &ScopeItem::secondRing_>;
template struct FieldAccess<LastPositionField, &ScopeItem::lastPosition_>;
template struct FieldAccess<TimeOffsetField, &ScopeItem::timeOffset_>;
template struct FieldAccess<FixedSpanField, &ScopeItem::fixedSpan_>;
template struct FieldAccess<FollowedField, &ScopeItem::followed_>;
template struct FieldAccess<SlotBaseField, &ScopeItem::slotBase_>;
template struct FieldAccess<RestartMarkField, &ScopeItem::restartMark_>;
template struct FieldAccess<ShortWindowField, &ScopeItem::shortWindowAllowed_>;
template struct FieldAccess<SourcesField, &ScopeItem::sources_>;
template struct FieldAccess<BitmapAField, &ScopeItem::bitmapA_>;
template struct FieldAccess<BitmapBField, &ScopeItem::bitmapB_>;
template struct FieldAccess<BitmapCapacityField, &ScopeItem::bitmapCapacity_>;
template struct FieldAccess<BitmapLengthField, &ScopeItem::bitmapLength_>;
template struct FieldAccess<SecondBuffersField, &ScopeItem::hasSecondBuffers_>;
template struct FieldAccess<FollowerCountField, &ScopeItem::followerCount_>;
template struct FieldAccess<FollowersField, &ScopeItem::followers_>;
template struct FieldAccess<DriftCorrectionField, &ScopeItem::driftCorrection_>;
template struct FieldAccess<ZoomSettleField, &ScopeItem::zoomSettle_>;
template struct FieldAccess<LastValueField, &ScopeItem::lastValue_>;
template struct FieldAccess<ResetPendingField, &ScopeItem::resetPending_>;
template struct FieldAccess<DetailedModeField, &ScopeItem::detailedMode_>;
template struct FieldAccess<SlotMutexesField, &ScopeItem::slotMutexes_>;

template <typename Field>
const char* fieldAddress(const ScopeItem& item)
{
    return reinterpret_cast<const char*>(&(item.*memberOf(Field{})));
}

class ScopeItemTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    CaptureRing capture {0};

    std::unique_ptr<ScopeItem> make(CaptureRing* c, float window = 0.05f, ScopeItem* followed = nullptr,
                                    int kind = TYPE_WAVE)
    {
        return std::make_unique<ScopeItem>(&host, data.get(), 12000, kind, c, nullptr, followed, 0, window, 0, 0,
                                           SettingsKey(), LabelPair(), LabelPair());
    }
};

} // namespace

TEST_F(ScopeItemTest, FirstCountStartsOverAndConsumesTheCounter)
{
    auto item = make(&capture);
    capture.setRingRate(48000.0f);
    EXPECT_EQ(item->takeNewSampleCount(0), -1) << "counter -1";
    EXPECT_EQ(capture.peek(0), 0);
    EXPECT_FALSE(item->restartMark()) << "a restart met with nothing new is spent all the same";
    capture.add(0, 800);
    EXPECT_EQ(item->takeNewSampleCount(0), 800) << "the next samples count";
    EXPECT_EQ(capture.peek(0), 0);
    item->zoomValue(2.0f);
    ASSERT_TRUE(item->restartMark());
    capture.add(0, 800);
    EXPECT_EQ(item->takeNewSampleCount(0), -1) << "the restart, with samples";
    EXPECT_EQ(capture.peek(0), 0);
    EXPECT_FALSE(item->restartMark());
    capture.add(0, 800);
    EXPECT_EQ(item->takeNewSampleCount(0), 800);
    EXPECT_EQ(capture.peek(0), 0);
    EXPECT_EQ(item->takeNewSampleCount(0), -1) << "no advance in between";
}

TEST_F(ScopeItemTest, CountThroughTheRingRate)
{
    const struct {
        float rate;
        int32_t counter;
        int32_t expected;
    } cases[] = {
        {48000.0f, 800, 800}, {4.0f, 300, 300}, {0.5f, 300, 150}, {0.5f, 5, 3}, {0.25f, 1, 0},
        {0.25f, 2, 1},        {0.0f, 800, 0},   {48000.0f, 0, -1}, {48000.0f, -1, -1}, {std::nanf(""), 10, -1},
    };
    for (const auto& c : cases) {
        CaptureRing counters {0};
        auto item = make(&counters);
        counters.take(3);
        counters.add(3, 1);
        item->takeNewSampleCount(3); // clears the restart mark
        counters.setRingRate(c.rate);
        if (c.counter >= 0)
            counters.add(3, c.counter);
        else
            counters.markLost(3);
        EXPECT_EQ(item->takeNewSampleCount(3), c.expected) << c.rate << " " << c.counter;
        EXPECT_EQ(counters.peek(3), 0);
    }
}

TEST_F(ScopeItemTest, RestartMarkIsSharedByAllSlots)
{
    auto item = make(&capture);
    capture.setRingRate(1000.0f);
    capture.take(1);
    capture.take(2);
    capture.add(1, 1);
    item->takeNewSampleCount(1); // clears the restart mark
    capture.add(1, 10);
    capture.add(2, 20);
    ASSERT_TRUE(item->zoomValue(1.0333333f)); // a new view
    EXPECT_EQ(item->takeNewSampleCount(2), -1);
    EXPECT_EQ(item->takeNewSampleCount(1), 10) << "the other slot keeps its own count";
    capture.add(2, 5);
    EXPECT_EQ(item->takeNewSampleCount(2), 5);
}

// The item's fields in their order: the planes and their sizes, the second-plane switch, the
// captures, the short-window switch, the read positions, the follow chain, the slot lags, the
// fixed window with the drift correction right behind it, the zoom's settling time, the slot
// values, the marks, the slot locks, the plot sources, and last the slot base.
TEST_F(ScopeItemTest, FieldsStandInTheirOrder)
{
    auto item = make(&capture);
    const std::vector<const char*> order = {
        fieldAddress<BitmapAField>(*item),         fieldAddress<BitmapBField>(*item),
        fieldAddress<BitmapCapacityField>(*item),  fieldAddress<BitmapLengthField>(*item),
        fieldAddress<SecondBuffersField>(*item),   fieldAddress<CaptureField>(*item),
        fieldAddress<SecondCaptureField>(*item),   fieldAddress<ShortWindowField>(*item),
        fieldAddress<LastPositionField>(*item),    fieldAddress<FollowedField>(*item),
        fieldAddress<FollowerCountField>(*item),   fieldAddress<FollowersField>(*item),
        fieldAddress<TimeOffsetField>(*item),      fieldAddress<FixedSpanField>(*item),
        fieldAddress<DriftCorrectionField>(*item), fieldAddress<ZoomSettleField>(*item),
        fieldAddress<LastValueField>(*item),       fieldAddress<RestartMarkField>(*item),
        fieldAddress<ResetPendingField>(*item),    fieldAddress<DetailedModeField>(*item),
        fieldAddress<SlotMutexesField>(*item),     fieldAddress<SourcesField>(*item),
        fieldAddress<SlotBaseField>(*item),
    };
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1], order[i]) << "field " << i;
    // The drift correction is the float that comes right after the fixed window.
    const auto fixedEnd = reinterpret_cast<std::uintptr_t>(fieldAddress<FixedSpanField>(*item)) + 1;
    const std::size_t align = alignof(float);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(fieldAddress<DriftCorrectionField>(*item)),
              (fixedEnd + align - 1) / align * align);
    EXPECT_EQ(item->driftCorrection(), 0.0f);
}

// The readers' fields in the item's order: the two captures and the short-window switch, then
// each slot's last noticed ring position right between them and the followed item, then the
// slot lags, the fixed window and the slot base.
TEST_F(ScopeItemTest, LastPositionsLieBetweenTheSecondCaptureAndTheFollowedItem)
{
    CaptureRing second {0};
    auto item = std::make_unique<ScopeItem>(&host, data.get(), 12000, TYPE_WAVE, &capture, &second, nullptr, 0, 0.05f,
                                            0, 0, SettingsKey(), LabelPair(), LabelPair());
    const char* first = fieldAddress<CaptureField>(*item);
    const char* secondCapture = fieldAddress<SecondCaptureField>(*item);
    const char* last = fieldAddress<LastPositionField>(*item);
    const char* followed = fieldAddress<FollowedField>(*item);
    EXPECT_EQ(secondCapture, first + sizeof(CaptureRing*));
    const char* shortWindow = fieldAddress<ShortWindowField>(*item);
    EXPECT_EQ(shortWindow, secondCapture + sizeof(CaptureRing*));
    EXPECT_EQ(last, shortWindow + alignof(int32_t));
    const std::size_t lastBytes = sizeof(int32_t) * ScopeItem::kDisplaySlots;
    const std::size_t align = alignof(ScopeItem*);
    const auto lastEnd = reinterpret_cast<std::uintptr_t>(last) + lastBytes;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(followed), (lastEnd + align - 1) / align * align);
    EXPECT_LT(followed, fieldAddress<TimeOffsetField>(*item));
    EXPECT_LT(fieldAddress<TimeOffsetField>(*item), fieldAddress<FixedSpanField>(*item));
    EXPECT_LT(fieldAddress<FixedSpanField>(*item), fieldAddress<SlotBaseField>(*item));
    EXPECT_EQ(item->captureRing(), &capture);
    EXPECT_EQ(item->secondCaptureRing(), &second);
    for (int d = 0; d < ScopeItem::kDisplaySlots; ++d)
        EXPECT_EQ((item.get()->*memberOf(LastPositionField{}))[d], -1) << "slot " << d;
}

TEST_F(ScopeItemTest, WithoutACaptureEverythingStaysAsItWas)
{
    auto item = make(nullptr);
    EXPECT_EQ(item->takeNewSampleCount(0), -1);
    EXPECT_TRUE(item->restartMark());
    auto bad = make(&capture);
    EXPECT_EQ(bad->takeNewSampleCount(31), -1);
    EXPECT_EQ(bad->takeNewSampleCount(-1), -1);
    EXPECT_TRUE(bad->restartMark());
}

TEST_F(ScopeItemTest, FollowerUsesItsOwnCaptureAndMark)
{
    CaptureRing other {0};
    auto leader = make(&capture);
    auto follower = make(&other, 0.05f, leader.get());
    other.setRingRate(100.0f);
    other.take(4);
    other.add(4, 1);
    follower->takeNewSampleCount(4);
    EXPECT_TRUE(leader->restartMark()) << "the followed item's mark is left alone";
    other.add(4, 7);
    EXPECT_EQ(follower->takeNewSampleCount(4), 7);
}

// A display slot's bitmaps, and the length last recorded for them, sit at the slot plus the base
// of the followed item (the item's own base when it follows none); the bitmaps are the item's own.
TEST_F(ScopeItemTest, BitmapsAreIndexedFromTheBaseOfTheFollowedItem)
{
    const struct {
        bool follows;
        int32_t ownBase, followedBase, index;
    } cases[] = {
        {false, 0, 0, 0}, {false, 3, 0, 3}, {true, 0, 2, 2}, {true, 5, 2, 2}, {true, 4, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "follows " << c.follows << " own base " << c.ownBase << " followed base "
                                          << c.followedBase);
        auto root = make(&capture);
        auto item = c.follows ? make(&capture, 0.05f, root.get()) : make(&capture);
        auto setBases = [&](int32_t own, int32_t followed) {
            item.get()->*memberOf(SlotBaseField{}) = own;
            root.get()->*memberOf(SlotBaseField{}) = followed;
        };
        setBases(c.ownBase, c.followedBase);
        item->ensureCapacity(0, 64);
        ASSERT_NE(item->bufferA(0), nullptr);
        item->bufferA(0)[5] = 9;
        item->resetSlot(0, 64);
        EXPECT_EQ(item->bufferA(0)[5], 0) << "a new length for that index clears";
        item->bufferA(0)[5] = 9;
        // Past the last slot from the base: no bitmaps, and a growth there allocates nothing.
        item->ensureCapacity(ScopeItem::kDisplaySlots - c.index, 64);
        EXPECT_EQ(item->bufferA(ScopeItem::kDisplaySlots - c.index), nullptr);

        setBases(0, 0);
        for (int slot = 0; slot < ScopeItem::kDisplaySlots; ++slot) {
            EXPECT_EQ(item->bufferA(slot) != nullptr, slot == c.index) << "slot " << slot;
            EXPECT_EQ(item->bufferCapacity(slot), slot == c.index ? 64 : 0) << "slot " << slot;
        }
        EXPECT_EQ(root->bufferA(c.index), nullptr) << "the followed item's bitmaps are its own";
        // The length 64 was recorded for the index, not for the bare slot.
        item->resetSlot(c.index, 64);
        EXPECT_EQ(item->bufferA(c.index)[5], 9);
    }
}

TEST_F(ScopeItemTest, ZoomSteps)
{
    const struct {
        float window;
        float factor;
        bool zoomed;
        float result;
    } cases[] = {
        {4.8f, 1.0333333f, true, 6.4f},   // 4.96 s: 5 s windows are skipped
        {9.9f, 1.0333333f, true, 10.0f},  // held at 10 s
        {0.0025f, 1.0f / 1.0333333f, false, 0.0025f},
        {1.0f, 2.0f, true, 2.0f},
        {12.4f, 1.0f, true, 10.0f},
    };
    for (const auto& c : cases) {
        auto item = make(&capture, c.window);
        capture.take(0);
        capture.add(0, 1);
        item->takeNewSampleCount(0);
        EXPECT_EQ(item->zoomValue(c.factor), c.zoomed) << c.window;
        EXPECT_FLOAT_EQ(item->current(), c.result) << c.window;
        EXPECT_EQ(item->restartMark(), c.zoomed);
    }
    auto mpx = make(&capture, 1.0f, nullptr, TYPE_MPX);
    EXPECT_FALSE(mpx->zoomValue(2.0f));
    EXPECT_FLOAT_EQ(ScopeItem::zoomFactorForWord(32770), 1.0677778f);
    EXPECT_FLOAT_EQ(ScopeItem::zoomFactorForWord(32769), 1.0333333f);
    EXPECT_FLOAT_EQ(ScopeItem::zoomFactorForWord(32767), 1.0f / 1.0333333f);
}

TEST_F(ScopeItemTest, ZoomCommandTakesItsWordBehindTheDisplaySize)
{
    // The count is that of the words after the command word, as for every item's command.
    const struct {
        std::vector<int32_t> words;
        int32_t result;
        float window;
    } cases[] = {
        {{0, 32769}, 1, 2.0f * 1.0333333f},                 // zoom word alone
        {{0, 32767}, 1, 2.0f / 1.0333333f},
        {{0, 640, 480, 32770}, 1, 2.0f * 1.0677778f},       // size words, then the zoom word
        {{0, 640, 480}, 0, 2.0f},                           // size without a zoom word
        {{0}, 0, 2.0f},                                     // no zoom word at all
        {{0, 32768}, 0, 2.0f},                              // factor 1: nothing changes
    };
    for (const auto& c : cases) {
        auto item = make(&capture, 2.0f);
        ViewContext view;
        ViewContext outcome;
        EXPECT_EQ(item->handleCommand(view, c.words.data(), static_cast<int32_t>(c.words.size()) - 1, outcome),
                  c.result)
            << c.words.size();
        EXPECT_FLOAT_EQ(item->current(), c.window) << c.words.size();
    }
    const struct {
        int32_t width, height, keptWidth, keptHeight;
    } sizes[] = {
        {640, 480, 640, 480},
        {4000, 3000, 2048, 2047},  // held to the largest display
        {-5, 100, 0, 100},
        {640, 0, 0, 0},            // no height: no width either
    };
    for (const auto& s : sizes) {
        auto item = make(&capture, 2.0f);
        ViewContext view;
        ViewContext outcome;
        const int32_t words[] = {0, s.width, s.height};
        item->handleCommand(view, words, 2, outcome);
        EXPECT_EQ(outcome.displayWidth, s.keptWidth) << s.width << "x" << s.height;
        EXPECT_EQ(outcome.displayHeight, s.keptHeight) << s.width << "x" << s.height;
    }
    auto root = make(&capture, 1.0f);
    auto follower = make(&capture, 1.0f, root.get());
    ViewContext view;
    const int32_t words[] = {0, 32769};
    EXPECT_EQ(follower->handleCommand(view, words, 1, view), 1);
    EXPECT_FLOAT_EQ(root->current(), 1.0333333f) << "the zoom lands at the end of the chain";
    auto mpx = make(&capture, 1.0f, nullptr, TYPE_MPX);
    EXPECT_EQ(mpx->handleCommand(view, words, 1, view), 0);
    EXPECT_FLOAT_EQ(mpx->current(), 1.0f);
}

TEST_F(ScopeItemTest, FollowerPassesTheZoomToTheEndOfItsChain)
{
    auto root = make(&capture, 1.0f);
    auto middle = make(&capture, 7.0f, root.get());
    auto leaf = make(&capture, 7.0f, middle.get());
    capture.take(0);
    capture.add(0, 1);
    leaf->takeNewSampleCount(0);
    EXPECT_TRUE(leaf->zoomValue(2.0f));
    EXPECT_FLOAT_EQ(root->current(), 2.0f);
    EXPECT_FLOAT_EQ(leaf->current(), 7.0f);
    EXPECT_TRUE(leaf->restartMark());
}

// A follower answers the stored values of the item it follows (up its chain), while its own
// value stays its own: the constructor and the setter write the follower's, not the root's.
TEST_F(ScopeItemTest, AFollowerAnswersTheStoredValuesOfTheItemItFollows)
{
    auto root = make(&capture, 1.0f);
    auto follower = make(&capture, 0.5f, root.get());
    auto leaf = make(&capture, 0.25f, follower.get());
    EXPECT_FLOAT_EQ(root->current(), 1.0f) << "building a follower leaves the root alone";
    EXPECT_FLOAT_EQ(follower->current(), 0.5f);

    ViewContext view;
    const int32_t words[] = {0, 32769};
    ASSERT_EQ(follower->handleCommand(view, words, 1, view), 1);
    EXPECT_FLOAT_EQ(root->current(), 1.0333333f);
    const struct {
        int32_t kind;
        float value;
    } cases[] = {
        {KIND_CURRENT, 1.0333333f},
        {-1, 1.0333333f},
        {KIND_FACTORY_DEFAULT, 1.0f},
        {KIND_LAST_LOADED, 1.0f},
        {KIND_PRESET, 1.0f},
    };
    const ScopeItem& constFollower = *follower;
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(follower->valueByKind(c.kind), c.value) << c.kind;
        EXPECT_FLOAT_EQ(constFollower.valueByKind(c.kind), c.value) << c.kind;
        EXPECT_FLOAT_EQ(leaf->valueByKind(c.kind), c.value) << "through the chain, kind " << c.kind;
    }
    EXPECT_FLOAT_EQ(follower->current(), 0.5f) << "the follower's own value is untouched";

    EXPECT_TRUE(follower->setValue(0.75f));
    EXPECT_FLOAT_EQ(follower->current(), 0.75f);
    EXPECT_FLOAT_EQ(root->current(), 1.0333333f) << "the setter writes the follower's own value";
    EXPECT_FLOAT_EQ(root->valueByKind(KIND_CURRENT), 1.0333333f) << "an item that follows none answers its own";
}

TEST_F(ScopeItemTest, WindowTexts)
{
    auto item = make(&capture, 0.05f);
    EXPECT_STREQ(item->labelText(0, 0), "|0.05 sec");
    item->setValue(0.0025f);
    EXPECT_STREQ(item->labelText(0, 0), "|Disabled by zoom factor");
    item->setBypassSensitive(true);
    host.bypass = true;
    EXPECT_STREQ(item->labelText(0, 0), "|Bypass is on");
    EXPECT_EQ(item->labelText(0, 1), nullptr);

    auto root = make(&capture, 0.0025f);
    auto follower = make(&capture, 1.0f, root.get());
    EXPECT_STREQ(follower->labelText(0, 0), "|Disabled by zoom factor") << "the end of the chain is off";

    const struct {
        const char* text;
        float value;
    } parsed[] = {{"20", 10.0f}, {"0", 0.0025f}, {"0.5", 0.5f}, {"junk", 0.0025f}};
    for (const auto& p : parsed)
        EXPECT_FLOAT_EQ(item->valueForText(0, p.text), p.value) << p.text;
    EXPECT_FLOAT_EQ(item->valueFromBarPosition(0, 0.001f / 1024.0f), 0.0025f);
    EXPECT_FLOAT_EQ(item->valueFromBarPosition(0, 0.25f / 1024.0f), 0.25f);
    EXPECT_FLOAT_EQ(item->valueFromBarPosition(0, 1.0f), 10.0f);
    item->setValue(0.5f);
    EXPECT_EQ(item->editText(), "0.50000");
    item->setValue(10.0f);
    EXPECT_EQ(item->editText(), "10.0000") << "seven characters at most";
    item->setValue(0.5f);
    EXPECT_EQ(item->settingsText(0), "");
    EXPECT_FALSE(item->hasSettingsText(0)) << "the empty text is no value a file could give back";
    item->setHasSettingsText(true);
    EXPECT_EQ(item->settingsText(0), "0.500000");
    EXPECT_TRUE(item->hasSettingsText(0));
    EXPECT_TRUE(item->kindMatches());
}

TEST_F(ScopeItemTest, ANewItemStartsOverWithNoDriftCorrectionAndNoSettling)
{
    auto item = make(&capture, 0.2f);
    EXPECT_TRUE(item->restartMark());
    EXPECT_EQ(item->driftCorrection(), 0.0f);
    EXPECT_EQ(item->zoomSettle(), 0.0f);
    EXPECT_EQ(item->followerCount(), 0);
}

// The constructor gives both layout flags the second byte of the name record and the control's
// width 100; the item stays saved and a member of the settings groups.
TEST_F(ScopeItemTest, TheLayoutFlagsTakeTheSecondByteOfTheNameRecord)
{
    struct Case {
        int32_t count;
        uint8_t flag;
    };
    for (const Case c : {Case {0, 0}, Case {2, 0}, Case {0x0102, 1}, Case {0x0302, 3}}) {
        SCOPED_TRACE(c.count);
        LabelPair name("Window");
        name.count = c.count;
        ScopeItem item(&host, data.get(), 12000, TYPE_WAVE, &capture, nullptr, nullptr, 0, 0.05f, 0, 0,
                       SettingsKey("key"), LabelPair("Scope"), name);
        EXPECT_EQ(item.layoutFlag(0), c.flag);
        EXPECT_EQ(item.layoutFlag(1), c.flag);
        EXPECT_EQ(item.displayWidth(), 100);
        EXPECT_TRUE(item.isStored());
        EXPECT_TRUE(item.isHeld(false));
    }
}

// The text flag and the bypass-sensitive flag are the settings item's own, clear from the start;
// the scope item's switches set them there. The "any" visibility flag and the export marks start
// clear.
TEST_F(ScopeItemTest, TheTextAndBypassFlagsAreTheSettingsItemsOwn)
{
    auto item = make(&capture);
    const SettingsItem& base = *item;
    EXPECT_FALSE(base.copyTextFlag());
    EXPECT_FALSE(base.bypassSensitive());
    EXPECT_FALSE(base.anyVisibilityChanged());
    for (int v = 0; v < ScopeItem::kDisplaySlots; ++v)
        EXPECT_EQ(base.exportMark(v), 0) << v;
    item->setHasSettingsText(true);
    item->setBypassSensitive(true);
    EXPECT_TRUE(base.copyTextFlag());
    EXPECT_TRUE(base.bypassSensitive());
}

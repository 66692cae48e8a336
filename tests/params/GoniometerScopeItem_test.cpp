// The goniometer kind of scope item: the pairs it reads from its capture and from its own capture
// of the second channel, and the room it asks of both.

#include "core/CaptureRing.h"
#include "params/GoniometerScopeItem.h"
#include "params/WidgetKind.h"

#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class GoniometerScopeItemTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();
    // Two rings of 24000 entries, entry i holding i (the first) and i + 0.5 (the second), at
    // 48 kHz with display slot 0's view at entry 10.
    CaptureRing first {24000};
    CaptureRing second {24000};

    void SetUp() override
    {
        for (CaptureRing* r : {&first, &second}) {
            CaptureStorage* s = r->storage.load();
            for (int i = 0; i < s->capacity; ++i)
                s->samples[i] = static_cast<float>(i) + (r == &second ? 0.5f : 0.0f);
            r->setRingRate(48000.0f);
            r->viewPosition[0].store(10);
        }
    }
};

} // namespace

// The second of each pair comes from the goniometer's own capture of its second channel; the
// scope item's second capture (the waveform's second trace) stays empty. A read from start 0 or 1
// fills both arrays from index 0, a later start rewrites from the entry before it. With a lag of
// 0 the window ends 256 entries before the view position, here wrapping to the ring's end.
TEST_F(GoniometerScopeItemTest, PairsComeFromTheCaptureAndTheSecondChannelsCapture)
{
    GoniometerScopeItem item(&host, data.get(), 12000, {.capture = &first, .pairCapture = &second, .window = 0.2f});
    EXPECT_EQ(item.widgetKind(), TYPE_GONIO);
    EXPECT_EQ(item.captureRing(), &first);
    EXPECT_EQ(item.pairCaptureRing(), &second);
    EXPECT_EQ(item.secondCaptureRing(), nullptr);
    const struct {
        int32_t start;
        int32_t firstWritten;
    } cases[] = {{0, 0}, {1, 0}, {10, 9}};
    for (const auto& c : cases) {
        std::vector<float> a(100, -1.0f);
        std::vector<float> b(100, -1.0f);
        item.readSamplePairs(0, a.data(), b.data(), 100, c.start);
        for (int32_t j = 0; j < 100; ++j) {
            const bool written = j >= c.firstWritten;
            EXPECT_EQ(a[static_cast<size_t>(j)], written ? 23654.0f + static_cast<float>(j) : -1.0f)
                << c.start << " " << j;
            EXPECT_EQ(b[static_cast<size_t>(j)], written ? 23654.5f + static_cast<float>(j) : -1.0f)
                << c.start << " " << j;
        }
    }
}

// Nothing is read without the first capture, not even the second channel; without the second
// channel's capture its array stays as it was and the first is still read.
TEST_F(GoniometerScopeItemTest, WithoutTheFirstCaptureNothingIsReadWithoutTheSecondOnlyItsArrayStays)
{
    const struct {
        CaptureRing* capture;
        CaptureRing* pairCapture;
        bool firstRead, secondRead;
    } cases[] = {{nullptr, &second, false, false}, {&first, nullptr, true, false}, {nullptr, nullptr, false, false}};
    for (const auto& c : cases) {
        GoniometerScopeItem item(&host, data.get(), 12000,
                                 {.capture = c.capture, .pairCapture = c.pairCapture, .window = 0.2f});
        std::vector<float> a(100, -1.0f);
        std::vector<float> b(100, -1.0f);
        item.readSamplePairs(0, a.data(), b.data(), 100, 0);
        EXPECT_EQ(a[0], c.firstRead ? 23654.0f : -1.0f) << c.capture << " " << c.pairCapture;
        EXPECT_EQ(b[0], c.secondRead ? 23654.5f : -1.0f) << c.capture << " " << c.pairCapture;
    }
}

// The second channel's capture is asked for the window once the first holds it, and a window that
// either cannot hold yet is not read: the renderer is told to wait.
TEST_F(GoniometerScopeItemTest, BothCapturesAreAskedForTheWindowAndBothMustHoldIt)
{
    // A window of 0.5 s at 48 kHz: 24000 entries and the spare of the oversampling's blocks.
    constexpr int32_t kNeed = 65536 + 24000;
    const struct {
        int32_t firstLength, secondLength;
        bool deferred;
        int32_t secondAsked;
    } cases[] = {{1000, 100000, true, 0}, {100000, 1000, true, kNeed}, {100000, 100000, false, kNeed}};
    for (const auto& c : cases) {
        CaptureRing one {c.firstLength};
        CaptureRing two {c.secondLength};
        one.setRingRate(48000.0f);
        two.setRingRate(48000.0f);
        GoniometerScopeItem item(&host, data.get(), 12000, {.capture = &one, .pairCapture = &two, .window = 0.5f});
        item.refreshSlot(0, 0.0f);
        EXPECT_EQ(item.plotSource(0).sampleCount, 24000);
        EXPECT_EQ(item.readDeferred(0), c.deferred) << c.firstLength << "/" << c.secondLength;
        EXPECT_EQ(one.requestedLength.load(), kNeed) << c.firstLength << "/" << c.secondLength;
        EXPECT_EQ(two.requestedLength.load(), c.secondAsked) << c.firstLength << "/" << c.secondLength;
    }
}

// The DC-wave item: the data step that centres its window on the peak of the level series, and
// the per-slot planes of its renderer.

#include "params/DcWaveItem.h"
#include "platform/AlignedAlloc.h"
#include "tests/params/FakeItemHost.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>
#include <vector>

namespace {

class DcWaveItemTest : public ::testing::Test {
protected:
    FakeItemHost host;
    std::unique_ptr<ItemData> data = makeItemData();

    // Series whose sample i is i, flag i is -i and markers i + 0.25 and i + 0.5.
    struct Series {
        std::vector<float> levels, samples, flags, markerA, markerB;
        int32_t length;
        explicit Series(int32_t n) : levels(static_cast<size_t>(n), 0.0f), length(n)
        {
            for (int32_t i = 0; i < n; ++i) {
                samples.push_back(static_cast<float>(i));
                flags.push_back(-static_cast<float>(i));
                markerA.push_back(static_cast<float>(i) + 0.25f);
                markerB.push_back(static_cast<float>(i) + 0.5f);
            }
        }
        void feed(DcWaveItem& item)
        {
            item.setSeries(levels.data(), samples.data(), flags.data(), markerA.data(), markerB.data(), &length);
        }
    };
};

} // namespace

TEST_F(DcWaveItemTest, WindowIsCentredOnTheFirstPeakAndKeptInsideTheSeries)
{
    struct Case {
        const char* name;
        int32_t length, count;
        std::vector<std::pair<int32_t, float>> peaks;
        float fill;
        int32_t start, copied;
    };
    const Case cases[] = {
        {"peak at the first searched index", 1000, 200, {{100, 5.0f}}, 0.0f, 0, 200},
        {"peak at the last searched index", 1000, 200, {{899, 5.0f}}, 0.0f, 799, 200},
        {"peak before the searched range", 1000, 200, {{50, 9.0f}, {400, 1.0f}}, 0.0f, 300, 200},
        {"first of two equal maxima", 1000, 200, {{300, 7.0f}, {500, 7.0f}}, 0.0f, 200, 200},
        {"nothing above -100000", 1000, 200, {}, -100000.0f, 400, 200},
        {"window as long as the series", 100, 100, {{90, 3.0f}}, 0.0f, 0, 100},
        // A window longer than the series copies the series, from its start.
        {"window longer than the series", 50, 80, {{10, 3.0f}}, 0.0f, 0, 50},
    };
    for (const Case& c : cases) {
        Series s(c.length);
        std::fill(s.levels.begin(), s.levels.end(), c.fill);
        for (auto [i, v] : c.peaks)
            s.levels[static_cast<size_t>(i)] = v;
        DcWaveItem item(&host, data.get(), 1, true, false);
        s.feed(item);
        std::vector<float> out(4 * 512, -1.0f);
        const int32_t copied = item.render(out.data(), out.data() + 512, out.data() + 1024, out.data() + 1536, c.count);
        ASSERT_EQ(copied, c.copied) << c.name;
        EXPECT_EQ(out[0], static_cast<float>(c.start)) << c.name;
        EXPECT_EQ(out[static_cast<size_t>(copied - 1)], static_cast<float>(c.start + copied - 1)) << c.name;
        EXPECT_EQ(out[512], -static_cast<float>(c.start)) << c.name;
        EXPECT_EQ(out[1024], static_cast<float>(c.start) + 0.25f) << c.name;
        EXPECT_EQ(out[1536], static_cast<float>(c.start) + 0.5f) << c.name;
        EXPECT_EQ(out[static_cast<size_t>(copied)], -1.0f) << c.name << ": wrote past the window";
    }
}

TEST_F(DcWaveItemTest, NaNLevelsNeverWinAndTwoChannelItemsLeaveMarkersAlone)
{
    Series s(1000);
    s.levels[300] = std::numeric_limits<float>::quiet_NaN();
    s.levels[600] = 2.0f;
    DcWaveItem item(&host, data.get(), 1, false, false);
    s.feed(item);
    std::vector<float> samples(200), flags(200), markerA(200, 9.0f), markerB(200, 9.0f);
    ASSERT_EQ(item.render(samples.data(), flags.data(), markerA.data(), markerB.data(), 200), 200);
    EXPECT_EQ(samples[0], 500.0f);
    EXPECT_EQ(markerA[0], 9.0f);
    EXPECT_EQ(markerB[199], 9.0f);
    EXPECT_EQ(item.bufferC(0), nullptr);
}

TEST_F(DcWaveItemTest, WithoutASeriesNothingIsCopiedAndTheDisplayStaysEmpty)
{
    DcWaveItem item(&host, data.get(), 1, true, false);
    std::vector<float> out(64, -1.0f);
    EXPECT_EQ(item.render(out.data(), out.data() + 16, out.data() + 32, out.data() + 48, 16), 0);
    EXPECT_EQ(out[0], -1.0f);
    item.tick(0.0f);
    EXPECT_EQ(item.plotSource(0).sampleCount, 0);

    // A four-channel item with a missing marker trace, or an empty series, is no series either.
    Series s(40);
    item.setSeries(s.levels.data(), s.samples.data(), s.flags.data(), s.markerA.data(), nullptr, &s.length);
    EXPECT_EQ(item.render(out.data(), out.data() + 16, out.data() + 32, out.data() + 48, 16), 0);
    s.feed(item);
    s.length = 0;
    EXPECT_EQ(item.render(out.data(), out.data() + 16, out.data() + 32, out.data() + 48, 16), 0);
    s.length = 40;
    EXPECT_EQ(item.render(out.data(), out.data() + 16, out.data() + 32, out.data() + 48, 16), 16);
    EXPECT_EQ(item.render(out.data(), out.data() + 16, out.data() + 32, out.data() + 48, 0), 0);
}

TEST_F(DcWaveItemTest, PlanesGrowZeroedAndAreClearedOnEveryCallThatFits)
{
    DcWaveItem item(&host, data.get(), 1, true, false);
    EXPECT_EQ(item.bufferA(0), nullptr);
    item.resizeBuffers(0, 100);
    ASSERT_NE(item.bufferC(0), nullptr);
    EXPECT_EQ(item.capacity(0), 100);
    uint8_t* a = item.bufferA(0);
    a[5] = 1;
    item.bufferB(0)[5] = 2;
    item.bufferC(0)[5] = 3;
    // Same size and smaller sizes clear in place.
    item.resizeBuffers(0, 100);
    EXPECT_EQ(item.bufferA(0), a);
    EXPECT_EQ(a[5] + item.bufferB(0)[5] + item.bufferC(0)[5], 0);
    item.resizeBuffers(0, 200);
    EXPECT_EQ(item.capacity(0), 200);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(item.bufferA(0)[i] | item.bufferB(0)[i] | item.bufferC(0)[i], 0);
    // Other slots keep their own planes.
    EXPECT_EQ(item.bufferA(1), nullptr);

    // A plane that cannot be had leaves no planes and a capacity of 0.
    fail_aligned_allocation_after(1);
    item.resizeBuffers(0, 400);
    fail_aligned_allocation_after(-1);
    EXPECT_EQ(item.capacity(0), 0);
    EXPECT_EQ(item.bufferA(0), nullptr);
    EXPECT_EQ(item.bufferB(0), nullptr);
    item.resizeBuffers(0, 400);
    EXPECT_EQ(item.capacity(0), 400);
}

TEST_F(DcWaveItemTest, TheConstructionFlagsAreReadBackAndTheModeFlagStartsClear)
{
    for (bool four : {false, true})
        for (bool detailed : {false, true}) {
            DcWaveItem item(&host, data.get(), 1, four, detailed);
            EXPECT_EQ(item.hasFourChannels(), four);
            EXPECT_EQ(item.detailed(), detailed);
            EXPECT_FALSE(item.modeFlag());
        }
}

// The scope readers against a writer on another thread, as the processing thread writes the
// capture ring while the GUI reads it: every window read holds consecutive samples of whole
// published blocks (never the block being filled, never outside the ring), and a reader that the
// writer came round on is told to start over from the newest block.

#include "core/CaptureRing.h"
#include "engine/framework/BlockDelayBuffer.h"
#include "params/ScopeItem.h"
#include "params/WidgetKind.h"
#include "tests/params/FakeItemHost.h"
#include "tests/support/CaptureWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kBlock = 1024;

// Writes blocks of a running count (modulo 2^20, exact in a float) and publishes each, as the
// chain's capture step and the collect step do.
void writeCounted(BlockDelayBuffer& ring, int32_t& next, int blocks)
{
    std::vector<float> block(kBlock);
    for (int b = 0; b < blocks; ++b) {
        for (float& v : block) {
            v = static_cast<float>(next);
            next = (next + 1) & 0xFFFFF;
        }
        ring.writeBlockDirect(block.data(), kBlock);
        ring.snapshotPosition(0);
        ring.updateReadPosition(0);
    }
}

bool consecutive(const std::vector<float>& v, int32_t count)
{
    for (int32_t i = 1; i < count; ++i) {
        const auto step = (static_cast<int32_t>(v[static_cast<size_t>(i)]) - static_cast<int32_t>(v[static_cast<size_t>(i - 1)])) & 0xFFFFF;
        if (step != 1)
            return false;
    }
    return true;
}

} // namespace

TEST(ScopeReadersUnderAWriter, WindowsHoldWholePublishedBlocksWhileTheWriterRuns)
{
    // A 0.2 s window ends a margin before the newest block; a 50 ms one is centred on the signal's
    // peak by a search through the ring.
    for (const float seconds : {0.2f, 0.05f}) {
        // 48,000 samples of ring (plus the spare) at 48 kHz.
        BlockDelayBuffer ring(FftContext{}, 8 * 48000, 1, false);
        ring.setFrameRate(48000.0f);
        FakeItemHost host;
        std::unique_ptr<ItemData> data = makeItemData();
        ScopeItem item(&host, data.get(), 12000, TYPE_WAVE, &ring, nullptr, nullptr, 0, seconds, 0, 0, SettingsKey(),
                       LabelPair(), LabelPair());
        int32_t next = 0;
        writeCounted(ring, next, 80);

        std::atomic<bool> stop {false};
        std::thread writer([&] {
            int32_t count = next;
            while (!stop.load()) {
                writeCounted(ring, count, 1);
                std::this_thread::sleep_for(std::chrono::microseconds(1500));
            }
        });
        const auto expected = static_cast<int32_t>(seconds * 48000.0f);
        std::vector<float> window(static_cast<size_t>(expected));
        int reads = 0;
        int broken = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
        while (std::chrono::steady_clock::now() < until) {
            ring.releaseIfIdle(0);
            item.refreshSlot(0, 0.0f);
            const int32_t count = item.plotSource(0).sampleCount;
            if (count <= 0)
                continue;
            ASSERT_EQ(count, expected);
            int32_t shift = 0;
            item.readNewSamples(0, window.data(), nullptr, count, &shift, 0);
            ++reads;
            broken += consecutive(window, count) ? 0 : 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        stop.store(true);
        writer.join();
        EXPECT_GT(reads, 10) << seconds;
        EXPECT_EQ(broken, 0) << seconds << " s: a window reached into a block being written";
    }
}

TEST(ScopeReadersUnderAWriter, AReaderTheWriterCameRoundOnStartsOverFromTheNewestBlock)
{
    BlockDelayBuffer ring(FftContext{}, 8 * 48000, 1, false);
    ring.setFrameRate(48000.0f);
    int32_t next = 0;
    writeCounted(ring, next, 80);
    ring.releaseIfIdle(0);
    std::vector<float> window(9600);
    const int32_t view = ring.viewPosition[0].load();
    ring.updateOrigin(0, view);
    ring.take(0);
    EXPECT_TRUE(copyWindow(ring, 0, window.data(), 9600, 0, view, 256));
    EXPECT_TRUE(consecutive(window, 9600));

    // The writer runs almost a whole ring on: it stands inside the old window now.
    writeCounted(ring, next, (ring.length() - 9600) / kBlock + 1);
    EXPECT_FALSE(copyWindow(ring, 0, window.data(), 9600, 0, view, 256));
    EXPECT_EQ(ring.take(0), -1) << "the slot starts over";
    // A window longer than the ring is never trusted.
    std::vector<float> longer(static_cast<size_t>(ring.length()) + 1);
    EXPECT_FALSE(copyWindow(ring, 0, longer.data(), ring.length() + 1, 0, ring.viewPosition[0].load(), 0));
}

// The origin update takes the wraps counted since it last looked and clears the count, so the
// next update measures only the wraps that came after it.
TEST(ScopeReadersUnderAWriter, TheOriginUpdateTakesTheWrapsAndTheNextSeesOnlyNewOnes)
{
    BlockDelayBuffer ring(FftContext{}, 48000, 1, false);
    const int32_t length = ring.length();
    const std::vector<float> block(static_cast<size_t>(length), 0.5f);
    ring.updateOrigin(0, 0);
    ring.take(0);  // counting starts
    ring.writeBlockDirect(block.data(), length);
    ring.writeBlockDirect(block.data(), length);
    EXPECT_EQ(ring.wrapCount.load(), 2);
    ring.updateOrigin(0, 0);
    EXPECT_EQ(ring.wrapCount.load(), 0) << "the update takes the wraps it measured";
    EXPECT_EQ(ring.peek(0), -1) << "two whole rings since the last look";

    ring.writeBlockDirect(block.data(), length / 2 - 50);
    ring.updateOrigin(0, 0);
    ring.take(0);  // counting starts again
    ring.writeBlockDirect(block.data(), length / 2 - 50);
    ring.updateOrigin(0, 0);
    ring.writeBlockDirect(block.data(), 200);  // crosses the ring's end
    EXPECT_EQ(ring.wrapCount.load(), 1);
    ring.updateOrigin(0, 200);
    EXPECT_EQ(ring.peek(0), 200) << "only the wrap since the last look is measured";
    EXPECT_EQ(ring.wrapCount.load(), 0);
}

// After a lost read position the next update only takes the new origin: it counts no samples,
// as none since a valid position is known; the one after counts from there.
TEST(ScopeReadersUnderAWriter, AnUpdateAfterALostPositionCountsNothingAndTheNextCountsOn)
{
    BlockDelayBuffer ring(FftContext{}, 48000, 1, false);
    const int32_t length = ring.length();
    const std::vector<float> block(static_cast<size_t>(length), 0.5f);
    ring.updateOrigin(0, 100);
    ring.take(0);
    ring.updateOrigin(0, 200);
    EXPECT_EQ(ring.take(0), 100);
    ring.writeBlockDirect(block.data(), length);
    ring.updateOrigin(0, 200); // a whole ring since the last look: the position is lost
    EXPECT_EQ(ring.take(0), -1);
    ring.updateOrigin(0, 300);
    EXPECT_EQ(ring.take(0), 0) << "nothing counted from a lost position";
    ring.updateOrigin(0, 350);
    EXPECT_EQ(ring.take(0), 50);
}

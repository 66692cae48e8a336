#include "core/ExceptionsLog.h"
#include "core/MessageChannel.h"
#include "core/TextOutbox.h"
#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// An outbox whose console is a temporary file, and what was written to it.
struct OutboxRig {
    ExceptionsLog log;
    MessageChannel channel;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> console{std::tmpfile(), std::fclose};
    TextOutbox outbox{log, channel, console.get()};

    std::string written()
    {
        std::fflush(console.get());
        std::rewind(console.get());
        std::string text;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, console.get())) > 0;)
            text.append(buffer, n);
        return text;
    }
};

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    return out;
}

} // namespace

TEST(TextOutbox, TextsOfSeveralThreadsAreWrittenWholeAndEachThreadsInItsOrder)
{
    OutboxRig rig;
    ASSERT_TRUE(rig.console);
    ASSERT_TRUE(rig.outbox.start());
    constexpr int kThreads = 4;
    constexpr int kTexts = 400;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&rig, t] {
            for (int k = 0; k < kTexts; ++k) {
                const std::string text = std::to_string(t) + " " + std::to_string(k) + "\n";
                // A full ring drops the text; this poster tries again until the writer made room.
                while (!rig.outbox.post(TextOutbox::Kind::Console, text.c_str()))
                    std::this_thread::yield();
            }
        });
    for (std::thread& p : posters)
        p.join();
    rig.outbox.stop();
    const std::vector<std::string> got = lines(rig.written());
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kThreads * kTexts));
    int next[kThreads] = {};
    for (const std::string& line : got) {
        int t = -1;
        int k = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %d", &t, &k), 2) << line;
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        ASSERT_EQ(k, next[t]) << "thread " << t;
        ++next[t];
    }
}

// A console note is no record: one that finds the ring full goes (check lines never do, see the
// exceptions log's tests).
TEST(TextOutbox, AFullRingDropsAndCountsAConsoleNoteAndKeepsTheQueuedOnes)
{
    OutboxRig rig;
    for (int i = 0; i < TextOutbox::kSlots; ++i)
        ASSERT_TRUE(rig.outbox.post(TextOutbox::Kind::Console, (std::to_string(i) + "\n").c_str()));
    EXPECT_FALSE(rig.outbox.post(TextOutbox::Kind::Console, "one too many\n"));
    EXPECT_EQ(rig.outbox.dropped(), 1u);
    EXPECT_EQ(rig.written(), "") << "nothing is written before the writer comes";
    EXPECT_EQ(rig.outbox.flush(), TextOutbox::kSlots);
    const std::vector<std::string> got = lines(rig.written());
    ASSERT_EQ(got.size(), static_cast<std::size_t>(TextOutbox::kSlots));
    EXPECT_EQ(got.front(), "0");
    EXPECT_EQ(got.back(), std::to_string(TextOutbox::kSlots - 1));
    EXPECT_TRUE(rig.outbox.post(TextOutbox::Kind::Console, "room again\n"));
    EXPECT_EQ(rig.outbox.flush(), 1);
}

TEST(TextOutbox, ATextLongerThanASlotIsCutAndANullTextIsEmpty)
{
    OutboxRig rig;
    const std::string longText(3000, 'x');
    ASSERT_TRUE(rig.outbox.post(TextOutbox::Kind::Console, longText.c_str()));
    ASSERT_TRUE(rig.outbox.post(TextOutbox::Kind::Console, nullptr));
    EXPECT_EQ(rig.outbox.flush(), 2);
    EXPECT_EQ(rig.written(), std::string(TextOutbox::kTextSize - 1, 'x'));
}

TEST(TextOutbox, PostingTouchesNoHeapAndTheStopWritesWhatIsLeft)
{
    OutboxRig rig;
    HeapCallCounter counter;
    for (int i = 0; i < 16; ++i)
        rig.outbox.post(TextOutbox::Kind::Console, "Timed out on BLOCK_COLLECT_RELEASED_EVENT\n");
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
    rig.outbox.stop();
    EXPECT_EQ(lines(rig.written()).size(), 16u);
}

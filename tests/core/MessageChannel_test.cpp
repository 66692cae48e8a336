#include "core/MessageChannel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(MessageChannel, PostedText_IsCutAt1023Characters)
{
    struct Case {
        std::size_t length;
        std::size_t kept;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {1022, 1022}, {1023, 1023}, {1024, 1023}, {1500, 1023}};
    for (const Case& c : cases) {
        MessageChannel channel;
        std::string text;
        for (std::size_t i = 0; i < c.length; ++i)
            text += static_cast<char>('a' + i % 26);
        channel.postWarning(text.c_str());
        MessageSnapshot m;
        ASSERT_TRUE(channel.take(m)) << c.length;
        EXPECT_EQ(m.text.size(), c.kept) << c.length;
        EXPECT_EQ(m.text, text.substr(0, c.kept)) << c.length;
    }
}

TEST(MessageChannel, EachPostKind_SetsKindFlagAndCountAsDocumented)
{
    struct Case {
        const char* name;
        void (MessageChannel::*post)(const char*);
        int kind;
        bool errorFlag;
        int count;
    };
    const Case cases[] = {
        {"warning", &MessageChannel::postWarning, MessageChannel::KIND_MESSAGE, false, 1},
        {"notice", &MessageChannel::postNotice, MessageChannel::KIND_NOTICE, false, 0},
        {"error", &MessageChannel::postError, MessageChannel::KIND_ERROR, true, 0},
    };
    for (const Case& c : cases) {
        MessageChannel channel;
        (channel.*c.post)("text");
        EXPECT_EQ(channel.kind(), c.kind) << c.name;
        EXPECT_EQ(channel.errorFlag(), c.errorFlag) << c.name;
        EXPECT_EQ(channel.count(), c.count) << c.name;
        EXPECT_EQ(channel.text(), "text") << c.name;
    }
}

TEST(MessageChannel, TwoPostsBeforeThePoll_LastTextWinsAndBothAreCounted)
{
    MessageChannel channel;
    channel.postWarning("first");
    channel.postWarning("second");
    MessageSnapshot m;
    ASSERT_TRUE(channel.take(m));
    EXPECT_EQ(m.text, "second");
    EXPECT_EQ(m.count, 2);
    EXPECT_FALSE(channel.take(m));
}

TEST(MessageChannel, ErrorThenWarning_ShowsWarningButKeepsErrorFlag)
{
    MessageChannel channel;
    channel.postError("broken");
    channel.postWarning("later");
    MessageSnapshot m;
    ASSERT_TRUE(channel.take(m));
    EXPECT_EQ(m.kind, MessageChannel::KIND_MESSAGE);
    EXPECT_TRUE(m.errorFlag);
    EXPECT_EQ(m.text, "later");
}

TEST(MessageChannel, MarksLeaveTheTextAndAfterTakeTheTextIsEmpty)
{
    MessageChannel channel;
    channel.writeText("report");
    EXPECT_EQ(channel.kind(), MessageChannel::KIND_NONE);
    channel.markWarning();
    EXPECT_EQ(channel.count(), 1);
    channel.markError();
    MessageSnapshot m;
    ASSERT_TRUE(channel.take(m));
    EXPECT_EQ(m.kind, MessageChannel::KIND_ERROR);
    EXPECT_TRUE(m.errorFlag);
    EXPECT_EQ(m.text, "report");

    // The read cleared kind, flag and text but not the count.
    EXPECT_EQ(channel.kind(), MessageChannel::KIND_NONE);
    EXPECT_FALSE(channel.errorFlag());
    EXPECT_EQ(channel.count(), 1);
    channel.markWarning();
    ASSERT_TRUE(channel.take(m));
    EXPECT_EQ(m.text, "");
    EXPECT_EQ(m.count, 2);
}

TEST(MessageChannel, EmptyTextIsAPendingMessageToo)
{
    MessageChannel channel;
    channel.postNotice("");
    MessageSnapshot m;
    ASSERT_TRUE(channel.take(m));
    EXPECT_EQ(m.kind, MessageChannel::KIND_NOTICE);
    EXPECT_EQ(m.text, "");
}

TEST(MessageChannel, ClearPending_KeepsTheCount)
{
    MessageChannel channel;
    for (int i = 0; i < 257; ++i)
        channel.postWarning("x");
    channel.postError("e");
    channel.clearPending();
    EXPECT_EQ(channel.kind(), MessageChannel::KIND_NONE);
    EXPECT_FALSE(channel.errorFlag());
    EXPECT_EQ(channel.text(), "");
    EXPECT_EQ(channel.count(), 257);
}

TEST(MessageChannel, ConcurrentWriters_ReaderNeverSeesAMixedText)
{
    MessageChannel channel;
    constexpr int kWriters = 8;
    constexpr int kPostsPerWriter = 20000;
    std::atomic<bool> go {false};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            // Each writer's texts are one letter repeated, of a length of its own.
            std::string text(800 + static_cast<std::size_t>(w) * 25, static_cast<char>('A' + w));
            while (!go.load()) {
            }
            for (int i = 0; i < kPostsPerWriter; ++i)
                channel.postWarning(text.c_str());
        });
    }
    go.store(true);
    int mixed = 0;
    int seen = 0;
    std::atomic<int> finished {0};
    std::thread watcher([&] {
        for (auto& t : writers)
            t.join();
        finished.store(1);
    });
    while (finished.load() == 0 || channel.kind() != MessageChannel::KIND_NONE) {
        MessageSnapshot m;
        if (!channel.take(m) || m.text.empty())
            continue;
        ++seen;
        char c = m.text[0];
        std::size_t expected = 800 + static_cast<std::size_t>(c - 'A') * 25;
        if (m.text != std::string(expected, c))
            ++mixed;
    }
    watcher.join();
    EXPECT_GT(seen, 0);
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(channel.count(), kWriters * kPostsPerWriter);
}

TEST(MessageChannel, ProcessFunctions_WriteTheProcessChannel)
{
    MessageChannel& channel = MessageChannel::process();
    channel.clearPending();
    int before = channel.count();
    post_warning_message("w");
    post_notice_message("n");
    EXPECT_EQ(channel.kind(), MessageChannel::KIND_NOTICE);
    post_error_message("e");
    EXPECT_TRUE(channel.errorFlag());
    mark_warning_message();
    EXPECT_EQ(channel.kind(), MessageChannel::KIND_MESSAGE);
    mark_error_message();
    EXPECT_EQ(channel.kind(), MessageChannel::KIND_ERROR);
    EXPECT_EQ(channel.count(), before + 2);
    EXPECT_EQ(channel.text(), "e");
    channel.clearPending();
}

} // namespace

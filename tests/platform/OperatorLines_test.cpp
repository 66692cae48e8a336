#include "platform/OperatorLines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// What a stream holds from its start.
std::string contentOf(std::FILE* stream)
{
    std::fflush(stream);
    std::rewind(stream);
    std::string text;
    for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream))
        text += static_cast<char>(c);
    return text;
}

void collect(void* context, const char* data, std::size_t size)
{
    static_cast<std::vector<std::string>*>(context)->emplace_back(data, size);
}

std::vector<std::string> takeAll(OperatorLines& lines)
{
    std::vector<std::string> taken;
    std::string line;
    while (lines.take(line))
        taken.push_back(line);
    return taken;
}

} // namespace

// A line is told once to each place: the stream and the listener at once, each as one piece with
// its line end, and the main loop's queue in order.
TEST(OperatorLines, ALineReachesTheStreamTheListenerAndTheQueueOnceEach)
{
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    OperatorLines lines(stream);
    std::vector<std::string> heard;
    lines.tell("before the listener");
    lines.setListener(&collect, &heard);
    lines.tell("No sound device found: no sound card, and no JACK server is running.");
    lines.tell(std::string("TCP console: refused 127.0.0.1 (16 clients connected)"));
    lines.setListener(nullptr, nullptr);
    lines.tell("after the listener");

    EXPECT_EQ(contentOf(stream), "before the listener\n"
                                 "No sound device found: no sound card, and no JACK server is running.\n"
                                 "TCP console: refused 127.0.0.1 (16 clients connected)\n"
                                 "after the listener\n");
    EXPECT_EQ(heard, (std::vector<std::string>{"No sound device found: no sound card, and no JACK server is running.\n",
                                               "TCP console: refused 127.0.0.1 (16 clients connected)\n"}));
    EXPECT_EQ(takeAll(lines), (std::vector<std::string>{"before the listener",
                                                        "No sound device found: no sound card, and no JACK server "
                                                        "is running.",
                                                        "TCP console: refused 127.0.0.1 (16 clients connected)",
                                                        "after the listener"}));
    EXPECT_TRUE(takeAll(lines).empty()) << "a line is taken once";
    std::fclose(stream);
}

// Nobody takes the queue in a run without a main loop: it keeps the newest lines, the oldest go,
// and a line longer than a slot keeps its beginning there (the stream has it whole).
TEST(OperatorLines, AFullQueueKeepsTheNewestLines)
{
    OperatorLines lines(nullptr);
    for (int i = 0; i < OperatorLines::kQueued + 3; ++i)
        lines.tell("line " + std::to_string(i));
    const std::vector<std::string> taken = takeAll(lines);
    ASSERT_EQ(taken.size(), static_cast<std::size_t>(OperatorLines::kQueued));
    EXPECT_EQ(taken.front(), "line 3");
    EXPECT_EQ(taken.back(), "line " + std::to_string(OperatorLines::kQueued + 2));

    const std::string longLine(OperatorLines::kLineSize * 2, 'x');
    lines.tell(longLine);
    std::string line;
    ASSERT_TRUE(lines.take(line));
    EXPECT_EQ(line, longLine.substr(0, OperatorLines::kLineSize - 1));
}

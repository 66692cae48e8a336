#include "audio_io/DropoutReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A period of 1024 frames at 48 kHz, in microseconds.
constexpr int64_t kPeriodMicros = 21333;

// One overseer look: the totals and the time; each period lost is one of kPeriodMicros.
struct Look {
    int64_t xruns;
    int64_t skipped;
    int64_t ms;
    int64_t blocks = 0;
};

// What a run of looks tells, as the lines the engine posts.
std::vector<std::string> told(const std::vector<Look>& looks)
{
    DropoutReport report;
    std::vector<std::string> lines;
    for (const Look& l : looks) {
        PortAudioApi::LostPeriods periods;
        periods.xruns = l.xruns;
        periods.skipped = l.skipped;
        periods.xrunMicros = l.xruns * kPeriodMicros;
        periods.skippedMicros = l.skipped * kPeriodMicros;
        switch (report.update(periods, l.blocks, l.ms)) {
        case DropoutReport::Tell::Began:
            lines.push_back(DropoutReport::beganText(report.lost(), report.lostBlocks()));
            break;
        case DropoutReport::Tell::Ended:
            lines.push_back(
                DropoutReport::endedText(report.lost(), report.lostMicros(), report.lostBlocks(), report.lastedMs()));
            break;
        case DropoutReport::Tell::Nothing: break;
        }
    }
    return lines;
}

// Looks every 100 ms from `from` to `to` (exclusive) with the totals unchanged.
void quiet(std::vector<Look>& looks, int64_t xruns, int64_t skipped, int64_t from, int64_t to)
{
    for (int64_t ms = from; ms < to; ms += 100)
        looks.push_back({xruns, skipped, ms});
}

} // namespace

TEST(DropoutReport, EachEpisodeIsToldOnceWithItsCountAndLengthAndItsEnd)
{
    // A quiet road, and what was lost before the first look: nothing.
    std::vector<Look> looks{{40, 7, 0}};
    quiet(looks, 40, 7, 100, 60000);
    EXPECT_EQ(told(looks), std::vector<std::string>{});

    // 129 xruns over 25 s, then quiet: told at its start and at its end.
    looks = {{0, 0, 0}};
    int64_t xruns = 0;
    for (int64_t ms = 400; ms <= 26000; ms += 100) {
        if (ms % 200 == 0 && xruns < 129)
            ++xruns;
        looks.push_back({xruns, 0, ms});
    }
    quiet(looks, xruns, 0, 26100, 40000);
    ASSERT_EQ(xruns, 129);
    EXPECT_EQ(told(looks), (std::vector<std::string>{"Audio dropouts: 1 JACK period lost",
                                                     "Audio dropouts ended: 129 JACK periods (2.8 s of audio) lost in 25.6 s"}));

    // Two episodes apart by more than the quiet time: each told; a loss of a few periods lasts
    // "under 1 s".
    looks = {{0, 0, 0}, {0, 3, 1000}};
    quiet(looks, 0, 3, 1100, 1000 + DropoutReport::kQuietMs + 100);
    looks.push_back({2, 3, 20000});
    looks.push_back({4, 3, 21000});
    quiet(looks, 4, 3, 21100, 30000);
    EXPECT_EQ(told(looks), (std::vector<std::string>{"Audio dropouts: 3 JACK periods lost",
                                                     "Audio dropouts ended: 3 JACK periods (64 ms of audio) lost in under 1 s",
                                                     "Audio dropouts: 2 JACK periods lost",
                                                     "Audio dropouts ended: 4 JACK periods (85 ms of audio) lost in 1.0 s"}));

    // Losses closer than the quiet time are one episode.
    looks = {{0, 0, 0}, {1, 0, 1000}, {1, 0, 4000}, {2, 0, 5900}};
    quiet(looks, 2, 0, 6000, 12000);
    EXPECT_EQ(told(looks), (std::vector<std::string>{"Audio dropouts: 1 JACK period lost",
                                                     "Audio dropouts ended: 2 JACK periods (43 ms of audio) lost in 4.9 s"}));
}

// A stall of the server is seen only when it is over, in one look: the episode lasted as long as
// the audio it lost, not "1 s" (a 5 s stall of JACK2, a 2.5 s stall of PipeWire).
TEST(DropoutReport, AStallSeenInOneLookLastsAsLongAsTheAudioItLost)
{
    const struct {
        const char* what;
        std::vector<Look> looks;
        std::vector<std::string> lines;
    } cases[] = {
        {"5 s", {{0, 0, 0}, {0, 234, 5200}, {0, 234, 12000}},
         {"Audio dropouts: 234 JACK periods lost", "Audio dropouts ended: 234 JACK periods (5.0 s of audio) lost in 5.0 s"}},
        {"2.5 s, the xruns told as well", {{0, 0, 0}, {1, 117, 2600}, {2, 117, 2700}, {2, 117, 9000}},
         {"Audio dropouts: 117 JACK periods lost", "Audio dropouts ended: 117 JACK periods (2.5 s of audio) lost in 2.6 s"}},
        {"two stalls 3 s apart", {{0, 0, 0}, {0, 94, 2100}, {0, 188, 7100}, {0, 188, 14000}},
         {"Audio dropouts: 94 JACK periods lost", "Audio dropouts ended: 188 JACK periods (4.0 s of audio) lost in 7.0 s"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(told(c.looks), c.lines) << c.what;
}

// A late server reports the xrun and moves its clock on: the larger count is what was lost.
TEST(DropoutReport, AnXrunAndTheSkippedPeriodOfTheSameLossCountOnce)
{
    std::vector<Look> looks{{0, 0, 0}, {1, 1, 1000}, {3, 2, 2000}, {3, 6, 3000}};
    quiet(looks, 3, 6, 3100, 10000);
    EXPECT_EQ(told(looks), (std::vector<std::string>{"Audio dropouts: 1 JACK period lost",
                                                     "Audio dropouts ended: 6 JACK periods (128 ms of audio) lost in 2.0 s"}));
}

// Blocks no device played are counted beside the JACK periods, in their own unit: a period the
// server went through without the program and a block the road dropped are not the same count.
TEST(DropoutReport, DroppedBlocksAreToldBesideTheLostPeriods)
{
    const struct {
        const char* what;
        std::vector<Look> looks;
        std::vector<std::string> lines;
    } cases[] = {
        {"blocks alone",
         {{0, 0, 0, 5}, {0, 0, 1000, 7}, {0, 0, 1500, 7}, {0, 0, 9000, 7}},
         {"Audio dropouts: 2 blocks lost", "Audio dropouts ended: 2 blocks lost in under 1 s"}},
        {"one block",
         {{0, 0, 0}, {0, 0, 1000, 1}, {0, 0, 9000, 1}},
         {"Audio dropouts: 1 block lost", "Audio dropouts ended: 1 block lost in under 1 s"}},
        {"periods and blocks at once",
         {{0, 0, 0}, {3, 2, 1000, 2}, {3, 2, 9000, 2}},
         {"Audio dropouts: 3 JACK periods and 2 blocks lost",
          "Audio dropouts ended: 3 JACK periods (64 ms of audio) and 2 blocks lost in under 1 s"}},
        {"blocks first, periods later in the episode",
         {{0, 0, 0}, {0, 0, 1000, 1}, {1, 1, 3000, 1}, {1, 1, 4200, 4}, {1, 1, 12000, 4}},
         {"Audio dropouts: 1 block lost", "Audio dropouts ended: 1 JACK period (21 ms of audio) and 4 blocks lost in 3.2 s"}},
        {"periods first, one block later in the episode",
         {{0, 0, 0}, {2, 0, 1000}, {2, 0, 2000, 1}, {2, 0, 9000, 1}},
         {"Audio dropouts: 2 JACK periods lost", "Audio dropouts ended: 2 JACK periods (43 ms of audio) and 1 block lost in 1.0 s"}},
        {"blocks of the last episode are not told again",
         {{0, 0, 0}, {0, 0, 1000, 3}, {0, 0, 9000, 3}, {0, 0, 20000, 4}, {0, 0, 30000, 4}},
         {"Audio dropouts: 3 blocks lost", "Audio dropouts ended: 3 blocks lost in under 1 s", "Audio dropouts: 1 block lost",
          "Audio dropouts ended: 1 block lost in under 1 s"}},
        {"blocks lost before the first look", {{0, 0, 0, 40}, {0, 0, 9000, 40}, {0, 0, 30000, 40}}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(told(c.looks), c.lines) << c.what;
}

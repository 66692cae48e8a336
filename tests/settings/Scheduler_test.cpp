#include "settings/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kDay = 86400;

// Events of one time text as (day, hour, minute, time of week).
std::vector<std::vector<int32_t>> eventsOf(const std::string& text)
{
    Scheduler s;
    s.setRowTime(0, text);
    s.rebuildTable();
    std::vector<std::vector<int32_t>> out;
    for (int i = 0; i < s.eventCount(); ++i) {
        const Scheduler::Event e = s.event(i);
        out.push_back({e.day, e.hour, e.minute, e.timeOfWeek});
    }
    return out;
}

std::vector<int32_t> daily(int32_t hour, int32_t minute)
{
    std::vector<int32_t> times;
    for (int d = 0; d < 7; ++d)
        times.push_back(60 * (1440 * d + 60 * hour + minute));
    return times;
}

std::vector<int32_t> timesOf(const std::string& text)
{
    std::vector<int32_t> times;
    for (const auto& e : eventsOf(text))
        times.push_back(e[3]);
    return times;
}

} // namespace

TEST(ScheduleTable, WorkedExamples)
{
    EXPECT_EQ(eventsOf("mon 10:30"), (std::vector<std::vector<int32_t>>{{0, 10, 30, 37800}}));
    EXPECT_EQ(timesOf("22:45"), daily(22, 45));
    EXPECT_EQ(timesOf("22:45")[0], 81900);
    EXPECT_EQ(eventsOf("sat sun 12:00"), (std::vector<std::vector<int32_t>>{{5, 12, 0, 475200}, {6, 12, 0, 561600}}));
    EXPECT_EQ(eventsOf("Monday 6"), (std::vector<std::vector<int32_t>>{{0, 6, 0, 21600}}));
    EXPECT_EQ(eventsOf("10:30 thu"), (std::vector<std::vector<int32_t>>{{3, 10, 30, 297000}}));
    EXPECT_TRUE(eventsOf("daily 12:00").empty());
    EXPECT_TRUE(eventsOf("fri").empty());
}

TEST(ScheduleTable, ParserQuirks)
{
    const struct {
        const char* text;
        std::vector<int32_t> times;
    } cases[] = {
        {"MON 10:30", {37800}},
        {"Mon 10:30", {37800}},
        {"mon10:30", {37800}},
        {"mo tu 9", {9 * 3600, kDay + 9 * 3600}},
        {"weekend 10:00", {2 * kDay + 10 * 3600}},
        {"sunday sat 8", {5 * kDay + 8 * 3600, 6 * kDay + 8 * 3600}},
        {"tx 8", {}},
        {"t 8", {}},
        {"10:", daily(10, 0)},
        {":30", daily(30, 0)},
        {"10:30:15", daily(10, 3015)},
        {"1 0:3 0", daily(10, 30)},
        {"10:30 11:45", daily(10, 301145)},
        {"mon 25:00", {25 * 3600}},
        {"sun 24:00", {604800}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timesOf(c.text), c.times) << c.text;
    EXPECT_EQ(eventsOf("12").size(), 7u);
}

TEST(ScheduleTable, SortOrderAndTestRow)
{
    Scheduler s;
    s.setRowTime(3, "mon 10:00");
    s.setRowTime(7, "mon 10:00");
    s.setRowTime(1, "tue 9");
    s.setRowTime(2, "mon 9");
    s.rebuildTable();
    ASSERT_EQ(s.eventCount(), 4);
    EXPECT_EQ(s.event(0).row, 2);
    EXPECT_EQ(s.event(1).row, 7) << "of equal times the later row stands first";
    EXPECT_EQ(s.event(2).row, 3);
    EXPECT_EQ(s.event(3).row, 1);
    EXPECT_EQ(s.testRow(), -1);
    s.setRowTest(4, true);
    s.setRowTest(9, true);
    s.rebuildTable();
    EXPECT_EQ(s.testRow(), 9);
    EXPECT_FALSE(s.event(4).valid);
}

TEST(ScheduleTable, CapacityAndEmptyRows)
{
    Scheduler s;
    s.rebuildTable();
    EXPECT_EQ(s.eventCount(), 0);
    for (int r = 0; r < Scheduler::kRows; ++r)
        s.setRowTime(r, std::to_string(r % 24));
    s.rebuildTable();
    EXPECT_EQ(s.eventCount(), Scheduler::kEvents);
    s.setRowTime(40, "mon 1");
    EXPECT_EQ(s.rowTime(40), "");
    s.setRowTime(0, std::string(40, '1'));
    EXPECT_EQ(s.rowTime(0).size(), Scheduler::kTimeChars);
}

TEST(ScheduleTable, RowInForce)
{
    Scheduler s;
    s.setRowTime(0, "mon 06:00");
    s.setRowTime(1, "sun 22:00");
    s.setRowTime(2, "wed 12:00");
    s.rebuildTable();
    const struct {
        int32_t time;
        int32_t row;
    } cases[] = {
        {timeOfWeekSeconds(1, 0, 30, 0), 1},
        {timeOfWeekSeconds(1, 6, 0, 0), 1},
        {timeOfWeekSeconds(1, 6, 0, 1), 0},
        {timeOfWeekSeconds(3, 12, 0, 1), 2},
        {timeOfWeekSeconds(0, 22, 0, 1), 1},
        {timeOfWeekSeconds(0, 23, 59, 59), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.rowAt(c.time), c.row) << c.time;
    EXPECT_EQ(timeOfWeekSeconds(1, 0, 0, 0), 0);
    EXPECT_EQ(timeOfWeekSeconds(0, 23, 59, 59), 604799);
}

TEST(ScheduleTable, SingleEventAndEqualTimes)
{
    Scheduler one;
    one.setRowTime(5, "thu 08:00");
    one.rebuildTable();
    for (int32_t t : {0, 100000, 604799})
        EXPECT_EQ(one.rowAt(t), 5);

    Scheduler equal;
    equal.setRowTime(3, "mon 10:00");
    equal.setRowTime(7, "mon 10:00");
    equal.rebuildTable();
    EXPECT_EQ(equal.rowAt(timeOfWeekSeconds(1, 10, 0, 1)), 7) << "the search keeps the first in table order";
    EXPECT_EQ(equal.rowAt(timeOfWeekSeconds(1, 9, 0, 0)), 3) << "the fallback takes the last in table order";

    Scheduler midnight;
    midnight.setRowTime(0, "mon 0:00");
    midnight.setRowTime(1, "fri 18:00");
    midnight.rebuildTable();
    EXPECT_EQ(midnight.rowAt(0), 1) << "at exactly Monday 00:00:00 the week's latest event holds";
    EXPECT_EQ(midnight.rowAt(1), 0);
}

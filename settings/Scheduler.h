#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

// The weekly schedule of settings files: up to 32 rows, each a free-form time text ("mon 10:30",
// "22:45", "sat sun 12:00"), a settings file and a test flag, turned into a table of events in
// seconds of the week (Monday 00:00:00 is 0) sorted by time. The settings tree writes the rows
// and rebuilds the table; the scheduler thread reads it once a second. One mutex keeps the two
// apart, so the thread always sees a whole table.
class Scheduler {
public:
    static constexpr int kRows = 32;
    static constexpr int kEvents = 7 * kRows;
    static constexpr std::size_t kTimeChars = 31;
    static constexpr std::size_t kFileChars = 260;

    // One point of the week at which a row comes into force.
    struct Event {
        bool valid = false;
        int32_t day = 0;       // 0 Monday .. 6 Sunday
        int32_t hour = 0;
        int32_t minute = 0;
        int32_t second = 0;    // always 0
        int32_t row = 0;       // the row that made the event
        int32_t timeOfWeek = -1;
    };

    // Scheduling enabled, and whether scheduled files bring configuration settings too.
    bool enabled() const { return enabled_.load(std::memory_order_relaxed); }
    void setEnabled(bool on) { enabled_.store(on, std::memory_order_relaxed); }
    bool loadAll() const { return loadAll_.load(std::memory_order_relaxed); }
    void setLoadAll(bool on) { loadAll_.store(on, std::memory_order_relaxed); }
    // Number of rows the settings view shows (1 at construction).
    int32_t rowsShown() const { return rowsShown_.load(std::memory_order_relaxed); }
    void setRowsShown(int32_t rows) { rowsShown_.store(rows, std::memory_order_relaxed); }

    // Row texts and test flags (rows 0 .. 31; other rows are ignored and read empty). A time text
    // is taken as it is, cut to its capacity; a file name longer than its capacity is refused with
    // a message and the row keeps no file (see setRowFile). A change takes effect at the next
    // rebuildTable.
    void setRowTime(int row, std::string_view text);
    void setRowFile(int row, std::string_view text);
    void setRowTest(int row, bool on);
    std::string rowTime(int row) const;
    std::string rowFile(int row) const;

    // Recomputes the event table, the event count and the test row from the rows.
    void rebuildTable();

    // Number of events in the table.
    int32_t eventCount() const;
    // Event i of the table (an invalid event outside 0 .. eventCount-1).
    Event event(int i) const;
    // The highest row whose test flag is set, or -1.
    int32_t testRow() const;

    // The row in force at a time of week by the table alone: the event with the greatest time
    // strictly before it (the first of equal times), else the table's last event; -1 when the
    // table is empty or the event names no row.
    int32_t rowAt(int32_t timeOfWeek) const;

    // What the scheduler thread writes: the row in force, the row it loaded last and the
    // loader's result for it.
    int32_t currentRow() const { return currentRow_.load(std::memory_order_relaxed); }
    void setCurrentRow(int32_t row) { currentRow_.store(row, std::memory_order_relaxed); }
    int32_t lastLoadedRow() const { return lastLoadedRow_.load(std::memory_order_relaxed); }
    bool lastLoadResult() const { return lastLoadResult_.load(std::memory_order_relaxed); }
    void setLastLoad(int32_t row, bool result);
    // The row the rows' "Active" read-outs show: the row whose file the schedule loaded last, once
    // that file was read and applied; -1 while that load failed or none was made. The load's
    // result is part of the rule because a row whose file could not be loaded showed "Active"
    // as if its settings were in force, and nothing else told the operator they were not.
    int32_t rowInForce() const { return lastLoadResult() ? lastLoadedRow() : -1; }

    // The events one time text gives for a row, appended to out; returns how many. Every text is
    // read, however it is written: its first letters name days, its digits run on into the hour
    // and the minute ("10:30:15" is minute 3015, "1 0:3 0" is 10:30), and a text without a digit,
    // or whose words name no day ("daily 12:00", "fri"), gives no event, without a word to anyone.
    static int parseTimeText(std::string_view text, int32_t row, Event* out);

private:
    // The table's fields in their order: switches, the rows, the test and current row, the
    // events; then the last load, and the lock of the rows and events.
    std::atomic<bool> enabled_{false};
    std::atomic<bool> loadAll_{false};
    std::atomic<int32_t> rowsShown_{1};
    // Each row's texts in fixed storage, the text and its terminator, zero after it (all empty
    // after construction).
    std::array<std::array<char, kTimeChars + 1>, kRows> times_{};
    std::array<std::array<char, kFileChars + 1>, kRows> files_{};
    std::array<bool, kRows> tests_{};
    int32_t testRow_ = -1;
    std::atomic<int32_t> currentRow_{-1};
    std::array<Event, kEvents> events_{};
    int32_t eventCount_ = 0;
    std::atomic<int32_t> lastLoadedRow_{-1};
    std::atomic<bool> lastLoadResult_{false};
    mutable std::mutex mutex_;
};

// Seconds since Monday 00:00:00 of a local calendar time: weekday 0 is Sunday as in struct tm.
int32_t timeOfWeekSeconds(int weekdaySundayZero, int hour, int minute, int second);

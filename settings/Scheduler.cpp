#include "settings/Scheduler.h"

#include "core/TerminalText.h"

#include <algorithm>
#include <cstdio>

namespace {

bool validRow(int row)
{
    return row >= 0 && row < Scheduler::kRows;
}

// Stores text (already within the capacity) in a row's fixed storage: the text, then zeros to
// the end, so the terminator follows it.
template <std::size_t N>
void storeText(std::array<char, N>& storage, std::string_view text)
{
    storage.fill('\0');
    text.copy(storage.data(), std::min(text.size(), N - 1));
}

} // namespace

void Scheduler::setRowTime(int row, std::string_view text)
{
    if (!validRow(row))
        return;
    std::lock_guard<std::mutex> guard(mutex_);
    storeText(times_[row], text.substr(0, kTimeChars));
}

void Scheduler::setRowFile(int row, std::string_view text)
{
    if (!validRow(row))
        return;
    if (text.size() > kFileChars) {
        // Mend of a fault: a name longer than the row's room would, cut to it, name another file,
        // which the schedule would then load at the row's time. The row keeps no file instead, and
        // the message says which name was not used, as nothing else would.
        std::fprintf(stderr, "Schedule file name of row %d is longer than %zu characters, not used: %s\n", row,
                     kFileChars, terminalText(text).c_str());
        text = {};
    }
    std::lock_guard<std::mutex> guard(mutex_);
    storeText(files_[row], text);
}

void Scheduler::setRowTest(int row, bool on)
{
    if (!validRow(row))
        return;
    std::lock_guard<std::mutex> guard(mutex_);
    tests_[row] = on;
}

std::string Scheduler::rowTime(int row) const
{
    if (!validRow(row))
        return {};
    std::lock_guard<std::mutex> guard(mutex_);
    return std::string(times_[row].data());
}

std::string Scheduler::rowFile(int row) const
{
    if (!validRow(row))
        return {};
    std::lock_guard<std::mutex> guard(mutex_);
    return std::string(files_[row].data());
}

int Scheduler::parseTimeText(std::string_view text, int32_t row, Event* out)
{
    bool days[7] = {};
    bool wordSeen = false;
    bool inWord = false;
    char word[2] = {};
    int wordLength = 0;
    // The numbers of a text run on without a bound; unsigned arithmetic keeps an overlong digit
    // run to a defined (wrapped) value.
    uint32_t numbers[2] = {};
    int numberIndex = -1;

    const std::size_t length = text.size() < kTimeChars ? text.size() : kTimeChars;
    for (std::size_t i = 0; i <= length; ++i) {
        char c = i < length ? text[i] : '\0';
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c >= 'a' && c <= 'z') {
            if (!inWord) {
                inWord = true;
                wordLength = 0;
            }
            if (wordLength < 2)
                word[wordLength++] = c;
            continue;
        }
        if (inWord) {
            inWord = false;
            wordSeen = true;
            const char second = wordLength > 1 ? word[1] : '\0';
            switch (word[0]) {
            case 'm': days[0] = true; break;
            case 'w': days[2] = true; break;
            case 'f': days[4] = true; break;
            case 't':
                if (second == 'u')
                    days[1] = true;
                else if (second == 'h')
                    days[3] = true;
                break;
            case 's':
                if (second == 'a')
                    days[5] = true;
                else if (second == 'u')
                    days[6] = true;
                break;
            default: break;
            }
        }
        if (c >= '0' && c <= '9') {
            if (numberIndex < 0) {
                numberIndex = 0;
                numbers[0] = 0;
            }
            numbers[numberIndex] = numbers[numberIndex] * 10u + static_cast<uint32_t>(c - '0');
        } else if (c == ':' && numberIndex == 0) {
            numberIndex = 1;
            numbers[1] = 0;
        }
    }
    if (numberIndex < 0)
        return 0;
    const int32_t hour = static_cast<int32_t>(numbers[0]);
    const int32_t minute = numberIndex == 1 ? static_cast<int32_t>(numbers[1]) : 0;
    int count = 0;
    for (int d = 0; d < 7; ++d) {
        if (!days[d] && wordSeen)
            continue;
        Event e;
        e.valid = true;
        e.day = d;
        e.hour = hour;
        e.minute = minute;
        e.second = 0;
        e.row = row;
        const uint32_t minutes = 1440u * static_cast<uint32_t>(d) + 60u * static_cast<uint32_t>(hour)
                               + static_cast<uint32_t>(minute);
        e.timeOfWeek = static_cast<int32_t>(60u * minutes);
        out[count++] = e;
    }
    return count;
}

void Scheduler::rebuildTable()
{
    std::lock_guard<std::mutex> guard(mutex_);
    std::array<Event, kEvents> working{};
    int n = 0;
    for (int g = 0; g < kRows; ++g) {
        if (times_[g][0] == '\0')
            continue;
        n += parseTimeText(times_[g].data(), g, &working[n]);
    }
    std::array<Event, kEvents> sorted{};
    for (int k = 0; k < n; ++k) {
        int best = -1;
        for (int i = 0; i < n; ++i) {
            if (working[i].valid && (best < 0 || working[i].timeOfWeek > working[best].timeOfWeek))
                best = i;
        }
        sorted[n - 1 - k] = working[best];
        working[best].valid = false;
    }
    events_ = sorted;
    eventCount_ = n;
    testRow_ = -1;
    for (int g = 0; g < kRows; ++g) {
        if (tests_[g])
            testRow_ = g;
    }
}

int32_t Scheduler::eventCount() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return eventCount_;
}

Scheduler::Event Scheduler::event(int i) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (i < 0 || i >= eventCount_)
        return Event{};
    return events_[i];
}

int32_t Scheduler::testRow() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return testRow_;
}

int32_t Scheduler::rowAt(int32_t timeOfWeek) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (eventCount_ <= 0)
        return -1;
    int kept = -1;
    for (int i = 0; i < eventCount_; ++i) {
        const Event& e = events_[i];
        if (!e.valid || e.timeOfWeek >= timeOfWeek)
            continue;
        if (kept < 0 || e.timeOfWeek > events_[kept].timeOfWeek)
            kept = i;
    }
    // Before the week's first event the week's latest event is still in force.
    const Event& chosen = events_[kept >= 0 ? kept : eventCount_ - 1];
    if (!chosen.valid || !validRow(chosen.row))
        return -1;
    return chosen.row;
}

void Scheduler::setLastLoad(int32_t row, bool result)
{
    lastLoadResult_.store(result, std::memory_order_relaxed);
    lastLoadedRow_.store(row, std::memory_order_relaxed);
}

int32_t timeOfWeekSeconds(int weekdaySundayZero, int hour, int minute, int second)
{
    const int weekday = weekdaySundayZero == 0 ? 7 : weekdaySundayZero;
    return second + 60 * minute + 3600 * hour + 86400 * (weekday - 1);
}

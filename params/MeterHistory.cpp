#include "params/MeterHistory.h"

#include <algorithm>
#include <cmath>

namespace {

int wrap(int64_t p)
{
    int64_t r = p % MeterHistory::kEntries;
    if (r < 0)
        r += MeterHistory::kEntries;
    return static_cast<int>(r);
}

// The running value gives way to the candidate unless it is greater (maximum) or smaller
// (minimum): a NaN candidate replaces it, and a NaN running value gives way to the next one.
float aggregate(float running, float candidate, bool maximum)
{
    if (maximum)
        return running > candidate ? running : candidate;
    return running < candidate ? running : candidate;
}

// Mend of a fault: a track's aggregate over the consumed entries. In the minimum mode a negative
// entry is no value (the writers mark an absent measurement with -1.0): it never replaces the
// running value, and a running value that is still no value gives way to the next one. The
// maximum needs no such care, as a negative entry loses to every value.
// This is the ring's own rule for every series (a negative entry is no value), and it holds over a
// plain minimum of the entries: a plain minimum would show the writers' -1.0 mark as a reading as
// soon as one entry of the span lacked a measurement, and the peak window below already reads a
// negative second value as absent.
float aggregateTrack(float running, float candidate, bool maximum)
{
    if (maximum)
        return aggregate(running, candidate, true);
    if (candidate < 0.0f)
        return running;
    if (running < 0.0f)
        return candidate;
    return aggregate(running, candidate, false);
}

// A minimum over entries that held no value at all is the writers' own mark for none.
float trackResult(float running, bool maximum)
{
    return !maximum && running < 0.0f ? -1.0f : running;
}

} // namespace

void MeterHistory::append(float a, float b, float c, float d, float secondsPerEntry)
{
    const int32_t i = writePosition_.load(std::memory_order_relaxed);
    entries_[i].store(Entry{a, b, c, d});
    period_.store(secondsPerEntry, std::memory_order_release);
    writePosition_.store(i + 1 >= kEntries ? 0 : i + 1, std::memory_order_release);
}

void MeterHistory::setLevelHint(float value, uint8_t flag)
{
    levelHint_.store(value, std::memory_order_relaxed);
    levelHintFlag_.store(flag, std::memory_order_relaxed);
}

void MeterHistory::reset()
{
    for (SeqlockValue<Entry>& e : entries_)
        e.store(Entry{});
    writePosition_.store(0, std::memory_order_release);
    for (std::atomic<int32_t>& p : readPositions_)
        p.store(0, std::memory_order_relaxed);
    period_.store(0.0f, std::memory_order_release);
    setLevelHint(-1.0f, 0);
}

bool MeterHistory::read(int i, Entry& out) const
{
    return entries_[wrap(i)].tryLoad(out, kReadAttempts);
}

MeterHistory::Entry MeterHistory::entry(int i) const
{
    Entry e;
    read(i, e);
    return e;
}

int32_t MeterHistory::readPosition(int slot) const
{
    if (slot < 0 || slot >= kSlots)
        return 0;
    return readPositions_[slot].load(std::memory_order_relaxed);
}

void MeterHistory::lookup(int slot, float delay, float& outA, float& outB, float& outC, float& outD, float& outPeak,
                          bool peakMode)
{
    if (slot < 0 || slot >= kSlots)
        slot = 0;
    // The period first: the entries up to the write position read after it are at least as new.
    const float secondsPerEntry = period();
    const int32_t writeAt = writePosition();
    if (secondsPerEntry < 0.0f) {
        const Entry e = entry(writeAt - 1);
        outA = e.a;
        outB = e.b;
        outC = e.c;
        outD = e.d;
        outPeak = -1.0f;
        return;
    }
    const float rate = 1.0f / std::max(secondsPerEntry, 1e-10f);
    const float backF = std::min(delay * rate, static_cast<float>(kEntries));
    const int back = std::isnan(backF) ? kEntries : static_cast<int>(std::trunc(backF));
    const int start = wrap(readPositions_[slot].load(std::memory_order_relaxed));
    const int end = wrap(static_cast<int64_t>(writeAt) - back - 1);

    // The entry at start always counts, also when start equals end. An entry that could not be
    // read whole (the writer kept rewriting it) is left out; the first one read starts the run.
    Entry running;
    bool have = read(start, running);
    for (int i = wrap(start + 1); i != end && start != end; i = wrap(i + 1)) {
        Entry e;
        if (!read(i, e))
            continue;
        if (!have) {
            running = e;
            have = true;
            continue;
        }
        running.a = aggregateTrack(running.a, e.a, peakMode);
        running.b = aggregateTrack(running.b, e.b, peakMode);
        running.c = aggregateTrack(running.c, e.c, peakMode);
        running.d = aggregateTrack(running.d, e.d, peakMode);
    }
    outA = trackResult(running.a, peakMode);
    outB = trackResult(running.b, peakMode);
    outC = trackResult(running.c, peakMode);
    outD = trackResult(running.d, peakMode);

    const float windowF = std::min(rate, std::max(static_cast<float>(kEntries - back), 1.0f));
    const int window = static_cast<int>(std::trunc(windowF));
    const int first = wrap(static_cast<int64_t>(end) - window);
    float peak = 0.0f;
    bool havePeak = false;
    for (int i = first;; i = wrap(i + 1)) {
        Entry e;
        if (read(i, e)) {
            if (peakMode) {
                // Both values are candidates of their own, the first before the second, so a
                // value that is not a number replaces the running peak as in every aggregate.
                peak = havePeak ? aggregate(peak, e.a, true) : e.a;
                peak = aggregate(peak, e.b, true);
            } else {
                // A negative second value is absent; otherwise the entry's smaller value counts.
                const float candidate = e.b < 0.0f ? e.a : aggregate(e.a, e.b, false);
                peak = havePeak ? aggregate(peak, candidate, false) : candidate;
            }
            havePeak = true;
        }
        if (i == end)
            break;
    }
    outPeak = peak;
    readPositions_[slot].store(end, std::memory_order_relaxed);
}

#pragma once

#include "core/SeqlockValue.h"

#include <atomic>
#include <cstdint>

// The ring of recent meter values that the processing side fills and the meter items read
// with a delay, aggregating every entry that reached that age since the display slot's
// previous read so that no peak between two frames is lost.
//
// Threads: one writer (the processing thread: append, setLevelHint) and any number of readers
// (the GUI's meters, the pages' read-outs, the console) without a lock. Each entry is published
// whole through a seqlock of its own and the write position moves on after it, so a reader never
// sees an entry half-written (three values of a new entry beside one of the old) and never waits
// for the writer: an entry the writer is overwriting at that very moment is read again, and
// after a few tries left out of the aggregate. A display slot's read position belongs to the
// thread that reads through that slot. reset is for the owner before the writer runs.
class MeterHistory {
public:
    // Entries in the ring.
    static constexpr int kEntries = 1500;
    // Display slots with a read position of their own.
    static constexpr int kSlots = 31;

    // One entry: the four value series of a read-out at one history period, all measured in the
    // same block (a channel's held level, its raw level and the level marker; a load and its
    // history; an I/O fill with its status). A series the read-out does not use holds -1.0, no
    // value. The entry keeps the four together: a read takes all four of one moment or none.
    struct Entry {
        float a = 0.0f;
        float b = 0.0f;
        float c = 0.0f;
        float d = 0.0f;
    };

    // Every entry 0.0, write and read positions 0, seconds per entry 0.0, level hint -1.0 with
    // its flag off.
    MeterHistory() = default;
    MeterHistory(const MeterHistory&) = delete;
    MeterHistory& operator=(const MeterHistory&) = delete;

    // --- the writer (the processing thread) ---

    // Appends one entry at the write position with the seconds per entry, then moves the
    // position on (back to 0 after the last entry). Never waits, never allocates.
    void append(float a, float b, float c, float d, float secondsPerEntry);
    // The extra value and flag the meter items show beside the series.
    void setLevelHint(float value, uint8_t flag);
    // Back to the start state (see the constructor). Not while the writer runs.
    void reset();

    // --- the readers (any thread; each display slot read by one thread) ---

    // The values of a display slot as they were delay seconds ago: each series aggregated
    // (maximum in peak mode, else minimum, in which a negative entry is no value and a track
    // without any value reads -1.0) over the entries since the slot's previous read, and the
    // peak (or minimum) of series A and B over about the last second. Moves the slot's read
    // position on. With a negative period (no history) the newest entry, peak -1.0, and the read
    // position stays.
    void lookup(int slot, float delay, float& outA, float& outB, float& outC, float& outD, float& outPeak,
                bool peakMode);
    // Entry i of the ring (0 .. kEntries - 1; others wrap), as one whole.
    Entry entry(int i) const;
    // Index of the next entry to write; the newest is writePosition() - 1.
    int32_t writePosition() const { return writePosition_.load(std::memory_order_acquire); }
    // The entry up to which display slot `slot` has read.
    int32_t readPosition(int slot) const;
    // Seconds per entry as the last append gave it; negative: no history, the newest entry is read.
    float period() const { return period_.load(std::memory_order_acquire); }
    float levelHint() const { return levelHint_.load(std::memory_order_relaxed); }
    uint8_t levelHintFlag() const { return levelHintFlag_.load(std::memory_order_relaxed); }

private:
    // A read of an entry that keeps running into the writer gives up after this many tries.
    // Mend of a fault: a reader that retried until the entry stood still would hang the GUI thread
    // on a writer stalled inside a store (pre-empted mid-entry); after these tries the entry is
    // left out of this lookup instead. It is the oldest of the ring, the one the writer is
    // replacing with a newer entry.
    static constexpr int kReadAttempts = 8;

    // Entry i into out; false (out unchanged) when every try met a write.
    bool read(int i, Entry& out) const;

    // Mend of a fault: four plain arrays, one per series, written in place while a GUI lookup reads
    // the same index, let the lookup combine the series of two different moments (the level of one
    // block with the peak of another), so the aggregate would show a value that no block had. Each
    // entry is therefore one record of the four under a seqlock of its own.
    SeqlockValue<Entry> entries_[kEntries];
    std::atomic<int32_t> writePosition_{0};
    std::atomic<int32_t> readPositions_[kSlots] = {};
    std::atomic<float> period_{0.0f};
    std::atomic<float> levelHint_{-1.0f};
    std::atomic<uint8_t> levelHintFlag_{0};
};

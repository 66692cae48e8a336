#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <ctime>

// One thing the self-test's audio-side steps hand to the report writer.
struct SelfTestEvent {
    enum class Kind : int32_t {
        // A step begins: "Step <step>: " with its name, and a new column header before the next line.
        StepStart,
        // One measured block: count channels of frequency, fundamental, harmonics and peak.
        Measurement,
        // One measured block while line logging is off: it goes into the step's distortion table.
        TableMeasurement,
        // The signal of a test step has ended: its distortion table is printed and written out.
        StepEnd,
        // The end of a script entry: write what the report holds.
        Flush,
        // The analyser was reset: the report starts afresh.
        Reset,
        // A test step was announced but its test signal never came: the step's line and a line
        // saying so.
        NoSignal,
        // The run ended before its last step: the report says why (cutShort) and is written out.
        CutShort,
    };
    // Why a run ended before its last step.
    enum class CutShortReason : int32_t {
        // Nothing of the sequence was heard for longer than any of its entries lasts.
        NoSequence,
        // The input delivered no block for that long.
        NoInput,
        // "Check self test audio" was switched off.
        CheckOff,
    };
    Kind kind = Kind::Flush;
    CutShortReason cutShort = CutShortReason::NoSequence;
    int32_t step = 0;
    int32_t count = 0;
    // Wall-clock time of the block.
    std::time_t time = 0;
    float frequency[2] = {};
    float fundamental[2] = {};
    float harmonics[2] = {};
    float peak[2] = {};
};

// A bounded queue of self-test events from several audio threads (the collect thread and the
// chain threads) to one report writer off the audio path. push and pop never allocate, lock or
// wait; a full queue drops the event and counts it, and the writer tells the count in the report.
class SelfTestEventQueue {
public:
    // Room for every event of a whole run, so that a writer held up (a slow or hung disk) for as
    // long as the run lasts loses nothing of it: the check measures at most one window per half
    // window, and at 384 kHz, where the window is at its longest (2^16 frames), that is under
    // 12 a second; over the 272.5 s of a run, about 3200, with a few events per step besides.
    static constexpr uint32_t kCapacity = 4096;

    SelfTestEventQueue()
    {
        for (uint32_t i = 0; i < kCapacity; ++i)
            cells_[i].sequence.store(i, std::memory_order_relaxed);
    }
    SelfTestEventQueue(const SelfTestEventQueue&) = delete;
    SelfTestEventQueue& operator=(const SelfTestEventQueue&) = delete;

    // Any thread. False (and one more dropped event) when the queue is full.
    bool push(const SelfTestEvent& event)
    {
        uint32_t position = tail_.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = cells_[position % kCapacity];
            const uint32_t sequence = cell.sequence.load(std::memory_order_acquire);
            const int32_t lag = static_cast<int32_t>(sequence - position);
            if (lag == 0) {
                if (tail_.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                    cell.event = event;
                    cell.sequence.store(position + 1, std::memory_order_release);
                    return true;
                }
            } else if (lag < 0) {
                dropped_.fetch_add(1, std::memory_order_relaxed);
                return false;
            } else {
                position = tail_.load(std::memory_order_relaxed);
            }
        }
    }

    // One reader at a time: the report's drain, under the self-test's report lock (the writer
    // thread, or the set-up side as it makes the object). False when the queue is empty.
    bool pop(SelfTestEvent& event)
    {
        Cell& cell = cells_[head_ % kCapacity];
        const uint32_t sequence = cell.sequence.load(std::memory_order_acquire);
        if (static_cast<int32_t>(sequence - (head_ + 1)) < 0)
            return false;
        event = cell.event;
        cell.sequence.store(head_ + kCapacity, std::memory_order_release);
        ++head_;
        return true;
    }

    // Events dropped on a full queue since construction.
    uint32_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

private:
    struct Cell {
        std::atomic<uint32_t> sequence{0};
        SelfTestEvent event;
    };
    std::array<Cell, kCapacity> cells_;
    std::atomic<uint32_t> tail_{0};
    uint32_t head_ = 0;
    std::atomic<uint32_t> dropped_{0};
};

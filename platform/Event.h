#pragma once

#include "platform/WaitTimeout.h"

#include <atomic>
#include <cstdint>

// A signalling event with the semantics of a Win32 event: an auto-reset event lets one wait
// through per signal and consumes it; a manual-reset event stays signalled until reset. Setting an
// event that is already set keeps a single signal. Safe to use from any thread.
//
// The signal is one atomic word: a set that finds no thread asleep on the event makes no system
// call, and a wait that finds the signal there takes it without one. A set publishes with release
// ordering what its thread wrote before it; the wait that sees the signal acquires it.
//
// A hand-off event (Wait::SpinThenSleep) lets its waits watch the word for a while before they
// sleep: when the blocks are short the hand-offs between the block threads follow each other
// within microseconds to a few dozen (one chain thread's next block comes after the other chain
// threads' blocks), and a sleep and wake-up cost more than that, the wake-up on the signalling
// thread's own time. The watch is bounded by 100 microseconds and adapts: a wait whose signal
// came later than the watch could last watches for half as long the next time, so a thread that
// waits for audio sleeps almost at once.
class Event {
public:
    enum class Reset { Auto, Manual };
    enum class Wait { Sleep, SpinThenSleep };

    // The longest and the shortest watch of a hand-off event's wait before it sleeps.
    static constexpr int64_t kSpinLimitNs = 100000;
    static constexpr int64_t kSpinFloorNs = 250;

    explicit Event(Reset reset = Reset::Auto, bool initiallySet = false, Wait wait = Wait::Sleep);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Signals the event: wakes one waiter (auto-reset) or every waiter (manual-reset).
    void set();
    // Clears the signal.
    void reset();
    // Waits until the event is signalled or the time-out passes; true when signalled. An
    // auto-reset event is cleared by the wait that sees its signal.
    bool wait(int timeoutMs = kWaitInfinite);
    // Whether the event is signalled now, without consuming the signal.
    bool isSet() const;

private:
    // Takes the signal (auto-reset) or sees it (manual-reset); true when the wait may return.
    bool take();
    // The hand-off watch from start (steady-clock ns); true when the signal came (and was taken)
    // within it.
    bool spin(int64_t start);
    // Sleeps until signalled or until the deadline (steady-clock ns; negative: none).
    bool sleep(int64_t deadlineNs);

    static constexpr uint32_t kSignalled = 1;
    static constexpr uint32_t kSleeper = 2;

    const bool manual_;
    const bool spins_;
    // The word the sleepers sleep on: bit 0 is the signal, the rest counts the threads asleep on
    // the word or about to be (kSleeper each). One word, so that a set reads the sleepers in the
    // very step that signals and never touches the event afterwards: the woken waiter may destroy
    // it at once.
    std::atomic<uint32_t> word_;
    // How long the next wait watches the word, in ns.
    std::atomic<int64_t> spinNs_{kSpinLimitNs};
};

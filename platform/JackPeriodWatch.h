#pragma once

#include <atomic>
#include <cstdint>

// Counts what a JACK client's road lost: the server's xrun notifications, and the periods that
// went by without a process call, with the audio they stood for. Periods went by when the start
// of a process call's period lies more than one period after the start of the call before it on
// the server's clock of microseconds, and its frame count moved on as far. The frame count alone
// is no measure: PipeWire moves a client from one driver to another (as it is linked to a device
// or a device goes) and each driver counts its frames from its own start, so that the count jumps
// by how long that driver has run, while the time between the two cycles is the usual one or a
// little more. Where the two clocks disagree the client is on a new clock, and nothing was lost.
//
// How many xruns a server tells for one stall of the client differs from server to server and
// with its client time-out (JACK2: from one to more than the periods the stall held), while the
// clocks measure the stall exactly: an xrun is judged by the call after it was told. Told before
// a call that ends a break in the calls (periods lost, a new clock, a fresh start), it is that
// break's: a client that stands still or is late has the server tell of it while no call comes,
// and then misses the period it was late for. Told within kXrunTailMicros (or kXrunTailPeriods,
// whichever is longer) of the first call after a break, it is the break's too: the notices of a
// client stopped by its machine come once it runs again, and the server tells of the cycle it
// finished late at the one after it. Any other xrun is a period lost on its own. So a stall is
// told with the periods it lost, not with the notices about it, and the count begins with the
// client's first period.
// The totals only grow; whoever tells them compares them with earlier ones.
//
// Threads: cycle() on the server's real-time thread (no allocation, no lock, no wait); xrun() on
// the thread the library notifies on (one atomic); restart() on the control thread or the
// library's notification thread (an atomic flag the next cycle reads); the totals from any thread.
class JackPeriodWatch {
public:
    // What was lost so far: counts, and the microseconds of audio they stood for (an xrun is one
    // period of the length in force when it came).
    struct Totals {
        int64_t xruns = 0;
        int64_t skipped = 0;
        int64_t xrunMicros = 0;
        int64_t skippedMicros = 0;
    };

    // After a break in the calls, how long the xruns told still belong to it: at least this long,
    // and at least this many periods.
    static constexpr uint64_t kXrunTailMicros = 100000;
    static constexpr uint64_t kXrunTailPeriods = 4;

    // The next cycle starts afresh: the time between a deactivation (or a new rate) and the next
    // cycle is no loss.
    void restart() { fresh_.store(true, std::memory_order_release); }
    // One process call: the frame time at the start of its period and its frames, when the
    // period began and how long a period now lasts (microseconds).
    void cycle(uint32_t startFrame, uint32_t frames, uint64_t startMicros, uint32_t periodMicros);
    // The server reported an xrun (judged by the next call).
    void xrun() { toldXruns_.fetch_add(1, std::memory_order_acq_rel); }

    Totals totals() const;

private:
    std::atomic<bool> fresh_ {true};
    uint32_t lastStartFrame_ = 0;
    uint32_t lastFrames_ = 0;
    uint64_t lastStart_ = 0;
    // The start of the first call after the last break in the calls.
    uint64_t breakEnd_ = 0;
    // The xruns told since the last call.
    std::atomic<int64_t> toldXruns_ {0};
    uint32_t lastPeriod_ = 0;
    std::atomic<int64_t> xruns_ {0};
    std::atomic<int64_t> skipped_ {0};
    std::atomic<int64_t> xrunMicros_ {0};
    std::atomic<int64_t> skippedMicros_ {0};
};

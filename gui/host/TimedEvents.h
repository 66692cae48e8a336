#pragma once

#include "platform/Event.h"
#include "platform/ThreadPlacement.h"
#include "platform/WorkerThread.h"

#include <atomic>
#include <cstdint>
#include <functional>

// The window's timer thread: two countdown slots counted down by 100 ms per pass; when one runs
// out the thread hands its slot index to the post function (which wakes the GUI thread) and
// disarms it. Slot 0 is the hold timer of a left press. The GUI thread arms a slot by storing
// milliseconds (0 = due now, negative = disarmed) and nothing else: the thread wakes 10 times a
// second whether or not a slot is armed, so a slot armed with n runs out on pass n / 100 after
// the arm, rounded up, and arming never shortens the pass under way. The wake event only ends a
// wait early for the stop. The slots are atomics, so either thread may touch them at any time.
// On Linux the message to the window is the post function (the window's wake of its GUI thread
// with the timer code and the slot), since there is no window message queue to post to.
class TimedEvents : public WorkerThread {
public:
    static constexpr int kSlots = 2;
    static constexpr int kPassMs = 100;

    // post: called on the timer thread with the slot index; false when the message was lost.
    explicit TimedEvents(std::function<bool(int slot)> post);
    ~TimedEvents() override;

    // Disarms both slots and starts the thread (idle priority).
    bool startTimers();
    // When a thread is held: raises the stop flag (a due slot then posts nothing), wakes the
    // thread and joins it; nothing otherwise. The stop flag is raised from construction until
    // startTimers clears it.
    void stop();
    void arm(int slot, int32_t ms) { countdownMs_[slot].store(ms); }
    int32_t remaining(int slot) const { return countdownMs_[slot].load(); }

    // Places the timer thread by the CPU placement of the GUI threads when it differs from what
    // was applied to it last (nothing before the thread runs; a restarted thread is placed
    // anew). GUI thread: the window calls it before every event it handles, with the placement
    // in force, once the screen is loaded.
    void applyPlacement(const CpuPlacement& placement, ThreadPlacementApi& api = systemThreadPlacementApi());

    // Forgets what was applied to the thread (none, none, not seen): the next applyPlacement
    // applies the placement afresh. GUI thread.
    void resetPlacement() { appliedPlacement_ = CpuPlacementState {}; }

    // One pass of the loop without the wait (tests drive the countdown with it).
    void pass();

    void run() override;

private:
    std::function<bool(int slot)> post_;
    std::atomic<int32_t> countdownMs_[kSlots] {{0}, {0}};
    // Unnamed, auto-reset, not signalled at creation.
    Event wake_;
    // The thread's applied placement record: what the GUI thread last applied to the running
    // thread (set by applyPlacement, back to none by resetPlacement and at every start).
    CpuPlacementState appliedPlacement_;
};

#include "gui/host/TimedEvents.h"

#include "platform/OsCheck.h"

TimedEvents::TimedEvents(std::function<bool(int slot)> post) : WorkerThread("TimedEvents"), post_(std::move(post)) {}

TimedEvents::~TimedEvents()
{
    stop();
}

bool TimedEvents::startTimers()
{
    for (auto& slot : countdownMs_)
        slot.store(-1);
    stopping_.store(false);
    // A new thread runs wherever the system puts it until it is placed.
    placementState_ = CpuPlacementState {};
    return start(THREAD_PRIORITY_IDLE);
}

void TimedEvents::applyPlacement(const CpuPlacement& placement, ThreadPlacementApi& api)
{
    if (!isRunning())
        return;
    const ThreadHandle thread = handle();
    applyThreadCpuPlacement(&thread, placement, placementState_, api);
}

void TimedEvents::stop()
{
    stopping_.store(true);
    if (!hasHandle())
        return;
    requestStop();
    wake_.set();
    join();
}

void TimedEvents::pass()
{
    for (int slot = 0; slot < kSlots; ++slot) {
        int32_t c = countdownMs_[slot].load();
        if (c > 0) {
            int32_t next = c > kPassMs ? c - kPassMs : 0;
            // Only this thread counts down; an arm or disarm that came meanwhile wins.
            if (!countdownMs_[slot].compare_exchange_strong(c, next))
                continue;
            c = next;
        }
        if (c != 0)
            continue;
        if (stopping_.load())
            return;
        // A lost message is told; the slot is disarmed all the same.
        os_check(post_ ? post_(slot) : false, "Posting timed message");
        int32_t due = 0;
        countdownMs_[slot].compare_exchange_strong(due, -1);
    }
}

bool TimedEvents::anyArmed() const
{
    for (const auto& slot : countdownMs_) {
        if (slot.load() >= 0)
            return true;
    }
    return false;
}

void TimedEvents::run()
{
    while (!stopRequested()) {
        pass();
        // Nothing to count: sleep until a slot is armed (an arm after the look sets the event, so
        // the wait returns at once) or the thread is stopped; then count from the next pass on.
        if (!anyArmed()) {
            wake_.wait();
            if (stopRequested())
                break;
        }
        wake_.wait(kPassMs);
    }
}

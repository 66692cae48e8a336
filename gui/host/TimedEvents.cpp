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
    // A new thread runs wherever the system puts it until it is placed.
    appliedPlacement_ = CpuPlacementState {};
    return start(THREAD_PRIORITY_IDLE);
}

void TimedEvents::applyPlacement(const CpuPlacement& placement, ThreadPlacementApi& api)
{
    if (!isRunning())
        return;
    const ThreadHandle thread = handle();
    applyThreadCpuPlacement(&thread, placement, appliedPlacement_, api);
}

void TimedEvents::stop()
{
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
        if (stopRequested())
            return;
        // A lost message is told; the slot is disarmed all the same.
        os_check(post_ ? post_(slot) : false, "Posting timed message");
        int32_t due = 0;
        countdownMs_[slot].compare_exchange_strong(due, -1);
    }
}

void TimedEvents::run()
{
    if (stopRequested())
        return;
    do {
        pass();
        wake_.wait(kPassMs);
    } while (!stopRequested());
}

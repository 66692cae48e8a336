#include "audio_io/LibraryGate.h"

#include "platform/OsSignals.h"

#include <chrono>

LibraryGate::LibraryGate(int acquireMs, int callMs) : acquireMs_(acquireMs), callMs_(callMs)
{
    worker_ = std::thread([this] { workerMain(); });
}

LibraryGate::~LibraryGate()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // A worker still inside a blocked call is left to the end of the process rather than waited for.
    if (wedged())
        worker_.detach();
    else
        worker_.join();
}

void LibraryGate::workerMain()
{
    // The gate may start before the program catches its stop requests; a stop must still
    // reach the thread that waits for it.
    os_blockTerminationSignals();
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return hasJob_ || stopping_; });
        if (!hasJob_)
            return;
        std::function<int()> job = std::move(job_);
        hasJob_ = false;
        lock.unlock();
        const int result = job();
        lock.lock();
        jobResult_ = result;
        jobDone_ = true;
        wedged_.store(false, std::memory_order_release);
        // The library is free again only now, whether or not its caller still waits.
        free_.release();
        changed_.notify_all();
    }
}

int LibraryGate::call(const std::function<int()>& fn)
{
    if (wedged() || !free_.try_acquire_for(std::chrono::milliseconds(acquireMs_)))
        return kBusy;
    const int result = fn();
    free_.release();
    return result;
}

int LibraryGate::callBounded(std::function<int()> fn)
{
    if (wedged() || !free_.try_acquire_for(std::chrono::milliseconds(acquireMs_)))
        return kBusy;
    std::unique_lock<std::mutex> lock(mutex_);
    job_ = std::move(fn);
    hasJob_ = true;
    jobDone_ = false;
    changed_.notify_all();
    if (!changed_.wait_for(lock, std::chrono::milliseconds(callMs_), [this] { return jobDone_; })) {
        wedged_.store(true, std::memory_order_release);
        return kBusy;
    }
    return jobResult_;
}

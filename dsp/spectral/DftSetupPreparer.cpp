#include "dsp/spectral/DftSetupPreparer.h"

#include "dsp/spectral/DftSetupCache.h"

#include <system_error>

DftSetupPreparer::DftSetupPreparer(DftSetupCache& cache) : cache_(cache)
{
    // The lowest priority: a plan may take long, and nothing audible waits for it.
    if (!thread_.start([this] { run(); }, "DftSetup", THREAD_PRIORITY_LOWEST))
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "DftSetup thread");
}

DftSetupPreparer::~DftSetupPreparer()
{
    stop_.store(true, std::memory_order_release);
    wake_.set();
    thread_.join();
}

bool DftSetupPreparer::done(int32_t length) const
{
    return length < 1 || cache_.tried(length);
}

bool DftSetupPreparer::request(int32_t length)
{
    if (done(length))
        return true;
    for (const std::atomic<int32_t>& p : pending_) {
        if (p.load(std::memory_order_acquire) == length)
            return false;
    }
    for (std::atomic<int32_t>& p : pending_) {
        int32_t free = 0;
        if (p.compare_exchange_strong(free, length, std::memory_order_acq_rel)) {
            wake_.set();
            break;
        }
    }
    return false;
}

void DftSetupPreparer::run()
{
    while (!stop_.load(std::memory_order_acquire)) {
        wake_.wait();
        for (std::atomic<int32_t>& p : pending_) {
            if (stop_.load(std::memory_order_acquire))
                return;
            const int32_t length = p.load(std::memory_order_acquire);
            if (length < 1)
                continue;
            cache_.prepare(length);
            // A set-up the cache could not take (a full cache, another preparer holding it too
            // long) is asked for again by the asker's next request.
            p.store(0, std::memory_order_release);
        }
    }
}

#include "app/ModelAutoSave.h"

#include "core/StageGuard.h"

ModelAutoSave::ModelAutoSave(std::function<bool()> save, Event& event, std::atomic<bool>& pending,
                             AutoSaveWait* wait)
    : WorkerThread("Model AutoSave"), save_(std::move(save)), eventWait_(&event),
      wait_(wait != nullptr ? wait : &eventWait_), pending_(pending)
{
}

ModelAutoSave::~ModelAutoSave()
{
    stop();
}

bool ModelAutoSave::startThread()
{
    stopping_.store(false, std::memory_order_release);
    return start(THREAD_PRIORITY_LOWEST);
}

void ModelAutoSave::stop()
{
    stopping_.store(true, std::memory_order_release);
    requestStop();
    wait_->signal();
    join();
}

bool ModelAutoSave::waitOnce()
{
    const bool signalled = wait_->waitForSignal(kQuietMs);
    if (signalled || stopping_.load(std::memory_order_acquire))
        return false;
    if (!pending_.exchange(false, std::memory_order_acq_rel))
        return false;
    // A save that fails by an exception is reported and abandoned for this pass; the thread
    // goes on, so the next change is saved again.
    return !save_ || run_stage("Model AutoSave", [this] { save_(); });
}

void ModelAutoSave::run()
{
    while (!stopping_.load(std::memory_order_acquire))
        waitOnce();
}

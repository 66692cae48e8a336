#include "platform/WorkerThread.h"

#include "platform/ThreadReporting.h"

#include <exception>

WorkerThread::WorkerThread(std::string threadName) : threadName_(std::move(threadName)) {}

WorkerThread::~WorkerThread()
{
    requestStop();
    waitForEnd();
    // Not the virtual closeHandle: the subclass is gone by now.
    thread_.join();
    running.store(false, std::memory_order_release);
}

bool WorkerThread::start(int priority)
{
    // Mend of a fault: a second start over a held handle would lose the running thread's handle,
    // and that thread could then never be joined or closed; the running thread is kept and the
    // start refused.
    if (thread_.isStarted())
        return false;
    stopFlag.store(false, std::memory_order_release);
    if (!thread_.start([this] { guardedRun(); }, threadName_.c_str(), priority))
        return false;
    running.store(true, std::memory_order_release);
    return true;
}

void WorkerThread::guardedRun()
{
    try {
        run();
        return;
    } catch (const std::exception& e) {
        reportThreadStageFault(threadName_.c_str(), e.what());
    } catch (...) {
        reportThreadStageFault(threadName_.c_str(), "unknown exception");
    }
    errorHook();
}

void WorkerThread::waitForEnd()
{
    if (!thread_.isStarted())
        return;
    if (mode != 1) {
        thread_.join();
    } else if (!thread_.join(10)) {
        reportThreadWarning("Thread didn't close in the normal way - could be caused because it's called from a DLL unload routine");
        thread_.join(10);
    }
    // The second short wait is taken only after a time-out: on a thread that has ended, and so
    // been joined, a wait returns at once, which is what it would do here.

}

void WorkerThread::join()
{
    waitForEnd();
    closeHandle();
}

void WorkerThread::errorHook()
{
    reportThreadError();
}

void WorkerThread::closeHandle()
{
    thread_.join();
    running.store(false, std::memory_order_release);
}

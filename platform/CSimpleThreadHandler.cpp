#include "platform/CSimpleThreadHandler.h"

#include "platform/ThreadReporting.h"

#include <exception>

bool CSimpleThreadHandler::start(const char* name, int priority, Body body)
{
    if (thread_.isStarted())
        return false;
    name_ = name ? name : "";
    stopRequested_.store(false, std::memory_order_release);
    stopEvent_.reset();
    return thread_.start(
        [this, body = std::move(body)] {
            try {
                body(*this);
            } catch (const std::exception& e) {
                reportThreadStageFault(name_.c_str(), e.what());
            } catch (...) {
                reportThreadStageFault(name_.c_str(), "unknown exception");
            }
        },
        name_.c_str(), priority);
}

void CSimpleThreadHandler::requestStop()
{
    stopRequested_.store(true, std::memory_order_release);
    stopEvent_.set();
}

void CSimpleThreadHandler::stop()
{
    requestStop();
    thread_.join();
}

bool CSimpleThreadHandler::sleepUnlessStopped(int timeoutMs)
{
    stopEvent_.wait(timeoutMs);
    return !stopRequested();
}

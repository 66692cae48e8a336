#include "platform/Event.h"

Event::Event(Reset reset, bool initiallySet) : manual_(reset == Reset::Manual), signalled_(initiallySet) {}

void Event::set()
{
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = true;
    if (manual_)
        changed_.notify_all();
    else
        changed_.notify_one();
}

void Event::reset()
{
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = false;
}

bool Event::wait(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (timeoutMs < 0)
        changed_.wait(lock, [this] { return signalled_; });
    else if (!changed_.wait_until(lock, waitDeadline(timeoutMs), [this] { return signalled_; }))
        return false;
    if (!manual_)
        signalled_ = false;
    return true;
}

bool Event::isSet() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return signalled_;
}

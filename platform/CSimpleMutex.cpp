#include "platform/CSimpleMutex.h"

bool CSimpleMutex::tryLockFor(int timeoutMs)
{
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(state_);
    if (closed_)
        return false;
    if (depth_ > 0 && owner_ == self) {
        ++depth_;
        return true;
    }
    auto isFreeOrClosed = [this] { return depth_ == 0 || closed_; };
    if (timeoutMs < 0)
        released_.wait(lock, isFreeOrClosed);
    else if (!released_.wait_until(lock, waitDeadline(timeoutMs), isFreeOrClosed))
        return false;
    if (closed_)
        return false;
    owner_ = self;
    depth_ = 1;
    return true;
}

bool CSimpleMutex::unlock()
{
    std::lock_guard<std::mutex> lock(state_);
    if (closed_ || depth_ == 0 || owner_ != std::this_thread::get_id())
        return false;
    if (--depth_ == 0) {
        owner_ = std::thread::id{};
        released_.notify_one();
    }
    return true;
}

void CSimpleMutex::close()
{
    std::lock_guard<std::mutex> lock(state_);
    closed_ = true;
    depth_ = 0;
    owner_ = std::thread::id{};
    released_.notify_all();
}

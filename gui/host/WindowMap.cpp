#include "gui/host/WindowMap.h"

namespace {

// Holds the map's mutex for one access when it came within the wait; the access goes on either
// way.
class MapHold {
public:
    explicit MapHold(CSimpleMutex& mutex) : mutex_(mutex), held_(mutex.tryLockFor(WindowMap::kWaitMs)) {}
    ~MapHold()
    {
        if (held_)
            mutex_.unlock();
    }
    MapHold(const MapHold&) = delete;
    MapHold& operator=(const MapHold&) = delete;

private:
    CSimpleMutex& mutex_;
    bool held_;
};

} // namespace

WindowMap& WindowMap::process()
{
    static WindowMap map;
    return map;
}

HostWindow* WindowMap::lookup(uint32_t id)
{
    MapHold hold(mutex_);
    return windows_[id];
}

HostWindow* WindowMap::windowFor(const OsEvent& event, HostWindow* ownWindow)
{
    return event.windowId != 0 ? lookup(event.windowId) : ownWindow;
}

void WindowMap::enter(uint32_t id, HostWindow* window)
{
    MapHold hold(mutex_);
    HostWindow*& entry = windows_[id];
    if (entry == nullptr)
        entry = window;
}

void WindowMap::erase(uint32_t id)
{
    MapHold hold(mutex_);
    windows_.erase(id);
}


#include "gui/toolkit/PlotBufferPool.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

namespace {
constexpr std::align_val_t kAlignment {64};
} // namespace

void PlotBufferPool::FreeAligned::operator()(void* p) const
{
    ::operator delete(p, kAlignment);
}

PlotBufferPool& PlotBufferPool::instance()
{
    static PlotBufferPool pool;
    return pool;
}

void PlotBufferPool::reportFailure(size_t bytes)
{
    // Said once until an allocation succeeds again: callers ask again every frame.
    if (!failureReported_)
        std::fprintf(stderr, "Memory allocation of size %lld failed.\n", static_cast<long long>(bytes));
    failureReported_ = true;
}

bool PlotBufferPool::lockWithinWait()
{
    // A wait that runs out does not go on without the lock: changing the table unguarded could
    // hand one buffer to two displays. The caller's slot stays as it was instead.
    if (waitsTimeOut_.load(std::memory_order_relaxed))
        return false;
    return mutex_.tryLockFor(kWaitMs);
}

float* PlotBufferPool::claim(int32_t& slot, uint32_t n)
{
    if (!lockWithinWait())
        return nullptr;
    // Held from here on and given back on every way out, a throw included: a pool left locked
    // would refuse every later claim of every display.
    std::unique_lock<CSimpleMutex> lock(mutex_, std::adopt_lock);
    const size_t bytes = static_cast<size_t>(n) * sizeof(float);
    const int32_t previous = slot;
    if (previous >= 0 && static_cast<size_t>(previous) < entries_.size())
        entries_[static_cast<size_t>(previous)].inUse = false;
    int32_t chosen = -1;
    int32_t firstFree = -1;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.inUse)
            continue;
        if (firstFree < 0)
            firstFree = static_cast<int32_t>(i);
        if (e.capacity >= n && (chosen < 0 || e.capacity < entries_[static_cast<size_t>(chosen)].capacity))
            chosen = static_cast<int32_t>(i);
    }
    if (chosen < 0) {
        // None large enough: grow the caller's own buffer when it had one, else the first free.
        if (previous >= 0 && static_cast<size_t>(previous) < entries_.size())
            chosen = previous;
        else
            chosen = firstFree;
    }
    if (chosen < 0) {
        try {
            entries_.emplace_back();
        } catch (const std::bad_alloc&) {
            // The table itself could not grow: the claim fails as a failed buffer would.
            reportFailure(bytes);
            slot = -1;
            return nullptr;
        }
        chosen = static_cast<int32_t>(entries_.size() - 1);
    }
    Entry& e = entries_[static_cast<size_t>(chosen)];
    slot = chosen;
    e.inUse = true;
    if (e.capacity < n) {
        e.storage.reset();
        e.capacity = 0;
        void* p = bytes <= maxBytes_ ? ::operator new(bytes, kAlignment, std::nothrow) : nullptr;
        if (p == nullptr) {
            reportFailure(bytes);
            e.inUse = false;
            slot = -1;
            return nullptr;
        }
        e.storage.reset(p);
        e.capacity = n;
        failureReported_ = false;
    }
    float* storage = static_cast<float*>(e.storage.get());
    if (storage != nullptr && n > 0)
        std::memset(storage, 0, bytes);
    return storage;
}

void PlotBufferPool::release(int32_t& slot)
{
    if (slot < 0)
        return;
    if (!lockWithinWait())
        return;
    std::unique_lock<CSimpleMutex> lock(mutex_, std::adopt_lock);
    if (static_cast<size_t>(slot) < entries_.size())
        entries_[static_cast<size_t>(slot)].inUse = false;
    slot = -1;
}

std::vector<PlotBufferPool::EntryView> PlotBufferPool::entries()
{
    std::vector<EntryView> out;
    if (!mutex_.tryLockFor(kWaitMs))
        return out;
    std::unique_lock<CSimpleMutex> lock(mutex_, std::adopt_lock);
    for (const Entry& e : entries_)
        out.push_back(EntryView {e.inUse, e.capacity});
    return out;
}

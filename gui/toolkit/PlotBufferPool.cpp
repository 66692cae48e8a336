#include "gui/toolkit/PlotBufferPool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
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

float* PlotBufferPool::claim(int32_t& slot, int32_t n)
{
    if (!mutex_.tryLockFor(kWaitMs))
        return nullptr;
    n = std::max(n, 0);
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
        entries_.emplace_back();
        chosen = static_cast<int32_t>(entries_.size() - 1);
    }
    Entry& e = entries_[static_cast<size_t>(chosen)];
    slot = chosen;
    e.inUse = true;
    if (e.capacity < n) {
        e.storage.reset();
        e.capacity = 0;
        const size_t bytes = static_cast<size_t>(n) * sizeof(float);
        void* p = bytes <= maxBytes_ ? ::operator new(bytes, kAlignment, std::nothrow) : nullptr;
        if (p == nullptr) {
            // Said once until an allocation succeeds again: callers ask again every frame.
            if (!failureReported_)
                std::fprintf(stderr, "Memory allocation of size %lld failed.\n", static_cast<long long>(bytes));
            failureReported_ = true;
            e.inUse = false;
            slot = -1;
            mutex_.unlock();
            return nullptr;
        }
        e.storage.reset(p);
        e.capacity = n;
        failureReported_ = false;
    }
    float* storage = static_cast<float*>(e.storage.get());
    if (storage != nullptr && n > 0)
        std::memset(storage, 0, static_cast<size_t>(n) * sizeof(float));
    mutex_.unlock();
    return storage;
}

void PlotBufferPool::release(int32_t& slot)
{
    if (slot < 0)
        return;
    if (!mutex_.tryLockFor(kWaitMs))
        return;
    if (static_cast<size_t>(slot) < entries_.size())
        entries_[static_cast<size_t>(slot)].inUse = false;
    slot = -1;
    mutex_.unlock();
}

std::vector<PlotBufferPool::EntryView> PlotBufferPool::entries()
{
    std::vector<EntryView> out;
    if (!mutex_.tryLockFor(kWaitMs))
        return out;
    for (const Entry& e : entries_)
        out.push_back(EntryView {e.capacity, e.inUse});
    mutex_.unlock();
    return out;
}

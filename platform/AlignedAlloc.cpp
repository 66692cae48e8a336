#include "platform/AlignedAlloc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

thread_local long failAfter = -1;
thread_local long counted = 0;
thread_local void (*observer)(std::size_t, void*, void*) = nullptr;
thread_local void* observerContext = nullptr;
thread_local void (*releaseObserver)(void*, void*) = nullptr;
thread_local void* releaseObserverContext = nullptr;

// Tells the observer a test has set, if any, of a call of `size` bytes and the block it gave.
void tell(std::size_t size, void* block)
{
    if (observer != nullptr)
        observer(size, block, observerContext);
}

// Whether this call is the one a test asked to fail.
bool forcedFailure()
{
    ++counted;
    if (failAfter < 0)
        return false;
    if (failAfter == 0) {
        failAfter = -1;
        return true;
    }
    --failAfter;
    return false;
}

} // namespace

void fail_aligned_allocation_after(long succeeding)
{
    failAfter = succeeding;
    counted = 0;
}

long aligned_allocations_counted()
{
    return counted;
}

void observe_aligned_allocations(void (*seen)(std::size_t size, void* block, void* context), void* context)
{
    observer = seen;
    observerContext = seen != nullptr ? context : nullptr;
}

void observe_aligned_releases(void (*seen)(void* block, void* context), void* context)
{
    releaseObserver = seen;
    releaseObserverContext = seen != nullptr ? context : nullptr;
}

void* malloc_aligned(std::size_t size, std::size_t alignment)
{
    void* p = nullptr;
    // A request of 0 bytes still gets a unique block, as the runtime's aligned allocator gives:
    // its callers, the transforms' memory among them, read null as an allocation that failed
    // and report it, and none asks for 0 bytes (a byte count here cannot be negative).
    if (forcedFailure() || posix_memalign(&p, alignment, size == 0 ? 1 : size) != 0) {
        // %zu: the size is printed whole also where it does not fit in an int.
        std::fprintf(stderr, "Memory allocation of size %zu failed.\n", size);
        tell(size, nullptr);
        return nullptr;
    }
    tell(size, p);
    return p;
}

void* malloc_aligned_quiet(std::size_t size, std::size_t alignment)
{
    void* p = nullptr;
    if (forcedFailure() || posix_memalign(&p, alignment, size == 0 ? 1 : size) != 0) {
        tell(size, nullptr);
        return nullptr;
    }
    tell(size, p);
    return p;
}

void* calloc_words(std::size_t count)
{
    constexpr std::size_t kWordBytes = 4;
    // A count whose bytes do not fit in a size asks for the largest size, which no allocator
    // meets: the request fails with its message instead of wrapping round to a small block.
    const std::size_t largest = std::numeric_limits<std::size_t>::max();
    const std::size_t bytes = count > largest / kWordBytes ? largest : count * kWordBytes;
    void* p = malloc_aligned(bytes, kAlign64);
    if (p != nullptr)
        std::memset(p, 0, bytes);
    return p;
}

void free_aligned(void* p)
{
    if (p != nullptr && releaseObserver != nullptr)
        releaseObserver(p, releaseObserverContext);
    std::free(p);
}

void free_and_clear(void** slot)
{
    free_aligned(*slot);
    *slot = nullptr;
}

void* AlignedStorage64::operator new(std::size_t size)
{
    void* p = malloc_aligned(size, kAlign64);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void* AlignedStorage64::operator new(std::size_t size, std::align_val_t alignment)
{
    const auto wanted = static_cast<std::size_t>(alignment);
    void* p = malloc_aligned(size, wanted > kAlign64 ? wanted : kAlign64);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void* AlignedStorage64::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return malloc_aligned(size, kAlign64);
}

void* AlignedStorage64::operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    const auto wanted = static_cast<std::size_t>(alignment);
    return malloc_aligned(size, wanted > kAlign64 ? wanted : kAlign64);
}

void AlignedStorage64::operator delete(void* p, const std::nothrow_t&) noexcept
{
    free_aligned(p);
}

void AlignedStorage64::operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    free_aligned(p);
}

void AlignedStorage64::operator delete(void* p) noexcept
{
    free_aligned(p);
}

void AlignedStorage64::operator delete(void* p, std::align_val_t) noexcept
{
    free_aligned(p);
}

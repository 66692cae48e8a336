#include "tests/support/HeapCallCounter.h"

#include <malloc.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

// AddressSanitizer and ThreadSanitizer own the allocation functions; both run the allocator
// hooks of their common runtime.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZR_HEAP_COUNT_THROUGH_SANITIZER 1
#endif
#if __has_feature(memory_sanitizer)
#error "The heap call counter has no hook under this sanitizer."
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZR_HEAP_COUNT_THROUGH_SANITIZER 1
#endif

namespace {

// Running totals of the thread. Constant-initialised plain data in the executable's own static
// TLS block: reading it from inside malloc can neither allocate nor recurse.
constinit thread_local HeapCalls threadTotals;

inline void countAllocation(size_t bytes)
{
    ++threadTotals.allocations;
    threadTotals.bytes += bytes;
}

inline void countRelease(const void* p)
{
    if (p != nullptr)
        ++threadTotals.releases;
}

}  // namespace

#if defined(ZR_HEAP_COUNT_THROUGH_SANITIZER)

// The sanitizer calls these for every allocation and release of its allocator, on the thread
// that makes it. Its interface header is not shipped with every compiler, so declare the one entry.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void*, size_t), void (*freeHook)(const volatile void*));

namespace {

void sanitizerMallocHook(const volatile void*, size_t size)
{
    countAllocation(size);
}

void sanitizerFreeHook(const volatile void* p)
{
    countRelease(const_cast<const void*>(p));
}

// Installed before main, so that counts are complete from the first counter on.
[[maybe_unused]] const bool hooksInstalled = [] {
    if (__sanitizer_install_malloc_and_free_hooks(sanitizerMallocHook, sanitizerFreeHook) == 0)
        std::abort();  // no hook slot left: counting would silently see nothing
    return true;
}();

}  // namespace

#else

// The C library's own allocator, which the replacements below hand on to. The C library calls
// malloc and free through their public symbols itself, so its internal calls are counted too.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
}

extern "C" {

void* malloc(size_t size) noexcept
{
    countAllocation(size);
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept
{
    countAllocation(count * size);
    return __libc_calloc(count, size);
}

void* realloc(void* p, size_t size) noexcept
{
    countAllocation(size);
    return __libc_realloc(p, size);
}

void* reallocarray(void* p, size_t count, size_t size) noexcept
{
    countAllocation(count * size);
    if (size != 0 && count > SIZE_MAX / size) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(p, count * size);
}

void free(void* p) noexcept
{
    countRelease(p);
    __libc_free(p);
}

int posix_memalign(void** result, size_t alignment, size_t size) noexcept
{
    countAllocation(size);
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0)
        return EINVAL;
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *result = p;
    return 0;
}

void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    countAllocation(size);
    if (alignment == 0 || (alignment & (alignment - 1)) != 0) {
        errno = EINVAL;
        return nullptr;
    }
    return __libc_memalign(alignment, size);
}

void* memalign(size_t alignment, size_t size) noexcept
{
    countAllocation(size);
    return __libc_memalign(alignment, size);
}

void* valloc(size_t size) noexcept
{
    countAllocation(size);
    return __libc_valloc(size);
}

void* pvalloc(size_t size) noexcept
{
    countAllocation(size);
    return __libc_pvalloc(size);
}

}  // extern "C"

#endif

std::ostream& operator<<(std::ostream& out, const HeapCalls& calls)
{
    return out << calls.allocations << (calls.allocations == 1 ? " allocation (" : " allocations (")
               << calls.bytes << " bytes), " << calls.releases
               << (calls.releases == 1 ? " release" : " releases");
}

HeapCallCounter::HeapCallCounter() : start_(threadTotals)
{
}

HeapCalls HeapCallCounter::calls() const
{
    const HeapCalls now = threadTotals;
    return {now.allocations - start_.allocations, now.releases - start_.releases,
            now.bytes - start_.bytes};
}

void HeapCallCounter::restart()
{
    start_ = threadTotals;
}

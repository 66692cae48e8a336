#include "tests/support/HeapCallCounter.h"
#include "tests/support/HeapExhaustion.h"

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
// ThreadSanitizer runs no hook for the aligned allocation functions, and gives reallocarray's
// hook the element size instead of the total; those are wrapped here (see below).
#if defined(__SANITIZE_THREAD__)
#define ZR_HEAP_COUNT_WRAP_TSAN_GAPS 1
#endif
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZR_HEAP_COUNT_WRAP_TSAN_GAPS 1
#endif
#endif

#if defined(ZR_HEAP_COUNT_WRAP_TSAN_GAPS)
#include <dlfcn.h>

#include <atomic>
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

// The blocks a HeapReleaseOrder watches on this thread, and the place each was released at.
struct ReleaseWatch {
    int count = 0;
    int released = 0;
    const void* blocks[HeapReleaseOrder::kMaxBlocks] = {};
    int places[HeapReleaseOrder::kMaxBlocks] = {};
};
constinit thread_local ReleaseWatch releaseWatch;

inline void countRelease(const void* p)
{
    if (p == nullptr)
        return;
    ++threadTotals.releases;
    for (int i = 0; i < releaseWatch.count; ++i)
        if (releaseWatch.blocks[i] == p && releaseWatch.places[i] < 0)
            releaseWatch.places[i] = releaseWatch.released++;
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

#if defined(ZR_HEAP_COUNT_WRAP_TSAN_GAPS)

// Defined in the executable, these come before the race checker's own versions for every
// caller, shared libraries included; each counts and hands on to the checker's version (the
// next definition), whose release then runs the free hook as usual.
namespace {

// The checker's versions, looked up before main: a look-up allocates, and done on first use it
// would show in the first counter that sees an aligned allocation. A call before that (from
// another library's start-up) looks up on the spot.
enum Wrapped { kPosixMemalign, kAlignedAlloc, kMemalign, kValloc, kPvalloc, kWrappedCount };
constexpr const char* kWrappedNames[kWrappedCount] = {"posix_memalign", "aligned_alloc", "memalign", "valloc",
                                                      "pvalloc"};
std::atomic<void*> nextDefinitions[kWrappedCount];

template <class F>
F* nextDefinition(Wrapped which)
{
    void* found = nextDefinitions[which].load(std::memory_order_relaxed);
    if (found == nullptr) {
        found = ::dlsym(RTLD_NEXT, kWrappedNames[which]);
        if (found == nullptr)
            std::abort();  // the checker's runtime always has it; without it nothing can be counted
        nextDefinitions[which].store(found, std::memory_order_relaxed);
    }
    return reinterpret_cast<F*>(found);
}

[[maybe_unused]] const bool nextDefinitionsFound = [] {
    for (int i = 0; i < kWrappedCount; ++i)
        nextDefinition<void>(static_cast<Wrapped>(i));
    return true;
}();

}  // namespace

extern "C" {

int posix_memalign(void** result, size_t alignment, size_t size) noexcept
{
    countAllocation(size);
    return nextDefinition<int(void**, size_t, size_t)>(kPosixMemalign)(result, alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    countAllocation(size);
    return nextDefinition<void*(size_t, size_t)>(kAlignedAlloc)(alignment, size);
}

void* memalign(size_t alignment, size_t size) noexcept
{
    countAllocation(size);
    return nextDefinition<void*(size_t, size_t)>(kMemalign)(alignment, size);
}

void* valloc(size_t size) noexcept
{
    countAllocation(size);
    return nextDefinition<void*(size_t)>(kValloc)(size);
}

void* pvalloc(size_t size) noexcept
{
    countAllocation(size);
    return nextDefinition<void*(size_t)>(kPvalloc)(size);
}

// Through realloc, whose hook counts the whole size.
void* reallocarray(void* p, size_t count, size_t size) noexcept
{
    if (size != 0 && count > SIZE_MAX / size) {
        errno = ENOMEM;
        return nullptr;
    }
    return std::realloc(p, count * size);
}

}  // extern "C"

#endif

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

namespace {

// What an allocation returns while the thread's heap is exhausted (HeapExhaustion).
void* failedAllocation()
{
    errno = ENOMEM;
    return nullptr;
}

}  // namespace

extern "C" {

void* malloc(size_t size) noexcept
{
    countAllocation(size);
    if (HeapExhaustion::active())
        return failedAllocation();
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept
{
    countAllocation(count * size);
    if (HeapExhaustion::active())
        return failedAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* p, size_t size) noexcept
{
    countAllocation(size);
    if (HeapExhaustion::active() && size != 0)
        return failedAllocation();
    return __libc_realloc(p, size);
}

void* reallocarray(void* p, size_t count, size_t size) noexcept
{
    countAllocation(count * size);
    if ((size != 0 && count > SIZE_MAX / size) || (HeapExhaustion::active() && count * size != 0))
        return failedAllocation();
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
    if (HeapExhaustion::active())
        return ENOMEM;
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
    if (HeapExhaustion::active())
        return failedAllocation();
    return __libc_memalign(alignment, size);
}

void* memalign(size_t alignment, size_t size) noexcept
{
    countAllocation(size);
    if (HeapExhaustion::active())
        return failedAllocation();
    return __libc_memalign(alignment, size);
}

void* valloc(size_t size) noexcept
{
    countAllocation(size);
    if (HeapExhaustion::active())
        return failedAllocation();
    return __libc_valloc(size);
}

void* pvalloc(size_t size) noexcept
{
    countAllocation(size);
    if (HeapExhaustion::active())
        return failedAllocation();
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

HeapReleaseOrder::HeapReleaseOrder(std::initializer_list<const void*> blocks)
{
    releaseWatch = ReleaseWatch {};
    for (const void* block : blocks) {
        if (releaseWatch.count == kMaxBlocks)
            std::abort(); // more than the watch holds: the test is wrong
        releaseWatch.blocks[releaseWatch.count] = block;
        releaseWatch.places[releaseWatch.count] = -1;
        ++releaseWatch.count;
    }
}

HeapReleaseOrder::~HeapReleaseOrder()
{
    releaseWatch = ReleaseWatch {};
}

int HeapReleaseOrder::position(const void* block) const
{
    for (int i = 0; i < releaseWatch.count; ++i)
        if (releaseWatch.blocks[i] == block)
            return releaseWatch.places[i];
    return -1;
}

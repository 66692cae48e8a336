#include "tests/support/HeapCallCounter.h"

#include <gtest/gtest.h>
#include <fftw3.h>
#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <thread>

namespace {

// Calls go through volatile pointers so that the compiler cannot pair and remove them.
template <class F>
F* opaque(F* f)
{
    F* volatile p = f;
    return p;
}

struct AllocationCase {
    const char* name;
    size_t bytes;
    // Allocates bytes and hands back what the matching release needs.
    std::function<void*()> allocate;
    std::function<void(void*)> release;
};

}  // namespace

TEST(HeapCallCounter, EveryAllocatingFunction_CountsOneAllocationAndOneRelease)
{
    auto freeIt = [](void* p) { opaque(&std::free)(p); };
    const AllocationCase cases[] = {
        {"malloc", 100, [] { return opaque(&std::malloc)(100); }, freeIt},
        {"calloc", 120, [] { return opaque(&std::calloc)(10, 12); }, freeIt},
        {"realloc of null", 64, [] { return opaque(&std::realloc)(nullptr, 64); }, freeIt},
        {"reallocarray of null", 96, [] { return opaque(&reallocarray)(nullptr, 8, 12); }, freeIt},
        {"posix_memalign", 256,
         [] {
             void* p = nullptr;
             return opaque(&posix_memalign)(&p, 64, 256) == 0 ? p : nullptr;
         },
         freeIt},
        {"aligned_alloc", 128, [] { return opaque(&aligned_alloc)(64, 128); }, freeIt},
        {"memalign", 200, [] { return opaque(&memalign)(32, 200); }, freeIt},
        {"valloc", 300, [] { return opaque(&valloc)(300); }, freeIt},
        {"pvalloc", 4096, [] { return opaque(&pvalloc)(4096); }, freeIt},
        {"operator new", 40, [] { return opaque<void*(size_t)>(&::operator new)(40); },
         [](void* p) { opaque<void(void*) noexcept>(&::operator delete)(p); }},
        {"operator new[]", 48, [] { return opaque<void*(size_t)>(&::operator new[])(48); },
         [](void* p) { opaque<void(void*) noexcept>(&::operator delete[])(p); }},
        {"aligned operator new", 256,
         [] { return opaque<void*(size_t, std::align_val_t)>(&::operator new)(256, std::align_val_t{128}); },
         [](void* p) {
             opaque<void(void*, std::align_val_t) noexcept>(&::operator delete)(p, std::align_val_t{128});
         }},
    };
    for (const AllocationCase& c : cases) {
        SCOPED_TRACE(c.name);
        HeapCallCounter counter;
        void* p = c.allocate();
        const HeapCalls afterAllocation = counter.calls();
        c.release(p);
        const HeapCalls afterRelease = counter.calls();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(afterAllocation.allocations, 1);
        EXPECT_EQ(afterAllocation.releases, 0);
        EXPECT_EQ(afterAllocation.bytes, c.bytes);
        EXPECT_EQ(afterRelease.allocations, 1);
        EXPECT_EQ(afterRelease.releases, 1);
    }
}

TEST(HeapCallCounter, CallsInsideSharedLibraries_AreCounted)
{
    HeapCallCounter counter;
    char* copy = opaque(&strdup)("made by the C library");
    const HeapCalls byLibc = counter.calls();
    std::free(copy);

    counter.restart();
    void* fromFftw = fftwf_malloc(1000);
    fftwf_free(fromFftw);
    const HeapCalls byFftw = counter.calls();

    EXPECT_EQ(byLibc.allocations, 1);
    EXPECT_EQ(byLibc.bytes, sizeof "made by the C library");
    EXPECT_GE(byFftw.allocations, 1);
    EXPECT_GE(byFftw.bytes, 1000u);
    EXPECT_GE(byFftw.releases, 1);
}

TEST(HeapCallCounter, NothingAllocated_CountsNothing)
{
    HeapCallCounter counter;
    opaque(&std::free)(nullptr);  // touches no heap
    int local[16] = {};
    opaque(&std::memset)(local, 1, sizeof local);
    const HeapCalls calls = counter.calls();
    EXPECT_EQ(calls.total(), 0) << calls;
    EXPECT_EQ(calls.bytes, 0u);
}

TEST(HeapCallCounter, OtherThreadsCalls_AreNotCounted)
{
    std::atomic<int> step{0};
    std::thread other([&step] {
        while (step.load() != 1)
            std::this_thread::yield();
        for (int i = 0; i < 10; ++i)
            opaque(&std::free)(opaque(&std::malloc)(32));
        step.store(2);
    });
    HeapCallCounter counter;
    step.store(1);
    while (step.load() != 2)
        std::this_thread::yield();
    const HeapCalls calls = counter.calls();
    other.join();
    EXPECT_EQ(calls.total(), 0) << calls;
}

TEST(HeapCallCounter, NestedCounters_EachCountFromTheirOwnStart)
{
    HeapCallCounter outer;
    opaque(&std::free)(opaque(&std::malloc)(10));
    HeapCallCounter inner;
    opaque(&std::free)(opaque(&std::malloc)(20));
    const HeapCalls innerCalls = inner.calls();
    const HeapCalls outerCalls = outer.calls();
    EXPECT_EQ(innerCalls.allocations, 1);
    EXPECT_EQ(innerCalls.bytes, 20u);
    EXPECT_EQ(outerCalls.allocations, 2);
    EXPECT_EQ(outerCalls.bytes, 30u);
    EXPECT_EQ(outerCalls.releases, 2);
}

TEST(HeapCallCounter, Printed_ShowsCountsAndBytes)
{
    std::ostringstream one;
    one << HeapCalls{1, 1, 16392};
    EXPECT_EQ(one.str(), "1 allocation (16392 bytes), 1 release");
    std::ostringstream many;
    many << HeapCalls{2, 0, 8};
    EXPECT_EQ(many.str(), "2 allocations (8 bytes), 0 releases");
}

TEST(HeapReleaseOrder, GivesEachWatchedBlockThePlaceItWasReleasedAt)
{
    auto* a = new int(1);
    auto* b = new int(2);
    auto* c = new int(3);
    auto* other = new int(4);
    // The places are asked for by address once the blocks are gone: kept as numbers read back
    // through volatile, so the optimiser sees no use of a released pointer.
    const auto address = [](const int* p) { return reinterpret_cast<std::uintptr_t>(p); };
    const auto at = [](const volatile std::uintptr_t& n) { return reinterpret_cast<const void*>(n); };
    const volatile std::uintptr_t ua = address(a), ub = address(b), uc = address(c), uo = address(other);
    HeapReleaseOrder order({a, b, c});
    delete c;
    delete other;
    delete a;
    EXPECT_EQ(order.position(at(uc)), 0);
    EXPECT_EQ(order.position(at(ua)), 1) << "a block nobody watches takes no place";
    EXPECT_EQ(order.position(at(ub)), -1) << "not released yet";
    EXPECT_EQ(order.position(at(uo)), -1);
    delete b;
    EXPECT_EQ(order.position(at(ub)), 2);
}
